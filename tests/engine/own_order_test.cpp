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
    // Captured by reference, so the position lasts from one call of the reader to the next.
    std::size_t at = 0;
    ListFileNames next([&](char* buffer, std::size_t size) {
        // The smallest of the reader's room, the piece and what is left. At the end nothing is
        // left and 0 is returned: "a\nb" in pieces of 2 gives 2, 1, then 0 bytes.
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
    // Longer than the largest piece below, so this line can't arrive in one read and has to be
    // joined from several.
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
        // Pieces of 1 and 2 bytes part "\r" from its "\n": "a\r\n\r\nbb" in twos begins "a\r",
        // "\n\r", "\nb". The largest piece is longer than each of the short texts.
        for (const std::size_t piece : {1u, 2u, 3u, 70000u}) {
            EXPECT_EQ(NamesInPieces(c.text, piece), c.names) << c.what << ", pieces of " << piece;
            // Reading in pieces and splitting the whole text at once must agree on the same names.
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
    // Of the folder's three names the list holds c.jpg three times and a.jpg twice, b.jpg never,
    // and two names the folder lacks.
    const OwnOrder own = OrderAsListed(
        listing, Names{"c.jpg", "x.jpg", "a.jpg", "c.jpg", "y.jpg", "c.jpg", "a.jpg"}, true);
    // Each name stands once, however often it is listed. c.jpg is listed first, yet a.jpg leads:
    // with true passed here, the order comes out reversed.
    EXPECT_EQ(own.list.names, (Names{"a.jpg", "c.jpg"}));
    EXPECT_EQ(own.missing.first, "x.jpg");
    EXPECT_EQ(own.missing.count, 2u);
    // Each name listed again is told once.
    EXPECT_EQ(own.repeated.first, "c.jpg");
    // c.jpg and a.jpg: the third c.jpg adds nothing to the count.
    EXPECT_EQ(own.repeated.count, 2u);
    // b.jpg, which is in the folder but not in the list.
    EXPECT_EQ(own.unlisted, 1u);
}

TEST(MoveRowsTest, SelectedRowsMoveAsOneBlockOfWholeShots) {
    OrderedList plain;
    plain.names = NameList{"a", "b", "c", "d", "e"};
    // Shots: a | b c | d | e
    OrderedList shots = plain;
    // One shot number for each row, and rows with the same number belong together: rows 1 and 2
    // are both shot 1. The plain list has no such numbers, so there each row moves alone.
    shots.shots = std::make_shared<const std::vector<std::uint32_t>>(
        std::vector<std::uint32_t>{0, 1, 1, 2, 3});
    const struct {
        const char* what;
        const OrderedList* list;
        std::vector<std::size_t> rows;
        RowMove move;
        // Counted in whole shots, not rows: d moving up by 1 passes both b and c. Rows selected
        // apart are gathered first: a and c going down by 1 pass only b, giving b, a, c.
        std::size_t steps;
        // A row of the order before the move, used by the drops. 5, the number of rows, means
        // behind the last one.
        std::size_t before;
        // When set, the rows count in the inverted order but the arrangement is given uninverted.
        // Moving a to the end shows b c, d, e, a; turned round shot by shot that is a, e, d, b c.
        bool invert;
        Names arrangement;
        // Where the moved block stands as shown, and its size with the shots' other files: row 2
        // alone brings b and c, so count is 2. In the inverted case it is row 4, though a is first
        // in the arrangement.
        std::size_t first_row, count;
    } cases[] = {
        {"one up", &plain, {2}, RowMove::kUp, 1, 0, false, {"a", "c", "b", "d", "e"}, 1, 1},
        {"up past the start stops there",
         &plain,
         {1},
         RowMove::kUp,
         5,
         0,
         false,
         {"b", "a", "c", "d", "e"},
         0,
         1},
        {"two apart go down as one block",
         &plain,
         {0, 2},
         RowMove::kDown,
         1,
         0,
         false,
         {"b", "a", "c", "d", "e"},
         1,
         2},
        {"down past the end stops there",
         &plain,
         {3},
         RowMove::kDown,
         9,
         0,
         false,
         {"a", "b", "c", "e", "d"},
         4,
         1},
        {"to the start",
         &plain,
         {3, 4},
         RowMove::kToStart,
         1,
         0,
         false,
         {"d", "e", "a", "b", "c"},
         0,
         2},
        {"to the end", &plain, {0}, RowMove::kToEnd, 1, 0, false, {"b", "c", "d", "e", "a"}, 4, 1},
        {"dropped before a row",
         &plain,
         {4},
         RowMove::kDrop,
         1,
         1,
         false,
         {"a", "e", "b", "c", "d"},
         1,
         1},
        {"dropped at the end",
         &plain,
         {0},
         RowMove::kDrop,
         1,
         5,
         false,
         {"b", "c", "d", "e", "a"},
         4,
         1},
        {"a row brings its shot",
         &shots,
         {2},
         RowMove::kUp,
         1,
         0,
         false,
         {"b", "c", "a", "d", "e"},
         0,
         2},
        {"a shot moves past a whole shot",
         &shots,
         {3},
         RowMove::kUp,
         1,
         0,
         false,
         {"a", "d", "b", "c", "e"},
         1,
         1},
        {"a drop inside a shot goes before it",
         &shots,
         {4},
         RowMove::kDrop,
         1,
         2,
         false,
         {"a", "e", "b", "c", "d"},
         1,
         1},
        {"inverted: kept as it reads without, a shot's files in order",
         &shots,
         {0},
         RowMove::kToEnd,
         1,
         0,
         true,
         {"a", "e", "d", "b", "c"},
         4,
         1},
    };
    for (const auto& c : cases) {
        const std::optional<MovedRows> moved =
            MoveRows(*c.list, c.rows, c.move, c.steps, c.before, c.invert);
        // ASSERT, because the lines below read the value and an empty result has none.
        ASSERT_TRUE(moved) << c.what;
        EXPECT_EQ(moved->arrangement, c.arrangement) << c.what;
        EXPECT_EQ(moved->first_row, c.first_row) << c.what;
        EXPECT_EQ(moved->count, c.count) << c.what;
    }
    EXPECT_FALSE(MoveRows(plain, {}, RowMove::kUp, 1, 0, false)) << "nothing selected";
    // Rows run from 0 to 4, so 5 is refused as a selected row, although a drop accepts it as its
    // target.
    EXPECT_FALSE(MoveRows(plain, {5}, RowMove::kUp, 1, 0, false)) << "a row past the end";
}

}  // namespace
}  // namespace quillomate
