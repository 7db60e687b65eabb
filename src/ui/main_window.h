// The main window: folder tree and path box on the left, the options, the
// preview and the batch buttons on the right.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/batch/batch_run.h"
#include "engine/batch/plan.h"
#include "engine/listing/listing.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"
#include "settings/settings_store.h"
#include "ui/folder_session.h"
#include "ui/main_window_widgets.h"
#include "ui/widgets/busy_work.h"
#include "ui/widgets/path_edit.h"
#include "ui/window_batch.h"
#include "ui/window_bounds.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QTableView;
class QMenu;
class QPushButton;
class QShortcut;
class QSplitter;
class QTimer;

namespace quillomate::ui {

class ErrorListWindow;
class OwnOrderMoves;
class FolderTree;
class PlanModel;
class RemoveDialog;
class SpinEdit;

// What the window needs of its surroundings; tests give their own folders.
struct Environment {
    FileSystem& fs;
    Collation& collation;
    std::string desktop;  // the folder the tree's start root stands for
    std::string home;
    // Where batches are journalled for undo and crash recovery; without one
    // batches run unjournalled and there is nothing to undo.
    JournalStore* journals = nullptr;
};

// Tests and the other windows reach its widgets by objectName: folderTree,
// pathEdit, listingView, extensionBox, maskBox, orderBox, startNumberEdit,
// exampleCaption, exampleLabel, countLabel, showListingBox, aboutButton,
// aboutMenu, openErrorListAction, undoLastBatchAction, undoButton, addButton, removeButton,
// invertBox, replaceBox, shotsBox, beepBox, startNumberTimer, leftPane, rightPane, paneSplitter,
// progressStrip.
class MainWindow : public QWidget {
    Q_OBJECT
  public:
    explicit MainWindow(const Environment& environment, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The two other windows, created after this one.
    void SetWindows(ErrorListWindow* error_list, RemoveDialog* remove_dialog);
    // Shows the window in the state that the settings gave it.
    void ShowInLoadedState();
    // The window state the settings gave: 0 normal, 1 minimized, 2 maximized.
    int LoadedWindowState() const { return loaded_state_; }

    // Brings the count line, the example and the ordered list up to date.
    void RefreshListing();
    void UpdateCaption();
    bool BeepWhenReady() const;
    // A fresh read of the tree's selected folder, or of the folder a read
    // under way is for. Reads run off the window's thread: until one has
    // ended the batch buttons are off and the preview waits.
    void RereadListing();
    // True while a read of a folder, or of what its order needs, or a plan
    // is under way.
    bool Reading() const { return session_->ReadPending() || session_->Planning(); }
    FolderSession& Session() { return *session_; }
    // Stops the read under way (Escape, Cancel). A folder read stopped leaves
    // the selected folder unread: no names, no batch, until it is read again.
    // A typed folder stopped leaves the tree where it was; a stopped read of
    // dates puts the order back.
    void StopReading();
    // For tests that look at the window right after an action: every read
    // and plan that starts from now on is waited for, the events handled
    // meanwhile, before the action returns; the folder tree's and the remove
    // dialog's too.
    void AwaitEveryRead(bool await);
    bool AwaitsEveryRead() const { return await_reads_; }
    // What the last read that ended found; null when nothing is read.
    Listing* FileListing() { return session_->FileListing(); }
    // F5: the shown folder read again.
    void RereadShownFolder();
    // Enables "Undo Last Batch", and shows the Undo button, when the selected
    // folder has a batch to undo.
    void UpdateUndoAction();
    // Runs long work off the window's thread (ui/busy_work.h), with the
    // window's controls disabled and its progress shown, besides what
    // `extra` adds; returns once the work has ended. False when the window
    // was closed meanwhile, or other work was running and this did not run:
    // nothing more is to be shown then.
    bool RunWork(const WorkScene& extra, const std::function<void(WorkProgress&)>& work);
    bool Busy() const { return busy_->Running(); }
    // Stops the work after the rename in progress.
    void CancelWork();

    using BatchOutcome = ui::BatchOutcome;
    using Batch = WindowBatch;
    static QString SummaryLineOf(const BatchOutcome& outcome, bool errors) {
        return ui::SummaryLineOf(outcome, errors);
    }
    // False when the window was closed meanwhile: nothing more is shown then.
    // Throws BatchNotStarted, nothing renamed, when the folder is held.
    bool RunBatch(const Batch& batch);
    // After a batch, moves the focus off a text field that would take Ctrl+Z
    // for itself, so that Ctrl+Z undoes the batch.
    void LetCtrlZReachUndo();
    // Offers to take back the batches the program was killed in.
    void RecoverInterruptedBatches();
    // Selects `path` (absolute) as the command line asks: in the tree, which
    // leads back up from it, or with the tree re-rooted on it where the tree
    // shows no way to it; the path box shows it. Raises Error when it names
    // no folder; the window then stays where it is.
    void OpenFolder(const QString& path);

  signals:
    void Closed();

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void BuildWidgets();
    void ConnectHandlers();

    // Folder navigation.
    void ReRootOnTypedPath();
    // `copy_path`: the path box shows the folder once it is taken.
    void ReRootOn(const QString& text, bool copy_path = false);
    void FollowSelectedFolder();
    void CopySelectedFolderToPath();
    void SelectPathOnMouseUp();

    // The small handlers.
    void ShowOrHideListing();
    void OpenErrorList();
    void OpenRemoveDialog();
    void AddLeadingNumbers();
    void UndoLastBatch();
    // Ctrl+Z: the last move of an own order's rows while moves were made
    // since the last batch, else the batch.
    void UndoLastStep();
    void RestartStartNumberTimer();
    void RefreshAfterStartNumber();

    // The refresh's steps that touch widgets.
    void ShowPreview(std::size_t failures = 0);
    void RemoveFirstForbiddenMaskCharacter();
    void RebuildOrderedList();
    // The session's new plan in the listing, the count line and the example.
    void ShowNewPlan();
    void ShowSortingByDate(bool started);
    // Until the plan asked for has come, events are handled here when every
    // read is waited for.
    void AwaitReadsIfAsked();

    // Reads off the window's thread, through the session.
    using ReadKind = FolderSession::ReadKind;
    using ReadRequest = FolderSession::ReadRequest;
    void StartRead(ReadRequest request);
    void FolderRead(const std::string& path);
    void ReadEnded(const ReadRequest& request,
                   const std::optional<std::vector<std::string>>& subfolders);
    // The batch buttons off and the progress on its way, or back.
    void BeginReading();
    void EndReading();
    void ShowReadProgress();
    void ReadSelectedFolderIfUnread();
    // The order the Order box shows; none for an index no order has.
    std::optional<Order> ChosenOrder() const;
    // The options the boxes show, none without an order.
    std::optional<BatchOptions> ChosenOptions() const;
    std::unique_ptr<OwnOrderMoves> moves_;

    void LoadSettings();
    void SaveSettings();
    Environment environment_;
    FolderSession* session_ = nullptr;
    QTimer* read_show_timer_ = nullptr;
    bool read_shown_ = false;
    QObject* escape_watch_ = nullptr;
    QPointer<QWidget> focus_before_read_;
    // A batch asked for LetCtrlZReachUndo while the read after it ran.
    bool ctrl_z_waits_ = false;
    bool await_reads_ = false;
    std::unique_ptr<SettingsStore> settings_;

    MainWindowWidgets ui_;
    WindowPlacement* placement_ = nullptr;
    QShortcut* path_accelerator_ = nullptr;
    BusyWork* busy_ = nullptr;
    // Set once the window has been closed, also in the middle of work.
    bool closed_ = false;

    ErrorListWindow* error_list_ = nullptr;
    RemoveDialog* remove_dialog_ = nullptr;
    // Set only while a tree click writes the selected folder into the path
    // box, so that the new text does not re-root the tree.
    bool path_syncing_ = false;
    int loaded_state_ = 0;
    bool list_was_visible_ = false;
};

}  // namespace quillomate::ui
