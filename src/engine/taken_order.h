// The "Date taken" order: capture times, the modification time where a file
// has none, as instants on one timeline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <vector>

#include "platform/capture_time.h"

namespace quillomate {

// The time of a file that has neither a capture time nor a modification time
// (gone since the folder was read): before every real time, as nothing is
// known of it.
inline constexpr CaptureTime kUnknownTime{std::numeric_limits<std::int64_t>::min(), 0, 0, true};

// The folder's usual offset: the one shown by most of the `times` that carry
// an offset of the zone they were taken in (times kept in UTC say nothing of
// it). Where offsets tie, the one whose earliest photo (as an instant) was
// taken first: the zone the outing began in. nullopt when no time has one.
std::optional<std::int32_t> UsualOffset(std::span<const std::optional<CaptureTime>> times);

// Element i of the result is the index, in `times`, of the name that goes to
// position i: earliest first, latest first with `invert`. Equal times keep
// the order they are given in (the listing's name order), also with
// `invert`: inverting turns the time order round, not the names of a burst
// that share one time.
std::vector<std::uint32_t> TakenOrder(std::span<const CaptureTime> times, bool invert);

}  // namespace quillomate
