// The moment a photo was taken, as the camera's clock showed it.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string_view>

namespace quillomate {

// A wall-clock time without a time zone: cameras write the local time of
// their clock, and two photos compare as those clocks read.
struct CaptureTime {
    std::int64_t seconds = 0;  // from 1970-01-01 00:00:00 of the same clock
    std::uint32_t nanoseconds = 0;

    friend auto operator<=>(const CaptureTime&, const CaptureTime&) = default;
};

// The wall-clock time of a calendar date and time; the fields must be valid.
CaptureTime WallClockTime(int year, int month, int day, int hour, int minute, int second,
                          std::uint32_t nanoseconds = 0);

// An EXIF date and time ("2024:06:12 10:15:02") with its sub-second digits
// ("5" is half a second, "05" a twentieth). nullopt when the date is not a
// real one: cameras without a set clock write blanks or zeros. Sub-seconds
// that are not digits are taken as none.
std::optional<CaptureTime> ParseExifDateTime(std::string_view date_time, std::string_view subsec);

}  // namespace quillomate
