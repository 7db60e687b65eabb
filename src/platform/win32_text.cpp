/*
 * Converts names between UTF-16 and UTF-8 by hand, so that lone surrogates survive in both
 * directions, and builds absolute long paths on top of that. Decoding is strict and gives nullopt
 * at the first bad byte, which LongPath turns into an empty path. Encoding has no failure case.
 */
#include "platform/win32_text.h"

#include <windows.h>

#include <cstdint>

namespace quillomate {
namespace {

bool IsHighSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void PutUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

}  // namespace

std::string Utf16ToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::uint32_t c = static_cast<std::uint16_t>(text[i]);
        if (IsHighSurrogate(c) && i + 1 < text.size() &&
            IsLowSurrogate(static_cast<std::uint16_t>(text[i + 1]))) {
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // ++i consumes the low half, so the loop does not encode it again.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint16_t>(text[++i]) - 0xDC00);
        }
        PutUtf8(out, c);
    }
    return out;
}

std::optional<std::wstring> Utf8ToUtf16(std::string_view text) {
    std::wstring out;
    out.reserve(text.size());
    bool after_high_surrogate = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned char lead = byte(i);
        std::size_t length = 0;
        std::uint32_t c = 0, min = 0;
        // Windows calls take the text as a NUL-terminated string and would cut the name short
        // here.
        if (lead == 0) return std::nullopt;
        if (lead < 0x80) {
            length = 1, c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, c = lead & 0x1F, min = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, c = lead & 0x0F, min = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, c = lead & 0x07, min = 0x10000;
        } else {
            return std::nullopt;
        }
        // A sequence cut off by the end of the text is refused before its missing bytes are read.
        if (i + length > text.size()) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (byte(i + k) & 0x3F);
        }
        // `min` refuses overlong forms: C0 AF decodes to 0x2F, a slash, but two bytes must give at
        // least 0x80. F4 90 80 80 gives 0x110000, past the last code point.
        if (c < min || c > 0x10FFFF) return std::nullopt;
        // A low half right after a high half would be a pair in disguise.
        if (IsLowSurrogate(c) && after_high_surrogate) return std::nullopt;
        after_high_surrogate = IsHighSurrogate(c);
        if (c >= 0x10000) {
            out.push_back(static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10)));
            out.push_back(static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out.push_back(static_cast<wchar_t>(c));
        }
        i += length;
    }
    return out;
}

std::wstring LongPath(const std::string& path) {
    const std::optional<std::wstring> wide = Utf8ToUtf16(path);
    if (!wide || wide->empty()) return {};
    if (wide->starts_with(L"\\\\?\\")) return *wide;
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size =
            GetFullPathNameW(wide->c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (size == 0) return {};
        // On success the size leaves out the terminating NUL; when the buffer is too small it
        // includes it. A path of 300 characters first returns 301, the buffer grows to that, and
        // the next call returns 300. It loops because the current directory may change between the
        // calls.
        if (size < full.size()) {
            full.resize(size);
            break;
        }
        full.resize(size);
    }
    if (full.starts_with(L"\\\\.\\")) return {};  // devices are no folders
    // "\\server\share" loses its two backslashes and becomes "\\?\UNC\server\share".
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring WithoutLongPrefix(std::wstring path) {
    // Tested before the shorter prefix, which matches these paths too and would leave
    // "UNC\server\share".
    if (path.starts_with(L"\\\\?\\UNC\\")) return L"\\\\" + path.substr(8);
    if (path.starts_with(L"\\\\?\\")) return path.substr(4);
    return path;
}

}  // namespace quillomate
