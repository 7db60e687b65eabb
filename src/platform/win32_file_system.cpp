#include <windows.h>

#include <array>
#include <cstdint>
#include <cwctype>
#include <optional>
#include <vector>

#include "platform/file_system.h"
#include "platform/win32_capture_time.h"
#include "platform/win32_file_time.h"
#include "platform/win32_text.h"

namespace quillomate {
namespace {

// A name of this folder: nothing that separates folders, names a stream
// (":") or the folder itself is ever joined to its path.
bool IsBareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\\:\0", 4)) == std::string_view::npos;
}

// Names Windows keeps for devices, with or without an extension: "NUL.txt"
// opens the device, not a file.
bool IsReservedDeviceName(std::wstring_view name) {
    std::wstring_view stem = name.substr(0, name.find(L'.'));
    while (!stem.empty() && stem.back() == L' ') stem.remove_suffix(1);
    std::wstring upper(stem);
    for (wchar_t& c : upper) c = static_cast<wchar_t>(std::towupper(c));
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (upper == device) return true;
    // COM1-COM9, LPT1-LPT9, and the superscript digits Windows also takes.
    if (upper.size() == 4 && (upper.starts_with(L"COM") || upper.starts_with(L"LPT"))) {
        const wchar_t digit = upper[3];
        return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
               digit == L'\u00B3';
    }
    return false;
}

// The offset of local time from UTC now, in FILETIME ticks.
std::int64_t CurrentUtcOffset() {
    FILETIME now{}, local{};
    GetSystemTimeAsFileTime(&now);
    if (!FileTimeToLocalFileTime(&now, &local)) return 0;
    return Ticks(local) - Ticks(now);
}

std::int32_t PackDosDate(const FILETIME& utc, std::int64_t utc_offset) {
    const std::int64_t local_ticks = Ticks(utc) + utc_offset;
    if (local_ticks < 0) return kNoDate;
    const FILETIME local = FileTime(local_ticks);
    // The years checked here: FileTimeToDosDateTime alone lets 2108 and
    // later wrap on some systems.
    SYSTEMTIME parts{};
    if (!FileTimeToSystemTime(&local, &parts) || parts.wYear < 1980 || parts.wYear > 2107)
        return kNoDate;
    WORD date = 0, time = 0;
    if (!FileTimeToDosDateTime(&local, &date, &time)) return kNoDate;
    return static_cast<std::int32_t>((std::uint32_t{date} << 16) | time);
}

// The zone's offset in ticks on the date of `utc`, by the zone's rules for
// that year; today's where the system cannot say.
std::int64_t UtcOffsetOn(const FILETIME& utc) {
    SYSTEMTIME universal{}, local{};
    FILETIME local_time{};
    if (!FileTimeToSystemTime(&utc, &universal) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local) ||
        !SystemTimeToFileTime(&local, &local_time))
        return CurrentUtcOffset();
    // SYSTEMTIME holds milliseconds: the offset is whole seconds.
    const std::int64_t offset = Ticks(local_time) - Ticks(utc);
    return (offset >= 0 ? offset + 5000000 : offset - 5000000) / 10000000 * 10000000;
}

// A FILETIME as the local clock showed it, with the zone's offset on that
// date: an instant.
CaptureTime WallClockOf(const FILETIME& utc) {
    const std::int64_t utc_offset = UtcOffsetOn(utc);
    const std::int64_t ticks = Ticks(utc) + utc_offset - kUnixEpochTicks;
    std::int64_t seconds = ticks / 10000000;
    std::int64_t rest = ticks % 10000000;
    if (rest < 0) {
        --seconds;
        rest += 10000000;
    }
    CaptureTime time{seconds, static_cast<std::uint32_t>(rest * 100)};
    time.utc_offset = static_cast<std::int32_t>(utc_offset / 10000000);
    time.universal = true;
    return time;
}

// The zone's offset in seconds when local clocks showed `wall_seconds`.
std::int32_t OffsetAtWallClock(std::int64_t wall_seconds) {
    constexpr std::int64_t kMaxSeconds = (INT64_MAX - kUnixEpochTicks) / 10000000;
    const std::int64_t now = CurrentUtcOffset() / 10000000;
    if (wall_seconds < -kUnixEpochTicks / 10000000 || wall_seconds > kMaxSeconds)
        return static_cast<std::int32_t>(now);
    const FILETIME wall = FileTime(wall_seconds * 10000000 + kUnixEpochTicks);
    SYSTEMTIME local{}, universal{};
    FILETIME utc{};
    if (!FileTimeToSystemTime(&wall, &local) ||
        !TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal) ||
        !SystemTimeToFileTime(&universal, &utc))
        return static_cast<std::int32_t>(now);
    return static_cast<std::int32_t>((Ticks(wall) - Ticks(utc)) / 10000000);
}

