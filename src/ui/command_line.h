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
StartRequest ParseCommandLine(const QStringList& arguments, const QString& current_directory);

}  // namespace quillomate::ui
