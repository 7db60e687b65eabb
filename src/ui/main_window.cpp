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
#include "engine/text/wildcard.h"
#include "ui/accessibility.h"
#include "ui/design.h"
#include "ui/error_list_window.h"
#include "ui/folder_tree.h"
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
const char* const kInterruptedHeading = QT_TRANSLATE_NOOP(
    "quillomate::ui::MainWindow",
    "These files of the interrupted batch could not be given their old names again:");

const QString kSection = QStringLiteral("Quillomate");
// The design's bounds: the outer rectangle, as stored bounds are.
constexpr QRect kDesignBounds(191, 115, 711, 496);
// Closing ends within 2 seconds, whatever the settings folder holds.
constexpr std::chrono::milliseconds kSaveLimit(1500);

// Places a window that has no frame yet: the frame's size is unknown until
// the window system has framed it, so the outer size stands in for the inner.
void PlaceUnframed(QWidget* window, const QRect& outer) {
    window->move(outer.topLeft());
    window->resize(outer.size());
}

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

std::string Bytes(const QString& text) { return text.toUtf8().toStdString(); }

}  // namespace

MainWindow::MainWindow(const Environment& environment, QWidget* parent)
    : QWidget(parent), environment_(environment) {
    setObjectName(QStringLiteral("mainWindow"));
    session_ =
        new FolderSession(environment_.fs, environment_.collation, environment_.journals, this);
    InstallAccessibleFactory();
    BuildWidgets();
    ConnectHandlers();
    // The tree sets itself up on the desktop while the window is built,
    // which points the caption, the listing and the preview at it.
    folder_tree_->SetDesktopRoot(environment_.desktop, environment_.home);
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
    folder_tree_->Model()->StopReads();
    delete session_;
    session_ = nullptr;
}