class Handle {
  public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

// The entry itself, a link not followed; for attributes and identity only.
HANDLE OpenEntry(const std::wstring& path, DWORD access) {
    return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
}

// What a link leads to: its attributes and times; false when it leads nowhere.
bool FollowLink(const std::wstring& path, BY_HANDLE_FILE_INFORMATION& info) {
    const Handle target(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    return target.valid() && GetFileInformationByHandle(target.get(), &info);
}

EntryKind KindOf(DWORD attributes) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::kFolder;
    // "System" files (and devices) are the operating system's, never listed.
    if (attributes & (FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DEVICE)) return EntryKind::kOther;
    return EntryKind::kPlainFile;
}

// Calls `add` for every entry of the folder `folder` (a long path) but "."
// and "..". Returns false when the folder could not be read to its end.
bool ForEachEntryIn(const std::wstring& folder, bool folders_only,
                    const std::function<void(std::string_view, EntryInfo)>& add) {
    WIN32_FIND_DATAW found{};
    const std::wstring pattern = folder + (folder.ends_with(L'\\') ? L"*" : L"\\*");
    const HANDLE search =
        FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                         folders_only ? FindExSearchLimitToDirectories : FindExSearchNameMatch,
                         nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::wstring_view wide = found.cFileName;
        if (wide == L"." || wide == L"..") continue;
        EntryInfo info;
        info.hidden = (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0;
        info.kind = KindOf(found.dwFileAttributes);
        if (info.kind == EntryKind::kPlainFile &&
            (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
            // A link to a file: listed as what it leads to, "other" when nothing.
            BY_HANDLE_FILE_INFORMATION target{};
            info.kind = FollowLink(folder + L"\\" + std::wstring(wide), target)
                            ? KindOf(target.dwFileAttributes)
                            : EntryKind::kOther;
        }
        add(Utf16ToUtf8(wide), info);
    } while (FindNextFileW(search, &found));
    const bool ok = GetLastError() == ERROR_NO_MORE_FILES;
    FindClose(search);
    return ok;
}

class Win32Directory final : public Directory {
  public:
    Win32Directory(HANDLE handle, std::wstring long_path, std::string path)
        : handle_(handle),
          long_path_(std::move(long_path)),
          path_(std::move(path)),
          utc_offset_(CurrentUtcOffset()) {
        DWORD max_component = 0;
        if (GetVolumeInformationByHandleW(handle_.get(), nullptr, 0, nullptr, &max_component,
                                          nullptr, nullptr, 0) &&
            max_component > 0)
            max_units_ = max_component;
    }

    const std::string& Path() const override { return path_; }

    bool ForEachEntry(const std::function<void(std::string_view, EntryInfo)>& add) override {
        return ForEachEntryIn(long_path_, false, add);
    }

    std::int32_t DateKey(const std::string& name) override {
        const std::optional<FILETIME> written = LastWrite(name);
        return written ? PackDosDate(*written, utc_offset_) : kNoDate;
    }

    std::optional<CaptureTime> ModifiedTime(const std::string& name) override {
        const std::optional<FILETIME> written = LastWrite(name);
        if (!written) return std::nullopt;
        return WallClockOf(*written);
    }

    std::int32_t UtcOffsetAt(std::int64_t wall_seconds) override {
        return OffsetAtWallClock(wall_seconds);
    }

    std::int32_t DateKeyAndIdentity(const std::string& name,
                                    std::optional<FileIdentity>& identity) override {
        identity.reset();
        const std::wstring path = PathOf(name);
        if (path.empty()) return kNoDate;
        // One open for both: the entry's own identity, and its date.
        const Handle entry(OpenEntry(path, FILE_READ_ATTRIBUTES));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!entry.valid() || !GetFileInformationByHandle(entry.get(), &info)) return kNoDate;
        identity = IdentityOf(info);
        // The key is the linked file's; only a link needs a second look.
        if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return DateKey(name);
        if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return kNoDate;
        return PackDosDate(info.ftLastWriteTime, utc_offset_);
    }

    std::vector<std::optional<CaptureTime>> CaptureTimes(
        const std::vector<std::string>& names) override {
        // A name that could reach outside the folder is never opened.
        std::vector<std::string> bare;
        bare.reserve(names.size());
        for (const std::string& name : names) bare.push_back(IsBareName(name) ? name : "");
        return ReadCaptureTimes(long_path_, bare);
    }

    bool Rename(const std::string& from, const std::string& to, ReservationNotes*) override {
        const std::wstring old_path = PathOf(from), new_path = PathOf(to);
        if (old_path.empty() || new_path.empty()) return false;
        // Windows moves a file onto its own name as a success; the name is
        // taken all the same, as Linux and the plan say.
        if (from == to) {
            SetLastError(ERROR_ALREADY_EXISTS);
            return false;
        }
        // Without MOVEFILE_REPLACE_EXISTING an existing target fails the
        // move (ERROR_ALREADY_EXISTS), checked by the file system itself.
        return MoveFileExW(old_path.c_str(), new_path.c_str(), 0) != 0;
    }

    bool CanHoldName(std::string_view name) const override {
        if (!IsBareName(name)) return false;
        const std::optional<std::wstring> wide = Utf8ToUtf16(name);
        if (!wide) return false;
        for (const wchar_t c : *wide)
            if (c < 0x20 || std::wstring_view(L"<>:\"/\\|?*").find(c) != std::wstring_view::npos)
                return false;
        // Windows drops trailing dots and blanks from a name it is given, so
        // the file would not get the name shown.
        if (wide->back() == L'.' || wide->back() == L' ') return false;
        return !IsReservedDeviceName(*wide);
    }

    // The file system's limit counts UTF-16 units (255 on NTFS, FAT and
    // exFAT); a name of ASCII characters has as many bytes.
    std::size_t MaxNameBytes() const override { return max_units_; }

    std::size_t NameLength(std::string_view name) const override {
        const std::optional<std::wstring> wide = Utf8ToUtf16(name);
        return wide ? wide->size() : 0;
    }
    // UTF-16 units: one a character but for the rare ones beyond U+FFFF.
    std::string_view NameLengthUnit() const override { return "chars"; }

    bool IgnoresCase() const override { return true; }

    // Upper case, one UTF-16 unit for one, without regard to the user's
    // language: as NTFS, FAT and exFAT compare names.
    void FoldName(std::string_view name, std::string& folded) const override {
        const std::optional<std::wstring> wide = Utf8ToUtf16(name);
        std::wstring upper(wide ? wide->size() : 0, L'\0');
        if (!wide || wide->empty() ||
            LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide->data(),
                          static_cast<int>(wide->size()), upper.data(),
                          static_cast<int>(upper.size()), nullptr, nullptr, 0) == 0) {
            folded.assign(name);
            return;
        }
        folded = Utf16ToUtf8(upper);
    }

