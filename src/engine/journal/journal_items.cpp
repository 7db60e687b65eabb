/*
 * Finds the items that moved a file aside: one item's new name is a later item's old name, and
 * both hold the same file's identity. Old names are hashed and sorted first, so the map holds
 * little more than new names that some item starts from.
 */
#include "engine/journal/journal_items.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "engine/listing/name_store.h"

namespace quillomate {

std::vector<std::pair<std::size_t, std::size_t>> MovesAside(const JournalItems& items) {
    std::vector<std::size_t> freed;
    freed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) freed.push_back(NameHash(items.OldName(i)));
    std::sort(freed.begin(), freed.end());
    std::unordered_map<std::string_view, std::size_t> given;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (std::binary_search(freed.begin(), freed.end(), NameHash(items.NewName(i))))
            given[items.NewName(i)] = i;
    std::vector<std::pair<std::size_t, std::size_t>> moves;
    for (std::size_t j = 0; j < items.size() && !given.empty(); ++j) {
        const auto at = given.find(items.OldName(j));
        // With a to tmp, b to a, tmp to b, only tmp gives a pair, (0, 2): the name a is given by
        // item 1, after item 0 left it.
        if (at != given.end() && at->second < j && !(items.Identity(j) == FileIdentity{}) &&
            items.Identity(j).SameFile(items.Identity(at->second)))
            moves.emplace_back(at->second, j);
    }
    return moves;
}

std::vector<bool> ItemsAside(const JournalItems& items) {
    std::vector<bool> aside(items.size(), false);
    for (const auto& move : MovesAside(items)) aside[move.first] = true;
    return aside;
}

}  // namespace quillomate
