/*
 * Turns the date and time texts of photo metadata into seconds on the clock that wrote them, with
 * the UTC offset kept beside them and not applied. The ISO, PNG and XMP parsers rearrange their
 * input and end in ParseExifDateTime, which checks every field before WallClockTime and
 * DaysFromCivil do unchecked arithmetic. ParseUtcOffset handles the zone separately, so a time
 * without one stays a plain wall-clock reading. Only Instant subtracts an offset; WithXmp relies
 * on that when it compares two readings. No state is kept between calls.
 */
#include "platform/capture_time.h"

#include <cctype>
#include <cstdint>
#include <string>

namespace quillomate {
namespace {

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, as it indexes the table unchecked.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 in the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
    // Years are counted from March, so the leap day is the last day of a year and shifts no month
    // after it. January and February belong to the year before.
    year -= month <= 2;
    // Rounds down for negative years too, where plain division would round towards zero, so
    // year_of_era stays within 0 to 399.
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t year_of_era = year - era * 400;
    // The fraction gives the days before each month counted from March: for 14 July, (153 * 4 + 2)
    // / 5 = 122, the length of March to June, and 13 more make 135.
    const std::int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const std::int64_t day_of_era =
        year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    // An era of 400 years has 146097 days. 1970-01-01 gives era 4 and day 135080 of it, so 584388
    // + 135080 - 719468 = 0.
    return era * 146097 + day_of_era - 719468;
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\0')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.remove_suffix(1);
    return text;
}

// Reads `width` digits at `at`; -1 when any is not a digit.
int Digits(std::string_view text, std::size_t at, std::size_t width) {
    // The caller must have checked that the text reaches `at + width`, since the indexing is not
    // checked.
    int value = 0;
    for (std::size_t i = at; i < at + width; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

CaptureTime Instant(const CaptureTime& time, std::int32_t offset) {
    const std::int32_t by = time.utc_offset.value_or(offset);
    std::int64_t seconds = 0;
    // East of UTC is positive and is subtracted: 10:15:02 at +7200 is 08:15:02 UTC. A difference
    // that does not fit is clamped to the end it ran past.
    if (__builtin_sub_overflow(time.seconds, std::int64_t{by}, &seconds))
        seconds = by > 0 ? INT64_MIN : INT64_MAX;
    CaptureTime instant{seconds, time.nanoseconds};
    instant.utc_offset = 0;
    instant.universal = true;
    return instant;
}

CaptureTime UtcTime(std::int64_t seconds, std::uint32_t nanoseconds) {
    CaptureTime time{seconds, nanoseconds};
    time.utc_offset = 0;
    time.universal = true;
    return time;
}

CaptureTime WallClockTime(int year, int month, int day, int hour, int minute, int second,
                          std::uint32_t nanoseconds) {
    const std::int64_t days = DaysFromCivil(year, month, day);
    return CaptureTime{days * 86400 + hour * 3600 + minute * 60 + second, nanoseconds};
}

std::optional<CaptureTime> ParseExifDateTime(std::string_view date_time, std::string_view subsec) {
    date_time = Trimmed(date_time);
    // "YYYY:MM:DD HH:MM:SS"; some writers put "-" between the date's parts.
    if (date_time.size() != 19) return std::nullopt;
    const auto date_separator = [&](std::size_t at) {
        return date_time[at] == ':' || date_time[at] == '-';
    };
    if (!date_separator(4) || !date_separator(7) || date_time[10] != ' ' || date_time[13] != ':' ||
        date_time[16] != ':')
        return std::nullopt;
    const int year = Digits(date_time, 0, 4), month = Digits(date_time, 5, 2);
    const int day = Digits(date_time, 8, 2), hour = Digits(date_time, 11, 2);
    const int minute = Digits(date_time, 14, 2);
    int second = Digits(date_time, 17, 2);
    // Digits' -1 fails these lower bounds, so a field that is not a number is rejected here as
    // well. The month is tested before DaysInMonth uses it as an index.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
        hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 60)
        return std::nullopt;

    // Digits past the ninth are below a nanosecond.
    std::uint32_t nanoseconds = 0;
    subsec = Trimmed(subsec);
    bool digits_only = !subsec.empty();
    for (char c : subsec) digits_only = digits_only && std::isdigit(static_cast<unsigned char>(c));
    if (digits_only) {
        // The first digit counts tenths of a second, so leading zeros matter: "5" gives 500000000
        // and "05" gives 50000000.
        std::uint32_t scale = 100000000;
        for (std::size_t i = 0; i < subsec.size() && i < 9; ++i, scale /= 10)
            nanoseconds += static_cast<std::uint32_t>(subsec[i] - '0') * scale;
    }
    // A leap second stays within its minute, after every other second of it.
    if (second == 60) {
        second = 59;
        nanoseconds = 999999999;
    }
    return WallClockTime(year, month, day, hour, minute, second, nanoseconds);
}

std::optional<std::int32_t> ParseUtcOffset(std::string_view text) {
    text = Trimmed(text);
    if (text == "Z") return 0;
    if (text.size() != 6 && text.size() != 5) return std::nullopt;
    if (text[0] != '+' && text[0] != '-') return std::nullopt;
    const bool colon = text.size() == 6;
    if (colon && text[3] != ':') return std::nullopt;
    const int hours = Digits(text, 1, 2), minutes = Digits(text, colon ? 4 : 3, 2);
    // The widest offsets in use are -12:00 and +14:00.
    if (hours < 0 || minutes < 0 || hours > 14 || minutes > 59) return std::nullopt;
    // The sign covers hours and minutes together: "-05:30" is -(18000 + 1800) = -19800.
    const std::int32_t seconds = hours * 3600 + minutes * 60;
    return text[0] == '-' ? -seconds : seconds;
}

std::optional<CaptureTime> ParseIsoDateTime(std::string_view text) {
    text = Trimmed(text);
    // "YYYY-MM-DDTHH:MM:SS", then fractions, then the offset.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' ||
        (text[10] != 'T' && text[10] != ' '))
        return std::nullopt;
    std::string date_time(text.substr(0, 19));
    // Only the "T" has to change, as ParseExifDateTime takes "-" between the date's parts. It also
    // checks the colons, which were not looked at here.
    date_time[10] = ' ';
    std::size_t at = 19;
    std::string_view fraction;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        const std::size_t begin = ++at;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
        fraction = text.substr(begin, at - begin);
        if (fraction.empty()) return std::nullopt;
    }
    std::optional<CaptureTime> time = ParseExifDateTime(date_time, fraction);
    if (!time) return std::nullopt;
    // Whatever follows the seconds or fraction must be an offset as a whole; other trailing text
    // rejects the entire time instead of being dropped.
    if (at < text.size()) {
        const std::optional<std::int32_t> offset = ParseUtcOffset(text.substr(at));
        if (!offset) return std::nullopt;
        time->utc_offset = offset;
    }
    return time;
}

