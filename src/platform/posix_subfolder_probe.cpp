/*
 * Walks a folder's entries until one turns out to be a visible folder.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/subfolder_probe.h"

namespace quillomate {

bool HasVisibleSubfolder(const std::string& path) {
    // open would stop at an embedded NUL and look at a shorter path.
    if (path.empty() || path.find('\0') != std::string::npos) return false;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    // From here `dir` owns `fd`, and closedir closes both.
    DIR* dir = fdopendir(fd);
    if (dir == nullptr) {
        close(fd);
        return false;
    }
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(dir);
        if (entry == nullptr) break;
        if (entry->d_name[0] == '.') continue;  // hidden, ".", ".."
        found = entry->d_type == DT_DIR;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            // Flags of 0 follow a link, so one to a folder counts and a dangling one does not.
            found = fstatat(fd, entry->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
    }
    closedir(dir);
    return found;
}

}  // namespace quillomate
