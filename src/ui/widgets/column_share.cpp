/*
 * Keeps a table's first column at a share of the viewport's width. A resize of the viewport sets
 * the column from share_, and a resize of the column from elsewhere sets share_ from its new size.
 * The view owns the object as its child.
 */
#include "ui/widgets/column_share.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>

namespace quillomate::ui {
namespace {

class ColumnShare final : public QObject {
  public:
    explicit ColumnShare(QTableView* view) : QObject(view), view_(view) {
        view->viewport()->installEventFilter(this);
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this,
                [this](int section, int, int size) {
                    const int width = view_->viewport()->width();
                    if (section == 0 && !applying_ && width > 0)
                        share_ = static_cast<double>(size) / width;
                });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) Apply();
        return QObject::eventFilter(watched, event);
    }

  private:
    void Apply() {
        const int width = view_->viewport()->width();
        if (width <= 0) return;
        // resizeSection reports back through sectionResized. Without the flag the cut-off width
        // would become the share: 301 at 0.5 gives 150, or 0.498, and the divider would drift.
        applying_ = true;
        view_->horizontalHeader()->resizeSection(0, static_cast<int>(width * share_));
        applying_ = false;
    }

    QTableView* view_;
    double share_ = 0.5;
    bool applying_ = false;
};

}  // namespace

void ShareColumnsEvenly(QTableView* view) { new ColumnShare(view); }

}  // namespace quillomate::ui
