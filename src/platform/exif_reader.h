// Capture times straight from a file's EXIF block, for platforms without
// Exiv2: JPEG, TIFF and the raw formats built on TIFF (CR2, NEF, ARW, DNG,
// PEF, ORF, RW2), PNG's eXIf chunk and WebP's EXIF chunk. Every offset a file
// gives is checked against its size: a damaged file reads as having no time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/capture_time.h"

namespace quillomate {

// Random access to a file's bytes.
class ByteSource {
  public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads exactly `count` bytes at `offset`; false when it cannot.
    virtual bool ReadAt(std::uint64_t offset, void* out, std::size_t count) = 0;
};

// EXIF DateTimeOriginal with SubSecTimeOriginal (the tags of the Exif IFD
// that IFD0 points to), or nullopt where the file has none or is damaged.
std::optional<CaptureTime> ReadExifCaptureTime(ByteSource& file);
std::optional<CaptureTime> ReadExifCaptureTime(std::string_view bytes);

}  // namespace quillomate
