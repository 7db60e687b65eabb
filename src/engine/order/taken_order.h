// The "Date taken" order: capture times, the modification time where a file
// has none, as instants on one timeline.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <utility>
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

// The offset a time that does not say its own was most likely taken with.
// Where the photos of `times` that carry an offset of their zone show
// several (a trip across zones), the offset of the one nearest it as the
// clocks read (of two as near, the earlier); else the usual offset
// (UsualOffset). nullopt when no time carries one.
class OffsetGuess {
  public:
    explicit OffsetGuess(std::span<const std::optional<CaptureTime>> times);
    std::optional<std::int32_t> For(const CaptureTime& wall_clock) const;

  private:
    std::optional<std::int32_t> usual_;
    // With several offsets: each photo's wall-clock seconds and offset, in
    // the order of the seconds.
    std::vector<std::pair<std::int64_t, std::int32_t>> by_clock_;
};

// Element i of the result is the index, in `times`, of the name that goes to
// position i: earliest first, latest first with `invert`. Equal times keep
// the order they are given in (the listing's name order), also with
// `invert`: inverting turns the time order round, not the names of a burst
// that share one time.
std::vector<std::uint32_t> TakenOrder(std::span<const CaptureTime> times, bool invert);

}  // namespace quillomate
