/*
 * Turns keys and drops on the listing into new arrangements of the folder's names. A key that
 * comes while a plan is being made goes into a queue; otherwise it ends, as a drop does, in Move,
 * which records the arrangement so far, sets the new one on the session and calls refresh_.
 * PlanShown then reselects the moved rows, and PlayWaitingKey feeds the queue back one entry at a
 * time. TakeBack pops the newest record, so CanTakeBack must hold before it is called.
 */
#include "ui/own_order_moves.h"

#include <QCheckBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <algorithm>

#include "engine/order/own_order.h"
#include "ui/plan_model.h"

namespace quillomate::ui {

QString OwnOrderMoves::Hint() const {
    return tr("Alt+Up, Alt+Down or dragging moves the selected rows; Ctrl+Z takes a move back.");
}

void OwnOrderMoves::MoveSelected(int key, std::size_t steps) {
    if (!can_move_()) return;
    if (session_.Planning()) {
        // Merging with the last entry alone keeps different keys in order: Up, Up, Down, Up waits
        // as Up 2, Down 1, Up 1.
        if (!waiting_.empty() && waiting_.back().first == key) {
            waiting_.back().second += 1;
        } else {
            waiting_.emplace_back(key, 1);
        }
        return;
    }
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : ui_.listing_view->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(index.row()));
    // Move needs ascending rows, and a selection may list them in another order.
    std::sort(rows.begin(), rows.end());
    if (rows.empty()) return;
    Move(rows, key, 0, steps);
}

void OwnOrderMoves::Drop(const std::vector<std::size_t>& rows, std::size_t before) {
    Move(rows, std::nullopt, before, 1);
}

void OwnOrderMoves::Move(const std::vector<std::size_t>& rows, std::optional<int> key,
                         std::size_t before, std::size_t steps) {
    if (!can_move_()) return;
    session_.FinishPlan();
    const RowMove move = !key                   ? RowMove::kDrop
                         : *key == Qt::Key_Home ? RowMove::kToStart
                         : *key == Qt::Key_End  ? RowMove::kToEnd
                         : *key == Qt::Key_Up   ? RowMove::kUp
                                                : RowMove::kDown;
    std::optional<MovedRows> moved = MoveRows(session_.CurrentPlan()->list, rows, move, steps,
                                              before, ui_.invert_box->isChecked());
    // Nothing moved: no record is made, so Ctrl+Z gets no empty step.
    if (!moved) return;
    // Ctrl+Z can take the move back: each arrangement is a copy of the
    // names, so a big folder keeps fewer of them.
    const std::string folder_path = session_.FileListing()->FolderPath();
    if (folder_ != folder_path) made_.clear();
    folder_ = folder_path;
    made_.push_back(session_.Arrangement());
    constexpr std::size_t kMoveNamesKept = 2'000'000;
    std::size_t kept = 0;
    for (const auto& arrangement : made_) kept += arrangement ? arrangement->size() : 0;
    // The oldest go first and the newest stays, however big: with 900,000 names each, a third
    // record makes 2,700,000, and dropping one leaves 1,800,000.
    while (made_.size() > 1 && kept > kMoveNamesKept) {
        kept -= made_.front() ? made_.front()->size() : 0;
        made_.erase(made_.begin());
    }
    ui_.own_order_label->setText(Hint());
    session_.Arrange(std::move(moved->arrangement));
    // Set before refresh_, which may lead to PlanShown, where they are read.
    moved_rows_ = {moved->first_row, moved->count};
    refresh_();
}

bool OwnOrderMoves::CanTakeBack() const {
    return !made_.empty() && session_.FileListing() &&
           session_.FileListing()->FolderPath() == folder_;
}

void OwnOrderMoves::TakeBack() {
    if (!can_move_()) return;
    // Keys still waiting were pressed after the move taken back.
    waiting_.clear();
    const std::shared_ptr<const std::vector<std::string>> before = made_.back();
    made_.pop_back();
    if (!before) return;
    session_.Arrange(*before);
    ui_.own_order_label->setText(
        tr("The last move of rows was taken back; the Undo button undoes the last batch."));
    refresh_();
}

void OwnOrderMoves::BatchDone() {
    // What Ctrl+Z took back before is no news.
    made_.clear();
    ui_.own_order_label->setText(Hint());
}

void OwnOrderMoves::PlanShown(const Plan& plan, bool own_order) {
    // Set only as the line appears: while it is in view, the message from TakeBack has to outlast
    // the next plan.
    if (own_order && ui_.own_order_label->isHidden()) ui_.own_order_label->setText(Hint());
    ui_.own_order_label->setVisible(own_order);
    if (moved_rows_) {
        // The rows just moved stay selected, the focus on the first of them.
        const auto [first, count] = *moved_rows_;
        // Cleared whether or not the rows still fit, so that a later plan does not select them
        // again.
        moved_rows_.reset();
        if (first + count <= plan.Size() && count > 0) {
            const QModelIndex top = ui_.plan_model->index(static_cast<int>(first), 0);
            const QModelIndex bottom = ui_.plan_model->index(static_cast<int>(first + count - 1),
                                                             ui_.plan_model->columnCount() - 1);
            // NoUpdate moves the focus alone; the select after it replaces the selection with the
            // whole block.
            ui_.listing_view->selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
            ui_.listing_view->selectionModel()->select(QItemSelection(top, bottom),
                                                       QItemSelectionModel::ClearAndSelect);
            ui_.listing_view->scrollTo(top);
        }
    }
}

void OwnOrderMoves::PlayWaitingKey() {
    if (waiting_.empty() || session_.Planning()) return;
    const auto [key, steps] = waiting_.front();
    // One entry a call: its move may start a new plan, which the next entry must wait for.
    waiting_.erase(waiting_.begin());
    MoveSelected(key, steps);
}

}  // namespace quillomate::ui
