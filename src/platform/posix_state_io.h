// Writing and making folders in the user's state folder, for the journals
// and the kept arrangements alike.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

namespace quillomate {

// Writes all of `bytes`; false on an error.
inline bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes every missing folder of `path`, private to the user.
inline bool MakeFolders(const std::string& path) {
    for (std::size_t cut = 1; cut != std::string::npos;) {
        cut = path.find('/', cut + 1);
        const std::string part = path.substr(0, cut);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    // A file where the folder belongs: "File exists" would say too little.
    if (!S_ISDIR(st.st_mode)) errno = ENOTDIR;
    return S_ISDIR(st.st_mode);
}

}  // namespace quillomate
