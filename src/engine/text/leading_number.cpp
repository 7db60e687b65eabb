#include "engine/text/leading_number.h"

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

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whether `text` holds the mask with a digit in every place.
bool FillsMask(std::string_view mask, std::string_view text) {
    for (std::size_t i = 0; i < mask.size(); ++i) {
        if (mask[i] == '0' ? !IsDigit(text[i]) : text[i] != mask[i]) return false;
    }
    return true;
}

}  // namespace

namespace {

// Calls `reading(length)` for each number `mask` may have written at the
// start of `name`, shortest first, until it returns true.
template <typename Reading>
void ForEachReading(std::string_view mask, std::string_view name, Reading&& reading) {
    if (name.size() < mask.size()) return;
    const bool has_places = mask.find('0') != std::string_view::npos;
    // `extra`: the digits that found no place, written in front of the mask.
    for (std::size_t extra = 0; extra <= name.size() - mask.size(); ++extra) {
        if (extra > 0 && !IsDigit(name[extra - 1])) break;
        // With places, digits beyond them make a number bigger than the
        // places hold, whose first digit is no "0"; without places, the
        // whole number stands in front: "0" or digits from 1 to 9 first.
        const bool valid_number =
            has_places ? extra == 0 || name[0] != '0' : extra == 1 || (extra > 1 && name[0] != '0');
        if (valid_number && FillsMask(mask, name.substr(extra)) && reading(extra + mask.size()))
            return;
    }
}

}  // namespace

std::optional<std::size_t> LeadingNumberLength(std::string_view mask, std::string_view name) {
    std::optional<std::size_t> found;
    ForEachReading(mask, name, [&](std::size_t length) {
        found = length;
        return true;
    });
    return found;
}

std::vector<std::size_t> LeadingNumberReadings(std::string_view mask, std::string_view name) {
    std::vector<std::size_t> lengths;
    ForEachReading(mask, name, [&](std::size_t length) {
        lengths.push_back(length);
        return false;
    });
    return lengths;
}

std::optional<std::uint64_t> LeadingNumberValue(std::string_view mask, std::string_view name,
                                                std::size_t length) {
    const std::size_t extra = length - mask.size();
    std::uint64_t value = 0;
    std::size_t digits = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (i >= extra && mask[i - extra] != '0') continue;
        // Past 19 digits a number is none the batches write.
        if (++digits > 19) return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(name[i] - '0');
    }
    return value;
}

}  // namespace quillomate
