// Stored window bounds against the screens of this run.
#pragma once

#include <QRect>
#include <cstdint>

namespace quillomate::ui {

// The outer rectangle (left, top, width, height) moved and shrunk as little
// as needed to lie inside `area`; one that lies inside is kept. Taken as
// 64-bit numbers, so that stored values near the 32-bit limits cannot
// overflow on the way.
QRect FitIntoArea(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
                  const QRect& area);

}  // namespace quillomate::ui
