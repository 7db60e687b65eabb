#include "engine/wildcard.h"

#include <gtest/gtest.h>

#include "platform/file_system.h"

namespace quillomate {
namespace {

TEST(WildcardTest, MatchesLikeTheDirectorySearch) {
    auto collation = MakeLocaleCollation();
    struct Case {
        const char* pattern;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"*.jpg", "a.jpg", true},
        {"*.jpg", "A.JPG", true},
        {"*.JPG", "a.jpg", true},
        {"*.jpg", "a.jpeg", false},
        {"*.jpg", "a.jpg.txt", false},
        {"*.jpg", ".jpg", true},
        {"?.jpg", "ab.jpg", false},
        {"??.jpg", "ab.jpg", true},
        {"?.jpg", "é.jpg", true},
        {"*.*", "README", true},
        {"*.*", "a.b", true},
        {"IMG*.*", "IMG1", true},
        {"a.*", "ab", false},
        {"*", "anything", true},
        {"", "a", false},
        {" *.jpg", "a.jpg", false},
        {" *.jpg", " a.jpg", true},
        {"*a*b*", "xxaxxbxx", true},
        {"*a*b", "xxaxxbx", false},
        {"ÄÖ*", "äö.txt", true},
        {"*.jpg", "bad\xff.jpg", true},
        {"*\xff*", "bad\xff.jpg", true},
    };
    for (const Case& c : cases) {
        WildcardPattern pattern(c.pattern, *collation);
        EXPECT_EQ(pattern.Matches(c.name), c.matches)
            << "pattern \"" << c.pattern << "\", name \"" << c.name << "\"";
    }
}

TEST(WildcardTest, SplitsAtEverySemicolonKeepingPiecesAsTheyStand) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitPatternText("*.jpg"), V{"*.jpg"});
    EXPECT_EQ(SplitPatternText("*.jpg; *.gif"), (V{"*.jpg", " *.gif"}));
    EXPECT_EQ(SplitPatternText("a;;b;"), (V{"a", "", "b", ""}));
    EXPECT_EQ(SplitPatternText(""), V{""});
}

}  // namespace
}  // namespace quillomate
