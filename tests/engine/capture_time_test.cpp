// Capture times on whichever platform the tests run: the EXIF reader (the
// Windows platform's) on bytes, whole and damaged, and the system file
// system's capture times (Exiv2 on Linux, the EXIF reader on Windows) on the
// same photo folders.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "engine/listing/listing.h"
#include "platform/exif_reader.h"
#include "platform/file_system.h"
#include "support/photo_fixtures.h"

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

// Photos without a whole DateTimeOriginal: the tags after it, in the Exif
// IFD and in IFD0, and the offset of another tag where the time's own has
// none.
struct FallbackCase {
    const char* what;
    std::vector<std::pair<unsigned, std::string>> exif, ifd0;
    std::optional<CaptureTime> time;
};
std::vector<FallbackCase> FallbackCases() {
    const std::string at = "2024:06:12 10:00:40", other = "2020:01:01 00:00:00";
    const CaptureTime plain = WallClockTime(2024, 6, 12, 10, 0, 40);
    const auto with_offset = [](CaptureTime time, std::int32_t offset) {
        time.utc_offset = offset;
        return time;
    };
    return {
        {"a clock never set, digitised right",
         {{0x9003, "0000:00:00 00:00:00"}, {0x9004, at}, {0x9292, "25"}},
         {},
         kBurstTime},
        {"blanks taken, digitised right",
         {{0x9003, std::string(19, ' ')}, {0x9004, at}},
         {},
         plain},
        {"only when the file was written, in IFD0", {{0x9290, "25"}}, {{0x0132, at}}, kBurstTime},
        {"IFD0's time only, no Exif IFD tags", {}, {{0x0132, at}}, plain},
        {"taken before digitised and written",
         {{0x9003, at}, {0x9004, other}},
         {{0x0132, other}},
         plain},
        {"OffsetTime alone gives the offset",
         {{0x9003, at}, {0x9010, "+02:00"}},
         {},
         with_offset(plain, 7200)},
        {"the time's own offset first",
         {{0x9003, at}, {0x9011, "+02:00"}, {0x9010, "-05:00"}},
         {},
         with_offset(plain, 7200)},
        {"the digitised time with its own offset",
         {{0x9004, at}, {0x9012, "+01:00"}, {0x9010, "-05:00"}},
         {},
         with_offset(plain, 3600)},
        {"no real date anywhere",
         {{0x9003, "0000:00:00 00:00:00"}, {0x9011, "+02:00"}},
         {{0x0132, "    :  :     :  :  "}},
         std::nullopt},
    };
}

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

// A file cut short anywhere has its own time or none, read from exactly
// the bytes left.
void ExpectEveryCutGivesItsTimeOrNone(const ReaderCase& c) {
    for (std::size_t size = 0; size < c.bytes.size(); ++size) {
        const std::string cut = c.bytes.substr(0, size);
        const auto time = ReadExifCaptureTime(std::string_view(cut));
        if (time) {
            ASSERT_EQ(time, c.time) << "cut to " << size;
        }
    }
}

TEST(ExifReaderTest, ReadsTheCaptureTimeOfEachFormat) {
    for (const ReaderCase& c : ReaderCases())
        EXPECT_EQ(ReadExifCaptureTime(c.bytes), c.time) << c.what;
}

