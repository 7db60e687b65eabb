#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <vector>

#include "platform/file_system.h"
#include "platform/posix_capture_time.h"
#include "platform/posix_rename.h"

namespace quillomate {
namespace {

// A name that could reach outside the folder is never handed to the kernel.
bool IsBareName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// The offset from UTC that local time has now. One offset serves every key
// of a folder: with each date's own offset, the hour repeated at the end of
// summer time would give a later file a smaller key.
long CurrentUtcOffset() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (localtime_r(&now, &tm) == nullptr) return 0;
    return tm.tm_gmtoff;
}

std::int32_t PackDosDate(std::time_t t, long utc_offset) {
    std::tm tm{};
    const std::time_t local = t + utc_offset;
    if (gmtime_r(&local, &tm) == nullptr) return kNoDate;
    const int year = tm.tm_year + 1900;
    if (year < 1980 || year > 2107) return kNoDate;
    // A leap second reads as 60; DOS time has no room for it.
    const int second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    const std::uint32_t key = (static_cast<std::uint32_t>(year - 1980) << 25) |
                              (static_cast<std::uint32_t>(tm.tm_mon + 1) << 21) |
                              (static_cast<std::uint32_t>(tm.tm_mday) << 16) |
                              (static_cast<std::uint32_t>(tm.tm_hour) << 11) |
                              (static_cast<std::uint32_t>(tm.tm_min) << 5) |
                              static_cast<std::uint32_t>(second / 2);
    return static_cast<std::int32_t>(key);
}

// A file time as the local clock showed it, with the zone's offset on that
// date: an instant.
CaptureTime WallClockOf(const timespec& t) {
    std::tm tm{};
    const std::time_t when = t.tv_sec;
    const long utc_offset = localtime_r(&when, &tm) != nullptr ? tm.tm_gmtoff : 0;
    std::int64_t seconds = 0;
    // Only a file system's nonsense reaches the ends of the range: it stays there.
    if (__builtin_add_overflow(std::int64_t{t.tv_sec}, std::int64_t{utc_offset}, &seconds))
        seconds = utc_offset < 0 ? INT64_MIN : INT64_MAX;
    CaptureTime time{seconds, static_cast<std::uint32_t>(t.tv_nsec)};
    time.utc_offset = static_cast<std::int32_t>(utc_offset);
    time.universal = true;
    return time;
}

// The zone's offset when local clocks showed `wall_seconds`. In the hour
// that repeats at the end of summer time the system chooses one of the two.
std::int32_t OffsetAtWallClock(std::int64_t wall_seconds) {
    std::tm tm{};
    const std::time_t as_utc = static_cast<std::time_t>(wall_seconds);
    if (gmtime_r(&as_utc, &tm) == nullptr) return static_cast<std::int32_t>(CurrentUtcOffset());
    tm.tm_isdst = -1;
    const std::time_t utc = mktime(&tm);
    // -1 is also an error; a second before 1970 UTC gives a real offset.
    const std::int64_t offset = wall_seconds - std::int64_t{utc};
    if (utc == static_cast<std::time_t>(-1) && (offset < -86400 || offset > 86400))
        return static_cast<std::int32_t>(CurrentUtcOffset());
    return static_cast<std::int32_t>(offset);
}

// A path the kernel takes as it stands: a NUL would cut it short.
bool IsUsablePath(const std::string& path) {
    return !path.empty() && path.find('\0') == std::string::npos;
}

// Calls `add` for every entry of the folder `dirfd` but "." and "..", links
// followed for their kind. Returns false when the folder could not be read to
// its end.
bool ForEachEntryAt(int dirfd, const std::function<void(std::string_view, EntryInfo)>& add) {
    // A fresh descriptor so that each read starts at the folder's first entry.
    const int fd = openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return false;
    }
    errno = 0;
    while (dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            errno = 0;
            continue;
        }
        EntryInfo info;
        info.hidden = name.front() == '.';
        switch (entry->d_type) {
            case DT_REG:
                info.kind = EntryKind::kPlainFile;
                break;
            case DT_DIR:
                info.kind = EntryKind::kFolder;
                break;
            case DT_LNK:
            case DT_UNKNOWN: {
                struct stat st {};
                // A link that leads nowhere still takes its name: "other".
                info.kind = fstatat(dirfd, entry->d_name, &st, 0) != 0 ? EntryKind::kOther
                            : S_ISREG(st.st_mode)                      ? EntryKind::kPlainFile
                            : S_ISDIR(st.st_mode)                      ? EntryKind::kFolder
                                                                       : EntryKind::kOther;
                break;
            }
            default:
                info.kind = EntryKind::kOther;
                break;
        }
        add(name, info);
        errno = 0;
    }
    const bool ok = errno == 0;
    closedir(dir);
    return ok;
}

}  // namespace

