/*
 * Builds small JPEG, PNG, WebP, HEIF, CR3 and movie files in memory, with dates and other metadata
 * put where each format keeps them. Number writers feed the TIFF builders, and the container
 * builders wrap a TIFF in segments, chunks or boxes; sizes are taken from finished bodies, so
 * inner parts are built first. Date texts are written as given, without a check, so a test can
 * pass malformed ones. MakeTrip writes a whole folder of photos and returns the time to expect for
 * each, from which SortedByTime makes the expected order.
 */
#include "support/photo_fixtures.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace quillomate::testing {
namespace {

std::string FromHex(const char* hex) {
    std::string bytes;
    // Takes two digits per byte and looks for the end only at every second character, so the text
    // must have an even length.
    for (const char* p = hex; p[0] != '\0'; p += 2)
        bytes.push_back(static_cast<char>(std::stoi(std::string(p, 2), nullptr, 16)));
    return bytes;
}

// Writes the low 16 bits of `v`: 0x8769 becomes 87 69 when `big`, otherwise 69 87.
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
    // Rounds down for times before 1970 too. For t = -1 this gives day -1 and leaves 86399
    // seconds, which is 23:59:59 on 31 December 1969.
    const std::int64_t days = (t >= 0 ? t : t - 86399) / 86400;
    const std::int64_t rest = t - days * 86400;
    // Civil date from days since 1970 (Howard Hinnant's algorithm).
    const std::int64_t z = days + 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Years are counted from March here, so the leap day comes last and mp 0 is March. For 1
    // January 1970, z is 719468, era 4, doe 135080, yoe 369 and doy 306; mp is then 10, which
    // gives day 1 and month 1. January and February belong to the next civil year, so y is 369 +
    // 1600 + 1 = 1970.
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

// What follows the two opening bytes of a JPEG. Jpeg writes those itself, so that an EXIF segment
// can go in between.
const std::string kTinyJpegBody = FromHex(
    "ffdb0043000d090a0b0a080d0b0a0b0e0e0d0f13201513121213271c1e17202e"
    "2931302e292d2c333a4a3e333646372c2d405741464c4e525352323e5a615a50"
    "604a51524fffc0000b080010001001011100ffc4001500010100000000000000"
    "000000000000000005ffc40014100100000000000000000000000000000000ff"
    "da0008010100003f00be03ffd9");

// FromHex fills both strings while the program starts, so a static object in another source file
// must not rely on them in its initialiser.
const std::string kTinyPng = FromHex(
    "89504e470d0a1a0a0000000d49484452000000010000000108000000003a7e9b55"
    "0000000a49444154789c636800000082008177cd72b60000000049454e44ae426082");

// Lays out the header, IFD0, the EXIF directory and then the long values of both. All offsets are
// worked out beforehand from the tag counts. With one EXIF tag and no IFD0 tags, exif_at is 8 + 2
// + 12 + 4 = 26 and data_at 26 + 2 + 12 + 4 = 44.
std::string ExifTiff(std::vector<std::pair<unsigned, std::string>> tags, bool big,
                     std::vector<std::pair<unsigned, std::string>> ifd0_tags) {
    // TIFF wants directory entries in ascending tag order; sorting lets callers pass them in any
    // order.
    std::sort(tags.begin(), tags.end());
    std::sort(ifd0_tags.begin(), ifd0_tags.end());
    // One more than the text tags, for the pointer to the EXIF directory.
    const auto ifd0_count = static_cast<unsigned>(ifd0_tags.size()) + 1;
    const unsigned ifd0_at = 8, exif_at = ifd0_at + 2 + 12 * ifd0_count + 4;
    const unsigned data_at = exif_at + 2 + 12 * static_cast<unsigned>(tags.size()) + 4;
    std::string tiff = big ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    std::string data;
    const auto put_entries = [&](const std::vector<std::pair<unsigned, std::string>>& list) {
        for (const auto& [tag, text] : list) {
            std::string blob = text;
            blob.push_back('\0');
            Put16(tiff, tag, big);
            Put16(tiff, 2, big);
            Put32(tiff, static_cast<unsigned>(blob.size()), big);
            // A value of up to four bytes stands in the entry itself, where longer ones have their
            // offset. "12" with its NUL has count 3 and is padded to four bytes.
            if (blob.size() <= 4) {
                blob.resize(4, '\0');
                tiff += blob;
            } else {
                Put32(tiff, data_at + static_cast<unsigned>(data.size()), big);
                // Padded after count and offset are written, so the count stays true while the
                // next value starts at an even offset. "+02:00" with its NUL counts 7 and takes 8.
                if (blob.size() % 2 != 0) blob.push_back('\0');
                data += blob;
            }
        }
    };
    Put32(tiff, ifd0_at, big);
    Put16(tiff, ifd0_count, big);
    // In tag order: IFD0's text tags (DateTime is 0x0132) before the pointer.
    put_entries(ifd0_tags);
    // This pointer is written last, so tags given for IFD0 must be below 0x8769 to keep the order.
    Put16(tiff, 0x8769, big);
    Put16(tiff, 4, big);
    Put32(tiff, 1, big);
    Put32(tiff, exif_at, big);
    // No further directory follows. These four bytes are counted in exif_at, so leaving them out
    // would shift every offset after them.
    Put32(tiff, 0, big);
    Put16(tiff, static_cast<unsigned>(tags.size()), big);
    put_entries(tags);
    Put32(tiff, 0, big);
    return tiff + data;
}

std::string ExifSegment(std::vector<std::pair<unsigned, std::string>> tags,
                        std::vector<std::pair<unsigned, std::string>> ifd0_tags) {
    const std::string payload =
        std::string("Exif\0\0", 6) + ExifTiff(std::move(tags), false, std::move(ifd0_tags));
    std::string segment = "\xff\xe1";
    // The length counts its own two bytes but not the marker, hence the + 2. It has 16 bits, so
    // the payload may be at most 65533 bytes.
    segment.push_back(static_cast<char>((payload.size() + 2) >> 8));
    segment.push_back(static_cast<char>((payload.size() + 2) & 0xFF));
    return segment + payload;
}

std::string PngChunk(const std::string& type, const std::string& body) {
    std::string chunk;
    // The length covers the body alone, without type and CRC.
    for (int i = 3; i >= 0; --i)
        chunk.push_back(static_cast<char>((body.size() >> (8 * i)) & 0xFF));
    return chunk + type + body + std::string(4, '\0');  // the CRC is not checked
}

// The cut at 33 is the 8-byte signature plus the IHDR chunk: 4 bytes of length, 4 of type, 13 of
// body and 4 of CRC.
std::string PngWith(const std::string& chunks) {
    // After IHDR, before IDAT.
    return kTinyPng.substr(0, 33) + chunks + kTinyPng.substr(33);
}

std::string Png(const std::string& tiff) { return PngWith(PngChunk("eXIf", tiff)); }

std::string Webp(const std::string& exif_payload) {
    const auto le32 = [](std::size_t v) {
        std::string out;
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        return out;
    };
    // RIFF chunks are padded to an even size, and the size field leaves the padding out: this body
    // has 5 bytes and a sixth follows. The EXIF chunk below does the same for an odd payload.
    std::string chunks = "VP8L" + le32(5) + std::string("\x2f\0\0\0\0", 5) + '\0';
    chunks += "EXIF" + le32(exif_payload.size()) + exif_payload;
    if (exif_payload.size() % 2 != 0) chunks.push_back('\0');
    // The 4 is for "WEBP": the RIFF size counts everything after its own field.
    return "RIFF" + le32(4 + chunks.size()) + "WEBP" + chunks;
}

std::string Jpeg(const std::string& taken, const std::string& subsec, const std::string& offset) {
    std::string head;
    // Without `taken` there is no EXIF segment at all, and `subsec` and `offset` are ignored.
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
    folder.Write(name, bytes);
    // Must follow the write, which itself changes the file's time.
    folder.SetModified(name, modified);
}

std::time_t Utc(int y, int mo, int d, int h, int mi, int s) {
    return static_cast<std::time_t>(WallClockTime(y, mo, d, h, mi, s).seconds);
}

// Mixes photos of four kinds, chosen by `kind`: 60% from a camera without an offset, 30% from a
// phone with one, 7% from a camera whose clock is slow and 3% exports without EXIF. The result
// maps each file to what its metadata says, so a slow clock's error is part of it. Each random
// draw moves the sequence on, so adding or reordering draws changes every later photo of a seed.
std::map<std::string, CaptureTime> MakeTrip(const TempFolder& folder, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> unit(0, 1);
    std::map<std::string, CaptureTime> truth;
    std::time_t t = Utc(2024, 6, 12, 8, 0, 0);
    // Starting at 9800, the first camera's numbers can run past 9999 within a trip, so that name
    // order and time order part.
    int counter_a = 9800, counter_b = 1, exports = 1;
    const std::time_t copy = Utc(2024, 6, 20, 10, 0, 0);
    char name[64], subsec[8];
    // Checked between bursts only. A burst has 3 to 7 shots and is always finished, so the result
    // can hold up to six files more than `count`.
    while (static_cast<int>(truth.size()) < count) {
        t += 1 + static_cast<std::time_t>(unit(rng) * 60);
        const int shots = unit(rng) < 0.05 ? 3 + static_cast<int>(unit(rng) * 5) : 1;
        std::vector<int> subs;
        for (int i = 0; i < shots; ++i) subs.push_back(static_cast<int>(unit(rng) * 100));
        // Shots of one burst share the second and differ by hundredths; sorted, they are numbered
        // in the order they were taken.
        std::sort(subs.begin(), subs.end());
        for (const int sub : subs) {
            const double kind = unit(rng);
            std::time_t clock = t;
            std::snprintf(subsec, sizeof subsec, "%02d", sub);
            // The files look copied eight days later within three minutes, in random order, so
            // their modified times say nothing about the order of capture.
            std::time_t modified = copy + static_cast<std::time_t>(unit(rng) * 180);
            if (kind < 0.6) {
                std::snprintf(name, sizeof name, "IMG_%04d.JPG", counter_a);
                // Wraps from 9999 to 1: 9999 % 9999 + 1 is 1, while 9998 gives 9999.
                counter_a = counter_a % 9999 + 1;
            } else if (kind < 0.9) {
                std::snprintf(name, sizeof name, "PXL_%s%s0.jpg", Stamp(t, false).c_str(), subsec);
            } else if (kind < 0.97) {
                // This camera runs three minutes behind, and both its EXIF and the returned time
                // carry that.
                clock = t - 180;
                std::snprintf(name, sizeof name, "DSC_%04d.JPG", counter_b++);
            } else {
                // Saved at once, by a clock that tells the instant.
                std::snprintf(name, sizeof name, "edit_%04d.jpg", exports++);
                // `t` is the trip's local wall time, so the offset is taken off to get the UTC
                // instant.
                modified = t - kTripOffset;
            }
            const bool has_exif = kind < 0.97;
            // A name already used gets "_1" before its four-character extension, repeated until it
            // is free: IMG_0001.JPG becomes IMG_0001_1.JPG.
            std::string leaf = name;
            while (truth.count(leaf) != 0) leaf.insert(leaf.size() - 4, "_1");
            Put(folder, leaf,
                has_exif
                    ? Jpeg(Stamp(clock, true), subsec, kind < 0.9 && kind >= 0.6 ? "+02:00" : "")
                    : Jpeg(),
                modified);
            // Phone files have "+02:00" in their EXIF, so kTripOffset must stand for the same
            // offset or the returned times would not match.
            const bool phone = kind < 0.9 && kind >= 0.6;
            // `sub` is in hundredths, so sub 7 is written as "07" and expected as 70000000 ns.
            truth[leaf] = has_exif ? CaptureTime{clock, static_cast<std::uint32_t>(sub) * 10000000u,
                                                 phone ? std::optional<std::int32_t>(kTripOffset)
                                                       : std::nullopt}
                                   : UtcTime(modified);
        }
    }
    return truth;
}

// MakeTrip writes into `folder` while `times` is being initialised, so `folder` must be declared
// before `times`. The listing is pointed at the folder only afterwards, when the files are there.
ListedTrip::ListedTrip(int count, unsigned seed) : times(MakeTrip(folder, count, seed)) {
    listing.ApplyFilePath(folder.path());
    listing.SetPatternText("*.jpg");
    by_name = listing.Names().Strings();
}

std::vector<std::string> SortedByTime(std::vector<std::string> by_name,
                                      const std::map<std::string, CaptureTime>& times,
                                      bool invert) {
    const auto at = [&](const std::string& name) { return Instant(times.at(name), kTripOffset); };
    // Inverting swaps the comparison instead of reversing the result, so files of the same instant
    // keep their name order in both directions.
    std::stable_sort(by_name.begin(), by_name.end(), [&](const auto& a, const auto& b) {
        return invert ? at(b) < at(a) : at(a) < at(b);
    });
    return by_name;
}

}  // namespace quillomate::testing

