/*
 * Reads, replaces, lists and removes small files in one folder, whose path is the only state kept.
 * A replacement is written in full to a temporary file and then renamed over the old one, so a
 * reader opening the name gets the old contents or the new, not a mixture. With an empty folder
 * path every operation does nothing and reports no data or failure, where it reports at all.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix_state_io.h"
#include "platform/state_files.h"

namespace quillomate {
namespace {

class PosixStateFiles final : public StateFiles {
  public:
    explicit PosixStateFiles(std::string folder) : folder_(std::move(folder)) {}

    std::string Location() const override { return folder_; }

    std::optional<std::string> Read(const std::string& name, std::uint64_t limit) override {
        if (folder_.empty()) return std::nullopt;
        // Not a FIFO or device put there: it would block, or never end.
        const int fd = open((folder_ + "/" + name).c_str(),
                            O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY);
        if (fd < 0) return std::nullopt;
        std::optional<std::string> bytes;
        struct stat st {};
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
            static_cast<std::uint64_t>(st.st_size) <= limit) {
            std::string read(static_cast<std::size_t>(st.st_size), '\0');
            std::size_t done = 0;
            for (;;) {
                // A full buffer does not prove the end, so room is made for one more read. A file
                // of 10 bytes fills its 10, grows to 4106, gets 0 from the next read and is cut
                // back to 10.
                if (done == read.size()) read.resize(done + 4096);  // grown since
                const ssize_t got = ::read(fd, read.data() + done, read.size() - done);
                if (got < 0 && errno == EINTR) continue;
                if (got < 0) break;
                done += static_cast<std::size_t>(got);
                // Passing `limit` ends the loop with `bytes` unset, so a file that grew too large
                // gives nullopt like one too large from the start.
                if (got == 0 || done > limit) {
                    read.resize(done);
                    if (got == 0) bytes = std::move(read);
                    break;
                }
            }
        }
        close(fd);
        return bytes;
    }

    bool Replace(const std::string& name, std::string_view bytes) override {
        if (folder_.empty() || !MakeFolders(folder_)) return false;
        const std::string path = folder_ + "/" + name;
        // Of this process alone: another program writing the same file at
        // once never writes into it.
        const std::string temporary = path + "." + std::to_string(getpid()) + ".new";
        const int fd = open(temporary.c_str(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
        if (fd < 0) return false;
        // Flushed before the rename: otherwise the new name could reach the disk ahead of the
        // bytes, and a crash would leave an incomplete file in place of the old one.
        bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
        // close stands first so that it runs even after a failed write; an error it reports also
        // counts as a failure.
        written = close(fd) == 0 && written;
        if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
            unlink(temporary.c_str());
            return false;
        }
        return true;
    }

    std::vector<Entry> Entries(std::string_view suffix) override {
        std::vector<Entry> entries;
        if (folder_.empty()) return entries;
        DIR* dir = opendir(folder_.c_str());
        if (dir == nullptr) return entries;
        while (dirent* entry = readdir(dir)) {
            // An empty suffix lets every name through, and the S_ISREG test still drops folders
            // and links.
            const std::string_view name = entry->d_name;
            struct stat st {};
            if (name.ends_with(suffix) &&
                fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 &&
                S_ISREG(st.st_mode))
                entries.push_back(
                    {std::string(name), static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                                            st.st_mtim.tv_nsec});
        }
        closedir(dir);
        return entries;
    }

    void Remove(const std::string& name) override {
        if (!folder_.empty()) unlink((folder_ + "/" + name).c_str());
    }

  private:
    std::string folder_;
};

}  // namespace

std::unique_ptr<StateFiles> MakeStateFilesIn(const std::string& folder) {
    return std::make_unique<PosixStateFiles>(folder);
}

}  // namespace quillomate
