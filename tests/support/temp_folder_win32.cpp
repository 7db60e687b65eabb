/*
 * Does the same work through the Win32 API: a randomly named folder is made under the temporary
 * directory, used by one test and taken down again by RemoveTree. Paths are kept in UTF-8 and
 * turned into wide ones by Long just before a call needs them. Last-write times, whether they
 * start as local text or as Unix seconds, become 100 ns ticks and are set by SetTicks.
 */
#include <windows.h>

#include <cstdio>
#include <random>
#include <stdexcept>

#include "platform/win32_file_time.h"
#include "platform/win32_text.h"
#include "support/temp_folder.h"

namespace quillomate::testing {
namespace {

// An empty result from LongPath is taken as a path that cannot be used, and throws here, before it
// can reach a system call.
std::wstring Long(const std::string& path) {
    std::wstring long_path = LongPath(path);
    if (long_path.empty()) throw std::invalid_argument("bad path " + path);
    return long_path;
}

// A local time "YYYY-MM-DD HH:MM:SS" as UTC ticks, taken back with the
// offset local time has now: the one the file system's date keys use.
std::int64_t LocalTicks(const std::string& local) {
    SYSTEMTIME parts{};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(local.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        throw std::invalid_argument("bad time " + local);
    parts.wYear = static_cast<WORD>(y), parts.wMonth = static_cast<WORD>(mo);
    parts.wDay = static_cast<WORD>(d), parts.wHour = static_cast<WORD>(h);
    parts.wMinute = static_cast<WORD>(mi), parts.wSecond = static_cast<WORD>(s);
    // The fields are first converted as though they were UTC, then moved by the present difference
    // between local time and UTC. With local time two hours ahead, that difference is
    // 72,000,000,000 ticks, and 12:00:00 becomes 10:00:00 UTC. A date in the other half of the
    // year still gets today's offset, not the one in force then.
    FILETIME as_if_utc{}, now{}, now_local{};
    if (!SystemTimeToFileTime(&parts, &as_if_utc)) throw std::invalid_argument("bad time " + local);
    GetSystemTimeAsFileTime(&now);
    FileTimeToLocalFileTime(&now, &now_local);
    return Ticks(as_if_utc) - (Ticks(now_local) - Ticks(now));
}

void SetTicks(const std::wstring& path, std::int64_t ticks) {
    // Asks only for the right to change attributes. The backup flag is what lets CreateFileW open
    // a folder as well as a file.
    const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open to set its time");
    const FILETIME time = FileTime(ticks);
    // The two null pointers leave the creation and last-access times as they are. The handle is
    // closed before the result is looked at, so a failure does not leak it.
    const bool set = SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
    if (!set) throw std::runtime_error("cannot set a file's time");
}

// Removes what is inside before the folder itself, since RemoveDirectoryW takes only empty
// folders. Failures are passed over, so a file still held open can leave part of the tree behind.
void RemoveTree(const std::wstring& path) {
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Without this the recursion would enter the folder itself and its parent. The
            // continue goes on to FindNextFileW in the loop's condition.
            if (name == L"." || name == L"..") continue;
            const std::wstring child = path + L"\\" + name;
            // DeleteFileW refuses read-only files, so the attributes are cleared first. The tests
            // below still use those in `found`, read before the change.
            SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
            // A folder that is a reparse point, such as a junction, is removed as a link and not
            // entered, so the files it points to outside the tree stay.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) &&
                !(found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
                RemoveTree(child);
            else if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDirectoryW(child.c_str());
            else
                DeleteFileW(child.c_str());
        } while (FindNextFileW(search, &found));
        // The search handle keeps the folder open, so it must be closed before the folder can be
        // removed.
        FindClose(search);
    }
    RemoveDirectoryW(path.c_str());
}

std::wstring TempBase() {
    wchar_t base[MAX_PATH + 1] = {};
    const DWORD size = GetTempPathW(MAX_PATH + 1, base);
    // A size above MAX_PATH is the room that would be needed, not a length written, so the buffer
    // must not be used then. Trailing backslashes are dropped below, but a root such as "C:\"
    // keeps its own.
    if (size == 0 || size > MAX_PATH) throw std::runtime_error("no temporary folder");
    std::wstring text(base, size);
    while (text.size() > 3 && text.ends_with(L'\\')) text.pop_back();
    return text;
}

}  // namespace

TempFolder::TempFolder() {
    const std::wstring base = TempBase();
    std::random_device seed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        wchar_t leaf[32];
        std::swprintf(leaf, 32, L"quillomate-%08x", static_cast<unsigned>(seed()));
        const std::wstring path = base + L"\\" + leaf;
        // CreateDirectoryW fails when the name is taken, so a clash just leads to another random
        // name. Any other failure uses up the hundred attempts too and ends in the throw.
        if (CreateDirectoryW(path.c_str(), nullptr)) {
            path_ = Utf16ToUtf8(path);
            return;
        }
    }
    throw std::runtime_error("cannot make a temporary folder");
}

