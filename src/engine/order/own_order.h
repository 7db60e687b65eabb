// A user's own order: a folder's names in the order a list of them gives.
#pragma once

#include <cstddef>
#include <functional>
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
