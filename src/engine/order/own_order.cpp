/*
 * Turns a list of names into positions in a folder's listing, and works out the new arrangement
 * when rows of such a list are moved. Names come one at a time through a pull function, from a
 * vector or from text cut into lines; each is looked up in the listing, and the positions found
 * become a NameList over it. A move cuts the shown rows into blocks, orders whole blocks, and only
 * then writes out names.
 */
#include "engine/order/own_order.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

namespace quillomate {

OwnOrder OrderAsListed(Listing& listing, const NextName& next, bool invert) {
    OwnOrder own;
    own.list.folder = listing.Folder();
    const NameList& listed = listing.Names();
    // The keys are views of the listing's names, so the listing must not change until the loop
    // below ends.
    std::unordered_map<std::string_view, std::uint32_t> position;
    position.reserve(listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i)
        position.emplace(listed[i], static_cast<std::uint32_t>(i));
    std::vector<std::uint32_t> order;
    // 0: not listed yet, 1: listed, 2: listed again and told.
    std::vector<std::uint8_t> seen(listed.size(), 0);
    std::string name;
    while (next(name)) {
        const auto found = position.find(name);
        if (found == position.end()) {
            own.missing.Add(name);
            continue;
        }
        // For a list a, b, a, a the order gets a and b, and repeated.count is 1: the third a finds
        // times at 2 and is passed over.
        std::uint8_t& times = seen[found->second];
        if (times > 0) {
            if (times == 1) own.repeated.Add(name);
            times = 2;
            continue;
        }
        times = 1;
        order.push_back(found->second);
    }
    if (invert) std::reverse(order.begin(), order.end());
    // A position enters the order at most once, so this cannot fall below zero; it has to come
    // before the order is moved away.
    own.unlisted = listed.size() - order.size();
    own.list.names = NameList(listed, std::move(order));
    own.list.identities = listing.Identities();
    return own;
}

OwnOrder OrderAsListed(Listing& listing, const std::vector<std::string>& names, bool invert) {
    std::size_t at = 0;
    return OrderAsListed(
        listing,
        [&](std::string& name) {
            if (at == names.size()) return false;
            name = names[at++];
            return true;
        },
        invert);
}

// The arranged names are placed with invert false, since the turn must take in the names added
// behind them too. With a, b, c, d listed and c, x, a arranged, x is dropped and the result is c,
// a, b, d, or d, b, a, c inverted.
OrderedList ArrangedOrder(Listing& listing, const std::vector<std::string>& arranged, bool invert) {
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
    ListFileNames next([text](char* buffer, std::size_t size) mutable {
        const std::size_t got = text.copy(buffer, size);
        text.remove_prefix(got);
        return got;
    });
    std::vector<std::string> names;
    for (std::string name; next(name);) names.push_back(std::move(name));
    return names;
}

// Bytes before pos_ are used up. A line is taken once its newline is in the buffer or the input
// has ended, so a line cut by the edge of a piece still comes out whole.
bool ListFileNames::operator()(std::string& name) {
    for (;;) {
        const std::size_t end = buffer_.find('\n', pos_);
        if (end == std::string::npos && !ended_) {
            // Another piece; what is left of this one moves to the front.
            buffer_.erase(0, pos_);
            pos_ = 0;
            const std::size_t had = buffer_.size();
            constexpr std::size_t kPiece = 1 << 16;
            buffer_.resize(had + kPiece);
            const std::size_t got = read_(buffer_.data() + had, kPiece);
            buffer_.resize(had + got);
            // A last line without a newline may still be in the buffer, so the loop goes round
            // again before it gives up.
            if (got == 0) ended_ = true;
            continue;
        }
        if (pos_ >= buffer_.size()) return false;
        std::string_view line =
            std::string_view(buffer_).substr(pos_, end == std::string::npos ? end : end - pos_);
        pos_ = end == std::string::npos ? buffer_.size() : end + 1;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (line.empty()) continue;
        name.assign(line);
        return true;
    }
}

namespace {

// The list in blocks that move whole, and which of them are selected.
struct Blocks {
    std::vector<std::size_t> starts;  // the first row of each block, and the end
    std::vector<bool> selected;
    std::size_t Size(std::size_t b) const { return starts[b + 1] - starts[b]; }
};

Blocks BlocksOf(const OrderedList& list, const std::vector<std::size_t>& rows) {
    Blocks blocks;
    for (std::size_t row = 0, next = 0; row < list.names.size(); ++row) {
        if (list.StartsShot(row)) {
            blocks.starts.push_back(row);
            blocks.selected.push_back(false);
        }
        // Both walks go upwards together, so rows must ascend without repeats, and row 0 must
        // start a block for back() to exist.
        if (next < rows.size() && rows[next] == row) {
            blocks.selected.back() = true;
            ++next;
        }
    }
    blocks.starts.push_back(list.names.size());
    return blocks;
}

// Where the moved blocks go among the blocks that stay: one up or down
// from where the first was, to either end, or before the block dropped on
// (a drop inside a block goes before it).
std::size_t PlaceAmongStaying(const Blocks& blocks, RowMove move, std::size_t steps,
                              std::size_t before) {
    // The place is the number of staying blocks in front of the moved ones, from 0 to staying.
    // With A B C D and B, D selected, one up gives 0 (B D A C) and one down gives 2 (A C B D): a
    // scattered selection closes up.
    const std::vector<bool>& selected = blocks.selected;
    const std::size_t count = selected.size();
    const std::size_t staying =
        count - static_cast<std::size_t>(std::count(selected.begin(), selected.end(), true));
    // Every block before the first selected one stays.
    const auto first_selected = static_cast<std::size_t>(
        std::find(selected.begin(), selected.end(), true) - selected.begin());
    switch (move) {
        case RowMove::kToStart:
            return 0;
        case RowMove::kToEnd:
            return staying;
        case RowMove::kUp:
            return first_selected - std::min(first_selected, steps);
        case RowMove::kDown:
            return std::min(first_selected + steps, staying);
        case RowMove::kDrop:
            break;
    }
    // With unselected blocks at rows 0-1, 2 and 3-4, a drop before row 4 counts the two that end
    // by then, so it lands before the third.
    std::size_t place = 0;
    for (std::size_t b = 0; b < count; ++b)
        if (!selected[b] && blocks.starts[b + 1] <= before) ++place;
    return place;
}

}  // namespace

std::optional<MovedRows> MoveRows(const OrderedList& list, const std::vector<std::size_t>& rows,
                                  RowMove move, std::size_t steps, std::size_t before,
                                  bool invert) {
    if (rows.empty() || rows.back() >= list.names.size()) return std::nullopt;
    const Blocks blocks = BlocksOf(list, rows);
    const std::size_t count = blocks.selected.size();
    const std::size_t place = PlaceAmongStaying(blocks, move, steps, before);
    // The blocks in their new order, and the rows the moved ones take.
    MovedRows moved;
    std::vector<std::size_t> order;
    order.reserve(count);
    const auto add_moved = [&] {
        for (std::size_t b = 0; b < count; ++b)
            if (blocks.selected[b]) order.push_back(b);
    };
    std::size_t stayed = 0;
    for (std::size_t b = 0; b < count; ++b) {
        if (blocks.selected[b]) {
            moved.count += blocks.Size(b);
            continue;
        }
        // stayed equals place at one staying block at most, so the moved blocks go in once. With
        // blocks of 2, 1 and 2 rows and the last moved one up, place is 1 and first_row 2.
        if (stayed == place) add_moved();
        if (stayed++ < place) moved.first_row += blocks.Size(b);
        order.push_back(b);
    }
    // No staying block follows the place here: a move to the very end, or all blocks selected,
    // where both are 0.
    if (place == stayed) add_moved();
    // first_row and count are left as they are: they describe the list as shown, not the
    // arrangement.
    if (invert) std::reverse(order.begin(), order.end());
    // Each name is copied once: a folder may have a hundred thousand.
    moved.arrangement.reserve(list.names.size());
    for (const std::size_t b : order)
        for (std::size_t row = blocks.starts[b]; row < blocks.starts[b + 1]; ++row)
            moved.arrangement.emplace_back(list.names[row]);
    return moved;
}

}  // namespace quillomate
