// Names are bytes in UTF-8. A "character" is a code point of valid UTF-8, or a
// single byte where the name is not valid UTF-8: counting and cutting by these
// never splits a character in half.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillomate {

struct Utf8Unit {
    char32_t value;      // the code point, or 0xDC00 + byte for a stray byte
    std::size_t length;  // bytes taken
};

// The character that starts at byte `pos` (< text.size()).
Utf8Unit DecodeUnit(std::string_view text, std::size_t pos);

std::size_t CountCharacters(std::string_view text);

// The part of `text` after its first `skip` characters, at most `keep`
// characters long.
std::string_view SliceCharacters(std::string_view text, std::size_t skip, std::size_t keep);

// `text` with every character that would break, hide or turn a line made
// visible: C0 controls and DEL as \t, \n, \r or \xHH, the C1 controls, the
// line and paragraph separators and the bidirectional marks, embeddings,
// overrides and isolates as \uHHHH; a backslash itself as \\, so that an
// escape never reads like a name's own text. Everything else, bytes that are
// not UTF-8 included, stays as it is.
std::string EscapeControlCharacters(std::string_view text);

}  // namespace quillomate
