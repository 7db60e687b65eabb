// The error-list window: the outcome of the last batch as plain text, which
// can be made editable and saved to a file.
#pragma once

#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace quillomate::ui {

// The text without the characters of code 32 or below at either end.
QString TrimControl(const QString& text);

class TErrorListDlg : public QWidget {
    Q_OBJECT
  public:
    explicit TErrorListDlg(QWidget* parent = nullptr);

    QWidget* Panel1;
    QLabel* Label1;
    QPlainTextEdit* Memo1;
    QWidget* Panel2;
    QPushButton* Button3;
    QWidget* Panel3;
    QPushButton* Button1;
    QMenu* PopupMenu1;
    QAction* MenuAllowChange;
    QAction* N1;
    QAction* allennatiedostoon1;
    // The save dialog's file name: the name proposed by the next save.
    struct {
        QString FileName = QStringLiteral("Quillomate v.1.0 Error List.txt");
    } SaveDialog1;

    // The text's operations used by the batches. Lines end in CR LF; the
    // memo holds them with "\n", and saving writes CR LF.
    void Clear();
    // Appends lines as the memo's line list does: after a line break, or
    // after a break put in first when the user's editing removed the last one.
    void AddLines(const QStringList& lines);
    void AddLine(const QString& line) { AddLines({line}); }
    QString Text() const;
    // Whether the text holds anything but blanks and line breaks: how the
    // batch handlers tell a batch with failures from one without.
    bool HasErrorLines() const { return !TrimControl(Text()).isEmpty(); }
    // Shows the window (maximized the first time) and brings it to the front.
    void Show();

    void Button1Click();
    void Button3Click();
    void MenuAllowChangeClick();
    void allennatiedostoon1Click();
    // Writes the whole text to `file` through a temporary file, so that a
    // failed write leaves the file that was there.
    void SaveTo(const QString& file);

  private:
    bool shown_once_ = false;
};

}  // namespace quillomate::ui
