/*
 * Makes a fresh folder for one test, works on the files in it, and removes the whole tree when the
 * object goes. The folder's path, fixed in the constructor, is the only state; the methods join
 * names to it with operator/. Local times pass through ParseLocal, from where Touch goes on to
 * mktime for an instant, while DosKey packs the fields as they were written.
 */
#include "support/temp_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace quillomate::testing {
namespace {

// Takes all six fields or throws. A tm counts years from 1900 and months from 0, so 2024-05 is
// held as 124 and 4; the -1 leaves mktime to work out whether summer time applied.
std::tm ParseLocal(const std::string& local) {
    std::tm tm{};
    if (std::sscanf(local.c_str(), "%d-%d-%d %d:%d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec) != 6)
        throw std::invalid_argument("bad time " + local);
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    tm.tm_isdst = -1;
    return tm;
}

}  // namespace

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/quillomate-XXXXXX";
    // mkdtemp replaces the X's in place, so it needs a writable buffer, and the path is final only
    // once it returns.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void TempFolder::Touch(const std::string& name, const std::string& local) const {
    const std::string file = *this / name;
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot create " + file);
    if (!local.empty()) {
        std::tm tm = ParseLocal(local);
        const timespec times[2] = {{mktime(&tm), 0}, {mktime(&tm), 0}};
        futimens(fd, times);
    }
    close(fd);
}

void TempFolder::MakeFolder(const std::string& name) const {
    if (mkdir((*this / name).c_str(), 0755) != 0) throw std::runtime_error("mkdir " + name);
}

bool TempFolder::Exists(const std::string& name) const {
    struct stat st {};
    // lstat does not follow links, so the dangling link that MakeOther makes counts as existing.
    return lstat((*this / name).c_str(), &st) == 0;
}

void TempFolder::Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(*this / name, std::ios::binary | std::ios::trunc);
    out << bytes;
    // Flushed by hand because an error met in the stream's destructor would go unnoticed.
    if (!out.flush()) throw std::runtime_error("cannot write " + name);
}

std::string TempFolder::Read(const std::string& name) const {
    std::stringstream content;
    content << std::ifstream(*this / name, std::ios::binary).rdbuf();
    return content.str();
}

void TempFolder::SetModified(const std::string& name, std::time_t utc, long nanoseconds) const {
    const timespec times[2] = {{utc, nanoseconds}, {utc, nanoseconds}};
    if (utimensat(AT_FDCWD, (*this / name).c_str(), times, 0) != 0)
        throw std::runtime_error("cannot set the time of " + name);
}

void TempFolder::Delete(const std::string& name) const { unlink((*this / name).c_str()); }

std::string TempFolder::TouchHidden(const std::string& name) const {
    Touch("." + name);
    return "." + name;
}

void TempFolder::MakeOther(const std::string& name, int variant) const {
    const int made = variant == 0 ? symlink("nowhere", (*this / name).c_str())
                                  : mkfifo((*this / name).c_str(), 0600);
    if (made != 0) throw std::runtime_error("cannot make " + name);
}

bool ChangeDirectory(const std::string& path) { return chdir(path.c_str()) == 0; }

bool OnWindows() { return false; }
bool UnderWine() { return false; }

std::int32_t DosKey(const std::string& local) {
    const std::tm tm = ParseLocal(local);
    // 2024-05-06 07:08:09 packs as 44, 5, 6, 7, 8 and 4 (seconds are halved), giving 0x58A63904.
    // From 2044 on the year reaches the top bit and the key is negative.
    const std::uint32_t key = (static_cast<std::uint32_t>(tm.tm_year + 1900 - 1980) << 25) |
                              (static_cast<std::uint32_t>(tm.tm_mon + 1) << 21) |
                              (static_cast<std::uint32_t>(tm.tm_mday) << 16) |
                              (static_cast<std::uint32_t>(tm.tm_hour) << 11) |
                              (static_cast<std::uint32_t>(tm.tm_min) << 5) |
                              static_cast<std::uint32_t>(tm.tm_sec / 2);
    return static_cast<std::int32_t>(key);
}

}  // namespace quillomate::testing
