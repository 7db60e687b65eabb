// windows.h first: the shell headers build on it.
#include <windows.h>

#include <shlobj.h>

#include <algorithm>

#include "platform/journal_store.h"
#include "platform/win32_state_io.h"
#include "platform/win32_text.h"

namespace quillomate {
namespace {

// Reads the thread's last error code first, so call it right after the call that failed: anything
// in between, even CloseHandle, may overwrite the code. The text goes at the end of a "path:
// reason" message.
std::string LastError() {
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address in
    // `text`, hence the cast of a pointer to a pointer and the LocalFree below. No arguments are
    // passed, so inserts such as %1 must be left alone.
    const DWORD size = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    std::wstring message = size > 0 && text != nullptr ? std::wstring(text, size) : L"";
    if (text != nullptr) LocalFree(text);
    // System messages end in a full stop and a line break: "Access is denied.\r\n" becomes "Access
    // is denied".
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                                message.back() == L' ' || message.back() == L'.'))
        message.pop_back();
    if (message.empty()) return "error " + std::to_string(code);
    return Utf16ToUtf8(message);
}

// `length` bytes from `offset`; false on an error or a file cut short since.
bool ReadAt(HANDLE file, std::uint64_t offset, std::uint64_t length, std::string& bytes) {
    bytes.resize(static_cast<std::size_t>(length));
    std::uint64_t done = 0;
    while (done < length) {
        // The position travels with each read, so the result does not depend on where an earlier
        // read left the file pointer.
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(offset + done);
        where.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        // ReadFile counts in 32 bits; a longer range is read in chunks of at most 1 GiB, and
        // `done` moves the offset along.
        const DWORD chunk = static_cast<DWORD>(std::min<std::uint64_t>(length - done, 1 << 30));
        DWORD got = 0;
        if (!ReadFile(file, bytes.data() + done, chunk, &got, &where) || got == 0) return false;
        done += got;
    }
    return true;
}

// A running batch's lock: one byte at an offset no journal reaches, so that
// reading and appending are never in its way.
constexpr DWORD kHoldOffsetHigh = 0x7fffffff;

// Never waits: false means that the byte could not be locked now. A running batch takes it
// exclusively, InUse tries it shared. Locking past the end of a file is allowed and does not make
// it longer.
bool LockHoldByte(HANDLE file, bool exclusive) {
    OVERLAPPED at{};
    at.OffsetHigh = kHoldOffsetHigh;
    return LockFileEx(file, LOCKFILE_FAIL_IMMEDIATELY | (exclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0),
                      0, 1, 0, &at) != 0;
}

// The range must be exactly the one LockHoldByte took, or the system refuses to unlock it.
void UnlockHoldByte(HANDLE file) {
    OVERLAPPED at{};
    at.OffsetHigh = kHoldOffsetHigh;
    UnlockFileEx(file, 0, 1, 0, &at);
}

// Owns an open handle, and closing it is the whole release. It serves two kinds of lock: the byte
// locked in a running batch's journal, and the lock file of LockFolder, which no one else can open
// meanwhile. Either ends with the process too, as the system then closes the handle.
class Win32Hold final : public JournalStore::Hold {
  public:
    explicit Win32Hold(HANDLE file) : file_(file) {}
    ~Win32Hold() override { CloseHandle(file_); }
    Win32Hold(const Win32Hold&) = delete;
    Win32Hold& operator=(const Win32Hold&) = delete;

  private:
    HANDLE file_;
};

// Keeps each journal as a file of one folder. CreateDurableInPieces makes it, Append adds to it,
// and the readers may open it at any time, since these opens all share reading and writing. None
// shares deletion, so a journal cannot be deleted while one of these handles is open. An empty
// path from PathOf counts as a failure or a missing journal in every method.
class Win32JournalStore final : public JournalStore {
  public:
    // `long_folder_` is worked out from the member `folder_`, as the parameter has been moved from
    // by then; `folder_` must stay declared first.
    explicit Win32JournalStore(std::string folder)
        : folder_(std::move(folder)), long_folder_(LongPath(folder_)) {}

