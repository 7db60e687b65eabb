/*
 * Fills the zeros of a mask from the right with the number's digits: "IMG_00" and 123 place 3,
 * then 2, and the 1 left over gives "1IMG_23".
 */
#include "engine/leading_number.h"

namespace quillomate {

std::string FormatLeadingNumberWide(std::string_view mask, std::int64_t number) {
    const std::string digits = std::to_string(number);
    std::size_t unplaced = digits.size();
    std::string result(mask);
    for (std::size_t i = result.size(); i-- > 0 && unplaced > 0;) {
        if (result[i] == '0') result[i] = digits[--unplaced];
    }
    return digits.substr(0, unplaced) + result;
}

std::string FormatLeadingNumber(std::string_view mask, std::int32_t number) {
    return FormatLeadingNumberWide(mask, number);
}

}  // namespace quillomate
