// A user's own order from a list of names: read a piece at a time, each line
// a name, and compared with the folder's own names.
#include "engine/order/own_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support/fake_file_system.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;

// Every name `text` holds, read `piece` bytes at a time.
Names NamesInPieces(const std::string& text, std::size_t piece) {
    std::size_t at = 0;
    ListFileNames next([&](char* buffer, std::size_t size) {
        const std::size_t got = std::min({size, piece, text.size() - at});
        std::memcpy(buffer, text.data() + at, got);
        at += got;
        return got;
    });
    Names names;
    for (std::string name; next(name);) names.push_back(name);
    return names;
}

TEST(ListFileNamesTest, LinesComeWholeWhereverAPieceEnds) {
    const std::string long_name(200000, 'x');
    const struct {
        const char* what;
        std::string text;
        Names names;
    } cases[] = {
        {"Windows line ends and empty lines", "a\r\n\r\nbb\n\nccc", {"a", "bb", "ccc"}},
        {"a last line without its end", "a\nb", {"a", "b"}},
        {"nothing", "", {}},
        {"only line ends", "\n\r\n\n", {}},
        {"a line longer than a piece", "a\n" + long_name + "\nb\n", {"a", long_name, "b"}},
    };
    for (const auto& c : cases) {
        for (const std::size_t piece : {1u, 2u, 3u, 70000u}) {
            EXPECT_EQ(NamesInPieces(c.text, piece), c.names) << c.what << ", pieces of " << piece;
            EXPECT_EQ(NamesInPieces(c.text, piece), SplitListText(c.text)) << c.what;
        }
    }
}

TEST(OrderAsListedTest, MissingAndRepeatedNamesAreCountedNotHeld) {
    FakeFileSystem fs;
    FakeCollation collation;
    fs.AddFolder("/f");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) fs.AddFile("/f", name);
    Listing listing(fs, collation);
    listing.ApplyFilePath("/f");
    listing.SetPatternText("*.jpg");
    const OwnOrder own = OrderAsListed(
        listing, Names{"c.jpg", "x.jpg", "a.jpg", "c.jpg", "y.jpg", "c.jpg", "a.jpg"}, true);
    EXPECT_EQ(own.list.names, (Names{"a.jpg", "c.jpg"}));
    EXPECT_EQ(own.missing.first, "x.jpg");
    EXPECT_EQ(own.missing.count, 2u);
    // Each name listed again is told once.
    EXPECT_EQ(own.repeated.first, "c.jpg");
    EXPECT_EQ(own.repeated.count, 2u);
    EXPECT_EQ(own.unlisted, 1u);
}

}  // namespace
}  // namespace quillomate
