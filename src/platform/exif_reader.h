// Capture times straight from a file's EXIF block, for platforms without
// Exiv2: JPEG, TIFF and the raw formats built on TIFF (CR2, NEF, ARW, DNG,
// PEF, ORF, RW2), PNG's eXIf chunk and WebP's EXIF chunk; the ISO base media
// files (HEIC, AVIF, CR3, MOV, MP4) through bmff_reader. Every offset a file
// gives is checked against its size: a damaged file reads as having no time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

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

// An open file read through one block: the readers ask for a few bytes at a
// time in places far apart, and a video's boxes lie at both ends of
// gigabytes never read. What reads a block is the system's.
class BlockSource : public ByteSource {
  public:
    BlockSource(std::uint64_t size, std::size_t block) : size_(size), block_(block) {}
    std::uint64_t Size() const final { return size_; }
    bool ReadAt(std::uint64_t offset, void* out, std::size_t count) final;

  protected:
    // Reads at most `count` bytes at `offset`; how many, 0 when none.
    virtual std::size_t ReadBlock(std::uint64_t offset, unsigned char* out, std::size_t count) = 0;

  private:
    std::uint64_t size_;
    std::vector<unsigned char> block_;
    std::uint64_t block_start_ = 0;
    std::size_t block_size_ = 0;
};

// A file's bytes held in memory (not copied: they must outlive it).
class MemorySource final : public ByteSource {
  public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) {}
    std::uint64_t Size() const override { return bytes_.size(); }
    bool ReadAt(std::uint64_t offset, void* out, std::size_t count) override;

  private:
    std::string_view bytes_;
};

// EXIF DateTimeOriginal with SubSecTimeOriginal and OffsetTimeOriginal (the
// tags of the Exif IFD that IFD0 points to), or nullopt where the file has
// none or is damaged. A video's time is its own (see bmff_reader.h).
std::optional<CaptureTime> ReadExifCaptureTime(ByteSource& file);
std::optional<CaptureTime> ReadExifCaptureTime(std::string_view bytes);

// The same from the TIFF structure at [base, base + size) of `file`. With
// `exif_ifd_first` its first IFD is the Exif IFD itself, as in a CR3's CMT2.
std::optional<CaptureTime> ReadTiffCaptureTime(ByteSource& file, std::uint64_t base,
                                               std::uint64_t size, bool exif_ifd_first = false);

}  // namespace quillomate