void MainWindow::BuildWidgets() {
    PlaceUnframed(this, kDesignBounds);
    outer_bounds_ = kDesignBounds;
    UseDesignFont(this);

    left_pane_ = Named(new QWidget(this), "leftPane");
    left_pane_->setMinimumWidth(30);
    path_edit_ = Named(new PathEdit(left_pane_), "pathEdit");
    path_edit_->setAccessibleName(tr("Folder path"));
    folder_tree_ = Named(new FolderTree(environment_.fs, session_->SharedCollation(), left_pane_),
                         "folderTree");
    folder_tree_->setAccessibleName(tr("Folders"));
    auto* left = new QVBoxLayout(left_pane_);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(1);
    // One pixel short of the pane's width, as the tree's frame leaves it.
    auto* path_row = new QHBoxLayout;
    path_row->setContentsMargins(0, 0, 1, 0);
    path_row->addWidget(path_edit_);
    left->addLayout(path_row);
    left->addWidget(folder_tree_, 1);

    right_pane_ = Named(new QWidget(this), "rightPane");
    right_pane_->setAutoFillBackground(true);

    auto* options = options_ = new QWidget(right_pane_);
    options->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* bevel = new QFrame(options);
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    auto* extension_label = new QLabel(tr("Extension:"), options);
    auto* mask_label = new QLabel(tr("Mask:"), options);
    auto* order_label = new QLabel(tr("Order:"), options);
    auto* start_label = new QLabel(tr("Start by:"), options);
    example_caption_ = Named(new QLabel(tr("Example:"), options), "exampleCaption");
    example_label_ = Named(new QLabel(QStringLiteral("-"), options), "exampleLabel");
    example_label_->setTextFormat(Qt::PlainText);
    // A long pattern's count line ends in "…" before the Undo button.
    count_label_ = Named(new ElidingLabel(options), "countLabel");
    count_label_->setTextFormat(Qt::PlainText);
    QFont bold = count_label_->font();
    bold.setBold(true);
    count_label_->setFont(bold);
    SetTextColor(count_label_, Qt::red);
    // A file name or a typed pattern can be of any length: these lines are
    // cut at the window's edge rather than widen it (the count line only
    // beyond the length ShowPreview keeps in view).
    for (QLabel* line : {example_label_, count_label_}) line->setMinimumWidth(1);
    // Only its mnemonic counts: Alt+D moves to the path box.
    QLabel* path_mnemonic = new QLabel(QStringLiteral("&d"), options);
    path_mnemonic->setBuddy(path_edit_);
    path_mnemonic->hide();

    extension_box_ = Named(new QComboBox(options), "extensionBox");
    extension_box_->setEditable(true);
    extension_box_->setInsertPolicy(QComboBox::NoInsert);
    extension_box_->addItems({"*.jpg", "*.avi", "*.wmv", "*.*", "*.gif"});
    // The kinds of photos and videos phones and cameras make, all at once.
    extension_box_->addItem(
        QString::fromUtf8(kPhotosAndVideosPattern.data(), kPhotosAndVideosPattern.size()));
    extension_box_->setItemData(extension_box_->count() - 1, tr("Photos and videos"),
                                Qt::ToolTipRole);
    extension_box_->setCurrentIndex(0);
    mask_box_ = Named(new QComboBox(options), "maskBox");
    mask_box_->setEditable(true);
    mask_box_->setInsertPolicy(QComboBox::NoInsert);
    mask_box_->addItems({"a0000_", "0000_", "a0000 ", "0000 "});
    mask_box_->setCurrentIndex(1);
    order_box_ = Named(new QComboBox(options), "orderBox");
    order_box_->addItems({tr("Date"), tr("Alphabetical"), tr("Date taken"),
                          tr("Alphabetical, numbers by value"), tr("Own order")});
    order_box_->setCurrentIndex(0);
    start_number_edit_ = Named(new SpinEdit(options), "startNumberEdit");
    start_number_edit_->SetValue(1);
    // The design's field width for the typed fields, whatever their text; the
    // fields' column is as wide as the order's longest item needs, in every
    // language and font ("Alphabetical," alone reads as the plain order).
    for (QComboBox* box : {extension_box_, mask_box_}) {
        box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        box->setMinimumWidth(97);
    }
    order_box_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    order_box_->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    start_number_edit_->setMinimumWidth(97);
    // The labels name their fields for screen readers.
    extension_label->setBuddy(extension_box_);
    mask_label->setBuddy(mask_box_);
    order_label->setBuddy(order_box_);
    start_label->setBuddy(start_number_edit_);
    // The focus goes into an editable box's text field, which a reader names on its own.
    extension_box_->lineEdit()->setAccessibleName(tr("Extension"));
    mask_box_->lineEdit()->setAccessibleName(tr("Mask"));

    show_listing_box_ =
        Named(new QCheckBox(tr("&Show Directory Listing"), options), "showListingBox");
    about_button_ = Named(new QPushButton(tr("A&bout"), options), "aboutButton");
    about_button_->setContextMenuPolicy(Qt::CustomContextMenu);
    invert_box_ = Named(new QCheckBox(tr("Invert order"), options), "invertBox");
    beep_box_ = Named(new QCheckBox(tr("Beep when ready"), options), "beepBox");
    // Renumbering a numbered folder: names keep one number, the new one.
    replace_box_ = Named(new QCheckBox(tr("Replace existing numbers"), options), "replaceBox");
    // A raw and its JPEG, a Live Photo's still and movie, and their sidecars
    // get one number and are renamed all or none.
    shots_box_ = Named(new QCheckBox(tr("&Keep each shot's files together"), options), "shotsBox");
    shots_box_->setAccessibleName(tr("Keep each shot's files together"));
    beep_box_->setChecked(true);
    undo_button_ = Named(new QPushButton(tr("Undo"), options), "undoButton");
    undo_button_->setAutoDefault(true);
    undo_button_->setMinimumWidth(60);
    undo_button_->hide();

    // The four option rows in their frame: labels in one column, the
    // fields at the design's 97 pixels, both growing with their texts.
    auto* fields = new QGridLayout(bevel);
    fields->setContentsMargins(2, 2, 6, 5);
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(2);
    fields->setColumnMinimumWidth(0, 90);
    const std::pair<QLabel*, QWidget*> rows[] = {{extension_label, extension_box_},
                                                 {mask_label, mask_box_},
                                                 {order_label, order_box_},
                                                 {start_label, start_number_edit_}};
    for (int row = 0; row < 4; ++row) {
        fields->addWidget(rows[row].first, row, 0);
        fields->addWidget(rows[row].second, row, 1);
    }
    // The About button and the order's check boxes stand beside the frame;
    // more check boxes go below them.
    auto* checks = new QVBoxLayout;
    checks->setSpacing(0);
    checks->addWidget(about_button_, 0, Qt::AlignLeft);
    checks->addSpacing(3);
    checks->addWidget(invert_box_);
    checks->addWidget(beep_box_);
    checks->addWidget(replace_box_);
    checks->addStretch(1);
    auto* top = new QHBoxLayout;
    top->setSpacing(7);
    top->addWidget(bevel);
    top->addLayout(checks);
    top->addStretch(1);
    // The example keeps its place when its caption is hidden, the count line
    // its height when the Undo button is.
    auto* example_row = new QHBoxLayout;
    example_row->setContentsMargins(4, 0, 0, 0);
    example_row->setSpacing(4);
    example_caption_->setMinimumWidth(52);
    RetainSizeWhenHidden(example_caption_);
    example_row->addWidget(example_caption_);
    example_row->addWidget(example_label_, 1);
    auto* count_row = new QHBoxLayout;
    count_row->setContentsMargins(5, 0, 0, 0);
    count_row->setSpacing(10);
    RetainSizeWhenHidden(undo_button_);
    count_row->addWidget(count_label_);
    count_row->addWidget(undo_button_);
    count_row->addStretch(1);
    auto* show_row = new QHBoxLayout;
    show_row->setContentsMargins(4, 0, 0, 0);
    show_row->addWidget(show_listing_box_);
    // Beside it rather than in the column above, which would widen the pane
    // beyond the design's.
    show_row->addSpacing(16);
    show_row->addWidget(shots_box_);
    show_row->addSpacing(16);
    // Cut at the window's edge rather than widen it.
    own_order_label_ = Named(new QLabel(options), "ownOrderLabel");
    own_order_label_->setTextFormat(Qt::PlainText);
    own_order_label_->setMinimumWidth(1);
    own_order_label_->setForegroundRole(QPalette::PlaceholderText);
    own_order_label_->hide();
    show_row->addWidget(own_order_label_, 1);
    auto* panel = new QVBoxLayout(options);
    panel->setContentsMargins(4, 4, 4, 1);
    panel->setSpacing(0);
    panel->addLayout(top);
    panel->addSpacing(4);
    panel->addLayout(example_row);
    panel->addLayout(count_row);
    panel->addSpacing(4);
    panel->addLayout(show_row);

    plan_model_ = new PlanModel(this);
    // A table, not a tree: a tree view keeps about 40 bytes for every row,
    // 40 MB on a million files. Rows of one fixed height: the view then asks
    // only for the rows it paints, never sizes anything from every row.
    listing_view_ = Named(new QTableView(right_pane_), "listingView");
    listing_view_->setAccessibleName(tr("Files and their new names"));
    listing_view_->setModel(plan_model_);
    listing_view_->setShowGrid(false);
    listing_view_->setWordWrap(false);
    listing_view_->setTabKeyNavigation(false);
    listing_view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listing_view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Alt+Up, Alt+Down, Alt+Home and Alt+End move the selected rows of an
    // own order, and so does dragging them.
    listing_view_->installEventFilter(this);
    listing_view_->setDragDropMode(QAbstractItemView::DragDrop);
    listing_view_->setDefaultDropAction(Qt::MoveAction);
    listing_view_->setDropIndicatorShown(true);
    listing_view_->verticalHeader()->hide();
    listing_view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    listing_view_->verticalHeader()->setDefaultSectionSize(listing_view_->fontMetrics().height() +
                                                           4);
    listing_view_->horizontalHeader()->setHighlightSections(false);
    listing_view_->horizontalHeader()->setStretchLastSection(true);
    ShareColumnsEvenly(listing_view_);
    listing_view_->hide();
    // Holds the listing's place, so that the buttons stay at the bottom while it is hidden.
    auto* list_area = list_area_ = new QWidget(right_pane_);
    StackVertically(list_area, {{listing_view_, 1}});

    auto* button_strip = button_strip_ = new QWidget(right_pane_);
    button_strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    add_button_ = Named(new QPushButton(tr("&Add Leading Numbers"), button_strip), "addButton");
    remove_button_ =
        Named(new QPushButton(tr("&Remove Leading Numbers..."), button_strip), "removeButton");
    // The design's height; their captions make them wider than the design's
    // 116 and 149 pixels, and a minimum width here would let the layout cut
    // a longer caption.
    remove_button_->setMinimumHeight(25);
    add_button_->setMinimumHeight(25);
    // Enter presses the focused button, as Space does.
    for (QPushButton* button : {about_button_, add_button_, remove_button_})
        button->setAutoDefault(true);
    about_button_->setMinimumHeight(25);
    // Held to the right edge, as wide as their captions need.
    auto* buttons = new QHBoxLayout(button_strip);
    buttons->setContentsMargins(4, 11, 8, 9);
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(remove_button_);
    buttons->addWidget(add_button_);
    progress_strip_ = Named(new ProgressStrip(right_pane_), "progressStrip");
    StackVertically(right_pane_, {{options}, {list_area, 1}, {progress_strip_}, {button_strip}});
    busy_ = new BusyWork(this);
    read_show_timer_ = new QTimer(this);
    read_show_timer_->setSingleShot(true);
    // As long as work waits before it shows: a flash of a bar would only distract.
    read_show_timer_->setInterval(333);

    pane_splitter_ = Named(new QSplitter(Qt::Horizontal, this), "paneSplitter");
    pane_splitter_->setHandleWidth(9);
    pane_splitter_->setChildrenCollapsible(false);
    pane_splitter_->setOpaqueResize(true);
    pane_splitter_->addWidget(left_pane_);
    pane_splitter_->addWidget(right_pane_);
    pane_splitter_->setStretchFactor(1, 1);
    pane_splitter_->setSizes({226, 711 - 226 - 9});
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pane_splitter_);

    start_number_timer_ = Named(new QTimer(this), "startNumberTimer");
    start_number_timer_->setInterval(300);
    about_menu_ = Named(new QMenu(this), "aboutMenu");
    open_error_list_action_ =
        Named(about_menu_->addAction(tr("Open Error List")), "openErrorListAction");
    undo_action_ = Named(about_menu_->addAction(tr("Undo Last Batch")), "undoLastBatchAction");
    undo_action_->setShortcut(QKeySequence::Undo);
    undo_action_->setEnabled(false);
    // On the window Ctrl+Z takes back a move of rows first: an action of
    // its own, so that the menu's item and the Undo button stay the batch's.
    undo_step_action_ = Named(new QAction(this), "undoLastStepAction");
    undo_step_action_->setShortcut(QKeySequence::Undo);
    addAction(undo_step_action_);
    undo_button_->setToolTip(
        tr("Undo Last Batch (%1)")
            .arg(QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText)));

    setTabOrder(add_button_, remove_button_);
    setTabOrder(remove_button_, listing_view_);
    setTabOrder(listing_view_, extension_box_);
    setTabOrder(extension_box_, mask_box_);
    setTabOrder(mask_box_, order_box_);
    setTabOrder(order_box_, start_number_edit_);
    setTabOrder(start_number_edit_, show_listing_box_);
    setTabOrder(show_listing_box_, shots_box_);
    setTabOrder(shots_box_, about_button_);
    setTabOrder(about_button_, invert_box_);
    setTabOrder(invert_box_, replace_box_);
    setTabOrder(replace_box_, beep_box_);
    setTabOrder(beep_box_, folder_tree_);
    setTabOrder(folder_tree_, path_edit_);
    add_button_->setFocus();
}

