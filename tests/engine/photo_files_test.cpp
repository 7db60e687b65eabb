// Capture times read through Exiv2 from real files made here: JPEGs with an
// EXIF block built byte by byte (photo_fixtures.h), a PNG tagged through
// Exiv2, and files Exiv2 cannot read; Exiv2 itself is the oracle.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <exiv2/exiv2.hpp>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "engine/listing/listing.h"
#include "platform/file_system.h"
#include "platform/posix_capture_time.h"
#include "support/photo_fixtures.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;
using namespace std::string_literals;
using testing::ExifTiff;
using testing::Jpeg;
using testing::kTinyPng;
using testing::Png;
using testing::Put;
using testing::TempFolder;
using testing::Utc;
using testing::Webp;

OrderedList TakenOrderOf(const std::string& folder, bool invert) {
    static const auto fs = MakeSystemFileSystem();
    static const auto collation = MakeLocaleCollation();
    Listing listing(*fs, *collation);
    listing.ApplyFilePath(folder);
    listing.SetPatternText("*.*");
    return BuildOrderedList(listing, Order::kDateTaken, invert, {});
}

// The tests run with TZ=UTC: local modification times are UTC ones.
TEST(PhotoFilesTest, OrdersAFolderOfMixedFilesByWhenTheyWereTaken) {
    TempFolder folder;
    const std::time_t copy = Utc(2024, 6, 20, 12, 0, 0);
    // Copied from the card in reverse: the modification times say nothing.
    Put(folder, "IMG_9998.JPG", Jpeg("2024:06:12 10:00:00"), copy + 9);
    Put(folder, "IMG_9999.JPG", Jpeg("2024:06:12 10:00:10"), copy + 8);
    Put(folder, "IMG_0001.JPG", Jpeg("2024:06:12 10:00:20"), copy + 7);
    Put(folder, "IMG_0002.JPG", Jpeg("2024:06:12 10:00:30"), copy + 6);
    // A burst within one second, told apart by its sub-seconds only.
    Put(folder, "BURST_1.JPG", Jpeg("2024:06:12 10:00:40", "30"), copy + 5);
    Put(folder, "BURST_2.JPG", Jpeg("2024:06:12 10:00:40", "5"), copy + 4);
    Put(folder, "BURST_3.JPG", Jpeg("2024:06:12 10:00:40", "10"), copy + 3);
    // Same capture time: the name order decides, with a file whose only time
    // is its modification time among them.
    Put(folder, "TIE_B.JPG", Jpeg("2024:06:12 10:00:50"), copy + 2);
    Put(folder, "TIE_A.JPG", Jpeg("2024:06:12 10:00:50"), copy + 1);
    Put(folder, "TIE_0.jpg", Jpeg(), Utc(2024, 6, 12, 10, 0, 50));
    // No EXIF, damaged, not an image: their modification times place them.
    Put(folder, "edit.jpg", Jpeg(), Utc(2024, 6, 12, 10, 0, 15));
    std::string damaged = Jpeg("2024:01:01 00:00:00");
    damaged[4] = '\x7f';  // the EXIF block claims more than the file holds
    damaged.resize(40);
    Put(folder, "damaged.jpg", damaged, Utc(2024, 6, 12, 10, 0, 25));
    Put(folder, "notes.jpg", "not a photo\n", Utc(2024, 6, 12, 10, 0, 35));
    Put(folder, "empty.jpg", "", Utc(2024, 6, 12, 10, 0, 45));
    // A PNG whose EXIF Exiv2 wrote, and one without.
    Put(folder, "shot.png", kTinyPng, copy);
    {
        auto image = Exiv2::ImageFactory::open(folder / "shot.png");
        image->readMetadata();
        image->exifData()["Exif.Photo.DateTimeOriginal"] = "2024:06:12 10:00:05";
        image->writeMetadata();
        ASSERT_EQ(
            utimensat(AT_FDCWD, (folder / "shot.png").c_str(),
                      std::array<timespec, 2>{timespec{copy, 0}, timespec{copy, 0}}.data(), 0),
            0);
    }
    Put(folder, "plain.png", kTinyPng, Utc(2024, 6, 12, 10, 0, 2));

    const Names ascending{"IMG_9998.JPG", "plain.png",    "shot.png",    "IMG_9999.JPG",
                          "edit.jpg",     "IMG_0001.JPG", "damaged.jpg", "IMG_0002.JPG",
                          "notes.jpg",    "BURST_3.JPG",  "BURST_1.JPG", "BURST_2.JPG",
                          "empty.jpg",    "TIE_0.jpg",    "TIE_A.JPG",   "TIE_B.JPG"};
    const Names descending{"TIE_0.jpg",    "TIE_A.JPG",   "TIE_B.JPG",    "empty.jpg",
                           "BURST_2.JPG",  "BURST_1.JPG", "BURST_3.JPG",  "notes.jpg",
                           "IMG_0002.JPG", "damaged.jpg", "IMG_0001.JPG", "edit.jpg",
                           "IMG_9999.JPG", "shot.png",    "plain.png",    "IMG_9998.JPG"};
    for (const bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "ascending");
        ::testing::internal::CaptureStderr();
        ::testing::internal::CaptureStdout();
        const OrderedList list = TakenOrderOf(folder.path(), invert);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "no library output";
        EXPECT_EQ(list.names, invert ? descending : ascending);
    }
}