TempFolder::~TempFolder() {
    // Windows cannot remove a folder that is some process's current one.
    SetCurrentDirectoryW(TempBase().c_str());
    RemoveTree(Long(path_));
}

void TempFolder::Touch(const std::string& name, const std::string& local) const {
    const std::wstring path = Long(*this / name);
    // OPEN_ALWAYS keeps the content of a file that is already there; only a new one is empty.
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + name);
    CloseHandle(file);
    if (!local.empty()) SetTicks(path, LocalTicks(local));
}

void TempFolder::MakeFolder(const std::string& name) const {
    if (!CreateDirectoryW(Long(*this / name).c_str(), nullptr))
        throw std::runtime_error("cannot make the folder " + name);
}

bool TempFolder::Exists(const std::string& name) const {
    return GetFileAttributesW(Long(*this / name).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
    // CREATE_ALWAYS empties an existing file, but is refused with these attributes when that file
    // is hidden or a system file, as TouchHidden and MakeOther leave theirs.
    const HANDLE file = CreateFileW(Long(*this / name).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                    nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + name);
    DWORD written = 0;
    const bool ok =
        bytes.empty() ||
        (WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
         written == bytes.size());
    CloseHandle(file);
    if (!ok) throw std::runtime_error("cannot write " + name);
}

std::string TempFolder::Read(const std::string& name) const {
    const HANDLE file =
        CreateFileW(Long(*this / name).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that cannot be opened reads as empty, so a test that must tell the two apart needs
    // Exists as well.
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

void TempFolder::SetModified(const std::string& name, std::time_t utc, long nanoseconds) const {
    // Widened to 64 bits before the multiplication. One second and 250 ns make 10,000,002 ticks
    // past the Unix epoch, the last 50 ns being dropped.
    SetTicks(Long(*this / name),
             std::int64_t{utc} * 10000000 + nanoseconds / 100 + kUnixEpochTicks);
}

void TempFolder::Delete(const std::string& name) const { DeleteFileW(Long(*this / name).c_str()); }

std::string TempFolder::TouchHidden(const std::string& name) const {
    Touch(name);
    SetFileAttributesW(Long(*this / name).c_str(), FILE_ATTRIBUTE_HIDDEN);
    return name;
}

// The variant is ignored: any value gives a file with the system attribute.
void TempFolder::MakeOther(const std::string& name, int) const {
    Touch(name);
    if (!SetFileAttributesW(Long(*this / name).c_str(), FILE_ATTRIBUTE_SYSTEM))
        throw std::runtime_error("cannot make " + name + " a system file");
}

std::int32_t DosKey(const std::string& local) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    if (std::sscanf(local.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s) != 6)
        throw std::invalid_argument("bad time " + local);
    // Packed from the text alone, with no time zone involved. An odd second shares its key with
    // the even one before it: 8 and 9 both give 4.
    const std::uint32_t key =
        (static_cast<std::uint32_t>(y - 1980) << 25) | (static_cast<std::uint32_t>(mo) << 21) |
        (static_cast<std::uint32_t>(d) << 16) | (static_cast<std::uint32_t>(h) << 11) |
        (static_cast<std::uint32_t>(mi) << 5) | static_cast<std::uint32_t>(s / 2);
    return static_cast<std::int32_t>(key);
}

bool ChangeDirectory(const std::string& path) {
    // Converted here and not by Long, so that text which cannot be converted gives false, as a
    // missing folder does, and not an exception.
    const std::optional<std::wstring> wide = Utf8ToUtf16(path);
    return wide && SetCurrentDirectoryW(wide->c_str());
}

bool OnWindows() { return true; }

bool UnderWine() {
    // Wine's ntdll exports its version; Windows' does not.
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace quillomate::testing