std::optional<CaptureTime> ChooseExifTime(const ExifTimeTexts& texts) {
    for (int from = 0; from < 3; ++from) {
        std::optional<CaptureTime> time = ParseExifDateTime(texts.date[from], texts.subsec[from]);
        if (!time) continue;
        time->utc_offset = ParseUtcOffset(texts.offset[from]);
        // Runs only while no offset is found. The other tag's offset is used even if that tag's
        // own date is blank or invalid.
        for (int other = 0; other < 3 && !time->utc_offset; ++other)
            time->utc_offset = ParseUtcOffset(texts.offset[other]);
        return time;
    }
    return std::nullopt;
}

std::optional<CaptureTime> ParsePngCreationTime(std::string_view text) {
    text = Trimmed(text);
    if (auto iso = ParseIsoDateTime(text)) return iso;
    if (text.size() >= 19 && text[4] == ':') {
        if (auto exif = ParseExifDateTime(text.substr(0, 19), {})) {
            // An unreadable rest leaves the time without an offset but keeps it, unlike the
            // weekday form below, which is then rejected.
            if (text.size() > 19) exif->utc_offset = ParseUtcOffset(text.substr(19));
            return exif;
        }
    }
    // "Sun, 14 Jul 2024 15:30:00 +0200": the weekday is not checked.
    const std::size_t comma = text.find(", ");
    if (comma == std::string_view::npos) return std::nullopt;
    std::string_view rest = text.substr(comma + 2);
    static constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // "D Mon YYYY HH:MM:SS" or "DD Mon YYYY HH:MM:SS".
    const std::size_t day_digits = rest.size() > 1 && rest[1] == ' ' ? 1 : 2;
    // Makes every fixed position below valid. With a two-digit day this is 20 characters, as in
    // "14 Jul 2024 15:30:00", where the year starts at 7 and the clock at 12.
    if (rest.size() < day_digits + 1 + 3 + 1 + 4 + 1 + 8) return std::nullopt;
    const int day = Digits(rest, 0, day_digits);
    const std::string_view month_name = rest.substr(day_digits + 1, 3);
    int month = 0;
    for (int m = 0; m < 12; ++m)
        if (kMonths[m] == month_name) month = m + 1;
    const std::size_t year_at = day_digits + 5;
    if (day < 1 || month == 0 || rest[day_digits] != ' ' || rest[year_at - 1] != ' ' ||
        rest[year_at + 4] != ' ')
        return std::nullopt;
    const std::string_view clock = rest.substr(year_at + 5, 8);
    // Rebuilt in EXIF's form so that ParseExifDateTime checks the year, the clock and the day
    // against the month's length.
    const std::string date_time = std::string(rest.substr(year_at, 4)) + ":" +
                                  (month < 10 ? "0" : "") + std::to_string(month) + ":" +
                                  (day < 10 ? "0" : "") + std::to_string(day) + " " +
                                  std::string(clock);
    std::optional<CaptureTime> time = ParseExifDateTime(date_time, {});
    if (!time) return std::nullopt;
    std::string_view zone = Trimmed(rest.substr(year_at + 5 + 8));
    if (zone == "GMT" || zone == "UTC" || zone == "UT") zone = "Z";
    if (!zone.empty()) {
        time->utc_offset = ParseUtcOffset(zone);
        if (!time->utc_offset) return std::nullopt;
    }
    return time;
}

