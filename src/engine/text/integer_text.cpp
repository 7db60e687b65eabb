/*
 * Reads a text as a 32-bit integer in one pass from the left: blanks, sign, base prefix, digits.
 * The value is built in 64 bits and checked against the range only after the last character has
 * proved to be a digit.
 */
#include "engine/text/integer_text.h"

namespace quillomate {
namespace {

int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    // In base 10 the letters fail here: "a" is worth 10, which is not below the base.
    return value < base ? value : -1;
}

}  // namespace

std::optional<std::int32_t> ParseIntegerText(std::string_view text, IntegerFault* fault) {
    // The caller's fault is written only on refusal; a successful read leaves it as it was.
    const auto refuse = [fault](IntegerFault why) -> std::optional<std::int32_t> {
        if (fault != nullptr) *fault = why;
        return std::nullopt;
    };
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Catches texts with no digits: empty, blanks, a lone sign or a bare prefix such as "0x".
    if (i == text.size()) return refuse(IntegerFault::kNotInteger);
    // One past the largest magnitude, so that INT32_MIN still fits.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    // Growth stops once this passes the limit, so even a very long text cannot overflow 64 bits.
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const int digit = DigitValue(text[i], base);
        if (digit < 0) return refuse(IntegerFault::kNotInteger);
        // Past the range the digits are still read: a text of other
        // characters after them is no integer at all.
        if (magnitude <= kLimit) magnitude = magnitude * base + digit;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value >= kLimit) return refuse(IntegerFault::kTooLarge);
    if (value < -kLimit) return refuse(IntegerFault::kTooSmall);
    return static_cast<std::int32_t>(value);
}

}  // namespace quillomate
