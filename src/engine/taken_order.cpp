#include "engine/taken_order.h"

#include <algorithm>
#include <limits>
#include <numeric>

#include "platform/file_system.h"

namespace quillomate {

CaptureTime TimeOfDateKey(std::int32_t key) {
    if (key == kNoDate) return CaptureTime{std::numeric_limits<std::int64_t>::min(), 0};
    const auto bits = static_cast<std::uint32_t>(key);
    const int year = static_cast<int>(bits >> 25) + 1980;
    const int month = static_cast<int>((bits >> 21) & 0xF);
    const int day = static_cast<int>((bits >> 16) & 0x1F);
    const int hour = static_cast<int>((bits >> 11) & 0x1F);
    const int minute = static_cast<int>((bits >> 5) & 0x3F);
    const int second = static_cast<int>(bits & 0x1F) * 2;
    return WallClockTime(year, month, day, hour, minute, second);
}

std::vector<std::uint32_t> TakenOrder(std::span<const CaptureTime> times, bool invert) {
    std::vector<std::uint32_t> order(times.size());
    std::iota(order.begin(), order.end(), std::uint32_t{0});
    if (invert) {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return times[b] < times[a]; });
    } else {
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return times[a] < times[b]; });
    }
    return order;
}

}  // namespace quillomate
