/*
 * Lays out a fixed-size dialog by hand and runs the remove batch from it. Each showing goes
 * through showEvent to FormShow, which disables Button2, and a change of SpinEdit1 to a count
 * above 0 enables it. Button2Click strips the names that form1_ lists, puts the batch's lines into
 * the error list, refreshes the listing and accepts; Button1Click only rejects. The dialog does
 * not own form1_ or error_list_, so both must outlive its handlers.
 */
#include "ui/unit3.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "engine/batch.h"
#include "ui/design.h"
#include "ui/prompts.h"
#include "ui/spin_edit.h"
#include "ui/unit1.h"
#include "ui/unit2.h"

namespace quillomate::ui {

namespace {
const QString kCaption = QStringLiteral("Remove Leading Numbers...");
}

TForm3::TForm3(TForm1* form1, TErrorListDlg* error_list, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      form1_(form1),
      error_list_(error_list) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(kCaption);
    UseDesignFont(this);

    Label1 = Named(
        new QLabel(QStringLiteral(
                       "How long is the leading number used in the files in the directory "
                       "(including underscore and other additional characters)? In other words: "
                       "How many leading characters do you want to remove from the filenames?"),
                   this),
        "Label1");
    Label1->setWordWrap(true);
    SpinEdit1 = Named(new SpinEdit(this), "SpinEdit1");
    SpinEdit1->SetValue(0);
    Label2 = Named(new QLabel(QStringLiteral("characters"), this), "Label2");
    Label3 =
        Named(new QLabel(QStringLiteral("NOTE! Giving too big number removes part of your file "
                                        "names at the same time."),
                         this),
              "Label3");
    Label3->setWordWrap(true);
    QPalette red = Label3->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label3->setPalette(red);
    Button2 = Named(new QPushButton(QStringLiteral("Remove Now!"), this), "Button2");
    Button1 = Named(new QPushButton(QStringLiteral("Cancel"), this), "Button1");
    // An Enter that reaches the dialog's default button cancels rather than renames.
    Button1->setDefault(true);

    // The design's places, moved down where this system's font needs more
    // lines than the design font did.
    const int text_width = 380;
    const int label1_height = std::max(39, Label1->heightForWidth(text_width));
    Label1->setGeometry(8, 8, text_width, label1_height);
    // A label of 39 leaves the spin box at 57 (8 + 39 + 10); one of 52 moves it to 70, and all
    // that is placed from spin_top follows.
    const int spin_top = std::max(57, 8 + label1_height + 10);
    SpinEdit1->setGeometry(8, spin_top, 121, 22);
    Label2->setGeometry(136, spin_top + 4, Label2->sizeHint().width(), Label2->sizeHint().height());
    const int note_width = 205;
    const int note_top = spin_top + 39;
    const int note_height = std::max(39, Label3->heightForWidth(note_width));
    Label3->setGeometry(11, note_top, note_width, note_height);
    const int button_width = std::max(75, Button2->sizeHint().width());
    // With spin_top at 70 the note starts at 109, so a note of 39 puts the buttons at 123 and
    // makes the dialog 153 high.
    const int buttons_top = std::max(112, note_top + note_height - 25);
    Button1->setGeometry(396 - 9 - button_width, buttons_top, button_width, 25);
    Button2->setGeometry(396 - 9 - 2 * button_width - 9, buttons_top, button_width, 25);
    setFixedSize(396, std::max(142, buttons_top + 30));

    setTabOrder(Button1, Button2);
    setTabOrder(Button2, SpinEdit1);

    connect(SpinEdit1, &SpinEdit::Changed, this, GuardedHandler(this, &TForm3::SpinEdit1Change));
    connect(Button1, &QPushButton::clicked, this, GuardedHandler(this, &TForm3::Button1Click));
    connect(Button2, &QPushButton::clicked, this, GuardedHandler(this, &TForm3::Button2Click));
}

void TForm3::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restore from minimized: it must
    // not move the dialog or disable Button2 again.
    if (!event->spontaneous()) {
        if (const QScreen* screen = this->screen())
            move(screen->availableGeometry().center() - rect().center());
        FormShow();
        Button1->setFocus();
    }
}

void TForm3::keyPressEvent(QKeyEvent* event) {
    // No button has the cancel role: Escape does nothing.
    if (event->key() == Qt::Key_Escape) return;
    QDialog::keyPressEvent(event);
}

void TForm3::FormShow() { Button2->setEnabled(false); }

void TForm3::SpinEdit1Change() { Button2->setEnabled(SpinEdit1->Value() > 0); }

void TForm3::Button1Click() { reject(); }

void TForm3::Button2Click() {
    const std::int32_t count = SpinEdit1->Value();
    if (count <= 0) return;
    // HasErrorLines looks at the whole text, so lines left from an earlier batch would count as
    // failures of this one.
    error_list_->Clear();
    setWindowTitle(QStringLiteral("Removing Leading Numbers from Filenames..."));
    const OrderedList& list = form1_->OrderedNames();
    QStringList lines;
    RunRemoveBatch(list, count,
                   [&](const std::string& line) { lines.push_back(QString::fromUtf8(line)); });
    error_list_->AddLines(lines);
    form1_->UpdateCaption();
    setWindowTitle(kCaption);
    if (form1_->BeepWhenReady) Beep();
    // Tested before the summary line is added, since that line would itself count as an error
    // line.
    if (error_list_->HasErrorLines()) {
        error_list_->Show();
    } else {
        ShowMessage(this, QStringLiteral(
                              "The leading numbers removed from all selected files SUCCESSFULLY!"));
        error_list_->AddLine(QString::fromStdString(SummaryLine(list.names.size())));
    }
    // The batch has changed names on disk, so the listing is read again after success and failure
    // alike. The summary has taken its count from `list` by then.
    form1_->RereadListing();
    form1_->RefreshListing();
    accept();
}

}  // namespace quillomate::ui
