#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quillomate {

// Why a text is not a 32-bit integer: it is not written as one, or it is
// but lies outside the range, above or below it.
enum class IntegerFault { kNotInteger, kTooLarge, kTooSmall };

// Integer text as the number fields and the settings store read it: blanks in
// front, an optional sign, then decimal digits or hexadecimal digits after
// "$", "x", "X", "0x" or "0X", and nothing after the digits. Nullopt when the
// text is not such an integer or lies outside the 32-bit signed range;
// `fault`, when given, then hears which.
std::optional<std::int32_t> ParseIntegerText(std::string_view text, IntegerFault* fault = nullptr);

inline std::int32_t IntegerTextOr(std::string_view text, std::int32_t fallback) {
    return ParseIntegerText(text).value_or(fallback);
}

}  // namespace quillomate