// The oracle: what Exiv2 itself reports for each file, through its own file
// access, the modification time where it reports none.
CaptureTime ReportedTime(const std::string& path) {
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const auto date = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
    if (date == exif.end()) {
        struct stat st {};
        stat(path.c_str(), &st);
        return UtcTime(st.st_mtim.tv_sec, static_cast<std::uint32_t>(st.st_mtim.tv_nsec));
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    EXPECT_EQ(std::sscanf(date->toString().c_str(), "%d:%d:%d %d:%d:%d", &y, &mo, &d, &h, &mi, &s),
              6);
    const auto day = std::chrono::sys_days(std::chrono::year(y) / mo / d);
    const std::int64_t seconds = day.time_since_epoch().count() * 86400LL + h * 3600 + mi * 60 + s;
    std::uint32_t nanos = 0;
    const auto sub = exif.findKey(Exiv2::ExifKey("Exif.Photo.SubSecTimeOriginal"));
    if (sub != exif.end()) {
        std::string digits = sub->toString();
        digits.resize(9, '0');
        nanos = static_cast<std::uint32_t>(std::stoul(digits));
    }
    // OffsetTimeOriginal, which Exiv2 0.27 knows by number only.
    const auto offset = exif.findKey(Exiv2::ExifKey("Exif.Photo.0x9011"));
    if (offset == exif.end()) return CaptureTime{seconds, nanos};
    int hours = 0, minutes = 0;
    EXPECT_EQ(std::sscanf(offset->toString().c_str(), "%d:%d", &hours, &minutes), 2);
    return CaptureTime{seconds, nanos, hours * 3600 + (hours < 0 ? -minutes : minutes) * 60};
}

TEST(PhotoFilesTest, AFolderOfPhotosFollowsTheCaptureTimesExiv2Reports) {
    testing::ListedTrip trip(3000, 7);
    Listing& listing = trip.listing;
    ASSERT_EQ(trip.by_name.size(), trip.times.size());

    std::map<std::string, CaptureTime> reported;
    for (const std::string& name : trip.by_name) {
        reported[name] = ReportedTime(trip.folder / name);
        ASSERT_EQ(reported[name], trip.times.at(name)) << name << ": the folder is not as made";
    }
    for (const bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "ascending");
        EXPECT_EQ(BuildOrderedList(listing, Order::kDateTaken, invert, {}).names,
                  testing::SortedByTime(trip.by_name, reported, invert));
    }
    // The name order is not the capture order here, nor is the file time.
    EXPECT_NE(BuildOrderedList(listing, Order::kDateTaken, false, {}).names, trip.by_name);
    EXPECT_NE(BuildOrderedList(listing, Order::kDateTaken, false, {}).names,
              BuildOrderedList(listing, Order::kDate, false, {}).names);
}

