/*
 * Builds small JPEG, PNG, WebP and TIFF files in memory with chosen EXIF text tags, and whole
 * folders of such photos with known capture times. ExifTiff makes the tag block; Jpeg wraps it
 * through ExifSegment, while Png and Webp take a finished block from the caller. MakeTrip writes a
 * folder from a seed and returns the time expected of each file. ListedTrip then lists that folder
 * by name, and SortedByTime turns names and times into the order a listing should show.
 */
#include "engine/photo_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace quillomate::testing {
namespace {

// Needs an even number of digits: the loop steps by two and looks for the end only at the first
// digit of a pair.
std::string FromHex(const char* hex) {
    std::string bytes;
    for (const char* p = hex; p[0] != '\0'; p += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
    return bytes;
}

// The tag 0x8769 comes out as 87 69 when big, as 69 87 otherwise.
void Put16(std::string& out, unsigned v, bool big) {
    if (big) out.push_back(static_cast<char>((v >> 8) & 0xFF));
    out.push_back(static_cast<char>(v & 0xFF));
    if (!big) out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, unsigned v, bool big) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * (big ? 3 - i : i))) & 0xFF));
}

// "YYYY:MM:DD HH:MM:SS" (EXIF) or "YYYYMMDD_HHMMSS" (a phone's file name).
std::string Stamp(std::time_t t, bool exif) {
    // Rounds down before 1970 as well, so the rest of the day is never negative: t = -1 gives day
    // -1 and 86399 seconds, 23:59:59.
    const std::int64_t days = (t >= 0 ? t : t - 86399) / 86400;
    const std::int64_t rest = t - days * 86400;
    // Civil date from days since 1970 (Howard Hinnant's algorithm).
    const std::int64_t z = days + 719468;
    // Years are counted from March here, which puts the leap day last. Day 19886 gives era 5, yoe
    // 24, doy 103 and mp 3, so 12 June 2024; January and February get their year back through m <=
    // 2.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int y = static_cast<int>(yoe + era * 400 + (m <= 2));
    const int h = static_cast<int>(rest / 3600), mi = static_cast<int>(rest / 60 % 60);
    const int s = static_cast<int>(rest % 60);
    char text[32];
    std::snprintf(text, sizeof text,
                  exif ? "%04d:%02d:%02d %02d:%02d:%02d" : "%04d%02d%02d_%02d%02d%02d", y, m, d, h,
                  mi, s);
    return text;
}

}  // namespace

// Starts after the JPEG start marker, which Jpeg puts in front so that the EXIF segment can go
// between the two.
const std::string kTinyJpegBody = FromHex(
    "ffdb0043000d090a0b0a080d0b0a0b0e0e0d0f13201513121213271c1e17202e"
    "2931302e292d2c333a4a3e333646372c2d405741464c4e525352323e5a615a50"
    "604a51524fffc0000b080010001001011100ffc4001500010100000000000000"
    "000000000000000005ffc40014100100000000000000000000000000000000ff"
    "da0008010100003f00be03ffd9");

const std::string kTinyPng = FromHex(
    "89504e470d0a1a0a0000000d49484452000000010000000108000000003a7e9b55"
    "0000000a49444154789c636800000082008177cd72b60000000049454e44ae426082");