    std::string Location() const override { return folder_; }

    // Pulls pieces from `next` until it returns false, so the whole journal need not be in memory,
    // and returns true only once they are flushed. A failure after the file was created deletes it
    // again. `hold` may be null; otherwise it receives the lock on success and is left as it was
    // on failure.
    bool CreateDurableInPieces(const std::string& name, const NextPiece& next, std::string& error,
                               std::unique_ptr<Hold>* hold) override {
        const std::wstring path = PathOf(name);
        const std::string shown = folder_ + "\\" + name;
        if (path.empty() || !MakeFolders(long_folder_)) {
            error = folder_ + ": " + LastError();
            return false;
        }
        // Shared, so that the batch's notes and other programs' looks can
        // open it; the hold is a lock on a byte far past its end.
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        // CREATE_NEW fails on a name already taken. That journal is neither overwritten nor
        // deleted, because this return comes before any DeleteFileW.
        if (file == INVALID_HANDLE_VALUE) {
            error = shown + ": cannot be created: " + LastError();
            return false;
        }
        // Locked before the first piece is written, so a journal with content already shows as in
        // use. On failure the message is built before CloseHandle can change the error code, and
        // the handle is closed before the deletion, which it would block.
        if (hold != nullptr && !LockHoldByte(file, true)) {
            error = shown + ": cannot be locked: " + LastError();
            CloseHandle(file);
            DeleteFileW(path.c_str());
            return false;
        }
        // FlushFileBuffers reaches the disk, and NTFS logs the new name with
        // its own metadata: there is no folder to flush as on Linux.
        bool written = true;
        // `written` is tested first: after a failed write `next` is not asked again.
        for (std::string piece; written && next(piece);) written = WriteAll(file, piece);
        written = written && FlushFileBuffers(file);
        // Taken now, while the code is still that of the failed write or flush; CloseHandle below
        // may replace it.
        const std::string why = written ? "" : LastError();
        // The hold takes over the handle with its lock, so it must not be closed here as well.
        if (written && hold != nullptr)
            *hold = std::make_unique<Win32Hold>(file);
        else
            CloseHandle(file);
        if (!written) {
            error = shown + ": cannot be written: " + why;
            DeleteFileW(path.c_str());
            return false;
        }
        return true;
    }

