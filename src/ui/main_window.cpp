#include "ui/main_window.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "engine/batch/batch.h"
#include "engine/batch/folder_lock.h"
#include "engine/batch/refresh.h"
#include "engine/journal/journal.h"
#include "engine/order/own_order.h"
#include "engine/text/wildcard.h"
#include "ui/about_box.h"
#include "ui/accessibility.h"
#include "ui/design.h"
#include "ui/error_list_window.h"
#include "ui/folder_tree.h"
#include "ui/interrupted_batches.h"
#include "ui/own_order_moves.h"
#include "ui/plan_model.h"
#include "ui/prompts.h"
#include "ui/remove_dialog.h"
#include "ui/widgets/column_share.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/escape_watch.h"
#include "ui/widgets/spin_edit.h"
#include "ui/window_bounds.h"

namespace quillomate::ui {
namespace {
const char* const kUndoHeading =
    QT_TRANSLATE_NOOP("quillomate::ui::MainWindow",
                      "These files of the last batch could not be given their old names again:");

const QString kSection = QStringLiteral("Quillomate");
// The design's bounds: the outer rectangle, as stored bounds are.
constexpr QRect kDesignBounds(191, 115, 711, 496);
// Closing ends within 2 seconds, whatever the settings folder holds.
constexpr std::chrono::milliseconds kSaveLimit(1500);

std::string Bytes(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

MainWindow::MainWindow(const Environment& environment, QWidget* parent)
    : QWidget(parent), environment_(environment) {
    setObjectName(QStringLiteral("mainWindow"));
    session_ =
        new FolderSession(environment_.fs, environment_.collation, environment_.journals, this);
    InstallAccessibleFactory();
    BuildWidgets();
    moves_ = std::make_unique<OwnOrderMoves>(
        *session_, ui_,
        [this] {
            return ChosenOrder() == Order::kOwn && !busy_->Running() && !session_->ReadPending();
        },
        [this] { RefreshListing(); });
    ConnectHandlers();
    // The tree sets itself up on the desktop while the window is built,
    // which points the caption, the listing and the preview at it.
    ui_.folder_tree->SetDesktopRoot(environment_.desktop, environment_.home);
    Guarded(this, [this] {
        UpdateCaption();
        settings_ = std::make_unique<SettingsStore>();
        LoadSettings();
    });
}

MainWindow::~MainWindow() {
    // Its workers use the collation and the file system: they stop, and are
    // waited for, before the members go (children would go after them). The
    // tree's use the session's collation.
    ui_.folder_tree->Model()->StopReads();
    delete session_;
    session_ = nullptr;
}

void MainWindow::BuildWidgets() {
    placement_ = new WindowPlacement(this);
    placement_->Place(kDesignBounds);
    UseDesignFont(this);
    ui_.Build(this, environment_.fs, session_->SharedCollation());
    // Alt+Up, Alt+Down, Alt+Home and Alt+End move the selected rows of an
    // own order, and so does dragging them.
    ui_.listing_view->installEventFilter(this);
    busy_ = new BusyWork(this);
    read_show_timer_ = new QTimer(this);
    read_show_timer_->setSingleShot(true);
    // As long as work waits before it shows: a flash of a bar would only distract.
    read_show_timer_->setInterval(333);
}

void MainWindow::ConnectHandlers() {
    const auto handle = [this](void (MainWindow::*handler)()) {
        return GuardedHandler(this, handler);
    };
    connect(ui_.path_edit, &QLineEdit::textChanged, this, handle(&MainWindow::ReRootOnTypedPath));
    connect(ui_.path_edit, &PathEdit::MouseUp, this, handle(&MainWindow::SelectPathOnMouseUp));
    connect(ui_.folder_tree, &FolderTree::Changed, this, handle(&MainWindow::FollowSelectedFolder));
    // A click and a typed character both copy the folder selected before the
    // tree acts on the character.
    connect(ui_.folder_tree, &FolderTree::Clicked, this,
            handle(&MainWindow::CopySelectedFolderToPath));
    connect(ui_.folder_tree, &FolderTree::CharacterTyped, this,
            handle(&MainWindow::CopySelectedFolderToPath));
    connect(ui_.add_button, &QPushButton::clicked, this, handle(&MainWindow::AddLeadingNumbers));
    connect(ui_.remove_button, &QPushButton::clicked, this, handle(&MainWindow::OpenRemoveDialog));
    connect(ui_.start_number_edit, &SpinEdit::Changed, this,
            handle(&MainWindow::RestartStartNumberTimer));
    connect(ui_.start_number_timer, &QTimer::timeout, this,
            handle(&MainWindow::RefreshAfterStartNumber));
    connect(ui_.extension_box, &QComboBox::editTextChanged, this,
            handle(&MainWindow::RefreshListing));
    connect(ui_.mask_box, &QComboBox::editTextChanged, this, handle(&MainWindow::RefreshListing));
    // An own order is made in the listing: it shows.
    connect(ui_.order_box, &QComboBox::activated, this, [this](int index) {
        if (OrderAt(index) == Order::kOwn) ui_.show_listing_box->setChecked(true);
    });
    connect(ui_.order_box, &QComboBox::activated, this, handle(&MainWindow::RefreshListing));
    // The plan shows the order the batch will number in, so it follows the
    // box at once.
    connect(ui_.invert_box, &QCheckBox::toggled, this, handle(&MainWindow::RefreshListing));
    connect(ui_.replace_box, &QCheckBox::toggled, this, handle(&MainWindow::RefreshListing));
    // The listing holds other files with shots together: it is read again.
    connect(ui_.shots_box, &QCheckBox::toggled, this, handle(&MainWindow::RefreshListing));
    connect(ui_.show_listing_box, &QCheckBox::toggled, this,
            handle(&MainWindow::ShowOrHideListing));
    connect(ui_.about_button, &QPushButton::clicked, this,
            [this] { Guarded(this, [this] { AboutBox::Show(this); }); });
    connect(
        ui_.about_button, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& pos) { ui_.about_menu->popup(ui_.about_button->mapToGlobal(pos)); });
    connect(ui_.open_error_list_action, &QAction::triggered, this,
            handle(&MainWindow::OpenErrorList));
    connect(ui_.undo_action, &QAction::triggered, this, handle(&MainWindow::UndoLastBatch));
    connect(ui_.undo_step_action, &QAction::triggered, this, handle(&MainWindow::UndoLastStep));
    connect(ui_.undo_button, &QPushButton::clicked, ui_.undo_action, &QAction::trigger);
    connect(ui_.about_menu, &QMenu::aboutToShow, this, handle(&MainWindow::UpdateUndoAction));

    // F5 shows the folder as it is now, after other programs changed it.
    auto* reread = new QShortcut(QKeySequence::Refresh, this);
    reread->setObjectName(QStringLiteral("rereadShortcut"));
    connect(reread, &QShortcut::activated, this, handle(&MainWindow::RereadShownFolder));

    // The hidden "&d" label still makes D the accelerator for the path box.
    path_accelerator_ = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_D), this);
    connect(path_accelerator_, &QShortcut::activated, this,
            [this] { ui_.path_edit->setFocus(Qt::ShortcutFocusReason); });
    for (QWidget* plain : std::initializer_list<QWidget*>{
             ui_.add_button, ui_.remove_button, ui_.about_button, ui_.show_listing_box,
             ui_.invert_box, ui_.replace_box, ui_.shots_box, ui_.beep_box, ui_.undo_button})
        plain->installEventFilter(this);

