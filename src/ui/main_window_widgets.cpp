#include "ui/main_window_widgets.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "engine/batch/refresh.h"
#include "engine/text/wildcard.h"
#include "ui/design.h"
#include "ui/folder_tree.h"
#include "ui/plan_model.h"
#include "ui/widgets/busy_work.h"
#include "ui/widgets/column_share.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/path_edit.h"
#include "ui/widgets/spin_edit.h"

namespace quillomate::ui {
namespace {

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

}  // namespace

void MainWindowWidgets::Build(QWidget* window, FileSystem& fs, Collation& collation) {
    BuildLeftPane(window, fs, collation);
    right_pane = Named(new QWidget(window), "rightPane");
    right_pane->setAutoFillBackground(true);
    BuildFields();
    BuildChecks();
    LayOutOptions();
    BuildListing(window);
    BuildButtons();
    pane_splitter = Named(new QSplitter(Qt::Horizontal, window), "paneSplitter");
    pane_splitter->setHandleWidth(9);
    pane_splitter->setChildrenCollapsible(false);
    pane_splitter->setOpaqueResize(true);
    pane_splitter->addWidget(left_pane);
    pane_splitter->addWidget(right_pane);
    pane_splitter->setStretchFactor(1, 1);
    pane_splitter->setSizes({226, 711 - 226 - 9});
    auto* outer = new QHBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pane_splitter);
    BuildMenu(window);
    SetTabOrder();
}

void MainWindowWidgets::BuildLeftPane(QWidget* window, FileSystem& fs, Collation& collation) {
    left_pane = Named(new QWidget(window), "leftPane");
    left_pane->setMinimumWidth(30);
    path_edit = Named(new PathEdit(left_pane), "pathEdit");
    path_edit->setAccessibleName(tr("Folder path"));
    folder_tree = Named(new FolderTree(fs, collation, left_pane), "folderTree");
    folder_tree->setAccessibleName(tr("Folders"));
    auto* left = new QVBoxLayout(left_pane);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(1);
    // One pixel short of the pane's width, as the tree's frame leaves it.
    auto* path_row = new QHBoxLayout;
    path_row->setContentsMargins(0, 0, 1, 0);
    path_row->addWidget(path_edit);
    left->addLayout(path_row);
    left->addWidget(folder_tree, 1);
}

