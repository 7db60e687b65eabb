/*
 * Helpers that set a window's font size, stack widgets without gaps and reserve a hidden widget's
 * room.
 */
#include "ui/design.h"

#include <QFont>
#include <QVBoxLayout>
#include <QWidget>

namespace quillomate::ui {

void UseDesignFont(QWidget* window) {
    QFont font = window->font();
    font.setPointSize(8);
    window->setFont(font);
}

void StackVertically(QWidget* parent, std::initializer_list<Stacked> parts) {
    auto* layout = new QVBoxLayout(parent);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (const Stacked& part : parts) layout->addWidget(part.widget, part.stretch);
}

void RetainSizeWhenHidden(QWidget* widget) {
    // sizePolicy() returns a copy, so the changed policy has to be set again.
    QSizePolicy policy = widget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    widget->setSizePolicy(policy);
}

}  // namespace quillomate::ui
