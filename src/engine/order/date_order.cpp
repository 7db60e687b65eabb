// Why this gives the exchange loop's order: after the loop the keys are
// sorted, so only the order inside a group of equal keys needs work. For a
// group with key v, look at the names whose key is v or earlier in the order,
// in listing order; call the group's names E slots and the earlier ones 0
// slots, c0 of them. Each pass of the loop takes the first of these slots
// away; when that slot is an E slot its name jumps to the next 0 slot. Walking
// the first c0 slots with a queue (push at an E slot, rotate by one at a 0
// slot) leaves the names that jumped; the remaining slots read off the group's
// order: an E slot its own name, a 0 slot the queue's next name.
#include "engine/order/date_order.h"

#include <algorithm>
#include <utility>

namespace quillomate {
namespace {

class Fenwick {
  public:
    explicit Fenwick(std::size_t n) : tree_(n + 1, 0) { FindTopStep(); }

    // A tree holding 1 at every index, built in linear time.
    static Fenwick AllOnes(std::size_t n) {
        Fenwick fenwick(n);
        for (std::size_t i = 1; i < fenwick.tree_.size(); ++i)
            fenwick.tree_[i] = static_cast<int>(i & (~i + 1));
        return fenwick;
    }

    void Add(std::size_t i, int delta) {
        for (++i; i < tree_.size(); i += i & (~i + 1)) tree_[i] += delta;
    }
    // Sum over [0, i).
    int Prefix(std::size_t i) const {
        int sum = 0;
        for (; i > 0; i -= i & (~i + 1)) sum += tree_[i];
        return sum;
    }
    // Smallest index whose prefix sum through it reaches k (k >= 1).
    std::size_t FindKth(int k) const {
        std::size_t pos = 0;
        for (std::size_t step = top_step_; step > 0; step /= 2) {
            if (pos + step < tree_.size() && tree_[pos + step] < k) {
                pos += step;
                k -= tree_[pos];
            }
        }
        return pos;
    }

  private:
    void FindTopStep() {
        top_step_ = 1;
        while (top_step_ * 2 < tree_.size()) top_step_ *= 2;
    }

    std::vector<int> tree_;
    std::size_t top_step_ = 1;
};

// Indices grouped by key in the chosen order, listing order inside a group:
// a stable radix sort on the key in unsigned order, byte by byte.
std::vector<std::uint32_t> ByKey(std::span<const std::int32_t> keys, bool invert) {
    const std::size_t n = keys.size();
    std::vector<std::uint32_t> order_key(n);
    for (std::size_t i = 0; i < n; ++i) {
        order_key[i] = static_cast<std::uint32_t>(keys[i]) ^ 0x80000000u;
        if (invert) order_key[i] = ~order_key[i];
    }
    std::vector<std::uint32_t> by_key(n), scratch(n);
    for (std::size_t i = 0; i < n; ++i) by_key[i] = static_cast<std::uint32_t>(i);
    std::vector<std::size_t> bucket(256);
    for (unsigned shift = 0; shift < 32; shift += 8) {
        std::fill(bucket.begin(), bucket.end(), 0);
        for (std::size_t i : by_key) ++bucket[(order_key[i] >> shift) & 0xFFu];
        // A digit that all keys share moves nothing.
        if (std::find(bucket.begin(), bucket.end(), n) != bucket.end()) continue;
        std::size_t start = 0;
        for (std::size_t& count : bucket) start += std::exchange(count, start);
        for (std::uint32_t i : by_key) scratch[bucket[(order_key[i] >> shift) & 0xFFu]++] = i;
        by_key.swap(scratch);
    }
    return by_key;
}

// Each name's key's place among the distinct keys; `distinct` hears the
// highest place.
std::vector<std::uint32_t> KeyRanks(std::span<const std::int32_t> keys,
                                    const std::vector<std::uint32_t>& by_key,
                                    std::uint32_t& distinct) {
    std::vector<std::uint32_t> rank(keys.size());
    distinct = 0;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && keys[by_key[i]] != keys[by_key[i - 1]]) ++distinct;
        rank[by_key[i]] = distinct;
    }
    return rank;
}

