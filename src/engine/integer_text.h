#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillomate {

// Integer text as the number fields and the settings store read it: blanks in
// front, an optional sign, then decimal digits or hexadecimal digits after
// "$", "x", "X", "0x" or "0X", and nothing after the digits. Nullopt when the
// text is not such an integer or lies outside the 32-bit signed range.
std::optional<std::int32_t> ParseIntegerText(std::string_view text);

inline std::int32_t IntegerTextOr(std::string_view text, std::int32_t fallback) {
    return ParseIntegerText(text).value_or(fallback);
}

}  // namespace quillomate
