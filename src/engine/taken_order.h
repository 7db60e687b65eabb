// The "Date taken" order: capture times, the date key's time where a file
// has none, in one timeline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/capture_time.h"

namespace quillomate {

// The time of a date key (a DOS local date and time). A key without a usable
// date (kNoDate) comes before every real time: nothing is known of it.
CaptureTime TimeOfDateKey(std::int32_t key);

// Element i of the result is the index, in `times`, of the name that goes to
// position i: earliest first, latest first with `invert`. Equal times keep
// the order they are given in (the listing's name order), also with
// `invert`: inverting turns the time order round, not the names of a burst
// that share one time.
std::vector<std::uint32_t> TakenOrder(std::span<const CaptureTime> times, bool invert);

}  // namespace quillomate
