// Capture times of the files of a folder open as `dirfd`, through libexiv2.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/capture_time.h"

namespace quillomate {

// Element i is the capture time of names[i]: EXIF DateTimeOriginal with
// SubSecTimeOriginal, or nullopt where the file has none, cannot be opened or
// is damaged. Reads over all the machine's cores. Prints nothing.
std::vector<std::optional<CaptureTime>> ReadCaptureTimes(int dirfd,
                                                         const std::vector<std::string>& names);

}  // namespace quillomate
