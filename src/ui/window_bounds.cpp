#include "ui/window_bounds.h"

#include <QEvent>
#include <QWidget>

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

WindowPlacement::WindowPlacement(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
}

void WindowPlacement::Place(const QRect& outer) {
    outer_bounds_ = outer;
    // The frame's size is unknown until the window system has framed it:
    // the outer size stands in for the inner.
    window_->move(outer.topLeft());
    window_->resize(outer.size());
}

QRect WindowPlacement::NormalBounds() const {
    // A maximized one's rectangle, frame around the screen, would come back
    // bigger than the screen.
    if (window_->windowState() == Qt::WindowNoState) return window_->frameGeometry();
    const QSize frame = window_->frameGeometry().size() - window_->size();
    if (outer_bounds_) return *outer_bounds_;
    if (normal_bounds_) return *normal_bounds_;
    return QRect(window_->normalGeometry().topLeft() -
                     (window_->geometry().topLeft() - window_->frameGeometry().topLeft()),
                 window_->normalGeometry().size() + frame);
}

bool WindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_) return false;
    switch (event->type()) {
        case QEvent::Resize:
        case QEvent::Move:
            FitOuterBounds();
            RememberNormalBounds();
            break;
        case QEvent::WindowStateChange:
            // A window manager restores a maximized window, with the normal
            // state's frame, only after the change of state: then the resize
            // that follows fits it. A window back at the size it was placed
            // with (restored from minimized, or where nothing resized it)
            // gets no resize to wait for.
            if (outer_bounds_ && window_->size() == outer_bounds_->size()) FitOuterBounds();
            break;
        default:
            break;
    }
    return false;
}

void WindowPlacement::RememberNormalBounds() {
    if (!outer_bounds_ && window_->windowState() == Qt::WindowNoState &&
        window_->frameGeometry() != window_->geometry())
        normal_bounds_ = window_->frameGeometry();
}

void WindowPlacement::FitOuterBounds() {
    if (!outer_bounds_ || window_->frameGeometry() == window_->geometry() ||
        window_->windowState() != Qt::WindowNoState)
        return;
    const QRect outer = *outer_bounds_;
    outer_bounds_.reset();
    const QSize frame = window_->frameGeometry().size() - window_->size();
    window_->move(outer.topLeft());
    window_->resize(outer.size() - frame);
}

}  // namespace quillomate::ui
