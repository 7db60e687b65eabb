#include "ui/prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>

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
    bool AskYesNo(QWidget* parent, const QString& text) override {
        return QMessageBox::question(parent, kTitle, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::No) == QMessageBox::Yes;
    }
    std::optional<QString> AskSaveFileName(QWidget* parent, const QString& proposed) override {
        // QFileDialog's destructor writes its history, last folder and view
        // into QSettings(UserScope, "QtProject") -- ~/.config/QtProject.conf
        // -- with no option to turn that off, native dialog or not. The
        // program stores nothing but its own settings, so for the dialog's
        // lifetime the user's native-format settings point at a scratch
        // folder that goes with it. The program's own store is an INI file,
        // which this does not move.
        const QString user_folder =
            QFileInfo(QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                QStringLiteral("QtProject"))
                          .fileName())
                .absolutePath();
        QTemporaryDir scratch;
        if (scratch.isValid())
            QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, scratch.path());
        std::optional<QString> chosen = AskInDialog(parent, proposed);
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, user_folder);
        return chosen;
    }

  private:
    static std::optional<QString> AskInDialog(QWidget* parent, const QString& proposed) {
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
