// What the windows do differently on Windows, run under wine: the folder
// tree's places and drives, paths typed in Windows' forms, and the options
// in the registry.
#include <windows.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include "settings/settings_store.h"
#include "ui/command_line.h"
#include "ui/folder_places.h"
#include "ui/folder_tree.h"
#include "ui/widgets/spin_edit.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

namespace {

// Drives a real main window inside a sandboxed home folder and checks what it shows against
// Windows path rules and the registry. A test first makes its folders, files or registry values,
// then calls Open, because the window reads them when it starts; typedFormsResolve needs no window
// and calls the path resolver directly. Text goes in through the path box or the command line, and
// results are read back from the window title, the tree's model, the file list and the recorded
// prompts. Registry checks bypass the settings class and use the Windows API on this key, so they
// see what is really stored.
const wchar_t kSection[] = L"Software\\Quillomate\\Quillomate";

// The tests compare the whole title, so a change of name or version in the window must be made
// here too.
QString Caption(const QString& path) { return QStringLiteral("Quillomate v.1.0 (%1)").arg(path); }

// The value as the registry holds it: its type and, for a string, its text.
std::pair<DWORD, QString> RegistryValue(const wchar_t* name) {
    // Stays paired with the buffer below: size goes in as the buffer's bytes, not characters, and
    // RegGetValueW overwrites it with the bytes it used.
    DWORD type = 0;
    wchar_t text[256] = {};
    DWORD size = sizeof text;
    // Any type is accepted so that a caller can tell a wrong type from a missing value. A value
    // that is absent, or too long for the 256 characters, comes back as REG_NONE with no text.
    if (RegGetValueW(HKEY_CURRENT_USER, kSection, name, RRF_RT_ANY | RRF_NOEXPAND, &type, text,
                     &size) != ERROR_SUCCESS)
        return {REG_NONE, QString()};
    // RegGetValueW ends strings with a null, so the text can be converted without passing a
    // length. For other types the buffer is not text and is left out.
    return {type, type == REG_SZ ? QString::fromWCharArray(text) : QString()};
}

void SetRegistryText(const wchar_t* name, const wchar_t* text) {
    // The registry counts bytes and expects the terminating null among them: "$10" is (3 + 1) * 2
    // = 8 bytes.
    const DWORD bytes = static_cast<DWORD>((wcslen(text) + 1) * sizeof(wchar_t));
    // The key is created if it does not exist yet. A failed QCOMPARE returns from this helper
    // only; the calling test goes on, though it is marked as failed.
    QCOMPARE(RegSetKeyValueW(HKEY_CURRENT_USER, kSection, name, REG_SZ, text, bytes),
             LONG(ERROR_SUCCESS));
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot with the suffix _data supplies the rows for
// the test of the same name. The helpers stand outside the slots section so that they are not run
// as tests.
class OnWindowsTest : public WindowFixture {
    Q_OBJECT

  private:
    // Starts the program afresh, and may be called twice in one test to imitate a restart.
    // Anything the start should find must be in place before the call.
    void Open() {
        // The old windows go first. Assigning the new ones alone would build them while the old
        // still existed. Prompts are cleared in between, so those seen later belong to this start.
        windows.reset();
        prompts->Reset();
        windows = std::make_unique<Windows>(*sandbox);
        mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow()));
    }
    // The reference lasts only until the next Open, which destroys the window that holds the tree.
    ui::FolderTree& tree() { return *Find<ui::FolderTree>(mainWindow(), "folderTree"); }
    QString Native(const QString& relative) {
        return QDir::toNativeSeparators(sandbox->Path(relative));
    }
    // Sets the whole text at once instead of key by key, then waits for the reads it started, so
    // that the checks that follow see the settled window.
    void Type(const QString& text) {
        Find<ui::PathEdit>(mainWindow(), "pathEdit")->setText(text);
        WaitForReads(mainWindow());
    }

  private slots:
    // Runs before each test function and, for tests with data, before each row, so rows do not
    // share a fixture.
    void init() { SetUpFixture(); }
    void cleanup() { TearDownFixture(); }

