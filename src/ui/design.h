// What the three windows share in building: widgets named by role, the
// 8-point design font, and stacked panels (strips along the top and the
// bottom with one part filling the rest).
#pragma once

#include <QObject>
#include <initializer_list>

class QWidget;

namespace quillomate::ui {

// Gives `object` its name as objectName, so tests find it by name.
template <typename T>
T* Named(T* object, const char* name) {
    object->setObjectName(QLatin1String(name));
    return object;
}

// The design font's size on this system's font (8 points).
void UseDesignFont(QWidget* window);

struct Stacked {
    QWidget* widget;
    int stretch = 0;  // 1 for the part that fills the rest
};

// Lays `parts` out top to bottom in `parent`, edge to edge.
void StackVertically(QWidget* parent, std::initializer_list<Stacked> parts);

// A widget that keeps its room in its layout while hidden, so that its
// neighbours do not move when it comes and goes.
void RetainSizeWhenHidden(QWidget* widget);

}  // namespace quillomate::ui
