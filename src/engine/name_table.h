// A hash table from names to a small value, open addressing in one array:
// no allocation per name, which on 100,000 names per keystroke is what a
// node-based map spends most of its time on. The names are not copied: they
// must outlive the table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace quillomate {

// Holds names end to end in large blocks that never move: a million small
// strings cost a million allocations and twice the memory.
class NameArena {
  public:
    // A copy of `first` followed by `second`, valid as long as the arena.
    std::string_view Keep(std::string_view first, std::string_view second);

  private:
    static constexpr std::size_t kBlockBytes = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
};

template <typename Value>
class NameTable {
  public:
    explicit NameTable(std::size_t expected = 0) { Rehash(expected); }

    const Value* Find(std::string_view name) const { return Find(name, Hash(name)); }

    // As Find, with `hash` = Hash(name) already taken.
    const Value* Find(std::string_view name, std::size_t hash) const {
        const std::size_t slot = FindSlot(name, hash);
        return slot == kNoSlot ? nullptr : &slots_[slot].value;
    }

    // Where the name is held: a number below SlotCount() that stays the
    // name's until the table grows, or kNoSlot.
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t FindSlot(std::string_view name, std::size_t hash) const {
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = slots_[i];
            if (!slot.used) return kNoSlot;
            if (slot.hash == hash && slot.name == name) return i;
        }
    }
    const Value& ValueAt(std::size_t slot) const { return slots_[slot].value; }
    std::size_t SlotCount() const { return slots_.size(); }

    // Inserts the name or replaces its value.
    void Put(std::string_view name, Value value) {
        Put(name, value, [](std::string_view same) { return same; });
    }

    // As Put, but a name not in the table yet is held as `keep(name)`
    // returns it (a copy that outlives the table): one probe, not a Find
    // before the copy and a Put after it.
    template <typename Keep>
    void Put(std::string_view name, Value value, Keep keep) {
        // Doubling: growing by four would leave a million names in up to
        // eight million slots, and clearing them costs more than the probes.
        if (2 * (size_ + 1) > slots_.size()) Rehash(size_ + 1);
        const std::size_t hash = Hash(name);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            Slot& slot = slots_[i];
            if (!slot.used) {
                slot = Slot{hash, keep(name), value, true};
                ++size_;
                return;
            }
            if (slot.hash == hash && slot.name == name) {
                slot.value = value;
                return;
            }
        }
    }

    std::size_t Size() const { return size_; }

    static std::size_t Hash(std::string_view name) { return std::hash<std::string_view>{}(name); }

  private:
    struct Slot {
        std::size_t hash = 0;
        std::string_view name;
        Value value{};
        bool used = false;
    };

    // Room for `expected` names at a load of at most 1/2: most lookups miss,
    // and a miss probes until a free slot.
    void Rehash(std::size_t expected) {
        std::size_t capacity = 16;
        while (capacity < 2 * expected + 2) capacity *= 2;
        if (capacity <= slots_.size()) return;
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(capacity, Slot{});
        mask_ = capacity - 1;
        size_ = 0;
        for (const Slot& slot : old)
            if (slot.used) Put(slot.name, slot.value);
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
};

inline std::string_view NameArena::Keep(std::string_view first, std::string_view second) {
    const std::size_t size = first.size() + second.size();
    if (blocks_.empty() || capacity_ - used_ < size) {
        capacity_ = std::max(kBlockBytes, size);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(capacity_));
        used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    std::copy(first.begin(), first.end(), at);
    std::copy(second.begin(), second.end(), at + first.size());
    used_ += size;
    return std::string_view(at, size);
}

}  // namespace quillomate