// For every name, how many names before it in the listing have an earlier
// key: one pass with a tree over the key ranks, which stays small (and in
// cache) when dates repeat.
std::vector<std::uint32_t> EarlierBefore(const std::vector<std::uint32_t>& rank,
                                         std::uint32_t distinct) {
    const std::size_t n = rank.size();
    std::vector<std::uint32_t> earlier_before(n);
    Fenwick seen(n == 0 ? 0 : distinct + 1);
    for (std::size_t i = 0; i < n; ++i) {
        earlier_before[i] = static_cast<std::uint32_t>(seen.Prefix(rank[i]));
        seen.Add(rank[i], 1);
    }
    return earlier_before;
}

// The order of one group of names with equal keys (the note at the top),
// its room kept from group to group.
class GroupOrder {
  public:
    // `names`: the group's `m` names in listing order; `c0` names have
    // earlier keys. Writes the group's order to `out`.
    void Place(const std::uint32_t* names, std::size_t m, std::size_t c0,
               const std::vector<std::uint32_t>& earlier_before, std::uint32_t* out) {
        // Queue as a list read circularly from `head`; a push inserts at
        // `head`, a rotation by r moves `head` by r. Only the insert
        // positions are kept; the list itself is built at the end.
        std::size_t head = 0, size = 0, last_slot = 0;
        queued_.clear();
        queued_at_.clear();
        taken_.assign(m, 0);
        for (std::size_t j = 0; j < m; ++j) {
            const std::uint32_t name = names[j];
            const std::size_t slot = std::size_t{earlier_before[name]} + j;
            if (slot >= c0) {
                out[slot - c0] = name;
                taken_[slot - c0] = 1;
                continue;
            }
            if (size > 0) head = (head + (slot - last_slot - 1)) % size;
            queued_.push_back(name);
            queued_at_.push_back(head);
            ++head, ++size;
            last_slot = slot;
        }
        if (size > 0) PlaceQueued((head + (c0 - 1 - last_slot)) % size, m, out);
    }

  private:
    // The names that jumped, read off the queue from `head` into the slots
    // not taken.
    void PlaceQueued(std::size_t head, std::size_t m, std::uint32_t* out) {
        const std::size_t size = queued_.size();
        // Place the pushes from the last to the first, each at the
        // (index+1)-th slot still free.
        std::vector<std::uint32_t> list(size);
        Fenwick free = Fenwick::AllOnes(size);
        for (std::size_t k = size; k-- > 0;) {
            const std::size_t at = free.FindKth(static_cast<int>(queued_at_[k]) + 1);
            list[at] = queued_[k];
            free.Add(at, -1);
        }
        std::size_t next = head;
        for (std::size_t t = 0; t < m; ++t) {
            if (taken_[t]) continue;
            out[t] = list[next];
            next = next + 1 == size ? 0 : next + 1;
        }
    }

    std::vector<std::uint32_t> queued_;
    std::vector<std::size_t> queued_at_;
    std::vector<char> taken_;
};

}  // namespace

std::vector<std::uint32_t> DateOrder(std::span<const std::int32_t> keys, bool invert) {
    const std::size_t n = keys.size();
    const std::vector<std::uint32_t> by_key = ByKey(keys, invert);
    // What is done with goes at once, room included: on a big folder each
    // of these holds megabytes.
    std::vector<std::uint32_t> earlier_before;
    {
        std::uint32_t distinct = 0;
        const std::vector<std::uint32_t> rank = KeyRanks(keys, by_key, distinct);
        earlier_before = EarlierBefore(rank, distinct);
    }
    std::vector<std::uint32_t> order(n);
    GroupOrder group;
    for (std::size_t begin = 0; begin < n;) {
        std::size_t end = begin + 1;
        while (end < n && keys[by_key[end]] == keys[by_key[begin]]) ++end;
        // The names before the group have earlier keys.
        if (end - begin == 1)
            order[begin] = by_key[begin];
        else
            group.Place(by_key.data() + begin, end - begin, begin, earlier_before,
                        order.data() + begin);
        begin = end;
    }
    return order;
}

}  // namespace quillomate