    // Explorer's desktop: its own folders, then the user's, then the drives.
    void theDesktopHoldsTheUsersFoldersAndTheDrives() {
        sandbox->MakeFolder("home/Desktop/Photos");
        Open();
        QAbstractItemModel* model = tree().model();
        const QModelIndex top = model->index(0, 0);
        QCOMPARE(top.data().toString(), QStringLiteral("Desktop"));
        QStringList labels;
        QStringList paths;
        // Labels and paths are filled in step: the same position in both lists means the same row
        // of the tree.
        for (int row = 0; row < model->rowCount(top); ++row) {
            labels << model->index(row, 0, top).data().toString();
            paths << QString::fromStdString(tree().Model()->PathOf(model->index(row, 0, top)));
        }
        // Four folders and at least one drive. The check also guards the fixed positions read
        // below.
        QVERIFY2(labels.size() >= 5, qPrintable(labels.join(", ")));
        QCOMPARE(labels.mid(0, 4), (QStringList{"Photos", "Documents", "Pictures", "Downloads"}));
        QCOMPARE(paths[0], Native("home/Desktop/Photos"));
        // The expected path is asked of Qt, since the place of the documents folder belongs to the
        // system and not to this test.
        QCOMPARE(paths[1], QDir::toNativeSeparators(QStandardPaths::writableLocation(
                               QStandardPaths::DocumentsLocation)));
        // Matches a name followed by the drive in brackets and captures the letter: "Disk (C:)"
        // gives "C", and so the path "C:\".
        const QRegularExpression drive(QStringLiteral("^.+ \\(([A-Z]):\\)$"));
        // Which other drives exist depends on the machine, so only C is required.
        bool has_c = false;
        for (int row = 4; row < labels.size(); ++row) {
            const QRegularExpressionMatch match = drive.match(labels[row]);
            QVERIFY2(match.hasMatch(), qPrintable(labels[row]));
            QCOMPARE(paths[row], match.captured(1) + QStringLiteral(":\\"));
            has_c = has_c || match.captured(1) == QLatin1String("C");
        }
        QVERIFY(has_c);
        // A drive chosen as the tree's top keeps its name.
        Type(QStringLiteral("C:\\"));
        // The label comes from the list gathered before typing, as the model's top is now the
        // drive itself. The lookup cannot fail, since C was found above.
        QCOMPARE(model->index(0, 0).data().toString(), labels[paths.indexOf("C:\\")]);
        QCOMPARE(mainWindow().windowTitle(), Caption("C:\\"));
    }

    void aClickedFolderIsShownWithBackslashes() {
        sandbox->MakeFolder("home/Desktop/Photos");
        Touch(sandbox->Path("home/Desktop/Photos/a.jpg"));
        Open();
        windows->ClickFolder("Photos");
        QCOMPARE(mainWindow().windowTitle(), Caption(Native("home/Desktop/Photos")));
        QCOMPARE(Find<ui::PathEdit>(mainWindow(), "pathEdit")->text(),
                 Native("home/Desktop/Photos"));
        QCOMPARE(windows->ListNames(), QStringList{"a.jpg"});
    }

    // Each form names the same folder; the caption shows it as Windows writes it.
    void typedPathsInWindowsForms_data() {
        // The sandbox's place is known only at run time, so the rows carry placeholders that the
        // test fills in.
        QTest::addColumn<QString>("typed");
        QTest::newRow("backslashes") << QStringLiteral("<root>\\Photos\\Trip");
        QTest::newRow("slashes") << QStringLiteral("<root>/Photos/Trip");
        QTest::newRow("trailing separator") << QStringLiteral("<root>\\Photos\\Trip\\");
        QTest::newRow("relative") << QStringLiteral("Photos\\Trip");
        QTest::newRow("dot dot") << QStringLiteral("Photos\\..\\Photos\\Trip");
        QTest::newRow("drive relative") << QStringLiteral("<drive>Photos\\Trip");
        QTest::newRow("root relative") << QStringLiteral("<rooted>\\Photos\\Trip");
        QTest::newRow("long prefix") << QStringLiteral("\\\\?\\<root>\\Photos\\Trip");
    }
    void typedPathsInWindowsForms() {
        QFETCH(QString, typed);
        const QString root = Native("home/Desktop");
        // Day gives the tree a child to show beneath Trip, and t.jpg gives the list something to
        // show.
        sandbox->MakeFolder("home/Desktop/Photos/Trip/Day");
        Touch(sandbox->Path("home/Desktop/Photos/Trip/t.jpg"));
        Open();
        // Relative paths count from the listed folder, the process's
        // current directory.
        QCOMPARE(QDir::toNativeSeparators(QDir::currentPath()), root);
        // With a root of "C:\box\Desktop", the drive is "C:" and the rooted part "\box\Desktop",
        // so "<drive>Photos\Trip" becomes "C:Photos\Trip". This relies on the root starting with a
        // drive letter.
        typed.replace("<root>", root)
            .replace("<drive>", root.left(2))
            .replace("<rooted>", root.mid(2));
        Type(typed);
        QVERIFY2(prompts->errors.isEmpty(), qPrintable(prompts->errors.join("\n")));
        // One expected title for every row: a trailing separator, "..", or the long prefix must
        // not survive into it.
        QCOMPARE(mainWindow().windowTitle(), Caption(root + "\\Photos\\Trip"));
        QCOMPARE(tree().model()->index(0, 0).data().toString(), QStringLiteral("Trip"));
        QCOMPARE(tree().model()->index(0, 0, tree().model()->index(0, 0)).data().toString(),
                 QStringLiteral("Day"));
        QCOMPARE(windows->ListNames(), QStringList{"t.jpg"});
    }