bool RemoveReservationAt(int dirfd, const char* name, dev_t device, ino_t inode) {
    const auto is_it = [&](const struct stat& st) {
        return S_ISREG(st.st_mode) && st.st_dev == device && st.st_ino == inode && st.st_size == 0;
    };
    struct stat st {};
    if (fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !is_it(st)) return false;
    char aside[64];
    std::snprintf(aside, sizeof aside, ".quillomate-reservation-%d-%08x",
                  static_cast<int>(getpid()), static_cast<unsigned>(std::random_device{}()));
    // The file systems that need reservations cannot refuse to replace; the
    // name aside is one nobody else uses.
    if (fstatat(dirfd, aside, &st, AT_SYMLINK_NOFOLLOW) == 0 ||
        renameat(dirfd, name, dirfd, aside) != 0)
        return false;
    // A write lease is granted only while nobody else has the file open,
    // and holds off anyone who opens it until the lease goes.
    const int fd = openat(dirfd, aside, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    bool removed = false;
    if (fd >= 0) {
        if (fcntl(fd, F_SETLEASE, F_WRLCK) == 0) {
            removed = fstat(fd, &st) == 0 && is_it(st) && unlinkat(dirfd, aside, 0) == 0;
            fcntl(fd, F_SETLEASE, F_UNLCK);
        }
        close(fd);
    }
    if (!removed && fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        renameat(dirfd, aside, dirfd, name);
    return removed;
}

bool RenameKeepsTimesAt(int dirfd) {
    constexpr long kFuseMagic = 0x65735546;
    struct statfs fs {};
    struct stat st {};
    if (fstatfs(dirfd, &fs) != 0 || fs.f_type != kFuseMagic || fstat(dirfd, &st) != 0) return true;
    // FUSE says no more than that: the mount table names the program.
    std::ifstream mounts("/proc/self/mountinfo");
    const std::string device =
        std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev));
    for (std::string line; std::getline(mounts, line);) {
        std::istringstream fields(line);
        std::string id, parent, numbers;
        fields >> id >> parent >> numbers;
        if (numbers != device) continue;
        const std::size_t dash = line.find(" - ");
        if (dash == std::string::npos) continue;
        std::istringstream rest(line.substr(dash + 3));
        std::string type;
        rest >> type;
        return type != "fuse.fusefat";
    }
    return true;
}

