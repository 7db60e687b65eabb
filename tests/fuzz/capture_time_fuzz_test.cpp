// The EXIF reader and the box reader on photos and videos made byte by byte
// and then damaged: a damaged file reads as having no time, never as a
// crash, and a time it does give is one the file holds.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fuzz/mutations.h"
#include "platform/bmff_reader.h"
#include "platform/exif_reader.h"
#include "support/photo_fixtures.h"

namespace quillomate {
namespace {

constexpr std::uint64_t k1904 = 2082844800;  // seconds from 1904 to 1970

// Whether `time` is written in `input`: a date's year and its hour and
// minute as EXIF and ISO 8601 texts write them, or the seconds since 1904
// of a movie header (32 or 64 bits, big-endian).
bool WrittenIn(const std::string& input, const CaptureTime& time) {
    // Rounds down for times before 1970 as well, where plain division would round towards zero.
    // For -1 second this gives day -1 and second 86399 of that day, which is 23:59.
    const std::int64_t days = (time.seconds >= 0 ? time.seconds : time.seconds - 86399) / 86400;
    const std::int64_t of_day = time.seconds - days * 86400;
    // Days to a civil date (Howard Hinnant's algorithm).
    const std::int64_t z = days + 719468;
    // Again rounded down, now to periods of 400 years, which have 146097 days each.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Counting from March puts the leap day at the end of the year. For 12 June, day 103 from 1
    // March, (5 * 103 + 2) / 153 is 3, and 3 + 3 gives month 6.
    const std::int64_t shifted_month = (5 * doy + 2) / 153;  // from March
    const std::int64_t month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    // January and February close the year that began in March, so they belong to the next calendar
    // year.
    const std::int64_t year = yoe + era * 400 + (month <= 2);
    const auto padded = [](std::int64_t value, std::size_t width) {
        std::string text = std::to_string(value);
        return std::string(width > text.size() ? width - text.size() : 0, '0') + text;
    };
    const std::string clock = padded(of_day / 3600, 2) + ":" + padded(of_day / 60 % 60, 2);
    if (input.find(padded(year, 4)) != std::string::npos && input.find(clock) != std::string::npos)
        return true;
    // A movie header counts whole seconds from 1904, so a fraction or an earlier time cannot come
    // from one. The check also keeps the sum below from being negative when it is cast to
    // unsigned.
    if (time.nanoseconds != 0 || time.seconds < -static_cast<std::int64_t>(k1904)) return false;
    const std::uint64_t since_1904 = static_cast<std::uint64_t>(time.seconds + k1904);
    for (const int width : {4, 8}) {
        std::string bytes;
        for (int i = width - 1; i >= 0; --i)
            bytes += static_cast<char>((since_1904 >> (8 * i)) & 0xff);
        if (input.find(bytes) != std::string::npos) return true;
    }
    return false;
}

// What holds of any time the readers give; empty when all of it does.
std::string BrokenPromise(const std::string& input, const CaptureTime& time) {
    if (time.nanoseconds >= 1000000000) return "nanoseconds past a second";
    // The limit is 14 hours 59 minutes, or 53940 seconds, to either side. A time without an offset
    // passes.
    if (time.utc_offset &&
        (*time.utc_offset < -(14 * 3600 + 59 * 60) || *time.utc_offset > 14 * 3600 + 59 * 60))
        return "an offset no zone has";
    const CaptureTime first = WallClockTime(1, 1, 1, 0, 0, 0);
    const std::int64_t last = std::int64_t{1} << 40;  // a movie header's limit
    if (time.seconds < first.seconds || time.seconds > last) return "a time out of range";
    if (!WrittenIn(input, time)) return "a time the file does not hold";
    return {};
}

using testing::ExifTiff;
const std::vector<std::pair<unsigned, std::string>> kTags = {
    {0x9003, "2024:06:12 10:00:40"}, {0x9291, "25"}, {0x9011, "+02:00"}};

// One intact file for each layout the EXIF reader is to handle. Each must yield a time, as
// SeedsGiveTheirTimes demands. In the last one the explicit length 6 keeps the two zero bytes
// after "Exif", which a plain literal would lose.
std::vector<std::string> ExifSeeds() {
    return {
        testing::Jpeg("2024:06:12 10:00:40", "25", "+02:00"),
        testing::Jpeg("2023:12:31 23:59:60"),
        ExifTiff(kTags),
        ExifTiff(kTags, true, {{0x0132, "2024:06:13 08:00:00"}}),
        ExifTiff({{0x9004, "2024:06:12 10:00:40"}, {0x9292, "5"}}),
        testing::Png(ExifTiff(kTags)),
        testing::Webp(std::string("Exif\0\0", 6) + ExifTiff(kTags, true)),
    };
}

std::vector<std::string> BoxSeeds() {
    using testing::Heif;
    using testing::Movie;
    // Counted from 1970, so the movies below add k1904 to get the count their header stores.
    const std::uint64_t noon = static_cast<std::uint64_t>(testing::Utc(2024, 6, 12, 12, 0, 0));
    return {
        Heif(ExifTiff(kTags)),
        Heif(ExifTiff(kTags, true), {.brand = "avif", .iloc_version = 2, .wide_offsets = true}),
        Heif(ExifTiff(kTags), {.base = 100, .pieces = 3}),
        Heif(ExifTiff(kTags), {.in_idat = true}),
        testing::Cr3(ExifTiff({{0x9291, "1"}}), testing::FlatTiff(kTags)),
        Movie({.created = noon + k1904}),
        Movie({.mvhd_version = 1, .created = noon + k1904, .moov_first = true}),
        Movie({.brand = "qt  ",
               .created = noon + k1904,
               .apple_date = "2024-06-12T10:00:40.25-05:00"}),
        Movie({.created = noon + k1904, .handler_name = "GoPro MET", .counted_name = true}),
        Movie({.created = noon + k1904, .firmware = "HD9.01.01.60.00"}),
    };
}

struct Reader {
    const char* name;
    // A function rather than a list, so the files are built when a test asks for them.
    std::vector<std::string> (*seeds)();
    std::optional<CaptureTime> (*read)(const std::string& bytes);
};

// gtest finds this by its name when it prints a parameter; without it the struct would appear as
// raw bytes.
void PrintTo(const Reader& reader, std::ostream* out) { *out << reader.name; }

const Reader kReaders[] = {
    {"exif", ExifSeeds,
     [](const std::string& bytes) { return ReadExifCaptureTime(std::string_view(bytes)); }},
    {"boxes", BoxSeeds,
     [](const std::string& bytes) {
         MemorySource source(bytes);
         return ReadBmffCaptureTime(source);
     }},
};

class CaptureTimeFuzzTest : public ::testing::TestWithParam<Reader> {};

// Proves that the undamaged seeds are readable. Otherwise the test below could pass with readers
// that find no time in whatever they are given.
TEST_P(CaptureTimeFuzzTest, SeedsGiveTheirTimes) {
    for (const std::string& seed : GetParam().seeds()) {
        const std::optional<CaptureTime> time = GetParam().read(seed);
        ASSERT_TRUE(time.has_value()) << fuzz::Escaped(seed);
        EXPECT_EQ(BrokenPromise(seed, *time), "") << fuzz::Escaped(seed);
    }
}

TEST_P(CaptureTimeFuzzTest, DamagedFilesGiveNoTimeOrOneTheyHold) {
    const fuzz::Budget budget = fuzz::BudgetFromEnvironment();
    const fuzz::Mutator mutator(GetParam().seeds());
    const std::uint64_t checked =
        fuzz::Run(mutator, budget, [&](const std::string& input, std::uint64_t iteration) {
            // Attaches the seed, the iteration and the escaped input to a failure reported inside
            // this call, which is what is needed to repeat it.
            SCOPED_TRACE(::testing::Message()
                         << "seed " << budget.seed << ", iteration " << iteration << ", input \""
                         << fuzz::Escaped(input) << '"');
            // Damaged input must not lead to an exception. Catching it here reports it together
            // with the trace above, before it can leave the callback.
            try {
                if (const std::optional<CaptureTime> time = GetParam().read(input)) {
                    EXPECT_EQ(BrokenPromise(input, *time), "");
                }
            } catch (const std::exception& e) {
                ADD_FAILURE() << "threw " << e.what();
            } catch (...) {
                ADD_FAILURE() << "threw";
            }
            // False as soon as this test has a failure, whether from the EXPECT or from a caught
            // exception.
            return !::testing::Test::HasFailure();
        });
    // Puts the number of inputs into gtest's XML report, where a run that checked very few can be
    // noticed.
    RecordProperty("inputs", std::to_string(checked));
}

// The reader's name becomes the suffix of the test name, so it must be unique and consist of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Readers, CaptureTimeFuzzTest, ::testing::ValuesIn(kReaders),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quillomate
