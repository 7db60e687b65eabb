// Options and window bounds survive a restart; unreadable values and a store
// that cannot be written are reported.
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QLockFile>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <sys/inotify.h>
#include <unistd.h>

#include "settings/settings_store.h"
#include "ui/widgets/spin_edit.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

// Takes the program through start and close and checks what passes between the ini file and the
// main window. A test may prepare the file with WriteIni(), then calls Start(), which loads it,
// and Stop(), which closes the main window and so saves it. Stored() reads single values back, and
// a second Start() shows whether they are restored. The file lies in the fixture's sandbox, and
// the recorded prompts tell what the user would have been told.
class SettingsTest : public WindowFixture {
    Q_OBJECT

  private:
    // The old windows are destroyed before the new ones are built; a plain assignment would have
    // both alive for a moment. The prompts are reset before the start and not after it, because
    // greetings and load errors are what many tests look at.
    void Start() {
        windows.reset();
        prompts->Reset();
        windows = std::make_unique<Windows>(*sandbox);
    }
    // Closes the main window without destroying it, so a test can still ask for its geometry
    // afterwards.
    void Stop() { mainWindow().close(); }
    // Replaces the whole file. The body needs one Name=value per line, and it has to be written
    // before Start() to be loaded.
    void WriteIni(const QByteArray& body) {
        QDir().mkpath(QFileInfo(sandbox->ConfigFile()).absolutePath());
        QFile file(sandbox->ConfigFile());
        file.open(QIODevice::WriteOnly);
        file.write("[Quillomate]\n" + body);
    }
    // Opens the file anew with its own QSettings, apart from the program's store. A missing key
    // comes back as an empty text, which toInt() would turn into 0.
    QString Stored(const QString& name) {
        QSettings ini(sandbox->ConfigFile(), QSettings::IniFormat);
        return ini.value("Quillomate/" + name).toString();
    }

  private slots:
    void init() { SetUpFixture(); }
    void cleanup() { TearDownFixture(); }

    // The other tests prepare and read the sandbox's file, so they test the store only as long as
    // both paths agree.
    void storeLivesInTheUsersConfigFolder() {
        QCOMPARE(SettingsStore::Location(), sandbox->ConfigFile());
    }

    void firstRunGreetsAndUsesTheDefaults() {
        Start();
        const QSize screen = QGuiApplication::primaryScreen()->size();
        QCOMPARE(prompts->messages, QStringList{"Welcome to use Quillomate v.1.0 first time!"});
        // A first start leaves 40 pixels at the left and right, 10 above and 90 below: a screen of
        // 1920 x 1080 gives 1840 x 980 at (40, 10).
        QCOMPARE(mainWindow().frameGeometry(),
                 QRect(40, 10, screen.width() - 80, screen.height() - 100));
        QCOMPARE(Find<QComboBox>(mainWindow(), "extensionBox")->currentText(),
                 QStringLiteral("*.jpg"));
        QCOMPARE(Find<QComboBox>(mainWindow(), "maskBox")->currentText(), QStringLiteral("0000_"));
        QCOMPARE(Find<QComboBox>(mainWindow(), "orderBox")->currentIndex(), 0);
        QCOMPARE(Find<ui::SpinEdit>(mainWindow(), "startNumberEdit")->Text(), QStringLiteral("1"));
        QVERIFY(!Find<QCheckBox>(mainWindow(), "invertBox")->isChecked());
        QVERIFY(!Find<QCheckBox>(mainWindow(), "shotsBox")->isChecked());
        QCOMPARE(mainWindow().LoadedWindowState(), 0);
        Stop();
        const QStringList expected{"Left=40",
                                   "Top=10",
                                   QStringLiteral("Width=%1").arg(screen.width() - 80),
                                   QStringLiteral("Height=%1").arg(screen.height() - 100),
                                   "FilterEd=*.jpg",
                                   "MaskEd=0000_",
                                   "OrderPop=0",
                                   "StartNum=1",
                                   "Invert=0",
                                   "ReplaceNumbers=0",
                                   "KeepShotsTogether=0",
                                   "WindowState=0"};
        // Read as plain text, not through QSettings, so that the exact spelling is checked, such
        // as Invert=0 and not false. The line break added in the search below keeps Left=40 from
        // matching Left=400.
        const QString ini = ReadAll(sandbox->ConfigFile());
        QVERIFY2(ini.startsWith("[Quillomate]"), qPrintable(ini));
        for (const QString& line : expected) QVERIFY2(ini.contains(line + "\n"), qPrintable(line));
    }

