/*
 * Keeps small files by name in one folder, which is held both as given and as a long path. Read,
 * Replace and Remove turn a name into a path through PathOf, and an empty path ends the call
 * before the disk is touched. Replace writes a temporary file beside the target and renames it
 * over the target, so a failed write leaves the old content in place.
 */
#include <windows.h>

#include <algorithm>

#include "platform/state_files.h"
#include "platform/win32_state_io.h"
#include "platform/win32_text.h"

namespace quillomate {
namespace {

class Win32StateFiles final : public StateFiles {
  public:
    explicit Win32StateFiles(std::string folder)
        : folder_(std::move(folder)), long_folder_(LongPath(folder_)) {}

    std::string Location() const override { return folder_; }

    std::optional<std::string> Read(const std::string& name, std::uint64_t limit) override {
        const std::wstring path = PathOf(name);
        if (path.empty()) return std::nullopt;
        // Without FILE_SHARE_WRITE the open fails while another handle has the file open for
        // writing, and the result is then nullopt as for a missing file.
        const HANDLE file =
            CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return std::nullopt;
        std::optional<std::string> bytes;
        LARGE_INTEGER size{};
        if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) &&
            static_cast<std::uint64_t>(size.QuadPart) <= limit) {
            std::string read;
            read.reserve(static_cast<std::size_t>(size.QuadPart));
            char buffer[65536];
            for (;;) {
                DWORD got = 0;
                if (!ReadFile(file, buffer, sizeof buffer, &got, nullptr)) break;
                if (got == 0) {
                    // Set only at the end of the file, so a read error or too many bytes gives
                    // nullopt, not a part of the content.
                    bytes = std::move(read);
                    break;
                }
                // The limit is checked again on the bytes that arrive, as the size was asked
                // earlier.
                if (read.size() + got > limit) break;
                read.append(buffer, got);
            }
        }
        CloseHandle(file);
        return bytes;
    }

    bool Replace(const std::string& name, std::string_view bytes) override {
        const std::wstring path = PathOf(name);
        if (path.empty() || !MakeFolders(long_folder_)) return false;
        // Of this process alone: another program writing the same file at
        // once never writes into it.
        const std::wstring temporary =
            path + L"." + std::to_wstring(GetCurrentProcessId()) + L".new";
        const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        bool written = WriteAll(file, bytes) && FlushFileBuffers(file);
        // CloseHandle stands first so that the handle is closed even when writing failed.
        written = CloseHandle(file) && written;
        // The data is flushed and the handle closed before the rename: the file was opened without
        // sharing, and an open handle would block it.
        if (!written || !MoveFileExW(temporary.c_str(), path.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            DeleteFileW(temporary.c_str());
            return false;
        }
        return true;
    }

    std::vector<Entry> Entries(std::string_view suffix) override {
        std::vector<Entry> entries;
        // With an empty folder the pattern would be "\*", the root of the current drive.
        if (long_folder_.empty()) return entries;
        WIN32_FIND_DATAW found{};
        const HANDLE search = FindFirstFileExW((long_folder_ + L"\\*").c_str(), FindExInfoBasic,
                                               &found, FindExSearchNameMatch, nullptr, 0);
        if (search == INVALID_HANDLE_VALUE) return entries;
        do {
            const std::string name = Utf16ToUtf8(found.cFileName);
            if (name.ends_with(suffix) && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                entries.push_back(
                    {name,
                     static_cast<std::int64_t>(
                         (static_cast<std::uint64_t>(found.ftLastWriteTime.dwHighDateTime) << 32) |
                         found.ftLastWriteTime.dwLowDateTime)});
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return entries;
    }

    void Remove(const std::string& name) override {
        const std::wstring path = PathOf(name);
        if (!path.empty()) DeleteFileW(path.c_str());
    }

  private:
    std::wstring PathOf(const std::string& name) const { return StateFilePath(long_folder_, name); }

    // Must stay declared before long_folder_, whose initializer reads it.
    std::string folder_;
    std::wstring long_folder_;
};

}  // namespace

std::unique_ptr<StateFiles> MakeStateFilesIn(const std::string& folder) {
    return std::make_unique<Win32StateFiles>(folder);
}

}  // namespace quillomate
