#include "platform/posix_capture_time.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exiv2/exiv2.hpp>
#include <mutex>

#include "platform/bmff_reader.h"
#include "platform/shared_work.h"

namespace quillomate {
namespace {

// The place of one registered mapping.
struct MappedRange {
    std::atomic<bool> taken{false};
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<bool> cut{false};
};

// Exiv2's TIFF parser (raws: CR2, NEF, ARW, DNG, ...) reads through a mapping
// of the whole file. When another program cuts the file short meanwhile, a
// page past the new end raises SIGBUS. Reading whole raws instead would cost
// tens of megabytes each where only the metadata's pages are touched. So each
// mapping is registered here, and a SIGBUS inside one gets a page of zeros
// mapped over the faulting page: the parse ends on zeros, and its result is
// thrown away as the mapping is marked cut short. Any other SIGBUS goes to
// the handler there was before (AddressSanitizer's, or the default).
class CutShortMappings {
  public:
    using Slot = MappedRange;

    // Null when every place is taken.
    static Slot* Register(const void* at, std::size_t size) {
        InstallOnce();
        for (Slot& slot : slots_) {
            bool free = false;
            if (!slot.taken.compare_exchange_strong(free, true)) continue;
            const auto begin = reinterpret_cast<std::uintptr_t>(at);
            slot.cut = false;
            slot.end = begin + size;
            slot.begin = begin;  // last: from here on the handler sees it whole
            return &slot;
        }
        return nullptr;
    }

    // Before the mapping goes: its addresses may be another's next.
    static bool Unregister(Slot& slot) {
        slot.begin = 0;
        slot.end = 0;
        const bool cut = slot.cut;
        slot.taken = false;
        return cut;
    }

  private:
    static void InstallOnce() {
        static std::once_flag once;
        std::call_once(once, [] {
            page_ = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
            struct sigaction action {};
            action.sa_sigaction = OnSigbus;
            action.sa_flags = SA_SIGINFO | SA_ONSTACK;
            sigemptyset(&action.sa_mask);
            sigaction(SIGBUS, &action, &previous_);
        });
    }

    static void OnSigbus(int signal, siginfo_t* info, void* context) {
        const auto at = reinterpret_cast<std::uintptr_t>(info->si_addr);
        for (Slot& slot : slots_) {
            const std::uintptr_t begin = slot.begin;
            if (begin == 0 || at < begin || at >= slot.end) continue;
            // The raw system call: nothing a library may have wrapped.
            const long zeros = syscall(SYS_mmap, at & ~(page_ - 1), page_, PROT_READ,
                                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
            if (zeros == -1) break;
            slot.cut = true;
            return;
        }
        if (previous_.sa_flags & SA_SIGINFO) {
            previous_.sa_sigaction(signal, info, context);
        } else if (previous_.sa_handler != SIG_DFL && previous_.sa_handler != SIG_IGN) {
            previous_.sa_handler(signal);
        } else {
            // The default action: a fault strikes again on return, a signal
            // sent by another process is sent on.
            ::signal(SIGBUS, SIG_DFL);
            if (info->si_code <= 0) raise(SIGBUS);
        }
    }

    static constexpr std::size_t kSlots = 256;
    static inline Slot slots_[kSlots];
    static inline struct sigaction previous_ {};
    static inline std::uintptr_t page_ = 4096;
};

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
        if (mapped_ != nullptr || !copy_.empty()) return Mapped();
        if (size_ == 0) return nullptr;
        void* at = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd_, 0);
        if (at == MAP_FAILED) throw Exiv2::Error(Exiv2::kerCallFailed);
        slot_ = CutShortMappings::Register(at, size_);
        if (slot_ != nullptr) {
            mapped_ = at;
            return Mapped();
        }
        // No place to register it (hundreds of readers at once): a copy,
        // which a cut cannot spoil.
        ::munmap(at, size_);
        copy_.resize(size_);
        std::size_t got = 0;
        while (got < size_) {
            const ssize_t n = pread(fd_, copy_.data() + got, size_ - got, static_cast<off_t>(got));
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
        }
        cut_short_ = got < size_;
        return Mapped();
    }
    int munmap() override {
        if (mapped_ != nullptr) {
            if (CutShortMappings::Unregister(*slot_)) cut_short_ = true;
            // A cut inside the last page read raises no signal: the kernel
            // shows zeros past the end of the file there.
            struct stat st {};
            if (fstat(fd_, &st) != 0 || static_cast<std::size_t>(st.st_size) < size_)
                cut_short_ = true;
            ::munmap(mapped_, size_);
        }
        mapped_ = nullptr;
        slot_ = nullptr;
        std::vector<Exiv2::byte>().swap(copy_);
        return 0;
    }

    // True when the file held less than its size while it was mapped: what
    // was parsed then is not the file's. Lets the mapping go.
    bool CutShort() {
        munmap();
        return cut_short_;
    }

    long tell() const override { return static_cast<long>(position_); }
    std::size_t size() const override { return size_; }
    bool isopen() const override { return true; }
    int error() const override { return error_ ? 1 : 0; }
    bool eof() const override { return eof_; }
    std::string path() const override { return name_; }