void MainWindowWidgets::BuildFields() {
    options = new QWidget(right_pane);
    options->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* bevel = new QFrame(options);
    bevel->setFrameShape(QFrame::Box);
    bevel->setFrameShadow(QFrame::Sunken);
    bevel_ = bevel;
    auto* extension_label = new QLabel(tr("Extension:"), options);
    auto* mask_label = new QLabel(tr("Mask:"), options);
    auto* order_label = new QLabel(tr("Order:"), options);
    auto* start_label = new QLabel(tr("Start by:"), options);
    example_caption = Named(new QLabel(tr("Example:"), options), "exampleCaption");
    example_label = Named(new QLabel(QStringLiteral("-"), options), "exampleLabel");
    example_label->setTextFormat(Qt::PlainText);
    // A long pattern's count line ends in "…" before the Undo button.
    count_label = Named(new ElidingLabel(options), "countLabel");
    count_label->setTextFormat(Qt::PlainText);
    QFont bold = count_label->font();
    bold.setBold(true);
    count_label->setFont(bold);
    SetTextColor(count_label, Qt::red);
    // A file name or a typed pattern can be of any length: these lines are
    // cut at the window's edge rather than widen it (the count line only
    // beyond the length ShowPreview keeps in view).
    for (QLabel* line : {example_label, count_label}) line->setMinimumWidth(1);
    // Only its mnemonic counts: Alt+D moves to the path box.
    QLabel* path_mnemonic = new QLabel(QStringLiteral("&d"), options);
    path_mnemonic->setBuddy(path_edit);
    path_mnemonic->hide();

    extension_box = Named(new QComboBox(options), "extensionBox");
    extension_box->setEditable(true);
    extension_box->setInsertPolicy(QComboBox::NoInsert);
    extension_box->addItems({"*.jpg", "*.avi", "*.wmv", "*.*", "*.gif"});
    // The kinds of photos and videos phones and cameras make, all at once.
    extension_box->addItem(
        QString::fromUtf8(kPhotosAndVideosPattern.data(), kPhotosAndVideosPattern.size()));
    extension_box->setItemData(extension_box->count() - 1, tr("Photos and videos"),
                               Qt::ToolTipRole);
    extension_box->setCurrentIndex(0);
    mask_box = Named(new QComboBox(options), "maskBox");
    mask_box->setEditable(true);
    mask_box->setInsertPolicy(QComboBox::NoInsert);
    mask_box->addItems({"a0000_", "0000_", "a0000 ", "0000 "});
    mask_box->setCurrentIndex(1);
    order_box = Named(new QComboBox(options), "orderBox");
    order_box->addItems({tr("Date"), tr("Alphabetical"), tr("Date taken"),
                         tr("Alphabetical, numbers by value"), tr("Own order")});
    order_box->setCurrentIndex(0);
    start_number_edit = Named(new SpinEdit(options), "startNumberEdit");
    start_number_edit->SetValue(1);
    // The design's field width for the typed fields, whatever their text; the
    // fields' column is as wide as the order's longest item needs, in every
    // language and font ("Alphabetical," alone reads as the plain order).
    for (QComboBox* box : {extension_box, mask_box}) {
        box->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        box->setMinimumWidth(97);
    }
    order_box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    order_box->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    start_number_edit->setMinimumWidth(97);
    // The labels name their fields for screen readers.
    field_labels_[0] = extension_label;
    field_labels_[1] = mask_label;
    field_labels_[2] = order_label;
    field_labels_[3] = start_label;
    extension_label->setBuddy(extension_box);
    mask_label->setBuddy(mask_box);
    order_label->setBuddy(order_box);
    start_label->setBuddy(start_number_edit);
    // The focus goes into an editable box's text field, which a reader names on its own.
    extension_box->lineEdit()->setAccessibleName(tr("Extension"));
    mask_box->lineEdit()->setAccessibleName(tr("Mask"));
}

void MainWindowWidgets::BuildChecks() {
    show_listing_box =
        Named(new QCheckBox(tr("&Show Directory Listing"), options), "showListingBox");
    about_button = Named(new QPushButton(tr("A&bout"), options), "aboutButton");
    about_button->setContextMenuPolicy(Qt::CustomContextMenu);
    invert_box = Named(new QCheckBox(tr("Invert order"), options), "invertBox");
    beep_box = Named(new QCheckBox(tr("Beep when ready"), options), "beepBox");
    // Renumbering a numbered folder: names keep one number, the new one.
    replace_box = Named(new QCheckBox(tr("Replace existing numbers"), options), "replaceBox");
    // A raw and its JPEG, a Live Photo's still and movie, and their sidecars
    // get one number and are renamed all or none.
    shots_box = Named(new QCheckBox(tr("&Keep each shot's files together"), options), "shotsBox");
    shots_box->setAccessibleName(tr("Keep each shot's files together"));
    beep_box->setChecked(true);
    undo_button = Named(new QPushButton(tr("Undo"), options), "undoButton");
    undo_button->setAutoDefault(true);
    undo_button->setMinimumWidth(60);
    undo_button->hide();
}

