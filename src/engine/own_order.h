// A user's own order: a folder's names in the order a list of them gives.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/listing.h"

namespace quillomate {

struct OwnOrder {
    OrderedList list;                   // the listed names that match, as listed
    std::vector<std::string> missing;   // listed, but no matching file has the name
    std::vector<std::string> repeated;  // listed more than once (once each)
    std::size_t unlisted = 0;           // matching files the list leaves out
};

// The listing's names in the order of `names`, each compared byte for byte
// with the folder's own; `invert` turns the list round. Matching files the
// list leaves out are not in the list, only counted.
OwnOrder OrderAsListed(Listing& listing, const std::vector<std::string>& names, bool invert);

// The listing's names as the user arranged them: `arranged` first, as far as
// they are still there, then the names it does not hold (files that came
// since) in the listing's order; `invert` turns the whole round.
OrderedList ArrangedOrder(Listing& listing, const std::vector<std::string>& arranged, bool invert);

// The names of a list file: one per line, a line's end "\n" or "\r\n";
// empty lines name nothing.
std::vector<std::string> SplitListText(std::string_view text);

}  // namespace quillomate