  private:
    Exiv2::byte* Mapped() {
        return mapped_ != nullptr ? static_cast<Exiv2::byte*>(mapped_) : copy_.data();
    }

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
    CutShortMappings::Slot* slot_ = nullptr;
    std::vector<Exiv2::byte> copy_;
    bool cut_short_ = false;
};

// A descriptor read in small blocks (BlockSource).
class DescriptorSource final : public BlockSource {
  public:
    DescriptorSource(int fd, std::uint64_t size) : BlockSource(size, 4096), fd_(fd) {}

  private:
    std::size_t ReadBlock(std::uint64_t offset, unsigned char* out, std::size_t count) override {
        const ssize_t got = pread(fd_, out, count, static_cast<off_t>(offset));
        return got > 0 ? static_cast<std::size_t>(got) : 0;
    }

    int fd_;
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
    // The tags ExifTimeTexts names, told by number and group in one pass: a
    // look-up by key would walk every tag of the photo nine times.
    using Part = std::string(ExifTimeTexts::*)[3];
    struct Wanted {
        std::uint16_t tag;
        const char* group;  // "Photo": the Exif IFD; "Image": IFD0
        int from;
        Part part;
    };
    constexpr int kTaken = ExifTimeTexts::kTaken, kDigitized = ExifTimeTexts::kDigitized,
                  kWritten = ExifTimeTexts::kWritten;
    static constexpr Wanted kWanted[] = {
        {0x9003, "Photo", kTaken, &ExifTimeTexts::date},
        {0x9291, "Photo", kTaken, &ExifTimeTexts::subsec},
        {0x9011, "Photo", kTaken, &ExifTimeTexts::offset},
        {0x9004, "Photo", kDigitized, &ExifTimeTexts::date},
        {0x9292, "Photo", kDigitized, &ExifTimeTexts::subsec},
        {0x9012, "Photo", kDigitized, &ExifTimeTexts::offset},
        {0x0132, "Image", kWritten, &ExifTimeTexts::date},
        {0x9290, "Photo", kWritten, &ExifTimeTexts::subsec},
        {0x9010, "Photo", kWritten, &ExifTimeTexts::offset},
    };
    ExifTimeTexts texts;
    for (const Exiv2::Exifdatum& datum : exif) {
        for (const Wanted& wanted : kWanted) {
            if (datum.tag() != wanted.tag || datum.groupName() != wanted.group) continue;
            std::string& value = (texts.*wanted.part)[wanted.from];
            if (value.empty()) value = datum.toString();
        }
    }
    return ChooseExifTime(texts);
}

// `out_of_descriptors` is set where the file could not be opened only
// because the process had no descriptor left.
std::optional<CaptureTime> ReadOne(int dirfd, const std::string& name,
                                   bool* out_of_descriptors = nullptr) {
    const int fd = openat(dirfd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        if (out_of_descriptors != nullptr) *out_of_descriptors = errno == EMFILE || errno == ENFILE;
        return std::nullopt;
    }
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
    // ISO base media files (HEIC, AVIF, CR3, MOV, MP4) are the project's own
    // reader's, as on Windows: Exiv2 0.27 reads only some of them.
    unsigned char head[8];
    const bool read = pread(fd, head, sizeof head, 0) == static_cast<ssize_t>(sizeof head);
    if (read && StartsWithBox(head)) {
        DescriptorSource source(fd, size);
        return ReadBmffCaptureTime(source);
    }
    // PNG: the own reader first, which keeps an eXIf chunk read before a
    // cut and reads the "Creation Time" of screenshots; Exiv2 for the rest
    // (EXIF in a compressed text chunk).
    if (read && std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) == 0) {
        DescriptorSource source(fd, size);
        if (auto time = ReadExifCaptureTime(source)) return time;
    }
    SetUpExiv2Once();
    try {
        auto* file = new DescriptorIo(fd, size, name);
        Exiv2::BasicIo::AutoPtr io(file);
        // Null for a type Exiv2 does not know (HEIC, CR3, PDF, text).
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(io);
        if (image.get() == nullptr) return std::nullopt;
        image->readMetadata();
        // The image owns `file` until it goes.
        if (file->CutShort()) return std::nullopt;
        std::optional<CaptureTime> time = TagTime(image->exifData());
        // XMP only where EXIF does not say when, or in which zone.
        if (time && time->utc_offset) return time;
        return WithXmp(time, XmpCaptureTime(image->xmpPacket()));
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
    // Files that found no descriptor free (a low `ulimit -n` shared by all
    // cores) are read again afterwards, one at a time, rather than quietly
    // taking their modification times.
    std::vector<char> retry(names.size(), 0);
    ShareAmongCores(names.size(), 16, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            bool out = false;
            times[i] = ReadOne(dirfd, names[i], &out);
            retry[i] = out ? 1 : 0;
        }
    });
    for (std::size_t i = 0; i < names.size(); ++i)
        if (retry[i] != 0) times[i] = ReadOne(dirfd, names[i]);
    return times;
}

}  // namespace quillomate
