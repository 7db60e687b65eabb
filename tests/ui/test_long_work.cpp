// Batches and undo off the window's thread: the progress strip, Cancel and
// Escape, input dropped while work runs, closing mid-batch, and the Undo
// button with Ctrl+Z reaching it after a batch.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <limits>
#include <mutex>
#include <thread>

#include "engine/journal/journal.h"
#include "support/fake_file_system.h"
#include "ui/folder_tree.h"
#include "ui/widgets/busy_work.h"
#include "ui/widgets/spin_edit.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

namespace {

// Holds the worker after its n-th rename until the test lets it go on, so
// that the test acts while a batch is certainly running.
class Gate {
  public:
    // The count runs over the whole life of the gate, so `n` includes renames made by earlier
    // batches. The hold is found by equality: an `n` that has already been passed holds nothing.
    void HoldAfter(std::size_t n) {
        std::lock_guard lock(mutex_);
        hold_at_ = n;
    }
    // Runs on the worker's thread, inside the rename that has just been made. The wait gives the
    // mutex up, so `Held` and `Open` can take it meanwhile. Since the wait tests `open_` first, an
    // `Open` that came early is not lost.
    void Renamed() {
        std::unique_lock lock(mutex_);
        if (++renames_ != hold_at_) return;
        held_ = true;
        // Bounded, so that a failing test cannot hang the run.
        wake_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
    }
    bool Held() {
        std::lock_guard lock(mutex_);
        return held_;
    }
    // Nothing sets `open_` back, so one gate holds the worker once: after this, later renames pass
    // straight through, whatever `HoldAfter` is told.
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        wake_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    std::size_t renames_ = 0;
    // A count that is not reached in practice: a test that does not call `HoldAfter` has its
    // renames pass without a stop.
    std::size_t hold_at_ = std::numeric_limits<std::size_t>::max();
    bool held_ = false;
    bool open_ = false;
};

// The real file system, every rename passing the gate.
class GatedFileSystem final : public FileSystem {
    class GatedDirectory final : public ForwardingDirectory {
      public:
        // Keeps a reference to the gate of the file system that made it, so a folder must not be
        // used after that `GatedFileSystem` is gone.
        GatedDirectory(std::shared_ptr<Directory> real, Gate& gate)
            : ForwardingDirectory(std::move(real)), gate_(gate) {}
        bool Rename(const std::string& from, const std::string& to,
                    ReservationNotes* notes = nullptr) override {
            // The real rename comes first: while the worker is held, the n-th file already has its
            // new name on disk, but the caller has not yet heard of it and cannot have counted it.
            // Failed renames pass the gate and count as well.
            const bool renamed = ForwardingDirectory::Rename(from, to, notes);
            gate_.Renamed();
            return renamed;
        }

      private:
        Gate& gate_;
    };

