// Capture times of the files of a folder open as `dirfd`: through libexiv2,
// and through the project's own box reader for HEIC, AVIF, CR3 and videos.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture_time.h"

namespace quillomate {

// Element i is the capture time of names[i]: EXIF DateTimeOriginal with
// SubSecTimeOriginal and OffsetTimeOriginal, a video's own time, or nullopt
// where the file has none, cannot be opened or is damaged. Reads over all the
// machine's cores. Prints nothing.
std::vector<std::optional<CaptureTime>> ReadCaptureTimes(int dirfd,
                                                         const std::vector<std::string>& names);

// The capture time of the plain file open as `fd`, taken to hold `size`
// bytes (as fstat said: the file may shrink meanwhile). `name` only names it.
std::optional<CaptureTime> ReadCaptureTime(int fd, std::size_t size, const std::string& name);

}  // namespace quillomate
