// Capture times read from real files made here: JPEGs with an EXIF block
// built byte by byte, a PNG tagged through Exiv2, and files Exiv2 cannot read.
#include <fcntl.h>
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

#include "engine/listing.h"
#include "platform/file_system.h"
#include "temp_folder.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;
using testing::TempFolder;

// A 16x16 grey baseline JPEG after its SOI marker.
const std::string kTinyJpegBody = [] {
    const char* hex =
        "ffdb0043000d090a0b0a080d0b0a0b0e0e0d0f13201513121213271c1e17202e"
        "2931302e292d2c333a4a3e333646372c2d405741464c4e525352323e5a615a50"
        "604a51524fffc0000b080010001001011100ffc4001500010100000000000000"
        "000000000000000005ffc40014100100000000000000000000000000000000ff"
        "da0008010100003f00be03ffd9";
    std::string bytes;
    for (const char* p = hex; p[0] != '\0'; p += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
    return bytes;
}();

const std::string kTinyPng = [] {
    const char* hex =
        "89504e470d0a1a0a0000000d49484452000000010000000108000000003a7e9b55"
        "0000000a49444154789c636800000082008177cd72b60000000049454e44ae426082";
    std::string bytes;
    for (const char* p = hex; p[0] != '\0'; p += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
    return bytes;
}();

void PutLE16(std::string& out, unsigned v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void PutLE32(std::string& out, unsigned v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// An APP1 segment as cameras write it: little-endian TIFF, IFD0 pointing to
// an Exif IFD with the ASCII date tags given (tag, text), sorted by tag.
std::string ExifSegment(std::vector<std::pair<unsigned, std::string>> tags) {
    std::sort(tags.begin(), tags.end());
    const unsigned ifd0_at = 8, exif_at = ifd0_at + 2 + 12 + 4;
    const unsigned data_at = exif_at + 2 + 12 * static_cast<unsigned>(tags.size()) + 4;
    std::string tiff = "II*";
    tiff.push_back('\0');
    PutLE32(tiff, ifd0_at);
    PutLE16(tiff, 1);
    PutLE16(tiff, 0x8769);
    PutLE16(tiff, 4);
    PutLE32(tiff, 1);
    PutLE32(tiff, exif_at);
    PutLE32(tiff, 0);
    PutLE16(tiff, static_cast<unsigned>(tags.size()));
    std::string data;
    for (const auto& [tag, text] : tags) {
        std::string blob = text;
        blob.push_back('\0');
        PutLE16(tiff, tag);
        PutLE16(tiff, 2);
        PutLE32(tiff, static_cast<unsigned>(blob.size()));
        if (blob.size() <= 4) {
            blob.resize(4, '\0');
            tiff += blob;
        } else {
            PutLE32(tiff, data_at + static_cast<unsigned>(data.size()));
            if (blob.size() % 2 != 0) blob.push_back('\0');
            data += blob;
        }
    }
    PutLE32(tiff, 0);
    tiff += data;
    std::string payload = std::string("Exif\0\0", 6) + tiff;
    std::string segment = "\xff\xe1";
    segment.push_back(static_cast<char>((payload.size() + 2) >> 8));
    segment.push_back(static_cast<char>((payload.size() + 2) & 0xFF));
    return segment + payload;
}

std::string Jpeg(const std::string& taken = {}, const std::string& subsec = {},
                 const std::string& offset = {}) {
    std::string head;
    if (!taken.empty()) {
        std::vector<std::pair<unsigned, std::string>> tags{{0x9003, taken}};
        if (!subsec.empty()) tags.emplace_back(0x9291, subsec);
        if (!offset.empty()) tags.emplace_back(0x9011, offset);
        head = ExifSegment(tags);
    }
    return "\xff\xd8" + head + kTinyJpegBody;
}

// Writes a file and gives it a modification time (seconds since the epoch).
void Put(const std::string& path, const std::string& bytes, std::time_t modified) {
    std::ofstream(path, std::ios::binary) << bytes;
    const timespec times[2] = {{modified, 0}, {modified, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

std::time_t Utc(int y, int mo, int d, int h, int mi, int s) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return timegm(&tm);
}

OrderedList TakenOrderOf(const std::string& folder, bool invert) {
    static const auto fs = MakeSystemFileSystem();
    static const auto collation = MakeLocaleCollation();
    Listing listing(*fs, *collation);
    listing.ApplyFilePath(folder);
    listing.SetPatternText("*.*");
    return BuildOrderedList(listing, 2, invert, {});
}

// The tests run with TZ=UTC: local modification times are UTC ones.
TEST(PhotoFilesTest, OrdersAFolderOfMixedFilesByWhenTheyWereTaken) {
    TempFolder folder;
    const std::time_t copy = Utc(2024, 6, 20, 12, 0, 0);
    // Copied from the card in reverse: the modification times say nothing.
    Put(folder / "IMG_9998.JPG", Jpeg("2024:06:12 10:00:00"), copy + 9);
    Put(folder / "IMG_9999.JPG", Jpeg("2024:06:12 10:00:10"), copy + 8);
    Put(folder / "IMG_0001.JPG", Jpeg("2024:06:12 10:00:20"), copy + 7);
    Put(folder / "IMG_0002.JPG", Jpeg("2024:06:12 10:00:30"), copy + 6);
    // A burst within one second, told apart by its sub-seconds only.
    Put(folder / "BURST_1.JPG", Jpeg("2024:06:12 10:00:40", "30"), copy + 5);
    Put(folder / "BURST_2.JPG", Jpeg("2024:06:12 10:00:40", "5"), copy + 4);
    Put(folder / "BURST_3.JPG", Jpeg("2024:06:12 10:00:40", "10"), copy + 3);
    // Same capture time: the name order decides, with a file whose only time
    // is its modification time among them.
    Put(folder / "TIE_B.JPG", Jpeg("2024:06:12 10:00:50"), copy + 2);
    Put(folder / "TIE_A.JPG", Jpeg("2024:06:12 10:00:50"), copy + 1);
    Put(folder / "TIE_0.jpg", Jpeg(), Utc(2024, 6, 12, 10, 0, 50));
    // No EXIF, damaged, not an image: their modification times place them.
    Put(folder / "edit.jpg", Jpeg(), Utc(2024, 6, 12, 10, 0, 15));
    std::string damaged = Jpeg("2024:01:01 00:00:00");
    damaged[4] = '\x7f';  // the EXIF block claims more than the file holds
    damaged.resize(40);
    Put(folder / "damaged.jpg", damaged, Utc(2024, 6, 12, 10, 0, 25));
    Put(folder / "notes.jpg", "not a photo\n", Utc(2024, 6, 12, 10, 0, 35));
    Put(folder / "empty.jpg", "", Utc(2024, 6, 12, 10, 0, 45));
    // A PNG whose EXIF Exiv2 wrote, and one without.
    Put(folder / "shot.png", kTinyPng, copy);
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
    Put(folder / "plain.png", kTinyPng, Utc(2024, 6, 12, 10, 0, 2));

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

// A folder of photos from a trip, made like the bench kit's mkphotos: a
// camera whose counter wraps past 9999, a phone, a second camera whose
// clock runs 3 minutes behind, bursts told apart by sub-seconds, exports
// without EXIF; the files copied from the card in random order.
std::map<std::string, CaptureTime> MakeTrip(const std::string& dir, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::map<std::string, CaptureTime> truth;
    std::time_t t = Utc(2024, 6, 12, 8, 0, 0);
    int counter_a = 9800, counter_b = 1, exports = 1;
    const std::time_t copy = Utc(2024, 6, 20, 10, 0, 0);
    char name[64], stamp[32], subsec[8];
    while (static_cast<int>(truth.size()) < count) {
        t += 1 + static_cast<std::time_t>(unit(rng) * 60);
        const int shots = unit(rng) < 0.05 ? 3 + static_cast<int>(unit(rng) * 5) : 1;
        std::vector<int> subs;
        for (int i = 0; i < shots; ++i) subs.push_back(static_cast<int>(unit(rng) * 100));
        std::sort(subs.begin(), subs.end());
        for (const int sub : subs) {
            const double kind = unit(rng);
            std::time_t clock = t;
            std::string bytes;
            std::snprintf(subsec, sizeof subsec, "%02d", sub);
            std::time_t modified = copy + static_cast<std::time_t>(unit(rng) * 180);
            if (kind < 0.6) {
                std::snprintf(name, sizeof name, "IMG_%04d.JPG", counter_a);
                counter_a = counter_a % 9999 + 1;
            } else if (kind < 0.9) {
                std::tm tm{};
                gmtime_r(&t, &tm);
                std::strftime(stamp, sizeof stamp, "%Y%m%d_%H%M%S", &tm);
                std::snprintf(name, sizeof name, "PXL_%s%s0.jpg", stamp, subsec);
            } else if (kind < 0.97) {
                clock = t - 180;
                std::snprintf(name, sizeof name, "DSC_%04d.JPG", counter_b++);
            } else {
                std::snprintf(name, sizeof name, "edit_%04d.jpg", exports++);
                modified = t;
            }
            std::tm tm{};
            gmtime_r(&clock, &tm);
            std::strftime(stamp, sizeof stamp, "%Y:%m:%d %H:%M:%S", &tm);
            const bool has_exif = kind < 0.97;
            std::string path = dir + "/" + name;
            while (std::filesystem::exists(path)) path.insert(path.size() - 4, "_1");
            Put(path,
                has_exif ? Jpeg(stamp, subsec, kind < 0.9 && kind >= 0.6 ? "+02:00" : "") : Jpeg(),
                modified);
            const std::string leaf = path.substr(dir.size() + 1);
            truth[leaf] = has_exif ? CaptureTime{clock, static_cast<std::uint32_t>(sub) * 10000000u}
                                   : CaptureTime{modified - modified % 2, 0};
        }
    }
    return truth;
}

// The oracle: what Exiv2 itself reports for each file, through its own file
// access, the modification time (to its even second) where it reports none.
CaptureTime ReportedTime(const std::string& path) {
    auto image = Exiv2::ImageFactory::open(path);
    image->readMetadata();
    const Exiv2::ExifData& exif = image->exifData();
    const auto date = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
    if (date == exif.end()) {
        struct stat st {};
        stat(path.c_str(), &st);
        return CaptureTime{st.st_mtime - st.st_mtime % 2, 0};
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
    return CaptureTime{seconds, nanos};
}

TEST(PhotoFilesTest, AFolderOfPhotosFollowsTheCaptureTimesExiv2Reports) {
    TempFolder folder;
    const std::map<std::string, CaptureTime> truth = MakeTrip(folder.path(), 3000, 7);
    const auto fs = MakeSystemFileSystem();
    const auto collation = MakeLocaleCollation();
    Listing listing(*fs, *collation);
    listing.ApplyFilePath(folder.path());
    listing.SetPatternText("*.jpg");
    const Names by_name = listing.Names();
    ASSERT_EQ(by_name.size(), truth.size());

    std::map<std::string, CaptureTime> reported;
    for (const std::string& name : by_name) {
        reported[name] = ReportedTime(folder / name);
        ASSERT_EQ(reported[name], truth.at(name)) << name << ": the folder is not as made";
    }
    for (const bool invert : {false, true}) {
        SCOPED_TRACE(invert ? "inverted" : "ascending");
        // Slow and plainly right: the name order, stably sorted by time.
        Names expected = by_name;
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& a, const auto& b) {
            return invert ? reported[b] < reported[a] : reported[a] < reported[b];
        });
        EXPECT_EQ(BuildOrderedList(listing, 2, invert, {}).names, expected);
    }
    // The name order is not the capture order here, nor is the file time.
    EXPECT_NE(BuildOrderedList(listing, 2, false, {}).names, by_name);
    EXPECT_NE(BuildOrderedList(listing, 2, false, {}).names,
              BuildOrderedList(listing, 0, false, {}).names);
}

}  // namespace
}  // namespace quillomate
