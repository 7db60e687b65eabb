// The "Date taken" order: capture times, the modification time where a file
// has none, in one timeline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "platform/capture_time.h"

namespace quillomate {

// The time of a file that has neither a capture time nor a modification time
// (gone since the folder was read): before every real time, as nothing is
// known of it.
inline constexpr CaptureTime kUnknownTime{std::numeric_limits<std::int64_t>::min(), 0};

// Element i of the result is the index, in `times`, of the name that goes to
// position i: earliest first, latest first with `invert`. Equal times keep
// the order they are given in (the listing's name order), also with
// `invert`: inverting turns the time order round, not the names of a burst
// that share one time.
std::vector<std::uint32_t> TakenOrder(std::span<const CaptureTime> times, bool invert);

}  // namespace quillomate
