// The error-list window: the outcome of the last batch as plain text, which
// can be made editable and saved to a file.
#pragma once

#include <QWidget>

#include "ui/prompts.h"

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace quillomate::ui {

// The text without the characters of code 32 or below at either end.
QString TrimControl(const QString& text);

// Tests reach its widgets by objectName: errorText, additionalTasksButton,
// okButton, tasksMenu, allowEditAction, saveToFileAction.
class ErrorListWindow : public QWidget {
    Q_OBJECT
  public:
    explicit ErrorListWindow(QWidget* parent = nullptr);

    // The text's operations used by the batches. Lines end in CR LF; the
    // text box holds them with "\n", and saving writes CR LF.
    // Empties the text and gives the window the batches' heading again.
    void Clear();
    // Another heading, for what is not an add or remove batch (an undo).
    void SetHeading(const QString& heading);
    // Appends lines as a list of lines does: after a line break, or after a
    // break put in first when the user's editing removed the last one.
    void AddLines(const QStringList& lines);
    void AddLine(const QString& line) { AddLines({line}); }
    QString Text() const;
    // Shows the window (maximized the first time) and brings it to the front.
    void Show();
    // Writes the whole text to `file` through a temporary file, so that a
    // failed write leaves the file that was there.
    void SaveTo(const QString& file);

  private:
    void ShowTasksMenu();
    void ToggleAllowEdit();
    void AskAndSave();

    QLabel* heading_ = nullptr;
    QPlainTextEdit* error_text_ = nullptr;
    QPushButton* additional_tasks_button_ = nullptr;
    QPushButton* ok_button_ = nullptr;
    QMenu* tasks_menu_ = nullptr;
    QAction* allow_edit_action_ = nullptr;
    QAction* save_to_file_action_ = nullptr;
    // The name the next save proposes: the full path chosen last.
    QString save_file_name_ = kTitle + QStringLiteral(" Error List.txt");
    bool shown_once_ = false;
};

}  // namespace quillomate::ui