    // The lock is the open handle, not the file's existence: share mode 0 makes a second open fail
    // while the first lasts. `error` is set for kFailed only, not for kHeld.
    LockResult LockFolder(const std::string& key, std::unique_ptr<Hold>& lock,
                          std::string& error) override {
        const std::wstring path = PathOf(key + ".lock");
        const std::string shown = folder_ + "\\" + key + ".lock";
        if (path.empty() || !MakeFolders(long_folder_)) {
            error = folder_ + ": " + LastError();
            return LockResult::kFailed;
        }
        // OPEN_ALWAYS, so that a lock file left behind is simply opened again and does not block
        // the folder.
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, 0, nullptr,
                        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD code = GetLastError();
            // A sharing violation means another handle is open; a file whose deletion is still
            // pending answers with access denied.
            if (code == ERROR_SHARING_VIOLATION || code == ERROR_ACCESS_DENIED)
                return LockResult::kHeld;
            error = shown + ": cannot be created: " + LastError();
            return LockResult::kFailed;
        }
        // Opened for no one else to share, and gone with its last handle.
        lock = std::make_unique<Win32Hold>(file);
        return LockResult::kTaken;
    }

    // Tests the lock by trying to take it. The attempt is shared, so that two callers asking at
    // once do not take each other for a running batch. A journal that cannot be opened counts as
    // not in use.
    bool InUse(const std::string& name) override {
        const HANDLE file = OpenForReading(name);
        if (file == INVALID_HANDLE_VALUE) return false;
        const bool held = !LockHoldByte(file, false);
        // Unlocked explicitly, since the system may release a closed handle's locks only some time
        // later.
        if (!held) UnlockHoldByte(file);
        CloseHandle(file);
        return held;
    }

    // With FILE_APPEND_DATA and no general write access, each write lands at the file's current
    // end, whatever was added before. A missing journal is not created. Nothing is flushed here,
    // unlike in CreateDurableInPieces.
    bool Append(const std::string& name, std::string_view bytes) override {
        const std::wstring path = PathOf(name);
        if (path.empty()) return false;
        const HANDLE file =
            CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        const bool written = WriteAll(file, bytes);
        CloseHandle(file);
        return written;
    }

    std::optional<std::string> Read(const std::string& name) override {
        const HANDLE file = OpenForReading(name);
        if (file == INVALID_HANDLE_VALUE) return std::nullopt;
        LARGE_INTEGER size{};
        // Pipes and devices have no fixed size to check, and a journal over the limit is refused
        // before memory is reserved for it.
        if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) ||
            static_cast<std::uint64_t>(size.QuadPart) > kMaxJournalBytes) {
            CloseHandle(file);
            return std::nullopt;
        }
        std::string bytes;
        // The size only saves reallocations: the loop reads until ReadFile succeeds with no bytes,
        // so an append made meanwhile is included.
        bytes.reserve(static_cast<std::size_t>(size.QuadPart));
        char buffer[65536];
        for (;;) {
            DWORD got = 0;
            if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) {
                CloseHandle(file);
                return std::nullopt;
            }
            if (got == 0) break;
            bytes.append(buffer, got);
        }
        CloseHandle(file);
        return bytes;
    }

    // Returns nullptr for a journal that is missing, not a disk file or over the limit. Otherwise
    // the returned object owns the handle and closes it.
    std::unique_ptr<Pieces> ReadInPieces(const std::string& name) override {
        // A megabyte at a time: a big batch's journal is never held whole,
        // and a damaged one is given up without being read to its end.
        class FilePieces final : public Pieces {
          public:
            FilePieces(HANDLE file, std::uint64_t size) : file_(file), size_(size) {}
            ~FilePieces() override { CloseHandle(file_); }
            FilePieces(const FilePieces&) = delete;
            FilePieces& operator=(const FilePieces&) = delete;
            // Appends to `bytes` and keeps what the caller left there: with 100 bytes held and
            // 5000 read it ends at 5100. False means either the end or an error, so Failed() must
            // be asked afterwards.
            bool Next(std::string& bytes) override {
                constexpr DWORD kPiece = 1 << 20;
                const std::size_t had = bytes.size();
                bytes.resize(had + kPiece);
                DWORD got = 0;
                const bool ok = ReadFile(file_, bytes.data() + had, kPiece, &got, nullptr) != 0;
                bytes.resize(had + got);
                if (!ok) failed_ = true;
                if (!ok || got == 0) return false;
                // What an append adds meanwhile is read too, within reason.
                read_ += got;
                if (read_ > kMaxJournalBytes) failed_ = true;
                return !failed_;
            }
            bool Failed() const override { return failed_; }
            // The size when opened; appends made since can make the pieces add up to more.
            std::uint64_t Size() const override { return size_; }

          private:
            HANDLE file_;
            std::uint64_t size_;
            std::uint64_t read_ = 0;
            bool failed_ = false;
        };
        const HANDLE file = OpenForReading(name);
        if (file == INVALID_HANDLE_VALUE) return nullptr;
        LARGE_INTEGER size{};
        if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size) ||
            static_cast<std::uint64_t>(size.QuadPart) > kMaxJournalBytes) {
            CloseHandle(file);
            return nullptr;
        }
        return std::make_unique<FilePieces>(file, static_cast<std::uint64_t>(size.QuadPart));
    }

    std::optional<Ends> ReadEnds(const std::string& name, std::size_t head,
                                 std::size_t tail) override {
        const HANDLE file = OpenForReading(name);
        if (file == INVALID_HANDLE_VALUE) return std::nullopt;
        LARGE_INTEGER size{};
        std::optional<Ends> ends;
        if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size)) {
            const auto total = static_cast<std::uint64_t>(size.QuadPart);
            // Each end is cut to the file's size, so the two may overlap: for 100 bytes with
            // `head` and `tail` of 64, the head is bytes 0 to 63 and the tail 36 to 99. It also
            // keeps `total - tail_size` from going below zero.
            const std::uint64_t head_size = std::min<std::uint64_t>(head, total);
            const std::uint64_t tail_size = std::min<std::uint64_t>(tail, total);
            Ends read;
            read.size = total;
            // Both ends or nothing: a file cut short after its size was taken gives nullopt.
            if (ReadAt(file, 0, head_size, read.head) &&
                ReadAt(file, total - tail_size, tail_size, read.tail))
                ends = std::move(read);
        }
        CloseHandle(file);
        return ends;
    }

    std::vector<std::string> Names() override {
        std::vector<std::string> names;
        if (long_folder_.empty()) return names;
        WIN32_FIND_DATAW found{};
        const HANDLE search =
            FindFirstFileExW((long_folder_ + L"\\*.journal").c_str(), FindExInfoBasic, &found,
                             FindExSearchNameMatch, nullptr, 0);
        if (search == INVALID_HANDLE_VALUE) return names;
        do {
            const std::string name = Utf16ToUtf8(found.cFileName);
            // The search also matches short 8.3 names; only the real ones count.
            if (name.ends_with(".journal") && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        // The search order depends on the file system; sorting by bytes makes the result the same
        // everywhere.
        std::sort(names.begin(), names.end());
        return names;
    }

    // Reports nothing: a journal still open through one of this store's handles stays where it is.
    void Remove(const std::string& name) override {
        const std::wstring path = PathOf(name);
        if (!path.empty()) DeleteFileW(path.c_str());
    }

    std::unique_ptr<StateFiles> FilesBeside(const std::string& subfolder) override {
        // An empty folder is passed on as it is; joined, it would give "\subfolder", a path at the
        // root of the current drive.
        return MakeStateFilesIn(folder_.empty() ? folder_ : folder_ + "\\" + subfolder);
    }

  private:
    // INVALID_HANDLE_VALUE when there is no such journal; a writer may go on.
    HANDLE OpenForReading(const std::string& name) const {
        const std::wstring path = PathOf(name);
        if (path.empty()) return INVALID_HANDLE_VALUE;
        return CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    }

    std::wstring PathOf(const std::string& name) const { return StateFilePath(long_folder_, name); }

    std::string folder_;
    std::wstring long_folder_;
};

// An environment variable in UTF-8; empty when unset.
std::string Environment(const wchar_t* name) {
    // Asked without a buffer, the call returns the length with the closing NUL; the second call
    // returns it without. For "C:\x" that is 5, then 4, and the resize drops the NUL.
    const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
    if (size == 0) return {};
    std::wstring value(size, L'\0');
    const DWORD got = GetEnvironmentVariableW(name, value.data(), size);
    // The variable may have grown between the two calls; it then counts as unset.
    if (got == 0 || got >= size) return {};
    value.resize(got);
    return Utf16ToUtf8(value);
}

}  // namespace

std::unique_ptr<JournalStore> MakeUserJournalStore() {
    // %LOCALAPPDATA% first, as every program finds it; the shell's answer
    // where it is unset.
    std::string base = Environment(L"LOCALAPPDATA");
    if (base.empty()) {
        wchar_t* known = nullptr;
        if (SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &known) == S_OK)
            base = Utf16ToUtf8(known);
        // The buffer is to be freed whether or not the call succeeded, and a null pointer is
        // allowed.
        CoTaskMemFree(known);
    }
    return MakeJournalStoreIn(base + "\\Quillomate");
}

// The folder need not exist yet: CreateDurableInPieces and LockFolder call MakeFolders before they
// open a file.
std::unique_ptr<JournalStore> MakeJournalStoreIn(const std::string& folder) {
    return std::make_unique<Win32JournalStore>(folder);
}

}  // namespace quillomate