// A screenshot's PNG often says when only in a "Creation Time" text, in
// one of several forms; an eXIf chunk comes first, and a file cut short
// after it keeps what it said.
std::vector<ReaderCase> PngCases() {
    using testing::PngChunk;
    using testing::PngWith;
    const std::string key("Creation Time\0", 14);
    const CaptureTime plain = WallClockTime(2024, 7, 14, 15, 30, 0);
    const auto offset = [](CaptureTime time, std::int32_t seconds) {
        time.utc_offset = seconds;
        return time;
    };
    const std::string exif_png =
        PngWith(PngChunk("eXIf", ExifTiff(kBurst)) + PngChunk("tEXt", key + "2024-07-14T15:30:00"));
    return {
        {"ISO 8601", PngWith(PngChunk("tEXt", key + "2024-07-14T15:30:00")), plain},
        {"ISO 8601 with its offset", PngWith(PngChunk("tEXt", key + "2024-07-14T15:30:00+02:00")),
         offset(plain, 7200)},
        {"EXIF's form", PngWith(PngChunk("tEXt", key + "2024:07:14 15:30:00")), plain},
        {"RFC 1123", PngWith(PngChunk("tEXt", key + "Sun, 14 Jul 2024 15:30:00 +0200")),
         offset(plain, 7200)},
        {"RFC 1123 in GMT, a day of one digit",
         PngWith(PngChunk("tEXt", key + "Thu, 4 Jul 2024 15:30:00 GMT")),
         offset(WallClockTime(2024, 7, 4, 15, 30, 0), 0)},
        {"iTXt",
         PngWith(PngChunk("iTXt", key + std::string("\0\0en\0\0", 6) + "2024-07-14T15:30:00")),
         plain},
        {"iTXt compressed: not read",
         PngWith(PngChunk("iTXt", key + std::string("\1\0\0\0", 4) + "x")), std::nullopt},
        {"another keyword",
         PngWith(PngChunk("tEXt", std::string("Software\0", 9) + "2024-07-14T15:30:00")),
         std::nullopt},
        {"no date", PngWith(PngChunk("tEXt", key + "yesterday")), std::nullopt},
        {"February 30th", PngWith(PngChunk("tEXt", key + "Fri, 30 Feb 2024 15:30:00 GMT")),
         std::nullopt},
        {"the eXIf chunk first", exif_png, kBurstTime},
        {"cut short after the eXIf chunk", exif_png.substr(0, exif_png.size() - 20), kBurstTime},
    };
}

TEST(ExifReaderTest, APngSaysWhenInItsEXIFOrItsCreationTime) {
    for (const ReaderCase& c : PngCases())
        EXPECT_EQ(ReadExifCaptureTime(c.bytes), c.time) << c.what;
}

// A JPEG's XMP segment around `xml`.
std::string XmpSegment(const std::string& xml) {
    const std::string payload = std::string("http://ns.adobe.com/xap/1.0/\0", 29) +
                                "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF><rdf:Description " +
                                xml + "</rdf:RDF></x:xmpmeta>";
    std::string segment = "\xff\xe1";
    segment.push_back(static_cast<char>((payload.size() + 2) >> 8));
    segment.push_back(static_cast<char>((payload.size() + 2) & 0xFF));
    return segment + payload;
}

// Dates only in XMP, as editors write them, and XMP's zone for an EXIF time
// that has none.
std::vector<ReaderCase> XmpCases() {
    const CaptureTime plain = WallClockTime(2024, 7, 14, 15, 30, 0);
    const auto zoned = [](CaptureTime time, std::int32_t offset) {
        time.utc_offset = offset;
        return time;
    };
    const auto jpeg = [](const std::string& segments) {
        return "\xff\xd8" + segments + kTinyJpegBody;
    };
    return {
        {"an attribute", jpeg(XmpSegment("exif:DateTimeOriginal='2024-07-14T15:30:00+02:00'/>")),
         zoned(plain, 7200)},
        {"an element, its seconds left out",
         jpeg(XmpSegment("><photoshop:DateCreated>2024-07-14T15:30</photoshop:DateCreated>"
                         "</rdf:Description>")),
         plain},
        {"taken before created",
         jpeg(XmpSegment("xmp:CreateDate=\"2020-01-01T00:00:00\" "
                         "exif:DateTimeOriginal=\"2024-07-14T15:30:00\"/>")),
         plain},
        {"EXIF first",
         jpeg(ExifSegment(kBurst) + XmpSegment("xmp:CreateDate='2020-01-01T00:00:00'/>")),
         kBurstTime},
        {"EXIF's time, XMP's zone",
         jpeg(ExifSegment(kBurst) +
              XmpSegment("exif:DateTimeOriginal='2024-06-12T10:00:40.25-05:00'/>")),
         zoned(kBurstTime, -5 * 3600)},
        {"another time's zone is not taken",
         jpeg(ExifSegment(kBurst) + XmpSegment("xmp:CreateDate='2024-06-12T11:00:00-05:00'/>")),
         kBurstTime},
        {"a name only like it", jpeg(XmpSegment("myexif:DateTimeOriginal='2024-07-14T15:30:00'/>")),
         std::nullopt},
        {"no date", jpeg(XmpSegment("xmp:CreateDate='soon'/>")), std::nullopt},
    };
}

