#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace quillomate {

// The order that this exchange loop leaves, ties included:
//
//   for i in 0..n-1: for j in i..n-1:
//       if (invert ? key[j] > key[i] : key[j] < key[i]) swap(i, j)
//
// computed in O(n log n). Element i of the result is the index, in `keys`,
// of the name that goes to position i.
std::vector<std::uint32_t> DateOrder(std::span<const std::int32_t> keys, bool invert);

}  // namespace quillomate
