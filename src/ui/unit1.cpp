/*
 * Builds and runs the main window, from laying out its widgets to starting the batch that adds
 * leading numbers to file names. The tree decides the folder; a change there, in the filter, the
 * mask or the order, or a pause after a new start number, leads to RefreshListing, which updates
 * the labels and hands a newly ordered list to list_model_. BtnClick runs the batch from that same
 * list, so files are numbered as the listing shows them. Handlers run inside Guarded, which takes
 * up the errors they throw. Settings are read at the end of construction and written on closing.
 */
#include "ui/unit1.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <algorithm>

#include "engine/batch.h"
#include "engine/leading_number.h"
#include "ui/design.h"
#include "ui/folder_tree.h"
#include "ui/ordered_list_model.h"
#include "ui/prompts.h"
#include "ui/spin_edit.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

namespace quillomate::ui {

namespace {

// LoadSettings and SaveSettings both use this section for their keys, so changing it would cut
// users off from their stored settings.
const QString kSection = QStringLiteral("Quillomate");
// Characters that Windows does not allow in file names; RefreshListing takes them out of the mask.
constexpr QStringView kForbidden = u"\\/:*?\"<>|";

QWidget* Panel(QWidget* parent, const char* name) { return Named(new QWidget(parent), name); }

QLabel* Label(const QString& text, QWidget* parent, const char* name, int x, int y) {
    auto* label = Named(new QLabel(text, parent), name);
    label->move(x, y);
    label->adjustSize();
    return label;
}

// Changes the WindowText role alone on a copy of the palette, so the widget's other colours stay
// as they are.
void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

// The engine and the file system take text as UTF-8 in a std::string; QString::fromUtf8 is the way
// back for what they return.
std::string Bytes(const QString& text) { return text.toUtf8().toStdString(); }

// The design's place and size, widened where this system's font needs more
// room than the design font did.
void Place(QWidget* widget, int x, int y, int width, int height) {
    widget->setGeometry(x, y, std::max(width, widget->sizeHint().width()), height);
}

}  // namespace

// PathMouseUp asks whether text is selected, and that is settled only once QLineEdit has dealt
// with the release, so the signal has to come last.
void PathEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    emit MouseUp();
}

// The steps depend on their order: connecting needs the widgets, and the handlers must be
// connected before the tree gets its root, or that first change would not reach TreeChange.
TForm1::TForm1(const Environment& environment, QWidget* parent)
    : QWidget(parent), FileList(environment.fs, environment.collation), environment_(environment) {
    setObjectName(QStringLiteral("Form1"));
    BuildComponents();
    ConnectHandlers();
    // The tree sets itself up on the desktop while the window is built,
    // which runs TreeChange once.
    Tree->SetDesktopRoot(environment_.desktop, environment_.home);
    // An error while the settings load is dealt with by Guarded, so it does not escape the
    // constructor.
    Guarded(this, [this] { FormCreate(); });
}

TForm1::~TForm1() = default;

