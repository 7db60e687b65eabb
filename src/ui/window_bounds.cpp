#include "ui/window_bounds.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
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

bool WindowPlacement::Load(SettingsStore& store, const QString& section) {
    const QScreen* primary = QGuiApplication::primaryScreen();
    const QRect now = window_->frameGeometry();
    std::int32_t left = now.left(), top = now.top(), width = now.width(), height = now.height();
    const auto place = [&] {
        // Stored bounds are held to the available area of their screen, as
        // QWidget::restoreGeometry does: a huge stored size would take
        // gigabytes for a window nobody can use. The first run's bounds are
        // made from the whole primary screen and held to it only, so that
        // they stay as they are.
        const bool first_run = left == -100;
        const QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
        const QRect area = first_run ? primary->geometry()
                                     : (screen != nullptr ? screen : primary)->availableGeometry();
        // Nor smaller than the layout allows: a window the minimum holds
        // bigger than it was placed would never get the frame's fit, and
        // would come up its frame's width up and left of its place.
        const QSize least = window_->minimumSizeHint().expandedTo(window_->minimumSize());
        Place(FitIntoArea(first_run ? 40 : left, top, std::max(width, least.width()),
                          std::max(height, least.height()), area));
    };
    left = store.ReadInteger(section, QStringLiteral("Left"), -100);
    place();
    top = store.ReadInteger(section, QStringLiteral("Top"), 10);
    place();
    width = store.ReadInteger(section, QStringLiteral("Width"), primary->size().width() - 80);
    place();
    height = store.ReadInteger(section, QStringLiteral("Height"), primary->size().height() - 100);
    place();
    return left != -100;
}

std::vector<std::pair<QString, QString>> WindowPlacement::Settings() const {
    const QRect bounds = NormalBounds();
    const auto integer = &SettingsStore::IntegerText;
    return {{QStringLiteral("Left"), integer(bounds.left())},
            {QStringLiteral("Top"), integer(bounds.top())},
            {QStringLiteral("Width"), integer(bounds.width())},
            {QStringLiteral("Height"), integer(bounds.height())}};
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