    // A click on the folder already selected reads it again when a read of
    // it was stopped.
    connect(ui_.folder_tree, &FolderTree::Clicked, this,
            handle(&MainWindow::ReadSelectedFolderIfUnread));
    connect(read_show_timer_, &QTimer::timeout, this, &MainWindow::ShowReadProgress);
    connect(session_, &FolderSession::ReadBegan, this, &MainWindow::BeginReading);
    connect(session_, &FolderSession::ReadEnded, this,
            [this](const ReadRequest& request,
                   const std::optional<std::vector<std::string>>& subfolders) {
                Guarded(this, [&] { ReadEnded(request, subfolders); });
            });
    connect(session_, &FolderSession::ReadFailed, this, [this](std::exception_ptr failure) {
        Guarded(this, [&] {
            // Nothing of it is shown; the folder stays unread.
            EndReading();
            RefreshListing();
            std::rethrow_exception(failure);
        });
    });
    connect(session_, &FolderSession::PlanChanged, this, handle(&MainWindow::ShowNewPlan));
    connect(ui_.plan_model, &PlanModel::RowsDropped, this,
            [this](const std::vector<std::size_t>& rows, std::size_t before) {
                Guarded(this, [&] { moves_->Drop(rows, before); });
            });
    connect(session_, &FolderSession::PlanFailed, this, [this](std::exception_ptr failure) {
        Guarded(this, [&] { std::rethrow_exception(failure); });
    });
    connect(session_, &FolderSession::SortingByDate, this, &MainWindow::ShowSortingByDate);
    connect(ui_.progress_strip->CancelButton(), &QPushButton::clicked, this, [this] {
        if (!busy_->Running()) StopReading();
    });
    escape_watch_ = new EscapeWatch(this, [this] {
        if (!session_->ReadPending() || busy_->Running()) return false;
        StopReading();
        return true;
    });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // D alone on a control that takes no typed characters moves to the path box.
    if (event->type() == QEvent::KeyPress && watched == ui_.listing_view) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int moves[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};
        if (key->modifiers() == Qt::AltModifier && std::ranges::count(moves, key->key()) > 0) {
            Guarded(this, [&] { moves_->MoveSelected(key->key()); });
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_D && key->modifiers() == Qt::NoModifier) {
            ui_.path_edit->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::SetWindows(ErrorListWindow* error_list, RemoveDialog* remove_dialog) {
    error_list_ = error_list;
    remove_dialog_ = remove_dialog;
}

void MainWindow::ShowInLoadedState() {
    switch (loaded_state_) {
        case 1:
            showMinimized();
            break;
        case 2:
            showMaximized();
            break;
        default:
            show();
            break;
    }
}

void MainWindow::UpdateCaption() {
    setWindowTitle(kTitle + QStringLiteral(" (") +
                   QString::fromUtf8(ui_.folder_tree->SelectedPath()) + QStringLiteral(")"));
}

void MainWindow::FollowSelectedFolder() {
    UpdateCaption();
    const std::string path = ui_.folder_tree->SelectedPath();
    // No folder selected changes nothing; the folder held, or the one being
    // read, is not read again.
    const Listing* listing = session_->FileListing();
    const std::optional<ReadRequest>& pending = session_->PendingRead();
    const bool held =
        listing && !pending && (path == session_->ListingPath() || path == listing->FolderPath());
    const bool being_read = pending && pending->kind == ReadKind::kFolder && pending->path == path;
    if (!path.empty() && !held && !being_read) {
        FolderRead(path);
        return;
    }
    RefreshListing();
    UpdateUndoAction();
}

void MainWindow::ReadSelectedFolderIfUnread() {
    if (session_->FileListing() || Reading()) return;
    const std::string path = ui_.folder_tree->SelectedPath();
    FolderRead(path.empty() ? session_->ListingPath() : path);
}

void MainWindow::CopySelectedFolderToPath() {
    path_syncing_ = true;
    ui_.path_edit->setText(QString::fromUtf8(ui_.folder_tree->SelectedPath()));
    ui_.path_edit->setCursorPosition(static_cast<int>(ui_.path_edit->text().size()));
    path_syncing_ = false;
}

void MainWindow::ReRootOnTypedPath() {
    const QString text = ui_.path_edit->text();
    // One character is where a typed path begins ("." is a folder too), not a
    // folder meant; the root alone is the way back up from a re-rooted tree.
    const bool root = text == QStringLiteral("/") || text == QDir::separator();
    if (!environment_.fs.DirectoryExists(Bytes(text)) || (text.size() <= 1 && !root) ||
        path_syncing_)
        return;
    ReRootOn(text);
}

void MainWindow::ReRootOn(const QString& text, bool copy_path) {
    if (text == ui_.folder_tree->Root()) return;
    const std::optional<ReadRequest>& pending = session_->PendingRead();
    if (pending && pending->kind == ReadKind::kRoot && pending->root_text == text) return;
    const std::shared_ptr<Directory> folder = ui_.folder_tree->EnterTyped(text);
    if (!folder) throw Error(tr("Error setting path: \"%1\"").arg(text));
    // Read once, off the window's thread, for the tree and the listing
    // together; the tree takes the folder when the read has ended.
    ReadRequest request;
    request.kind = ReadKind::kRoot;
    request.path = folder->Path();
    request.pattern = Bytes(ui_.extension_box->currentText());
    request.order = ChosenOrder();
    request.root_text = text;
    request.copy_path = copy_path;
    StartRead(std::move(request));
}

void MainWindow::OpenFolder(const QString& path) {
    if (!environment_.fs.DirectoryExists(Bytes(path))) {
        // Only the wording: a file manager can hand over a file.
        if (QFileInfo::exists(path)) throw Error(tr("\"%1\" is not a folder").arg(path));
        throw Error(tr("The folder \"%1\" does not exist").arg(path));
    }
    // Chosen in the tree as a click chooses it, so that the tree still leads
    // back up; a folder the tree shows no way to (a hidden one on the way)
    // becomes its root, as a typed path does.
    const std::shared_ptr<Directory> folder = environment_.fs.Enter(Bytes(path));
    if (folder && ui_.folder_tree->SelectFolder(folder->Path())) {
        CopySelectedFolderToPath();
        return;
    }
    // The read's end copies the path: the request carries it, since the
    // read may end before this returns or long after.
    ReRootOn(path, true);
    const std::optional<ReadRequest>& pending = session_->PendingRead();
    if (!pending || pending->kind != ReadKind::kRoot) CopySelectedFolderToPath();
}

void MainWindow::SelectPathOnMouseUp() {
    if (!ui_.path_edit->hasSelectedText()) ui_.path_edit->selectAll();
}

void MainWindow::ShowOrHideListing() {
    const bool ticked = ui_.show_listing_box->isChecked();
    ui_.listing_view->setVisible(ticked);
    QPalette palette = ui_.right_pane->palette();
    palette.setColor(QPalette::Window, ticked ? palette.color(QPalette::Base)
                                              : QApplication::palette().color(QPalette::Window));
    ui_.right_pane->setPalette(palette);
}

bool MainWindow::BeepWhenReady() const { return ui_.beep_box->isChecked(); }

void MainWindow::OpenErrorList() {
    if (error_list_ != nullptr) error_list_->Show();
}

void MainWindow::OpenRemoveDialog() {
    // The dialog plans from the names the preview shows.
    session_->FinishPlan();
    if (remove_dialog_ != nullptr) remove_dialog_->exec();
}

void MainWindow::RereadListing() {
    // A read under way for a folder starts again, so that it is as fresh.
    const std::optional<ReadRequest>& pending = session_->PendingRead();
    if (pending && pending->kind != ReadKind::kOrder) {
        ReadRequest again = *pending;
        again.pattern = Bytes(ui_.extension_box->currentText());
        StartRead(std::move(again));
        return;
    }
    const std::string selected = ui_.folder_tree->SelectedPath();
    FolderRead(selected.empty() ? session_->ListingPath() : selected);
}

bool MainWindow::RunWork(const WorkScene& extra, const std::function<void(WorkProgress&)>& work) {
    // One piece of work at a time; input that could start another is dropped.
    if (busy_->Running()) return false;
    WorkScene scene = extra;
    scene.disabled.insert(scene.disabled.end(),
                          {ui_.left_pane, ui_.options, ui_.list_area, ui_.button_strip});
    scene.strips.push_back(ui_.progress_strip);
    // Nothing may remake the plan or read the folder while the work renames
    // in it; a refresh that was waiting comes after.
    const bool refresh_waiting = ui_.start_number_timer->isActive();
    ui_.start_number_timer->stop();
    ui_.undo_action->setEnabled(false);
    path_accelerator_->setEnabled(false);
    closed_ = false;
    const auto after = [&] {
        path_accelerator_->setEnabled(true);
        if (closed_) return;
        UpdateUndoAction();
        if (refresh_waiting) ui_.start_number_timer->start();
        // A read still under way shows again in the strip the work had.
        if (read_shown_) ShowReadProgress();
    };
    try {
        busy_->Run(scene, work);
    } catch (...) {
        after();
        throw;
    }
    after();
    return !closed_;
}

void MainWindow::CancelWork() { busy_->Cancel(); }

void MainWindow::LetCtrlZReachUndo() {
    // The Undo button is known once the read after the batch has ended.
    if (Reading()) {
        ctrl_z_waits_ = true;
        return;
    }
    QWidget* focused = focusWidget();
    if (focused == nullptr || !ui_.undo_button->isVisible() || !ui_.undo_button->isEnabled())
        return;
    const auto* combo = qobject_cast<QComboBox*>(focused);
    if (qobject_cast<QLineEdit*>(focused) != nullptr ||
        qobject_cast<QAbstractSpinBox*>(focused) != nullptr ||
        (combo != nullptr && combo->isEditable()))
        ui_.undo_button->setFocus(Qt::OtherFocusReason);
}

void MainWindow::RereadShownFolder() {
    if (!session_->FileListing() || busy_->Running()) return;
    RereadListing();
    RefreshListing();
}

bool MainWindow::RunBatch(const Batch& batch) {
    error_list_->Clear();
    batch.caption(true);
    BatchOutcome outcome;
    try {
        const bool open =
            RunWork(batch.scene, [&](WorkProgress& progress) { batch.work(progress, outcome); });
        if (!open) {
            batch.caption(false);
            return false;
        }
    } catch (const BatchNotStarted&) {
        // Nothing was renamed; the error box says why. Another program may
        // have renamed meanwhile: the listing shows the folder as it is.
        batch.caption(false);
        UpdateCaption();
        RereadListing();
        RefreshListing();
        throw;
    }
    UpdateUndoAction();
    // Ctrl+Z now reaches the batch; what it took back before is no news.
    moves_->BatchDone();
    UpdateCaption();
    batch.caption(false);
    if (BeepWhenReady()) Beep();
    const bool errors = ShowBatchOutcome(batch, outcome, *error_list_);
    // The folder as the batch left it, failed renames or not. A read that
    // follows takes the batch buttons off; a second Space then goes nowhere,
    // and the focus comes back to the button after it.
    RereadListing();
    RefreshListing();
    UpdateUndoAction();
    if (errors) error_list_->Show();
    return true;
}

void MainWindow::AddLeadingNumbers() {
    // The batch carries out the plan the preview shows: a start number not
    // yet refreshed is, and a plan asked for and not yet come is waited for.
    if (ui_.start_number_timer->isActive()) RefreshAfterStartNumber();
    session_->FinishPlan();
    // Shared with the worker: a plan is not changed once made.
    const ShownPlan shown = session_->Shown();
    const AddRequest request{shown.plan->rule.mask, shown.plan->rule.start,
                             ui_.replace_box->isChecked()};
    const FolderReader read_again = session_->ShownFolderReader();
    Batch batch;
    batch.caption = [this](bool running) {
        if (running) setWindowTitle(tr("Adding the leading numbers to file names..."));
    };
    batch.work = [&](WorkProgress& progress, BatchOutcome& outcome) {
        outcome.Take(AddNumbers(shown.plan->list.folder.get(), request, shown, read_again,
                                outcome.Control(progress, environment_.journals)));
    };
    batch.message_parent = this;
    batch.message = [this](const BatchOutcome&) {
        return tr("The leading numbers added to all selected files SUCCESSFULLY!");
    };
    batch.closing_line = &MainWindow::SummaryLineOf;
    if (RunBatch(batch)) LetCtrlZReachUndo();
}

void MainWindow::UpdateUndoAction() {
    // While a read runs the buttons wait; its end asks again.
    if (session_->ReadPending()) return;
    const bool undoable = session_->HasUndoableBatch();
    // Never squeezed below its caption ("Rückgängig" is longer than the
    // design's 60 pixels).
    if (undoable)
        ui_.undo_button->setMinimumWidth(std::max(60, ui_.undo_button->sizeHint().width()));
    ui_.undo_action->setEnabled(undoable);
    ui_.undo_button->setVisible(undoable);
}

void MainWindow::UndoLastBatch() {
    UpdateUndoAction();
    if (!ui_.undo_action->isEnabled() || !session_->FileListing()) return;
    const std::shared_ptr<Directory> folder = session_->FileListing()->Folder();
    if (!folder) return;
    JournalStore& store = *environment_.journals;
    TakeBackReport report;
    Batch batch;
    batch.caption = [](bool) {};
    batch.work = [&](WorkProgress& progress, BatchOutcome& outcome) {
        report = UndoBatch(store, *folder, outcome.Control(progress, &store));
        if (report.unaccounted > 0) outcome.lines.push_back(UnaccountedLine(report.unaccounted));
        outcome.renamed = report.moved;
        outcome.total = progress.Total();
        outcome.cancelled = report.stopped;
    };
    batch.message_parent = this;
    batch.message = [&](const BatchOutcome& outcome) {
        return (report.interrupted
                    ? tr("The last batch had been interrupted; it was taken back: %1")
                    : tr("The last batch was undone: %1"))
            .arg(QString::fromStdString(TakenBackLine(outcome.renamed)));
    };
    batch.closing_line = [](const BatchOutcome& outcome, bool errors) {
        return errors ? QString::fromStdString(TakenBackLine(outcome.renamed)) : QString();
    };
    batch.heading = [&] { return tr(report.interrupted ? kInterruptedHeading : kUndoHeading); };
    RunBatch(batch);
}

void MainWindow::UndoLastStep() {
    if (ChosenOrder() == Order::kOwn && moves_->CanTakeBack())
        moves_->TakeBack();
    else
        UndoLastBatch();
}

void MainWindow::RecoverInterruptedBatches() {
    if (environment_.journals == nullptr) return;
    InterruptedBatches::Offer(
        this, *environment_.journals, environment_.fs, *error_list_,
        [this](const std::function<void(WorkProgress&)>& work) { return RunWork({}, work); },
        [this] {
            RereadListing();
            RefreshListing();
            UpdateUndoAction();
        });
}

void MainWindow::RestartStartNumberTimer() {
    if (ui_.start_number_edit->Value() < 0) ui_.start_number_edit->SetValue(0);
    ui_.start_number_timer->start();
}

void MainWindow::RefreshAfterStartNumber() {
    // Stopped first, so that no tick comes while the refresh shows a message.
    ui_.start_number_timer->stop();
    RefreshListing();
}

void MainWindow::RefreshListing() {
    FolderSession::ReadNeed need = session_->NeedFor(Bytes(ui_.extension_box->currentText()),
                                                     ui_.shots_box->isChecked(), ChosenOrder());
    if (need.start) StartRead(std::move(*need.start));
    if (need.start || need.wait) return;
    if (need.stop) {
        session_->StopRead();
        EndReading();
    }
    Listing* listing = session_->FileListing();
    // A folder not read has nothing to number: a batch would say it renamed all.
    ui_.add_button->setEnabled(listing != nullptr && !listing->ReadFailed());
    ShowPreview();
    RemoveFirstForbiddenMaskCharacter();
    RebuildOrderedList();
}

std::optional<Order> MainWindow::ChosenOrder() const {
    return OrderAt(ui_.order_box->currentIndex());
}

std::optional<BatchOptions> MainWindow::ChosenOptions() const {
    const std::optional<Order> order = ChosenOrder();
    if (!order) return std::nullopt;
    return BatchOptions{Bytes(ui_.extension_box->currentText()),
                        Bytes(ui_.mask_box->currentText()),
                        *order,
                        ui_.start_number_edit->Value(),
                        ui_.invert_box->isChecked(),
                        ui_.replace_box->isChecked(),
                        ui_.shots_box->isChecked(),
                        order == Order::kOwn ? session_->Arrangement() : nullptr};
}

void MainWindow::FolderRead(const std::string& path) {
    ReadRequest request;
    request.path = path;
    request.pattern = Bytes(ui_.extension_box->currentText());
    request.order = ChosenOrder();
    StartRead(std::move(request));
}

void MainWindow::StartRead(ReadRequest request) {
    request.together = ui_.shots_box->isChecked();
    moves_->ForgetWaitingKeys();
    request.options = ChosenOptions();
    if (request.options) {
        // Of the folder being read, which may be read for another pattern.
        request.options->pattern = request.pattern;
        request.options->order = request.order.value_or(request.options->order);
    }
    const ReadKind kind = request.kind;
    session_->StartRead(std::move(request));
    if (read_shown_) ShowReadProgress();
    if (kind == ReadKind::kFolder) ShowPreview();
    AwaitReadsIfAsked();
}

void MainWindow::AwaitEveryRead(bool await) {
    await_reads_ = await;
    ui_.folder_tree->Model()->AwaitEveryRead(await);
}

void MainWindow::AwaitReadsIfAsked() {
    // Waited for on their workers, not through the event loop: this may run
    // inside the report of a read or after a batch's loop, where Windows hands
    // on no event posted meanwhile.
    while (await_reads_ && Reading()) {
        if (session_->ReadPending()) {
            session_->FinishRead();
        } else {
            session_->FinishPlan();
        }
    }
}

void MainWindow::ReadEnded(const ReadRequest& request,
                           const std::optional<std::vector<std::string>>& subfolders) {
    switch (request.kind) {
        case ReadKind::kFolder:
        case ReadKind::kOrder:
            EndReading();
            RefreshListing();
            UpdateUndoAction();
            break;
        case ReadKind::kRoot:
            if (!subfolders) {
                // The tree, its selection, the caption and the listing stay
                // as they were.
                EndReading();
                RefreshListing();
                UpdateUndoAction();
                throw Error(tr("Error setting path: \"%1\"").arg(request.root_text));
            }
            EndReading();
            // The tree's new selection is the folder now held: it refreshes.
            ui_.folder_tree->TakeRoot(request.root_text, request.path, *subfolders);
            if (request.copy_path) CopySelectedFolderToPath();
            break;
    }
    QWidget* focused = focusWidget();
    if (focus_before_read_ && (focused == nullptr || focused == this) &&
        focus_before_read_->isEnabled())
        focus_before_read_->setFocus(Qt::OtherFocusReason);
    focus_before_read_ = nullptr;
    if (ctrl_z_waits_) {
        ctrl_z_waits_ = false;
        LetCtrlZReachUndo();
    }
}

void MainWindow::StopReading() {
    const std::optional<ReadRequest>& pending = session_->PendingRead();
    if (!pending) return;
    const ReadKind stopped = pending->kind;
    session_->StopRead();
    if (stopped == ReadKind::kOrder && session_->FileListing())
        ui_.order_box->setCurrentIndex(static_cast<int>(session_->OrderWithoutRead()));
    EndReading();
    Guarded(this, [this] {
        RefreshListing();
        UpdateUndoAction();
    });
    focus_before_read_ = nullptr;
    ctrl_z_waits_ = false;
}

void MainWindow::BeginReading() {
    // Nothing may act on names that are not all read, or on a folder not yet
    // shown: the batch buttons go off. A key meant for the focused one goes
    // nowhere meanwhile; the focus comes back when the read has ended.
    QWidget* focused = focusWidget();
    if (focused == ui_.add_button || focused == ui_.remove_button || focused == ui_.undo_button) {
        focus_before_read_ = focused;
        setFocus(Qt::OtherFocusReason);
    }
    for (QWidget* button : {ui_.add_button, ui_.remove_button, ui_.undo_button})
        button->setEnabled(false);
    ui_.undo_action->setEnabled(false);
    read_show_timer_->start();
}

void MainWindow::EndReading() {
    read_show_timer_->stop();
    if (read_shown_) {
        // A batch's strip is the batch's own.
        if (!busy_->Running()) ui_.progress_strip->Stop();
        QGuiApplication::restoreOverrideCursor();
        read_shown_ = false;
    }
    Listing* listing = session_->FileListing();
    ui_.remove_button->setEnabled(listing != nullptr && !listing->ReadFailed());
    ui_.undo_button->setEnabled(true);
}

void MainWindow::ShowReadProgress() {
    const std::optional<ReadRequest>& pending = session_->PendingRead();
    if (!pending) return;
    if (!read_shown_) {
        read_shown_ = true;
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    if (busy_->Running()) return;
    ui_.progress_strip->Start();
    ui_.progress_strip->ShowActivity(
        pending->kind != ReadKind::kOrder          ? tr("Reading the folder...")
        : pending->order == Order::kDateTaken      ? tr("Reading when the photos were taken...")
        : pending->order == Order::kNumbersByValue ? tr("Sorting the names by their numbers...")
                                                   : tr("Reading the dates of the files..."));
}

void MainWindow::ShowPreview(std::size_t failures) {
    Preview preview;
    Listing* listing = session_->FileListing();
    if (listing) {
        const std::string mask = Bytes(ui_.mask_box->currentText());
        // The shown plan's readings of numbers, where it is the plan of this mask.
        const RenameRule& rule = session_->CurrentPlan()->rule;
        const NumberReadings* readings =
            rule.readings && rule.mask == mask ? rule.readings.get() : nullptr;
        preview = MakePreview(
            listing->Names(), Bytes(ui_.extension_box->currentText()), mask,
            ui_.start_number_edit->Value(), failures, listing->ReadFailed(),
            ui_.replace_box->isChecked(), readings,
            listing->ShotsTogether() ? std::optional(listing->ShotCount()) : std::nullopt);
    } else {
        preview.count_line = (session_->PendingRead()
                                  ? tr("Reading the folder...")
                                  : tr("The folder was not read: click it in the tree to read it."))
                                 .toStdString();
        preview.nothing_matches = true;
    }
    ui_.ShowPreview(preview);
}

void MainWindow::RemoveFirstForbiddenMaskCharacter() {
    const std::string mask = Bytes(ui_.mask_box->currentText());
    const std::optional<std::size_t> at = FirstForbiddenInMask(mask);
    if (!at) return;
    ShowMessage(this, tr("Invalid characters in the mask ( \\ / : * ? \" < > | )"));
    // Refreshes again through the mask's change, which looks at what is left.
    ui_.mask_box->setEditText(QString::fromUtf8(mask.substr(0, *at) + mask.substr(*at + 1)));
}

void MainWindow::RebuildOrderedList() {
    const std::optional<BatchOptions> options = ChosenOptions();
    if (session_->RequestPlan(options)) {
        ShowPreview(session_->CurrentPlan()->failures);
    } else {
        AwaitReadsIfAsked();
    }
    if (session_->FileListing() && !options) {
        ShowMessage(this, tr("This shouldn't happen. This, that the value of "
                             "OrderPop.ItemIndex is not equal to 0 or 1. Report to "
                             "the author."));
    }
}

void MainWindow::ShowNewPlan() {
    const std::shared_ptr<const Plan>& plan = session_->CurrentPlan();
    ui_.plan_model->SetPlan(plan);
    const std::optional<BatchOptions>& options = session_->PlanOptions();
    ui_.plan_model->SetRowsMovable(options && options->order == Order::kOwn);
    moves_->PlanShown(*plan, options && options->order == Order::kOwn && plan->Size() > 0);
    // Again with the plan: its failures, and how it read the example's number.
    if (session_->FileListing()) ShowPreview(plan->failures);
    moves_->PlayWaitingKey();
    if (ctrl_z_waits_ && !Reading()) {
        ctrl_z_waits_ = false;
        LetCtrlZReachUndo();
    }
}

void MainWindow::ShowSortingByDate(bool started) {
    if (started) {
        list_was_visible_ = !ui_.listing_view->isHidden();
        ui_.listing_view->hide();
        setWindowTitle(tr("Sorting by date..."));
        repaint();
    } else {
        ui_.listing_view->setVisible(list_was_visible_);
        UpdateCaption();
    }
}

void MainWindow::LoadSettings() {
    SettingsStore& store = *settings_;
    const bool first_run = !placement_->Load(store, kSection);
    FolderSession::StoredOptions options = ui_.ShownOptions();
    try {
        FolderSession::LoadOptions(store, kSection, options);
    } catch (...) {
        // The ones read before it take effect.
        ui_.ShowOptions(options);
        throw;
    }
    ui_.ShowOptions(options);
    loaded_state_ = store.ReadInteger(kSection, QStringLiteral("WindowState"), 0);
    if (first_run)
        ShowMessage(this, tr("Welcome to use Quillomate %1 first time!").arg(kVersionText));
}

void MainWindow::SaveSettings() {
    const auto integer = &SettingsStore::IntegerText;
    std::vector<std::pair<QString, QString>> values = placement_->Settings();
    for (auto& option : FolderSession::OptionSettings(ui_.ShownOptions())) values.push_back(option);
    values.emplace_back(QStringLiteral("WindowState"), integer(isMinimized()   ? 1
                                                               : isMaximized() ? 2
                                                                               : 0));
    settings_->WriteAllWithin(kSection, values, kSaveLimit);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Work in progress ends after its rename in progress, its journal
    // settled, before the window goes.
    if (busy_->Running()) {
        closed_ = true;
        busy_->CancelAndWait();
    }
    // A read's result has no window to go to.
    if (session_->PendingRead()) {
        session_->StopRead();
        EndReading();
    }
    // A failed save is shown in the error box; the window closes all the
    // same, so that a store that cannot be written never traps the user.
    Guarded(this, [this] {
        if (settings_) SaveSettings();
    });
    event->accept();
    emit Closed();
}

}  // namespace quillomate::ui