// Each (name, bytes) written to a folder of its own and read together, as a
// listing reads them (over several threads).
std::vector<std::optional<CaptureTime>> CaptureTimesOf(
    const std::vector<std::pair<std::string, std::string>>& files) {
    TempFolder folder;
    Names names;
    for (const auto& [name, bytes] : files) {
        folder.Write(name, bytes);
        names.push_back(name);
    }
    const auto directory = MakeSystemFileSystem()->Enter(folder.path());
    EXPECT_TRUE(directory);
    return directory ? directory->CaptureTimes(names)
                     : std::vector<std::optional<CaptureTime>>(names.size());
}

std::string RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    return bytes;
}

const std::vector<std::pair<unsigned, std::string>> kBurst = {{0x9003, "2024:06:12 10:00:40"},
                                                              {0x9291, "25"}};
const CaptureTime kBurstTime = WallClockTime(2024, 6, 12, 10, 0, 40, 250000000);

TEST(PhotoFilesTest, FilesExiv2CannotReadHaveNoCaptureTime) {
    const std::string iso_box = "\0\0\0\x18"s + "ftyp";
    const std::string tiff = ExifTiff(kBurst);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"text.jpg", "This is not a photo, only a line of text.\n"},
        {"long text.jpg", std::string(5000, 'x') + "\n"},
        {"random 24.jpg", RandomBytes(24, 1)},
        {"random 4k.jpg", RandomBytes(4096, 2)},
        {"random 100k.nef", RandomBytes(100000, 3)},
        {"one byte.jpg", "\xff"},
        {"zeros.jpg", std::string(4096, '\0')},
        {"ones.cr2", std::string(4096, '\xff')},
        {"photo.heic", iso_box + "heic" + "\0\0\0\0mif1heic"s + RandomBytes(200, 4)},
        {"photo.cr3", iso_box + "crx " + "\0\0\0\x01"s + "crx isom" + RandomBytes(200, 5)},
        {"clip.mp4", iso_box + "isom" + "\0\0\x02\0isomiso2"s + RandomBytes(200, 6)},
        {"scan.pdf",
         "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\ntrailer\n%%EOF\n"},
        {"jpeg marker only.jpg", "\xff\xd8"},
        {"jpeg cut in a marker.jpg", "\xff\xd8\xff"},
        {"jpeg cut in a length.jpg", "\xff\xd8\xff\xe1\x00"},
        {"jpeg segment past the end.jpg",
         "\xff\xd8\xff\xe1\xff\xf0"
         "Exif\0\0II*\0"s},
        {"tiff header only.tif", "II*\0"s},
        {"tiff ifd past the end.tif", "II*\0\xf0\xff\xff\xff"s},
        {"tiff ifd cut.tif", tiff.substr(0, 20)},
        {"motorola tiff header.nef", "MM\0*\0\0\0\x08\0\x01"s},
        {"png signature only.png", testing::kTinyPng.substr(0, 8)},
        {"png cut in IHDR.png", testing::kTinyPng.substr(0, 20)},
        {"webp header only.webp", "RIFF\x04\0\0\0WEBP"s},
        {"webp chunk past the end.webp", "RIFF\xff\xff\0\0WEBPVP8X\xff\xff\0\0"s},
    };
    const auto times = CaptureTimesOf(cases);
    ASSERT_EQ(times.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(times[i], std::nullopt) << cases[i].first;
}

