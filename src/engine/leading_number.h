#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillomate {

// The text put in front of a file name: every "0" of the mask is a digit
// place, filled from the right; digits without a place go in front, so a
// number is never cut. A "-" counts as a digit.
std::string FormatLeadingNumber(std::string_view mask, std::int32_t number);

// The same for numbers past the 32-bit range: a batch that starts near the
// largest start number keeps counting instead of wrapping to negative numbers.
std::string FormatLeadingNumberWide(std::string_view mask, std::int64_t number);

}  // namespace quillomate
