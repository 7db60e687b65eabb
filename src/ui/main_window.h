// The main window: folder tree and path box on the left, the options, the
// preview and the batch buttons on the right.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/listing.h"
#include "engine/plan.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"
#include "settings/settings_store.h"
#include "ui/background_reads.h"
#include "ui/busy_work.h"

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
class FolderTree;
class PlanModel;
class RemoveDialog;
class SpinEdit;

// A line edit that tells when any mouse button is released over it, after
// its own handling of the release. Its context menu opens at the right
// button's release, not at the press: a menu open from the press would take
// the release, and the release must select the text first.
class PathEdit : public QLineEdit {
    Q_OBJECT
  public:
    using QLineEdit::QLineEdit;
  signals:
    void MouseUp();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    bool menu_waits_for_release_ = false;
    bool opening_menu_ = false;
};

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
// invertBox, replaceBox, beepBox, startNumberTimer, leftPane, rightPane, paneSplitter,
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
    // The ordered list as the last refresh left it, with its folder.
    const OrderedList& OrderedNames() const;
    // The add batch's plan for that list and the options of the last refresh.
    const Plan& AddPlan() const;
    // A fresh read of the tree's selected folder, or of the folder a read
    // under way is for. Reads run off the window's thread: until one has
    // ended the batch buttons are off and the preview waits.
    void RereadListing();
    // True while a read of a folder, or of its files' dates, is under way.
    bool Reading() const { return reads_->Pending(); }
    // Stops the read under way (Escape, Cancel). A folder read stopped leaves
    // the selected folder unread: no names, no batch, until it is read again.
    // A typed folder stopped leaves the tree where it was; a stopped read of
    // dates puts the order back.
    void StopReading();
    // For tests that look at the window right after an action: every read
    // that starts from now on is waited for, the events handled meanwhile,
    // before the action returns.
    void AwaitEveryRead(bool await) { await_reads_ = await; }
    // What the last read that ended found; null when nothing is read.
    Listing* FileListing() { return listing_.get(); }
    // Every entry of the last read; empty when nothing is read.
    const FolderEntries& ReadEntries();
    JournalStore* Journals() const { return environment_.journals; }
    // The shown folder read again for a batch that plans from its names
    // (a renumber, a removal of the mask's numbers), on the batch's worker;
    // nullopt once `stop` is set.
    struct FolderNow {
        OrderedList list;
        std::shared_ptr<const FolderEntries> entries;
    };
    using FolderReader = std::function<std::optional<FolderNow>(StopFlag stop)>;
    // F5: the shown folder read again.
    void RereadShownFolder();
    // Made on the window's thread, run on the worker: the shown folder,
    // pattern and order as they are when it is made.
    FolderReader ShownFolderReader();
    // The folder held for a batch or undo from before it starts; throws
    // BatchNotStarted while another program's (or this one's) holds it.
    std::unique_ptr<JournalStore::Hold> LockForBatch(
        const std::shared_ptr<const Directory>& folder) const;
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
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void changeEvent(QEvent* event) override;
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
    void ShowAbout();
    void OpenErrorList();
    void OpenRemoveDialog();
    void AddLeadingNumbers();
    void UndoLastBatch();
    // What a take-back came to: a message, or with `lines` the error list
    // under `heading`, ending in the count of files given back.
    void ShowTakeBack(const QString& heading, const QStringList& lines, std::size_t moved,
                      const QString& message);
    void RestartStartNumberTimer();
    void RefreshAfterStartNumber();

    // The refresh's steps that touch widgets.
    void ShowPreview(std::size_t failures = 0);
    void RemoveFirstForbiddenMaskCharacter();
    void RebuildOrderedList();
    // The plan holds the last read's names, table and identities: it goes as
    // a read of the listing begins and before a new plan is made, so that a
    // big folder is never held twice. A rebuild of the plan must follow.
    void ReleasePlan();

    // Reads off the window's thread.
    enum class ReadKind {
        kFolder,  // the selected folder, or the one held, afresh
        kRoot,    // a typed folder, with its subfolders for the tree
        kDates,   // the date keys or taken times of the listing's names
    };
    struct ReadRequest {
        ReadKind kind = ReadKind::kFolder;
        std::string path;
        std::string pattern;
        std::optional<Order> order;  // none where the box shows no order
        QString root_text;           // kRoot: as typed
        bool copy_path = false;      // kRoot: the path box shows the folder after
        // The plan is made on the worker too, for the options as they were
        // when the read began; the window takes it if they still are.
        std::optional<BatchOptions> options;
    };
    struct ReadyPlan {
        std::shared_ptr<Plan> plan;
        const Listing* listing = nullptr;  // of which it was made
        BatchOptions options;
    };
    std::optional<ReadyPlan> ready_plan_;
    void StartRead(ReadRequest request);
    void FolderRead(const std::string& path);
    void ReadEnded(const ReadRequest& request, std::shared_ptr<Listing> read,
                   std::optional<std::vector<std::string>> subfolders, std::shared_ptr<Plan> plan);
    // The batch buttons off and the progress on its way, or back.
    void BeginReading();
    void EndReading();
    void ShowReadProgress();
    void ReadSelectedFolderIfUnread();
    // Whether the listing holds what `order` needs, so that the ordered list
    // is made without a look at the files.
    static bool HasOrderData(Listing& listing, std::optional<Order> order);
    // The order the Order box shows; none for an index no order has.
    std::optional<Order> ChosenOrder() const;
    // The options the boxes show, none without an order.
    std::optional<BatchOptions> ChosenOptions() const;

    void LoadSettings();
    void SaveSettings();
    // Gives the window the outer rectangle it waits for, once the window
    // system has framed it (the frame's size is not known before) and it is
    // in the normal state (a maximized or minimized window gets it when it
    // is restored).
    void FitOuterBounds();
    // Keeps the outer rectangle of the normal state, which a maximized or
    // minimized window stores.
    void RememberNormalBounds();

    Environment environment_;
    SerializedCollation collation_;
    // What the last read that ended found; null while a folder read is under
    // way, or once one was stopped: nothing is read then.
    std::shared_ptr<Listing> listing_;
    // The folder and pattern text the last folder read was asked for.
    std::string listing_path_;
    std::string read_pattern_;
    BackgroundReads* reads_ = nullptr;
    std::optional<ReadRequest> pending_;
    QTimer* read_show_timer_ = nullptr;
    bool read_shown_ = false;
    QObject* escape_watch_ = nullptr;
    QPointer<QWidget> focus_before_read_;
    // The order of the last ordered list made, which a stopped read of dates
    // goes back to.
    std::optional<Order> shown_order_;
    // A batch asked for LetCtrlZReachUndo while the read after it ran.
    bool ctrl_z_waits_ = false;
    bool await_reads_ = false;
    std::unique_ptr<SettingsStore> settings_;

    QWidget* left_pane_ = nullptr;
    QWidget* right_pane_ = nullptr;
    QSplitter* pane_splitter_ = nullptr;
    PathEdit* path_edit_ = nullptr;
    FolderTree* folder_tree_ = nullptr;
    QTableView* listing_view_ = nullptr;
    PlanModel* plan_model_ = nullptr;
    QComboBox* extension_box_ = nullptr;
    QComboBox* mask_box_ = nullptr;
    QComboBox* order_box_ = nullptr;
    SpinEdit* start_number_edit_ = nullptr;
    QLabel* example_caption_ = nullptr;
    QLabel* example_label_ = nullptr;
    QLabel* count_label_ = nullptr;
    QCheckBox* show_listing_box_ = nullptr;
    QCheckBox* invert_box_ = nullptr;
    QCheckBox* replace_box_ = nullptr;
    QCheckBox* beep_box_ = nullptr;
    QPushButton* about_button_ = nullptr;
    QMenu* about_menu_ = nullptr;
    QAction* open_error_list_action_ = nullptr;
    QAction* undo_action_ = nullptr;
    QPushButton* add_button_ = nullptr;
    QPushButton* remove_button_ = nullptr;
    QPushButton* undo_button_ = nullptr;
    QTimer* start_number_timer_ = nullptr;
    QShortcut* path_accelerator_ = nullptr;
    // What long work disables: everything but the progress strip.
    QWidget* options_ = nullptr;
    QWidget* list_area_ = nullptr;
    QWidget* button_strip_ = nullptr;
    ProgressStrip* progress_strip_ = nullptr;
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
    // The outer rectangle (frame included) the window is to get: the design's
    // bounds, then the stored ones; empty once given.
    std::optional<QRect> outer_bounds_;
    // The outer rectangle the window last had in the normal state, framed.
    std::optional<QRect> normal_bounds_;
};

}  // namespace quillomate::ui
