// The program's command line: what it asks for, and the window opening on
// the folder it names as it does from a file manager's "Open with".
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

#include "ui/command_line.h"
#include "ui/folder_tree.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;
using Action = ui::StartRequest::Action;

// Checks how command-line arguments turn into a start request and what the main window then does
// with the folder in it. The tables feed argument lists straight to ParseCommandLine and
// WithoutToolkitOptions; one test runs the built program as a child process with no display, and
// the others open folders in a window over a sandbox of files. Data flows one way: arguments and a
// start directory give an action, a folder and a text, and the folder goes to OpenFolder. The
// window tests lay out their files first, then make the window, and read the results back from its
// title, tree, path box and recorded errors.
Q_DECLARE_METATYPE(ui::StartRequest::Action)

class CommandLineTest : public WindowFixture {
    Q_OBJECT

  private slots:
    void initTestCase() { ui::SetApplicationIdentity(); }
    // QTest runs init and cleanup around each data row, so no row sees files or errors of the row
    // before it. The tests that need a window make it themselves, once their files exist.
    void init() { SetUpFixture(); }
    void cleanup() { TearDownFixture(); }

    void parsesTheArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        // A column of this enum works only because the type is declared to the meta-type system
        // above; QFETCH finds it again by that type.
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("text");

        // QString compares a null and an empty string as equal, so this value stands for "no
        // folder" and "no text" whichever of the two the parser returns.
        const QString none;
        QTest::newRow("no folder") << QStringList{} << Action::kRun << none << none;
        // A relative argument is joined to the start directory with one separator: "/start" and
        // "Photos" give "/start/Photos".
        QTest::newRow("relative folder")
            << QStringList{"Photos"} << Action::kRun << QString("/start/Photos") << none;
        // An absolute argument ignores the start directory and keeps its trailing separator; the
        // parser does not tidy paths.
        QTest::newRow("absolute folder")
            << QStringList{"/data/Photos/"} << Action::kRun << QString("/data/Photos/") << none;
        // The tree resolves ".." as the kernel does; cutting the text here
        // would go elsewhere after a link.
        QTest::newRow("dot-dot left to the tree")
            << QStringList{"../Photos"} << Action::kRun << QString("/start/../Photos") << none;
        // Joined like any other relative name, an empty argument would open the start directory
        // itself, so it has to count as no argument at all.
        QTest::newRow("empty folder is none") << QStringList{""} << Action::kRun << none << none;
        // After "--" nothing is an option any more, so "--Photos" is joined to the start directory
        // as a plain name.
        QTest::newRow("folder named like an option after --")
            << QStringList{"--", "--Photos"} << Action::kRun << QString("/start/--Photos") << none;
        // On failure the folder stays empty, and the text is a whole line with its line break,
        // ready to be written out.
        QTest::newRow("two folders") << QStringList{"a", "b"} << Action::kFail << none
                                     << QString("Only one folder can be opened; 2 were given.\n");
        // The message names the option without its dashes: "--recursive" is reported as
        // 'recursive'.
        QTest::newRow("unknown option") << QStringList{"--recursive"} << Action::kFail << none
                                        << QString("Unknown option 'recursive'.\n");
        QTest::newRow("version") << QStringList{"--version"} << Action::kShowVersion << none
                                 << QString("Quillomate 1.0\n");
        // The short form counts as well, and its place after the folder makes no difference; the
        // folder is dropped from the request.
        QTest::newRow("version wins over a folder")
            << QStringList{"Photos", "-v"} << Action::kShowVersion << none
            << QString("Quillomate 1.0\n");
    }
    void parsesTheArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(Action, action);
        QFETCH(QString, folder);
        QFETCH(QString, text);
        // The rows hold only what follows the program name. The parser expects the full list, so
        // the name is put in front here; without it the first argument would be taken for the
        // name.
        const ui::StartRequest request =
            ui::ParseCommandLine(QStringList{"quillomate"} + arguments, "/start");
        QCOMPARE(request.action, action);
        QCOMPARE(request.folder, folder);
        QCOMPARE(request.text, text);
    }

    // QApplication takes its own options out only once it has a display.
    void theToolkitsOptionsAreLeftOut_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("left");
        // These options use up the item after them, with one dash or two: "xcb" goes with
        // "-platform" and ":1" with "--display", so one of the five items is left.
        QTest::newRow("with their values")
            << QStringList{"-platform", "xcb", "Photos", "--display", ":1"}
            << QStringList{"Photos"};
        // A flag, or an option with its value joined by "=", must not take the next item along;
        // otherwise "a" would vanish after "-qmljsdebugger=port:1".
        QTest::newRow("flags and joined values")
            << QStringList{"-reverse", "--style=fusion", "-qmljsdebugger=port:1", "a"}
            << QStringList{"a"};
        // The option goes even though its value is missing, and the search for that value must
        // stop at the end of the list.
        QTest::newRow("a value missing at the end")
            << QStringList{"b", "-style"} << QStringList{"b"};
        // Names are matched whole, so "-platformx" is not taken for "-platform" with something
        // added, and a lone dash is no option. What stays here is left for the program's own
        // parser to judge.
        QTest::newRow("unknown options stay") << QStringList{"--bogus", "-platformx", "-"}
                                              << QStringList{"--bogus", "-platformx", "-"};
    }
    void theToolkitsOptionsAreLeftOut() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, left);
        // The program name has to stay in first place, since ParseCommandLine takes a list that
        // begins with it.
        QCOMPARE(ui::WithoutToolkitOptions(QStringList{"quillomate"} + arguments),
                 QStringList{"quillomate"} + left);
    }

    // The program itself, where no window system can be reached: a bad
    // command line is one line and status 1, not an abort in QApplication.
    void aBadCommandLineIsAnsweredWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("unknown option") << QStringList{"--bogus"} << "Unknown option 'bogus'.\n";
        QTest::newRow("two folders")
            << QStringList{"a", "b"} << "Only one folder can be opened; 2 were given.\n";
        // The error names only 'bogus', so "-platform" and its value must be gone before the
        // parser looks for unknown options.
        QTest::newRow("after a toolkit option")
            << QStringList{"-platform", "xcb", "--bogus"} << "Unknown option 'bogus'.\n";
    }
    void aBadCommandLineIsAnsweredWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        // A copy is changed, so the test process keeps its own display. QT_QPA_PLATFORM goes too:
        // a test run set to "offscreen" would pass that on, and the child could then start without
        // any window system.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(name);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUILLOMATE_PROGRAM), arguments);
        // The wait is one minute. It also gives false when the program could not be started, so
        // the checks below concern a process that really ran.
        QVERIFY(program.waitForFinished(60000));
        // The exit code means something only after a normal exit, so an abort has to be ruled out
        // first.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        // The whole of the error stream is compared, so a toolkit warning beside the one line
        // would fail the row too.
        QCOMPARE(QString::fromLocal8Bit(program.readAllStandardError()), error);
        QCOMPARE(program.readAllStandardOutput(), QByteArray());
    }

    // Help is compared for two program names, a bare one and a full path: the text must not depend
    // on how the program was called.
    void helpNamesTheFolderAndTheOptions() {
        const ui::StartRequest request = ui::ParseCommandLine({"quillomate", "--help"}, "/start");
        QCOMPARE(request.action, Action::kShowHelp);
        for (const char* part : {"Usage: quillomate [options] [folder]", "--help", "--version",
                                 "The folder to open instead of the desktop."})
            QVERIFY2(request.text.contains(QLatin1String(part)), part);
        // Qt's own parser answers --help-all; this one must not open the window.
        QCOMPARE(ui::ParseCommandLine({"/usr/bin/quillomate", "--help-all"}, "/start").text,
                 request.text);
    }

    // The argument goes the whole way: parsed against the start directory,
    // then opened in the window as the program does at start, its reads not
    // waited for.
    void opensTheFolderGiven_data() {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("opened");  // relative to the sandbox; empty: stays on desktop
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("rerooted");  // else the tree keeps the desktop above it

        // Photos holds a.jpg and b.jpg, and t.jpg lies one level down in Trip. The count covers
        // the folder itself and not what is below it, hence 2.
        QTest::newRow("relative folder") << "Photos"
                                         << "home/Desktop/Photos"
                                         << "2 files( with type *.jpg)" << QString() << false;
        QTest::newRow("trailing separator") << "Photos/"
                                            << "home/Desktop/Photos"
                                            << "2 files( with type *.jpg)" << QString() << false;
        // The parser passes "Photos/Trip/.." on uncut; the window has to show the resolved folder,
        // without the dots, in its title and path box.
        QTest::newRow("dot-dot") << "Photos/Trip/.."
                                 << "home/Desktop/Photos"
                                 << "2 files( with type *.jpg)" << QString() << false;
        QTest::newRow("nested folder") << "Photos/Trip"
                                       << "home/Desktop/Photos/Trip"
                                       << "1 files( with type *.jpg)" << QString() << false;
        QTest::newRow("outside the desktop") << "../Elsewhere"
                                             << "home/Elsewhere"
                                             << "1 files( with type *.jpg)" << QString() << false;
        // The tree shows no hidden folder: there is no way down to it.
        QTest::newRow("below a hidden folder") << ".hidden/Inside"
                                               << "home/Desktop/.hidden/Inside"
                                               << "1 files( with type *.jpg)" << QString() << true;
        // The "%1" is filled with the desktop's path at the end of the test. The window stays on
        // the desktop, whose only picture is d.jpg, so the count is 1.
        QTest::newRow("missing folder") << "Nowhere" << QString() << "1 files( with type *.jpg)"
                                        << "The folder \"%1/Nowhere\" does not exist." << false;
        QTest::newRow("a file, not a folder")
            << "Photos/a.jpg" << QString() << "1 files( with type *.jpg)"
            << "\"%1/Photos/a.jpg\" is not a folder." << false;
    }
    void opensTheFolderGiven() {
        QFETCH(QString, argument);
        QFETCH(QString, opened);
        QFETCH(QString, count);
        QFETCH(QString, error);
        QFETCH(bool, rerooted);
        // The desktop and its files are in place before the window is made, so its first read
        // cannot miss any of them.
        const QString desktop = sandbox->MakeFolder("home/Desktop");
        sandbox->MakeFolder("home/Desktop/Photos/Trip");
        sandbox->MakeFolder("home/Desktop/.hidden/Inside");
        sandbox->MakeFolder("home/Elsewhere");
        Touch(desktop + "/d.jpg");
        Touch(desktop + "/Photos/a.jpg");
        Touch(desktop + "/Photos/b.jpg");
        Touch(desktop + "/Photos/Trip/t.jpg");
        Touch(desktop + "/.hidden/Inside/h.jpg");
        Touch(sandbox->Path("home/Elsewhere/e.jpg"));
        windows = std::make_unique<Windows>(*sandbox);
        // With this off, OpenFolder may return while the folder is still being read. The count is
        // therefore checked only after WaitForReads.
        mainWindow().AwaitEveryRead(false);

        // The desktop serves as the start directory, which is why "../Elsewhere" leads to
        // home/Elsewhere.
        const ui::StartRequest request = ui::ParseCommandLine({"quillomate", argument}, desktop);
        QCOMPARE(request.action, Action::kRun);
        ui::Guarded(&mainWindow(), [&] { mainWindow().OpenFolder(request.folder); });
        WaitForReads(mainWindow());

        const QString shown = opened.isEmpty() ? desktop : sandbox->Path(opened);
        QCOMPARE(mainWindow().windowTitle(), QString("Quillomate v.1.0 (%1)").arg(shown));
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(), count);
        auto* tree = Find<ui::FolderTree>(mainWindow(), "folderTree");
        QCOMPARE(QString::fromStdString(tree->SelectedPath()), shown);
        // An empty root means the tree still has its usual top. When it is re-rooted, the root is
        // the very path from the request.
        QCOMPARE(tree->Root(), rerooted ? request.folder : QString());
        // Up from it the tree leads to the desktop, and from there anywhere.
        if (!rerooted)
            QCOMPARE(tree->model()->index(0, 0).data().toString(), QStringLiteral("Desktop"));
        // The path box stays empty while the window is on its starting desktop; it is filled only
        // once a folder has been opened.
        QCOMPARE(Find<ui::PathEdit>(mainWindow(), "pathEdit")->text(),
                 opened.isEmpty() ? QString() : shown);
        // The full list is compared, so a failure reported twice fails the row as surely as one
        // not reported.
        QCOMPARE(prompts->errors,
                 error.isEmpty() ? QStringList() : QStringList{error.arg(desktop)});
    }

    // From a tree re-rooted on the folder given, the path box leads back:
    // the root typed alone is taken.
    void aTypedRootLeadsBackFromTheFolderGiven() {
        // A folder below a hidden one is used because it forces the tree to re-root, which is the
        // state this test starts from.
        const QString inside = sandbox->MakeFolder("home/Desktop/.hidden/Inside");
        windows = std::make_unique<Windows>(*sandbox);
        mainWindow().OpenFolder(inside);
        auto* tree = Find<ui::FolderTree>(mainWindow(), "folderTree");
        QCOMPARE(tree->Root(), inside);
        auto* path = Find<ui::PathEdit>(mainWindow(), "pathEdit");
        path->setFocus();
        // The box already holds the opened path. With all of it selected, the typed character
        // replaces it and leaves "/" alone.
        path->selectAll();
        // No Enter follows: the change of text by itself must move the tree, and the checks come
        // straight after it without waiting.
        QTest::keyClicks(path, QStringLiteral("/"));
        QCOMPARE(tree->Root(), QStringLiteral("/"));
        QCOMPARE(tree->SelectedPath(), std::string("/"));
        QCOMPARE(mainWindow().windowTitle(), QString("Quillomate v.1.0 (/)"));
        QVERIFY(prompts->errors.isEmpty());
    }

    // The path box waits for a second typed character before it re-roots;
    // a "/" given whole is meant.
    void opensTheFileSystemRoot() {
        // This window's tree has not been re-rooted, unlike in the test before, and the path comes
        // by a call and not by typing.
        windows = std::make_unique<Windows>(*sandbox);
        mainWindow().OpenFolder("/");
        QCOMPARE(mainWindow().windowTitle(), QString("Quillomate v.1.0 (/)"));
        QCOMPARE(Find<ui::PathEdit>(mainWindow(), "pathEdit")->text(), QString("/"));
        QVERIFY(prompts->errors.isEmpty());
    }
};

// The class is declared in a source file, so the moc output that belongs to it is included below;
// without it the Q_OBJECT parts would not link.
QTEST_MAIN(CommandLineTest)
#include "test_command_line.moc"
