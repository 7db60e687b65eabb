#include "engine/key_sort.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace quillomate {
namespace {

struct Entry {
    std::uint64_t piece;  // 8 bytes of the key from the current depth, big-endian
    std::size_t index;
};

// Bytes depth..depth+7 of the key, 0 past its end. Two pieces that differ
// order as the keys do: where one key ends first, it is the smaller one.
// Equal pieces say nothing (a key may hold 0 bytes), so those names go on.
std::uint64_t Piece(const std::string& key, std::size_t depth) {
    std::uint64_t piece = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const std::size_t at = depth + i;
        piece = (piece << 8) | (at < key.size() ? static_cast<unsigned char>(key[at]) : 0u);
    }
    return piece;
}

// Least significant byte first; passes where every entry has the same byte
// are skipped (most of them on names that share a beginning).
void RadixSortByPiece(std::span<Entry> entries, std::span<Entry> scratch) {
    std::array<std::array<std::size_t, 256>, 8> counts{};
    for (const Entry& entry : entries)
        for (std::size_t pass = 0; pass < 8; ++pass)
            ++counts[pass][(entry.piece >> (8 * pass)) & 0xFF];
    std::span<Entry> from = entries, to = scratch;
    for (std::size_t pass = 0; pass < 8; ++pass) {
        auto& count = counts[pass];
        if (std::find(count.begin(), count.end(), entries.size()) != count.end()) continue;
        std::size_t start = 0;
        for (std::size_t& c : count) start += std::exchange(c, start);
        for (const Entry& entry : from) to[count[(entry.piece >> (8 * pass)) & 0xFF]++] = entry;
        std::swap(from, to);
    }
    if (from.data() != entries.data()) std::copy(from.begin(), from.end(), entries.begin());
}

class KeySorter {
  public:
    KeySorter(const std::vector<std::string>& keys, const std::vector<std::string>& names)
        : keys_(keys), names_(names) {}

    void Sort(std::span<Entry> entries, std::span<Entry> scratch, std::size_t depth) {
        for (Entry& entry : entries) entry.piece = Piece(keys_[entry.index], depth);
        if (entries.size() <= 64) {
            std::sort(entries.begin(), entries.end(),
                      [](const Entry& a, const Entry& b) { return a.piece < b.piece; });
        } else {
            RadixSortByPiece(entries, scratch);
        }
        for (std::size_t begin = 0; begin < entries.size();) {
            std::size_t end = begin + 1;
            while (end < entries.size() && entries[end].piece == entries[begin].piece) ++end;
            if (end - begin > 1) {
                const std::span<Entry> run = entries.subspan(begin, end - begin);
                const bool all_go_on = std::all_of(run.begin(), run.end(), [&](const Entry& e) {
                    return keys_[e.index].size() > depth + 8;
                });
                if (all_go_on) {
                    Sort(run, scratch.subspan(begin, end - begin), depth + 8);
                } else {
                    // A key ends here: the few names left compare in full.
                    std::sort(run.begin(), run.end(), [&](const Entry& a, const Entry& b) {
                        return Less(a.index, b.index);
                    });
                }
            }
            begin = end;
        }
    }

  private:
    bool Less(std::size_t a, std::size_t b) const {
        if (const int c = keys_[a].compare(keys_[b]); c != 0) return c < 0;
        return names_[a] < names_[b];
    }

    const std::vector<std::string>& keys_;
    const std::vector<std::string>& names_;
};

}  // namespace

std::vector<std::size_t> OrderByKeys(const std::vector<std::string>& keys,
                                     const std::vector<std::string>& names) {
    std::vector<Entry> entries(keys.size()), scratch(keys.size());
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i].index = i;
    KeySorter(keys, names).Sort(entries, scratch, 0);
    std::vector<std::size_t> order;
    order.reserve(entries.size());
    for (const Entry& entry : entries) order.push_back(entry.index);
    return order;
}

}  // namespace quillomate
