/*
 * Checks that a number written into a mask comes out as the expected text, and that the reader
 * working the other way finds how long such a number is at the start of a name. Hand-picked tables
 * fix the edge cases of both directions. A random test then closes the loop: it writes a number,
 * reads its length back, compares that with a regular expression built from the same mask, and
 * writes the digits it found once more to get the same text.
 */
#include "engine/text/leading_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <random>
#include <regex>
#include <string>

namespace quillomate {
namespace {

struct Case {
    const char* mask;
    std::int32_t number;
    const char* expected;
};

class FormatLeadingNumberTest : public ::testing::TestWithParam<Case> {};

TEST_P(FormatLeadingNumberTest, FillsZeroPlacesFromTheRight) {
    const Case& c = GetParam();
    EXPECT_EQ(FormatLeadingNumber(c.mask, c.number), c.expected)
        << "mask \"" << c.mask << "\", number " << c.number;
}

// The last digits fill the "0" places from the right, and what is left over goes in front of the
// whole mask, literals included: 12345 in "a0000_" puts 2345 into the places and the 1 before the
// "a". A minus sign takes a place as a digit does, so -5 gives "00-5_".
INSTANTIATE_TEST_SUITE_P(
    Table, FormatLeadingNumberTest,
    ::testing::Values(
        Case{"0000_", 1, "0001_"}, Case{"0000_", 42, "0042_"}, Case{"0000_", 0, "0000_"},
        Case{"0000_", 1234, "1234_"}, Case{"0000_", 12345, "12345_"}, Case{"a0000_", 1, "a0001_"},
        Case{"a0000_", 12345, "1a2345_"}, Case{"a0000 ", 37, "a0037 "}, Case{"000", 7, "007"},
        Case{"000", 999, "999"}, Case{"000", 1000, "1000"}, Case{"", 12, "12"},
        Case{"abc_", 0, "0abc_"}, Case{"abc_", 123, "123abc_"}, Case{"1000_", 5, "1005_"},
        Case{"0a0b0", 12, "0a1b2"}, Case{"0a0b0", 1234, "12a3b4"}, Case{"x00y", 1234, "12x34y"},
        Case{"0000_", -5, "00-5_"}, Case{"0000_", -12345, "-12345_"},
        Case{"0000_", INT32_MAX, "2147483647_"}, Case{"0000_", INT32_MIN, "-2147483648_"},
        // Multi-byte characters are literal and never cut.
        Case{"Ä00_", 7, "Ä07_"}));

TEST(FormatLeadingNumberWideTest, KeepsCountingPastThe32BitRange) {
    // Widened before the addition, since INT32_MAX + 1 in 32 bits would overflow, which is
    // undefined for signed integers.
    EXPECT_EQ(FormatLeadingNumberWide("0000_", std::int64_t{INT32_MAX} + 1), "2147483648_");
    EXPECT_EQ(FormatLeadingNumberWide("000", 5), "005");
}

}  // namespace
}  // namespace quillomate