std::optional<CaptureTime> XmpCaptureTime(std::string_view xmp) {
    for (const std::string_view name :
         {"exif:DateTimeOriginal", "photoshop:DateCreated", "xmp:CreateDate"}) {
        // A value that cannot be read does not end the search: later places with the same name are
        // tried, then the next name.
        for (std::size_t at = xmp.find(name); at != std::string_view::npos;
             at = xmp.find(name, at + 1)) {
            // A whole name: an attribute's or an element's.
            if (at == 0 || std::isalnum(static_cast<unsigned char>(xmp[at - 1])) ||
                xmp[at - 1] == ':')
                continue;
            std::size_t begin = at + name.size();
            std::string_view value;
            if (begin < xmp.size() && xmp[begin] == '=' && begin + 1 < xmp.size() &&
                (xmp[begin + 1] == '"' || xmp[begin + 1] == '\'')) {
                const char quote = xmp[begin + 1];
                begin += 2;
                const std::size_t end = xmp.find(quote, begin);
                if (end == std::string_view::npos) continue;
                // The value ends at the same kind of quote that opened it.
                value = xmp.substr(begin, end - begin);
            } else if (xmp[at - 1] == '<' && begin < xmp.size() && xmp[begin] == '>') {
                // The "<" must stand directly before the name, so a closing tag, with "/" there,
                // is not taken for an element.
                ++begin;
                const std::size_t end = xmp.find('<', begin);
                if (end == std::string_view::npos) continue;
                value = xmp.substr(begin, end - begin);
            } else {
                continue;
            }
            value = Trimmed(value);
            if (auto time = ParseIsoDateTime(value)) return time;
            // "2024-07-14T15:30+02:00": no seconds.
            if (value.size() >= 16 && value[13] == ':' &&
                (value.size() == 16 || !std::isdigit(static_cast<unsigned char>(value[16])))) {
                // The first 16 characters reach through the minutes, so ":00" goes in before any
                // zone: "2024-07-14T15:30+02:00" becomes "2024-07-14T15:30:00+02:00".
                const std::string with_seconds =
                    std::string(value.substr(0, 16)) + ":00" + std::string(value.substr(16));
                if (auto time = ParseIsoDateTime(with_seconds)) return time;
            }
        }
    }
    return std::nullopt;
}

std::optional<CaptureTime> WithXmp(std::optional<CaptureTime> exif,
                                   const std::optional<CaptureTime>& xmp) {
    if (!exif) return xmp;
    // Both seconds are wall-clock readings, so equal ones show the same clock: 15:30:00 takes
    // +02:00 from 15:30:00+02:00, but nothing from 13:30:00Z. Nanoseconds may differ, as XMP may
    // leave out the fraction.
    if (!exif->utc_offset && xmp && xmp->utc_offset && xmp->seconds == exif->seconds)
        exif->utc_offset = xmp->utc_offset;
    return exif;
}

}  // namespace quillomate