    // Each write of the store is a new file synced to disk and put in place
    // (IN_CREATE the first time, IN_MOVED_TO after): ten of them made
    // the program take seconds to end after its window closed.
    void closingWritesTheStoreOnce() {
        Start();
        const QString folder = QFileInfo(sandbox->ConfigFile()).absolutePath();
        // inotify can only watch a folder that exists, and the watch has to be in place before the
        // close that writes into it.
        QVERIFY(QDir().mkpath(folder));
        // Non-blocking, so that read() fails once the events are used up and the loop below ends;
        // otherwise it would wait for an event that does not come.
        const int watch = inotify_init1(IN_NONBLOCK);
        QVERIFY(watch >= 0);
        QVERIFY(inotify_add_watch(watch, QFile::encodeName(folder).constData(),
                                  IN_CREATE | IN_MOVED_TO) >= 0);
        Stop();
        int writes = 0;
        // Aligned for the event struct, since the bytes are read through a pointer to it.
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t got; (got = read(watch, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                // Temporary and lock files in the same folder raise events too, so only those that
                // bear the store's own name are counted.
                if (event->len > 0 && QLatin1String(event->name) == QLatin1String("Quillomate.ini"))
                    ++writes;
                // Events vary in length: a fixed header is followed by len bytes of name, which
                // include the padding.
                at += sizeof(inotify_event) + event->len;
            }
        }
        close(watch);
        QCOMPARE(writes, 1);
        QCOMPARE(Stored("Left"), QStringLiteral("40"));
        QCOMPARE(Stored("WindowState"), QStringLiteral("0"));
    }

    void secondRunRestoresOptionsAndBoundsExactly() {
        Start();
        mainWindow().setGeometry(120, 130, 640, 480);
        Find<QComboBox>(mainWindow(), "extensionBox")
            ->setEditText(QStringLiteral("*.jpg; *.png,x=1"));
        // A letter beyond ASCII and a trailing blank, both easily lost in a text file.
        Find<QComboBox>(mainWindow(), "maskBox")->setEditText(QStringLiteral("ä000 "));
        Find<QComboBox>(mainWindow(), "orderBox")->setCurrentIndex(1);
        // A dollar sign marks a hexadecimal number: $20 is 2 * 16 = 32. The value is stored in
        // decimal, so the next start shows 32 and not the text typed.
        Find<ui::SpinEdit>(mainWindow(), "startNumberEdit")->SetText(QStringLiteral("$20"));
        Find<QCheckBox>(mainWindow(), "invertBox")->setChecked(true);
        Find<QCheckBox>(mainWindow(), "replaceBox")->setChecked(true);
        Find<QCheckBox>(mainWindow(), "shotsBox")->setChecked(true);
        Stop();
        QCOMPARE(Stored("StartNum"), QStringLiteral("32"));
        QCOMPARE(Stored("Invert"), QStringLiteral("1"));
        QCOMPARE(Stored("ReplaceNumbers"), QStringLiteral("1"));
        QCOMPARE(Stored("KeepShotsTogether"), QStringLiteral("1"));
        Start();
        QVERIFY(prompts->messages.isEmpty());
        QCOMPARE(mainWindow().frameGeometry(), QRect(120, 130, 640, 480));
        QCOMPARE(Find<QComboBox>(mainWindow(), "extensionBox")->currentText(),
                 QStringLiteral("*.jpg; *.png,x=1"));
        QCOMPARE(Find<QComboBox>(mainWindow(), "maskBox")->currentText(), QStringLiteral("ä000 "));
        QCOMPARE(Find<QComboBox>(mainWindow(), "orderBox")->currentIndex(), 1);
        QCOMPARE(Find<ui::SpinEdit>(mainWindow(), "startNumberEdit")->Text(), QStringLiteral("32"));
        QVERIFY(Find<QCheckBox>(mainWindow(), "invertBox")->isChecked());
        QVERIFY(Find<QCheckBox>(mainWindow(), "replaceBox")->isChecked());
        QVERIFY(Find<QCheckBox>(mainWindow(), "shotsBox")->isChecked());
    }