    bool FileExists(const std::string& name) override {
        const std::wstring path = PathOf(name);
        if (path.empty()) return false;
        const DWORD attributes = GetFileAttributesW(path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
    }

    std::optional<FileIdentity> Identity(const std::string& name) override {
        const std::wstring path = PathOf(name);
        if (path.empty()) return std::nullopt;
        const Handle entry(OpenEntry(path, FILE_READ_ATTRIBUTES));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!entry.valid() || !GetFileInformationByHandle(entry.get(), &info)) return std::nullopt;
        return IdentityOf(info);
    }

    bool RemoveReservation(const std::string& name, const FileIdentity& reservation) override {
        const std::wstring path = PathOf(name);
        if (path.empty()) return false;
        // The file checked is the file deleted: both through one handle.
        const Handle entry(OpenEntry(path, DELETE | FILE_READ_ATTRIBUTES));
        BY_HANDLE_FILE_INFORMATION info{};
        if (!entry.valid() || !GetFileInformationByHandle(entry.get(), &info) ||
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) ||
            info.nFileSizeHigh != 0 || info.nFileSizeLow != 0 ||
            !IdentityOf(info).SameFile(reservation))
            return false;
        FILE_DISPOSITION_INFO dispose{};
        dispose.DeleteFile = TRUE;
        return SetFileInformationByHandle(entry.get(), FileDispositionInfo, &dispose,
                                          sizeof dispose) != 0;
    }

    FileIdentity FolderIdentity() const override {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handle_.get(), &info)) return {};
        FileIdentity identity = IdentityOf(info);
        identity.size = 0;
        identity.modified_ns = 0;
        return identity;
    }

  private:
    static FileIdentity IdentityOf(const BY_HANDLE_FILE_INFORMATION& info) {
        return FileIdentity{info.dwVolumeSerialNumber,
                            (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                            static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) |
                                                      info.nFileSizeLow),
                            (Ticks(info.ftLastWriteTime) - kUnixEpochTicks) * 100};
    }

    // The last-write time of what the name leads to (links followed);
    // nullopt for a missing name or a folder.
    std::optional<FILETIME> LastWrite(const std::string& name) const {
        const std::wstring path = PathOf(name);
        WIN32_FILE_ATTRIBUTE_DATA data{};
        if (path.empty() || !GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
            return std::nullopt;
        FILETIME written = data.ftLastWriteTime;
        DWORD attributes = data.dwFileAttributes;
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            BY_HANDLE_FILE_INFORMATION target{};
            if (!FollowLink(path, target)) return std::nullopt;
            written = target.ftLastWriteTime;
            attributes = target.dwFileAttributes;
        }
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return std::nullopt;
        return written;
    }

    // The long path of a bare name of this folder; empty for anything else.
    std::wstring PathOf(std::string_view name) const {
        if (!IsBareName(name)) return {};
        const std::optional<std::wstring> wide = Utf8ToUtf16(name);
        if (!wide) return {};
        return long_path_ + (long_path_.ends_with(L'\\') ? L"" : L"\\") + *wide;
    }

    // Held open without FILE_SHARE_DELETE, as Windows holds a current
    // directory: the folder cannot be renamed or removed while entered, so
    // its path keeps naming it.
    Handle handle_;
    std::wstring long_path_;
    std::string path_;
    std::int64_t utc_offset_;
    std::size_t max_units_ = 255;
};

