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

#include "engine/listing.h"
#include "engine/temp_folder.h"
#include "platform/capture_time.h"
#include "platform/file_system.h"

namespace quillomate::testing {

// A 16x16 grey baseline JPEG after its SOI marker.
extern const std::string kTinyJpegBody;
// A 1x1 grey PNG.
extern const std::string kTinyPng;

// A TIFF structure as cameras write it: IFD0 pointing to an Exif IFD with the
// ASCII tags given (tag, text), in the byte order asked for.
std::string ExifTiff(std::vector<std::pair<unsigned, std::string>> tags, bool big_endian = false);
// The same in a JPEG APP1 segment ("Exif\0\0" before it).
std::string ExifSegment(std::vector<std::pair<unsigned, std::string>> tags);

// A JPEG with DateTimeOriginal `taken` (none when empty), SubSecTimeOriginal
// and OffsetTimeOriginal where given.
std::string Jpeg(const std::string& taken = {}, const std::string& subsec = {},
                 const std::string& offset = {});

// A 1x1 PNG with the TIFF structure `tiff` in an eXIf chunk.
std::string Png(const std::string& tiff);
// A lossless 1x1 WebP with an EXIF chunk of `exif_payload` (a TIFF
// structure, with or without "Exif\0\0" before it).
std::string Webp(const std::string& exif_payload);

// Writes a file and gives it a modification time (seconds since 1970 UTC).
void Put(const TempFolder& folder, const std::string& name, const std::string& bytes,
         std::time_t modified);

// Seconds since 1970 of a UTC date and time.
std::time_t Utc(int y, int mo, int d, int h, int mi, int s);

// A folder of photos from a trip, made like the bench kit's mkphotos: a
// camera whose counter wraps past 9999, a phone, a second camera whose clock
// runs 3 minutes behind, bursts told apart by sub-seconds, exports without
// EXIF; the files copied from the card in random order. Returns each file's
// capture time, or its modification time where it has none.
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

// Slow and plainly right: the name order, stably sorted by `times`.
std::vector<std::string> SortedByTime(std::vector<std::string> by_name,
                                      const std::map<std::string, CaptureTime>& times, bool invert);

}  // namespace quillomate::testing
