// Writing and making folders in the user's state folder, for the journals
// and the kept arrangements alike.
#pragma once

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win32_text.h"

namespace quillomate {

// The long path of the file `name` of the folder `long_folder`; empty for
// a name that is none of that folder's own (a separator or a drive in it).
inline std::wstring StateFilePath(const std::wstring& long_folder, const std::string& name) {
    const std::optional<std::wstring> wide = Utf8ToUtf16(name);
    if (long_folder.empty() || !wide || wide->empty() ||
        wide->find_first_of(L"\\/:") != std::wstring::npos)
        return {};
    return long_folder + L"\\" + *wide;
}

// Writes all of `bytes`; false on an error.
inline bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1 << 30));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Makes every missing folder of the long path `path`.
inline bool MakeFolders(const std::wstring& path) {
    // Past "\\?\C:\" (or "\\?\UNC\server\share\") every separator ends a folder.
    std::size_t start = path.find(L'\\', 4);
    if (path.starts_with(L"\\\\?\\UNC\\")) start = path.find(L'\\', path.find(L'\\', 8) + 1);
    for (std::size_t cut = start; cut != std::wstring::npos;) {
        cut = path.find(L'\\', cut + 1);
        const std::wstring part = path.substr(0, cut);
        if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace quillomate
