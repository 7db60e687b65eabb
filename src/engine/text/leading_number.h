#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillomate {

// The text put in front of a file name: every "0" of the mask is a digit
// place, filled from the right; digits without a place go in front, so a
// number is never cut. A "-" counts as a digit.
std::string FormatLeadingNumber(std::string_view mask, std::int32_t number);

// The same for numbers past the 32-bit range: a batch that starts near the
// largest start number keeps counting instead of wrapping to negative numbers.
std::string FormatLeadingNumberWide(std::string_view mask, std::int64_t number);

// How many leading characters of `name` are a number the mask writes
// (FormatLeadingNumberWide of the mask and some number of 0 or more):
// the mask with a digit in every "0" place, after as many further digits as
// the number needs, never a needless "0" among them. nullopt when the name
// begins with no such text. Where the mask holds nothing but digits and
// places, the number is taken to fit the places, the shortest reading.
std::optional<std::size_t> LeadingNumberLength(std::string_view mask, std::string_view name);

// Every length LeadingNumberLength could have taken, shortest first. A mask
// that ends in a digit place gives a name more than one where the digits go
// on after it: under "0000", "10000IMG.jpg" is 1000 before "0IMG.jpg" or
// 10000 before "IMG.jpg".
std::vector<std::size_t> LeadingNumberReadings(std::string_view mask, std::string_view name);

// The number in the first `length` characters of `name` (one of its
// readings); nullopt past 19 digits.
std::optional<std::uint64_t> LeadingNumberValue(std::string_view mask, std::string_view name,
                                                std::size_t length);

}  // namespace quillomate
