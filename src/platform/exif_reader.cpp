#include "platform/exif_reader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/bmff_reader.h"

namespace quillomate {
namespace {

// The bytes [base, base + size) of a file, every read checked against both.
class Window {
  public:
    Window(ByteSource& file, std::uint64_t base, std::uint64_t size)
        : file_(file), base_(base), size_(size) {}

    std::uint64_t Size() const { return size_; }

    bool Read(std::uint64_t offset, void* out, std::size_t count) const {
        if (offset > size_ || count > size_ - offset) return false;
        return file_.ReadAt(base_ + offset, out, count);
    }

  private:
    ByteSource& file_;
    std::uint64_t base_;
    std::uint64_t size_;
};

std::uint32_t Big(const unsigned char* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}
std::uint32_t Little(const unsigned char* p, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | p[i];
    return value;
}

constexpr std::uint16_t kExifIfdPointer = 0x8769;
// Where a time may come from, in the order tried (ExifTimeTexts): its date's
// tag, its sub-seconds' and its offset's, all but IFD0's DateTime in the
// Exif IFD.
constexpr std::uint16_t kDateTags[3] = {0x9003, 0x9004, 0x0132};
constexpr std::uint16_t kSubSecTags[3] = {0x9291, 0x9292, 0x9290};
constexpr std::uint16_t kOffsetTags[3] = {0x9011, 0x9012, 0x9010};
constexpr int kWrittenInIfd0 = ExifTimeTexts::kWritten;
// A directory that claims more entries than this is damaged, not large.
constexpr std::uint32_t kMaxEntries = 4096;

// A TIFF structure: header, IFD0, the Exif IFD.
class Tiff {
  public:
    Tiff(const Window& window, bool exif_ifd_first)
        : window_(window), exif_ifd_first_(exif_ifd_first) {}

    std::optional<CaptureTime> Read() {
        unsigned char header[8];
        if (!window_.Read(0, header, sizeof header)) return std::nullopt;
        if (header[0] == 'I' && header[1] == 'I') {
            little_ = true;
        } else if (header[0] == 'M' && header[1] == 'M') {
            little_ = false;
        } else {
            return std::nullopt;
        }
        // 42 is TIFF; Olympus (ORF) and Panasonic (RW2) raws write their own
        // numbers over the same structure.
        const std::uint32_t magic = Number(header + 2, 2);
        if (magic != 42 && magic != 0x4F52 && magic != 0x5352 && magic != 0x55) return std::nullopt;
        const std::uint32_t ifd0 = Number(header + 4, 4);
        std::optional<std::uint32_t> exif_ifd;
        if (exif_ifd_first_) {
            exif_ifd = ifd0;
        } else {
            FindEntry(ifd0, kExifIfdPointer, [&](const unsigned char* entry) {
                const std::uint32_t type = Number(entry + 2, 2);
                if ((type != 4 && type != 13) || Number(entry + 4, 4) != 1) return false;
                exif_ifd = Number(entry + 8, 4);
                return true;
            });
        }
        ExifTimeTexts texts;
        const auto read = [&](int from) {
            // A file whose Exif IFD is gone may still say when it was written.
            if (from == kWrittenInIfd0 && !exif_ifd_first_)
                ReadText(ifd0, kDateTags[from], texts.date[from], 64);
            else if (exif_ifd)
                ReadText(*exif_ifd, kDateTags[from], texts.date[from], 64);
            if (exif_ifd) {
                ReadText(*exif_ifd, kSubSecTags[from], texts.subsec[from], 32);
                ReadText(*exif_ifd, kOffsetTags[from], texts.offset[from], 32);
            }
        };
        // Most photos say when they were taken and in which zone: the other
        // tags are looked for only where that is not so.
        read(ExifTimeTexts::kTaken);
        const std::optional<CaptureTime> taken = ChooseExifTime(texts);
        if (taken && taken->utc_offset) return taken;
        read(ExifTimeTexts::kDigitized);
        read(ExifTimeTexts::kWritten);
        return ChooseExifTime(texts);
    }

  private:
    std::uint32_t Number(const unsigned char* p, int bytes) const {
        return little_ ? Little(p, bytes) : Big(p, bytes);
    }

    // Calls `take` with the 12 bytes of the entry `tag` of the IFD at
    // `offset`; false when there is none or the IFD is damaged.
    template <typename Take>
    bool FindEntry(std::uint32_t offset, std::uint16_t tag, Take&& take) const {
        unsigned char count_bytes[2];
        if (!window_.Read(offset, count_bytes, 2)) return false;
        const std::uint32_t count = Number(count_bytes, 2);
        if (count > kMaxEntries) return false;
        for (std::uint32_t i = 0; i < count; ++i) {
            unsigned char entry[12];
            if (!window_.Read(std::uint64_t{offset} + 2 + 12 * std::uint64_t{i}, entry, 12))
                return false;
            if (Number(entry, 2) == tag) return take(entry);
        }
        return false;
    }

