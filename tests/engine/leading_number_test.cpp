#include "engine/leading_number.h"

#include <gtest/gtest.h>

#include <climits>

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
    EXPECT_EQ(FormatLeadingNumberWide("0000_", std::int64_t{INT32_MAX} + 1), "2147483648_");
    EXPECT_EQ(FormatLeadingNumberWide("000", 5), "005");
}

}  // namespace
}  // namespace quillomate