void MainWindowWidgets::LayOutOptions() {
    // The four option rows in their frame: labels in one column, the
    // fields at the design's 97 pixels, both growing with their texts.
    auto* fields = new QGridLayout(bevel_);
    fields->setContentsMargins(2, 2, 6, 5);
    fields->setHorizontalSpacing(6);
    fields->setVerticalSpacing(2);
    fields->setColumnMinimumWidth(0, 90);
    QWidget* const boxes[] = {extension_box, mask_box, order_box, start_number_edit};
    for (int row = 0; row < 4; ++row) {
        fields->addWidget(field_labels_[row], row, 0);
        fields->addWidget(boxes[row], row, 1);
    }
    // The About button and the order's check boxes stand beside the frame;
    // more check boxes go below them.
    auto* checks = new QVBoxLayout;
    checks->setSpacing(0);
    checks->addWidget(about_button, 0, Qt::AlignLeft);
    checks->addSpacing(3);
    checks->addWidget(invert_box);
    checks->addWidget(beep_box);
    checks->addWidget(replace_box);
    checks->addStretch(1);
    auto* top = new QHBoxLayout;
    top->setSpacing(7);
    top->addWidget(bevel_);
    top->addLayout(checks);
    top->addStretch(1);
    // The example keeps its place when its caption is hidden, the count line
    // its height when the Undo button is.
    auto* example_row = new QHBoxLayout;
    example_row->setContentsMargins(4, 0, 0, 0);
    example_row->setSpacing(4);
    example_caption->setMinimumWidth(52);
    RetainSizeWhenHidden(example_caption);
    example_row->addWidget(example_caption);
    example_row->addWidget(example_label, 1);
    auto* count_row = new QHBoxLayout;
    count_row->setContentsMargins(5, 0, 0, 0);
    count_row->setSpacing(10);
    RetainSizeWhenHidden(undo_button);
    count_row->addWidget(count_label);
    count_row->addWidget(undo_button);
    count_row->addStretch(1);
    auto* show_row = new QHBoxLayout;
    show_row->setContentsMargins(4, 0, 0, 0);
    show_row->addWidget(show_listing_box);
    // Beside it rather than in the column above, which would widen the pane
    // beyond the design's.
    show_row->addSpacing(16);
    show_row->addWidget(shots_box);
    show_row->addSpacing(16);
    // Cut at the window's edge rather than widen it.
    own_order_label = Named(new QLabel(options), "ownOrderLabel");
    own_order_label->setTextFormat(Qt::PlainText);
    own_order_label->setMinimumWidth(1);
    own_order_label->setForegroundRole(QPalette::PlaceholderText);
    own_order_label->hide();
    show_row->addWidget(own_order_label, 1);
    auto* panel = new QVBoxLayout(options);
    panel->setContentsMargins(4, 4, 4, 1);
    panel->setSpacing(0);
    panel->addLayout(top);
    panel->addSpacing(4);
    panel->addLayout(example_row);
    panel->addLayout(count_row);
    panel->addSpacing(4);
    panel->addLayout(show_row);
}

void MainWindowWidgets::BuildListing(QWidget* window) {
    plan_model = new PlanModel(window);
    // A table, not a tree: a tree view keeps about 40 bytes for every row,
    // 40 MB on a million files. Rows of one fixed height: the view then asks
    // only for the rows it paints, never sizes anything from every row.
    listing_view = Named(new QTableView(right_pane), "listingView");
    listing_view->setAccessibleName(tr("Files and their new names"));
    listing_view->setModel(plan_model);
    listing_view->setShowGrid(false);
    listing_view->setWordWrap(false);
    listing_view->setTabKeyNavigation(false);
    listing_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    listing_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows of an own order are dragged to their places.
    listing_view->setDragDropMode(QAbstractItemView::DragDrop);
    listing_view->setDefaultDropAction(Qt::MoveAction);
    listing_view->setDropIndicatorShown(true);
    listing_view->verticalHeader()->hide();
    listing_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    listing_view->verticalHeader()->setDefaultSectionSize(listing_view->fontMetrics().height() + 4);
    listing_view->horizontalHeader()->setHighlightSections(false);
    listing_view->horizontalHeader()->setStretchLastSection(true);
    ShareColumnsEvenly(listing_view);
    listing_view->hide();
    // Holds the listing's place, so that the buttons stay at the bottom while it is hidden.
    list_area = new QWidget(right_pane);
    StackVertically(list_area, {{listing_view, 1}});
}