namespace quillomate::testing {
namespace {

// Big-endian, with the bits above `bytes` bytes dropped.
std::string Be(std::uint64_t v, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return out;
}

std::string FullBox(const std::string& type, int version, const std::string& body) {
    return Box(type, Be(static_cast<unsigned>(version), 1) + std::string(3, '\0') + body);
}

}  // namespace

// The size counts its own four bytes and the type's four, so an empty box says 8. `type` must be
// exactly four bytes long.
std::string Box(const std::string& type, const std::string& body) {
    return Be(8 + body.size(), 4) + type + body;
}

// Little-endian with a single directory: tags such as 0x9003 stand in it directly, with no pointer
// to an EXIF directory. Long values start at data_at, which is 26 for one tag.
std::string FlatTiff(std::vector<std::pair<unsigned, std::string>> tags) {
    std::sort(tags.begin(), tags.end());
    const unsigned data_at = 8 + 2 + 12 * static_cast<unsigned>(tags.size()) + 4;
    std::string tiff("II*\0", 4);
    Put32(tiff, 8, false);
    Put16(tiff, static_cast<unsigned>(tags.size()), false);
    std::string data;
    for (const auto& [tag, text] : tags) {
        std::string blob = text;
        blob.push_back('\0');
        Put16(tiff, tag, false);
        Put16(tiff, 2, false);
        Put32(tiff, static_cast<unsigned>(blob.size()), false);
        if (blob.size() <= 4) {
            blob.resize(4, '\0');
            tiff += blob;
        } else {
            Put32(tiff, data_at + static_cast<unsigned>(data.size()), false);
            data += blob;
        }
    }
    Put32(tiff, 0, false);
    return tiff + data;
}

std::string Heif(const std::string& tiff, const HeifLayout& layout) {
    // The leading 6 is the distance from the end of that field to the TIFF header, which skips
    // "Exif" and its two NULs.
    const std::string payload = Be(6, 4) + std::string("Exif\0\0", 6) + tiff;
    const std::string image = "not an image, but where one would be";
    const std::string ftyp = Box("ftyp", layout.brand + Be(0, 4) + "mif1" + layout.brand);
    const std::string hdlr = FullBox("hdlr", 0, Be(0, 4) + "pict" + std::string(13, '\0'));
    const std::string pitm = FullBox("pitm", 0, Be(1, 2));
    const auto infe = [](unsigned id, const std::string& type) {
        return FullBox("infe", 2, Be(id, 2) + Be(0, 2) + type + std::string(1, '\0'));
    };
    const std::string iinf = FullBox(
        "iinf", 0, Be(2, 2) + infe(1, layout.brand == "avif" ? "av01" : "hvc1") + infe(2, "Exif"));
    // The EXIF item in pieces: each extent a part of the payload.
    const std::size_t pieces = layout.pieces < 1 ? 1 : static_cast<std::size_t>(layout.pieces);
    std::vector<std::pair<std::size_t, std::size_t>> parts;  // at, length within payload
    for (std::size_t i = 0; i < pieces; ++i) {
        // Multiplying before dividing makes the parts meet without gaps and together cover the
        // payload: 10 bytes in 3 pieces give 0-3, 3-6 and 6-10.
        const std::size_t begin = payload.size() * i / pieces;
        parts.emplace_back(begin, payload.size() * (i + 1) / pieces - begin);
    }
    const int v = layout.iloc_version;
    const int width = layout.wide_offsets ? 8 : 4;
    const auto iloc_with = [&](std::uint64_t data_at) {
        // The image item (method 0), then the EXIF item.
        std::string body = Be(static_cast<unsigned>((width << 4) | width), 1) +
                           Be(static_cast<unsigned>(width << 4), 1);
        // From version 2 on, the item count and the item ids take four bytes instead of two; the
        // construction method exists from version 1 on.
        body += v < 2 ? Be(2, 2) : Be(2, 4);
        body += v < 2 ? Be(1, 2) : Be(1, 4);
        if (v > 0) body += Be(0, 2);
        body += Be(0, 2) + Be(0, static_cast<int>(width)) + Be(1, 2);
        body += Be(data_at, width) + Be(image.size(), width);
        body += v < 2 ? Be(2, 2) : Be(2, 4);
        if (v > 0) body += Be(layout.in_idat ? 1 : 0, 2);
        // A reader adds the item's base to each extent's offset, so the base is taken off here.
        // Offsets into idat count from the start of its content and need none. In the measuring
        // call, where data_at is 0, the subtraction may wrap round, but only the size of that
        // result is used.
        const std::uint64_t base = layout.in_idat ? 0 : data_at + image.size() - layout.base;
        body += Be(0, 2) + Be(layout.in_idat ? 0 : layout.base, width) + Be(parts.size(), 2);
        for (const auto& [at, length] : parts)
            body += Be((layout.in_idat ? 0 : base) + at, width) + Be(length, width);
        return FullBox("iloc", v, body);
    };
    const std::string idat = layout.in_idat ? Box("idat", payload) : std::string();
    // The iloc's size does not depend on the offsets it holds: measure once.
    const std::size_t meta_size =
        12 + hdlr.size() + pitm.size() + iinf.size() + iloc_with(0).size() + idat.size();
    // The data follows ftyp, meta and the 8-byte header of mdat. The 12 in meta_size is meta's own
    // header: size, type, version and flags.
    const std::uint64_t data_at = ftyp.size() + meta_size + 8;
    const std::string meta = FullBox("meta", 0, hdlr + pitm + iinf + iloc_with(data_at) + idat);
    const std::string mdat = Box("mdat", image + (layout.in_idat ? std::string() : payload));
    return ftyp + meta + mdat;
}

std::string Cr3(const std::string& cmt1, const std::string& cmt2) {
    const std::string ftyp = Box("ftyp", std::string("crx ") + Be(1, 4) + "crx isom");
    const std::string canon =
        std::string("\x85\xc0\xb6\x87\x82\x0f\x11\xe0\x81\x11\xf4\xce\x46\x2b\x6a\x48", 16);
    const std::string uuid = Box("uuid", canon + Box("CNCV", "CanonCR3_001/00.09.00/00.00.00") +
                                             Box("CMT1", cmt1) + Box("CMT2", cmt2));
    // The creation and modification times are zero, so the only dates are those in the CMT boxes.
    const std::string mvhd =
        FullBox("mvhd", 0, Be(0, 4) + Be(0, 4) + Be(1000, 4) + Be(0, 4) + std::string(80, '\0'));
    return ftyp + Box("moov", uuid + mvhd) + Box("mdat", std::string(64, '\x55'));
}

std::string Movie(const MovieLayout& layout) {
    const std::string ftyp = Box("ftyp", layout.brand + Be(0x200, 4) + layout.brand + "mp41");
    // Version 1 has 64-bit times and duration, version 0 has 32-bit ones, where a larger `created`
    // would lose its upper bits. The value is written as given.
    std::string mvhd_body =
        layout.mvhd_version == 1
            ? Be(layout.created, 8) + Be(layout.created, 8) + Be(1000, 4) + Be(0, 8)
            : Be(layout.created, 4) + Be(layout.created, 4) + Be(1000, 4) + Be(0, 4);
    mvhd_body += std::string(80, '\0');
    std::string moov = FullBox("mvhd", layout.mvhd_version, mvhd_body);
    std::string trak = Box("tkhd", std::string(84, '\0'));
    if (!layout.handler_name.empty()) {
        // A counted name has its length in one byte in front, so it can be at most 255 bytes long;
        // the other form ends with a NUL.
        const std::string name =
            layout.counted_name ? std::string(1, static_cast<char>(layout.handler_name.size())) +
                                      layout.handler_name
                                : layout.handler_name + '\0';
        trak += Box("mdia", FullBox("hdlr", 0, Be(0, 4) + "vide" + std::string(12, '\0') + name));
    }
    moov += Box("trak", trak);
    if (!layout.firmware.empty()) moov += Box("udta", Box("FIRM", layout.firmware));
    if (!layout.apple_date.empty()) {
        const std::string key = "com.apple.quicktime.creationdate";
        const std::string other = "com.apple.quicktime.make";
        // Two keys, with the date second, so a reader has to go by the key's index and cannot just
        // take the first value.
        const std::string keys = FullBox("keys", 0,
                                         Be(2, 4) + Be(8 + other.size(), 4) + "mdta" + other +
                                             Be(8 + key.size(), 4) + "mdta" + key);
        const auto value = [](const std::string& text) {
            return Box("data", Be(1, 4) + Be(0, 4) + text);
        };
        // In ilst a box's type is the number of its key, counted from 1: 1 is the make and 2 the
        // creation date. The order in `keys` must match.
        const std::string ilst =
            Box("ilst", Box(Be(1, 4), value("Apple")) + Box(Be(2, 4), value(layout.apple_date)));
        const std::string hdlr = FullBox("hdlr", 0, Be(0, 4) + "mdta" + std::string(13, '\0'));
        // QuickTime's meta box carries no version and flags.
        moov += Box("meta", hdlr + keys + ilst);
    }
    const std::string mdat = Box("mdat", std::string(layout.media_bytes, '\0'));
    // With the media first, a reader has to step over mdat by its size to reach moov.
    return layout.moov_first ? ftyp + Box("moov", moov) + mdat : ftyp + mdat + Box("moov", moov);
}

}  // namespace quillomate::testing
