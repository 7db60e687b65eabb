// The program's entry: the title, the three windows in their order, the
// event loop. Closing the main window ends the program.
#include <QApplication>
#include <QStandardPaths>
#include <QTimer>

#include "platform/file_system.h"
#include "platform/journal_store.h"
#include "ui/error_list_window.h"
#include "ui/main_window.h"
#include "ui/process_setup.h"
#include "ui/prompts.h"
#include "ui/remove_dialog.h"

int main(int argc, char** argv) {
    quillomate::ui::SetUpProcess();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillomate"));
    QApplication::setQuitOnLastWindowClosed(false);

    auto fs = quillomate::MakeSystemFileSystem();
    auto collation = quillomate::MakeLocaleCollation();
    auto journals = quillomate::MakeUserJournalStore();
    const std::string home =
        QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString();
    std::string desktop =
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
    if (!fs->DirectoryExists(desktop)) desktop = home;

    quillomate::ui::MainWindow main_window({*fs, *collation, desktop, home, journals.get()});
    quillomate::ui::ErrorListWindow error_list;
    quillomate::ui::RemoveDialog remove_dialog(&main_window, &error_list, &main_window);
    main_window.SetWindows(&error_list, &remove_dialog);
    QObject::connect(&main_window, &quillomate::ui::MainWindow::Closed, &application,
                     &QApplication::quit);
    main_window.ShowInLoadedState();
    QTimer::singleShot(0, &main_window, [&main_window] {
        quillomate::ui::Guarded(&main_window, [&] { main_window.RecoverInterruptedBatches(); });
    });
    return QApplication::exec();
}
