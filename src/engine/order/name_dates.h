// Dates in file names: the times phones, screenshot tools and messengers
// write into the names of files that carry no capture time of their own
// (a screenshot's PNG, an image a messenger sent on).
#pragma once

#include <optional>
#include <string_view>

#include "platform/capture_time.h"

namespace quillomate {

// The time the name of a file holds, as one of the writers below spells it
// (letters in any case, whatever follows: " (1)", "~2", the extension):
//
//   Screenshot_20240714-153000            Android
//   Screenshot_2024-07-14-15-30-00        older Android
//   Screenshot 2024-07-14 at 15.30.00     macOS
//   Screenshot from 2024-07-14 15-30-00   GNOME
//   IMG_20240714_153000, VID_...          Android cameras
//   PXL_20240714_153000123                Pixel, in UTC, with milliseconds
//   WhatsApp Image 2024-07-14 at 15.30.00 WhatsApp ("Video" too)
//   IMG-20240714-WA0002, VID-...          WhatsApp on Android: a day only
//   signal-2024-07-14-153000              Signal
//   20240714_153000                       Samsung
//   2024-07-14 15.30.00                   Dropbox's camera uploads
//
// Local wall-clock time without an offset, except PXL_ (UTC). A day without
// a time of day is placed at its noon, its counter ("WA0002") as much
// microseconds after it, so that a day's files keep their order. Only real
// dates of the years 1990 to 2099 count, and the digits must end where the
// form does: "IMG_20240714.jpg" (a counter), "DSC_1234" hold no date. A
// name numbered in front ("0001_" and the like) is read after its number.
std::optional<CaptureTime> DateInName(std::string_view name);

}  // namespace quillomate
