/*
 * Filters the whole application's events and offers an Escape press in one window to a callback,
 * whose answer decides whether the key is dropped.
 */
#include "ui/widgets/escape_watch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <utility>

namespace quillomate::ui {

EscapeWatch::EscapeWatch(QWidget* window, std::function<bool()> stop)
    : QObject(window), window_(window), stop_(std::move(stop)) {
    qApp->installEventFilter(this);
}

bool EscapeWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    if (static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
    // Keys typed in other windows, the window's own dialogs included, are left alone.
    if (static_cast<QWidget*>(watched)->window() != window_) return false;
    return stop_();
}

}  // namespace quillomate::ui