// Creates the widgets and gives them their starting values. This runs before ConnectHandlers, so
// setting a combo box or ticking a check box here starts no handler.
void TForm1::BuildComponents() {
    setGeometry(191, 115, 711, 496);
    UseDesignFont(this);

    // Created without a parent, as Panel1 is below; the splitter becomes the parent of both in
    // addWidget.
    Panel2 = Panel(nullptr, "Panel2");
    Panel2->setMinimumWidth(30);
    Panel3 = Panel(Panel2, "Panel3");
    Panel3->setFixedHeight(22);
    Path = Named(new PathEdit(Panel3), "Path");
    Path->setGeometry(0, 0, 225, 21);
    Tree = Named(new FolderTree(environment_.fs, environment_.collation, Panel2), "Tree");
    StackVertically(Panel2, {{Panel3}, {Tree, 1}});

    Panel1 = Panel(nullptr, "Panel1");
    Panel1->setMinimumWidth(30);
    // A plain QWidget does not paint its Window colour by itself; ShowListCheckBoxClick needs this
    // for its colour change to be seen.
    Panel1->setAutoFillBackground(true);

    Panel5 = Panel(Panel1, "Panel5");
    Panel5->setFixedHeight(170);
    Bevel1 = Named(new QFrame(Panel5), "Bevel1");
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(4, 4, 205, 105);
    Label2 = Label(QStringLiteral("Extension:"), Panel5, "Label2", 8, 13);
    Label3 = Label(QStringLiteral("Mask:"), Panel5, "Label3", 8, 36);
    Label4 = Label(QStringLiteral("Order:"), Panel5, "Label4", 8, 61);
    Label5 = Label(QStringLiteral("Start by:"), Panel5, "Label5", 8, 84);
    Label6 = Label(QStringLiteral("Example:"), Panel5, "Label6", 8, 114);
    ExampleLabel = Label(QStringLiteral("-"), Panel5, "ExampleLabel", 64, 114);
    // Plain text, because a file name goes in here and Qt would otherwise show one that looks like
    // markup as rich text. Label7 gets the same for the typed filter.
    ExampleLabel->setTextFormat(Qt::PlainText);
    Label7 = Label(QString(), Panel5, "Label7", 9, 131);
    Label7->setTextFormat(Qt::PlainText);
    QFont bold = Label7->font();
    bold.setBold(true);
    Label7->setFont(bold);
    SetTextColor(Label7, Qt::red);
    Label1 = Label(QStringLiteral("&d"), Panel5, "Label1", 96, 128);
    Label1->setBuddy(Path);
    Label1->hide();

    FilterEd = Named(new QComboBox(Panel5), "FilterEd");
    FilterEd->setEditable(true);
    // A typed filter applies as it stands but is not added to the drop-down choices when Enter is
    // pressed. MaskEd works the same way.
    FilterEd->setInsertPolicy(QComboBox::NoInsert);
    FilterEd->addItems({"*.jpg", "*.avi", "*.wmv", "*.*", "*.gif"});
    FilterEd->setCurrentIndex(0);
    FilterEd->setGeometry(104, 8, 97, 21);
    MaskEd = Named(new QComboBox(Panel5), "MaskEd");
    MaskEd->setEditable(true);
    MaskEd->setInsertPolicy(QComboBox::NoInsert);
    MaskEd->addItems({"a0000_", "0000_", "a0000 ", "0000 "});
    MaskEd->setCurrentIndex(1);
    MaskEd->setGeometry(104, 32, 97, 21);
    OrderPop = Named(new QComboBox(Panel5), "OrderPop");
    OrderPop->addItems({"Date", "Alphabetical"});
    OrderPop->setCurrentIndex(0);
    OrderPop->setGeometry(104, 56, 97, 21);
    StartNum = Named(new SpinEdit(Panel5), "StartNum");
    StartNum->setGeometry(104, 80, 97, 22);
    StartNum->SetValue(1);

    ShowListCheckBox =
        Named(new QCheckBox(QStringLiteral("&Show Directory Listing"), Panel5), "ShowListCheckBox");
    Place(ShowListCheckBox, 8, 152, 137, 17);
    Button1 = Named(new QPushButton(QStringLiteral("A&bout"), Panel5), "Button1");
    Place(Button1, 216, 4, 75, 25);
    // Makes a right-click raise customContextMenuRequested, which ConnectHandlers answers with
    // PopupMenu1.
    Button1->setContextMenuPolicy(Qt::CustomContextMenu);
    CheckBox1 = Named(new QCheckBox(QStringLiteral("Invert order"), Panel5), "CheckBox1");
    Place(CheckBox1, 216, 32, 117, 17);
    CheckBox2 = Named(new QCheckBox(QStringLiteral("Beep when ready"), Panel5), "CheckBox2");
    Place(CheckBox2, 216, 48, 113, 17);
    CheckBox2->setChecked(true);

    list_model_ = new OrderedListModel(this);
    List = Named(new QListView(Panel1), "List");
    List->setModel(list_model_);
    // Lets the view measure one row and use that height for the rest, which keeps long folders
    // quick to lay out.
    List->setUniformItemSizes(true);
    List->setEditTriggers(QAbstractItemView::NoEditTriggers);
    List->hide();
    // Holds List's place, so that the buttons stay at the bottom while it is hidden.
    auto* list_area = new QWidget(Panel1);
    StackVertically(list_area, {{List, 1}});

    Panel4 = Panel(Panel1, "Panel4");
    Panel4->setFixedHeight(45);
    Panel6 = Panel(Panel4, "Panel6");
    Btn = Named(new QPushButton(QStringLiteral("&Add Leading Numbers"), Panel6), "Btn");
    Button2 =
        Named(new QPushButton(QStringLiteral("&Remove Leading Numbers..."), Panel6), "Button2");
    Place(Button2, 4, 11, 149, 25);
    // Btn moves right when a wider font stretches Button2. At the design size Button2 ends at
    // pixel 152 (4 + 149 - 1), and 152 + 13 gives 165; Btn then ends at 280, and 280 + 9 gives the
    // panel's 289.
    Place(Btn, std::max(165, Button2->geometry().right() + 13), 11, 116, 25);
    Panel6->setFixedWidth(std::max(289, Btn->geometry().right() + 9));
    AlignRight(Panel4, Panel6);
    StackVertically(Panel1, {{Panel5}, {list_area, 1}, {Panel4}});

    Splitter1 = Named(new QSplitter(Qt::Horizontal, this), "Splitter1");
    Splitter1->setHandleWidth(9);
    // With the panes' minimum width of 30, this keeps the user from dragging either pane out of
    // sight.
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setOpaqueResize(true);
    Splitter1->addWidget(Panel2);
    Splitter1->addWidget(Panel1);
    // Extra width goes to the right pane when the window grows; the left one keeps what the
    // splitter gave it.
    Splitter1->setStretchFactor(1, 1);
    // The design width of 711 less the left pane's 226 and the handle's 9 leaves 476 for the right
    // pane.
    Splitter1->setSizes({226, 711 - 226 - 9});
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(Splitter1);

    Timer1 = Named(new QTimer(this), "Timer1");
    Timer1->setInterval(300);
    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    AvaaVirhelista1 =
        Named(PopupMenu1->addAction(QStringLiteral("Open Error List")), "AvaaVirhelista1");

    // setTabOrder needs both widgets in the same window, so the chain is built after the splitter
    // has taken in the two panels.
    setTabOrder(Btn, Button2);
    setTabOrder(Button2, List);
    setTabOrder(List, FilterEd);
    setTabOrder(FilterEd, MaskEd);
    setTabOrder(MaskEd, OrderPop);
    setTabOrder(OrderPop, StartNum);
    setTabOrder(StartNum, ShowListCheckBox);
    setTabOrder(ShowListCheckBox, Button1);
    setTabOrder(Button1, CheckBox1);
    setTabOrder(CheckBox1, CheckBox2);
    setTabOrder(CheckBox2, Tree);
    setTabOrder(Tree, Path);
    Btn->setFocus();
}

