/*
 * Walks byte strings one character at a time without ever failing on malformed UTF-8. DecodeUnit()
 * is the single place that decides where a character ends; counting, slicing and escaping advance
 * by the length it returns. That length is at least 1, so their loops always end.
 */
#include "engine/text/utf8.h"

#include <cstdio>

namespace quillomate {
namespace {

// Marks and overrides that turn the direction of the text after them: a
// name could make the rest of its line read backwards.
bool IsBidiControl(char32_t c) {
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

Utf8Unit DecodeUnit(std::string_view text, std::size_t pos) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(pos);
    // Strays map to 0xDC80 through 0xDCFF, surrogate values that valid sequences cannot produce
    // because they are rejected below, so the two never collide.
    const Utf8Unit stray{0xDC00u + lead, 1};
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    // 0xC0 and 0xC1 could only begin overlong forms, so they are left out here.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, value = lead & 0x1F, minimum = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, value = lead & 0x0F, minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, value = lead & 0x07, minimum = 0x10000;
    } else {
        return stray;
    }
    if (pos + length > text.size()) return stray;
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return stray;
        // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // The minimum refuses overlong forms: E0 80 80 decodes to 0, below 0x800, so E0 is a stray and
    // decoding resumes at the next byte.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return stray;
    return {value, length};
}

std::size_t CountCharacters(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += DecodeUnit(text, pos).length) ++count;
    return count;
}

// The result points into the caller's buffer and lives no longer than it does. Skipping past the
// end gives an empty view.
std::string_view SliceCharacters(std::string_view text, std::size_t skip, std::size_t keep) {
    std::size_t begin = 0;
    for (; skip > 0 && begin < text.size(); --skip) begin += DecodeUnit(text, begin).length;
    std::size_t end = begin;
    for (; keep > 0 && end < text.size(); --keep) end += DecodeUnit(text, end).length;
    return text.substr(begin, end - begin);
}

std::string EscapeControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Unit unit = DecodeUnit(text, pos);
        const char32_t c = unit.value;
        char escape[16] = {};
        if (c == U'\\') {
            // Else a backslash and "n" would read as the line break's escape.
            out += "\\\\";
        } else if (c == U'\t') {
            out += "\\t";
        } else if (c == U'\n') {
            out += "\\n";
        } else if (c == U'\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned>(c));
            out += escape;
        } else if ((c >= 0x80 && c <= 0x9F) || c == 0x2028 || c == 0x2029 || IsBidiControl(c)) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(c));
            out += escape;
        } else {
            // Copies the original bytes rather than re-encoding the value, which keeps stray bytes
            // intact.
            out.append(text.substr(pos, unit.length));
        }
        pos += unit.length;
    }
    return out;
}

}  // namespace quillomate
