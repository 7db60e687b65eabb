// The design's aligned panels in Qt layouts: strips along the top and the
// bottom with one part filling the rest, and panels held to a right edge.
#pragma once

#include <initializer_list>

class QWidget;

namespace quillomate::ui {

struct Stacked {
    QWidget* widget;
    int stretch = 0;  // 1 for the part that fills the rest
};

// Lays `parts` out top to bottom in `parent`, edge to edge.
void StackVertically(QWidget* parent, std::initializer_list<Stacked> parts);

// Holds `panel` at the right edge of `strip`.
void AlignRight(QWidget* strip, QWidget* panel);

}  // namespace quillomate::ui
