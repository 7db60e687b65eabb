#include "platform/posix_capture_time.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <exiv2/exiv2.hpp>
#include <mutex>

#include "platform/shared_work.h"

namespace quillomate {
namespace {

// Exiv2 reading from a descriptor already open relative to the folder, so
// that the file read is the listed one even when the current directory moves.
// Reads go through one buffer: Exiv2 walks JPEG markers a byte at a time, and
// a small photo's metadata then costs one pread.
class DescriptorIo final : public Exiv2::BasicIo {
  public:
    DescriptorIo(int fd, std::size_t size, std::string name)
        : fd_(fd), size_(size), name_(std::move(name)) {}
    ~DescriptorIo() override { munmap(); }
    DescriptorIo(const DescriptorIo&) = delete;
    DescriptorIo& operator=(const DescriptorIo&) = delete;

    int open() override {
        position_ = 0;
        eof_ = false;
        return 0;
    }
    int close() override {
        munmap();
        return 0;
    }

    // Read-only: Exiv2 never writes while it only reads metadata.
    long write(const Exiv2::byte*, long) override { return 0; }
    long write(Exiv2::BasicIo&) override { return 0; }
    int putb(Exiv2::byte) override { return EOF; }
    void transfer(Exiv2::BasicIo&) override { throw Exiv2::Error(Exiv2::kerFunctionNotSupported); }

    Exiv2::DataBuf read(long count) override {
        // A damaged length field may ask for gigabytes: never more than is left.
        const long left = static_cast<long>(size_ - std::min(position_, size_));
        if (count <= 0 || left == 0) return Exiv2::DataBuf();
        Exiv2::DataBuf buffer(std::min(count, left));
        const long got = read(buffer.pData_, buffer.size_);
        buffer.size_ = got;
        return buffer;
    }

    long read(Exiv2::byte* out, long count) override {
        if (count <= 0) return 0;
        std::size_t done = 0;
        const auto wanted = static_cast<std::size_t>(count);
        while (done < wanted && position_ < size_) {
            if (position_ < block_start_ || position_ >= block_start_ + block_size_) {
                if (!Fill()) break;
            }
            const std::size_t at = position_ - block_start_;
            const std::size_t n = std::min(wanted - done, block_size_ - at);
            std::memcpy(out + done, block_.data() + at, n);
            done += n;
            position_ += n;
        }
        if (done < wanted) eof_ = true;
        return static_cast<long>(done);
    }

    int getb() override {
        Exiv2::byte b = 0;
        return read(&b, 1) == 1 ? b : EOF;
    }

    int seek(long offset, Position from) override {
        long base = 0;
        if (from == cur) base = static_cast<long>(position_);
        if (from == end) base = static_cast<long>(size_);
        long to = 0;
        if (__builtin_add_overflow(base, offset, &to) || to < 0) return 1;
        if (static_cast<std::size_t>(to) > size_) {
            eof_ = true;
            return 1;
        }
        position_ = static_cast<std::size_t>(to);
        eof_ = false;
        return 0;
    }

    Exiv2::byte* mmap(bool writeable) override {
        if (writeable) throw Exiv2::Error(Exiv2::kerFunctionNotSupported);
        if (mapped_ == nullptr && size_ > 0) {
            void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
            if (at == MAP_FAILED) throw Exiv2::Error(Exiv2::kerCallFailed);
            mapped_ = at;
        }
        return static_cast<Exiv2::byte*>(mapped_);
    }
    int munmap() override {
        if (mapped_ != nullptr) ::munmap(mapped_, size_);
        mapped_ = nullptr;
        return 0;
    }

    long tell() const override { return static_cast<long>(position_); }
    std::size_t size() const override { return size_; }
    bool isopen() const override { return true; }
    int error() const override { return error_ ? 1 : 0; }
    bool eof() const override { return eof_; }
    std::string path() const override { return name_; }

  private:
    bool Fill() {
        block_.resize(kBlock);
        const ssize_t got = pread(fd_, block_.data(), kBlock, static_cast<off_t>(position_));
        if (got <= 0) {
            error_ = got < 0;
            return false;
        }
        block_start_ = position_;
        block_size_ = static_cast<std::size_t>(got);
        return true;
    }

    static constexpr std::size_t kBlock = 64 * 1024;
    int fd_;
    std::size_t size_;
    std::string name_;
    std::size_t position_ = 0;
    bool eof_ = false;
    bool error_ = false;
    std::vector<Exiv2::byte> block_;
    std::size_t block_start_ = 0;
    std::size_t block_size_ = 0;
    void* mapped_ = nullptr;
};

void SetUpExiv2Once() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Damaged files are expected: they fall back, and nothing reaches
        // the terminal. The XMP toolkit must be set up before threads use it.
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

std::optional<CaptureTime> TagTime(const Exiv2::ExifData& exif) {
    const auto date = exif.findKey(Exiv2::ExifKey("Exif.Photo.DateTimeOriginal"));
    if (date == exif.end()) return std::nullopt;
    const auto subsec = exif.findKey(Exiv2::ExifKey("Exif.Photo.SubSecTimeOriginal"));
    return ParseExifDateTime(date->toString(), subsec == exif.end() ? "" : subsec->toString());
}

std::optional<CaptureTime> ReadOne(int dirfd, const std::string& name) {
    const int fd = openat(dirfd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::optional<CaptureTime> time;
    struct stat st {};
    // Only plain files: a FIFO or device under a listed name must not block
    // or be read.
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        time = ReadCaptureTime(fd, static_cast<std::size_t>(st.st_size), name);
    close(fd);
    return time;
}

}  // namespace

std::optional<CaptureTime> ReadCaptureTime(int fd, std::size_t size, const std::string& name) {
    SetUpExiv2Once();
    try {
        Exiv2::BasicIo::AutoPtr io(new DescriptorIo(fd, size, name));
        // Null for a type Exiv2 does not know (HEIC, CR3, PDF, text).
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
        if (image.get() == nullptr) return std::nullopt;
        image->readMetadata();
        return TagTime(image->exifData());
    } catch (...) {
        // A damaged file: the caller falls back to the modification time.
        return std::nullopt;
    }
}

std::vector<std::optional<CaptureTime>> ReadCaptureTimes(int dirfd,
                                                         const std::vector<std::string>& names) {
    std::vector<std::optional<CaptureTime>> times(names.size());
    if (names.empty()) return times;
    SetUpExiv2Once();
    // Small runs, so that a slow file (a large raw) holds up only its own.
    ShareAmongCores(names.size(), 16, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) times[i] = ReadOne(dirfd, names[i]);
    });
    return times;
}

}  // namespace quillomate