TEST(ExifReaderTest, XmpSaysWhenWhereExifDoesNot) {
    for (const ReaderCase& c : XmpCases())
        EXPECT_EQ(ReadExifCaptureTime(c.bytes), c.time) << c.what;
}

// The PNG's texts, XMP and the tags after DateTimeOriginal, cut anywhere and
// spoilt byte by byte: a time or none, never a read outside the bytes
// (AddressSanitizer watches), never a hang. Cut short, such a file may give
// another of the times it holds, or its time without the zone.
TEST(ExifReaderTest, TheFallbacksSurviveEveryCutAndSpoiltByte) {
    std::vector<ReaderCase> cases = PngCases();
    for (ReaderCase& c : XmpCases()) cases.push_back(std::move(c));
    for (const FallbackCase& c : FallbackCases())
        cases.push_back({c.what, "\xff\xd8" + ExifSegment(c.exif, c.ifd0) + kTinyJpegBody, c.time});
    std::mt19937 random(29);
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t size = 0; size < c.bytes.size(); ++size) {
            const std::string cut = c.bytes.substr(0, size);
            const auto time = ReadExifCaptureTime(std::string_view(cut));
            if (time) {
                ASSERT_LT(time->nanoseconds, 1'000'000'000u) << "cut to " << size;
            }
        }
        for (int round = 0; round < 1000; ++round) {
            std::string spoilt = c.bytes;
            for (int k = 0; k < 1 + round % 4; ++k)
                spoilt[random() % spoilt.size()] = static_cast<char>(random());
            const auto time = ReadExifCaptureTime(std::string_view(spoilt));
            // A spoilt digit may make any other valid date.
            if (time) {
                ASSERT_LT(time->nanoseconds, 1'000'000'000u) << "round " << round;
            }
        }
    }
}

TEST(ExifReaderTest, ATimeNotTakenComesFromTheTagsAfterIt) {
    for (const FallbackCase& c : FallbackCases()) {
        for (const bool big : {false, true}) {
            const std::string tiff = ExifTiff(c.exif, big, c.ifd0);
            EXPECT_EQ(ReadExifCaptureTime(tiff), c.time) << c.what << (big ? ", Motorola" : "");
            // Cut short, a file with other dates may give one of those, and
            // one with an offset the time without it.
            const auto other_date = [](const auto& tags) {
                return std::any_of(tags.begin(), tags.end(),
                                   [](const auto& tag) { return tag.second.starts_with("2020"); });
            };
            if (!other_date(c.exif) && !other_date(c.ifd0) && !(c.time && c.time->utc_offset))
                ExpectEveryCutGivesItsTimeOrNone({c.what, tiff, c.time});
        }
        const std::string jpeg = "\xff\xd8" + ExifSegment(c.exif, c.ifd0) + kTinyJpegBody;
        EXPECT_EQ(ReadExifCaptureTime(jpeg), c.time) << c.what << ", JPEG";
    }
}

