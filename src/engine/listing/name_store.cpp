/*
 * Packs names into blocks and builds lists that refer to them by 32-bit offsets. Keep writes a
 * name behind its length and returns its offset, which View splits into a block and a place inside
 * it. A list shares its store and its reference array with the lists made from it, and an order on
 * top picks among the references. Reordering merges the new order with the old, so a lookup passes
 * through one order at most.
 */
#include "engine/listing/name_store.h"

#include <algorithm>
#include <stdexcept>

namespace quillomate {

NameStore::Ref NameStore::Keep(std::string_view name) {
    unsigned char length[10];
    std::size_t length_bytes = 0;
    // Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02. An empty name still writes one zero byte, and ten bytes are enough for 64 bits.
    for (std::size_t rest = name.size();; rest >>= 7) {
        length[length_bytes++] =
            static_cast<unsigned char>((rest & 0x7F) | (rest > 0x7F ? 0x80 : 0));
        if (rest <= 0x7F) break;
    }
    const std::size_t size = length_bytes + name.size();
    if (size > room_) {
        // References stay 32 bits wide: a new block starts at a block border
        // of the reference space.
        const std::size_t spans = (size + kBlockBytes - 1) / kBlockBytes;
        const std::size_t first = starts_.size();
        // Checked before anything changes, so the throw leaves the store as it was.
        if ((first + spans) << kBlockShift > (std::size_t{1} << 32))
            throw std::length_error("too many names for one store");
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(spans * kBlockBytes));
        at_ = blocks_.back().get();
        for (std::size_t k = 0; k < spans; ++k) starts_.push_back(at_ + k * kBlockBytes);
        room_ = spans * kBlockBytes;
        // Skips what was left of the last block, so that a name's bytes are never split: with one
        // span in use the next reference is 1048576.
        used_ = first << kBlockShift;
    }
    const auto ref = static_cast<Ref>(used_);
    at_ = std::copy(length, length + length_bytes, at_);
    at_ = std::copy(name.begin(), name.end(), at_);
    room_ -= size;
    used_ += size;
    return ref;
}

NameList::NameList(std::shared_ptr<const NameStore> store, std::vector<NameStore::Ref> refs)
    : store_(std::move(store)),
      refs_(std::make_shared<const std::vector<NameStore::Ref>>(std::move(refs))) {}

NameList::NameList(const NameList& base, std::vector<std::uint32_t> order)
    : store_(base.store_), refs_(base.refs_) {
    // Positions in `base` become positions in the shared references: over a base order of 2, 0, 1
    // the order 1, 2 turns into 0, 1.
    if (base.order_)
        for (std::uint32_t& i : order) i = (*base.order_)[i];
    order_ = std::make_shared<const std::vector<std::uint32_t>>(std::move(order));
}

template <typename Names>
NameList NameList::Copying(const Names& names) {
    auto store = std::make_shared<NameStore>();
    std::vector<NameStore::Ref> refs;
    refs.reserve(names.size());
    for (std::string_view name : names) refs.push_back(store->Keep(name));
    return NameList(std::move(store), std::move(refs));
}

NameList::NameList(std::initializer_list<std::string_view> names) : NameList(Copying(names)) {}

NameList::NameList(const std::vector<std::string>& names) : NameList(Copying(names)) {}

NameList NameList::Flattened() const {
    if (!order_) return *this;
    std::vector<NameStore::Ref> refs;
    refs.reserve(order_->size());
    for (std::uint32_t i : *order_) refs.push_back((*refs_)[i]);
    return NameList(store_, std::move(refs));
}

std::vector<std::string> NameList::Strings() const {
    std::vector<std::string> strings;
    strings.reserve(size());
    for (std::string_view name : *this) strings.emplace_back(name);
    return strings;
}

bool operator==(const NameList& list, const std::vector<std::string>& names) {
    return std::equal(list.begin(), list.end(), names.begin(), names.end());
}

bool operator==(const NameList& a, const NameList& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace quillomate
