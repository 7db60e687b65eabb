// What the program's command line asks for: `quillomate [FOLDER]`, `--help`,
// `--version`.
#pragma once

#include <QString>
#include <QStringList>

namespace quillomate::ui {

struct StartRequest {
    enum class Action { kRun, kShowHelp, kShowVersion, kFail };
    Action action = Action::kRun;
    // The folder to open, made absolute against the current directory as it
    // was at start (the listing changes it later); empty: the desktop.
    QString folder;
    // The help text, the version line or the one-line error, ending in "\n".
    QString text;
};

// The name and version that --version and the help show.
void SetApplicationIdentity();
// `arguments` as QCoreApplication::arguments() gives them, program first.
// Parsed before QApplication exists, on WithoutToolkitOptions of the raw
// command line, so that a bad one is answered also without a display.
StartRequest ParseCommandLine(const QStringList& arguments, const QString& current_directory);

// The raw command line without the options QApplication takes out for
// itself (-platform NAME, --style=NAME, -reverse...), as it would leave it.
QStringList WithoutToolkitOptions(const QStringList& arguments);

}  // namespace quillomate::ui