TEST(ExifReaderTest, ADamagedFileHasNoTimeOrItsOwn) {
    // Every cut and a thousand spoilt bytes of each file: the reader may find
    // the time or none, never another, and never reads outside the bytes
    // (AddressSanitizer watches on Linux; a copy of exactly the cut size
    // leaves no slack).
    std::mt19937 random(13);
    for (const ReaderCase& c : ReaderCases()) {
        SCOPED_TRACE(c.what);
        ExpectEveryCutGivesItsTimeOrNone(c);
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

// ISO base media files: photos whose EXIF item lies where iloc says, CR3's
// TIFF blocks, videos' times.
constexpr std::uint64_t k1904 = 2082844800;  // seconds from 1904 to 1970
const std::vector<std::pair<unsigned, std::string>> kPhoneBurst = {
    {0x9003, "2024:06:12 10:00:40"}, {0x9291, "25"}, {0x9011, "+02:00"}};
const CaptureTime kPhoneBurstTime{kBurstTime.seconds, kBurstTime.nanoseconds, 7200};

std::vector<ReaderCase> BoxCases() {
    using testing::Cr3;
    using testing::FlatTiff;
    using testing::Heif;
    using testing::HeifLayout;
    using testing::Movie;
    using testing::MovieLayout;
    const std::uint64_t noon = static_cast<std::uint64_t>(testing::Utc(2024, 6, 12, 12, 0, 0));
    const std::uint64_t late = static_cast<std::uint64_t>(testing::Utc(2045, 1, 1, 0, 0, 0));
    return {
        {"HEIC", Heif(ExifTiff(kPhoneBurst)), kPhoneBurstTime},
        {"HEIC, iloc version 0", Heif(ExifTiff(kPhoneBurst), {.iloc_version = 0}), kPhoneBurstTime},
        {"HEIC, iloc version 2, 64-bit offsets",
         Heif(ExifTiff(kPhoneBurst), {.iloc_version = 2, .wide_offsets = true}), kPhoneBurstTime},
        {"HEIC with a base offset", Heif(ExifTiff(kPhoneBurst), {.base = 100}), kPhoneBurstTime},
        {"HEIC with the EXIF in idat", Heif(ExifTiff(kPhoneBurst), {.in_idat = true}),
         kPhoneBurstTime},
        {"HEIC with the EXIF in three extents", Heif(ExifTiff(kPhoneBurst), {.pieces = 3}),
         kPhoneBurstTime},
        {"HEIC without an offset", Heif(ExifTiff(kBurst)), kBurstTime},
        {"AVIF", Heif(ExifTiff(kPhoneBurst, true), {.brand = "avif"}), kPhoneBurstTime},
        {"HEIC without DateTimeOriginal", Heif(ExifTiff({{0x9291, "25"}})), std::nullopt},
        {"CR3", Cr3(FlatTiff({{0x010f, "Canon"}}), FlatTiff(kPhoneBurst)), kPhoneBurstTime},
        {"CR3 with the date in CMT1's Exif IFD", Cr3(ExifTiff(kBurst), FlatTiff({{0x9291, "1"}})),
         kBurstTime},
        {"MP4", Movie({.created = noon + k1904}), UtcTime(static_cast<std::int64_t>(noon))},
        {"MP4 with its movie first", Movie({.created = noon + k1904, .moov_first = true}),
         UtcTime(static_cast<std::int64_t>(noon))},
        {"MP4, 64-bit mvhd past 2040", Movie({.mvhd_version = 1, .created = late + k1904}),
         UtcTime(static_cast<std::int64_t>(late))},
        {"MP4 whose time is 1904", Movie({.created = 0}), std::nullopt},
        // Old QuickTime files begin with their movie, without an ftyp.
        {"MOV without ftyp", Movie({.brand = "qt  ", .created = noon + k1904}).substr(24),
         UtcTime(static_cast<std::int64_t>(noon))},
        {"MOV with Apple's creation date",
         Movie(
             {.brand = "qt  ", .created = noon + k1904, .apple_date = "2024-06-12T10:00:40+0200"}),
         CaptureTime{kBurstTime.seconds, 0, 7200}},
        {"MOV with Apple's date in fractions and without a movie time",
         Movie({.brand = "qt  ", .apple_date = "2024-06-12T10:00:40.25-05:00"}),
         CaptureTime{kBurstTime.seconds, kBurstTime.nanoseconds, -5 * 3600}},
        // An action camera writes its clock's local time there.
        {"GoPro's MP4, its track's handler named",
         Movie({.created = noon + k1904, .handler_name = "GoPro AVC"}),
         CaptureTime{static_cast<std::int64_t>(noon), 0}},
        {"GoPro's MOV, the name counted",
         Movie({.brand = "qt  ",
                .created = noon + k1904,
                .handler_name = "GoPro MET",
                .counted_name = true}),
         CaptureTime{static_cast<std::int64_t>(noon), 0}},
        {"GoPro's firmware noted", Movie({.created = noon + k1904, .firmware = "HD9.01.01.60.00"}),
         CaptureTime{static_cast<std::int64_t>(noon), 0}},
        {"another maker's handler",
         Movie({.created = noon + k1904, .handler_name = "VideoHandler"}),
         UtcTime(static_cast<std::int64_t>(noon))},
        {"MOV whose Apple date is no date",
         Movie(
             {.brand = "qt  ", .created = noon + k1904, .apple_date = "2024-13-12T10:00:40+0200"}),
         UtcTime(static_cast<std::int64_t>(noon))},
    };
}

TEST(BoxReaderTest, ReadsTheCaptureTimeOfEachKind) {
    for (const ReaderCase& c : BoxCases())
        EXPECT_EQ(ReadExifCaptureTime(c.bytes), c.time) << c.what;
}

TEST(BoxReaderTest, ACutOrSpoiltFileHasNoTimeOrItsOwn) {
    // As for the EXIF reader: every cut, and seeded damage of every kind
    // (bytes set, runs zeroed, pieces cut out or repeated); AddressSanitizer
    // watches every read, each copy exactly its size.
    std::mt19937 random(31);
    const auto below = [&](std::size_t n) { return n == 0 ? 0 : random() % n; };
    for (const ReaderCase& c : BoxCases()) {
        SCOPED_TRACE(c.what);
        ExpectEveryCutGivesItsTimeOrNone(c);
        for (int round = 0; round < 1000; ++round) {
            std::string spoilt = c.bytes;
            for (int k = 0; k < 1 + round % 4; ++k) {
                const std::size_t at = below(spoilt.size());
                switch (random() % 4) {
                    case 0:
                        spoilt[at] = static_cast<char>(random());
                        break;
                    case 1:
                        std::fill_n(spoilt.begin() + at,
                                    std::min<std::size_t>(spoilt.size() - at, 1 + below(8)),
                                    random() % 2 ? '\0' : '\xff');
                        break;
                    case 2:
                        spoilt.erase(at, 1 + below(16));
                        break;
                    default:
                        spoilt.insert(at, spoilt.substr(below(spoilt.size()), 1 + below(32)));
                        break;
                }
                if (spoilt.size() < 8) spoilt = c.bytes.substr(0, 8);
            }
            const auto time = ReadExifCaptureTime(std::string_view(spoilt));
            if (time) {
                ASSERT_LT(time->nanoseconds, 1000000000u) << "round " << round;
            }
        }
    }
}

std::string Be32(std::uint64_t v) {
    std::string out;
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

// Puts `value` in the `width` bytes that begin `after` bytes past the first
// `what` in `bytes`.
std::string Patched(std::string bytes, const std::string& what, std::size_t after,
                    std::uint64_t value, std::size_t width = 4) {
    const std::size_t at = bytes.find(what);
    EXPECT_NE(at, std::string::npos) << what;
    if (at == std::string::npos) return bytes;
    bytes.replace(at + what.size() + after, width, Be32(value).substr(4 - width));
    return bytes;
}

TEST(BoxReaderTest, SizesAndCountsPastTheFileAreRefused) {
    const std::string heic = testing::Heif(ExifTiff(kPhoneBurst));
    const std::uint64_t noon_1970 = 1718193600;
    const std::string movie = testing::Movie({.created = k1904 + noon_1970});
    const std::string mov = testing::Movie(
        {.brand = "qt  ", .created = k1904 + noon_1970, .apple_date = "2024-06-12T10:00:40Z"});
    std::string mov_without_key = mov;
    mov_without_key.replace(mov_without_key.find("creationdate"), 12, "creationdat3");
    // A 64-bit size: 1 in the 32-bit field, the size after the type; the
    // first 8 media bytes make room for it.
    const auto wide_mdat = [&](std::uint64_t size) {
        std::string bytes = movie;
        bytes.replace(bytes.find("mdat") - 4, 16,
                      Be32(1) + "mdat" + Be32(size >> 32) + Be32(size & 0xFFFFFFFFu));
        return bytes;
    };
    const CaptureTime noon = UtcTime(static_cast<std::int64_t>(noon_1970));
    // In iloc (version 1, 4-byte fields): version and flags, sizes, count
    // (8 bytes), the image item (20), then the EXIF item's id, method,
    // reference, base (10), its extent count, its extents.
    const std::size_t exif_extent_count = 8 + 20 + 10;
    const struct {
        const char* what;
        std::string bytes;
        std::optional<CaptureTime> time;
    } cases[] = {
        {"mdat with a 64-bit size", wide_mdat(108), noon},
        {"mdat with a 64-bit size past the end", wide_mdat(0xFFFFFFFFFFFFull), std::nullopt},
        {"mdat with a 64-bit size below its header", wide_mdat(8), std::nullopt},
        {"mdat with a 64-bit size of 0", wide_mdat(0), std::nullopt},
        {"the movie box to the end of the file (size 0)", Patched(movie, "mdat", 100, 0), noon},
        {"mdat past the end", Patched(movie, "ftyp", 16, 0xFFFFFFF0u), std::nullopt},
        {"mdat of size 1 cut short in its 64-bit size",
         Patched(movie, "ftyp", 16, 1).substr(0, movie.find("mdat") + 8), std::nullopt},
        {"iinf counting 65535 entries", Patched(heic, "iinf", 4, 0xFFFF, 2), kPhoneBurstTime},
        {"iloc counting 65535 items", Patched(heic, "iloc", 6, 0xFFFF, 2), kPhoneBurstTime},
        {"iloc with 65535 extents of the EXIF item",
         Patched(heic, "iloc", exif_extent_count, 0xFFFF, 2), std::nullopt},
        {"iloc extent past the end", Patched(heic, "iloc", exif_extent_count + 2, 0xFFFFFF00u),
         std::nullopt},
        {"iloc extent longer than the file",
         Patched(heic, "iloc", exif_extent_count + 6, 0xFFFFFF00u), std::nullopt},
        {"keys counting 4 billion", Patched(mov, "keys", 4, 0xFFFFFFFFu),
         CaptureTime{kBurstTime.seconds, 0, 0}},
        {"keys counting 4 billion without the key",
         Patched(mov_without_key, "keys", 4, 0xFFFFFFFFu), noon},
    };
    for (const auto& c : cases) EXPECT_EQ(ReadExifCaptureTime(c.bytes), c.time) << c.what;
}

TEST(BoxReaderTest, ExtentsThatOverlapOrRepeatEndWithinBounds) {
    // The EXIF item's three extents all point at the same bytes, and the
    // file of 200,000 empty boxes before its movie: no hang, no time made up.
    std::string heic = testing::Heif(ExifTiff(kPhoneBurst), {.pieces = 3});
    const std::size_t iloc = heic.find("iloc");
    // Version 1, 4-byte fields: after the image item (2+2+2+4+2+4+4), the
    // EXIF item's id, method, reference, base, count, then its extents.
    const std::size_t extents =
        iloc + 4 + 4 + 2 + 2 + (2 + 2 + 2 + 4 + 2 + 4 + 4) + 2 + 2 + 2 + 4 + 2;
    const std::string first = heic.substr(extents, 8);
    std::string looped = heic;
    for (int i = 1; i < 3; ++i) looped.replace(extents + 8 * i, 8, first);
    const auto time = ReadExifCaptureTime(looped);
    if (time) {
        EXPECT_EQ(*time, kPhoneBurstTime);
    }
    std::string crowded = testing::Movie({.created = k1904 + 1718193600});
    const std::size_t moov = crowded.find("moov") - 4;
    std::string empties;
    for (int i = 0; i < 200000; ++i) empties += Be32(8) + "free";
    crowded.insert(moov, empties);
    EXPECT_EQ(ReadExifCaptureTime(crowded), std::nullopt);
}

// A file of any size whose bytes are zeros but for the pieces given; counts
// what is read.
class SparseSource final : public ByteSource {
  public:
    SparseSource(std::uint64_t size, std::map<std::uint64_t, std::string> pieces)
        : size_(size), pieces_(std::move(pieces)) {}
    std::uint64_t Size() const override { return size_; }
    bool ReadAt(std::uint64_t offset, void* out, std::size_t count) override {
        if (offset > size_ || count > size_ - offset) return false;
        read += count;
        auto* to = static_cast<char*>(out);
        std::fill_n(to, count, '\0');
        for (const auto& [at, bytes] : pieces_) {
            const std::uint64_t begin = std::max(at, offset);
            const std::uint64_t end = std::min(at + bytes.size(), offset + count);
            if (begin < end)
                std::copy_n(bytes.data() + (begin - at), end - begin, to + (begin - offset));
        }
        return true;
    }
    std::uint64_t read = 0;

  private:
    std::uint64_t size_;
    std::map<std::uint64_t, std::string> pieces_;
};

TEST(BoxReaderTest, AFourGigabyteVideoCostsAFewBytes) {
    // ftyp, an mdat of 4 GB with a 64-bit size, the moov at the end.
    const std::string whole = testing::Movie(
        {.brand = "qt  ", .created = k1904 + 1718193600, .apple_date = "2024-06-12T10:00:40+0200"});
    const std::size_t mdat = whole.find("mdat") - 4;
    const std::string moov = whole.substr(whole.find("moov") - 4);
    const std::uint64_t media = 4ull << 30;
    std::string head = whole.substr(0, mdat) + Be32(1) + "mdat" + Be32((media + 16) >> 32) +
                       Be32((media + 16) & 0xFFFFFFFFu);
    SparseSource file(head.size() + media + moov.size(), {{0, head}, {head.size() + media, moov}});
    EXPECT_EQ(ReadExifCaptureTime(file), (CaptureTime{kBurstTime.seconds, 0, 7200}));
    EXPECT_LT(file.read, 1024u) << "bytes read";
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

// The platform's own reader of photos (Exiv2 on Linux) takes the same tags
// after DateTimeOriginal in the same order.
TEST(SystemCaptureTimeTest, ATimeNotTakenComesFromTheTagsAfterIt) {
    TempFolder folder;
    const std::vector<FallbackCase> cases = FallbackCases();
    Names names;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        names.push_back("photo" + std::to_string(i) + ".jpg");
        folder.Write(names.back(),
                     "\xff\xd8" + ExifSegment(cases[i].exif, cases[i].ifd0) + kTinyJpegBody);
        names.push_back("photo" + std::to_string(i) + ".tif");
        folder.Write(names.back(), ExifTiff(cases[i].exif, false, cases[i].ifd0));
    }
    const auto directory = MakeSystemFileSystem()->Enter(folder.path());
    ASSERT_TRUE(directory);
    const std::vector<std::optional<CaptureTime>> times = directory->CaptureTimes(names);
    ASSERT_EQ(times.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(times[i], cases[i / 2].time) << cases[i / 2].what << ": " << names[i];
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

TEST(SystemCaptureTimeTest, PhotosAndVideosOfEveryKindShareOneTimeline) {
    // The same reader on both systems: a phone's HEIC and MOV with their
    // offset, an MP4's UTC, a CR3 without an offset (the folder's usual
    // +02:00 is taken), a JPEG without EXIF by its modification time.
    TempFolder folder;
    const std::uint64_t base = static_cast<std::uint64_t>(testing::Utc(2024, 6, 12, 8, 0, 0));
    folder.Write("a_phone.heic",
                 testing::Heif(ExifTiff(
                     {{0x9003, "2024:06:12 10:00:40"}, {0x9291, "25"}, {0x9011, "+02:00"}})));
    folder.Write("b_camera.cr3",
                 testing::Cr3(testing::FlatTiff({{0x010f, "Canon"}}),
                              testing::FlatTiff({{0x9003, "2024:06:12 10:00:42"}})));
    folder.Write("c_android.mp4", testing::Movie({.created = base + 39 + k1904}));
    folder.Write("d_iphone.mov", testing::Movie({.brand = "qt  ",
                                                 .created = base + k1904,
                                                 .apple_date = "2024-06-12T10:00:41+02:00"}));
    folder.Write("e_chat.jpg", Jpeg());
    folder.SetModified("e_chat.jpg", static_cast<std::time_t>(base + 41), 500000000);
    for (const char* name : {"a_phone.heic", "b_camera.cr3", "c_android.mp4", "d_iphone.mov"})
        folder.SetModified(name, static_cast<std::time_t>(base + 86400));
    const auto fs = MakeSystemFileSystem();
    const auto collation = MakeLocaleCollation();
    Listing listing(*fs, *collation);
    listing.ApplyFilePath(folder.path());
    listing.SetPatternText("*");
    ASSERT_EQ(listing.Count(), 5u);
    const Names truth = {"c_android.mp4", "a_phone.heic", "d_iphone.mov", "e_chat.jpg",
                         "b_camera.cr3"};
    EXPECT_EQ(BuildOrderedList(listing, Order::kDateTaken, false, {}).names.Strings(), truth);
    EXPECT_EQ(BuildOrderedList(listing, Order::kDateTaken, true, {}).names.Strings(),
              Names(truth.rbegin(), truth.rend()));
}

// The platform's reader of photos (Exiv2 on Linux) gives the same for a
// PNG: its creation time, and its eXIf chunk in a file cut short after it.
TEST(SystemCaptureTimeTest, APngSaysWhenInItsEXIFOrItsCreationTime) {
    TempFolder folder;
    const std::string key("Creation Time\0", 14);
    const std::string exif_png =
        testing::PngWith(testing::PngChunk("eXIf", ExifTiff(kBurst)) +
                         testing::PngChunk("tEXt", key + "2024-07-14T15:30:00"));
    folder.Write("created.png",
                 testing::PngWith(testing::PngChunk("tEXt", key + "2024-07-14T15:30:00+02:00")));
    folder.Write("cut.png", exif_png.substr(0, exif_png.size() - 20));
    folder.Write("plain.png", kTinyPng);
    const auto directory = MakeSystemFileSystem()->Enter(folder.path());
    ASSERT_TRUE(directory);
    CaptureTime created = WallClockTime(2024, 7, 14, 15, 30, 0);
    created.utc_offset = 7200;
    EXPECT_EQ(directory->CaptureTimes({"created.png", "cut.png", "plain.png"}),
              (std::vector<std::optional<CaptureTime>>{created, kBurstTime, std::nullopt}));
}

// An Android phone's folder copied six days later: screenshots and
// messenger images without any time inside say when in their names (local
// time, in the folder's usual zone; a Pixel's name in UTC), before the time
// of the copy.
TEST(SystemCaptureTimeTest, NamesWithADateComeBeforeTheTimeOfACopy) {
    TempFolder folder;
    const auto copied = static_cast<std::time_t>(testing::Utc(2024, 6, 18, 9, 0, 0));
    const auto photo = [](const char* local) {
        return "\xff\xd8" + ExifSegment({{0x9003, local}, {0x9011, "+02:00"}}) + kTinyJpegBody;
    };
    folder.Write("a.jpg", photo("2024:06:12 10:00:00"));
    folder.Write("b.jpg", photo("2024:06:12 10:01:30"));
    folder.Write("PXL_20240612_080030000.jpg", Jpeg());
    folder.Write("Screenshot_20240612-100100.png", kTinyPng);
    folder.Write("WhatsApp Image 2024-06-12 at 10.02.00.jpeg", Jpeg());
    folder.Write("copy.jpg", Jpeg());
    const Names truth = {"a.jpg",
                         "PXL_20240612_080030000.jpg",
                         "Screenshot_20240612-100100.png",
                         "b.jpg",
                         "WhatsApp Image 2024-06-12 at 10.02.00.jpeg",
                         "copy.jpg"};
    for (const std::string& name : truth) folder.SetModified(name, copied);
    const auto fs = MakeSystemFileSystem();
    const auto collation = MakeLocaleCollation();
    Listing listing(*fs, *collation);
    listing.ApplyFilePath(folder.path());
    listing.SetPatternText("*");
    ASSERT_EQ(listing.Count(), truth.size());
    EXPECT_EQ(BuildOrderedList(listing, Order::kDateTaken, false, {}).names.Strings(), truth);
}

TEST(SystemCaptureTimeTest, AFileTimeCarriesTheZoneOffsetOfItsOwnDate) {
    // In any zone the tests run in: a file time's offset is the one the
    // zone's clocks had on its date (summer and winter differ where the zone
    // has summer time), the same the zone gives for that wall-clock reading,
    // and its instant is the file's.
    TempFolder folder;
    const auto directory = MakeSystemFileSystem()->Enter(folder.path());
    ASSERT_TRUE(directory);
    for (const std::time_t utc :
         {testing::Utc(2024, 1, 15, 12, 0, 0), testing::Utc(2024, 7, 15, 12, 0, 0),
          testing::Utc(1990, 7, 1, 3, 0, 0), testing::Utc(2038, 12, 24, 18, 30, 0)}) {
        SCOPED_TRACE(utc);
        folder.Write("f.jpg", "");
        folder.SetModified("f.jpg", utc);
        const std::optional<CaptureTime> modified = directory->ModifiedTime("f.jpg");
        ASSERT_TRUE(modified && modified->utc_offset);
        EXPECT_EQ(Instant(*modified), UtcTime(utc));
        EXPECT_EQ(directory->UtcOffsetAt(modified->seconds), *modified->utc_offset);
    }
}

}  // namespace
}  // namespace quillomate
