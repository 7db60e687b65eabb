// Names and paths between the engine's UTF-8 and Windows' UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillomate {

// UTF-16 as the system gives it to UTF-8. A surrogate without its partner
// (NTFS names are any 16-bit units) becomes the three bytes of its code
// point (WTF-8), so that every name comes back to the same units.
std::string Utf16ToUtf8(std::wstring_view text);

// The inverse: UTF-8, plus the WTF-8 form of a lone surrogate. nullopt for
// anything else (bytes that are not UTF-8, a NUL, a surrogate pair written
// as two halves, which would name the same file as its 4-byte form).
std::optional<std::wstring> Utf8ToUtf16(std::string_view text);

// The absolute form of `path` (relative ones against the current directory)
// with the `\\?\` prefix, so that it may run past MAX_PATH and names are taken
// as they stand; empty when the path is unusable.
std::wstring LongPath(const std::string& path);

// A path without its `\\?\` (or `\\?\UNC\`) prefix, for messages and Path().
std::wstring WithoutLongPrefix(std::wstring path);

}  // namespace quillomate
