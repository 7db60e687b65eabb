// The program's entry: the title, the three windows in their order, the
// event loop. Closing the main window ends the program.
#include <QApplication>
#include <QStandardPaths>

#include "platform/file_system.h"
#include "ui/prompts.h"
#include "ui/unit1.h"
#include "ui/unit2.h"
#include "ui/unit3.h"

// Creates the file system and collation objects first, builds the windows on top of them, links
// the windows to each other, and returns the event loop's result as the exit status.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quillomate"));
    // Qt's default would end the loop once the last visible window closes; here form1's Closed
    // signal, connected to quit below, does that.
    QApplication::setQuitOnLastWindowClosed(false);

    // Declared before the windows, so destroyed after them.
    auto fs = quillomate::MakeSystemFileSystem();
    auto collation = quillomate::MakeLocaleCollation();
    const std::string home =
        QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString();
    std::string desktop =
        QStandardPaths::writableLocation(QStandardPaths::DesktopLocation).toStdString();
    if (!fs->DirectoryExists(desktop)) desktop = home;

    quillomate::ui::TForm1 form1({*fs, *collation, desktop, home});
    quillomate::ui::TErrorListDlg error_list;
    quillomate::ui::TForm3 form3(&form1, &error_list, &form1);
    // form3's constructor takes form1's address, so form1 must exist first and gets its pointers
    // to the other two here, before it is shown.
    form1.SetWindows(&error_list, &form3);
    QObject::connect(&form1, &quillomate::ui::TForm1::Closed, &application, &QApplication::quit);
    form1.ShowInLoadedState();
    return QApplication::exec();
}
