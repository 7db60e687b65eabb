/*
 * Finds the UTC offset that fits a set of photos and sorts capture times into a list of indices.
 * The OffsetGuess constructor takes the majority offset from UsualOffset and keeps a table sorted
 * by clock seconds only if the offsets differ. For then searches that table, or falls back to the
 * majority when it is empty. TakenOrder uses none of this: it compares the times as they are
 * given.
 */
#include "engine/order/taken_order.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <numeric>

namespace quillomate {

std::optional<std::int32_t> UsualOffset(std::span<const std::optional<CaptureTime>> times) {
    struct Shown {
        std::size_t count = 0;
        CaptureTime earliest;
    };
    std::map<std::int32_t, Shown> offsets;
    for (const std::optional<CaptureTime>& time : times) {
        if (!time || !time->utc_offset || time->universal) continue;
        Shown& shown = offsets[*time->utc_offset];
        const CaptureTime instant = Instant(*time);
        // A fresh entry holds no real time yet, so its first photo must set the earliest without a
        // comparison.
        if (shown.count == 0 || instant < shown.earliest) shown.earliest = instant;
        ++shown.count;
    }
    std::optional<std::int32_t> usual;
    const Shown* best = nullptr;
    for (const auto& [offset, shown] : offsets) {
        if (best == nullptr || shown.count > best->count ||
            (shown.count == best->count && shown.earliest < best->earliest)) {
            best = &shown;
            usual = offset;
        }
    }
    return usual;
}

OffsetGuess::OffsetGuess(std::span<const std::optional<CaptureTime>> times)
    : usual_(UsualOffset(times)) {
    bool several = false;
    for (const std::optional<CaptureTime>& time : times) {
        if (!time || !time->utc_offset || time->universal) continue;
        // The value usual_ is set whenever this line runs, because UsualOffset counted times by
        // the same filter.
        several = several || *time->utc_offset != usual_;
        by_clock_.emplace_back(time->seconds, *time->utc_offset);
    }
    if (!several) {
        by_clock_.clear();
        return;
    }
    std::sort(by_clock_.begin(), by_clock_.end());
}

std::optional<std::int32_t> OffsetGuess::For(const CaptureTime& wall_clock) const {
    if (by_clock_.empty()) return usual_;
    // INT32_MIN puts the probe ahead of entries with the same seconds, so `after` is the first
    // entry at or past the clock. Between entries at 100 and 200, a clock of 150 takes the earlier
    // one (50 <= 50), and 151 the later.
    const auto after = std::lower_bound(by_clock_.begin(), by_clock_.end(),
                                        std::pair{wall_clock.seconds, INT32_MIN});
    if (after == by_clock_.begin()) return after->second;
    const auto before = std::prev(after);
    if (after == by_clock_.end()) return before->second;
    // Differences of wall-clock seconds of real dates: no overflow.
    return wall_clock.seconds - before->first <= after->first - wall_clock.seconds ? before->second
                                                                                   : after->second;
}

std::vector<std::uint32_t> TakenOrder(std::span<const CaptureTime> times, bool invert) {
    std::vector<std::uint32_t> order(times.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    if (invert) {
        // Swapping the operands, not reversing an ascending result, keeps equal times in order: 5,
        // 9, 5 gives 1, 0, 2, where a reversal would give 1, 2, 0.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return times[b] < times[a]; });
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return times[a] < times[b]; });
    }
    return order;
}

}  // namespace quillomate