void MainWindow::ConnectHandlers() {
    const auto handle = [this](void (MainWindow::*handler)()) {
        return GuardedHandler(this, handler);
    };
    connect(path_edit_, &QLineEdit::textChanged, this, handle(&MainWindow::ReRootOnTypedPath));
    connect(path_edit_, &PathEdit::MouseUp, this, handle(&MainWindow::SelectPathOnMouseUp));
    connect(folder_tree_, &FolderTree::Changed, this, handle(&MainWindow::FollowSelectedFolder));
    // A click and a typed character both copy the folder selected before the
    // tree acts on the character.
    connect(folder_tree_, &FolderTree::Clicked, this,
            handle(&MainWindow::CopySelectedFolderToPath));
    connect(folder_tree_, &FolderTree::CharacterTyped, this,
            handle(&MainWindow::CopySelectedFolderToPath));
    connect(add_button_, &QPushButton::clicked, this, handle(&MainWindow::AddLeadingNumbers));
    connect(remove_button_, &QPushButton::clicked, this, handle(&MainWindow::OpenRemoveDialog));
    connect(start_number_edit_, &SpinEdit::Changed, this,
            handle(&MainWindow::RestartStartNumberTimer));
    connect(start_number_timer_, &QTimer::timeout, this,
            handle(&MainWindow::RefreshAfterStartNumber));
    connect(extension_box_, &QComboBox::editTextChanged, this, handle(&MainWindow::RefreshListing));
    connect(mask_box_, &QComboBox::editTextChanged, this, handle(&MainWindow::RefreshListing));
    // An own order is made in the listing: it shows.
    connect(order_box_, &QComboBox::activated, this, [this](int index) {
        if (OrderAt(index) == Order::kOwn) show_listing_box_->setChecked(true);
    });
    connect(order_box_, &QComboBox::activated, this, handle(&MainWindow::RefreshListing));
    // The plan shows the order the batch will number in, so it follows the
    // box at once.
    connect(invert_box_, &QCheckBox::toggled, this, handle(&MainWindow::RefreshListing));
    connect(replace_box_, &QCheckBox::toggled, this, handle(&MainWindow::RefreshListing));
    // The listing holds other files with shots together: it is read again.
    connect(shots_box_, &QCheckBox::toggled, this, handle(&MainWindow::RefreshListing));
    connect(show_listing_box_, &QCheckBox::toggled, this, handle(&MainWindow::ShowOrHideListing));
    connect(about_button_, &QPushButton::clicked, this, handle(&MainWindow::ShowAbout));
    connect(about_button_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { about_menu_->popup(about_button_->mapToGlobal(pos)); });
    connect(open_error_list_action_, &QAction::triggered, this, handle(&MainWindow::OpenErrorList));
    connect(undo_action_, &QAction::triggered, this, handle(&MainWindow::UndoLastBatch));
    connect(undo_step_action_, &QAction::triggered, this, handle(&MainWindow::UndoLastStep));
    connect(undo_button_, &QPushButton::clicked, undo_action_, &QAction::trigger);
    connect(about_menu_, &QMenu::aboutToShow, this, handle(&MainWindow::UpdateUndoAction));

    // F5 shows the folder as it is now, after other programs changed it.
    auto* reread = new QShortcut(QKeySequence::Refresh, this);
    reread->setObjectName(QStringLiteral("rereadShortcut"));
    connect(reread, &QShortcut::activated, this, handle(&MainWindow::RereadShownFolder));

    // The hidden "&d" label still makes D the accelerator for the path box.
    path_accelerator_ = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_D), this);
    connect(path_accelerator_, &QShortcut::activated, this,
            [this] { path_edit_->setFocus(Qt::ShortcutFocusReason); });
    for (QWidget* plain : std::initializer_list<QWidget*>{
             add_button_, remove_button_, about_button_, show_listing_box_, invert_box_,
             replace_box_, shots_box_, beep_box_, undo_button_})
        plain->installEventFilter(this);

    // A click on the folder already selected reads it again when a read of
    // it was stopped.
    connect(folder_tree_, &FolderTree::Clicked, this,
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
    connect(plan_model_, &PlanModel::RowsDropped, this,
            [this](const std::vector<std::size_t>& rows, std::size_t before) {
                Guarded(this, [&] { DropRows(rows, before); });
            });
    connect(session_, &FolderSession::PlanFailed, this, [this](std::exception_ptr failure) {
        Guarded(this, [&] { std::rethrow_exception(failure); });
    });
    connect(session_, &FolderSession::SortingByDate, this, &MainWindow::ShowSortingByDate);
    connect(progress_strip_->CancelButton(), &QPushButton::clicked, this, [this] {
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
    if (event->type() == QEvent::KeyPress && watched == listing_view_) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int moves[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_Home, Qt::Key_End};
        if (key->modifiers() == Qt::AltModifier && std::ranges::count(moves, key->key()) > 0) {
            Guarded(this, [&] { MoveSelectedRows(key->key()); });
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_D && key->modifiers() == Qt::NoModifier) {
            path_edit_->setFocus(Qt::ShortcutFocusReason);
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

void MainWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitOuterBounds();
    RememberNormalBounds();
}

void MainWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitOuterBounds();
    RememberNormalBounds();
}

void MainWindow::RememberNormalBounds() {
    if (!outer_bounds_ && windowState() == Qt::WindowNoState && frameGeometry() != geometry())
        normal_bounds_ = frameGeometry();
}

void MainWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A window manager restores a maximized window, with the normal state's
    // frame, only after the change of state: then the resize that follows
    // fits it. A window back at the size it was placed with (restored from
    // minimized, or where nothing resized it) gets no resize to wait for.
    if (event->type() == QEvent::WindowStateChange && outer_bounds_ &&
        size() == outer_bounds_->size())
        FitOuterBounds();
}

void MainWindow::FitOuterBounds() {
    if (!outer_bounds_ || frameGeometry() == geometry() || windowState() != Qt::WindowNoState)
        return;
    const QRect outer = *outer_bounds_;
    outer_bounds_.reset();
    const QSize frame = frameGeometry().size() - size();
    move(outer.topLeft());
    resize(outer.size() - frame);
}

void MainWindow::UpdateCaption() {
    setWindowTitle(kTitle + QStringLiteral(" (") + QString::fromUtf8(folder_tree_->SelectedPath()) +
                   QStringLiteral(")"));
}

void MainWindow::FollowSelectedFolder() {
    UpdateCaption();
    const std::string path = folder_tree_->SelectedPath();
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
    const std::string path = folder_tree_->SelectedPath();
    FolderRead(path.empty() ? session_->ListingPath() : path);
}

void MainWindow::CopySelectedFolderToPath() {
    path_syncing_ = true;
    path_edit_->setText(QString::fromUtf8(folder_tree_->SelectedPath()));
    path_edit_->setCursorPosition(static_cast<int>(path_edit_->text().size()));
    path_syncing_ = false;
}

void MainWindow::ReRootOnTypedPath() {
    const QString text = path_edit_->text();
    // One character is where a typed path begins ("." is a folder too), not a
    // folder meant; the root alone is the way back up from a re-rooted tree.
    const bool root = text == QStringLiteral("/") || text == QDir::separator();
    if (!environment_.fs.DirectoryExists(Bytes(text)) || (text.size() <= 1 && !root) ||
        path_syncing_)
        return;
    ReRootOn(text);
}

void MainWindow::ReRootOn(const QString& text, bool copy_path) {
    if (text == folder_tree_->Root()) return;
    const std::optional<ReadRequest>& pending = session_->PendingRead();
    if (pending && pending->kind == ReadKind::kRoot && pending->root_text == text) return;
    const std::shared_ptr<Directory> folder = folder_tree_->EnterTyped(text);
    if (!folder) throw Error(tr("Error setting path: \"%1\"").arg(text));
    // Read once, off the window's thread, for the tree and the listing
    // together; the tree takes the folder when the read has ended.
    ReadRequest request;
    request.kind = ReadKind::kRoot;
    request.path = folder->Path();
    request.pattern = Bytes(extension_box_->currentText());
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
    if (folder && folder_tree_->SelectFolder(folder->Path())) {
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
    if (!path_edit_->hasSelectedText()) path_edit_->selectAll();
}

void MainWindow::ShowOrHideListing() {
    const bool ticked = show_listing_box_->isChecked();
    listing_view_->setVisible(ticked);
    QPalette palette = right_pane_->palette();
    palette.setColor(QPalette::Window, ticked ? palette.color(QPalette::Base)
                                              : QApplication::palette().color(QPalette::Window));
    right_pane_->setPalette(palette);
}

bool MainWindow::BeepWhenReady() const { return beep_box_->isChecked(); }

void MainWindow::OpenErrorList() {
    if (error_list_ != nullptr) error_list_->Show();
}

void MainWindow::ShowAbout() {
    const QStringList lines = {
        tr("Quillomate %1 - Leading numbers for your files").arg(kVersionText),
        tr("English version"),
        QString(),
        QStringLiteral("Quillomate, 2026"),
        tr("Contact: see the README of the program"),
        tr("Homepage: see the README of the program"),
        QString(),
        tr("Any constructive feedback is welcome!"),
        QString(),
        tr("WARNING: If two or more files have the same modified date and time, they will be "
           "sorted (among others) alphabetically (of course, to the position they belong to). "
           "Windows Explorer acts in this case so that the files with the same date will be "
           "sorted by creation date."),
        QString(),
        tr("Right-click the About-button for showing the error list."),
    };
    ShowMessage(this, lines.join(QLatin1Char('\r')));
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
        again.pattern = Bytes(extension_box_->currentText());
        StartRead(std::move(again));
        return;
    }
    const std::string selected = folder_tree_->SelectedPath();
    FolderRead(selected.empty() ? session_->ListingPath() : selected);
}

namespace {

QStringList Lines(const std::vector<std::string>& lines) {
    QStringList converted;
    converted.reserve(static_cast<qsizetype>(lines.size()));
    for (const std::string& line : lines) converted << QString::fromUtf8(line);
    return converted;
}

}  // namespace

bool MainWindow::RunWork(const WorkScene& extra, const std::function<void(WorkProgress&)>& work) {
    // One piece of work at a time; input that could start another is dropped.
    if (busy_->Running()) return false;
    WorkScene scene = extra;
    scene.disabled.insert(scene.disabled.end(), {left_pane_, options_, list_area_, button_strip_});
    scene.strips.push_back(progress_strip_);
    // Nothing may remake the plan or read the folder while the work renames
    // in it; a refresh that was waiting comes after.
    const bool refresh_waiting = start_number_timer_->isActive();
    start_number_timer_->stop();
    undo_action_->setEnabled(false);
    path_accelerator_->setEnabled(false);
    closed_ = false;
    const auto after = [&] {
        path_accelerator_->setEnabled(true);
        if (closed_) return;
        UpdateUndoAction();
        if (refresh_waiting) start_number_timer_->start();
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
    if (focused == nullptr || !undo_button_->isVisible() || !undo_button_->isEnabled()) return;
    const auto* combo = qobject_cast<QComboBox*>(focused);
    if (qobject_cast<QLineEdit*>(focused) != nullptr ||
        qobject_cast<QAbstractSpinBox*>(focused) != nullptr ||
        (combo != nullptr && combo->isEditable()))
        undo_button_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::RereadShownFolder() {
    if (!session_->FileListing() || busy_->Running()) return;
    RereadListing();
    RefreshListing();
}

QString MainWindow::SummaryLineOf(const BatchOutcome& outcome, bool errors) {
    // Planned again, and then every file renamed: still said.
    const bool all_renamed = !outcome.cancelled && outcome.renamed == outcome.total;
    return errors && !(outcome.planned_again && all_renamed)
               ? QString()
               : QString::fromStdString(SummaryLine(outcome.renamed));
}

bool MainWindow::RunBatch(const Batch& batch) {
    error_list_->Clear();
    batch.caption(true);
    BatchOutcome outcome;
    try {
        const std::unique_ptr<JournalStore::Hold> lock = session_->LockForBatch(batch.folder);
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
    moves_made_.clear();
    own_order_label_->setText(OwnOrderHint());
    QStringList lines = Lines(outcome.lines);
    if (outcome.planned_again)
        lines.prepend(
            tr("The folder changed after it was read: the batch was planned again "
               "from the files as they are now."));
    if (outcome.cancelled)
        lines << QString::fromStdString(CancelledLine(outcome.renamed, outcome.total));
    UpdateCaption();
    batch.caption(false);
    if (BeepWhenReady()) Beep();
    const bool errors = !lines.isEmpty();
    if (errors) {
        if (const QString heading = batch.heading ? batch.heading() : QString(); !heading.isEmpty())
            error_list_->SetHeading(heading);
        error_list_->AddLines(lines);
    } else {
        ShowMessage(batch.message_parent, batch.message(outcome));
    }
    if (const QString last = batch.closing_line(outcome, errors); !last.isEmpty())
        error_list_->AddLine(last);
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
    if (start_number_timer_->isActive()) RefreshAfterStartNumber();
    session_->FinishPlan();
    // Shared with the worker: a plan is not changed once made.
    const std::shared_ptr<const Plan> shown = session_->CurrentPlan();
    const bool replace = replace_box_->isChecked();
    const FolderSession::FolderReader read_again = session_->ShownFolderReader();
    const std::shared_ptr<const FolderEntries> shown_entries =
        session_->FileListing() ? session_->FileListing()->Entries()
                                : std::make_shared<const FolderEntries>();
    JournalStore* journals = environment_.journals;
    Batch batch;
    batch.caption = [this](bool running) {
        if (running) setWindowTitle(tr("Adding the leading numbers to file names..."));
    };
    batch.folder = shown->list.folder;
    batch.work = [&](WorkProgress& progress, BatchOutcome& outcome) {
        outcome.total = shown->list.names.size();
        progress.Report(0, outcome.total);
        const auto sink = [&](const std::string& line) { outcome.lines.push_back(line); };
        const auto tried = [&](std::size_t done) { progress.Report(done, outcome.total); };
        if (!replace) {
            try {
                outcome.renamed =
                    CarryOutRule(shown->list, shown->rule, sink, journals, tried, progress.Stop());
            } catch (const PlanOutdated&) {
                // Files were replaced, edited or swapped since the listing:
                // the numbers follow the folder as it is now, never a stale
                // plan. A folder that changes again meanwhile stops the batch.
                const auto now = read_again(progress.Stop());
                if (!now) throw;
                const Plan plan =
                    MakeBatchPlan(now->list, shown->rule.mask, shown->rule.start, false,
                                  *now->entries, JournalledNames(journals, now->list.folder));
                outcome.planned_again = true;
                outcome.total = plan.Size();
                progress.Report(0, outcome.total);
                outcome.renamed = CarryOutPlan(plan, sink, journals, tried, progress.Stop());
            }
        } else if (const auto now = read_again(progress.Stop())) {
            // A renumber's new names are often names other files have: the
            // plan shown is carried out only where the folder is still as it
            // was read; otherwise it is made again from the folder as it is.
            std::shared_ptr<const Plan> plan = shown;
            if (!ListedAsBefore(now->list, *now->entries, shown->list, *shown_entries))
                plan = std::make_shared<const Plan>(
                    MakeRenumberPlan(now->list, shown->rule.mask, shown->rule.start, *now->entries,
                                     JournalledNames(journals, now->list.folder)));
            outcome.total = plan->Size();
            progress.Report(0, outcome.total);
            outcome.renamed = CarryOutPlan(*plan, sink, journals, tried, progress.Stop());
        }
        outcome.cancelled = progress.Stopped() && progress.Done() < outcome.total;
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
    if (undoable) undo_button_->setMinimumWidth(std::max(60, undo_button_->sizeHint().width()));
    undo_action_->setEnabled(undoable);
    undo_button_->setVisible(undoable);
}

void MainWindow::UndoLastBatch() {
    UpdateUndoAction();
    if (!undo_action_->isEnabled() || !session_->FileListing()) return;
    const std::shared_ptr<Directory> folder = session_->FileListing()->Folder();
    if (!folder) return;
    JournalStore& store = *environment_.journals;
    TakeBackReport report;
    Batch batch;
    batch.caption = [](bool) {};
    batch.folder = folder;
    batch.work = [&](WorkProgress& progress, BatchOutcome& outcome) {
        report = quillomate::UndoLastBatch(
            store, *folder, [&](const std::string& line) { outcome.lines.push_back(line); },
            progress.Stop(),
            [&](std::size_t tried, std::size_t all) { progress.Report(tried, all); });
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
    const bool moves = ChosenOrder() == Order::kOwn && !moves_made_.empty() &&
                       session_->FileListing() &&
                       session_->FileListing()->FolderPath() == moves_folder_;
    if (moves)
        TakeBackMove();
    else
        UndoLastBatch();
}

void MainWindow::TakeBackMove() {
    if (busy_->Running() || session_->ReadPending()) return;
    // Keys still waiting were pressed after the move taken back.
    waiting_moves_.clear();
    const std::shared_ptr<const std::vector<std::string>> before = moves_made_.back();
    moves_made_.pop_back();
    if (!before) return;
    session_->Arrange(*before);
    own_order_label_->setText(
        tr("The last move of rows was taken back; the Undo button undoes the last batch."));
    RefreshListing();
}

void MainWindow::ShowTakeBack(const QString& heading, const QStringList& lines, std::size_t moved,
                              const QString& message) {
    const QString done = QString::fromStdString(TakenBackLine(moved));
    if (lines.isEmpty()) {
        ShowMessage(this, message.arg(done));
        return;
    }
    error_list_->Clear();
    error_list_->SetHeading(heading);
    error_list_->AddLines(lines);
    error_list_->AddLine(done);
    error_list_->Show();
}

void MainWindow::RecoverInterruptedBatches() {
    if (environment_.journals == nullptr) return;
    JournalStore& store = *environment_.journals;
    std::vector<std::string> raw_lines;
    const auto sink = [&](const std::string& line) { raw_lines.push_back(line); };
    bool first = true;
    std::size_t taken_back = 0, moved = 0;
    // Settled journals are told by their ends; an interrupted batch's is
    // read whole and its files counted, which for a big one takes seconds:
    // off the window's thread.
    std::vector<UnfinishedBatch> batches;
    if (!RunWork({},
                 [&](WorkProgress&) { batches = FindUnfinishedBatches(store, environment_.fs); }))
        return;
    // Nothing was renamed: the read of the start goes on undisturbed.
    if (batches.empty()) return;
    for (UnfinishedBatch& batch : batches) {
        // Newest first: a take-back before this one may have moved its files
        // back under its new names.
        if (!first && !batch.running && !RunWork({}, [&](WorkProgress&) {
                batch.renamed = CountRenamed(environment_.fs, batch.record);
            }))
            return;
        first = false;
        const QString folder = QString::fromUtf8(batch.record.folder_path);
        if (batch.running) {
            ShowMessage(this, tr("A batch on \"%1\" is running in another program: "
                                 "it is left alone.")
                                  .arg(folder));
            continue;
        }
        if (!batch.record.damage.empty()) {
            // Never acted on: what it says cannot be trusted.
            ShowMessage(this, tr("The journal %1/%2 of an interrupted batch was not "
                                 "used, because %3.")
                                  .arg(QString::fromUtf8(store.Location()),
                                       QString::fromUtf8(batch.record.name),
                                       QString::fromUtf8(batch.record.damage)));
            SettleUnfinishedBatch(store, environment_.fs, batch.record, false, sink);
            continue;
        }
        const bool take_back = Prompts().AskYesNo(
            this, tr("Quillomate was stopped while it renamed the files of \"%1\": "
                     "%2 of %3 files had been renamed.\r\rTake these renames back? "
                     "(No keeps them.)")
                      .arg(folder)
                      .arg(QLocale().toString(static_cast<qulonglong>(batch.renamed)),
                           QLocale().toString(static_cast<qulonglong>(FileCount(batch.record)))));
        TakeBackReport report;
        std::size_t total = 0;
        try {
            if (take_back) {
                const bool open = RunWork({}, [&](WorkProgress& progress) {
                    report = SettleUnfinishedBatch(
                        store, environment_.fs, batch.record, true, sink, progress.Stop(),
                        [&](std::size_t tried, std::size_t all) { progress.Report(tried, all); });
                    total = progress.Total();
                });
                if (!open) return;
            } else {
                report = SettleUnfinishedBatch(store, environment_.fs, batch.record, false, sink);
            }
        } catch (const BatchNotStarted&) {
            // Another program holds the folder now: the journal stays, and
            // the next start offers it again.
            ShowMessage(this, tr("A batch on \"%1\" is running in another program: "
                                 "it is left alone.")
                                  .arg(folder));
            continue;
        }
        if (report.unaccounted > 0) raw_lines.push_back(UnaccountedLine(report.unaccounted));
        if (take_back) {
            ++taken_back;
            moved += report.moved;
        }
        // The rest waits for the next start, which offers it again.
        if (report.stopped) {
            raw_lines.push_back(CancelledLine(report.moved, total));
            break;
        }
    }
    const QStringList lines = Lines(raw_lines);
    RereadListing();
    RefreshListing();
    UpdateUndoAction();
    if (taken_back == 0 && lines.isEmpty()) return;
    ShowTakeBack(tr(kInterruptedHeading), lines, moved,
                 tr("The interrupted batch was taken back: %1"));
}

void MainWindow::RestartStartNumberTimer() {
    if (start_number_edit_->Value() < 0) start_number_edit_->SetValue(0);
    start_number_timer_->start();
}

void MainWindow::RefreshAfterStartNumber() {
    // Stopped first, so that no tick comes while the refresh shows a message.
    start_number_timer_->stop();
    RefreshListing();
}

void MainWindow::RefreshListing() {
    const std::string pattern = Bytes(extension_box_->currentText());
    const std::optional<ReadRequest>& pending = session_->PendingRead();
    if (pending && pending->kind != ReadKind::kOrder) {
        // The folder is being read: the refresh comes when it has been, and
        // a read for another pattern, or shots, starts again with these.
        if (pending->pattern != pattern || pending->together != shots_box_->isChecked()) {
            ReadRequest again = *pending;
            again.pattern = pattern;
            StartRead(std::move(again));
        }
        return;
    }
    if (pattern != session_->ReadPattern() || shots_box_->isChecked() != session_->ReadTogether()) {
        FolderRead(session_->ListingPath());
        return;
    }
    const std::optional<Order> order = ChosenOrder();
    Listing* listing = session_->FileListing();
    if (listing && !FolderSession::HasOrderData(*listing, order)) {
        if (!pending || pending->order != order) {
            ReadRequest request;
            request.kind = ReadKind::kOrder;
            request.path = session_->ListingPath();
            request.pattern = pattern;
            request.order = order;
            StartRead(std::move(request));
        }
        return;
    }
    // A read for an order no longer chosen.
    if (pending) {
        session_->StopRead();
        EndReading();
    }
    // A folder not read has nothing to number: a batch would say it renamed all.
    add_button_->setEnabled(listing != nullptr && !listing->ReadFailed());
    ShowPreview();
    RemoveFirstForbiddenMaskCharacter();
    RebuildOrderedList();
}

FolderSession::StoredOptions MainWindow::StoredOptions() const {
    return {extension_box_->currentText(), mask_box_->currentText(), order_box_->currentIndex(),
            start_number_edit_->Value(),   invert_box_->isChecked(), replace_box_->isChecked(),
            shots_box_->isChecked()};
}

std::optional<Order> MainWindow::ChosenOrder() const { return OrderAt(order_box_->currentIndex()); }

QString MainWindow::OwnOrderHint() const {
    return tr("Alt+Up, Alt+Down or dragging moves the selected rows; Ctrl+Z takes a move back.");
}

std::optional<BatchOptions> MainWindow::ChosenOptions() const {
    const std::optional<Order> order = ChosenOrder();
    if (!order) return std::nullopt;
    return BatchOptions{Bytes(extension_box_->currentText()),
                        Bytes(mask_box_->currentText()),
                        *order,
                        start_number_edit_->Value(),
                        invert_box_->isChecked(),
                        replace_box_->isChecked(),
                        order == Order::kOwn ? session_->Arrangement() : nullptr};
}

void MainWindow::MoveSelectedRows(int key, std::size_t steps) {
    if (ChosenOrder() != Order::kOwn || busy_->Running() || session_->ReadPending()) return;
    if (session_->Planning()) {
        if (!waiting_moves_.empty() && waiting_moves_.back().first == key) {
            waiting_moves_.back().second += 1;
        } else {
            waiting_moves_.emplace_back(key, 1);
        }
        return;
    }
    std::vector<std::size_t> rows;
    for (const QModelIndex& index : listing_view_->selectionModel()->selectedRows())
        rows.push_back(static_cast<std::size_t>(index.row()));
    std::sort(rows.begin(), rows.end());
    if (rows.empty()) return;
    MoveRows(rows, key, 0, steps);
}

void MainWindow::DropRows(const std::vector<std::size_t>& rows, std::size_t before) {
    MoveRows(rows, std::nullopt, before);
}

void MainWindow::MoveRows(const std::vector<std::size_t>& rows, std::optional<int> key,
                          std::size_t before, std::size_t steps) {
    if (ChosenOrder() != Order::kOwn || busy_->Running() || session_->ReadPending()) return;
    session_->FinishPlan();
    const OrderedList& list = session_->CurrentPlan()->list;
    const NameList& shown = list.names;
    if (rows.empty() || rows.back() >= shown.size()) return;
    // The list in blocks that move whole: a shot each with shots together,
    // else a row each. A selected row moves its block.
    std::vector<std::size_t> starts;  // the first row of each block, and the end
    std::vector<bool> selected;
    for (std::size_t row = 0, next = 0; row < shown.size(); ++row) {
        if (list.StartsShot(row)) {
            starts.push_back(row);
            selected.push_back(false);
        }
        if (next < rows.size() && rows[next] == row) {
            selected.back() = true;
            ++next;
        }
    }
    starts.push_back(shown.size());
    const std::size_t blocks = selected.size();
    const auto first_selected = static_cast<std::size_t>(
        std::find(selected.begin(), selected.end(), true) - selected.begin());
    // Where the block goes among the blocks that stay: one up or down from
    // where its first was, to either end, or before the block dropped on
    // (a drop inside a block goes before it).
    const std::size_t staying =
        blocks - static_cast<std::size_t>(std::count(selected.begin(), selected.end(), true));
    std::size_t place = 0;
    if (!key) {
        for (std::size_t b = 0; b < blocks; ++b)
            if (!selected[b] && starts[b + 1] <= before) ++place;
    } else if (*key == Qt::Key_End) {
        place = staying;
    } else if (*key != Qt::Key_Home) {
        // first_selected blocks before the first selected one, all staying.
        place = *key == Qt::Key_Up ? first_selected - std::min(first_selected, steps)
                                   : std::min(first_selected + steps, staying);
    }
    // The blocks in their new order, and the rows the moved ones take.
    const auto size = [&](std::size_t b) { return starts[b + 1] - starts[b]; };
    std::vector<std::size_t> order;
    order.reserve(blocks);
    std::size_t place_row = 0, moved = 0;
    const auto add_moved = [&] {
        for (std::size_t b = 0; b < blocks; ++b)
            if (selected[b]) order.push_back(b);
    };
    for (std::size_t b = 0, stayed = 0; b < blocks; ++b) {
        if (selected[b]) {
            moved += size(b);
            continue;
        }
        if (stayed == place) add_moved();
        if (stayed++ < place) place_row += size(b);
        order.push_back(b);
    }
    if (place == staying) add_moved();
    // Ctrl+Z can take the move back: each arrangement is a copy of the
    // names, so a big folder keeps fewer of them.
    const std::string folder_path = session_->FileListing()->FolderPath();
    if (moves_folder_ != folder_path) moves_made_.clear();
    moves_folder_ = folder_path;
    moves_made_.push_back(session_->Arrangement());
    constexpr std::size_t kMoveNamesKept = 2'000'000;
    std::size_t kept = 0;
    for (const auto& arrangement : moves_made_) kept += arrangement ? arrangement->size() : 0;
    while (moves_made_.size() > 1 && kept > kMoveNamesKept) {
        kept -= moves_made_.front() ? moves_made_.front()->size() : 0;
        moves_made_.erase(moves_made_.begin());
    }
    own_order_label_->setText(OwnOrderHint());
    // Kept as it reads without "Invert order": the blocks turn round, a
    // shot's files stay in their order.
    if (invert_box_->isChecked()) std::reverse(order.begin(), order.end());
    // Each name is copied once: a folder may have a hundred thousand.
    std::vector<std::string> names;
    names.reserve(shown.size());
    for (const std::size_t b : order)
        for (std::size_t row = starts[b]; row < starts[b + 1]; ++row)
            names.emplace_back(shown[row]);
    session_->Arrange(std::move(names));
    moved_rows_ = {place_row, moved};
    RefreshListing();
}

void MainWindow::FolderRead(const std::string& path) {
    ReadRequest request;
    request.path = path;
    request.pattern = Bytes(extension_box_->currentText());
    request.order = ChosenOrder();
    StartRead(std::move(request));
}

void MainWindow::StartRead(ReadRequest request) {
    request.together = shots_box_->isChecked();
    // They were for rows this read may change.
    waiting_moves_.clear();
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
    folder_tree_->Model()->AwaitEveryRead(await);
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
            folder_tree_->TakeRoot(request.root_text, request.path, *subfolders);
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
    Listing* listing = session_->FileListing();
    if (stopped == ReadKind::kOrder && listing) {
        // Back to the order shown before, or to one that needs no look at
        // the files.
        const std::optional<BatchOptions>& shown = session_->PlanOptions();
        const Order back = shown && FolderSession::HasOrderData(*listing, shown->order)
                               ? shown->order
                               : Order::kAlphabetical;
        order_box_->setCurrentIndex(static_cast<int>(back));
    }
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
    if (focused == add_button_ || focused == remove_button_ || focused == undo_button_) {
        focus_before_read_ = focused;
        setFocus(Qt::OtherFocusReason);
    }
    for (QWidget* button : {add_button_, remove_button_, undo_button_}) button->setEnabled(false);
    undo_action_->setEnabled(false);
    read_show_timer_->start();
}

void MainWindow::EndReading() {
    read_show_timer_->stop();
    if (read_shown_) {
        // A batch's strip is the batch's own.
        if (!busy_->Running()) progress_strip_->Stop();
        QGuiApplication::restoreOverrideCursor();
        read_shown_ = false;
    }
    Listing* listing = session_->FileListing();
    remove_button_->setEnabled(listing != nullptr && !listing->ReadFailed());
    undo_button_->setEnabled(true);
}

void MainWindow::ShowReadProgress() {
    const std::optional<ReadRequest>& pending = session_->PendingRead();
    if (!pending) return;
    if (!read_shown_) {
        read_shown_ = true;
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    }
    if (busy_->Running()) return;
    progress_strip_->Start();
    progress_strip_->ShowActivity(
        pending->kind != ReadKind::kOrder          ? tr("Reading the folder...")
        : pending->order == Order::kDateTaken      ? tr("Reading when the photos were taken...")
        : pending->order == Order::kNumbersByValue ? tr("Sorting the names by their numbers...")
                                                   : tr("Reading the dates of the files..."));
}

void MainWindow::ShowPreview(std::size_t failures) {
    Preview preview;
    Listing* listing = session_->FileListing();
    if (listing) {
        const std::string mask = Bytes(mask_box_->currentText());
        // The shown plan's readings of numbers, where it is the plan of this mask.
        const RenameRule& rule = session_->CurrentPlan()->rule;
        const NumberReadings* readings =
            rule.readings && rule.mask == mask ? rule.readings.get() : nullptr;
        preview = MakePreview(
            listing->Names(), Bytes(extension_box_->currentText()), mask,
            start_number_edit_->Value(), failures, listing->ReadFailed(), replace_box_->isChecked(),
            readings,
            listing->ShotsTogether() ? std::optional(listing->ShotCount()) : std::nullopt);
    } else {
        preview.count_line = (session_->PendingRead()
                                  ? tr("Reading the folder...")
                                  : tr("The folder was not read: click it in the tree to read it."))
                                 .toStdString();
        preview.nothing_matches = true;
    }
    count_label_->setText(QString::fromUtf8(preview.count_line));
    // The window's minimum keeps the count line whole, up to a length that
    // only a very long pattern passes.
    count_label_->setMinimumWidth(std::clamp(count_label_->sizeHint().width(), 1,
                                             count_label_->fontMetrics().averageCharWidth() * 60));
    SetTextColor(count_label_, preview.nothing_matches ? Qt::red : Qt::black);
    example_label_->setText(QString::fromUtf8(preview.example));
    example_caption_->setVisible(!preview.nothing_matches);
}

void MainWindow::RemoveFirstForbiddenMaskCharacter() {
    const std::string mask = Bytes(mask_box_->currentText());
    const std::optional<std::size_t> at = FirstForbiddenInMask(mask);
    if (!at) return;
    ShowMessage(this, tr("Invalid characters in the mask ( \\ / : * ? \" < > | )"));
    // Refreshes again through the mask's change, which looks at what is left.
    mask_box_->setEditText(QString::fromUtf8(mask.substr(0, *at) + mask.substr(*at + 1)));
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
    plan_model_->SetPlan(plan);
    const std::optional<BatchOptions>& options = session_->PlanOptions();
    plan_model_->SetRowsMovable(options && options->order == Order::kOwn);
    const bool own_order = options && options->order == Order::kOwn && plan->Size() > 0;
    if (own_order && own_order_label_->isHidden()) own_order_label_->setText(OwnOrderHint());
    own_order_label_->setVisible(own_order);
    if (moved_rows_) {
        // The rows just moved stay selected, the focus on the first of them.
        const auto [first, count] = *moved_rows_;
        moved_rows_.reset();
        if (first + count <= plan->Size() && count > 0) {
            const QModelIndex top = plan_model_->index(static_cast<int>(first), 0);
            const QModelIndex bottom = plan_model_->index(static_cast<int>(first + count - 1),
                                                          plan_model_->columnCount() - 1);
            listing_view_->selectionModel()->setCurrentIndex(top, QItemSelectionModel::NoUpdate);
            listing_view_->selectionModel()->select(QItemSelection(top, bottom),
                                                    QItemSelectionModel::ClearAndSelect);
            listing_view_->scrollTo(top);
        }
    }
    // Again with the plan: its failures, and how it read the example's number.
    if (session_->FileListing()) ShowPreview(plan->failures);
    if (!waiting_moves_.empty() && !session_->Planning()) {
        const auto [key, steps] = waiting_moves_.front();
        waiting_moves_.erase(waiting_moves_.begin());
        MoveSelectedRows(key, steps);
    }
    if (ctrl_z_waits_ && !Reading()) {
        ctrl_z_waits_ = false;
        LetCtrlZReachUndo();
    }
}

void MainWindow::ShowSortingByDate(bool started) {
    if (started) {
        list_was_visible_ = !listing_view_->isHidden();
        listing_view_->hide();
        setWindowTitle(tr("Sorting by date..."));
        repaint();
    } else {
        listing_view_->setVisible(list_was_visible_);
        UpdateCaption();
    }
}

void MainWindow::LoadSettings() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    SettingsStore& store = *settings_;
    // Each bound takes effect as it is read, so that a value that cannot be
    // read leaves the ones after it at the design's.
    std::int32_t left = kDesignBounds.left(), top = kDesignBounds.top();
    std::int32_t width = kDesignBounds.width(), height = kDesignBounds.height();
    const auto place = [&] {
        // Stored bounds are held to the available area of their screen, as
        // QWidget::restoreGeometry does: a huge stored size would take
        // gigabytes for a window nobody can use. The first run's bounds are
        // made from the whole primary screen and held to it only, so that
        // they stay as they are.
        const bool first_run = left == -100;
        const QScreen* screen = QGuiApplication::screenAt(QPoint(left, top));
        const QRect area = first_run ? primary->geometry()
                                     : (screen != nullptr ? screen : primary)->availableGeometry();
        // Nor smaller than the layout allows: a window the minimum holds
        // bigger than it was placed would never get the frame's fit, and
        // would come up its frame's width up and left of its place.
        const QSize least = minimumSizeHint().expandedTo(minimumSize());
        outer_bounds_ = FitIntoArea(first_run ? 40 : left, top, std::max(width, least.width()),
                                    std::max(height, least.height()), area);
        PlaceUnframed(this, *outer_bounds_);
    };
    left = store.ReadInteger(kSection, QStringLiteral("Left"), -100);
    place();
    top = store.ReadInteger(kSection, QStringLiteral("Top"), 10);
    place();
    width = store.ReadInteger(kSection, QStringLiteral("Width"), primary->size().width() - 80);
    place();
    height = store.ReadInteger(kSection, QStringLiteral("Height"), primary->size().height() - 100);
    place();
    FolderSession::StoredOptions options = StoredOptions();
    const auto show = [&] {
        extension_box_->setEditText(options.pattern);
        mask_box_->setEditText(options.mask);
        order_box_->setCurrentIndex(OrderAt(options.order) ? options.order : -1);
        // An own order is made in the listing, also the one kept from the
        // last start.
        if (OrderAt(options.order) == Order::kOwn) show_listing_box_->setChecked(true);
        start_number_edit_->SetValue(options.start);
        invert_box_->setChecked(options.invert);
        replace_box_->setChecked(options.replace);
        shots_box_->setChecked(options.together);
    };
    try {
        FolderSession::LoadOptions(store, kSection, options);
    } catch (...) {
        // The ones read before it take effect.
        show();
        throw;
    }
    show();
    loaded_state_ = store.ReadInteger(kSection, QStringLiteral("WindowState"), 0);
    if (left == -100)
        ShowMessage(this, tr("Welcome to use Quillomate %1 first time!").arg(kVersionText));
}

void MainWindow::SaveSettings() {
    // The outer rectangle of the normal state, also for a maximized or
    // minimized window: the next start gives it when the window is restored
    // (a maximized one's rectangle, frame around the screen, would come back
    // bigger than the screen). One not restored since it started that way
    // still has the one it waits for.
    QRect bounds = frameGeometry();
    if (windowState() != Qt::WindowNoState) {
        const QSize frame = frameGeometry().size() - size();
        bounds = outer_bounds_    ? *outer_bounds_
                 : normal_bounds_ ? *normal_bounds_
                                  : QRect(normalGeometry().topLeft() -
                                              (geometry().topLeft() - frameGeometry().topLeft()),
                                          normalGeometry().size() + frame);
    }
    const auto integer = &SettingsStore::IntegerText;
    std::vector<std::pair<QString, QString>> values = {
        {QStringLiteral("Left"), integer(bounds.left())},
        {QStringLiteral("Top"), integer(bounds.top())},
        {QStringLiteral("Width"), integer(bounds.width())},
        {QStringLiteral("Height"), integer(bounds.height())}};
    for (auto& option : FolderSession::OptionSettings(StoredOptions())) values.push_back(option);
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