// A raw photo that another program cuts short while it is read: the reader
// was told the size before the cut, maps that much, and the parser reaches
// pages past the new end of the file.
TEST(PhotoFilesTest, ARawCutShortWhileReadHasNoTime) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // IFD0, the Exif IFD and DateTimeOriginal's text on the first page;
    // SubSecTimeOriginal's text three pages on.
    const std::string subsec = std::string("123456789") + '\0';
    std::string raw = ExifTiff({{0x9003, "2024:06:12 10:00:40"}, {0x9291, "123456789"}});
    const std::size_t subsec_at = raw.size() - subsec.size();
    const std::size_t offset_field = 8 + 18 + 2 + 12 + 8;  // the second Exif tag's value
    ASSERT_EQ(raw.substr(subsec_at), subsec);
    ASSERT_EQ(static_cast<unsigned char>(raw[offset_field]), subsec_at);
    const std::size_t far = 3 * page;
    raw = raw.substr(0, subsec_at) + std::string(far - subsec_at, '\0') + subsec;
    for (int i = 0; i < 4; ++i) raw[offset_field + i] = static_cast<char>((far >> (8 * i)) & 0xFF);

    struct Case {
        const char* what;
        std::size_t cut_to;
        std::optional<CaptureTime> time;
    };
    const Case cases[] = {
        {"whole", raw.size(), WallClockTime(2024, 6, 12, 10, 0, 40, 123456789)},
        {"cut after the first page", page, std::nullopt},
        {"cut just after the date", subsec_at, std::nullopt},
        {"cut inside the last page", far + 2, std::nullopt},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        folder.Write("cut.cr2", raw);
        const int fd = open((folder / "cut.cr2").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(c.cut_to)), 0);
        EXPECT_EQ(ReadCaptureTime(fd, raw.size(), "cut.cr2"), c.time);
        close(fd);
    }
}

TEST(PhotoFilesDeathTest, ASigbusOutsideTheReadersMappingsStillEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    folder.Write("photo.tif", ExifTiff(kBurst) + std::string(2 * page, '\0'));
    const int fd = open((folder / "photo.tif").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Reading a TIFF maps it: the reader's handler is in place from here on.
    ASSERT_EQ(ReadCaptureTime(fd, 2 * page, "photo.tif"), kBurstTime);
    const auto* mapped =
        static_cast<const volatile char*>(mmap(nullptr, 2 * page, PROT_READ, MAP_PRIVATE, fd, 0));
    ASSERT_NE(mapped, MAP_FAILED);
    ASSERT_EQ(ftruncate(fd, 0), 0);
    EXPECT_DEATH(static_cast<void>(mapped[page]), "");
    munmap(const_cast<char*>(mapped), 2 * page);
    close(fd);
}

// Reads the capture times of `names` with one descriptor to spare, and
// ends the process: status 0 when every file gave kBurstTime.
[[noreturn]] void ReadWithOneDescriptorSpare(const std::string& path, const Names& names) {
    const auto directory = MakeSystemFileSystem()->Enter(path);
    // The sanitizers' runtime opens files when a thread first starts: before
    // the limit, not under it.
    directory->CaptureTimes(names);
    // Descriptors below the lowest free one are all taken: a limit just
    // above it leaves exactly one.
    const int lowest_free = dup(0);
    close(lowest_free);
    const auto cap = static_cast<rlim_t>(lowest_free + 1);
    const rlimit limit{cap, cap};
    setrlimit(RLIMIT_NOFILE, &limit);
    const auto times = directory->CaptureTimes(names);
    const bool all = std::all_of(times.begin(), times.end(),
                                 [](const auto& time) { return time == kBurstTime; });
    std::_Exit(all ? 0 : 1);
}

// With one descriptor to spare, the readers on several cores take turns for
// it; none quietly gives up on its file.
TEST(PhotoFilesDeathTest, FewDescriptorsStillGiveEveryFileItsTime) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    Names names;
    for (int i = 0; i < 200; ++i) {
        names.push_back("p" + std::to_string(i) + ".jpg");
        folder.Write(names.back(), Jpeg("2024:06:12 10:00:40", "25"));
    }
    EXPECT_EXIT(ReadWithOneDescriptorSpare(folder.path(), names), ::testing::ExitedWithCode(0), "");
}

