#include "engine/listing/key_sort.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <utility>

namespace quillomate {
namespace {

struct Entry {
    std::uint64_t piece;  // 8 bytes of the key from the current depth, big-endian
    std::uint32_t index;
};

// Bytes depth..depth+7 of a key, each the `byte` of a character of `text`,
// 0 past its end. Two pieces that differ order as the keys do: where one key
// ends first, it is the smaller one. Equal pieces say nothing (a key may hold
// 0 bytes), so those names go on.
template <typename Byte>
std::uint64_t PieceOf(std::string_view text, std::size_t depth, Byte byte) {
    std::uint64_t piece = 0;
    for (std::size_t k = 0; k < 8; ++k) {
        const std::size_t at = depth + k;
        piece = (piece << 8) | (at < text.size() ? byte(text[at]) : 0u);
    }
    return piece;
}

// The keys as the collation made them.
class HeldKeys {
  public:
    explicit HeldKeys(const NameList& keys) : keys_(keys) {}
    std::size_t Size(std::size_t i) const { return keys_[i].size(); }
    std::uint64_t Piece(std::size_t i, std::size_t depth) const {
        return PieceOf(keys_[i], depth,
                       [](char c) { return unsigned{static_cast<unsigned char>(c)}; });
    }
    int Compare(std::size_t a, std::size_t b) const { return keys_[a].compare(keys_[b]); }

  private:
    const NameList& keys_;
};

// The names themselves, each byte read through a table: keys never made.
class MappedNames {
  public:
    MappedNames(const NameList& names, const std::uint8_t* byte_keys)
        : names_(names), map_(byte_keys) {}
    std::size_t Size(std::size_t i) const { return names_[i].size(); }
    std::uint64_t Piece(std::size_t i, std::size_t depth) const {
        return PieceOf(names_[i], depth, [this](char c) { return Byte(c); });
    }
    int Compare(std::size_t a, std::size_t b) const {
        const std::string_view x = names_[a], y = names_[b];
        for (std::size_t k = 0; k < x.size() && k < y.size(); ++k)
            if (Byte(x[k]) != Byte(y[k])) return Byte(x[k]) < Byte(y[k]) ? -1 : 1;
        return x.size() < y.size() ? -1 : x.size() > y.size() ? 1 : 0;
    }

  private:
    unsigned Byte(char c) const { return map_[static_cast<unsigned char>(c)]; }

    const NameList& names_;
    const std::uint8_t* map_;
};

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

template <typename Keys>
class KeySorter {
  public:
    KeySorter(const Keys& keys, const NameList& names) : keys_(keys), names_(names) {}

    void Sort(std::span<Entry> entries, std::span<Entry> scratch, std::size_t depth) {
        for (Entry& entry : entries) entry.piece = keys_.Piece(entry.index, depth);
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
                    return keys_.Size(e.index) > depth + 8;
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
        if (const int c = keys_.Compare(a, b); c != 0) return c < 0;
        return names_[a] < names_[b];
    }

    const Keys& keys_;
    const NameList& names_;
};

template <typename Keys>
std::vector<std::uint32_t> Order(const Keys& keys, const NameList& names) {
    std::vector<Entry> entries(names.size()), scratch(names.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].index = static_cast<std::uint32_t>(i);
    KeySorter<Keys>(keys, names).Sort(entries, scratch, 0);
    std::vector<std::uint32_t> order;
    order.reserve(entries.size());
    for (const Entry& entry : entries) order.push_back(entry.index);
    return order;
}

}  // namespace

std::vector<std::uint32_t> OrderByKeys(const NameList& keys, const NameList& names) {
    return Order(HeldKeys(keys), names);
}

std::vector<std::uint32_t> OrderByByteKeys(const std::uint8_t* byte_keys, const NameList& names) {
    return Order(MappedNames(names, byte_keys), names);
}

}  // namespace quillomate