// Joins the widgets' signals to the handlers. The handlers are plain methods, which can also be
// called directly, without the guard.
void TForm1::ConnectHandlers() {
    // Wraps a method so that an exception it throws ends in Guarded and does not pass through Qt's
    // event loop, which does not support that.
    const auto handle = [this](void (TForm1::*handler)()) { return GuardedHandler(this, handler); };
    connect(Splitter1, &QSplitter::splitterMoved, this, handle(&TForm1::Splitter1Moved));
    connect(Path, &QLineEdit::textChanged, this, handle(&TForm1::PathChange));
    connect(Path, &PathEdit::MouseUp, this, handle(&TForm1::PathMouseUp));
    connect(Tree, &FolderTree::Changed, this, handle(&TForm1::TreeChange));
    connect(Tree, &FolderTree::Clicked, this, handle(&TForm1::TreeClick));
    connect(Tree, &FolderTree::CharacterTyped, this, handle(&TForm1::TreeKeyPress));
    connect(Btn, &QPushButton::clicked, this, handle(&TForm1::BtnClick));
    connect(Button2, &QPushButton::clicked, this, handle(&TForm1::Button2Click));
    connect(StartNum, &SpinEdit::Changed, this, handle(&TForm1::StartNumChange));
    // editTextChanged covers typing, picking an entry and setEditText from code, so LoadSettings
    // and the mask correction in RefreshListing pass through the same handlers.
    connect(FilterEd, &QComboBox::editTextChanged, this, handle(&TForm1::FilterEdChange));
    connect(MaskEd, &QComboBox::editTextChanged, this, handle(&TForm1::MaskEdChange));
    // Unlike editTextChanged above, activated is raised by the user's choice and not by
    // setCurrentIndex.
    connect(OrderPop, &QComboBox::activated, this, handle(&TForm1::OrderPopChange));
    connect(ShowListCheckBox, &QCheckBox::toggled, this, handle(&TForm1::ShowListCheckBoxClick));
    connect(CheckBox2, &QCheckBox::toggled, this, handle(&TForm1::CheckBox2Click));
    connect(Button1, &QPushButton::clicked, this, handle(&TForm1::Button1Click));
    connect(Button1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Button1->mapToGlobal(pos)); });
    connect(AvaaVirhelista1, &QAction::triggered, this, handle(&TForm1::AvaaVirhelista1Click));
    connect(Timer1, &QTimer::timeout, this, handle(&TForm1::Timer1Timer));

    // The hidden "&d" label still makes D the accelerator for the path box.
    auto* accelerator = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_D), this);
    connect(accelerator, &QShortcut::activated, this,
            [this] { Path->setFocus(Qt::ShortcutFocusReason); });
    Panel2->installEventFilter(this);
    for (QWidget* plain : std::initializer_list<QWidget*>{Btn, Button2, Button1, ShowListCheckBox,
                                                          CheckBox1, CheckBox2})
        plain->installEventFilter(this);

    // Override cursors form a stack in Qt, so each start must be matched by one end, or the wait
    // cursor would stay.
    FileList.on_long_read_start = [] { QGuiApplication::setOverrideCursor(Qt::WaitCursor); };
    FileList.on_long_read_end = [] { QGuiApplication::restoreOverrideCursor(); };
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // The left pane's width settles in the layout after the window's own
    // resize; the path box follows it there.
    if (watched == Panel2 && event->type() == QEvent::Resize) {
        Guarded(this, [this] { FormResize(); });
        // Returning false lets Panel2 handle its own resize as well.
        return false;
    }
    // D alone on a control that takes no typed characters moves to the path box.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // NoModifier leaves combinations such as Shift+D or Ctrl+D to the control; Alt+D has its
        // own shortcut.
        if (key->key() == Qt::Key_D && key->modifiers() == Qt::NoModifier) {
            Path->setFocus(Qt::ShortcutFocusReason);
            // The key is used up here, so the focused button or check box does not see it too.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Keeps the pointers without taking ownership. It must be called before BtnClick can run, since
// that uses error_list_ directly; the handlers that merely open one of the windows do nothing
// while its pointer is null.
void TForm1::SetWindows(TErrorListDlg* error_list, TForm3* form3) {
    error_list_ = error_list;
    form3_ = form3;
}

// A stored value other than 1 or 2, say 7, shows the window normally.
void TForm1::ShowInLoadedState() {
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

void TForm1::FormCreate() {
    // Matches the tick that BuildComponents gave CheckBox2 before its signal was connected, so
    // CheckBox2Click has not set this yet.
    BeepWhenReady = true;
    Splitter1Moved();
    UpdateCaption();
    // LoadSettings reads through this pointer, so the store has to exist first.
    SettingsStore = std::make_unique<quillomate::SettingsStore>();
    LoadSettings();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    FitLoadedBounds();
    Guarded(this, [this] { FormResize(); });
}

void TForm1::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    FitLoadedBounds();
}

// Called from each move and resize until the frame appears, then does its work once. If the stored
// outer width is 711 and the frame adds 16, the inside becomes 695, so that the window with its
// frame takes up 711 again.
void TForm1::FitLoadedBounds() {
    // While the two rectangles are equal the window has no frame that could be measured, so the
    // bounds are kept for a later event.
    if (!loaded_bounds_ || frameGeometry() == geometry()) return;
    const QRect outer = *loaded_bounds_;
    // Cleared before move and resize below, because these raise events that lead back here.
    loaded_bounds_.reset();
    // A minimized or maximized window is not forced to the stored rectangle; the bounds are
    // dropped.
    if (windowState() != Qt::WindowNoState) return;
    const QSize frame = frameGeometry().size() - size();
    move(outer.topLeft());
    resize(outer.size() - frame);
}

// One pixel narrower than the pane: the design's 226 gives the path box its 225.
void TForm1::FormResize() { Path->resize(Panel2->width() - 1, Path->height()); }

void TForm1::Splitter1Moved() { FormResize(); }

// Besides following the tree, this puts the title back after BtnClick or a sort has shown its
// progress there.
void TForm1::UpdateCaption() {
    setWindowTitle(kTitle + QStringLiteral(" (") + QString::fromUtf8(Tree->SelectedPath()) +
                   QStringLiteral(")"));
}

// FileList must have the new folder before RefreshListing, which reads its count and names.
void TForm1::TreeChange() {
    UpdateCaption();
    FileList.ApplyFilePath(Tree->SelectedPath());
    RefreshListing();
}

void TForm1::TreeClick() {
    // setText raises textChanged at once, and PathChange would then make the clicked folder the
    // tree's new root. The flag holds that off for the length of the update.
    PathSyncing = true;
    Path->setText(QString::fromUtf8(Tree->SelectedPath()));
    Path->setCursorPosition(static_cast<int>(Path->text().size()));
    PathSyncing = false;
}

void TForm1::TreeKeyPress() { TreeClick(); }

// Runs on every keystroke, so a half-typed path is ignored until it names an existing folder. Text
// of a single character, such as "/", never sets the root.
void TForm1::PathChange() {
    const QString text = Path->text();
    if (!environment_.fs.DirectoryExists(Bytes(text)) || text.size() <= 1 || PathSyncing) return;
    if (!Tree->SetRoot(text)) throw Error(QStringLiteral("Error setting path: \"%1\"").arg(text));
}

// A plain click selects the whole path, ready to be replaced, while a part selected by dragging
// stays selected.
void TForm1::PathMouseUp() {
    if (!Path->hasSelectedText()) Path->selectAll();
}

void TForm1::ShowListCheckBoxClick() {
    const bool ticked = ShowListCheckBox->isChecked();
    List->setVisible(ticked);
    QPalette palette = Panel1->palette();
    // The unticked colour comes from the application's palette, since Panel1's own Window colour
    // was overwritten when the box was ticked.
    palette.setColor(QPalette::Window, ticked ? palette.color(QPalette::Base)
                                              : QApplication::palette().color(QPalette::Window));
    Panel1->setPalette(palette);
}

void TForm1::CheckBox2Click() { BeepWhenReady = CheckBox2->isChecked(); }

void TForm1::AvaaVirhelista1Click() {
    if (error_list_ != nullptr) error_list_->Show();
}

void TForm1::Button1Click() {
    const QStringList lines = {
        QStringLiteral("Quillomate v.1.0 - Leading numbers for your files"),
        QStringLiteral("English version"),
        QString(),
        QStringLiteral("Quillomate, 2026"),
        QStringLiteral("Contact: see the README of the program"),
        QStringLiteral("Homepage: see the README of the program"),
        QString(),
        QStringLiteral("Any constructive feedback is welcome!"),
        QString(),
        QStringLiteral(
            "WARNING: If two or more files have the same modified date and time, they will be "
            "sorted (among others) alphabetically (of course, to the position they belong to). "
            "Windows Explorer acts in this case so that the files with the same date will be "
            "sorted by creation date."),
        QString(),
        QStringLiteral("Right-click the About-button for showing the error list."),
    };
    ShowMessage(this, lines.join(QLatin1Char('\r')));
}

void TForm1::Button2Click() {
    if (form3_ != nullptr) form3_->exec();
}

const OrderedList& TForm1::OrderedNames() const { return list_model_->List(); }

void TForm1::RereadListing() { FileList.Reread(Tree->SelectedPath()); }

// Runs the batch over the ordered list and collects its messages, which go to the error list
// together at the end. What follows depends on whether HasErrorLines finds errors among them.
void TForm1::BtnClick() {
    // Removes the text of earlier runs, so that HasErrorLines below judges this run.
    error_list_->Clear();
    setWindowTitle(QStringLiteral("Adding the leading numbers to file names..."));
    // A reference to the model's list, not a copy. RefreshListing replaces that list, so the
    // summary's count is taken before the refresh.
    const OrderedList& list = OrderedNames();
    QStringList lines;
    RunAddBatch(list, Bytes(MaskEd->currentText()), StartNum->Value(),
                [&](const std::string& line) { lines.push_back(QString::fromUtf8(line)); });
    error_list_->AddLines(lines);
    UpdateCaption();
    if (BeepWhenReady) Beep();
    if (error_list_->HasErrorLines()) {
        RefreshListing();
        error_list_->Show();
        // Must follow RefreshListing, which enables the button. It then stays disabled until the
        // next refresh.
        Btn->setEnabled(false);
        return;
    }
    ShowMessage(this,
                QStringLiteral("The leading numbers added to all selected files SUCCESSFULLY!"));
    error_list_->AddLine(QString::fromStdString(SummaryLine(list.names.size())));
    Btn->setEnabled(false);
    // The batch has changed names on disk, so the folder is read again before the listing is
    // rebuilt from it.
    RereadListing();
    RefreshListing();
}

// Starting a running QTimer begins its interval anew, so a burst of changes leads to one refresh:
// with changes at 0 and 200 ms, it comes at 500 ms.
void TForm1::StartNumChange() {
    if (StartNum->Value() < 0) StartNum->SetValue(0);
    Timer1->start();
}

void TForm1::Timer1Timer() {
    // The timer repeats by default; without this the listing would be refreshed every 300 ms.
    Timer1->stop();
    RefreshListing();
}

void TForm1::FilterEdChange() { RefreshListing(); }
void TForm1::MaskEdChange() { RefreshListing(); }
void TForm1::OrderPopChange() { RefreshListing(); }

// Brings everything that depends on the options up to date: first the filter, then the labels, the
// mask check and the ordered list. It can call itself once more through MaskEdChange when the mask
// has to be corrected.
void TForm1::RefreshListing() {
    Btn->setEnabled(true);
    const QString pattern_text = FilterEd->currentText();
    FileList.SetPatternText(Bytes(pattern_text));

    const QString mask = MaskEd->currentText();
    if (FileList.Count() > 0) {
        Label7->setText(QString::number(FileList.Count()) + QStringLiteral(" files( with type ") +
                        pattern_text + QStringLiteral(")"));
        SetTextColor(Label7, Qt::black);
        // front() needs at least one name, which the count checked above ensures.
        ExampleLabel->setText(QString::fromUtf8(
            FormatLeadingNumber(Bytes(mask), StartNum->Value()) + FileList.Names().front()));
        Label6->show();
    } else {
        Label7->setText(QStringLiteral("No file with type ") + pattern_text +
                        QStringLiteral(" in this directory."));
        SetTextColor(Label7, Qt::red);
        ExampleLabel->setText(QString());
        Label6->hide();
    }
    Label7->adjustSize();
    ExampleLabel->adjustSize();

    // Takes out one forbidden character per pass. For "a:b*" this pass leaves "ab*", and the
    // refresh raised by setEditText removes the star, leaving "ab", with one message for each
    // character.
    for (qsizetype i = 0; i < mask.size(); ++i) {
        if (!kForbidden.contains(mask[i])) continue;
        ShowMessage(this, QStringLiteral("Invalid characters in the mask ( \\ / : * ? \" < > | )"));
        // Raises MaskEdChange, whose refresh looks at what is left.
        MaskEd->setEditText(mask.left(i) + mask.mid(i + 1));
        break;
    }

    const int order = OrderPop->currentIndex();
    // The first notice hides the list and shows the progress title, the second puts both back.
    // isHidden() tells whether the list itself was hidden, even if the window is not on screen
    // yet; isVisible() would be false then. repaint() draws at once, as the event loop gets no
    // turn until BuildOrderedList returns.
    const SortNotices notices{[this] {
                                  list_was_visible_ = !List->isHidden();
                                  List->hide();
                                  setWindowTitle(QStringLiteral("Sorting by date..."));
                                  repaint();
                              },
                              [this] {
                                  List->setVisible(list_was_visible_);
                                  UpdateCaption();
                              }};
    list_model_->SetList(BuildOrderedList(FileList, order, CheckBox1->isChecked(), notices));
    // The index is -1 when LoadSettings found an unknown order in the store.
    if (order != 0 && order != 1) {
        ShowMessage(this, QStringLiteral("This shouldn't happen. This, that the value of "
                                         "OrderPop.ItemIndex is not equal to 0 or 1. Report to "
                                         "the author."));
    }
}

// Puts the stored position, size and options into the window, with a default for each. The sizes
// are those of the outer rectangle, so the present frame is subtracted; before the window is
// framed that is zero, and FitLoadedBounds corrects it later.
void TForm1::LoadSettings() {
    const QSize screen = QGuiApplication::primaryScreen()->size();
    quillomate::SettingsStore& store = *SettingsStore;
    const QSize frame = frameGeometry().size() - size();
    move(store.ReadInteger(kSection, QStringLiteral("Left"), -100), y());
    move(x(), store.ReadInteger(kSection, QStringLiteral("Top"), 10));
    resize(
        store.ReadInteger(kSection, QStringLiteral("Width"), screen.width() - 80) - frame.width(),
        height());
    resize(width(), store.ReadInteger(kSection, QStringLiteral("Height"), screen.height() - 100) -
                        frame.height());
    FilterEd->setEditText(
        store.ReadString(kSection, QStringLiteral("FilterEd"), QStringLiteral("*.jpg")));
    MaskEd->setEditText(
        store.ReadString(kSection, QStringLiteral("MaskEd"), QStringLiteral("0000_")));
    const int order = store.ReadInteger(kSection, QStringLiteral("OrderPop"), 0);
    // A stored value other than 0 or 1 leaves nothing chosen: 5 becomes -1, which RefreshListing
    // reports.
    OrderPop->setCurrentIndex(order == 0 || order == 1 ? order : -1);
    StartNum->SetValue(store.ReadInteger(kSection, QStringLiteral("StartNum"), 1));
    CheckBox1->setChecked(store.ReadBool(kSection, QStringLiteral("Invert"), false));
    loaded_state_ = store.ReadInteger(kSection, QStringLiteral("WindowState"), 0);
    loaded_bounds_ = frameGeometry();
    // -100 is the default for a missing "Left", so it stands for a first start.
    if (x() == -100) {
        move(40, y());
        // Taken again after the move; with the earlier rectangle FitLoadedBounds would send the
        // window back to -100.
        loaded_bounds_ = frameGeometry();
        ShowMessage(this, QStringLiteral("Welcome to use Quillomate v.1.0 first time!"));
    }
}

// Writes the keys that LoadSettings reads, with the outer rectangle as the bounds.
void TForm1::SaveSettings() {
    quillomate::SettingsStore& store = *SettingsStore;
    // A minimized window keeps its restored rectangle.
    const QSize frame = frameGeometry().size() - size();
    // normalGeometry() leaves out the frame, so it is added by hand. With the inside at 108,131
    // and a frame 8 wide on the left and 31 high on top, the saved corner is 100,100.
    const QRect bounds =
        isMinimized()
            ? QRect(normalGeometry().topLeft() - (geometry().topLeft() - frameGeometry().topLeft()),
                    normalGeometry().size() + frame)
            : frameGeometry();
    store.WriteInteger(kSection, QStringLiteral("Left"), bounds.left());
    store.WriteInteger(kSection, QStringLiteral("Top"), bounds.top());
    store.WriteInteger(kSection, QStringLiteral("Width"), bounds.width());
    store.WriteInteger(kSection, QStringLiteral("Height"), bounds.height());
    store.WriteString(kSection, QStringLiteral("FilterEd"), FilterEd->currentText());
    store.WriteString(kSection, QStringLiteral("MaskEd"), MaskEd->currentText());
    store.WriteInteger(kSection, QStringLiteral("OrderPop"), OrderPop->currentIndex());
    store.WriteInteger(kSection, QStringLiteral("StartNum"), StartNum->Value());
    store.WriteBool(kSection, QStringLiteral("Invert"), CheckBox1->isChecked());
    // The same codes that ShowInLoadedState reads.
    store.WriteInteger(kSection, QStringLiteral("WindowState"),
                       isMinimized()   ? 1
                       : isMaximized() ? 2
                                       : 0);
}

void TForm1::FormClose() {
    // The store is still null if creating it failed in FormCreate; there is nothing to save to
    // then.
    if (SettingsStore) SaveSettings();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // A failed save is shown in the error box; the window closes all the
    // same, so that a store that cannot be written never traps the user.
    Guarded(this, [this] { FormClose(); });
    event->accept();
    // Sent after the save attempt, so a receiver finds the settings already dealt with.
    emit Closed();
}

}  // namespace quillomate::ui
