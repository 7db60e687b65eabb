// The program's entry: the command line, the title, the three windows in
// their order, the event loop. Closing the main window ends the program.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QTimer>

#include "platform/file_system.h"
#include "platform/journal_store.h"
#include "platform/process_memory.h"
#include "ui/command_line.h"
#include "ui/error_list_window.h"
#include "ui/main_window.h"
#include "ui/process_setup.h"
#include "ui/prompts.h"
#include "ui/remove_dialog.h"
#include "ui/translations.h"

#include <cstdio>

namespace {

using quillomate::ui::StartRequest;

// Prints what --help, --version or a bad command line asks for; false when
// the window is to open.
bool Answered(const StartRequest& request, int& status) {
    switch (request.action) {
        case StartRequest::Action::kRun:
            return false;
        case StartRequest::Action::kShowHelp:
        case StartRequest::Action::kShowVersion:
            std::fputs(qPrintable(request.text), stdout);
            status = 0;
            return true;
        case StartRequest::Action::kFail:
            std::fputs(qPrintable(request.text), stderr);
            status = 1;
            return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    quillomate::ReturnBigBlocksAtOnce();
    quillomate::ui::SetUpProcess();
    quillomate::ui::SetApplicationIdentity();
    // The command line is answered before the window system is asked for, so
    // that --help, --version and a bad command line work over ssh and without
    // a display; once Qt has taken out its own options it is parsed again.
    const QString start_directory = QDir::toNativeSeparators(QDir::currentPath());
    QStringList raw_arguments;
    for (int i = 0; i < argc; ++i) raw_arguments << QString::fromLocal8Bit(argv[i]);
    int status = 0;
    const StartRequest early = quillomate::ui::ParseCommandLine(
        quillomate::ui::WithoutToolkitOptions(raw_arguments), start_directory);
    if (Answered(early, status)) return status;

    QApplication application(argc, argv);
    // The user's language, from the locale the session gives (LANG,
    // LC_MESSAGES, LC_ALL); the command line above stays in English, as it is
    // answered before there is an application to translate with.
    quillomate::ui::UseLanguage(QLocale::system());
    // Wayland docks find the menu entry, and with it the icon, by this name;
    // X11 task bars take the window's own icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.quillomate.Quillomate"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("quillomate")));
    const StartRequest request =
        quillomate::ui::ParseCommandLine(QApplication::arguments(), start_directory);
    if (Answered(request, status)) return status;
    QApplication::setQuitOnLastWindowClosed(false);

    auto fs = quillomate::MakeSystemFileSystem();
    auto collation = quillomate::MakeLocaleCollation();
    auto journals = quillomate::MakeUserJournalStore();
    // Qt writes '/' on every system; the window shows the system's own.
    const auto place = [](QStandardPaths::StandardLocation location) {
        return QDir::toNativeSeparators(QStandardPaths::writableLocation(location)).toStdString();
    };
    const std::string home = place(QStandardPaths::HomeLocation);
    std::string desktop = place(QStandardPaths::DesktopLocation);
    if (!fs->DirectoryExists(desktop)) desktop = home;

    quillomate::ui::MainWindow main_window({*fs, *collation, desktop, home, journals.get()});
    quillomate::ui::ErrorListWindow error_list;
    quillomate::ui::RemoveDialog remove_dialog(&main_window, &error_list, &main_window);
    main_window.SetWindows(&error_list, &remove_dialog);
    QObject::connect(&main_window, &quillomate::ui::MainWindow::Closed, &application,
                     &QApplication::quit);
    if (!request.folder.isEmpty())
        quillomate::ui::Guarded(&main_window, [&] { main_window.OpenFolder(request.folder); });
    main_window.ShowInLoadedState();
    QTimer::singleShot(0, &main_window, [&main_window] {
        quillomate::ui::Guarded(&main_window, [&] { main_window.RecoverInterruptedBatches(); });
    });
    return QApplication::exec();
}
