/*
 * Checks wildcard matching and the splitting of pattern lists. A table of chosen pairs fixes the
 * special rules of case, accents, stray bytes and missing dots. Random short texts are then
 * matched twice, by WildcardPattern and by a plain recursive definition, and the two answers must
 * agree. SplitPatternText is tested apart from the matching, on plain strings.
 */
#include "engine/text/wildcard.h"

#include <gtest/gtest.h>

#include <random>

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
    // A star followed by a final ".*" also accepts a name without a dot, so "IMG*.*" takes "IMG1",
    // while "a.*" still needs the dot and refuses "ab". Blanks in a pattern count: " *.jpg" wants
    // a name that begins with one.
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
        // Wildcard characters in the name are plain name characters.
        {"*", "*x.jpg", true},
        {"*.*", "*x.jpg", true},
        {"*.jpg", "*x.jpg", true},
        {"*.jpg", "a*b*.jpg", true},
        {"?x.jpg", "*x.jpg", true},
        {"a?c", "a?c", true},
        {"*?", "?", true},
        {"*x", "*", false},
    };
    for (const Case& c : cases) {
        WildcardPattern pattern(c.pattern, *collation);
        EXPECT_EQ(pattern.Matches(c.name), c.matches)
            << "pattern \"" << c.pattern << "\", name \"" << c.name << "\"";
    }
}

// The obvious recursive definition, slow but plainly right.
bool MatchesByDefinition(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return name.empty();
    // A star either stands for nothing or swallows one character and stays. For "*a" on "ba",
    // dropping the star fails, swallowing "b" leaves "*a" on "a", and that matches.
    if (pattern[0] == '*')
        return MatchesByDefinition(pattern.substr(1), name) ||
               (!name.empty() && MatchesByDefinition(pattern, name.substr(1)));
    return !name.empty() && (pattern[0] == '?' || pattern[0] == name[0]) &&
           MatchesByDefinition(pattern.substr(1), name.substr(1));
}

TEST(WildcardTest, AgreesWithTheDefinitionOnRandomPatternsAndNames) {
    auto collation = MakeLocaleCollation();
    std::mt19937 random(11);
    // No dot and no capitals, because the definition knows neither the "*.*" rule nor case
    // folding.
    const std::string alphabet = "ab*?";
    const auto text = [&](std::size_t max) {
        std::string t;
        for (std::size_t k = random() % (max + 1); k-- > 0;) t += alphabet[random() % 4];
        return t;
    };
    for (int i = 0; i < 20000; ++i) {
        const std::string pattern = text(6), name = text(8);
        if (pattern.empty()) continue;  // matches nothing by its own rule
        WildcardPattern compiled(pattern, *collation);
        ASSERT_EQ(compiled.Matches(name), MatchesByDefinition(pattern, name))
            << "pattern \"" << pattern << "\", name \"" << name << "\"";
    }
}

TEST(WildcardTest, SplitsAtEverySemicolonKeepingPiecesAsTheyStand) {
    using V = std::vector<std::string>;
    EXPECT_EQ(SplitPatternText("*.jpg"), V{"*.jpg"});
    EXPECT_EQ(SplitPatternText("*.jpg; *.gif"), (V{"*.jpg", " *.gif"}));
    // Three semicolons give four pieces, so an empty text still gives one empty piece.
    EXPECT_EQ(SplitPatternText("a;;b;"), (V{"a", "", "b", ""}));
    EXPECT_EQ(SplitPatternText(""), V{""});
}

}  // namespace
}  // namespace quillomate
