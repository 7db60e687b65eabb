#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace quillomate {

// The order of names by their collation keys (byte strings compared as
// memcmp, a key that is a prefix of another first), names with equal keys by
// their own bytes. Element i of the result is the index of the name that goes
// to position i. Linear in the total length of the keys: a radix sort over
// 8-byte pieces of the keys, comparisons only among names whose keys share
// every piece.
std::vector<std::size_t> OrderByKeys(const std::vector<std::string>& keys,
                                     const std::vector<std::string>& names);

}  // namespace quillomate
