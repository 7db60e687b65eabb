#include "engine/text/utf8.h"

#include <gtest/gtest.h>

namespace quillomate {
namespace {

struct EscapeCase {
    const char* name;
    const char* shown;
};

// Two different names never show alike, and nothing in a name can break,
// hide or turn the line it is shown in.
TEST(EscapeControlCharacters, EveryNameShowsAsItsOwnOneLineText) {
    const EscapeCase cases[] = {
        {"a\nb.jpg", "a\\nb.jpg"},
        {"a\\nb.jpg", "a\\\\nb.jpg"},
        {"a\\\\b", "a\\\\\\\\b"},
        {"a\\x0A", "a\\\\x0A"},
        {"a\\u202E", "a\\\\u202E"},
        {"tab\there\r", "tab\\there\\r"},
        {"\x01\x1f\x7f", "\\x01\\x1F\\x7F"},
        {"c1\u0085\u009f", "c1\\u0085\\u009F"},
        {"line\u2028para\u2029", "line\\u2028para\\u2029"},
        {"lrm\u200Erlm\u200F", "lrm\\u200Erlm\\u200F"},
        {"\u202A\u202B\u202C\u202D\u202E", "\\u202A\\u202B\\u202C\\u202D\\u202E"},
        {"\u2066\u2067\u2068\u2069", "\\u2066\\u2067\\u2068\\u2069"},
        // Next to the controls, not controls: they stay as they are.
        {"\u200D\u2029x"
         "\u202F\u2065\u206A",
         "\u200D\\u2029x\u202F\u2065\u206A"},
        {"caf\u00e9 \xff\xfe.jpg", "caf\u00e9 \xff\xfe.jpg"},
        {"", ""},
    };
    for (const EscapeCase& c : cases)
        EXPECT_EQ(EscapeControlCharacters(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace quillomate
