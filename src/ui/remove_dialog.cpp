#include "ui/remove_dialog.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "engine/batch/batch.h"
#include "engine/batch/batch_run.h"
#include "engine/batch/plan.h"
#include "engine/journal/journal.h"
#include "ui/background_reads.h"
#include "ui/design.h"
#include "ui/error_list_window.h"
#include "ui/main_window.h"
#include "ui/prompts.h"
#include "ui/widgets/busy_work.h"
#include "ui/widgets/spin_edit.h"

namespace quillomate::ui {

namespace {
const char* const kCaption =
    QT_TRANSLATE_NOOP("quillomate::ui::RemoveDialog", "Remove Leading Numbers...");
}

RemoveDialog::RemoveDialog(MainWindow* main_window, ErrorListWindow* error_list, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      main_window_(main_window),
      session_(main_window->Session()),
      error_list_(error_list),
      previews_(new BackgroundReads(this)) {
    setObjectName(QStringLiteral("removeDialog"));
    setWindowTitle(tr(kCaption));
    UseDesignFont(this);

    auto* question =
        new QLabel(tr("How long is the leading number used in the files in the directory "
                      "(including underscore and other additional characters)? In other words: "
                      "How many leading characters do you want to remove from the filenames?"),
                   this);
    question->setWordWrap(true);
    // The design's line length; a longer text takes more lines.
    question->setMinimumWidth(380);
    count_edit_ = Named(new SpinEdit(this), "countEdit");
    // The question above it is too long to be read out at every visit.
    count_edit_->setAccessibleName(tr("Leading characters to remove"));
    count_edit_->SetValue(0);
    count_edit_->setFixedWidth(121);
    count_edit_->setFixedHeight(std::max(22, count_edit_->sizeHint().height()));
    auto* unit = new QLabel(tr("characters"), this);
    // Ticked, it takes off only what the mask really wrote, however long.
    mask_numbers_box_ = Named(new QCheckBox(this), "maskNumbersBox");
    example_label_ = Named(new QLabel(this), "removeExampleLabel");
    example_label_->setTextFormat(Qt::PlainText);
    failures_label_ = Named(new QLabel(this), "removeFailuresLabel");
    failures_label_->setTextFormat(Qt::PlainText);
    // Their lines keep their room while empty, so that the dialog does not
    // change size as the count changes.
    for (QLabel* line : {example_label_, failures_label_})
        line->setMinimumHeight(line->fontMetrics().height() + 3);
    auto* note = new QLabel(
        tr("NOTE! Giving too big number removes part of your file names at the same time."), this);
    note->setWordWrap(true);
    QPalette red = note->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    note->setPalette(red);
    failures_label_->setPalette(red);
    remove_now_button_ = Named(new QPushButton(tr("Remove Now!"), this), "removeNowButton");
    cancel_button_ = Named(new QPushButton(tr("Cancel"), this), "cancelButton");
    cancel_button_->setDefault(true);
    // The two buttons are as wide as the wider caption needs.
    const int button_width =
        std::max({75, remove_now_button_->sizeHint().width(), cancel_button_->sizeHint().width()});
    for (QPushButton* button : {remove_now_button_, cancel_button_})
        button->setMinimumSize(button_width, 25);

    auto* count_row = new QHBoxLayout;
    count_row->setSpacing(7);
    count_row->addWidget(count_edit_);
    count_row->addWidget(unit);
    count_row->addStretch(1);
    // The note beside the buttons, which stand at its foot.
    auto* bottom_row = new QHBoxLayout;
    bottom_row->setContentsMargins(3, 0, 1, 0);
    bottom_row->setSpacing(9);
    bottom_row->addWidget(note, 1);
    bottom_row->addWidget(remove_now_button_, 0, Qt::AlignBottom);
    bottom_row->addWidget(cancel_button_, 0, Qt::AlignBottom);
    auto* content = new QVBoxLayout;
    content->setContentsMargins(8, 8, 8, 5);
    content->setSpacing(0);
    content->addWidget(question);
    content->addSpacing(10);
    content->addLayout(count_row);
    content->addSpacing(4);
    content->addWidget(mask_numbers_box_);
    content->addSpacing(7);
    content->addWidget(example_label_);
    content->addWidget(failures_label_);
    content->addSpacing(15);
    content->addLayout(bottom_row);
    // Below the buttons, the dialog growing to hold it while a batch shows
    // its progress: the main window's Cancel is out of reach of the mouse
    // while this dialog is modal.
    progress_strip_ = Named(new ProgressStrip(this), "removeProgressStrip");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addLayout(content);
    layout->addWidget(progress_strip_);
    FitToContents();

    setTabOrder(cancel_button_, remove_now_button_);
    setTabOrder(remove_now_button_, count_edit_);
    setTabOrder(count_edit_, mask_numbers_box_);

    connect(count_edit_, &SpinEdit::Changed, this,
            GuardedHandler(this, &RemoveDialog::EnableRemoveNowForCount));
    connect(count_edit_, &SpinEdit::Changed, this, GuardedHandler(this, &RemoveDialog::ShowPlan));
    connect(mask_numbers_box_, &QCheckBox::toggled, this,
            GuardedHandler(this, &RemoveDialog::EnableRemoveNowForCount));
    connect(mask_numbers_box_, &QCheckBox::toggled, this,
            GuardedHandler(this, &RemoveDialog::ShowPlan));
    connect(cancel_button_, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove_now_button_, &QPushButton::clicked, this,
            GuardedHandler(this, &RemoveDialog::RemoveLeadingNumbers));
}

void RemoveDialog::FitToContents() {
    // The two buttons are as wide as the wider caption needs.
    const int button_width =
        std::max({75, remove_now_button_->sizeHint().width(), cancel_button_->sizeHint().width()});
    for (QPushButton* button : {remove_now_button_, cancel_button_})
        if (button->minimumWidth() != button_width) button->setMinimumWidth(button_width);
    // Fixed in size, as the design is, but as big as its texts need: the
    // wrapped texts' height follows from the width.
    layout()->activate();
    const int width = std::max(396, layout()->totalMinimumSize().width());
    const QSize size(width, hasHeightForWidth() ? heightForWidth(width) : sizeHint().height());
    if (size != minimumSize() || size != maximumSize()) setFixedSize(size);
}

bool RemoveDialog::event(QEvent* event) {
    const bool handled = QDialog::event(event);
    // A longer mask, another font or the progress strip shown or hidden.
    if (event->type() == QEvent::LayoutRequest) FitToContents();
    return handled;
}

void RemoveDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    ShowPlan();
    if (!event->spontaneous()) {
        // Its size as shown, polished and with the plan's lines, before it
        // is centred.
        FitToContents();
        // Centred once; later openings come back where it was, which a
        // window manager's frame, unknown at first, cannot shift.
        if (!placed_) Centre();
        placed_ = true;
        // At every opening the user must change the count first, unless
        // the mask's numbers are taken off, whatever the count.
        remove_allowed_ = ByMask();
        EnableRemoveNow();
        cancel_button_->setFocus();
    }
}

void RemoveDialog::Centre() {
    const QScreen* screen = this->screen();
    if (screen == nullptr) return;
    // Placed by its inner rectangle (setGeometry), which every platform takes
    // as given; move() places the outer one only once the frame is known.
    // Before its first showing the main window's frame, made by the same
    // window manager, stands in for the dialog's own.
    QMargins frame(geometry().left() - frameGeometry().left(),
                   geometry().top() - frameGeometry().top(),
                   frameGeometry().right() - geometry().right(),
                   frameGeometry().bottom() - geometry().bottom());
    const QWidget* main = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (frame.isNull() && main != nullptr && main->isVisible())
        frame = QMargins(main->geometry().left() - main->frameGeometry().left(),
                         main->geometry().top() - main->frameGeometry().top(),
                         main->frameGeometry().right() - main->geometry().right(),
                         main->frameGeometry().bottom() - main->geometry().bottom());
    const QRect outer(QPoint(), size().grownBy(frame));
    const QPoint outer_at = screen->availableGeometry().center() - outer.center();
    setGeometry(QRect(outer_at + QPoint(frame.left(), frame.top()), size()));
}

std::string RemoveDialog::Mask() const { return session_.CurrentPlan()->rule.mask; }

bool RemoveDialog::ByMask() const { return mask_numbers_box_->isChecked(); }

void RemoveDialog::ShowPlan() {
    mask_numbers_box_->setText(
        tr("Only numbers of the mask %1").arg(QString::fromStdString(Mask())));
    PlanAsked asked{count_edit_->Value(), ByMask(), session_.CurrentPlan()};
    if ((!asked.by_mask && asked.count <= 0) || asked.shown->list.names.empty()) {
        wanted_.reset();
        previews_->Stop();
        preview_shown_ = true;
        example_label_->clear();
        failures_label_->clear();
        EnableRemoveNow();
        return;
    }
    wanted_ = std::move(asked);
    preview_shown_ = false;
    EnableRemoveNow();
    if (!previews_->Pending()) StartPreview();
    // Tests look at the lines right after a change of the count.
    if (main_window_->AwaitsEveryRead())
        while (previews_->Pending()) previews_->Finish();
}

void RemoveDialog::StartPreview() {
    const PlanAsked asked = *wanted_;
    // The names and entries of the last read: the folder is not read again.
    Listing* listing = session_.FileListing();
    std::shared_ptr<const FolderEntries> entries =
        listing != nullptr ? listing->Entries() : std::make_shared<const FolderEntries>();
    JournalStore* journals = session_.Journals();
    struct Preview {
        std::optional<std::string> first;
        std::size_t failures = 0;
        std::size_t left = 0;  // names without a number of the mask
    };
    auto made = std::make_shared<Preview>();
    previews_->Start(
        [asked, entries, journals, made](const std::atomic<bool>&) {
            const OrderedList& list = asked.shown->list;
            RemoveRequest request{asked.count, std::nullopt};
            if (asked.by_mask) request.mask = asked.shown->rule.mask;
            const Plan plan = PlanRemove(list, *entries, request, journals);
            if (plan.Size() > 0) made->first = plan.NewName(0);
            made->failures = plan.failures;
            made->left = list.names.size() - plan.Size();
        },
        [this, asked, made](std::exception_ptr failure) {
            if (!wanted_) return;
            if (asked != *wanted_) {
                // Asked for again meanwhile.
                StartPreview();
                return;
            }
            preview_shown_ = true;
            EnableRemoveNow();
            if (failure) {
                example_label_->clear();
                failures_label_->clear();
                Guarded(this, [&] { std::rethrow_exception(failure); });
                return;
            }
            if (made->first) {
                example_label_->setText(
                    tr("Example: %1").arg(QString::fromStdString(*made->first)));
            } else {
                example_label_->clear();
            }
            // %Ln: grouped as the locale groups, as the windows' other counts are.
            QStringList notes;
            if (made->failures > 0)
                notes << tr("%Ln cannot be renamed", nullptr, static_cast<int>(made->failures));
            if (made->left > 0)
                notes << tr("%Ln without a number of the mask stay as they are", nullptr,
                            static_cast<int>(made->left));
            failures_label_->setText(notes.join(QStringLiteral("; ")));
        });
}

void RemoveDialog::keyPressEvent(QKeyEvent* event) {
    // No button has the cancel role: Escape does nothing.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void RemoveDialog::closeEvent(QCloseEvent* event) {
    // The close box stops a running batch; the dialog closes once it has
    // ended, as after any batch.
    if (main_window_->Busy()) {
        main_window_->CancelWork();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void RemoveDialog::EnableRemoveNowForCount() {
    remove_allowed_ = ByMask() || count_edit_->Value() > 0;
    EnableRemoveNow();
}

void RemoveDialog::EnableRemoveNow() {
    remove_now_button_->setEnabled(remove_allowed_ && preview_shown_);
}

void RemoveDialog::RemoveLeadingNumbers() {
    const std::int32_t count = count_edit_->Value();
    const bool by_mask = ByMask();
    if (!by_mask && count <= 0) return;
    // Shared with the worker: a plan is not changed once made.
    const ShownPlan shown = session_.Shown();
    RemoveRequest request{count, std::nullopt};
    if (by_mask) request.mask = Mask();
    const FolderReader read_again = session_.ShownFolderReader();
    JournalStore* journals = session_.Journals();
    MainWindow::Batch batch;
    batch.caption = [this](bool running) {
        setWindowTitle(running ? tr("Removing Leading Numbers from Filenames...") : tr(kCaption));
    };
    batch.scene = {{count_edit_, remove_now_button_, cancel_button_}, {progress_strip_}};
    batch.work = [&](WorkProgress& progress, MainWindow::BatchOutcome& outcome) {
        outcome.Take(RemoveNumbers(shown.plan->list.folder.get(), request, shown, read_again,
                                   outcome.Control(progress, journals)));
    };
    batch.message_parent = this;
    batch.message = [this](const MainWindow::BatchOutcome&) {
        return tr("The leading numbers removed from all selected files SUCCESSFULLY!");
    };
    batch.closing_line = &MainWindow::SummaryLineOf;
    if (!main_window_->RunBatch(batch)) {
        reject();
        return;
    }
    accept();
    main_window_->LetCtrlZReachUndo();
}

}  // namespace quillomate::ui