void MainWindowWidgets::BuildButtons() {
    button_strip = new QWidget(right_pane);
    button_strip->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    add_button = Named(new QPushButton(tr("&Add Leading Numbers"), button_strip), "addButton");
    remove_button =
        Named(new QPushButton(tr("&Remove Leading Numbers..."), button_strip), "removeButton");
    // The design's height; their captions make them wider than the design's
    // 116 and 149 pixels, and a minimum width here would let the layout cut
    // a longer caption.
    remove_button->setMinimumHeight(25);
    add_button->setMinimumHeight(25);
    // Enter presses the focused button, as Space does.
    for (QPushButton* button : {about_button, add_button, remove_button})
        button->setAutoDefault(true);
    about_button->setMinimumHeight(25);
    // Held to the right edge, as wide as their captions need.
    auto* buttons = new QHBoxLayout(button_strip);
    buttons->setContentsMargins(4, 11, 8, 9);
    buttons->setSpacing(12);
    buttons->addStretch(1);
    buttons->addWidget(remove_button);
    buttons->addWidget(add_button);
    progress_strip = Named(new ProgressStrip(right_pane), "progressStrip");
    StackVertically(right_pane, {{options}, {list_area, 1}, {progress_strip}, {button_strip}});
}

void MainWindowWidgets::BuildMenu(QWidget* window) {
    start_number_timer = Named(new QTimer(window), "startNumberTimer");
    start_number_timer->setInterval(300);
    about_menu = Named(new QMenu(window), "aboutMenu");
    open_error_list_action =
        Named(about_menu->addAction(tr("Open Error List")), "openErrorListAction");
    undo_action = Named(about_menu->addAction(tr("Undo Last Batch")), "undoLastBatchAction");
    undo_action->setShortcut(QKeySequence::Undo);
    undo_action->setEnabled(false);
    // On the window Ctrl+Z takes back a move of rows first: an action of
    // its own, so that the menu's item and the Undo button stay the batch's.
    undo_step_action = Named(new QAction(window), "undoLastStepAction");
    undo_step_action->setShortcut(QKeySequence::Undo);
    window->addAction(undo_step_action);
    undo_button->setToolTip(
        tr("Undo Last Batch (%1)")
            .arg(QKeySequence(QKeySequence::Undo).toString(QKeySequence::NativeText)));
}

void MainWindowWidgets::SetTabOrder() {
    QWidget* const chain[] = {add_button, remove_button, listing_view,      extension_box,
                              mask_box,   order_box,     start_number_edit, show_listing_box,
                              shots_box,  about_button,  invert_box,        replace_box,
                              beep_box,   folder_tree,   path_edit};
    for (std::size_t i = 1; i < std::size(chain); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
    add_button->setFocus();
}

FolderSession::StoredOptions MainWindowWidgets::ShownOptions() const {
    return {extension_box->currentText(), mask_box->currentText(), order_box->currentIndex(),
            start_number_edit->Value(),   invert_box->isChecked(), replace_box->isChecked(),
            shots_box->isChecked()};
}

void MainWindowWidgets::ShowOptions(const FolderSession::StoredOptions& options) {
    extension_box->setEditText(options.pattern);
    mask_box->setEditText(options.mask);
    order_box->setCurrentIndex(OrderAt(options.order) ? options.order : -1);
    // An own order is made in the listing, also the one kept from the last
    // start.
    if (OrderAt(options.order) == Order::kOwn) show_listing_box->setChecked(true);
    start_number_edit->SetValue(options.start);
    invert_box->setChecked(options.invert);
    replace_box->setChecked(options.replace);
    shots_box->setChecked(options.together);
}

void MainWindowWidgets::ShowPreview(const Preview& preview) {
    count_label->setText(QString::fromUtf8(preview.count_line));
    // The window's minimum keeps the count line whole, up to a length that
    // only a very long pattern passes.
    count_label->setMinimumWidth(std::clamp(count_label->sizeHint().width(), 1,
                                            count_label->fontMetrics().averageCharWidth() * 60));
    SetTextColor(count_label, preview.nothing_matches ? Qt::red : Qt::black);
    example_label->setText(QString::fromUtf8(preview.example));
    example_caption->setVisible(!preview.nothing_matches);
}

}  // namespace quillomate::ui
