#include "platform/bmff_reader.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace quillomate {
namespace {

std::uint64_t Big(const unsigned char* p, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

bool Is(const char (&type)[5], const char* four) { return std::memcmp(type, four, 4) == 0; }

// Seconds from 1904-01-01, the movie header's epoch, to 1970-01-01.
constexpr std::uint64_t kSeconds1904To1970 = 2082844800;
// Canon's box in a CR3's moov that holds the TIFF blocks.
constexpr unsigned char kCanonUuid[16] = {0x85, 0xc0, 0xb6, 0x87, 0x82, 0x0f, 0x11, 0xe0,
                                          0x81, 0x11, 0xf4, 0xce, 0x46, 0x2b, 0x6a, 0x48};
// Boxes looked at in one file, all levels together: real files have a few
// dozen on the way to their times; a crafted one of tiny boxes stops here.
constexpr int kBoxBudget = 4096;
// An EXIF item is tens of kilobytes; more is a damaged `iloc`.
constexpr std::uint64_t kMaxExifBytes = 4 << 20;
// An `iloc` box of a real photo is a few kilobytes even with hundreds of tiles.
constexpr std::uint64_t kMaxIlocBytes = 1 << 20;
constexpr std::uint64_t kMaxExtents = 256;

struct Box {
    std::uint64_t begin = 0;  // its first byte
    std::uint64_t body = 0;   // the first byte after its header
    std::uint64_t end = 0;    // one past its last byte
    char type[5] = {};
    unsigned char uuid[16] = {};
};

// Reads a box's body in order, every read checked.
class Cursor {
  public:
    explicit Cursor(const std::vector<unsigned char>& bytes) : bytes_(bytes) {}
    bool Take(int width, std::uint64_t& value) {
        if (width == 0) {
            value = 0;
            return true;
        }
        if (static_cast<std::size_t>(width) > bytes_.size() - at_) return false;
        value = Big(bytes_.data() + at_, width);
        at_ += static_cast<std::size_t>(width);
        return true;
    }

  private:
    const std::vector<unsigned char>& bytes_;
    std::size_t at_ = 0;
};

struct Extent {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;  // 0: to the end of the data it lies in
};

struct ItemPlace {
    int method = 0;  // 0: in the file, 1: in the meta box's `idat`
    std::vector<Extent> extents;
};

class Reader {
  public:
    explicit Reader(ByteSource& file) : file_(file), size_(file.Size()) {}

    std::optional<CaptureTime> Read() {
        std::optional<CaptureTime> photo, apple, header;
        ForEachChild(0, size_, [&](const Box& box) {
            if (Is(box.type, "meta")) {
                photo = FromMeta(box);
            } else if (Is(box.type, "moov")) {
                FromMoov(box, photo, apple, header);
            }
            return photo.has_value();
        });
        if (photo) return photo;
        if (apple) return apple;
        // An action camera's clock: the local time, read as UTC would be.
        if (header && local_header_) header = CaptureTime(header->seconds, header->nanoseconds);
        return header;
    }

  private:
    bool ReadAt(std::uint64_t at, void* out, std::size_t count) {
        if (at > size_ || count > size_ - at) return false;
        return file_.ReadAt(at, out, count);
    }

    // The box at `at` inside [.., end); false when there is none or its
    // header is damaged or reaches past `end`.
    bool BoxAt(std::uint64_t at, std::uint64_t end, Box& box) {
        if (--budget_ < 0 || at > end || end - at < 8) return false;
        unsigned char head[8];
        if (!ReadAt(at, head, 8)) return false;
        std::uint64_t length = Big(head, 4);
        std::memcpy(box.type, head + 4, 4);
        box.begin = at;
        box.body = at + 8;
        if (length == 1) {  // a 64-bit size follows
            unsigned char wide[8];
            if (end - at < 16 || !ReadAt(at + 8, wide, 8)) return false;
            length = Big(wide, 8);
            box.body = at + 16;
        } else if (length == 0) {  // to the end of what holds it
            length = end - at;
        }
        if (Is(box.type, "uuid")) {
            if (end - box.body < 16 || !ReadAt(box.body, box.uuid, 16)) return false;
            box.body += 16;
        }
        if (length < box.body - at || length > end - at) return false;
        box.end = at + length;
        return true;
    }

    // Calls `visit` with each box of [begin, end) until it returns true.
    template <typename Visit>
    void ForEachChild(std::uint64_t begin, std::uint64_t end, Visit&& visit) {
        Box box;
        for (std::uint64_t at = begin; at < end && BoxAt(at, end, box); at = box.end) {
            if (visit(box)) return;
        }
    }

    // The first child of `parent` of type `type`.
    bool Child(const Box& parent, std::uint64_t begin, const char* type, Box& found) {
        bool got = false;
        ForEachChild(begin, parent.end, [&](const Box& box) {
            if (!Is(box.type, type)) return false;
            found = box;
            got = true;
            return true;
        });
        return got;
    }

    // Where the children of a `meta` box begin: ISO's is a full box (four
    // bytes of version and flags first), QuickTime's is not.
    std::optional<std::uint64_t> MetaChildren(const Box& meta) {
        unsigned char head[12];
        if (meta.end - meta.body < 12 || !ReadAt(meta.body, head, 12)) return std::nullopt;
        if (std::memcmp(head + 4, "hdlr", 4) == 0) return meta.body;
        return meta.body + 4;
    }

    // The body of a box, whole, when it is at most `limit` bytes.
    bool Body(const Box& box, std::uint64_t skip, std::uint64_t limit,
              std::vector<unsigned char>& bytes) {
        if (box.end - box.body < skip || box.end - box.body - skip > limit) return false;
        bytes.resize(static_cast<std::size_t>(box.end - box.body - skip));
        return bytes.empty() || ReadAt(box.body + skip, bytes.data(), bytes.size());
    }

    // HEIF: the item of type "Exif" (iinf), where it lies (iloc), its TIFF.
    std::optional<CaptureTime> FromMeta(const Box& meta) {
        const std::optional<std::uint64_t> children = MetaChildren(meta);
        if (!children) return std::nullopt;
        Box iinf, iloc, idat;
        if (!Child(meta, *children, "iinf", iinf) || !Child(meta, *children, "iloc", iloc))
            return std::nullopt;
        const std::optional<std::uint64_t> item = ExifItem(iinf);
        if (!item) return std::nullopt;
        const std::optional<ItemPlace> place = Place(iloc, *item);
        if (!place) return std::nullopt;
        std::uint64_t data_begin = 0, data_end = size_;
        if (place->method == 1) {
            if (!Child(meta, *children, "idat", idat)) return std::nullopt;
            data_begin = idat.body;
            data_end = idat.end;
        }
        // The extents one after the other, each within its data.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> pieces;  // file offset, length
        std::uint64_t total = 0;
        for (const Extent& extent : place->extents) {
            const std::uint64_t span = data_end - data_begin;
            if (extent.offset > span) return std::nullopt;
            const std::uint64_t length = extent.length == 0 ? span - extent.offset : extent.length;
            if (length > span - extent.offset || length > kMaxExifBytes - total)
                return std::nullopt;
            pieces.emplace_back(data_begin + extent.offset, length);
            total += length;
        }
        if (pieces.size() == 1) return FromExifItem(file_, pieces[0].first, pieces[0].second);
        std::string joined(static_cast<std::size_t>(total), '\0');
        std::size_t at = 0;
        for (const auto& [offset, length] : pieces) {
            if (length > 0 && !ReadAt(offset, joined.data() + at, static_cast<std::size_t>(length)))
                return std::nullopt;
            at += static_cast<std::size_t>(length);
        }
        MemorySource memory(joined);
        return FromExifItem(memory, 0, total);
    }

    // An EXIF item: a 32-bit count of bytes to skip ("Exif\0\0" as a rule),
    // then a TIFF structure.
    static std::optional<CaptureTime> FromExifItem(ByteSource& source, std::uint64_t at,
                                                   std::uint64_t length) {
        unsigned char skip_bytes[4];
        if (length < 4 || !source.ReadAt(at, skip_bytes, 4)) return std::nullopt;
        const std::uint64_t skip = Big(skip_bytes, 4);
        if (skip > length - 4) return std::nullopt;
        return ReadTiffCaptureTime(source, at + 4 + skip, length - 4 - skip);
    }

    std::optional<std::uint64_t> ExifItem(const Box& iinf) {
        unsigned char head[4];
        if (iinf.end - iinf.body < 4 || !ReadAt(iinf.body, head, 4)) return std::nullopt;
        const std::uint64_t entries = iinf.body + 4 + (head[0] == 0 ? 2 : 4);
        std::optional<std::uint64_t> item;
        ForEachChild(entries, iinf.end, [&](const Box& infe) {
            if (!Is(infe.type, "infe")) return false;
            // Version and flags, the item's ID (16 bits in version 2, 32 in
            // 3), its protection index, its type; versions 0 and 1 name none.
            unsigned char entry[14] = {};
            const std::uint64_t length = infe.end - infe.body;
            if (length < 12 || !ReadAt(infe.body, entry, length < 14 ? 12 : 14)) return false;
            if (entry[0] == 2 && std::memcmp(entry + 8, "Exif", 4) == 0) {
                item = Big(entry + 4, 2);
            } else if (entry[0] == 3 && length >= 14 && std::memcmp(entry + 10, "Exif", 4) == 0) {
                item = Big(entry + 4, 4);
            }
            return item.has_value();
        });
        return item;
    }

    std::optional<ItemPlace> Place(const Box& iloc, std::uint64_t item) {
        std::vector<unsigned char> bytes;
        if (!Body(iloc, 0, kMaxIlocBytes, bytes)) return std::nullopt;
        Cursor in(bytes);
        std::uint64_t version = 0, flags = 0, sizes = 0, more_sizes = 0, count = 0;
        if (!in.Take(1, version) || !in.Take(3, flags) || version > 2 || !in.Take(1, sizes) ||
            !in.Take(1, more_sizes) || !in.Take(version < 2 ? 2 : 4, count))
            return std::nullopt;
        const int offset_size = static_cast<int>(sizes >> 4);
        const int length_size = static_cast<int>(sizes & 15);
        const int base_size = static_cast<int>(more_sizes >> 4);
        const int index_size = version == 0 ? 0 : static_cast<int>(more_sizes & 15);
        for (int width : {offset_size, length_size, base_size, index_size})
            if (width != 0 && width != 4 && width != 8) return std::nullopt;
        // Each entry takes bytes, so a count past the box ends at its end.
        for (std::uint64_t i = 0; i < count; ++i) {
            std::uint64_t id = 0, method = 0, reference = 0, base = 0, extents = 0;
            if (!in.Take(version < 2 ? 2 : 4, id)) return std::nullopt;
            if (version > 0 && !in.Take(2, method)) return std::nullopt;
            method &= 15;
            if (!in.Take(2, reference) || !in.Take(base_size, base) || !in.Take(2, extents))
                return std::nullopt;
            ItemPlace place;
            place.method = static_cast<int>(method);
            for (std::uint64_t e = 0; e < extents; ++e) {
                std::uint64_t index = 0, offset = 0, length = 0;
                if (!in.Take(index_size, index) || !in.Take(offset_size, offset) ||
                    !in.Take(length_size, length))
                    return std::nullopt;
                if (id != item) continue;
                if (place.extents.size() >= kMaxExtents || offset > UINT64_MAX - base)
                    return std::nullopt;
                place.extents.push_back(Extent{base + offset, length});
            }
            if (id != item) continue;
            // Data in another file, or built from other items: not read.
            if (reference != 0 || method > 1 || place.extents.empty()) return std::nullopt;
            return place;
        }
        return std::nullopt;
    }

    void FromMoov(const Box& moov, std::optional<CaptureTime>& photo,
                  std::optional<CaptureTime>& apple, std::optional<CaptureTime>& header) {
        ForEachChild(moov.body, moov.end, [&](const Box& box) {
            if (Is(box.type, "mvhd")) {
                header = FromMovieHeader(box);
            } else if (Is(box.type, "meta")) {
                if (!apple) apple = FromKeys(box);
            } else if (Is(box.type, "udta")) {
                Box meta, firmware;
                if (!apple && Child(box, box.body, "meta", meta)) apple = FromKeys(meta);
                // GoPro's cameras note their firmware there.
                if (!local_header_ && Child(box, box.body, "FIRM", firmware)) local_header_ = true;
            } else if (Is(box.type, "trak")) {
                if (!local_header_) local_header_ = GoProTrack(box);
            } else if (Is(box.type, "uuid") && std::memcmp(box.uuid, kCanonUuid, 16) == 0) {
                photo = FromCanon(box);
            }
            return photo.has_value();
        });
    }

    // Whether a track's handler is named by GoPro ("GoPro AVC", "GoPro MET"):
    // its cameras write their clock's local time into the movie header,
    // where phones write UTC.
    bool GoProTrack(const Box& trak) {
        Box mdia, hdlr;
        if (!Child(trak, trak.body, "mdia", mdia) || !Child(mdia, mdia.body, "hdlr", hdlr))
            return false;
        // Version and flags, pre_defined, the handler's type, 12 reserved
        // bytes, then its name: plain, or counted as QuickTime writes it.
        constexpr std::uint64_t kNameAt = 24;
        constexpr std::string_view kMaker = "GoPro ";
        char name[kMaker.size() + 1];
        const std::uint64_t length = hdlr.end - hdlr.body;
        if (length < kNameAt + kMaker.size()) return false;
        const std::size_t take = length < kNameAt + sizeof name ? kMaker.size() : sizeof name;
        if (!ReadAt(hdlr.body + kNameAt, name, take)) return false;
        const std::string_view read(name, take);
        return read.starts_with(kMaker) || read.substr(1).starts_with(kMaker);
    }

    // CR3: CMT2 is the Exif IFD on its own; CMT1 is IFD0, which may point to one.
    std::optional<CaptureTime> FromCanon(const Box& uuid) {
        Box block;
        if (Child(uuid, uuid.body, "CMT2", block)) {
            if (auto time = ReadTiffCaptureTime(file_, block.body, block.end - block.body, true))
                return time;
        }
        if (Child(uuid, uuid.body, "CMT1", block))
            return ReadTiffCaptureTime(file_, block.body, block.end - block.body);
        return std::nullopt;
    }

    std::optional<CaptureTime> FromMovieHeader(const Box& mvhd) {
        unsigned char head[12];
        const std::uint64_t length = mvhd.end - mvhd.body;
        if (length < 8 || !ReadAt(mvhd.body, head, length < 12 ? length : 12)) return std::nullopt;
        std::uint64_t seconds = 0;
        if (head[0] == 1) {
            if (length < 12) return std::nullopt;
            seconds = Big(head + 4, 8);
        } else if (head[0] == 0) {
            seconds = Big(head + 4, 4);
        } else {
            return std::nullopt;
        }
        // Zero is the epoch itself: a camera without a set clock.
        if (seconds == 0 || seconds > kSeconds1904To1970 + (std::uint64_t{1} << 40))
            return std::nullopt;
        return UtcTime(static_cast<std::int64_t>(seconds) -
                       static_cast<std::int64_t>(kSeconds1904To1970));
    }

    // QuickTime metadata: the key "com.apple.quicktime.creationdate" in
    // `keys`, its value in `ilst` under the key's 1-based index.
    std::optional<CaptureTime> FromKeys(const Box& meta) {
        static constexpr std::string_view kKey = "com.apple.quicktime.creationdate";
        const std::optional<std::uint64_t> children = MetaChildren(meta);
        if (!children) return std::nullopt;
        Box keys, ilst;
        if (!Child(meta, *children, "keys", keys) || !Child(meta, *children, "ilst", ilst))
            return std::nullopt;
        unsigned char head[8];
        if (keys.end - keys.body < 8 || !ReadAt(keys.body, head, 8)) return std::nullopt;
        const std::uint64_t count = Big(head + 4, 4);
        std::uint64_t index = 0;
        std::uint64_t at = keys.body + 8;
        for (std::uint64_t i = 1; i <= count && index == 0; ++i) {
            // Each key: its size (header included), its namespace, its name.
            unsigned char key_head[8];
            if (--budget_ < 0 || keys.end - at < 8 || !ReadAt(at, key_head, 8)) return std::nullopt;
            const std::uint64_t length = Big(key_head, 4);
            if (length < 8 || length > keys.end - at) return std::nullopt;
            char name[kKey.size()];
            if (length == 8 + kKey.size() && std::memcmp(key_head + 4, "mdta", 4) == 0 &&
                ReadAt(at + 8, name, sizeof name) && std::string_view(name, sizeof name) == kKey)
                index = i;
            at += length;
        }
        if (index == 0 || index > UINT32_MAX) return std::nullopt;
        unsigned char wanted[4];
        for (int i = 0; i < 4; ++i) wanted[i] = static_cast<unsigned char>(index >> (24 - 8 * i));
        std::optional<CaptureTime> time;
        ForEachChild(ilst.body, ilst.end, [&](const Box& entry) {
            if (std::memcmp(entry.type, wanted, 4) != 0) return false;
            Box data;
            if (!Child(entry, entry.body, "data", data)) return true;
            // A type (1: UTF-8) and a locale, then the text.
            unsigned char value[8 + 40];
            const std::uint64_t length = data.end - data.body;
            if (length < 8 + 19 || length > sizeof value || !ReadAt(data.body, value, length) ||
                Big(value, 4) != 1)
                return true;
            time = ParseIsoDateTime(std::string_view(reinterpret_cast<const char*>(value) + 8,
                                                     static_cast<std::size_t>(length - 8)));
            return true;
        });
        return time;
    }

    ByteSource& file_;
    std::uint64_t size_;
    int budget_ = kBoxBudget;
    bool local_header_ = false;  // the movie header holds a local time
};

}  // namespace

bool StartsWithBox(const unsigned char* head) {
    for (const char* type : {"ftyp", "moov", "mdat", "wide", "free", "skip"})
        if (std::memcmp(head + 4, type, 4) == 0) return true;
    return false;
}

std::optional<CaptureTime> ReadBmffCaptureTime(ByteSource& file) {
    unsigned char head[8];
    if (!file.ReadAt(0, head, 8) || !StartsWithBox(head)) return std::nullopt;
    return Reader(file).Read();
}

}  // namespace quillomate
