#include "ui/prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace quillomate::ui {
namespace {

class RealPrompter final : public Prompter {
  public:
    void ShowMessage(QWidget* parent, const QString& text) override {
        Show(parent, QMessageBox::NoIcon, text);
    }
    void ShowError(QWidget* parent, const QString& text) override {
        Show(parent, QMessageBox::Critical, text);
    }
    void Beep() override { QApplication::beep(); }
    std::optional<QString> AskSaveFileName(QWidget* parent, const QString& proposed) override {
        // No filter and no default suffix: the file gets exactly the name
        // confirmed. QFileDialog asks before replacing an existing file.
        QFileDialog dialog(parent, QString(), proposed);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.selectFile(proposed);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return std::nullopt;
        return dialog.selectedFiles().constFirst();
    }

  private:
    static void Show(QWidget* parent, QMessageBox::Icon icon, QString text) {
        // Lines of the About text are separated by lone carriage returns.
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
        QMessageBox box(icon, kTitle, text, QMessageBox::Ok, parent);
        box.exec();
    }
};

RealPrompter real_prompter;
Prompter* installed = nullptr;

}  // namespace

Prompter& Prompts() { return installed != nullptr ? *installed : real_prompter; }

void SetPrompter(Prompter* prompter) { installed = prompter; }

void ShowMessage(QWidget* parent, const QString& text) { Prompts().ShowMessage(parent, text); }

void ShowErrorBox(QWidget* parent, const QString& message) {
    QString text = message;
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) text += QLatin1Char('.');
    Prompts().ShowError(parent, text);
}

void Beep() { Prompts().Beep(); }

}  // namespace quillomate::ui
