#include "ui/window_bounds.h"

#include <algorithm>

namespace quillomate::ui {

QRect FitIntoArea(std::int64_t left, std::int64_t top, std::int64_t width, std::int64_t height,
                  const QRect& area) {
    const std::int64_t area_width = area.width(), area_height = area.height();
    width = std::clamp<std::int64_t>(width, 1, area_width);
    height = std::clamp<std::int64_t>(height, 1, area_height);
    left = std::clamp<std::int64_t>(left, area.left(), area.left() + area_width - width);
    top = std::clamp<std::int64_t>(top, area.top(), area.top() + area_height - height);
    return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                 static_cast<int>(height));
}

}  // namespace quillomate::ui
