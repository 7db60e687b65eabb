/*
 * Tells whether a folder has at least one subfolder that is neither hidden nor "." or "..", and
 * stops at the first one. A path that cannot be used or searched counts as having none.
 */
#include <windows.h>

#include "platform/subfolder_probe.h"
#include "platform/win32_text.h"

namespace quillomate {

bool HasVisibleSubfolder(const std::string& path) {
    std::wstring pattern = LongPath(path);
    if (pattern.empty()) return false;
    // A root such as "\\?\C:\" already ends in a separator, so only the star is added.
    pattern += pattern.ends_with(L'\\') ? L"*" : L"\\*";
    WIN32_FIND_DATAW found{};
    // A hint only: the search may still give files, which are skipped.
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchLimitToDirectories, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return false;
    bool seen = false;
    do {
        const std::wstring_view name = found.cFileName;
        seen = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
               (found.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) == 0 && name != L"." &&
               name != L"..";
    } while (!seen && FindNextFileW(search, &found));
    FindClose(search);
    return seen;
}

}  // namespace quillomate
