/*
 * Turns a list of names into positions in a folder's listing. SplitListText cuts a text into
 * names, and OrderAsListed looks each one up in a hash map of the listing, setting aside what it
 * cannot place. ArrangedOrder builds on that result and appends the positions left over.
 */
#include "engine/own_order.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace quillomate {

OwnOrder OrderAsListed(Listing& listing, const std::vector<std::string>& names, bool invert) {
    OwnOrder own;
    own.list.folder = listing.Folder();
    const NameList& listed = listing.Names();
    // The keys are views, so the listing's names must stay in place while the map is in use.
    std::unordered_map<std::string_view, std::uint32_t> position;
    position.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
        position.emplace(listed[i], static_cast<std::uint32_t>(i));
    std::vector<std::uint32_t> order;
    order.reserve(std::min(names.size(), listed.size()));
    std::unordered_set<std::string_view> seen, reported;
    for (const std::string& name : names) {
        // This test comes before the lookup, so a repeated name is placed or reported missing only
        // once. With files a and b, the list b, x, b, b gives position 1, missing x, repeated b
        // and one unlisted.
        if (!seen.insert(name).second) {
            if (reported.insert(name).second) own.repeated.push_back(name);
            continue;
        }
        const auto found = position.find(name);
        if (found == position.end()) {
            own.missing.push_back(name);
            continue;
        }
        order.push_back(found->second);
    }
    if (invert) std::reverse(order.begin(), order.end());
    // Positions in `order` are distinct, so this cannot go below zero; it must be read before the
    // move empties `order`.
    own.unlisted = listed.size() - order.size();
    own.list.names = NameList(listed, std::move(order));
    own.list.identities = listing.Identities();
    return own;
}

OrderedList ArrangedOrder(Listing& listing, const std::vector<std::string>& arranged, bool invert) {
    // Not inverted here, since the turn must also cover the names appended below: with files a to
    // d, arranged c, a gives 2, 0, 1, 3, and inverted 3, 1, 0, 2.
    OwnOrder own = OrderAsListed(listing, arranged, false);
    const NameList& listed = listing.Names();
    std::vector<std::uint32_t> order;
    order.reserve(listed.size());
    std::vector<bool> placed(listed.size(), false);
    for (std::size_t i = 0; i < own.list.names.size(); ++i) {
        const std::size_t at = own.list.names.BasePosition(i);
        placed[at] = true;
        order.push_back(static_cast<std::uint32_t>(at));
    }
    for (std::size_t i = 0; i < listed.size(); ++i)
        if (!placed[i]) order.push_back(static_cast<std::uint32_t>(i));
    if (invert) std::reverse(order.begin(), order.end());
    own.list.names = NameList(listed, std::move(order));
    return std::move(own.list);
}

std::vector<std::string> SplitListText(std::string_view text) {
    std::vector<std::string> names;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) names.emplace_back(line);
        // Without this break, npos + 1 would wrap to 0 and the last line would be read forever.
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return names;
}

}  // namespace quillomate
