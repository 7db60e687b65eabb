// Names held once, known by 32-bit references: a listing of a million files
// keeps its names in a few megabytes, and every list made from it (one per
// keystroke) copies four bytes a name instead of a std::string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillomate {

// Names end to end in blocks that never move, each name after its length.
class NameStore {
  public:
    using Ref = std::uint32_t;

    NameStore() = default;
    NameStore(NameStore&&) = default;
    NameStore& operator=(NameStore&&) = default;
    NameStore(const NameStore&) = delete;
    NameStore& operator=(const NameStore&) = delete;

    // Holds a copy of `name` (any bytes). Throws std::length_error once the
    // store has handed out 4 GiB of references.
    Ref Keep(std::string_view name);

    std::string_view View(Ref ref) const {
        const auto* at = reinterpret_cast<const unsigned char*>(starts_[ref >> kBlockShift]) +
                         (ref & (kBlockBytes - 1));
        std::size_t size = 0;
        for (unsigned shift = 0;; shift += 7) {
            const unsigned char byte = *at++;
            size |= static_cast<std::size_t>(byte & 0x7F) << shift;
            if ((byte & 0x80) == 0) break;
        }
        return std::string_view(reinterpret_cast<const char*>(at), size);
    }

  private:
    static constexpr unsigned kBlockShift = 20;
    static constexpr std::size_t kBlockBytes = std::size_t{1} << kBlockShift;

    std::vector<std::unique_ptr<char[]>> blocks_;
    // Where each kBlockBytes of reference space begins: a name longer than a
    // block gets a block of its own that spans several.
    std::vector<const char*> starts_;
    char* at_ = nullptr;
    std::size_t room_ = 0;
    std::size_t used_ = 0;  // the next reference
};

// Names of a store in an order of their own. The list shares its store and
// its references; an order on top picks among them without copying them, so
// that a list remade at every keystroke costs four bytes a name.
class NameList {
  public:
    NameList() = default;
    NameList(std::shared_ptr<const NameStore> store, std::vector<NameStore::Ref> refs);
    // The list of `base`'s names at positions `order` (each below base.size()).
    NameList(const NameList& base, std::vector<std::uint32_t> order);
    // A list holding its own copies of `names`, for lists made by hand.
    NameList(std::initializer_list<std::string_view> names);
    NameList(const std::vector<std::string>& names);  // NOLINT: as the braced form

    std::size_t size() const { return order_ ? order_->size() : refs_ ? refs_->size() : 0; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](std::size_t i) const {
        return store_->View((*refs_)[order_ ? (*order_)[i] : i]);
    }
    // Where name i stands among the shared references, that is in the list
    // the first order was made on (i itself when the list has no order).
    std::size_t BasePosition(std::size_t i) const { return order_ ? (*order_)[i] : i; }

    // The same names in the same order, as references of their own (no
    // order on top): what a list others are ordered on should be.
    NameList Flattened() const;

    std::vector<std::string> Strings() const;

    class const_iterator {
      public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = std::string_view;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = std::string_view;

        const_iterator() = default;
        const_iterator(const NameList* list, std::size_t i) : list_(list), i_(i) {}
        std::string_view operator*() const { return (*list_)[i_]; }
        const_iterator& operator++() {
            ++i_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(list_, i_++); }
        bool operator==(const const_iterator& other) const { return i_ == other.i_; }

      private:
        const NameList* list_ = nullptr;
        std::size_t i_ = 0;
    };
    using iterator = const_iterator;
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    friend bool operator==(const NameList& list, const std::vector<std::string>& names);
    friend bool operator==(const NameList& a, const NameList& b);

  private:
    template <typename Names>
    static NameList Copying(const Names& names);

    std::shared_ptr<const NameStore> store_;
    std::shared_ptr<const std::vector<NameStore::Ref>> refs_;
    std::shared_ptr<const std::vector<std::uint32_t>> order_;
};

// The hash of a name for the open-addressing tables over names, and the
// slot where such a table of `slot_count` slots starts looking for it: the
// low half of the hash picks the slot, the high half tells names apart.
inline std::size_t NameHash(std::string_view name) { return std::hash<std::string_view>{}(name); }
inline std::size_t HomeSlot(std::size_t hash, std::size_t slot_count) {
    const std::uint64_t low = static_cast<std::uint32_t>(hash);
    return static_cast<std::size_t>((low * slot_count) >> 32);
}
// The first slot from `hash`'s home on, wrapping round, that `stop` takes: the
// free slot or the name's own, in a table that is never full.
template <typename Slot, typename Stop>
std::size_t ProbeSlots(const std::vector<Slot>& table, std::size_t hash, const Stop& stop) {
    for (std::size_t i = HomeSlot(hash, table.size());;) {
        if (stop(table[i])) return i;
        if (++i == table.size()) i = 0;
    }
}

// Slots for `names` names at a load of at most 0.7: most lookups miss, and a
// miss probes until a free slot (six on average, 8 bytes each).
inline std::size_t SlotsFor(std::size_t names) { return names + names * 3 / 7 + 8; }

}  // namespace quillomate
