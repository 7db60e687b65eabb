// Capture times on whichever platform the tests run: the EXIF reader (the
// Windows platform's) on bytes, whole and damaged, and the system file
// system's capture times (Exiv2 on Linux, the EXIF reader on Windows) on the
// same photo folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/listing.h"
#include "engine/photo_fixtures.h"
#include "platform/exif_reader.h"
#include "platform/file_system.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;
using testing::ExifSegment;
using testing::ExifTiff;
using testing::Jpeg;
using testing::kTinyJpegBody;
using testing::kTinyPng;
using testing::Png;
using testing::TempFolder;
using testing::Webp;

const std::vector<std::pair<unsigned, std::string>> kBurst = {{0x9003, "2024:06:12 10:00:40"},
                                                              {0x9291, "25"}};
const CaptureTime kBurstTime = WallClockTime(2024, 6, 12, 10, 0, 40, 250000000);

struct ReaderCase {
    const char* what;
    std::string bytes;
    std::optional<CaptureTime> time;
};

std::vector<ReaderCase> ReaderCases() {
    const std::string app0 = std::string("\xff\xe0\x00\x10JFIF\0\x01\x01\0\0\x01\0\x01\0\0", 18);
    return {
        {"JPEG", Jpeg("2024:06:12 10:00:40", "25"), kBurstTime},
        {"JPEG without sub-seconds", Jpeg("2024:06:12 10:00:40"),
         WallClockTime(2024, 6, 12, 10, 0, 40)},
        {"JPEG with JFIF and fill bytes first",
         "\xff\xd8" + app0 + "\xff\xff" + ExifSegment(kBurst) + kTinyJpegBody, kBurstTime},
        {"JPEG without EXIF", Jpeg(), std::nullopt},
        {"JPEG whose EXIF comes after the image", "\xff\xd8" + kTinyJpegBody + ExifSegment(kBurst),
         std::nullopt},
        {"JPEG whose camera clock was never set", Jpeg("0000:00:00 00:00:00"), std::nullopt},
        {"JPEG with blanks for a date", Jpeg("                   "), std::nullopt},
        {"TIFF, Intel order", ExifTiff(kBurst), kBurstTime},
        {"TIFF, Motorola order", ExifTiff(kBurst, true), kBurstTime},
        {"TIFF without DateTimeOriginal", ExifTiff({{0x9291, "25"}}), std::nullopt},
        {"PNG with eXIf", Png(ExifTiff(kBurst)), kBurstTime},
        {"PNG without", kTinyPng, std::nullopt},
        {"WebP with EXIF", Webp(ExifTiff(kBurst)), kBurstTime},
        {"WebP with Exif header", Webp(std::string("Exif\0\0", 6) + ExifTiff(kBurst)), kBurstTime},
        {"text", "not a photo\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
}

TEST(ExifReaderTest, ReadsTheCaptureTimeOfEachFormat) {
    for (const ReaderCase& c : ReaderCases())
        EXPECT_EQ(ReadExifCaptureTime(c.bytes), c.time) << c.what;
}

TEST(ExifReaderTest, ADamagedFileHasNoTimeOrItsOwn) {
    // Every cut and a thousand spoilt bytes of each file: the reader may find
    // the time or none, never another, and never reads outside the bytes
    // (AddressSanitizer watches on Linux; a copy of exactly the cut size
    // leaves no slack).
    std::mt19937 random(13);
    for (const ReaderCase& c : ReaderCases()) {
        SCOPED_TRACE(c.what);
        for (std::size_t size = 0; size < c.bytes.size(); ++size) {
            const std::string cut = c.bytes.substr(0, size);
            const auto time = ReadExifCaptureTime(std::string_view(cut));
            if (time) {
                ASSERT_EQ(time, c.time) << "cut to " << size;
            }
        }
        if (c.bytes.empty()) continue;
        for (int round = 0; round < 1000; ++round) {
            std::string spoilt = c.bytes;
            for (int k = 0; k < 1 + round % 4; ++k)
                spoilt[random() % spoilt.size()] = static_cast<char>(random());
            const auto time = ReadExifCaptureTime(std::string_view(spoilt));
            // A spoilt digit may make another valid date; anything else must
            // still be a date a camera could write.
            if (time) {
                ASSERT_GE(time->seconds, 0) << "round " << round;
            }
        }
    }
}

TEST(ExifReaderTest, OffsetsPastTheEndAreRefused) {
    std::string tiff = ExifTiff(kBurst);
    struct Case {
        const char* what;
        std::size_t at;  // where a 32-bit little-endian value is put
        std::uint32_t value;
    };
    const Case cases[] = {
        {"IFD0 past the end", 4, 0xFFFFFFF0u},
        {"IFD0 at the last byte", 4, static_cast<std::uint32_t>(tiff.size() - 1)},
        {"Exif IFD past the end", 8 + 2 + 8, 0xFFFFFFFFu},
        {"Exif IFD pointing at the header", 8 + 2 + 8, 0},
        {"date text past the end", 8 + 2 + 12 + 4 + 2 + 8, 0xFFFFFFFEu},
    };
    for (const Case& c : cases) {
        std::string spoilt = tiff;
        for (int i = 0; i < 4; ++i)
            spoilt[c.at + i] = static_cast<char>((c.value >> (8 * i)) & 0xFF);
        EXPECT_EQ(ReadExifCaptureTime(spoilt), std::nullopt) << c.what;
    }
    // A segment length that runs past the file.
    std::string jpeg = Jpeg("2024:06:12 10:00:40");
    jpeg[4] = '\x7f';
    EXPECT_EQ(ReadExifCaptureTime(jpeg), std::nullopt);
}

// The system file system's capture times: what the platform reads from a
// real folder of photos (Exiv2 on Linux, the EXIF reader on Windows).
TEST(SystemCaptureTimeTest, AFolderOfPhotosGivesEachFilesOwnTime) {
    TempFolder folder;
    const std::map<std::string, CaptureTime> truth = testing::MakeTrip(folder, 600, 7);
    folder.Write("damaged.jpg", Jpeg("2024:01:01 00:00:00").substr(0, 40));
    folder.Write("notes.jpg", "not a photo\n");
    folder.Write("empty.jpg", "");
    folder.MakeFolder("folder.jpg");
    Names names;
    for (const auto& [name, time] : truth) names.push_back(name);
    names.insert(names.end(), {"damaged.jpg", "notes.jpg", "empty.jpg", "folder.jpg", "missing.jpg",
                               "../up.jpg", ""});
    const auto directory = MakeSystemFileSystem()->Enter(folder.path());
    ASSERT_TRUE(directory);
    const std::vector<std::optional<CaptureTime>> times = directory->CaptureTimes(names);
    ASSERT_EQ(times.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const auto known = truth.find(names[i]);
        // Files without EXIF take their modification time in the order, not here.
        const bool has_exif = known != truth.end() && !names[i].starts_with("edit_");
        if (has_exif)
            EXPECT_EQ(times[i], known->second) << names[i];
        else
            EXPECT_EQ(times[i], std::nullopt) << names[i];
    }
}

// Files without EXIF take their whole modification time, on the cameras'
// clock: sub-seconds count, and so do years no date key holds. The tests run
// with TZ=UTC, where that clock is UTC.
TEST(SystemCaptureTimeTest, ModificationTimesJoinCaptureTimesInOneTimeline) {
    struct Case {
        const char* name;
        std::string taken, subsec;  // EXIF; none when empty
        std::time_t modified;
        long nanoseconds;
    };
    const std::time_t copy = testing::Utc(2024, 6, 20, 12, 0, 0);
    // In the order "Date taken" gives; the names are not in that order.
    const Case cases[] = {
        {"k.jpg", "1965:06:01 08:00:00", "", copy, 0},
        {"c.jpg", "1969:12:31 23:59:59", "4", copy, 0},
        {"j.jpg", "", "", testing::Utc(1969, 12, 31, 23, 59, 59), 500000000},
        {"a.jpg", "", "", testing::Utc(1975, 3, 1, 12, 0, 0), 0},
        {"h.jpg", "1979:12:31 23:59:59", "", copy, 0},
        {"e.jpg", "2024:06:12 10:00:00", "05", copy, 0},
        {"b.jpg", "", "", testing::Utc(2024, 6, 12, 10, 0, 0), 300000000},
        {"i.jpg", "2024:06:12 10:00:00", "5", copy, 0},
        {"d.jpg", "2024:06:12 10:00:01", "", copy, 0},
        {"l.jpg", "", "", testing::Utc(2024, 6, 12, 10, 0, 1), 100000000},
        {"f.jpg", "2100:01:01 00:00:00", "", copy, 0},
        {"g.jpg", "", "", testing::Utc(2108, 1, 1, 0, 0, 0), 0},
        {"m.jpg", "2150:01:01 00:00:00", "", copy, 0},
    };
    TempFolder folder;
    Names ascending;
    for (const Case& c : cases) {
        folder.Write(c.name, c.taken.empty() ? Jpeg() : Jpeg(c.taken, c.subsec));
        folder.SetModified(c.name, c.modified, c.nanoseconds);
        ascending.push_back(c.name);
    }
    const auto fs = MakeSystemFileSystem();
    const auto collation = MakeLocaleCollation();
    Listing listing(*fs, *collation);
    listing.ApplyFilePath(folder.path());
    listing.SetPatternText("*.jpg");
    ASSERT_EQ(listing.Count(), std::size(cases));
    EXPECT_EQ(BuildOrderedList(listing, Order::kDateTaken, false, {}).names.Strings(), ascending);
    EXPECT_EQ(BuildOrderedList(listing, Order::kDateTaken, true, {}).names.Strings(),
              Names(ascending.rbegin(), ascending.rend()));
}

TEST(SystemCaptureTimeTest, TheTakenOrderOfATripIsTheOrderOfItsTimes) {
    testing::ListedTrip trip(600, 3);
    ASSERT_EQ(trip.by_name.size(), trip.times.size());
    for (const bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "ascending");
        EXPECT_EQ(BuildOrderedList(trip.listing, Order::kDateTaken, invert, {}).names,
                  testing::SortedByTime(trip.by_name, trip.times, invert));
    }
}

}  // namespace
}  // namespace quillomate
