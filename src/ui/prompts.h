// Every message box, the error box, the beep and the save-file question go
// through this seam, so that tests record and answer them without a person.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <new>
#include <optional>
#include <stdexcept>

class QWidget;

namespace quillomate::ui {

// The version as the windows write it ("v.1.0").
inline const QString kVersionText = QStringLiteral("v." QUILLOMATE_VERSION);
inline const QString kTitle = QStringLiteral("Quillomate ") + kVersionText;

class Prompter {
  public:
    virtual ~Prompter() = default;
    // Modal box: the title as caption, the text, one OK button, no icon.
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // Modal box with the error icon.
    virtual void ShowError(QWidget* parent, const QString& text) = 0;
    virtual void Beep() = 0;
    // The file to save to, after confirmation when it exists; nullopt when
    // the user cancels.
    virtual std::optional<QString> AskSaveFileName(QWidget* parent, const QString& proposed) = 0;
    // Modal box with Yes and No; true for Yes.
    virtual bool AskYesNo(QWidget* parent, const QString& text) = 0;
};

// The prompter in force: the real boxes unless a test has installed its own.
Prompter& Prompts();
// Installs `prompter` (not owned); nullptr brings the real boxes back.
void SetPrompter(Prompter* prompter);

void ShowMessage(QWidget* parent, const QString& text);
// Shows `message` in the error box, with a full stop added when its last
// character sorts after ".".
void ShowErrorBox(QWidget* parent, const QString& message);
void Beep();

// An error that ends the handler it is raised in and shows in the error box.
class Error : public std::runtime_error {
  public:
    explicit Error(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

  private:
    QString message_;
};

// Runs one event handler: an error inside it ends it and shows in the error
// box, and the program goes on with the next event.
template <typename Handler>
void Guarded(QWidget* parent, Handler&& handler) {
    try {
        handler();
    } catch (const Error& error) {
        ShowErrorBox(parent, error.message());
    } catch (const std::bad_alloc&) {
        // "std::bad_alloc" would tell a user nothing.
        ShowErrorBox(parent, QCoreApplication::translate(
                                 "quillomate::ui::Prompts",
                                 "Out of memory: the folder is too big for the memory this "
                                 "program may use"));
    } catch (const std::exception& error) {
        ShowErrorBox(parent, QString::fromUtf8(error.what()));
    }
}

// An event handler of `owner` to connect to a signal, run under Guarded.
template <typename Owner>
auto GuardedHandler(Owner* owner, void (Owner::*handler)()) {
    return [owner, handler] { Guarded(owner, [owner, handler] { (owner->*handler)(); }); };
}

}  // namespace quillomate::ui
