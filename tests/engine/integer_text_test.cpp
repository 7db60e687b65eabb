/*
 * Checks ParseIntegerText against a table of texts with their values and a table of texts it must
 * refuse, for which IntegerTextOr must give its fallback.
 */
#include "engine/text/integer_text.h"

#include <gtest/gtest.h>

namespace quillomate {
namespace {

TEST(IntegerTextTest, ReadsDecimalAndHexadecimal) {
    // A sign comes before the hexadecimal prefix, so "-$10" is -16, and leading zeros stay
    // decimal.
    const std::pair<const char*, std::int32_t> cases[] = {
        {"7", 7},
        {" 7", 7},
        {"   -12", -12},
        {"+5", 5},
        {"$10", 16},
        {"x10", 16},
        {"X1f", 31},
        {"0x10", 16},
        {"0XfF", 255},
        {"-$10", -16},
        {"0", 0},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$7FFFFFFF", 2147483647},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(ParseIntegerText(text), value) << "text \"" << text << "\"";
    }
}

TEST(IntegerTextTest, RejectsWhatIsNoInteger) {
    // Spaces may lead but not trail. "$80000000" is 2147483648, one past the maximum, and is
    // refused instead of wrapping to a negative.
    const char* cases[] = {"",           " ",           "-",         "+",
                           "7 ",         "abc",         "1.5",       "$",
                           "0x",         "x",           "1e3",       "\t7",
                           "2147483648", "-2147483649", "$80000000", "99999999999999999999",
                           "1 2",        "--1",         "0x-1"};
    for (const char* text : cases) {
        EXPECT_EQ(ParseIntegerText(text), std::nullopt) << "text \"" << text << "\"";
        // No text here spells 42, so that result can only be the fallback.
        EXPECT_EQ(IntegerTextOr(text, 42), 42) << "text \"" << text << "\"";
    }
}

}  // namespace
}  // namespace quillomate
