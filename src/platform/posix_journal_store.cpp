/*
 * Keeps each journal as a plain file in one folder and uses flock to show which are in use. A
 * journal is created under a new name, locked before its first byte, and flushed together with its
 * folder; later calls find it again by name. The store remembers only the folder's path, so
 * methods open a descriptor of their own and close it, unless a Hold or a Pieces object takes it
 * over and closes it when destroyed. Reading goes through OpenPlainFile, which turns away whatever
 * is not a plain file.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/journal_store.h"
#include "platform/posix_state_io.h"

namespace quillomate {
namespace {

// `length` bytes from `offset`; false on an error or a file cut short since.
bool ReadAt(int fd, std::size_t offset, std::size_t length, std::string& bytes) {
    bytes.resize(length);
    std::size_t done = 0;
    while (done < length) {
        // pread takes its own offset and leaves the descriptor's position alone, so ReadEnds can
        // fetch head and tail in either order. A short read goes on from `done`.
        const ssize_t got =
            pread(fd, bytes.data() + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        done += static_cast<std::size_t>(got);
    }
    return true;
}

// A lock on the open journal; closing the descriptor (or the process's
// death) lets it go.
class PosixHold final : public JournalStore::Hold {
  public:
    explicit PosixHold(int fd) : fd_(fd) {}
    ~PosixHold() override { close(fd_); }
    // A copy would close the same descriptor twice, and by then its number may belong to another
    // file.
    PosixHold(const PosixHold&) = delete;
    PosixHold& operator=(const PosixHold&) = delete;

  private:
    int fd_;
};

// A folder's lock: its file is removed while still locked, so that no lock
// files pile up and a program that opened it meanwhile tries again.
class FolderHold final : public JournalStore::Hold {
  public:
    FolderHold(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    ~FolderHold() override {
        // The order matters: with the close first, another program could take the lock in between,
        // and this unlink would then remove the name of a lock in use, letting a third program
        // create and lock a new file.
        unlink(path_.c_str());
        close(fd_);
    }
    FolderHold(const FolderHold&) = delete;
    FolderHold& operator=(const FolderHold&) = delete;

  private:
    int fd_;
    std::string path_;
};

class PosixJournalStore final : public JournalStore {
  public:
    explicit PosixJournalStore(std::string folder) : folder_(std::move(folder)) {}

    std::string Location() const override { return folder_; }

    // Writes what `next` hands over until it returns false, then flushes the file and the folder.
    // With `hold` given, the descriptor stays open inside it and keeps the lock; without it the
    // file is closed before the folder is flushed.
    bool CreateDurableInPieces(const std::string& name, const NextPiece& next, std::string& error,
                               std::unique_ptr<Hold>* hold) override {
        const std::string path = folder_ + "/" + name;
        // For use only once the file is this call's own, since it removes it. The message is built
        // before the unlink, which may change errno.
        const auto fail = [&](const char* what) {
            error = path + ": " + what + ": " + std::strerror(errno);
            unlink(path.c_str());
            return false;
        };
        if (folder_.empty()) {
            error = "There is no folder for the journals: neither XDG_STATE_HOME nor HOME is set";
            return false;
        }
        if (!MakeFolders(folder_)) {
            error = folder_ + ": " + std::strerror(errno);
            return false;
        }
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            // Not ours to remove: a journal of that name may exist already.
            error = path + ": cannot be created: " + std::strerror(errno);
            return false;
        }
        // Held before its first byte: a reader never takes a journal still
        // being written for one a crash cut short.
        if (hold != nullptr && flock(fd, LOCK_EX | LOCK_NB) != 0) {
            close(fd);
            return fail("cannot be locked");
        }
        bool written = true;
        // `piece` is not emptied between rounds and is written in full each time, so `next` has to
        // replace its contents, not add to them. After a failed write `next` is not called again.
        for (std::string piece; written && next(piece);) written = WriteAll(fd, piece);
        written = written && fsync(fd) == 0;
        // close may overwrite errno, and the message from `fail` needs the one from the write or
        // fsync.
        const int saved = errno;
        if (!written || hold == nullptr) close(fd);
        errno = saved;
        if (!written) return fail("cannot be written");
        if (hold != nullptr) *hold = std::make_unique<PosixHold>(fd);
        // The new name itself must reach the disk too.
        const int dir = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir < 0) return fail("cannot be flushed");
        const bool synced = fsync(dir) == 0;
        close(dir);
        if (!synced) return fail("cannot be flushed");
        return true;
    }

    // Tries for a shared lock without waiting: EWOULDBLOCK means that somebody holds the exclusive
    // one. Being shared, two such looks at the same moment do not take each other for a holder. A
    // lock that was granted goes again with the close, and a journal that cannot be opened counts
    // as not in use.
    bool InUse(const std::string& name) override {
        const int fd = open((folder_ + "/" + name).c_str(),
                            O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
        if (fd < 0) return false;
        const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        close(fd);
        return held;
    }

    // The key "abc" is locked through the file "abc.lock" beside the journals, which Names()
    // passes over for its ending. Never waits for a holder: a lock taken elsewhere gives kHeld at
    // once, other errors kFailed with `error` set.
    LockResult LockFolder(const std::string& key, std::unique_ptr<Hold>& lock,
                          std::string& error) override {
        const std::string path = folder_ + "/" + key + ".lock";
        if (!MakeFolders(folder_)) {
            error = folder_ + ": " + std::strerror(errno);
            return LockResult::kFailed;
        }
        // The file goes when its lock is let go; one opened just before
        // that is no lock any more, so the name is looked at again once
        // the lock is taken.
        for (;;) {
            const int fd =
                open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
            if (fd < 0) {
                error = path + ": cannot be created: " + std::strerror(errno);
                return LockResult::kFailed;
            }
            if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int saved = errno;
                close(fd);
                if (saved == EWOULDBLOCK) return LockResult::kHeld;
                error = path + ": cannot be locked: " + std::strerror(saved);
                return LockResult::kFailed;
            }
            // Say B opens inode 7 while A holds it; A removes the name and lets go, and C creates
            // inode 9 under the same name. B's lock on 7 now succeeds but guards nothing, as C can
            // lock 9. The name then leads to another inode, or to none, so B closes 7 and starts
            // over.
            struct stat held {
            }, named{};
            if (fstat(fd, &held) == 0 && stat(path.c_str(), &named) == 0 &&
                held.st_dev == named.st_dev && held.st_ino == named.st_ino) {
                lock = std::make_unique<FolderHold>(fd, path);
                return LockResult::kTaken;
            }
            close(fd);
        }
    }

    // Without O_CREAT a missing journal is an error and not started anew. O_APPEND puts each write
    // at the file's current end. There is no fsync here: true means that the system took the
    // bytes.
    bool Append(const std::string& name, std::string_view bytes) override {
        const std::string path = folder_ + "/" + name;
        const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        if (fd < 0) return false;
        const bool written = WriteAll(fd, bytes);
        close(fd);
        return written;
    }

    // Head and tail overlap in a short file: with 100 bytes and 64 asked of each, the head is
    // bytes 0 to 63 and the tail 36 to 99. An empty file gives two empty strings and size 0. If
    // either read fails, neither is returned.
    std::optional<Ends> ReadEnds(const std::string& name, std::size_t head,
                                 std::size_t tail) override {
        struct stat st {};
        const int fd = OpenPlainFile(name, st);
        if (fd < 0) return std::nullopt;
        std::optional<Ends> ends;
        const auto size = static_cast<std::size_t>(st.st_size);
        Ends read;
        read.size = size;
        if (ReadAt(fd, 0, std::min(head, size), read.head) &&
            ReadAt(fd, size - std::min(tail, size), std::min(tail, size), read.tail))
            ends = std::move(read);
        close(fd);
        return ends;
    }

    std::unique_ptr<Pieces> ReadInPieces(const std::string& name) override {
        class FilePieces final : public Pieces {
          public:
            FilePieces(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
            ~FilePieces() override { close(fd_); }
            FilePieces(const FilePieces&) = delete;
            FilePieces& operator=(const FilePieces&) = delete;
            // Adds up to 1 MiB behind what `bytes` already holds. False comes at the end and on an
            // error alike, so the caller has to ask Failed() which it was.
            bool Next(std::string& bytes) override {
                constexpr std::size_t kPiece = 1 << 20;
                const std::size_t had = bytes.size();
                bytes.resize(had + kPiece);
                for (;;) {
                    const ssize_t got = ::read(fd_, bytes.data() + had, kPiece);
                    if (got < 0 && errno == EINTR) continue;
                    // Cuts the string back to what arrived: 10 bytes held and 300 read leave 310.
                    // The max turns an error's -1 into 0, which as an unsigned size would be huge.
                    bytes.resize(had + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
                    if (got < 0) failed_ = true;
                    if (got <= 0) return false;
                    // What an append adds meanwhile is read too, within reason.
                    read_ += static_cast<std::uint64_t>(got);
                    // Counted over all calls, because the size check at opening says nothing of a
                    // file that keeps growing.
                    if (read_ > kMaxJournalBytes) failed_ = true;
                    return !failed_;
                }
            }
            bool Failed() const override { return failed_; }
            // The size at opening; the pieces may add up to more if the journal was appended to
            // since.
            std::uint64_t Size() const override { return size_; }

          private:
            int fd_;
            std::uint64_t size_;
            std::uint64_t read_ = 0;
            bool failed_ = false;
        };
        struct stat st {};
        const int fd = OpenPlainFile(name, st);
        if (fd < 0) return nullptr;
        if (static_cast<std::uint64_t>(st.st_size) > kMaxJournalBytes) {
            close(fd);
            return nullptr;
        }
        return std::make_unique<FilePieces>(fd, static_cast<std::uint64_t>(st.st_size));
    }

    // Returns the whole journal or nothing: `bytes` is set only when read reports the end, so an
    // error or a journal over the limit gives nullopt and not a part.
    std::optional<std::string> Read(const std::string& name) override {
        struct stat st {};
        const int fd = OpenPlainFile(name, st);
        if (fd < 0) return std::nullopt;
        std::optional<std::string> bytes;
        if (static_cast<std::uint64_t>(st.st_size) <= kMaxJournalBytes) {
            // Read to its end as it is now: an append may have come since.
            std::string read;
            read.reserve(static_cast<std::size_t>(st.st_size));
            char buffer[65536];
            for (;;) {
                const ssize_t got = ::read(fd, buffer, sizeof buffer);
                if (got < 0 && errno == EINTR) continue;
                if (got <= 0) {
                    if (got == 0) bytes = std::move(read);
                    break;
                }
                // Checked before the append, so `read` never grows past the limit.
                if (read.size() + static_cast<std::size_t>(got) > kMaxJournalBytes) break;
                read.append(buffer, static_cast<std::size_t>(got));
            }
        }
        close(fd);
        return bytes;
    }

    std::vector<std::string> Names() override {
        std::vector<std::string> names;
        DIR* dir = opendir(folder_.c_str());
        if (dir == nullptr) return names;
        while (dirent* entry = readdir(dir)) {
            const std::string_view name = entry->d_name;
            struct stat st {};
            // A FIFO or device of that name would block or never end.
            if (name.ends_with(".journal") &&
                fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(st.st_mode))
                names.emplace_back(name);
        }
        closedir(dir);
        // readdir promises no order.
        std::sort(names.begin(), names.end());
        return names;
    }

    void Remove(const std::string& name) override { unlink((folder_ + "/" + name).c_str()); }

    std::unique_ptr<StateFiles> FilesBeside(const std::string& subfolder) override {
        // An empty folder is passed on as it is; joined with "/", a subfolder "x" would become
        // "/x" at the root of the file system.
        return MakeStateFilesIn(folder_.empty() ? folder_ : folder_ + "/" + subfolder);
    }

  private:
    // The journal `name` opened for reading, only if it is a plain file: a
    // FIFO put there would block, a device never end. -1 otherwise.
    int OpenPlainFile(const std::string& name, struct stat& st) const {
        const std::string path = folder_ + "/" + name;
        // O_NONBLOCK lets the open of a FIFO return without a writer, so that the check below can
        // refuse it; O_NOFOLLOW makes a symbolic link fail.
        const int fd =
            open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
        if (fd < 0) return -1;
        // Asks the descriptor and not the path, so the file checked is the one read. `st` also
        // gives callers the size.
        if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            close(fd);
            return -1;
        }
        return fd;
    }

    std::string folder_;
};

}  // namespace

// XDG_STATE_HOME=/x gives /x/Quillomate; unset, empty or relative, it yields to HOME, where
// /home/u gives /home/u/.local/state/Quillomate.
std::unique_ptr<JournalStore> MakeUserJournalStore() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base;
    if (state != nullptr && state[0] == '/') {
        base = state;
    } else {
        const char* home = std::getenv("HOME");
        // Never "/.local/state": without a home there is no place of the
        // user's, and batches are refused rather than journalled elsewhere.
        if (home == nullptr || home[0] != '/') return MakeJournalStoreIn("");
        base = std::string(home) + "/.local/state";
    }
    return MakeJournalStoreIn(base + "/Quillomate");
}

// Touches no disk: the folder is made by the first create or folder lock.
std::unique_ptr<JournalStore> MakeJournalStoreIn(const std::string& folder) {
    return std::make_unique<PosixJournalStore>(folder);
}

}  // namespace quillomate