bool RenameOntoReservation(int dirfd, const char* from, const char* to,
                           Directory::ReservationNotes* notes) {
    struct stat source {};
    if (fstatat(dirfd, from, &source, AT_SYMLINK_NOFOLLOW) != 0 || S_ISDIR(source.st_mode))
        return false;
    // Creating the new name exclusively is the no-replace test these file
    // systems do offer: it fails on any existing entry, dangling links
    // included. A crash from here on leaves at most this empty file, which
    // the journal knows of.
    if (notes != nullptr) notes->Reserving();
    const int fd = openat(dirfd, to, O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    struct stat made {};
    const bool stated = fstat(fd, &made) == 0;
    close(fd);
    if (stated && notes != nullptr)
        notes->Reserved(
            FileIdentity{made.st_dev, made.st_ino, 0,
                         std::int64_t{made.st_mtim.tv_sec} * 1000000000 + made.st_mtim.tv_nsec});
    const auto still_ours = [&] {
        struct stat now {};
        return stated && fstatat(dirfd, to, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
               S_ISREG(now.st_mode) && now.st_dev == made.st_dev && now.st_ino == made.st_ino &&
               now.st_size == 0;
    };
    // The plain rename replaces, so it may only ever land on our own empty
    // reservation: anything written there meanwhile is somebody's file.
    if (still_ours() && renameat(dirfd, from, dirfd, to) == 0) return true;
    const int saved = errno;
    if (stated) RemoveReservationAt(dirfd, to, made.st_dev, made.st_ino);
    errno = saved;
    return false;
}

namespace {

class PosixDirectory final : public Directory {
  public:
    PosixDirectory(int fd, std::string path)
        : fd_(fd),
          path_(std::move(path)),
          utc_offset_(CurrentUtcOffset()),
          keeps_times_(RenameKeepsTimesAt(fd_)) {
        const long max = fpathconf(fd_, _PC_NAME_MAX);
        max_name_bytes_ = max > 0 ? static_cast<std::size_t>(max) : 255;
    }
    ~PosixDirectory() override { close(fd_); }
    PosixDirectory(const PosixDirectory&) = delete;
    PosixDirectory& operator=(const PosixDirectory&) = delete;

    const std::string& Path() const override { return path_; }

    bool ForEachEntry(const std::function<void(std::string_view, EntryInfo)>& add) override {
        return ForEachEntryAt(fd_, add);
    }

    std::int32_t DateKey(const std::string& name) override {
        if (!IsBareName(name)) return kNoDate;
        struct stat st {};
        if (fstatat(fd_, name.c_str(), &st, 0) != 0 || S_ISDIR(st.st_mode)) return kNoDate;
        return PackDosDate(st.st_mtim.tv_sec, utc_offset_);
    }

    std::optional<CaptureTime> ModifiedTime(const std::string& name) override {
        if (!IsBareName(name)) return std::nullopt;
        struct stat st {};
        if (fstatat(fd_, name.c_str(), &st, 0) != 0 || S_ISDIR(st.st_mode)) return std::nullopt;
        return WallClockOf(st.st_mtim);
    }

    std::int32_t UtcOffsetAt(std::int64_t wall_seconds) override {
        return OffsetAtWallClock(wall_seconds);
    }

    std::int32_t DateKeyAndIdentity(const std::string& name,
                                    std::optional<FileIdentity>& identity) override {
        identity.reset();
        if (!IsBareName(name)) return kNoDate;
        struct stat st {};
        if (fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return kNoDate;
        identity = IdentityOf(st);
        // The key is the linked file's; only a link needs a second look.
        if (S_ISLNK(st.st_mode)) return DateKey(name);
        if (S_ISDIR(st.st_mode)) return kNoDate;
        return PackDosDate(st.st_mtim.tv_sec, utc_offset_);
    }

    std::vector<std::optional<CaptureTime>> CaptureTimes(
        const std::vector<std::string>& names) override {
        // A name that could reach outside the folder is never opened.
        std::vector<std::string> bare;
        bare.reserve(names.size());
        for (const std::string& name : names) bare.push_back(IsBareName(name) ? name : "");
        std::vector<std::optional<CaptureTime>> times = ReadCaptureTimes(fd_, bare);
        for (std::size_t i = 0; i < names.size(); ++i)
            if (bare[i].empty()) times[i].reset();
        return times;
    }

    bool Rename(const std::string& from, const std::string& to, ReservationNotes* notes) override {
        if (!IsBareName(from) || !IsBareName(to)) return false;
        if (renameat2(fd_, from.c_str(), fd_, to.c_str(), RENAME_NOREPLACE) == 0) return true;
        // EINVAL: the file system cannot refuse to replace (NFS, FUSE file
        // systems). Hard links are no way out: FUSE FAT refuses them, and a
        // crash between link and unlink leaves the file under two names.
        if (errno != EINVAL && errno != ENOSYS) return false;
        return RenameOntoReservation(fd_, from.c_str(), to.c_str(), notes);
    }

    bool CanHoldName(std::string_view name) const override {
        // A leading "." would hide the file from every listing, this one's too.
        return IsBareName(name) && name.front() != '.';
    }

    std::size_t MaxNameBytes() const override { return max_name_bytes_; }

    // A rename in the folder needs write and search permission on it; the
    // kernel answers for this process, root included, and for a read-only
    // mount (EROFS).
    bool NamesCanChange() const override {
        return faccessat(fd_, ".", W_OK | X_OK, AT_EACCESS) == 0;
    }

    bool FileExists(const std::string& name) override {
        if (!IsBareName(name)) return false;
        struct stat st {};
        if (fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
        if (S_ISLNK(st.st_mode)) {
            struct stat target {};
            return fstatat(fd_, name.c_str(), &target, 0) != 0 || !S_ISDIR(target.st_mode);
        }
        return !S_ISDIR(st.st_mode);
    }

    std::optional<FileIdentity> Identity(const std::string& name) override {
        if (!IsBareName(name)) return std::nullopt;
        struct stat st {};
        if (fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
        return IdentityOf(st);
    }

    bool RemoveReservation(const std::string& name, const FileIdentity& reservation) override {
        return IsBareName(name) &&
               RemoveReservationAt(fd_, name.c_str(), static_cast<dev_t>(reservation.device),
                                   static_cast<ino_t>(reservation.inode));
    }

    bool RenameKeepsTimes() const override { return keeps_times_; }

    FileIdentity FolderIdentity() const override {
        struct stat st {};
        if (fstat(fd_, &st) != 0) return {};
        return FileIdentity{st.st_dev, st.st_ino, 0, 0};
    }

  private:
    static FileIdentity IdentityOf(const struct stat& st) {
        return FileIdentity{st.st_dev, st.st_ino, st.st_size,
                            std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec};
    }

    int fd_;
    std::string path_;
    long utc_offset_;
    bool keeps_times_;
    std::size_t max_name_bytes_ = 255;
};

class PosixFileSystem final : public FileSystem {
  public:
    std::shared_ptr<Directory> Enter(const std::string& path) override {
        if (!IsUsablePath(path)) return nullptr;
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        std::string reported;
        if (fchdir(fd) == 0) reported = CurrentDirectory();
        if (reported.empty()) reported = path;
        return std::make_shared<PosixDirectory>(fd, std::move(reported));
    }

    std::string CurrentDirectory() override {
        std::vector<char> buffer(4096);
        for (;;) {
            if (getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
            if (errno != ERANGE) return {};
            buffer.resize(buffer.size() * 2);
        }
    }

    bool DirectoryExists(const std::string& path) override {
        if (!IsUsablePath(path)) return false;
        struct stat st {};
        return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }

    std::optional<std::vector<std::string>> Subfolders(const std::string& path) override {
        if (!IsUsablePath(path)) return std::nullopt;
        const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        std::vector<std::string> names;
        const bool read = ForEachEntryAt(fd, [&](std::string_view name, EntryInfo info) {
            if (info.kind == EntryKind::kFolder && !info.hidden) names.emplace_back(name);
        });
        close(fd);
        if (!read) return std::nullopt;
        return names;
    }
};

}  // namespace

std::unique_ptr<FileSystem> MakeSystemFileSystem() { return std::make_unique<PosixFileSystem>(); }

}  // namespace quillomate
