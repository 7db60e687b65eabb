/*
 * Holds a context menu asked for by a right press until the button's release has been handled.
 */
#include "ui/widgets/path_edit.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>

namespace quillomate::ui {

void PathEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    emit MouseUp();
    // The line edit and the directly connected MouseUp handlers have run by now, so the menu opens
    // on the selection they left.
    if (event->button() == Qt::RightButton && menu_waits_for_release_) {
        menu_waits_for_release_ = false;
        QContextMenuEvent menu(QContextMenuEvent::Mouse, event->position().toPoint(),
                               event->globalPosition().toPoint(), event->modifiers());
        opening_menu_ = true;
        QLineEdit::contextMenuEvent(&menu);
        opening_menu_ = false;
    }
}

void PathEdit::contextMenuEvent(QContextMenuEvent* event) {
    // Only a request made with the button still down waits; one from the keyboard opens at once.
    if (event->reason() == QContextMenuEvent::Mouse && !opening_menu_ &&
        QGuiApplication::mouseButtons().testFlag(Qt::RightButton)) {
        menu_waits_for_release_ = true;
        event->accept();
        return;
    }
    QLineEdit::contextMenuEvent(event);
}

}  // namespace quillomate::ui