class Win32FileSystem final : public FileSystem {
  public:
    std::shared_ptr<Directory> Enter(const std::string& path) override {
        std::wstring long_path = LongPath(path);
        if (long_path.empty()) return nullptr;
        HANDLE handle = CreateFileW(long_path.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return nullptr;
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handle, &info) ||
            (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            CloseHandle(handle);
            return nullptr;
        }
        std::wstring shown = WithoutLongPrefix(long_path);
        // A drive's root keeps its separator ("C:\"), any other folder none.
        while (shown.size() > 3 && shown.ends_with(L'\\')) shown.pop_back();
        if (shown.size() == 2 && shown[1] == L':') shown += L'\\';
        while (long_path.size() > 7 && long_path.ends_with(L'\\') && !long_path.ends_with(L":\\"))
            long_path.pop_back();
        std::string reported;
        if (SetCurrentDirectoryW(shown.c_str()) || SetCurrentDirectoryW(long_path.c_str()))
            reported = CurrentDirectory();
        if (reported.empty()) reported = Utf16ToUtf8(shown);
        return std::make_shared<Win32Directory>(handle, std::move(long_path), std::move(reported));
    }

    std::string CurrentDirectory() override {
        std::wstring buffer(MAX_PATH, L'\0');
        for (;;) {
            const DWORD size =
                GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
            if (size == 0) return {};
            if (size < buffer.size()) {
                buffer.resize(size);
                return Utf16ToUtf8(WithoutLongPrefix(buffer));
            }
            buffer.resize(size);
        }
    }

    bool DirectoryExists(const std::string& path) override {
        const std::wstring long_path = LongPath(path);
        if (long_path.empty()) return false;
        const DWORD attributes = GetFileAttributesW(long_path.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    std::optional<std::vector<std::string>> Subfolders(const std::string& path) override {
        const std::wstring long_path = LongPath(path);
        if (long_path.empty() || !DirectoryExists(path)) return std::nullopt;
        std::vector<std::string> names;
        if (!ForEachEntryIn(long_path, true, [&](std::string_view name, EntryInfo info) {
                if (info.kind == EntryKind::kFolder && !info.hidden) names.emplace_back(name);
            }))
            return std::nullopt;
        return names;
    }
};

}  // namespace

std::unique_ptr<FileSystem> MakeSystemFileSystem() { return std::make_unique<Win32FileSystem>(); }

}  // namespace quillomate
