/*
 * Builds a window around one plain-text box and keeps the batches' messages in it. Callers clear
 * it, perhaps set a heading, add lines and show it; the user can then unlock the text for editing
 * or save it through a menu that opens from a button or a right click. The box's document is the
 * only store of the text, so what the user edits is what Text() returns and SaveTo writes.
 * Failures of a save leave as exceptions, which the menu's guarded handlers receive.
 */
#include "ui/error_list_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QTextCursor>
#include <QVBoxLayout>

#include "ui/accessibility.h"
#include "ui/design.h"
#include "ui/prompts.h"

namespace quillomate::ui {
namespace {
// Only marked for translation here; the constructor and Clear() pass it through tr(), so the
// language is looked up at the time of use.
const char* const kBatchHeading =
    QT_TRANSLATE_NOOP("quillomate::ui::ErrorListWindow",
                      "Leading numbers could not be added to the following files:");
}  // namespace

// Two indices close in from the ends, and the rest is copied once: " a\r\n" ends with begin 1 and
// end 2, which gives "a". Code 32 is the space itself. In a text of nothing but such characters
// begin reaches end, and the result is empty.
QString TrimControl(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 32) ++begin;
    while (end > begin && text[end - 1].unicode() <= 32) --end;
    return text.mid(begin, end - begin);
}

ErrorListWindow::ErrorListWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("errorListWindow"));
    InstallAccessibleFactory();
    setWindowTitle(QStringLiteral("Virhelista"));
    UseDesignFont(this);

    heading_ = Named(new QLabel(tr(kBatchHeading), this), "headingLabel");

    error_text_ = Named(new QPlainTextEdit(this), "errorText");
    error_text_->setAccessibleName(tr("Error list"));
    QFont fixed(QStringLiteral("Courier New"), 8);
    // Lets Qt pick another typewriter font on a system without Courier New.
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    error_text_->setFont(fixed);
    error_text_->setReadOnly(true);
    error_text_->setLineWrapMode(QPlainTextEdit::NoWrap);
    error_text_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    error_text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Replaces the box's own context menu by a signal, which is connected below to open the tasks
    // menu.
    error_text_->setContextMenuPolicy(Qt::CustomContextMenu);
    error_text_->setPlainText(tr("No Error.\n"));

    additional_tasks_button_ =
        Named(new QPushButton(tr("Additional Tasks..."), this), "additionalTasksButton");
    additional_tasks_button_->setMinimumHeight(25);
    ok_button_ = Named(new QPushButton(tr("&OK"), this), "okButton");
    ok_button_->setMinimumHeight(25);
    // Enter presses the focused button, as Space does; the window has no
    // default button, so Enter elsewhere presses none.
    additional_tasks_button_->setAutoDefault(true);
    ok_button_->setAutoDefault(true);

    auto* heading_row = new QHBoxLayout;
    heading_row->setContentsMargins(4, 2, 4, 7);
    heading_row->addWidget(heading_);
    auto* button_row = new QHBoxLayout;
    button_row->setContentsMargins(8, 6, 3, 2);
    button_row->addWidget(additional_tasks_button_);
    button_row->addStretch(1);
    button_row->addWidget(ok_button_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(heading_row);
    layout->addWidget(error_text_, 1);
    layout->addLayout(button_row);

    tasks_menu_ = Named(new QMenu(this), "tasksMenu");
    allow_edit_action_ = Named(tasks_menu_->addAction(tr("Allow Edit")), "allowEditAction");
    allow_edit_action_->setCheckable(true);
    tasks_menu_->addSeparator();
    save_to_file_action_ = Named(tasks_menu_->addAction(tr("Save To File...")), "saveToFileAction");

    // The menu item's own check toggling is undone so that the handler
    // alone reverses the mark.
    connect(allow_edit_action_, &QAction::triggered, this, [this] {
        // From unchecked, the click has already checked the item, this line unchecks it, and
        // ToggleAllowEdit checks it again and makes the text editable.
        allow_edit_action_->setChecked(!allow_edit_action_->isChecked());
        Guarded(this, [this] { ToggleAllowEdit(); });
    });
    connect(save_to_file_action_, &QAction::triggered, this,
            GuardedHandler(this, &ErrorListWindow::AskAndSave));
    connect(ok_button_, &QPushButton::clicked, this, &QWidget::close);
    connect(additional_tasks_button_, &QPushButton::clicked, this,
            GuardedHandler(this, &ErrorListWindow::ShowTasksMenu));
    connect(error_text_, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        tasks_menu_->popup(error_text_->viewport()->mapToGlobal(pos));
    });

    resize(579, 347);
    error_text_->setFocus();
}

void ErrorListWindow::Clear() {
    error_text_->clear();
    SetHeading(tr(kBatchHeading));
}

void ErrorListWindow::SetHeading(const QString& heading) { heading_->setText(heading); }

void ErrorListWindow::AddLines(const QStringList& lines) {
    // Without this an empty list would still add a line break.
    if (lines.isEmpty()) return;
    const QString text = error_text_->toPlainText();
    QString added;
    // Adding {b, c} to "a\n" gives "a\nb\nc\n". Adding them to "a" gives "a\nb\nc": the break goes
    // in front and none follows, so the next call again puts one first.
    const bool after_break = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    if (!after_break) added += QLatin1Char('\n');
    added += lines.join(QLatin1Char('\n'));
    if (after_break) added += QLatin1Char('\n');
    // Edits the document directly, which works while the box is read-only to the user.
    QTextCursor cursor(error_text_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(added);
}

QString ErrorListWindow::Text() const {
    QString text = error_text_->toPlainText();
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void ErrorListWindow::Show() {
    if (!shown_once_) {
        shown_once_ = true;
        if (const QScreen* screen = this->screen()) {
            const QRect available = screen->availableGeometry();
            // Done before maximizing, while the window still has its normal size, so that the
            // centre is the place it can be restored to.
            move(available.center() - rect().center());
        }
        showMaximized();
    } else {
        show();
    }
    // show() does nothing for a window that is already visible behind others; these two bring it
    // forward.
    raise();
    activateWindow();
}

// At the screen's top-left corner, wherever the window and the button are.
void ErrorListWindow::ShowTasksMenu() {
    // Below its button, as a button's menu opens (Qt moves it onto the screen).
    tasks_menu_->popup(
        additional_tasks_button_->mapToGlobal(QPoint(0, additional_tasks_button_->height())));
}

void ErrorListWindow::ToggleAllowEdit() {
    allow_edit_action_->setChecked(!allow_edit_action_->isChecked());
    // The box follows the mark, so the menu and the state of the text cannot disagree.
    error_text_->setReadOnly(!allow_edit_action_->isChecked());
}

void ErrorListWindow::AskAndSave() {
    const std::optional<QString> file = Prompts().AskSaveFileName(this, save_file_name_);
    if (!file) return;
    // Remembered before the write, so after a failed save the next one proposes the same path
    // again.
    save_file_name_ = *file;
    SaveTo(*file);
}

void ErrorListWindow::SaveTo(const QString& file) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) throw Error(tr("Cannot create file %1").arg(file));
    // The length compared below is that of the UTF-8 bytes, which can exceed the number of
    // characters.
    const QByteArray bytes = Text().toUtf8();
    // QSaveFile::commit() does not see a failure of its buffered data's
    // flush (a full disk): flush first, so a short file is never committed.
    if (out.write(bytes) != bytes.size() || !out.flush() || !out.commit()) {
        out.cancelWriting();
        throw Error(tr("Stream write error"));
    }
}

}  // namespace quillomate::ui
