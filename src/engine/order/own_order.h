// A user's own order: a folder's names in the order a list of them gives.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/listing/listing.h"

namespace quillomate {

// Listed names of one kind: the first of them, and how many there are.
struct ListedNames {
    std::string first;
    std::size_t count = 0;
    void Add(std::string_view name) {
        if (count++ == 0) first.assign(name);
    }
};

struct OwnOrder {
    OrderedList list;          // the listed names that match, as listed
    ListedNames missing;       // listed, but no matching file has the name
    ListedNames repeated;      // matching names listed more than once (once each)
    std::size_t unlisted = 0;  // matching files the list leaves out
};

// Gives the list's next name into `name`; false at its end.
using NextName = std::function<bool(std::string& name)>;

// The listing's names in the order `next` gives them, each compared byte
// for byte with the folder's own; `invert` turns the list round. Matching
// files the list leaves out are not in the list, only counted. The names
// are taken one at a time: a list of millions is never held.
OwnOrder OrderAsListed(Listing& listing, const NextName& next, bool invert);
OwnOrder OrderAsListed(Listing& listing, const std::vector<std::string>& names, bool invert);

// The listing's names as the user arranged them: `arranged` first, as far as
// they are still there, then the names it does not hold (files that came
// since) in the listing's order; `invert` turns the whole round.
OrderedList ArrangedOrder(Listing& listing, const std::vector<std::string>& arranged, bool invert);

// How selected rows of a list shown in an own order move.
enum class RowMove { kUp, kDown, kToStart, kToEnd, kDrop };

// A move of rows: the names in their new arrangement, and where the moved
// rows are now.
struct MovedRows {
    std::vector<std::string> arrangement;
    std::size_t first_row = 0;
    std::size_t count = 0;
};

// `rows` (ascending, of `list` as shown) moved as one block: `steps` places
// up or down, to the start or the end, or dropped before row `before`. The
// list moves in blocks: a shot each where it keeps shots together, else a
// row each; a selected row brings its block. The arrangement reads as the
// list does without `invert` (the blocks turned round, a shot's files in
// their order); nullopt where a row is not in the list.
std::optional<MovedRows> MoveRows(const OrderedList& list, const std::vector<std::size_t>& rows,
                                  RowMove move, std::size_t steps, std::size_t before, bool invert);

// The names of a list file: one per line, a line's end "\n" or "\r\n";
// empty lines name nothing.
std::vector<std::string> SplitListText(std::string_view text);

// The names of a list file read piece by piece: `read(buffer, size)` gives
// up to `size` more bytes (0 at the end). Lines as SplitListText takes them.
class ListFileNames {
  public:
    using Read = std::function<std::size_t(char* buffer, std::size_t size)>;
    explicit ListFileNames(Read read) : read_(std::move(read)) {}
    bool operator()(std::string& name);

  private:
    Read read_;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool ended_ = false;
};

}  // namespace quillomate
