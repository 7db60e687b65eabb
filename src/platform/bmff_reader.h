// Capture times from ISO base media files: HEIC/HEIF and AVIF photos (the
// EXIF item of their `meta` box), Canon's CR3 (the TIFF blocks CMT1/CMT2 in
// its `moov`), and QuickTime/MP4 videos (MOV, MP4, M4V, 3GP: Apple's
// com.apple.quicktime.creationdate, else the movie header's UTC time). Only
// the boxes on the way are read: a video's media data is stepped over, never
// read.
#pragma once

#include <optional>

#include "platform/capture_time.h"
#include "platform/exif_reader.h"

namespace quillomate {

// True when the first 8 bytes of a file are those of a box this reader
// takes: "ftyp" (ISO files), or a movie's first box where old QuickTime
// files have no ftyp.
bool StartsWithBox(const unsigned char* head);

// nullopt where the file has no time or is damaged. Every size and offset is
// checked against the file, and the boxes looked at are bounded in number,
// so that no file makes the reader read far or long.
std::optional<CaptureTime> ReadBmffCaptureTime(ByteSource& file);

}  // namespace quillomate