    void maximizedWindowComesBackMaximized() {
        Start();
        // Taken before maximizing, because these are the bounds the store must hold, not those of
        // the maximized window.
        const QRect normal = mainWindow().frameGeometry();
        mainWindow().showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow()));
        const QRect maximized = mainWindow().frameGeometry();
        Stop();
        QCOMPARE(Stored("WindowState"), QStringLiteral("2"));
        // Its normal bounds, which a restore gives it.
        QCOMPARE(Stored("Width"), QString::number(normal.width()));
        Start();
        QCOMPARE(mainWindow().LoadedWindowState(), 2);
        // The start only loads the state; this call shows the window in it.
        mainWindow().ShowInLoadedState();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow()));
        QCOMPARE(mainWindow().frameGeometry().size(), maximized.size());
    }

    // The window is framed by the window system; offscreen frames it too.
    void restoredOuterRectangleIsTheStoredOne_data() {
        QTest::addColumn<int>("state");
        QTest::newRow("normal") << 0;
        QTest::newRow("minimized") << 1;
        QTest::newRow("maximized") << 2;
    }
    void restoredOuterRectangleIsTheStoredOne() {
        QFETCH(int, state);
        const QRect normal(120, 130, 640, 480);
        WriteIni(QStringLiteral("Left=120\nTop=130\nWidth=640\nHeight=480\nWindowState=%1\n")
                     .arg(state)
                     .toLatin1());
        // Indexed by the stored number: 0 normal, 1 minimized, 2 maximized.
        const Qt::WindowState shown[] = {Qt::WindowNoState, Qt::WindowMinimized,
                                         Qt::WindowMaximized};
        Start();
        mainWindow().ShowInLoadedState();
        // The frame and the state arrive from the window system some time after the call, so both
        // are waited for. Closing earlier would not test the bounds of a framed window.
        QTRY_VERIFY(mainWindow().frameGeometry() != mainWindow().geometry());
        QTRY_COMPARE(mainWindow().windowState(), Qt::WindowStates(shown[state]));
        Stop();
        QCOMPARE(Stored("WindowState"), QString::number(state));
        const QRect stored(Stored("Left").toInt(), Stored("Top").toInt(), Stored("Width").toInt(),
                           Stored("Height").toInt());
        // In every state the normal bounds that were restored are stored
        // again, so they never grow from one close to the next.
        QCOMPARE(stored, normal);
        Start();
        mainWindow().ShowInLoadedState();
        QTRY_VERIFY(mainWindow().frameGeometry() != mainWindow().geometry());
        QTRY_COMPARE(mainWindow().windowState(), Qt::WindowStates(shown[state]));
        // Leaving the minimized or maximized state must bring back the stored rectangle, frame
        // included.
        mainWindow().showNormal();
        QTRY_COMPARE(mainWindow().frameGeometry(), stored);
    }

    void storedBoundsAreHeldToTheScreen_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QRect>("outer");
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // 600 wide: above the least width the window's controls need.
        QTest::newRow("inside") << QByteArray("Left=100\nTop=50\nWidth=600\nHeight=300\n")
                                << QRect(100, 50, 600, 300);
        // The size is cut to the available area, and the place then has to give way too: at (10,
        // 20) a window as large as the area would stick out.
        QTest::newRow("largest size")
            << QByteArray("Left=10\nTop=20\nWidth=2147483647\nHeight=2147483647\n") << area;
        // QRect::right() is left + width - 1, hence 599 and not 600: in an area whose right() is
        // 1919, a window 600 wide starts at 1320 and ends at 1919. Sums with the largest int would
        // overflow, so the limits have to be applied with care for that.
        QTest::newRow("largest place")
            << QByteArray("Left=2147483647\nTop=2147483647\nWidth=600\nHeight=300\n")
            << QRect(area.right() - 599, area.bottom() - 299, 600, 300);
        // The top is the smallest 32-bit int, the matching edge case on the other side.
        QTest::newRow("above and left")
            << QByteArray("Left=-500\nTop=-2147483648\nWidth=600\nHeight=300\n")
            << QRect(area.topLeft(), QSize(600, 300));
    }
    void storedBoundsAreHeldToTheScreen() {
        QFETCH(QByteArray, ini);
        QFETCH(QRect, outer);
        WriteIni(ini);
        Start();
        // Checked before showing, when there is no frame yet, and again after it: the frame has to
        // fit inside the stored rectangle and not be added around it.
        QCOMPARE(mainWindow().frameGeometry(), outer);
        mainWindow().show();
        QTRY_COMPARE(mainWindow().frameGeometry(), outer);
    }

    void theDesignBoundsAreTheOuterRectangle() {
        // QSettings reads an unquoted comma as a list separator, so Left becomes a list of two and
        // not a text.
        WriteIni("Left=1, 2\n");  // the load stops before any bound
        Start();
        mainWindow().show();
        QTRY_VERIFY(mainWindow().frameGeometry() != mainWindow().geometry());
        QCOMPARE(mainWindow().frameGeometry(), QRect(191, 115, 711, 496));
    }

    // A leading blank is accepted in a number and a trailing one is not, so " 7" gives 7 while "7
    // " falls back to 1; the quotes keep the blanks through the ini format. Invert is true for a
    // number other than 0, such as 2 or -1, and false for yes. The orders run from 0 to 4, and 5
    // or 9 selects none, which is index -1.
    void storedTextsAreReadAsTheFieldsReadThem_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("startNum");
        QTest::addColumn<bool>("invert");
        QTest::addColumn<int>("order");
        QTest::newRow("not a number")
            << QByteArray("StartNum=abc\nInvert=yes\n") << "1" << false << 0;
        QTest::newRow("trailing blank")
            << QByteArray("StartNum=\"7 \"\nInvert=2\n") << "1" << true << 0;
        QTest::newRow("empty") << QByteArray("StartNum=\nInvert=-1\n") << "1" << true << 0;
        QTest::newRow("leading blank") << QByteArray("StartNum=\" 7\"\n") << "7" << false << 0;
        QTest::newRow("hexadecimal")
            << QByteArray("StartNum=$10\nOrderPop=1\n") << "16" << false << 1;
        QTest::newRow("date taken") << QByteArray("OrderPop=2\n") << "1" << false << 2;
        QTest::newRow("no such order") << QByteArray("OrderPop=9\n") << "1" << false << -1;
        QTest::newRow("numbers by value") << QByteArray("OrderPop=3\n") << "1" << false << 3;
        QTest::newRow("own order") << QByteArray("OrderPop=4\n") << "1" << false << 4;
        QTest::newRow("one past own order") << QByteArray("OrderPop=5\n") << "1" << false << -1;
    }
    void storedTextsAreReadAsTheFieldsReadThem() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, startNum);
        QFETCH(bool, invert);
        QFETCH(int, order);
        WriteIni("Left=5\n" + ini);
        Start();
        QCOMPARE(Find<ui::SpinEdit>(mainWindow(), "startNumberEdit")->Text(), startNum);
        QCOMPARE(Find<QCheckBox>(mainWindow(), "invertBox")->isChecked(), invert);
        QCOMPARE(Find<QComboBox>(mainWindow(), "orderBox")->currentIndex(), order);
        // The own order (4) is arranged in the listing: it shows.
        QCOMPARE(Find<QCheckBox>(mainWindow(), "showListingBox")->isChecked(), order == 4);
        // A text that is no number is replaced silently. That differs from a value that is no text
        // at all, which is reported and ends the load.
        QVERIFY(prompts->errors.isEmpty());
        Stop();
        // An order out of range is not kept: OrderPop=9 is stored as -1 at the close.
        QCOMPARE(Stored("OrderPop"), QString::number(order));
    }

    // An empty FilterEd differs from a missing one: it is taken as it is and not replaced by
    // *.jpg. The message has two blanks in a row where the pattern would stand.
    void anEmptyPatternTextListsNothing() {
        WriteIni("Left=5\nFilterEd=\n");
        Start();
        QCOMPARE(Find<QComboBox>(mainWindow(), "extensionBox")->currentText(), QString());
        QTRY_COMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                     QStringLiteral("No file with type  in this directory."));
    }

    // A stored Left of -100 counts as no Left: the greeting comes and the left edge becomes 40.
    // The Top of 33 is still used, so each bound has its own default.
    void storedLeftOfMinus100GreetsAgain() {
        WriteIni("Left=-100\nTop=33\n");
        Start();
        QCOMPARE(prompts->messages, QStringList{"Welcome to use Quillomate v.1.0 first time!"});
        QCOMPARE(mainWindow().frameGeometry().topLeft(), QPoint(40, 33));
    }

    // The faulty value comes first, so the load ends before FilterEd and *.png is not taken over.
    // The window keeps its design bounds, and no greeting follows, as this is not a first run.
    void aValueThatIsNoTextStopsTheLoad() {
        WriteIni("Left=1, 2\nFilterEd=*.png\n");
        Start();
        QCOMPARE(prompts->errors, QStringList{"Invalid data type for 'Left'"});
        QVERIFY(prompts->messages.isEmpty());
        QCOMPARE(mainWindow().geometry(), QRect(191, 115, 711, 496));
        QCOMPARE(Find<QComboBox>(mainWindow(), "extensionBox")->currentText(),
                 QStringLiteral("*.jpg"));
    }

    // Each row puts something of the wrong kind in the way: a file where the store's folder
    // belongs, or a folder where its file belongs. The first stops the creation of the folder, the
    // second the writing of the first value.
    void aStoreThatCannotBeWritten_data() {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QString>("error");
        QTest::newRow("no folder")
            << "config/Quillomate" << false << "Failed to create key Quillomate.";
        QTest::newRow("no file") << "config/Quillomate/Quillomate.ini" << true
                                 << "Failed to set data for 'Left'";
    }
    void aStoreThatCannotBeWritten() {
        QFETCH(QString, blocker);
        QFETCH(bool, folder);
        QFETCH(QString, error);
        if (folder)
            sandbox->MakeFolder(blocker);
        else
            Touch(sandbox->Path(blocker));
        Start();
        // Start-up may report the blocked store as well; what counts here is what closing reports.
        prompts->Reset();
        QSignalSpy closed(&mainWindow(), &ui::MainWindow::Closed);
        Stop();
        // One error for the whole save, not one for each of the twelve values, and the window
        // closes all the same.
        QCOMPARE(prompts->errors, QStringList{error});
        QCOMPARE(closed.count(), 1);
    }

    // QSettings keeps the error of its first read for good, and reads a
    // file again only when it has changed since this process last read it.
    void aGarbageFileIsWrittenAnewWithoutFalseErrors_data() {
        QTest::addColumn<bool>("atStart");
        QTest::newRow("garbage at start") << true;
        QTest::newRow("garbage written while the program runs") << false;
    }
    void aGarbageFileIsWrittenAnewWithoutFalseErrors() {
        QFETCH(bool, atStart);
        const auto spoil = [this] {
            QDir().mkpath(QFileInfo(sandbox->ConfigFile()).absolutePath());
            QFile file(sandbox->ConfigFile());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Quillomate\nLeft=3\n");  // the section's bracket is not closed
        };
        if (atStart) spoil();
        Start();
        if (atStart) QCOMPARE(prompts->errors, QStringList{"Failed to get data for 'Left'"});
        // Spoiled after the start has read the store, so the program meets the garbage for the
        // first time while saving.
        if (!atStart) spoil();
        prompts->Reset();
        Stop();
        QVERIFY2(prompts->errors.isEmpty(), qPrintable(prompts->errors.join('|')));
        // The values must have replaced the garbage. The closed window still exists and gives the
        // left edge to compare with.
        QCOMPARE(Stored("Left"), QString::number(mainWindow().frameGeometry().left()));
        QCOMPARE(Stored("FilterEd"), QStringLiteral("*.jpg"));
        QCOMPARE(Stored("WindowState"), QStringLiteral("0"));
    }

    void closingEndsInTimeWhateverTheFolderHolds_data() {
        QTest::addColumn<bool>("lockFolder");
        QTest::newRow("a folder where the lock file goes") << true;
        QTest::newRow("a lock another program holds") << false;
    }
    void closingEndsInTimeWhateverTheFolderHolds() {
        QFETCH(bool, lockFolder);
        Start();
        const QString lock_path = sandbox->ConfigFile() + ".lock";
        QDir().mkpath(QFileInfo(sandbox->ConfigFile()).absolutePath());
        QLockFile held(lock_path);
        // The two rows block the lock in different ways: a folder at its path keeps the lock file
        // from being created, while a lock held by a running process cannot be taken over as
        // stale.
        if (lockFolder)
            QDir().mkpath(lock_path);
        else
            QVERIFY(held.tryLock());
        prompts->Reset();
        // The spy and the clock start before the close, so they cover all of it, including the
        // time spent on the attempt to save.
        QSignalSpy closed(&mainWindow(), &ui::MainWindow::Closed);
        QElapsedTimer clock;
        clock.start();
        Stop();
        // Closing gives up on the store after a limited time: the window is closed within two
        // seconds, and one message names the file that was not saved.
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(closed.count(), 1);
        QCOMPARE(prompts->errors,
                 QStringList{QStringLiteral("The options were not saved: %1 could not be written "
                                            "in time.")
                                 .arg(sandbox->ConfigFile())});
        // Lets the abandoned writes end; they stop after the one under way.
        if (lockFolder) QDir(lock_path).removeRecursively();
    }
};

QTEST_MAIN(SettingsTest)
#include "test_settings.moc"