namespace quillomate {
namespace {

struct NumberCase {
    const char* mask;
    const char* name;
    // Counted from the start of the name through the mask's last character, so "0042_a.jpg" gives
    // 5 with the "_"; nullopt where the name does not start with a number the mask could have
    // written.
    std::optional<std::size_t> length;
};

TEST(LeadingNumberLengthTest, FindsTheNumberTheMaskWrote) {
    const NumberCase cases[] = {
        {"0000_", "0042_a.jpg", 5},
        {"0000_", "0000_a.jpg", 5},
        {"0000_", "12345_a.jpg", 6},
        {"0000_", "123456789012345678901234567890_a", 31},
        {"0000_", "0042_", 5},
        {"0000_", "01234_a.jpg", std::nullopt},  // a needless "0" in front
        {"0000_", "042_a.jpg", std::nullopt},
        {"0000_", "0042a.jpg", std::nullopt},
        {"0000_", "a.jpg", std::nullopt},
        {"0000_", "", std::nullopt},
        {"a0000 ", "a0042 b.jpg", 6},
        {"a0000 ", "12a0042 b.jpg", 8},
        {"a0000 ", "a0042b.jpg", std::nullopt},
        {"a0000 ", "A0042 b.jpg", std::nullopt},
        {"a0000 ", "a004 b.jpg", std::nullopt},
        {"0_0", "1_2x", 3},
        {"0_0", "12_3x", 4},
        {"1000_", "1042_x", 5},  // the "1" is the mask's own
        {"1000_", "2042_x", std::nullopt},
        {"_", "7_x", 2},
        {"_", "0_x", 2},
        {"_", "1234_x", 5},
        {"_", "07_x", std::nullopt},
        {"_", "_x", std::nullopt},
        {"0000", "00421.jpg", 4},  // nothing but places: the number fits them
        {"", "123", 1},
        {"", "abc", std::nullopt},
    };
    for (const NumberCase& c : cases)
        EXPECT_EQ(LeadingNumberLength(c.mask, c.name), c.length)
            << "\"" << c.mask << "\" \"" << c.name << "\"";
}

// The model: the mask as a regular expression, each place a digit, after an
// optional run of further digits that starts with no "0" (or, without
// places, the whole number), the fewest digits first.
std::optional<std::size_t> ModelLength(const std::string& mask, const std::string& name) {
    std::string pattern;
    for (char c : mask) pattern += c == '0' ? std::string("[0-9]") : "[" + std::string(1, c) + "]";
    const bool places = mask.find('0') != std::string::npos;
    pattern = (places ? "(?:[1-9][0-9]*?)??" : "(?:0|[1-9][0-9]*?)") + pattern;
    std::smatch match;
    // match_continuous ties the match to the start of the name; a number further in must not
    // count.
    if (!std::regex_search(name, match, std::regex(pattern),
                           std::regex_constants::match_continuous))
        return std::nullopt;
    return static_cast<std::size_t>(match.length(0));
}

TEST(LeadingNumberLengthTest, AgreesWithAModelOnRandomMasksAndNames) {
    std::mt19937_64 random(17);
    // "0" stands in twice to make places frequent, and "1" and "9" give masks digits of their own,
    // next to which the number is harder to tell apart.
    const std::string alphabet = "0019_a -";
    const auto pick = [&](std::size_t count) {
        std::string text;
        for (std::size_t k = random() % (count + 1); k-- > 0;)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        const std::string mask = pick(6);
        const bool has_literal =
            std::any_of(mask.begin(), mask.end(), [](char c) { return c < '0' || c > '9'; });
        // Numbers of every size the batch can write, past 32 bits too.
        const std::int64_t number = static_cast<std::int64_t>(random() >> (1 + random() % 63));
        const std::string written = FormatLeadingNumberWide(mask, number);
        const std::string name = written + pick(5);
        const std::optional<std::size_t> length = LeadingNumberLength(mask, name);
        ASSERT_EQ(length, ModelLength(mask, name)) << "\"" << mask << "\" \"" << name << "\"";
        // A number the mask writes is always found; where the mask holds
        // more than digits, exactly that number.
        ASSERT_TRUE(length.has_value()) << "\"" << mask << "\" \"" << name << "\"";
        // A mask of digits alone can match early: 12345 written with "0000" is found as "1234", so
        // its length is 4 and not 5.
        if (has_literal) {
            ASSERT_EQ(*length, written.size()) << "\"" << mask << "\" \"" << name << "\"";
        }
        // Whatever was found is a text the mask writes.
        const std::string found = name.substr(0, *length);
        // The number is put together from the extra digits in front and those at the places:
        // "12a0042 " under "a0000 " gives "12" and "0042", so 120042.
        std::string digits;
        for (char c : found.substr(0, found.size() - mask.size())) digits += c;
        for (std::size_t i = 0; i < mask.size(); ++i)
            if (mask[i] == '0') digits += found[found.size() - mask.size() + i];
        // Any 18 digits fit in 64 bits; with more, std::stoll could throw.
        if (digits.size() <= 18) {
            ASSERT_EQ(FormatLeadingNumberWide(mask, digits.empty() ? 0 : std::stoll(digits)), found)
                << "\"" << mask << "\" \"" << name << "\"";
        }

        // Random text in front: found exactly where the model finds one.
        const std::string other = pick(8) + name;
        ASSERT_EQ(LeadingNumberLength(mask, other), ModelLength(mask, other))
            << "\"" << mask << "\" \"" << other << "\"";
    }
}

}  // namespace
}  // namespace quillomate