    // Where the forms lead without a folder to enter.
    void typedFormsResolve_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("resolved");
        QTest::newRow("absolute") << "D:\\a/b"
                                  << "C:\\x"
                                  << "D:\\a\\b";
        QTest::newRow("relative") << "a/b"
                                  << "C:\\x"
                                  << "C:\\x\\a\\b";
        // The current folder already ends in a separator here, and it must not be doubled.
        QTest::newRow("relative to a root") << "a"
                                            << "C:\\"
                                            << "C:\\a";
        // Drive letters match without regard to case, and the result takes the current folder's
        // spelling.
        QTest::newRow("drive relative, same drive") << "c:a"
                                                    << "C:\\x"
                                                    << "C:\\x\\a";
        // A bare drive means the current folder on it, not its root.
        QTest::newRow("drive alone, same drive") << "C:"
                                                 << "C:\\x"
                                                 << "C:\\x";
        // The system knows another drive's current directory.
        QTest::newRow("drive relative, other drive") << "D:a"
                                                     << "C:\\x"
                                                     << "D:a";
        QTest::newRow("root relative") << "\\a"
                                       << "C:\\x\\y"
                                       << "C:\\a";
        // On a share the root is the server and share together, so both are kept and only "\x" is
        // dropped.
        QTest::newRow("root relative on a share") << "/a"
                                                  << "\\\\server\\share\\x"
                                                  << "\\\\server\\share\\a";
        QTest::newRow("unc") << "//server/share/a"
                             << "C:\\x"
                             << "\\\\server\\share\\a";
        QTest::newRow("relative on a share") << "a"
                                             << "\\\\server\\share"
                                             << "\\\\server\\share\\a";
    }
    // The current folder is passed as an argument, so the result does not hang on the directory
    // the test runs in.
    void typedFormsResolve() {
        QFETCH(QString, typed);
        QFETCH(QString, current);
        QFETCH(QString, resolved);
        QCOMPARE(
            QString::fromStdString(ui::TypedFolderPath(typed.toStdString(), current.toStdString())),
            resolved);
    }

    // Text that names no folder: while it is typed the tree stays as it was;
    // handed over on the command line, it is refused with a message.
    void pathsThatNameNoFolderAreRefused_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QStringLiteral("C:\\no\\such\\folder")
                                 << QStringLiteral("The folder \"%1\" does not exist");
        QTest::newRow("missing, drive relative")
            << QStringLiteral("C:no_such_folder")
            << QStringLiteral("The folder \"%1\" does not exist");
        QTest::newRow("device") << QStringLiteral("\\\\.\\C:")
                                << QStringLiteral("The folder \"%1\" does not exist");
        QTest::newRow("file") << QStringLiteral("<root>\\a.jpg")
                              << QStringLiteral("\"%1\" is not a folder");
    }
    void pathsThatNameNoFolderAreRefused() {
        QFETCH(QString, given);
        QFETCH(QString, message);
        Touch(sandbox->Path("home/Desktop/a.jpg"));
        Open();
        given.replace("<root>", Native("home/Desktop"));
        // Unfinished typing looks just like a wrong path, hence no error is expected here.
        Type(given);
        QVERIFY(prompts->errors.isEmpty());
        QCOMPARE(tree().model()->index(0, 0).data().toString(), QStringLiteral("Desktop"));
        QCOMPARE(mainWindow().windowTitle(), Caption(Native("home/Desktop")));

        // The first argument stands for the program's own name; the second is the folder.
        const ui::StartRequest request = ui::ParseCommandLine(
            {"quillomate.exe", given}, QDir::toNativeSeparators(QDir::currentPath()));
        // Parsing accepts the bad folder; the refusal comes only from OpenFolder.
        QCOMPARE(request.action, ui::StartRequest::Action::kRun);
        try {
            mainWindow().OpenFolder(request.folder);
            QFAIL("opened");
        } catch (const std::exception& error) {
            // The message names the resolved folder, not the text as given: "C:no_such_folder" is
            // reported with its full path.
            QCOMPARE(QString::fromUtf8(error.what()), message.arg(request.folder));
        }
        QCOMPARE(tree().model()->index(0, 0).data().toString(), QStringLiteral("Desktop"));
    }

    // The ten values as strings in HKEY_CURRENT_USER\Software\Quillomate\Quillomate.
    void theOptionsLiveInTheRegistry() {
        QCOMPARE(SettingsStore::Location(),
                 QStringLiteral("\\HKEY_CURRENT_USER\\Software\\Quillomate"));
        Open();
        QCOMPARE(prompts->messages, QStringList{"Welcome to use Quillomate v.1.0 first time!"});
        // A mask set by hand shows that the window's present state is stored, and it is looked for
        // again after the restart. The values are read only after the close.
        Find<QComboBox>(mainWindow(), "maskBox")->setEditText(QStringLiteral("000-"));
        mainWindow().close();
        const std::pair<const wchar_t*, QString> stored[] = {
            {L"Left", "40"},    {L"Top", "10"},     {L"FilterEd", "*.jpg"}, {L"MaskEd", "000-"},
            {L"OrderPop", "0"}, {L"StartNum", "1"}, {L"Invert", "0"},       {L"WindowState", "0"}};
        for (const auto& [name, text] : stored) {
            const auto [type, value] = RegistryValue(name);
            QCOMPARE(type, DWORD(REG_SZ));
            QCOMPARE(value, text);
        }
        // The window's size is not fixed by the test, so it need only be a positive number.
        for (const wchar_t* name : {L"Width", L"Height"}) {
            const auto [type, value] = RegistryValue(name);
            QCOMPARE(type, DWORD(REG_SZ));
            QVERIFY2(value.toInt() > 0, qPrintable(value));
        }

        // Written by another hand, read at the next start.
        SetRegistryText(L"StartNum", L"$10");
        // Any number but zero should tick the box; the program itself wrote "0" for an unticked
        // one.
        SetRegistryText(L"Invert", L"2");
        SetRegistryText(L"FilterEd", L"*.png");
        Open();
        QVERIFY(prompts->messages.isEmpty());
        // The dollar sign marks a hexadecimal number: $10 is 16, and the box shows it in decimal.
        QCOMPARE(Find<ui::SpinEdit>(mainWindow(), "startNumberEdit")->Text(), QStringLiteral("16"));
        QVERIFY(Find<QCheckBox>(mainWindow(), "invertBox")->isChecked());
        QCOMPARE(Find<QComboBox>(mainWindow(), "extensionBox")->currentText(),
                 QStringLiteral("*.png"));
        // Not rewritten above, so this is the mask kept from the first run.
        QCOMPARE(Find<QComboBox>(mainWindow(), "maskBox")->currentText(), QStringLiteral("000-"));
    }

    // A number where a text belongs: the error box, the design values, no
    // welcome.
    void aValueOfAnotherKindIsReported() {
        // Stored as a four-byte number before the window opens, since options are read at the
        // start.
        const DWORD left = 300;
        QCOMPARE(
            RegSetKeyValueW(HKEY_CURRENT_USER, kSection, L"Left", REG_DWORD, &left, sizeof left),
            LONG(ERROR_SUCCESS));
        Open();
        QCOMPARE(prompts->errors, QStringList{"Invalid data type for 'Left'"});
        QVERIFY(prompts->messages.isEmpty());
        QCOMPARE(Find<QComboBox>(mainWindow(), "extensionBox")->currentText(),
                 QStringLiteral("*.jpg"));
    }
};

// Supplies main with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(OnWindowsTest)
#include "test_on_windows.moc"