  public:
    std::shared_ptr<Directory> Enter(const std::string& path) override {
        auto folder = real->Enter(path);
        // A folder that cannot be entered stays null; wrapped, it would look like an open folder
        // to the caller.
        if (!folder) return folder;
        return std::make_shared<GatedDirectory>(std::move(folder), gate);
    }
    std::string CurrentDirectory() override { return real->CurrentDirectory(); }
    bool DirectoryExists(const std::string& path) override { return real->DirectoryExists(path); }
    std::optional<std::vector<std::string>> Subfolders(const std::string& path) override {
        return real->Subfolders(path);
    }
    std::unique_ptr<FileSystem> real = MakeSystemFileSystem();
    Gate gate;
};

// Steps a worker waits for, one after the other, as the test allows them.
class Steps {
  public:
    // Allowing a step allows all those before it, and a lower step given later takes nothing back:
    // `Allow(3)` alone releases waits for 1, 2 and 3.
    void Allow(int step) {
        std::lock_guard lock(mutex_);
        allowed_ = std::max(allowed_, step);
        wake_.notify_all();
    }
    // Returns at once if the step was allowed before the worker got here, so the test and the
    // worker may arrive in either order.
    void WaitFor(int step) {
        std::unique_lock lock(mutex_);
        // Bounded, so that a failing test cannot hang the run.
        wake_.wait_for(lock, std::chrono::seconds(60), [&] { return allowed_ >= step; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    int allowed_ = 0;
};

// Zero-padded to four digits, so that the order of the names is the order of the numbers: 7 gives
// "f0007.jpg". The tests compare this list with the folder's, order included.
QStringList Numbered(int count) {
    QStringList names;
    for (int i = 0; i < count; ++i)
        names << QStringLiteral("f%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
    return names;
}

}  // namespace

// Each test first arranges with `WhileHeld` what is to happen in mid-work, then starts the work
// with a click or key that returns only when the work has ended, and then checks the files on
// disk, the windows and the journals. `Open` makes a new gate, so the renames of one test do not
// count in the next.
class LongWorkTest : public WindowFixture {
    Q_OBJECT

  private:
    QString folder;
    // Points into `own_fs`. The windows are given this bare pointer, so `own_fs` has to outlive
    // them; `cleanup` therefore lets it go only after `TearDownFixture`.
    GatedFileSystem* fs = nullptr;
    std::unique_ptr<GatedFileSystem> own_fs;

    // The files are made before the folder is clicked, so the listing finds them without being
    // read again.
    void Open(int files) {
        for (const QString& name : Numbered(files)) Touch(folder + "/" + name);
        own_fs = std::make_unique<GatedFileSystem>();
        fs = own_fs.get();
        windows = std::make_unique<Windows>(*sandbox, fs);
        mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow()));
        windows->ClickFolder("Many");
        // Alphabetical: row i is file i.
        Find<QComboBox>(mainWindow(), "orderBox")->setCurrentIndex(1);
        // Qt sends `activated` only for a choice made by the user, not for `setCurrentIndex`, so
        // the test sends it itself for the window to take up the new order.
        emit Find<QComboBox>(mainWindow(), "orderBox")->activated(1);
        // Whatever beeped or was asked while opening is forgotten, so that the tests count only
        // what their own actions cause.
        prompts->Reset();
    }
    // Runs `during` once the worker is held after its n-th rename, and lets
    // it go on afterwards.
    void WhileHeld(std::size_t n, const std::function<void()>& during) {
        // Must be called before the work is started. The timer fires only when events are next
        // handled, which is in the loop that runs while the worker works; `during` is copied
        // because this function has long returned by then. What `during` writes to must live until
        // the work ends, as the callers' locals do.
        fs->gate.HoldAfter(n);
        QTimer::singleShot(0, this, [this, during] {
            QTRY_VERIFY_WITH_TIMEOUT(fs->gate.Held(), 30000);
            during();
            fs->gate.Open();
        });
    }
    ui::ProgressStrip* Strip() { return Find<ui::ProgressStrip>(mainWindow(), "progressStrip"); }
    // The window's own record of its focus, which does not need the window to be the active one.
    // With no focus set, the window itself takes the keys, as a key click needs a widget to go to.
    QWidget* Focused() {
        QWidget* focused = mainWindow().focusWidget();
        return focused != nullptr ? focused : &mainWindow();
    }
    // A separate store on the sandbox's state folder, so the tests read what was written to disk
    // and not what the windows remember.
    std::unique_ptr<JournalStore> Journals() {
        return MakeJournalStoreIn(sandbox->Path(QStringLiteral("state")).toStdString());
    }

  private slots:
    void init() {
        SetUpFixture();
        folder = sandbox->MakeFolder(QStringLiteral("home/Desktop/Many"));
    }
    void cleanup() {
        TearDownFixture();
        own_fs.reset();
    }

    // The lambda only notes what it sees, and the checks follow once the click has returned. The
    // starting values (false, -1) fail those checks, so a lambda that did not run cannot pass
    // unnoticed.
    void cancelStopsABatchThatUndoThenTakesBack() {
        Open(3000);
        bool strip_shown = false, busy_cursor = false, controls_off = false;
        QString progress_text;
        int bar_value = -1;
        WhileHeld(1000, [&] {
            // Shown only once the work has run for a third of a second.
            QTRY_VERIFY_WITH_TIMEOUT(Strip()->isVisible(), 5000);
            strip_shown = true;
            progress_text = Find<QLabel>(*Strip(), "progressLabel")->text();
            bar_value = Find<QProgressBar>(*Strip(), "progressBar")->value();
            busy_cursor = QGuiApplication::overrideCursor() != nullptr &&
                          QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
            controls_off = !Find<QPushButton>(mainWindow(), "addButton")->isEnabled() &&
                           !Find<ui::FolderTree>(mainWindow(), "folderTree")->isEnabled() &&
                           !Find<QComboBox>(mainWindow(), "maskBox")->isEnabled() &&
                           !Find<ui::PathEdit>(mainWindow(), "pathEdit")->isEnabled();
            // The stop is asked for while the worker is still inside its 1000th rename. That file
            // is already renamed, so the batch ends with 1000 files done, one more than the strip
            // showed.
            QTest::mouseClick(Find<QPushButton>(*Strip(), "cancelWorkButton"), Qt::LeftButton);
        });
        Find<QPushButton>(mainWindow(), "addButton")->click();
        QVERIFY(strip_shown);
        // Held inside its 1000th rename: 999 are done.
        const QLocale locale;
        QVERIFY2(
            progress_text.startsWith(
                QStringLiteral("%1 of %2 files").arg(locale.toString(999), locale.toString(3000))),
            qPrintable(progress_text));
        QVERIFY(progress_text.contains(QStringLiteral(" left")));
        // 999 of 3000 is 0.333, which the bar shows as 333 thousandths.
        QCOMPARE(bar_value, 333);
        QVERIFY(busy_cursor);
        QVERIFY(controls_off);
        // All back as it was once the work has ended.
        QVERIFY(!Strip()->isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        QVERIFY(Find<ui::FolderTree>(mainWindow(), "folderTree")->isEnabled());

        const QStringList names = FilesIn(folder);
        // The files count from 0 and the added numbers from 1: f0000 to f0999 became 0001_ to
        // 1000_, and f1000 is the first one left alone. Digits sort before letters, so the renamed
        // files lead the list.
        QCOMPARE(names.filter(QRegularExpression("^\\d{4}_")).size(), 1000);
        QCOMPARE(names.first(), QStringLiteral("0001_f0000.jpg"));
        QVERIFY(names.contains(QStringLiteral("f1000.jpg")));
        QVERIFY(windows->errors().Text().endsWith(
            QStringLiteral("Cancelled: 1000 of 3000 files renamed.\r\n")));
        QVERIFY(windows->errors().isVisible());
        QVERIFY(prompts->messages.isEmpty());
        QCOMPARE(prompts->beeps, 1);

        // Recorded as a finished batch: nothing to recover, and undone like any other.
        auto journals = Journals();
        QVERIFY(FindUnfinishedBatches(*journals, *fs).empty());
        QVERIFY(ReadJournals(*journals).back().cancelled);
        QVERIFY(Find<QPushButton>(mainWindow(), "undoButton")->isVisible());
        QTest::keyClick(Focused(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FilesIn(folder), Numbered(3000));
        QCOMPARE(prompts->messages,
                 QStringList{"The last batch was undone: 1000 files have their old names again."});
    }

    // An undo looks at every file before its first rename, which took over
    // a minute on a big folder: the rate and the time left count from the
    // first file done, not from the start of the work. The clock is the
    // test's, so that nothing hangs on how fast the machine is.
    void theRateCountsFromTheFirstFileDone() {
        QWidget window;
        auto* strip = new ui::ProgressStrip(&window);
        window.show();
        ui::BusyWork busy;
        // Atomic, so that the clock can be read on one thread while the test sets it on another.
        std::atomic<qint64> now_ms{0};
        busy.SetClock([&] { return now_ms.load(); });
        Steps steps;
        auto* label = Find<QLabel>(*strip, "progressLabel");
        const QLocale locale;
        QString looking, first, later;
        QTimer::singleShot(0, this, [&] {
            // A failed check returns from the lambda at once; the guard still lets the worker run
            // to its end, so `Run` does not sit out the waits.
            const auto end = qScopeGuard([&] { steps.Allow(3); });
            QTRY_VERIFY_WITH_TIMEOUT(strip->isVisible(), 5000);
            QTRY_VERIFY(!label->text().isEmpty());
            looking = label->text();
            // The clock is moved before the step is allowed, so the first file done is reported at
            // 60000 ms and not at 0.
            now_ms = 60000;  // a minute of looking
            steps.Allow(1);
            QTRY_VERIFY(label->text().startsWith(
                QStringLiteral("%1 of %2 files").arg(locale.toString(1), locale.toString(1000))));
            first = label->text();
            now_ms = 61000;
            steps.Allow(2);
            QTRY_VERIFY(
                label->text().startsWith(QStringLiteral("%1 of").arg(locale.toString(101))));
            later = label->text();
        });
        busy.Run({{}, {strip}}, [&](ui::WorkProgress& progress) {
            // A total of zero stands for work that does not know its number of files yet; the
            // strip then shows the "Looking at the files..." text checked below.
            progress.Report(0, 0);
            steps.WaitFor(1);
            progress.Report(1, 1000);
            steps.WaitFor(2);
            progress.Report(101, 1000);
            // Keeps the work running until the last text has been read; without it the strip could
            // be put away first.
            steps.WaitFor(3);
        });
        QCOMPARE(looking, QStringLiteral("Looking at the files..."));
        // One file done gives no rate yet: it is where the count begins.
        QCOMPARE(first,
                 QStringLiteral("%1 of %2 files").arg(locale.toString(1), locale.toString(1000)));
        // From the first file on, 101 - 1 = 100 files took 61000 - 60000 = 1000 ms, so 100 a
        // second, and the 899 left need about 9 s. Counted from the start of the work, it would be
        // 101 files in 61 s, under 2 a second.
        QCOMPARE(later, QStringLiteral("%1 of %2 files, 100 a second, about 9 s left")
                            .arg(locale.toString(101), locale.toString(1000)));
    }

    void escapeStopsTheRemoveBatch() {
        // The folder is opened empty and filled afterwards with names of this test's own, so the
        // listing has to be read again below. Without their first five characters the names stay
        // distinct: "0007_x7.jpg" becomes "x7.jpg".
        Open(0);
        for (int i = 0; i < 500; ++i)
            Touch(folder + QStringLiteral("/%1_x%2.jpg").arg(i, 4, 10, QLatin1Char('0')).arg(i));
        windows->main().RereadListing();
        windows->main().RefreshListing();
        ui::RemoveDialog& dialog = windows->removeDialog();
        dialog.show();
        auto* count = Find<ui::SpinEdit>(dialog, "countEdit");
        // Emptied first, so that the typed 5 is the whole number and not added to digits already
        // there.
        count->SetText(QString());
        count->setFocus();
        QTest::keyClicks(count, QStringLiteral("5"));
        bool dialog_strip_shown = false, dialog_controls_off = false;
        WhileHeld(100, [&] {
            auto* strip = Find<ui::ProgressStrip>(dialog, "removeProgressStrip");
            QTRY_VERIFY_WITH_TIMEOUT(strip->isVisible(), 5000);
            // Visible is not enough: the dialog must also have grown tall enough to hold the strip
            // down to its lower edge.
            dialog_strip_shown = dialog.height() >= strip->geometry().bottom();
            dialog_controls_off = !count->isEnabled() &&
                                  !Find<QPushButton>(dialog, "cancelButton")->isEnabled() &&
                                  !Find<QPushButton>(dialog, "removeNowButton")->isEnabled();
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        Find<QPushButton>(dialog, "removeNowButton")->click();
        QVERIFY(dialog_strip_shown);
        QVERIFY(dialog_controls_off);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(FilesIn(folder).filter(QRegularExpression("^x")).size(), 100);
        QVERIFY(windows->errors().Text().endsWith(
            QStringLiteral("Cancelled: 100 of 500 files renamed.\r\n")));
        // The listing still has all 500 files, the 100 with new names and the 400 with their old
        // ones.
        QCOMPARE(windows->ListNames().size(), 500);
    }

    void aCancelledUndoLeavesTheRestForTheNextUndo() {
        Open(500);
        Find<QPushButton>(mainWindow(), "addButton")->click();
        QCOMPARE(FilesIn(folder).first(), QStringLiteral("0001_f0000.jpg"));
        // The batch's 500 renames, then 100 of the undo's.
        WhileHeld(600, [&] {
            QTRY_VERIFY_WITH_TIMEOUT(Strip()->isVisible(), 5000);
            QTest::keyClick(&mainWindow(), Qt::Key_Escape);
        });
        // The undo is held at its 100th rename, as the gate stands at 500 after the batch. Of the
        // 500 numbered files 400 are then left, and the second undo below runs through because the
        // gate stays open.
        QTest::keyClick(Focused(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(windows->errors().Text().contains(
            QStringLiteral("Cancelled: 100 of 500 files renamed.\r\n")));
        QCOMPARE(FilesIn(folder).filter(QRegularExpression("^\\d{4}_")).size(), 400);
        QVERIFY(Find<QPushButton>(mainWindow(), "undoButton")->isVisible());
        QTest::mouseClick(Find<QPushButton>(mainWindow(), "undoButton"), Qt::LeftButton);
        QCOMPARE(FilesIn(folder), Numbered(500));
        QVERIFY(!Find<QPushButton>(mainWindow(), "undoButton")->isVisible());
    }

    void keysAndClicksDuringWorkAreDropped() {
        Open(300);
        auto* path = Find<ui::PathEdit>(mainWindow(), "pathEdit");
        const QString path_text = path->text();
        bool dialog_opened = false;
        // Were Alt+R let through, the remove dialog would open modally.
        QTimer watch;
        // The timer also fires inside a modal dialog's own loop, so a dialog that did open is
        // noted and closed again instead of blocking the test.
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!windows->removeDialog().isVisible()) return;
            dialog_opened = true;
            windows->removeDialog().reject();
        });
        watch.start(10);
        auto* add = Find<QPushButton>(mainWindow(), "addButton");
        add->setFocus();
        WhileHeld(10, [&] {
            // A key click goes straight to the widget named, so both the window and its focus
            // widget are tried. Space and Return could press a focused button, Ctrl+Z could start
            // an undo.
            for (QWidget* target :
                 {static_cast<QWidget*>(&mainWindow()), mainWindow().focusWidget()}) {
                if (target == nullptr) continue;
                QTest::keyClick(target, Qt::Key_R, Qt::AltModifier);
                QTest::keyClick(target, Qt::Key_Space);
                QTest::keyClick(target, Qt::Key_Return);
                QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
            }
            QTest::keyClicks(path, QStringLiteral("/tmp"));
            QTest::mouseClick(Find<QPushButton>(mainWindow(), "removeButton"), Qt::LeftButton);
            QTest::qWait(200);  // past the mnemonic's delayed click
        });
        add->click();
        // Gives input that was only put off, not dropped, the time to take effect before the
        // checks.
        QTest::qWait(200);
        QVERIFY(!dialog_opened);
        QCOMPARE(path->text(), path_text);
        // Renamed once: neither a second batch nor an undo came after.
        const QStringList names = FilesIn(folder);
        QCOMPARE(names.size(), 300);
        QCOMPARE(names.first(), QStringLiteral("0001_f0000.jpg"));
        QCOMPARE(names.last(), QStringLiteral("0300_f0299.jpg"));
        QCOMPARE(prompts->messages,
                 QStringList{"The leading numbers added to all selected files SUCCESSFULLY!"});
        // The controls were switched off during the work, which can take the focus away from them;
        // it has to be back on the button that had it.
        QCOMPARE(mainWindow().focusWidget(), add);
    }

    void closingDuringABatchSettlesItFirst() {
        Open(300);
        QSignalSpy closed(&mainWindow(), &ui::MainWindow::Closed);
        WhileHeld(50, [&] {
            // Closing waits for the worker, which waits at the gate: the gate
            // opens once the close has asked the work to stop, so that the
            // batch cannot end on its own first.
            auto* busy = mainWindow().findChild<ui::BusyWork*>();
            QVERIFY(busy != nullptr);
            // `close` blocks the window's thread, so only another thread can open the gate. The
            // time limit lets this thread end even if no stop is ever asked for, and it is joined
            // before the lambda returns because it uses the lambda's locals.
            std::thread opener([&] {
                const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
                while (!busy->StopRequested() && std::chrono::steady_clock::now() < limit)
                    std::this_thread::yield();
                fs->gate.Open();
            });
            mainWindow().close();
            opener.join();
        });
        Find<QPushButton>(mainWindow(), "addButton")->click();
        QCOMPARE(closed.count(), 1);
        QVERIFY(!mainWindow().isVisible());
        // The rest of the handler does not run for a closed window.
        QVERIFY(prompts->messages.isEmpty());
        auto journals = Journals();
        QVERIFY(FindUnfinishedBatches(*journals, *fs).empty());
        // Both marks are needed: `closed` shows that the record was finished and `cancelled` that
        // the batch stopped early, so the next start has nothing to recover.
        const JournalRecord last = ReadJournals(*journals).back();
        QVERIFY(last.closed);
        QVERIFY(last.cancelled);
        auto directory = fs->Enter(folder.toStdString());
        QVERIFY(HasUndoableBatch(*journals, *directory));
        // The window is gone, so the engine is called directly to show that the record left behind
        // is enough to bring every old name back.
        UndoLastBatch(*journals, *directory, [](const std::string&) {});
        QCOMPARE(FilesIn(folder), Numbered(300));
    }

    void undoButtonFollowsWhatCanBeUndone() {
        Open(3);
        auto* undo = Find<QPushButton>(mainWindow(), "undoButton");
        QVERIFY(!undo->isVisible());
        QVERIFY(undo->toolTip().contains(QStringLiteral("Ctrl+Z")));
        auto* add = Find<QPushButton>(mainWindow(), "addButton");
        add->click();
        QVERIFY(undo->isVisible());
        QVERIFY(undo->geometry().left() >
                Find<QLabel>(mainWindow(), "countLabel")->geometry().right());
        QTest::mouseClick(undo, Qt::LeftButton);
        QCOMPARE(FilesIn(folder), Numbered(3));
        QVERIFY(!undo->isVisible());

        // A second round with the keyboard: after an undo the button has to come back for the next
        // batch and work with Space as it does with the mouse.
        add->click();
        QVERIFY(undo->isVisible());
        undo->setFocus();
        QTest::keyClick(undo, Qt::Key_Space);
        QCOMPARE(FilesIn(folder), Numbered(3));
        QVERIFY(!undo->isVisible());
    }

    void ctrlZInATextFieldAfterABatchUndoesIt_data() {
        QTest::addColumn<QString>("field");
        QTest::newRow("path box") << "pathEdit";
        QTest::newRow("extension") << "extensionBox";
        QTest::newRow("mask") << "maskBox";
        QTest::newRow("start number") << "startNumberEdit";
    }
    void ctrlZInATextFieldAfterABatchUndoesIt() {
        QFETCH(QString, field);
        Open(3);
        mainWindow().activateWindow();
        // `QApplication::focusWidget` is null unless one of the application's windows is active,
        // so the test waits for that before relying on it.
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow()));
        Find<QWidget>(mainWindow(), qPrintable(field))->setFocus();
        // `click` called from code does not move the focus, so the text field still has it when
        // Ctrl+Z comes.
        Find<QPushButton>(mainWindow(), "addButton")->click();
        QCOMPARE(FilesIn(folder).first(), QStringLiteral("0001_f0000.jpg"));
        // Sent to the widget that really has the focus, which need not be the one named in the
        // row. Text fields have an undo of their own on this key; after a batch the batch's undo
        // must win.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FilesIn(folder), Numbered(3));
    }
};

QTEST_MAIN(LongWorkTest)
#include "test_long_work.moc"
