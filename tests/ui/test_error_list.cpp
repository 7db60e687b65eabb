// The error-list window: its text, the edit switch, the menu and saving.
#include <sys/resource.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ui/process_setup.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

// Works the error-list window through its named widgets and actions, and checks its text, keys,
// menu and saved files. Each test gets a new sandbox, prompter and window, made in that order and
// dropped in reverse. Save paths are queued in the prompter before the save action is triggered;
// it answers in place of a dialog and keeps the proposed names and error messages for the checks.
// Two tests leave this pattern: one drops the prompter to reach the real dialog, the other lowers
// the file-size limit of the whole process and puts it back.
class ErrorListTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Sandbox> sandbox;
    // The window is never handed this object. It is in force while it exists, and resetting it
    // brings the real dialogs back.
    std::unique_ptr<RecordingPrompter> prompts;
    std::unique_ptr<ui::ErrorListWindow> window;

    // Saves through the menu action and returns the bytes on disk. The file is opened without text
    // mode, so line breaks are compared exactly as written.
    QByteArray SaveAs(const QString& name) {
        const QString file = sandbox->Path(name);
        // The answer must be queued first: the action asks for a path and writes the file before
        // trigger returns.
        prompts->save_answers.push_back(file);
        Find<QAction>(*window, "saveToFileAction")->trigger();
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }

  private slots:
    // Needed before the file-size test in particular. Going over that limit raises SIGXFSZ, which
    // by default ends the process.
    void initTestCase() { ui::SetUpProcess(); }
    void init() {
        sandbox = std::make_unique<Sandbox>();
        prompts = std::make_unique<RecordingPrompter>();
        window = std::make_unique<ui::ErrorListWindow>();
    }
    void cleanup() {
        window.reset();
        prompts.reset();
        sandbox.reset();
    }

    void startsReadOnlyWithNoError() {
        QCOMPARE(window->windowTitle(), QStringLiteral("Virhelista"));
        QVERIFY(Find<QPlainTextEdit>(*window, "errorText")->isReadOnly());
        QCOMPARE(Find<QPlainTextEdit>(*window, "errorText")->lineWrapMode(),
                 QPlainTextEdit::NoWrap);
        QVERIFY(Find<QPlainTextEdit>(*window, "errorText")->font().fixedPitch());
        // The opening text is saved with a CR LF after it, like any line added later.
        QCOMPARE(SaveAs("first.txt"), QByteArray("No Error.\r\n"));
        QCOMPARE(prompts->proposals, QStringList{"Quillomate v.1.0 Error List.txt"});
    }

    void linesAreAppendedAfterALineBreak() {
        // A new window already holds the "No Error." line, which would otherwise come before the
        // lines under test.
        window->Clear();
        QCOMPARE(window->Text(), QString());
        window->AddLines({"one", "two"});
        window->AddLine("three");
        QCOMPARE(window->Text(), QStringLiteral("one\r\ntwo\r\nthree\r\n"));
        // The user removed the last line break: the next line goes after a new one.
        Find<QPlainTextEdit>(*window, "errorText")->setPlainText(QStringLiteral("edited"));
        // The break goes in front when the text does not end with one, and the added line then
        // gets none behind it: "edited" becomes "edited\r\nfour".
        window->AddLine("four");
        QCOMPARE(window->Text(), QStringLiteral("edited\r\nfour"));
        // Spaces and control characters go from both ends, "\x01" among them, while the space
        // between x and y stays.
        QCOMPARE(ui::TrimControl(QStringLiteral(" \r\n\tx y\x01\r\n")), QStringLiteral("x y"));
    }

    void allowEditTogglesReadOnlyAndKeepsEdits() {
        Find<QAction>(*window, "allowEditAction")->trigger();
        QVERIFY(Find<QAction>(*window, "allowEditAction")->isChecked());
        QVERIFY(!Find<QPlainTextEdit>(*window, "errorText")->isReadOnly());
        // setPlainText works on a read-only editor as well; what matters is that switching back to
        // read-only does not restore the earlier text.
        Find<QPlainTextEdit>(*window, "errorText")->setPlainText(QStringLiteral("my notes"));
        Find<QAction>(*window, "allowEditAction")->trigger();
        QVERIFY(!Find<QAction>(*window, "allowEditAction")->isChecked());
        QVERIFY(Find<QPlainTextEdit>(*window, "errorText")->isReadOnly());
        QCOMPARE(window->Text(), QStringLiteral("my notes"));
    }

    void showIsMaximizedFirstAndClosingOnlyHides() {
        window->AddLine("kept");
        window->Show();
        QVERIFY(window->isVisible());
        QVERIFY(window->isMaximized());
        Find<QPushButton>(*window, "okButton")->click();
        QVERIFY(!window->isVisible());
        QVERIFY(window->Text().contains("kept"));
        // The same window object is shown a second time, so closing must neither destroy it nor
        // empty it.
        window->Show();
        QVERIFY(window->isVisible());
    }

    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<Qt::Key>("key");
        // Return and the keypad's Enter are different keys in Qt, so each row tries one of them.
        QTest::newRow("OK, Return") << "okButton" << Qt::Key_Return;
        QTest::newRow("Additional Tasks, Enter") << "additionalTasksButton" << Qt::Key_Enter;
    }
    void enterPressesTheFocusedButton() {
        QFETCH(QString, button);
        QFETCH(Qt::Key, key);
        window->Show();
        auto* pressed = Find<QPushButton>(*window, qPrintable(button));
        QSignalSpy clicks(pressed, &QPushButton::clicked);
        pressed->setFocus();
        QTest::keyClick(pressed, key);
        // Exactly one click: the key must not be handled by the button and then again by the
        // window.
        QCOMPARE(clicks.count(), 1);
        // In the second row the press has opened this menu, which would catch the keys sent next.
        // In the first row the press has hidden the window, so it is shown again below.
        Find<QMenu>(*window, "tasksMenu")->hide();
        // Elsewhere Enter presses nothing: OK is not the default button.
        window->Show();
        QSignalSpy ok(Find<QPushButton>(*window, "okButton"), &QPushButton::clicked);
        auto* text = Find<QPlainTextEdit>(*window, "errorText");
        text->setFocus();
        QTest::keyClick(text, Qt::Key_Return);
        QCOMPARE(ok.count(), 0);
    }

    void additionalTasksPopsTheMenuAtItsButton() {
        window->move(100, 80);
        window->Show();
        auto* button = Find<QPushButton>(*window, "additionalTasksButton");
        button->click();
        // The menu may appear only after the click has returned, so its visibility is polled.
        QTRY_VERIFY(Find<QMenu>(*window, "tasksMenu")->isVisible());
        // The point (0, height) of the button is its lower left corner, so the menu hangs directly
        // below it.
        QCOMPARE(Find<QMenu>(*window, "tasksMenu")->pos(),
                 button->mapToGlobal(QPoint(0, button->height())));
        Find<QMenu>(*window, "tasksMenu")->hide();
        const QList<QAction*> items = Find<QMenu>(*window, "tasksMenu")->actions();
        // The separator counts as an action, so two commands make three items.
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QStringLiteral("Allow Edit"));
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->text(), QStringLiteral("Save To File..."));
    }

    void savingWritesTheTextExactly() {
        const QString file = sandbox->Path("list");  // no extension is added
        QFile old(file);
        old.open(QIODevice::WriteOnly);
        // The old file is much longer than the 36 bytes written over it. If it were not cut to
        // size, a tail of x's would follow the new text.
        old.write(QByteArray(500, 'x'));
        old.close();
        window->Clear();
        window->AddLines({"001:  \"ä.jpg\" => \"0002_ä.jpg\"", "x"});
        // The text is written as UTF-8 with no byte order mark in front: each "ä" is the two bytes
        // c3 a4.
        QCOMPARE(SaveAs("list"),
                 QByteArray("001:  \"\xc3\xa4.jpg\" => \"0002_\xc3\xa4.jpg\"\r\nx\r\n"));
        QVERIFY(!QFile::exists(file + ".txt"));
        // The second save proposes the full path chosen in the first.
        Find<QPlainTextEdit>(*window, "errorText")->setPlainText(QString());
        QCOMPARE(SaveAs("empty"), QByteArray());
        QCOMPARE(prompts->proposals.last(), file);
        QCOMPARE(QFileInfo(sandbox->Path("empty")).size(), 0);
        // Cancelled: nothing written.
        Find<QAction>(*window, "saveToFileAction")->trigger();
        // Both queued paths are used up, so the last save got no path. That counts as a cancel,
        // which is no error.
        QVERIFY(prompts->errors.isEmpty());
    }

    // The real save dialog, with the user's configuration folder in the sandbox.
    void savingLeavesNoFileDialogHistory() {
        const QString config = sandbox->MakeFolder("user-config");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config);
        prompts.reset();
        const QString file = sandbox->Path("chosen.txt");
        bool answered = false;
        // The timer is set before the save because trigger does not return while the dialog is
        // open; the dialog's own event loop is what fires it.
        QTimer::singleShot(0, this, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // A failed QVERIFY returns only from this lambda, so the test itself looks at
            // "answered" afterwards.
            QVERIFY(dialog != nullptr);
            dialog->selectFile(file);
            // QFileDialog::accept is protected, so it is called by name through the meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
            answered = true;
        });
        Find<QAction>(*window, "saveToFileAction")->trigger();
        QVERIFY(answered);
        QCOMPARE(ReadAll(file), QStringLiteral("No Error.\r\n"));
        // Qt's file dialog normally keeps its history in the user's settings; here the folder must
        // still be empty after a save.
        QCOMPARE(QDir(config).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
        // The user's folder is in force again for anything else that asks.
        QCOMPARE(QSettings(QSettings::NativeFormat, QSettings::UserScope, "QtProject").fileName(),
                 config + "/QtProject.conf");
    }

    void aFileThatCannotBeCreated() {
        // Neither "missing" nor "folder" exists, and saving does not create parent folders.
        const QString file = sandbox->Path("missing/folder/list.txt");
        prompts->save_answers.push_back(file);
        Find<QAction>(*window, "saveToFileAction")->trigger();
        QCOMPARE(prompts->errors, QStringList{QStringLiteral("Cannot create file %1.").arg(file)});
        QVERIFY(!QFile::exists(file));
    }

    void aWriteThatStopsPartWayKeepsTheOldFile() {
        const QString file = sandbox->Path("kept.txt");
        QFile old(file);
        old.open(QIODevice::WriteOnly);
        old.write("old");
        old.close();
        window->Clear();
        // 4096 characters are four times the limit of 1024 bytes set below, so the write has to
        // fail after it has begun.
        window->AddLine(QString(4096, QLatin1Char('e')));
        // A file-size limit stops root's writes too, as a full disk would;
        // the program, set up as it runs, is not killed for it.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        // Only the soft limit is lowered. An unprivileged process may raise it again up to the
        // hard limit, but could not raise a lowered hard limit.
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        prompts->save_answers.push_back(file);
        Find<QAction>(*window, "saveToFileAction")->trigger();
        // The limit goes back before any check, because a failed QCOMPARE leaves the function and
        // would keep it for the tests that follow.
        setrlimit(RLIMIT_FSIZE, &saved);
        QCOMPARE(prompts->errors, QStringList{"Stream write error."});
        // The old content must survive, so the new text may not take the file's place until it has
        // been written in full.
        QCOMPARE(ReadAll(file), QStringLiteral("old"));
    }
};

QTEST_MAIN(ErrorListTest)
#include "test_error_list.moc"