    // A text tag (ASCII, or bytes that hold text) up to its first NUL, at
    // most `limit` bytes of it.
    bool ReadText(std::uint32_t ifd, std::uint16_t tag, std::string& text,
                  std::size_t limit) const {
        return FindEntry(ifd, tag, [&](const unsigned char* entry) {
            const std::uint32_t type = Number(entry + 2, 2);
            if (type != 1 && type != 2 && type != 7) return false;
            const std::uint32_t count = Number(entry + 4, 4);
            const std::size_t take = count < limit ? count : limit;
            text.assign(take, '\0');
            if (count <= 4) {
                std::memcpy(text.data(), entry + 8, take);
            } else if (!window_.Read(Number(entry + 8, 4), text.data(), take)) {
                return false;
            }
            text.resize(std::strlen(text.c_str()));
            return true;
        });
    }

    const Window& window_;
    bool exif_ifd_first_;
    bool little_ = true;
};

std::optional<CaptureTime> FromTiff(ByteSource& file, std::uint64_t base, std::uint64_t size) {
    return ReadTiffCaptureTime(file, base, size);
}

// JPEG: the first APP1 segment that begins "Exif\0\0" holds a TIFF structure.
std::optional<CaptureTime> FromJpeg(ByteSource& file) {
    static constexpr std::string_view kXmpId("http://ns.adobe.com/xap/1.0/\0", 29);
    // An XMP packet larger than this is not looked into.
    constexpr std::uint32_t kXmpLimit = 1 << 16;
    const std::uint64_t size = file.Size();
    std::optional<CaptureTime> exif, xmp;
    bool exif_read = false, xmp_read = false;
    for (std::uint64_t at = 2;;) {
        unsigned char marker[2];
        if (!file.ReadAt(at, marker, 2) || marker[0] != 0xFF) break;
        if (marker[1] == 0xFF) {  // fill byte before a marker
            ++at;
            continue;
        }
        if (marker[1] == 0x01 || (marker[1] >= 0xD0 && marker[1] <= 0xD8)) {
            at += 2;  // markers without a length
            continue;
        }
        // Start of scan or end of image: the metadata lies before either.
        if (marker[1] == 0xDA || marker[1] == 0xD9) break;
        unsigned char length_bytes[2];
        if (!file.ReadAt(at + 2, length_bytes, 2)) break;
        const std::uint32_t length = Big(length_bytes, 2);
        if (length < 2 || at + 2 + length > size) break;
        char id[29];
        if (marker[1] == 0xE1 && !exif_read && length >= 2 + 6 && file.ReadAt(at + 4, id, 6) &&
            std::memcmp(id, "Exif\0\0", 6) == 0) {
            exif_read = true;
            exif = FromTiff(file, at + 10, length - 2 - 6);
            // Where EXIF says when and in which zone, XMP is not looked for.
            if (exif && exif->utc_offset) return exif;
        } else if (marker[1] == 0xE1 && !xmp_read && length >= 2 + kXmpId.size() &&
                   length <= kXmpLimit && file.ReadAt(at + 4, id, kXmpId.size()) &&
                   std::string_view(id, kXmpId.size()) == kXmpId) {
            xmp_read = true;
            std::string packet(length - 2 - kXmpId.size(), '\0');
            if (file.ReadAt(at + 4 + kXmpId.size(), packet.data(), packet.size()))
                xmp = XmpCaptureTime(packet);
        }
        at += 2 + length;
    }
    return WithXmp(exif, xmp);
}

// PNG: the eXIf chunk holds a TIFF structure.
// A PNG text chunk's "Creation Time": tEXt (keyword, NUL, text) or an
// uncompressed iTXt (keyword, NUL, flag, method, language, NUL, translated
// keyword, NUL, text).
std::optional<CaptureTime> PngCreationTime(ByteSource& file, std::uint64_t at, std::uint64_t length,
                                           bool international) {
    static constexpr std::string_view kKeyword("Creation Time\0", 14);
    // Longer texts are no time.
    if (length < kKeyword.size() || length > 256) return std::nullopt;
    std::string chunk(static_cast<std::size_t>(length), '\0');
    if (!file.ReadAt(at, chunk.data(), chunk.size()) || !chunk.starts_with(kKeyword))
        return std::nullopt;
    std::string_view text = std::string_view(chunk).substr(kKeyword.size());
    if (international) {
        if (text.size() < 2 || text[0] != '\0') return std::nullopt;  // compressed: not read
        text.remove_prefix(2);
        for (int field = 0; field < 2; ++field) {
            const std::size_t end = text.find('\0');
            if (end == std::string_view::npos) return std::nullopt;
            text.remove_prefix(end + 1);
        }
    }
    return ParsePngCreationTime(text);
}

// PNG: the TIFF structure of its eXIf chunk, else the "Creation Time" of a
// text chunk. A file cut short or damaged after them keeps what they said.
std::optional<CaptureTime> FromPng(ByteSource& file) {
    const std::uint64_t size = file.Size();
    std::optional<CaptureTime> created;
    for (std::uint64_t at = 8; at + 12 <= size;) {
        unsigned char head[8];
        if (!file.ReadAt(at, head, 8)) break;
        const std::uint64_t length = Big(head, 4);
        if (length > size - at - 12) break;
        if (std::memcmp(head + 4, "eXIf", 4) == 0) {
            if (auto time = FromTiff(file, at + 8, length)) return time;
        } else if (!created && (std::memcmp(head + 4, "tEXt", 4) == 0 ||
                                std::memcmp(head + 4, "iTXt", 4) == 0)) {
            created = PngCreationTime(file, at + 8, length, head[4] == 'i');
        } else if (std::memcmp(head + 4, "IEND", 4) == 0) {
            break;
        }
        at += 12 + length;
    }
    return created;
}

// WebP: a RIFF file whose EXIF chunk holds a TIFF structure (some writers
// put "Exif\0\0" before it).
std::optional<CaptureTime> FromWebp(ByteSource& file) {
    const std::uint64_t size = file.Size();
    for (std::uint64_t at = 12; at + 8 <= size;) {
        unsigned char head[8];
        if (!file.ReadAt(at, head, 8)) return std::nullopt;
        const std::uint64_t length = Little(head + 4, 4);
        if (length > size - at - 8) return std::nullopt;
        if (std::memcmp(head, "EXIF", 4) == 0) {
            unsigned char id[6];
            if (length >= 6 && file.ReadAt(at + 8, id, 6) && std::memcmp(id, "Exif\0\0", 6) == 0)
                return FromTiff(file, at + 14, length - 6);
            return FromTiff(file, at + 8, length);
        }
        at += 8 + length + (length & 1);
    }
    return std::nullopt;
}

}  // namespace

bool BlockSource::ReadAt(std::uint64_t offset, void* out, std::size_t count) {
    if (offset > size_ || count > size_ - offset) return false;
    auto* to = static_cast<unsigned char*>(out);
    while (count > 0) {
        if (offset < block_start_ || offset >= block_start_ + block_size_) {
            const std::size_t got = ReadBlock(offset, block_.data(), block_.size());
            if (got == 0) return false;
            block_start_ = offset;
            block_size_ = got;
        }
        const auto at = static_cast<std::size_t>(offset - block_start_);
        const std::size_t n = std::min(count, block_size_ - at);
        std::memcpy(to, block_.data() + at, n);
        to += n, offset += n, count -= n;
    }
    return true;
}

bool MemorySource::ReadAt(std::uint64_t offset, void* out, std::size_t count) {
    if (offset > bytes_.size() || count > bytes_.size() - offset) return false;
    std::memcpy(out, bytes_.data() + offset, count);
    return true;
}

std::optional<CaptureTime> ReadTiffCaptureTime(ByteSource& file, std::uint64_t base,
                                               std::uint64_t size, bool exif_ifd_first) {
    const std::uint64_t file_size = file.Size();
    if (base > file_size || size > file_size - base) return std::nullopt;
    const Window window(file, base, size);
    return Tiff(window, exif_ifd_first).Read();
}

std::optional<CaptureTime> ReadExifCaptureTime(ByteSource& file) {
    unsigned char head[12];
    if (!file.ReadAt(0, head, sizeof head)) return std::nullopt;
    if (head[0] == 0xFF && head[1] == 0xD8) return FromJpeg(file);
    if (std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) return FromPng(file);
    if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0)
        return FromWebp(file);
    if ((head[0] == 'I' && head[1] == 'I') || (head[0] == 'M' && head[1] == 'M'))
        return FromTiff(file, 0, file.Size());
    if (StartsWithBox(head)) return ReadBmffCaptureTime(file);
    return std::nullopt;
}

std::optional<CaptureTime> ReadExifCaptureTime(std::string_view bytes) {
    MemorySource source(bytes);
    return ReadExifCaptureTime(source);
}

}  // namespace quillomate