// The fixtures Exiv2 reads kBurstTime from, each in a format it knows.
std::vector<std::pair<std::string, std::string>> BurstPhotos() {
    return {
        {"jpg", Jpeg("2024:06:12 10:00:40", "25")},
        {"tif", ExifTiff(kBurst)},
        {"nef", ExifTiff(kBurst, true)},
        {"png", Png(ExifTiff(kBurst))},
        {"webp", Webp(ExifTiff(kBurst))},
        // The box reader's kinds, through the real folder too.
        {"heic", testing::Heif(ExifTiff(kBurst))},
        {"avif", testing::Heif(ExifTiff(kBurst), {.brand = "avif", .in_idat = true})},
        {"cr3", testing::Cr3(testing::FlatTiff({{0x010f, "Canon"}}), testing::FlatTiff(kBurst))},
        {"mov",
         testing::Movie(
             {.brand = "qt  ", .created = 3800000000u, .apple_date = "2024-06-12T10:00:40.25"})}};
}

TEST(PhotoFilesTest, APhotoCutAnywhereHasItsOwnTimeOrNone) {
    for (const auto& [extension, bytes] : BurstPhotos()) {
        SCOPED_TRACE(extension);
        std::vector<std::pair<std::string, std::string>> files = {{"whole." + extension, bytes}};
        for (std::size_t size = 1; size < bytes.size(); ++size)
            files.emplace_back(std::to_string(size) + "." + extension, bytes.substr(0, size));
        const auto times = CaptureTimesOf(files);
        ASSERT_EQ(times.size(), files.size());
        ASSERT_EQ(times[0], kBurstTime) << "the whole photo";
        for (std::size_t i = 1; i < files.size(); ++i) {
            if (times[i]) {
                EXPECT_EQ(times[i], kBurstTime) << files[i].first;
            }
        }
    }
}

TEST(PhotoFilesTest, SpoiltPhotosGiveATimeOrNoneAndNeverStopTheProgram) {
    // Deterministic rounds of the damage files meet: bytes overwritten, runs
    // zeroed or set, pieces cut out or repeated, offsets made huge.
    std::mt19937 random(29);
    const auto below = [&](std::size_t n) { return n == 0 ? 0 : random() % n; };
    constexpr int kRounds = 2000;
    for (const auto& [extension, bytes] : BurstPhotos()) {
        SCOPED_TRACE(extension);
        std::vector<std::pair<std::string, std::string>> files;
        for (int round = 0; round < kRounds; ++round) {
            std::string spoilt = bytes;
            for (int k = 0; k < 1 + round % 4; ++k) {
                const std::size_t at = below(spoilt.size());
                switch (random() % 5) {
                    case 0:
                        spoilt[at] = static_cast<char>(random());
                        break;
                    case 1:
                        std::fill_n(spoilt.begin() + at,
                                    std::min<std::size_t>(spoilt.size() - at, 1 + below(16)),
                                    random() % 2 ? '\0' : '\xff');
                        break;
                    case 2:
                        spoilt.erase(at, 1 + below(16));
                        break;
                    case 3:
                        spoilt.insert(at, spoilt.substr(below(spoilt.size()), 1 + below(32)));
                        break;
                    default:
                        for (std::size_t i = at; i < std::min(spoilt.size(), at + 4); ++i)
                            spoilt[i] = static_cast<char>(i % 2 ? random() : 0xff);
                        break;
                }
                if (spoilt.empty()) spoilt = bytes.substr(0, 1);
            }
            files.emplace_back(std::to_string(round) + "." + extension, spoilt);
        }
        const auto times = CaptureTimesOf(files);
        ASSERT_EQ(times.size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            // A spoilt digit may make another date; never one no clock shows.
            if (times[i]) {
                EXPECT_LT(times[i]->nanoseconds, 1000000000u) << files[i].first;
                EXPECT_GE(*times[i], WallClockTime(1, 1, 1, 0, 0, 0)) << files[i].first;
                EXPECT_LE(*times[i], WallClockTime(9999, 12, 31, 23, 59, 59, 999999999))
                    << files[i].first;
            }
        }
    }
}

}  // namespace
}  // namespace quillomate
