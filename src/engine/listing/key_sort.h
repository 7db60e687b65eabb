#pragma once

#include <cstdint>
#include <vector>

#include "engine/listing/name_store.h"

namespace quillomate {

// The order of names by their collation keys (byte strings compared as
// memcmp, a key that is a prefix of another first), names with equal keys by
// their own bytes. Element i of the result is the index of the name that goes
// to position i. Linear in the total length of the keys: a radix sort over
// 8-byte pieces of the keys, comparisons only among names whose keys share
// every piece.
std::vector<std::uint32_t> OrderByKeys(const NameList& keys, const NameList& names);

// As OrderByKeys, where a name's key is the name with each byte b replaced by
// byte_keys[b] (Collation::ByteKeys): no key is made.
std::vector<std::uint32_t> OrderByByteKeys(const std::uint8_t* byte_keys, const NameList& names);

}  // namespace quillomate
