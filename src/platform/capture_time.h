// The moment a photo or video was taken, as the clock that wrote it showed it,
// with that clock's offset from UTC where it is known.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillomate {

// A wall-clock time and, where known, its offset from UTC: with the offset
// it is an instant. Cameras write the local time of their clock and only
// some its offset (EXIF OffsetTimeOriginal); videos keep UTC.
struct CaptureTime {
    constexpr CaptureTime() = default;
    constexpr CaptureTime(std::int64_t seconds_, std::uint32_t nanoseconds_,
                          std::optional<std::int32_t> utc_offset_ = std::nullopt,
                          bool universal_ = false)
        : seconds(seconds_),
          nanoseconds(nanoseconds_),
          utc_offset(utc_offset_),
          universal(universal_) {}

    std::int64_t seconds = 0;  // from 1970-01-01 00:00:00 of the same clock
    std::uint32_t nanoseconds = 0;
    // Seconds east of UTC; nullopt where the file does not say.
    std::optional<std::int32_t> utc_offset;
    // True for a time kept in UTC (a video's movie header, a file's
    // modification time): its offset says nothing of the zone the file was
    // made in.
    bool universal = false;

    friend auto operator<=>(const CaptureTime&, const CaptureTime&) = default;
};

// The instant of `time` with `offset` (its own when it has one) as seconds
// since 1970-01-01 UTC, the nanoseconds unchanged; ends of the range stay there.
CaptureTime Instant(const CaptureTime& time, std::int32_t offset = 0);

// A UTC time: seconds since 1970-01-01 00:00:00 UTC.
CaptureTime UtcTime(std::int64_t seconds, std::uint32_t nanoseconds = 0);

// The wall-clock time of a calendar date and time; the fields must be valid.
CaptureTime WallClockTime(int year, int month, int day, int hour, int minute, int second,
                          std::uint32_t nanoseconds = 0);

// An EXIF date and time ("2024:06:12 10:15:02") with its sub-second digits
// ("5" is half a second, "05" a twentieth). nullopt when the date is not a
// real one: cameras without a set clock write blanks or zeros. Sub-seconds
// that are not digits are taken as none.
std::optional<CaptureTime> ParseExifDateTime(std::string_view date_time, std::string_view subsec);

// An offset from UTC as EXIF's OffsetTime tags write it ("+02:00", "-05:30";
// "+0200" and "Z" too), in seconds east; nullopt for anything else, blanks
// included.
std::optional<std::int32_t> ParseUtcOffset(std::string_view text);

// The EXIF tags a photo's time may come from, as texts (empty where the
// file has none), in the order they are tried: when it was taken
// (DateTimeOriginal, SubSecTimeOriginal, OffsetTimeOriginal), when it was
// digitised (DateTimeDigitized...), when the file was last written (IFD0's
// DateTime, SubSecTime, OffsetTime).
struct ExifTimeTexts {
    static constexpr int kTaken = 0, kDigitized = 1, kWritten = 2;
    std::string date[3];
    std::string subsec[3];
    std::string offset[3];
};

// The first of the three dates that is a real one, with the sub-seconds of
// its own tag and the offset of its own tag, else of the first other that
// gives one (a camera that writes OffsetTime alone). nullopt when none is.
std::optional<CaptureTime> ChooseExifTime(const ExifTimeTexts& texts);

// An ISO 8601 date and time as QuickTime's creationdate holds it
// ("2024-06-12T10:15:02+0200", fractions of a second and "Z" allowed),
// with its offset where it gives one.
std::optional<CaptureTime> ParseIsoDateTime(std::string_view text);

// The time an XMP packet gives: exif:DateTimeOriginal, else
// photoshop:DateCreated, else xmp:CreateDate, as an attribute or an element,
// in ISO 8601 with its zone where written (seconds may be left out).
std::optional<CaptureTime> XmpCaptureTime(std::string_view xmp);

// The EXIF time, else the XMP one; an EXIF time without an offset takes the
// zone of the XMP time of the same wall-clock reading.
std::optional<CaptureTime> WithXmp(std::optional<CaptureTime> exif,
                                   const std::optional<CaptureTime>& xmp);

// A PNG's "Creation Time" text as writers put it: ISO 8601
// ("2024-07-14T15:30:00+02:00"), EXIF's form ("2024:07:14 15:30:00") or the
// RFC 1123 form the PNG book suggests ("Sun, 14 Jul 2024 15:30:00 +0200",
// "GMT" for UTC); nullopt for anything else.
std::optional<CaptureTime> ParsePngCreationTime(std::string_view text);

}  // namespace quillomate
