/*
 * Paints the label's text cut to its present width and keeps the tooltip in step.
 */
#include "ui/widgets/eliding_label.h"

#include <QPainter>

namespace quillomate::ui {

QString ElidingLabel::ShownText() const {
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidingLabel::paintEvent(QPaintEvent*) {
    const QString shown = ShownText();
    const QString tip = shown == text() ? QString() : text();
    // Runs at every paint, so the tooltip is set only when it differs.
    if (toolTip() != tip) setToolTip(tip);
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), static_cast<int>(alignment()), shown);
}

}  // namespace quillomate::ui