// Layout: header, IFD0 at 8, Exif IFD at 26, then the texts too long for their entries. Offsets
// count from the start of the block. With two tags the texts start at 56. The test that cuts a raw
// file short computes a field's position from this layout, so the two must change together.
std::string ExifTiff(std::vector<std::pair<unsigned, std::string>> tags, bool big) {
    // TIFF wants the entries of an IFD in ascending tag order.
    std::sort(tags.begin(), tags.end());
    const unsigned ifd0_at = 8, exif_at = ifd0_at + 2 + 12 + 4;
    const unsigned data_at = exif_at + 2 + 12 * static_cast<unsigned>(tags.size()) + 4;
    std::string tiff = big ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    Put32(tiff, ifd0_at, big);
    Put16(tiff, 1, big);
    Put16(tiff, 0x8769, big);
    Put16(tiff, 4, big);
    Put32(tiff, 1, big);
    Put32(tiff, exif_at, big);
    Put32(tiff, 0, big);
    Put16(tiff, static_cast<unsigned>(tags.size()), big);
    std::string data;
    for (const auto& [tag, text] : tags) {
        std::string blob = text;
        blob.push_back('\0');
        Put16(tiff, tag, big);
        Put16(tiff, 2, big);
        Put32(tiff, static_cast<unsigned>(blob.size()), big);
        // The count includes the final NUL but no padding. "25" takes 3 bytes and sits in the
        // entry itself; a 19-character date takes 20 and goes to the data area, where padding
        // keeps each offset even.
        if (blob.size() <= 4) {
            blob.resize(4, '\0');
            tiff += blob;
        } else {
            Put32(tiff, data_at + static_cast<unsigned>(data.size()), big);
            if (blob.size() % 2 != 0) blob.push_back('\0');
            data += blob;
        }
    }
    Put32(tiff, 0, big);
    return tiff + data;
}

// The segment length is big-endian and counts its own two bytes, so the payload must not exceed
// 65533 bytes.
std::string ExifSegment(std::vector<std::pair<unsigned, std::string>> tags) {
    const std::string payload = std::string("Exif\0\0", 6) + ExifTiff(std::move(tags));
    std::string segment = "\xff\xe1";
    segment.push_back(static_cast<char>((payload.size() + 2) >> 8));
    segment.push_back(static_cast<char>((payload.size() + 2) & 0xFF));
    return segment + payload;
}

// The split at 33 is the 8-byte signature plus the 25 bytes of the IHDR chunk.
std::string Png(const std::string& tiff) {
    std::string chunk;
    for (int i = 3; i >= 0; --i)
        chunk.push_back(static_cast<char>((tiff.size() >> (8 * i)) & 0xFF));
    chunk += "eXIf" + tiff + std::string(4, '\0');  // the CRC is not checked
    // After IHDR, before IDAT.
    return kTinyPng.substr(0, 33) + chunk + kTinyPng.substr(33);
}

std::string Webp(const std::string& exif_payload) {
    const auto le32 = [](std::size_t v) {
        std::string out;
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return out;
    };
    std::string chunks = "VP8L" + le32(5) + std::string("\x2f\0\0\0\0", 5) + '\0';
    chunks += "EXIF" + le32(exif_payload.size()) + exif_payload;
    // RIFF chunks start at even offsets; the pad byte counts in the RIFF size but not in the
    // chunk's own.
    if (exif_payload.size() % 2 != 0) chunks.push_back('\0');
    return "RIFF" + le32(4 + chunks.size()) + "WEBP" + chunks;
}

// An empty `taken` gives a JPEG with no EXIF at all, whatever the other two arguments hold.
std::string Jpeg(const std::string& taken, const std::string& subsec, const std::string& offset) {
    std::string head;
    if (!taken.empty()) {
        std::vector<std::pair<unsigned, std::string>> tags{{0x9003, taken}};
        if (!subsec.empty()) tags.emplace_back(0x9291, subsec);
        if (!offset.empty()) tags.emplace_back(0x9011, offset);
        head = ExifSegment(tags);
    }
    return "\xff\xd8" + head + kTinyJpegBody;
}

void Put(const TempFolder& folder, const std::string& name, const std::string& bytes,
         std::time_t modified) {
    // The time is set last, since writing would change it again.
    folder.Write(name, bytes);
    folder.SetModified(name, modified);
}

std::time_t Utc(int y, int mo, int d, int h, int mi, int s) {
    return static_cast<std::time_t>(WallClockTime(y, mo, d, h, mi, s).seconds);
}

