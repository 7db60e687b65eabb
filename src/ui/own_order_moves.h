// The rows of a listing shown in an own order, moved by the user: Alt+Up,
// Alt+Down, Alt+Home, Alt+End and dragging; Ctrl+Z takes a move back.
#pragma once

#include <QCoreApplication>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/batch/plan.h"
#include "ui/folder_session.h"
#include "ui/main_window_widgets.h"

namespace quillomate::ui {

class OwnOrderMoves {
    // The texts are the main window's, translated as its own.
    Q_DECLARE_TR_FUNCTIONS(quillomate::ui::MainWindow)

  public:
    // `can_move`: the own order is chosen and nothing runs that a move
    // would disturb; `refresh` shows the arrangement after a move.
    OwnOrderMoves(FolderSession& session, const MainWindowWidgets& ui,
                  std::function<bool()> can_move, std::function<void()> refresh)
        : session_(session),
          ui_(ui),
          can_move_(std::move(can_move)),
          refresh_(std::move(refresh)) {}

    // Alt+`key`: the selected rows `steps` places up or down, or to the
    // start or the end. While a plan is being made the rows shown are not
    // yet those it will show: the key waits for it, so that the window's
    // thread never waits for a plan of a big folder.
    void MoveSelected(int key, std::size_t steps = 1);
    // The rows dragged there, dropped before row `before`.
    void Drop(const std::vector<std::size_t>& rows, std::size_t before);
    // Whether Ctrl+Z takes back a move: moves were made since the last batch.
    bool CanTakeBack() const;
    void TakeBack();
    // A batch ran: Ctrl+Z now reaches it.
    void BatchDone();
    // A read may change the rows the waiting keys were for.
    void ForgetWaitingKeys() { waiting_.clear(); }
    // The plan shown: the hint line, the moved rows selected, and the keys
    // that waited for it.
    void PlanShown(const Plan& plan, bool own_order);
    // The first key that waited for the plan, once one has come.
    void PlayWaitingKey();

  private:
    QString Hint() const;
    // `rows` (ascending) of the list shown moved as one block: Alt+`key`
    // `steps` times (none: dropped before row `before`).
    void Move(const std::vector<std::size_t>& rows, std::optional<int> key, std::size_t before,
              std::size_t steps);

    FolderSession& session_;
    const MainWindowWidgets& ui_;
    std::function<bool()> can_move_;
    std::function<void()> refresh_;
    // The rows a move put in place, selected once the plan of it is shown.
    std::optional<std::pair<std::size_t, std::size_t>> moved_rows_;
    // The arrangements before each move of `folder_` since its last batch,
    // newest last: Ctrl+Z takes them back.
    std::vector<std::shared_ptr<const std::vector<std::string>>> made_;
    std::string folder_;
    // Move keys that came while a plan was being made, in turn; repeats of
    // one key as one move of as many steps, so that a key held down lands
    // where it was let go once the plan comes.
    std::vector<std::pair<int, std::size_t>> waiting_;
};

}  // namespace quillomate::ui
