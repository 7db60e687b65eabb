// Photo files made byte by byte for the capture-time tests: JPEGs and TIFFs
// with an EXIF block, and a folder of them like a trip's.
#pragma once

#include <cstdint>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/listing/listing.h"
#include "platform/capture_time.h"
#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace quillomate::testing {

// A 16x16 grey baseline JPEG after its SOI marker.
extern const std::string kTinyJpegBody;
// A 1x1 grey PNG.
extern const std::string kTinyPng;

// A TIFF structure as cameras write it: IFD0 (with the ASCII tags
// `ifd0_tags`) pointing to an Exif IFD with the ASCII tags given (tag,
// text), in the byte order asked for.
std::string ExifTiff(std::vector<std::pair<unsigned, std::string>> tags, bool big_endian = false,
                     std::vector<std::pair<unsigned, std::string>> ifd0_tags = {});
// The same in a JPEG APP1 segment ("Exif\0\0" before it).
std::string ExifSegment(std::vector<std::pair<unsigned, std::string>> tags,
                        std::vector<std::pair<unsigned, std::string>> ifd0_tags = {});

// A JPEG with DateTimeOriginal `taken` (none when empty), SubSecTimeOriginal
// and OffsetTimeOriginal where given.
std::string Jpeg(const std::string& taken = {}, const std::string& subsec = {},
                 const std::string& offset = {});

// A 1x1 PNG with the TIFF structure `tiff` in an eXIf chunk.
std::string Png(const std::string& tiff);
// A PNG chunk of `type` (its CRC left 0), and a 1x1 PNG with `chunks`
// after its IHDR.
std::string PngChunk(const std::string& type, const std::string& body);
std::string PngWith(const std::string& chunks);
// A lossless 1x1 WebP with an EXIF chunk of `exif_payload` (a TIFF
// structure, with or without "Exif\0\0" before it).
std::string Webp(const std::string& exif_payload);

// ISO base media files, made box by box.
std::string Box(const std::string& type, const std::string& body);
// A TIFF structure whose IFD0 holds the ASCII tags itself, as a CR3's CMT2
// holds its Exif IFD.
std::string FlatTiff(std::vector<std::pair<unsigned, std::string>> tags);

// How a HEIF file places its EXIF item.
struct HeifLayout {
    std::string brand = "heic";  // "avif" for an AVIF
    int iloc_version = 1;
    bool wide_offsets = false;  // 64-bit offsets and lengths in iloc
    std::uint64_t base = 0;     // a base offset that the extents add to
    bool in_idat = false;       // construction method 1: in the meta box's idat
    int pieces = 1;             // extents the item is cut into
};
// A HEIF photo (ftyp, meta with iinf/iloc, mdat) whose EXIF item holds `tiff`.
std::string Heif(const std::string& tiff, const HeifLayout& layout = {});

// A CR3-shaped file: ftyp "crx ", moov with Canon's uuid box holding CMT1
// (IFD0) and CMT2 (the Exif IFD), and an mvhd without a time.
std::string Cr3(const std::string& cmt1, const std::string& cmt2);

struct MovieLayout {
    std::string brand = "isom";  // "qt  " for a MOV
    int mvhd_version = 0;
    std::uint64_t created = 0;    // seconds since 1904-01-01 UTC
    std::string apple_date = {};  // com.apple.quicktime.creationdate; none when empty
    bool moov_first = false;
    std::size_t media_bytes = 100;
    std::string handler_name = {};  // the track's media handler's name; none when empty
    bool counted_name = false;      // that name counted, as QuickTime writes it
    std::string firmware = {};      // a udta FIRM box as GoPro's cameras write; none when empty
};
// A video's boxes: ftyp, mdat, moov (mvhd, a trak, the Keys metadata).
std::string Movie(const MovieLayout& layout);

// Writes a file and gives it a modification time (seconds since 1970 UTC).
void Put(const TempFolder& folder, const std::string& name, const std::string& bytes,
         std::time_t modified);

// Seconds since 1970 of a UTC date and time.
std::time_t Utc(int y, int mo, int d, int h, int mi, int s);

// The offset of the zone a trip is made in (+02:00): its phone writes it,
// its cameras do not.
inline constexpr std::int32_t kTripOffset = 7200;

// A folder of photos from a trip, made like the bench kit's mkphotos: a
// camera whose counter wraps past 9999, a phone that writes its offset, a
// second camera whose clock runs 3 minutes behind, bursts told apart by
// sub-seconds, exports without EXIF; the files copied from the card in random
// order. Returns each file's capture time as its EXIF gives it, or its
// modification time (in UTC) where it has none.
std::map<std::string, CaptureTime> MakeTrip(const TempFolder& folder, int count, unsigned seed);

// A trip made in a folder of its own and listed ("*.jpg") on the system.
struct ListedTrip {
    ListedTrip(int count, unsigned seed);

    TempFolder folder;
    std::map<std::string, CaptureTime> times;  // as MakeTrip gives them
    std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
    std::unique_ptr<Collation> collation = MakeLocaleCollation();
    Listing listing{*fs, *collation};
    std::vector<std::string> by_name;  // the listing's names
};

// Slow and plainly right: the name order, stably sorted by the instants of
// `times`, those without an offset taken at kTripOffset (the phone's).
std::vector<std::string> SortedByTime(std::vector<std::string> by_name,
                                      const std::map<std::string, CaptureTime>& times, bool invert);

}  // namespace quillomate::testing