// The same seed repeats the same draws, so one draw more or less changes all that follows. A burst
// is always finished, so the map can end up to six files above `count`.
std::map<std::string, CaptureTime> MakeTrip(const TempFolder& folder, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::map<std::string, CaptureTime> truth;
    std::time_t t = Utc(2024, 6, 12, 8, 0, 0);
    int counter_a = 9800, counter_b = 1, exports = 1;
    const std::time_t copy = Utc(2024, 6, 20, 10, 0, 0);
    char name[64], subsec[8];
    while (static_cast<int>(truth.size()) < count) {
        t += 1 + static_cast<std::time_t>(unit(rng) * 60);
        const int shots = unit(rng) < 0.05 ? 3 + static_cast<int>(unit(rng) * 5) : 1;
        std::vector<int> subs;
        for (int i = 0; i < shots; ++i) subs.push_back(static_cast<int>(unit(rng) * 100));
        std::sort(subs.begin(), subs.end());
        for (const int sub : subs) {
            const double kind = unit(rng);
            std::time_t clock = t;
            // Two digits are needed: the digits are a decimal fraction, so 5 hundredths must read
            // "05", as "5" would mean half a second.
            std::snprintf(subsec, sizeof subsec, "%02d", sub);
            std::time_t modified = copy + static_cast<std::time_t>(unit(rng) * 180);
            if (kind < 0.6) {
                std::snprintf(name, sizeof name, "IMG_%04d.JPG", counter_a);
                // After 9999 the counter goes back to 1, so later shots sort before earlier ones
                // by name.
                counter_a = counter_a % 9999 + 1;
            } else if (kind < 0.9) {
                std::snprintf(name, sizeof name, "PXL_%s%s0.jpg", Stamp(t, false).c_str(), subsec);
            } else if (kind < 0.97) {
                // This camera's clock runs three minutes slow, and the expected time follows the
                // clock, not the real moment.
                clock = t - 180;
                std::snprintf(name, sizeof name, "DSC_%04d.JPG", counter_b++);
            } else {
                std::snprintf(name, sizeof name, "edit_%04d.jpg", exports++);
                // Without EXIF the modification time is the only one to place the file by, so it
                // is set to the moment of the shot.
                modified = t;
            }
            const bool has_exif = kind < 0.97;
            // Two shots of a burst with equal hundredths can get the same PXL name; "_1" goes in
            // before the four-character extension until the name is free.
            std::string leaf = name;
            while (truth.count(leaf) != 0) leaf.insert(leaf.size() - 4, "_1");
            Put(folder, leaf,
                has_exif
                    ? Jpeg(Stamp(clock, true), subsec, kind < 0.9 && kind >= 0.6 ? "+02:00" : "")
                    : Jpeg(),
                modified);
            // Hundredths to nanoseconds: 25 becomes 250000000.
            truth[leaf] = has_exif ? CaptureTime{clock, static_cast<std::uint32_t>(sub) * 10000000u}
                                   : CaptureTime{modified, 0};
        }
    }
    return truth;
}

// `times` is filled from `folder`, so `folder` must be declared before it; the files then exist
// before the listing reads them.
ListedTrip::ListedTrip(int count, unsigned seed) : times(MakeTrip(folder, count, seed)) {
    listing.ApplyFilePath(folder.path());
    listing.SetPatternText("*.jpg");
    by_name = listing.Names().Strings();
}

std::vector<std::string> SortedByTime(std::vector<std::string> by_name,
                                      const std::map<std::string, CaptureTime>& times,
                                      bool invert) {
    // Inverting swaps the operands instead of reversing the result, so files with equal times stay
    // in name order both ways. A name absent from `times` throws.
    std::stable_sort(by_name.begin(), by_name.end(), [&](const auto& a, const auto& b) {
        return invert ? times.at(b) < times.at(a) : times.at(a) < times.at(b);
    });
    return by_name;
}

}  // namespace quillomate::testing
