// Capture times of the files of a folder, read with the EXIF reader.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/capture_time.h"

namespace quillomate {

// Element i is the capture time of names[i] (bare names of `folder`, a long
// path), nullopt where the file has none, cannot be opened or is damaged, or
// the name is empty. Reads over all the machine's cores.
std::vector<std::optional<CaptureTime>> ReadCaptureTimes(const std::wstring& folder,
                                                         const std::vector<std::string>& names);

}  // namespace quillomate
