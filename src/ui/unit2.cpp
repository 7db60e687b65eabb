/*
 * Keeps the messages of a batch in a text window, where the user can read them, edit them after
 * unlocking, and save them to a file. A run empties the memo with Clear and appends through
 * AddLines; Show then brings the window up. The memo's text is the one store of the lines, so what
 * the user edits is also what SaveTo writes.
 */
#include "ui/unit2.h"

#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QTextCursor>

#include "ui/design.h"
#include "ui/prompts.h"

namespace quillomate::ui {

// Cuts characters with codes up to 32 from both ends and leaves inner ones: "\t a b\r\n" becomes
// "a b". Text made up of nothing else gives an empty string. Unlike QString::trimmed(), it keeps a
// no-break space.
QString TrimControl(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin].unicode() <= 32) ++begin;
    while (end > begin && text[end - 1].unicode() <= 32) --end;
    return text.mid(begin, end - begin);
}

// Qt::Window makes this a window of its own even when it has a parent.
TErrorListDlg::TErrorListDlg(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("ErrorListDlg"));
    setWindowTitle(QStringLiteral("Virhelista"));
    UseDesignFont(this);

    Panel1 = Named(new QWidget(this), "Panel1");
    Panel1->setFixedHeight(22);
    Label1 = Named(
        new QLabel(QStringLiteral("Leading numbers could not be added to the following files:"),
                   Panel1),
        "Label1");
    Label1->move(4, 2);

    Memo1 = Named(new QPlainTextEdit(this), "Memo1");
    QFont fixed(QStringLiteral("Courier New"), 8);
    // The hint lets Qt pick another typewriter font where Courier New is not installed.
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setFixedPitch(true);
    Memo1->setFont(fixed);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setContextMenuPolicy(Qt::CustomContextMenu);
    // Ends in a line break, so AddLines can append without first adding one.
    Memo1->setPlainText(QStringLiteral("No Error.\n"));

    Panel2 = Named(new QWidget(this), "Panel2");
    Panel2->setFixedHeight(33);
    Button3 = Named(new QPushButton(QStringLiteral("Additional Tasks..."), Panel2), "Button3");
    Button3->setGeometry(8, 6, 113, 25);
    Panel3 = Named(new QWidget(Panel2), "Panel3");
    Panel3->setFixedWidth(80);
    Button1 = Named(new QPushButton(QStringLiteral("&OK"), Panel3), "Button1");
    Button1->setGeometry(2, 6, 75, 25);
    Button1->setAutoDefault(false);
    AlignRight(Panel2, Panel3);
    StackVertically(this, {{Panel1}, {Memo1, 1}, {Panel2}});

    PopupMenu1 = Named(new QMenu(this), "PopupMenu1");
    MenuAllowChange = Named(PopupMenu1->addAction(QStringLiteral("Allow Edit")), "MenuAllowChange");
    MenuAllowChange->setCheckable(true);
    N1 = Named(PopupMenu1->addSeparator(), "N1");
    allennatiedostoon1 =
        Named(PopupMenu1->addAction(QStringLiteral("Save To File...")), "allennatiedostoon1");

    // The menu item's own check toggling is undone so that the handler
    // alone reverses the mark, as it does when called directly.
    connect(MenuAllowChange, &QAction::triggered, this, [this] {
        MenuAllowChange->setChecked(!MenuAllowChange->isChecked());
        Guarded(this, [this] { MenuAllowChangeClick(); });
    });
    connect(allennatiedostoon1, &QAction::triggered, this,
            GuardedHandler(this, &TErrorListDlg::allennatiedostoon1Click));
    connect(Button1, &QPushButton::clicked, this,
            GuardedHandler(this, &TErrorListDlg::Button1Click));
    connect(Button3, &QPushButton::clicked, this,
            GuardedHandler(this, &TErrorListDlg::Button3Click));
    connect(Memo1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(Memo1->viewport()->mapToGlobal(pos)); });

    resize(579, 347);
    Memo1->setFocus();
}

void TErrorListDlg::Clear() { Memo1->clear(); }

// Appends the lines in one step and keeps the memo's ending as it was: "a" and "b" added to an
// empty memo give "a\nb\n", while "a" after an unfinished "x" gives "x\na". An empty list adds
// nothing, not even a blank line.
void TErrorListDlg::AddLines(const QStringList& lines) {
    if (lines.isEmpty()) return;
    const QString text = Memo1->toPlainText();
    QString added;
    const bool after_break = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    if (!after_break) added += QLatin1Char('\n');
    added += lines.join(QLatin1Char('\n'));
    if (after_break) added += QLatin1Char('\n');
    // The read-only setting bars the user's typing, not changes made through a cursor on the
    // document.
    QTextCursor cursor(Memo1->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(added);
}

// The memo separates lines with "\n"; the result has "\r\n", ready for SaveTo.
QString TErrorListDlg::Text() const {
    QString text = Memo1->toPlainText();
    return text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

// The first call centres the window before maximizing it, so that restoring it gives a centred
// window. On a 1920 by 1080 area the 579 by 347 window goes to 670,366. Later calls leave place
// and state to the user.
void TErrorListDlg::Show() {
    if (!shown_once_) {
        shown_once_ = true;
        if (const QScreen* screen = this->screen()) {
            const QRect available = screen->availableGeometry();
            move(available.center() - rect().center());
        }
        showMaximized();
    } else {
        show();
    }
    raise();
    activateWindow();
}

void TErrorListDlg::Button1Click() { close(); }

void TErrorListDlg::Button3Click() { PopupMenu1->popup(QPoint(1, 1)); }

// From the menu the mark is reversed three times: Qt ticks it, the connected lambda unticks it,
// and this ticks it again, after which the memo can be edited.
void TErrorListDlg::MenuAllowChangeClick() {
    MenuAllowChange->setChecked(!MenuAllowChange->isChecked());
    Memo1->setReadOnly(!MenuAllowChange->isChecked());
}

void TErrorListDlg::allennatiedostoon1Click() {
    const std::optional<QString> file = Prompts().AskSaveFileName(this, SaveDialog1.FileName);
    if (!file) return;
    // Remembered before saving, so the name is offered again even if the save fails. A cancelled
    // prompt leaves the earlier name.
    SaveDialog1.FileName = *file;
    SaveTo(*file);
}

// QSaveFile replaces the target at commit(), so a failure before that leaves an existing file as
// it was.
void TErrorListDlg::SaveTo(const QString& file) {
    QSaveFile out(file);
    // Opened without QIODevice::Text, which on Windows would turn the "\r\n" from Text() into
    // "\r\r\n".
    if (!out.open(QIODevice::WriteOnly))
        throw Error(QStringLiteral("Cannot create file %1").arg(file));
    const QByteArray bytes = Text().toUtf8();
    // QSaveFile::commit() does not see a failure of its buffered data's
    // flush (a full disk): flush first, so a short file is never committed.
    if (out.write(bytes) != bytes.size() || !out.flush() || !out.commit()) {
        out.cancelWriting();
        throw Error(QStringLiteral("Stream write error"));
    }
}

}  // namespace quillomate::ui
