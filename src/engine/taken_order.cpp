/*
 * Picks the most frequent UTC offset among capture times and, separately, sorts times into a list
 * of indices. UsualOffset tallies per offset in one pass and chooses from the tallies in a second;
 * TakenOrder leaves the times themselves unmoved.
 */
#include "engine/taken_order.h"

#include <algorithm>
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
        if (shown.count == 0 || instant < shown.earliest) shown.earliest = instant;
        ++shown.count;
    }
    std::optional<std::int32_t> usual;
    const Shown* best = nullptr;
    // The map runs from the smallest offset up and only a strictly better tally replaces the best,
    // so a tie in both count and earliest instant goes to the smaller offset.
    for (const auto& [offset, shown] : offsets) {
        if (best == nullptr || shown.count > best->count ||
            (shown.count == best->count && shown.earliest < best->earliest)) {
            best = &shown;
            usual = offset;
        }
    }
    return usual;
}

std::vector<std::uint32_t> TakenOrder(std::span<const CaptureTime> times, bool invert) {
    std::vector<std::uint32_t> order(times.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    if (invert) {
        // A stable sort is needed in both directions, as std::sort could shuffle photos that share
        // one time.
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return times[b] < times[a]; });
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return times[a] < times[b]; });
    }
    return order;
}

}  // namespace quillomate
