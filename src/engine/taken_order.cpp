#include "engine/taken_order.h"

#include <algorithm>
#include <numeric>

namespace quillomate {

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
