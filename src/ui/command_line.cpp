/*
 * Turns a raw argument list into a request to run, show help, show the version or fail, without
 * printing or exiting itself. WithoutToolkitOptions first drops what the GUI toolkit would take
 * for itself, and ParseCommandLine reads the rest; given the unfiltered list, it would answer an
 * option such as -platform with an error. The identity must be set beforehand, because the version
 * line is built from the application's name and version. Nothing here needs an application object.
 */
#include "ui/command_line.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include "ui/folder_places.h"

namespace quillomate::ui {

void SetApplicationIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("Quillomate"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QUILLOMATE_VERSION));
}

// The first branch that matches decides: a parse error, then help, then the version, then too many
// folders, then the folder. So `quillomate --help a b` shows the help and does not complain about
// two folders. With no branch taken the request keeps its defaults, kRun and no folder.
StartRequest ParseCommandLine(const QStringList& arguments, const QString& current_directory) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Puts a running number in front of the names of a folder's files."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("folder"),
                                 QStringLiteral("The folder to open instead of the desktop."),
                                 QStringLiteral("[folder]"));

    StartRequest request;
    // parse() only returns false on an unknown option, where process() would print the message and
    // end the program; the answer is left to the caller.
    if (!parser.parse(arguments)) {
        request.action = StartRequest::Action::kFail;
        request.text = parser.errorText() + QLatin1Char('\n');
    } else if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all"))) {
        // addHelpOption() registers --help-all as an option of its own, which the returned `help`
        // does not cover, hence the second test by name.
        request.action = StartRequest::Action::kShowHelp;
        // The usage line names the program as called, without its folder, and
        // also before the application object (which Qt takes it from) exists.
        const QString help = parser.helpText();
        // Only the part before " [options]" is replaced; that text and all after it come from the
        // parser. value(0) gives an empty string for an empty list, where [0] would be out of
        // range.
        request.text = QStringLiteral("Usage: ") + QFileInfo(arguments.value(0)).fileName() +
                       help.mid(help.indexOf(QLatin1String(" [options]")));
    } else if (parser.isSet(version)) {
        request.action = StartRequest::Action::kShowVersion;
        request.text = QCoreApplication::applicationName() + QLatin1Char(' ') +
                       QCoreApplication::applicationVersion() + QLatin1Char('\n');
    } else if (parser.positionalArguments().size() > 1) {
        request.action = StartRequest::Action::kFail;
        request.text = QStringLiteral("Only one folder can be opened; %1 were given.\n")
                           .arg(parser.positionalArguments().size());
    } else if (!parser.positionalArguments().isEmpty() &&
               !parser.positionalArguments().front().isEmpty()) {
        // "." and ".." stay: the folder tree resolves them as the kernel does,
        // which after a link differs from cutting the text.
        request.folder = QString::fromStdString(TypedFolderPath(
            parser.positionalArguments().front().toStdString(), current_directory.toStdString()));
    }
    // An empty folder argument takes no branch above, so `quillomate ""` opens the desktop just as
    // no argument does.
    return request;
}

QStringList WithoutToolkitOptions(const QStringList& arguments) {
    // Qt's own lists (QGuiApplication, QApplication, the xcb plugin); it
    // takes them with one dash or two.
    static const QStringList with_value = {"platform",
                                           "platformpluginpath",
                                           "platformtheme",
                                           "plugin",
                                           "qwindowgeometry",
                                           "geometry",
                                           "qwindowicon",
                                           "icon",
                                           "qwindowtitle",
                                           "title",
                                           "session",
                                           "display",
                                           "name",
                                           "style",
                                           "stylesheet"};
    // These stand alone: only the argument itself is dropped, not the one after it.
    static const QStringList flags = {"reverse", "testability", "nograb",
                                      "dograb",  "sync",        "widgetcount"};
    QStringList left;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The program's path is kept whatever it looks like, and so are folders and other
        // arguments without a dash.
        if (i == 0 || !argument.startsWith(QLatin1Char('-'))) {
            left << argument;
            continue;
        }
        const QString name = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        if (with_value.contains(name)) {
            // {"quillomate", "-platform", "offscreen", "/tmp"} becomes {"quillomate", "/tmp"}. As
            // the last argument the option has no value to skip; `i` then passes the end and the
            // loop stops.
            ++i;  // its value goes with it
        } else if (!flags.contains(name) && !name.startsWith(QLatin1String("qmljsdebugger=")) &&
                   !name.startsWith(QLatin1String("style=")) &&
                   !name.startsWith(QLatin1String("stylesheet="))) {
            // Options not known here stay in the list, so that ParseCommandLine can report them.
            // The "name=value" forms are one argument, so they are dropped without skipping the
            // next.
            left << argument;
        }
    }
    return left;
}

}  // namespace quillomate::ui
