// Reads of folders off the window's thread: a read replaced by another never
// shows, keys typed while one runs start no batch, Escape stops one, and a
// long one shows the progress strip.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "support/fake_file_system.h"
#include "ui/folder_tree.h"
#include "ui/widgets/busy_work.h"
#include "ui/widgets/spin_edit.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

namespace {

// The real file system, where a read of the folder named `slow` waits until
// the test lets it go on.
class SlowFileSystem final : public FileSystem {
    class SlowDirectory final : public ForwardingDirectory {
      public:
        SlowDirectory(std::shared_ptr<Directory> real, SlowFileSystem& fs)
            : ForwardingDirectory(std::move(real)), fs_(fs) {}
        bool ForEachEntry(const std::function<void(std::string_view, EntryInfo)>& add) override {
            // The folder's name, after either system's separator.
            if (Path().ends_with("/" + fs_.slow) || Path().ends_with("\\" + fs_.slow)) fs_.Hold();
            return ForwardingDirectory::ForEachEntry(add);
        }

      private:
        SlowFileSystem& fs_;
    };

  public:
    std::shared_ptr<Directory> Enter(const std::string& path) override {
        auto folder = real->Enter(path);
        if (!folder) return folder;
        return std::make_shared<SlowDirectory>(std::move(folder), *this);
    }
    std::string CurrentDirectory() override { return real->CurrentDirectory(); }
    bool DirectoryExists(const std::string& path) override { return real->DirectoryExists(path); }
    std::optional<std::vector<std::string>> Subfolders(const std::string& path) override {
        return real->Subfolders(path);
    }
    void Hold() {
        std::unique_lock lock(mutex_);
        ++held_;
        // Bounded, so that a failing test cannot hang the run.
        wake_.wait_for(lock, std::chrono::seconds(60), [this] { return open_; });
    }
    int Held() {
        std::lock_guard lock(mutex_);
        return held_;
    }
    void Release() {
        std::lock_guard lock(mutex_);
        open_ = true;
        wake_.notify_all();
    }

    std::unique_ptr<FileSystem> real = MakeSystemFileSystem();
    std::string slow = "Slow";

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    int held_ = 0;
    bool open_ = false;
};

}  // namespace

class ReadsTest : public WindowFixture {
    Q_OBJECT

  private:
    SlowFileSystem* fs = nullptr;
    std::unique_ptr<SlowFileSystem> own_fs;

    // The window on the desktop, with the folders Slow (3 files) and Quick
    // (1 file); reads are not waited for.
    void Open() {
        const QString slow = sandbox->MakeFolder("home/Desktop/Slow");
        const QString quick = sandbox->MakeFolder("home/Desktop/Quick");
        for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) Touch(slow + "/" + name);
        Touch(quick + "/q.jpg");
        own_fs = std::make_unique<SlowFileSystem>();
        fs = own_fs.get();
        windows = std::make_unique<Windows>(*sandbox, fs);
        mainWindow().AwaitEveryRead(false);
        mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow()));
        prompts->Reset();
    }
    // Selects a folder as a click does, without waiting for its read.
    void Select(const QString& label) {
        auto* tree = Find<ui::FolderTree>(mainWindow(), "folderTree");
        const QModelIndexList found =
            tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, label, 1,
                                 Qt::MatchExactly | Qt::MatchRecursive);
        QVERIFY(!found.isEmpty());
        tree->setCurrentIndex(found.front());
    }
    QString Count() { return Find<QLabel>(mainWindow(), "countLabel")->text(); }
    QPushButton* Button(const char* name) { return Find<QPushButton>(mainWindow(), name); }

  private slots:
    void init() { SetUpFixture(); }
    void cleanup() {
        if (fs != nullptr) fs->Release();
        TearDownFixture();
        own_fs.reset();
        fs = nullptr;
    }

    void aReadReplacedByAnotherNeverShows() {
        Open();
        Select("Slow");
        QTRY_COMPARE(fs->Held(), 1);
        QVERIFY(mainWindow().Reading());
        QCOMPARE(Count(), QStringLiteral("Reading the folder..."));
        QVERIFY(!Button("addButton")->isEnabled());
        QVERIFY(!Button("removeButton")->isEnabled());
        Select("Quick");
        WaitForReads(mainWindow());
        QCOMPARE(Count(), QStringLiteral("1 files( with type *.jpg)"));
        QCOMPARE(windows->ListNames(), QStringList{"q.jpg"});
        // The slow read ends now: what it found is never shown.
        fs->Release();
        QTest::qWait(200);
        QCOMPARE(Count(), QStringLiteral("1 files( with type *.jpg)"));
        QCOMPARE(windows->ListNames(), QStringList{"q.jpg"});
        QVERIFY(Button("addButton")->isEnabled());
        QVERIFY(Button("removeButton")->isEnabled());
    }

    void aLongReadShowsTheStripAndKeysStartNoBatch() {
        Open();
        Button("addButton")->setFocus();
        Select("Slow");
        QTRY_COMPARE(fs->Held(), 1);
        auto* strip = Find<ui::ProgressStrip>(mainWindow(), "progressStrip");
        QTRY_VERIFY_WITH_TIMEOUT(strip->isVisible(), 5000);
        QCOMPARE(Find<QLabel>(*strip, "progressLabel")->text(),
                 QStringLiteral("Reading the folder..."));
        QVERIFY(QGuiApplication::overrideCursor() != nullptr);
        // What a user types before seeing the folder: Space on the button
        // that had the focus, the accelerators of both batches.
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused != nullptr ? focused : &mainWindow(), Qt::Key_Space);
        QTest::keyClick(&mainWindow(), Qt::Key_A, Qt::AltModifier);
        QTest::keyClick(&mainWindow(), Qt::Key_R, Qt::AltModifier);
        QTest::keyClick(&mainWindow(), Qt::Key_Z, Qt::ControlModifier);
        fs->Release();
        WaitForReads(mainWindow());
        QTest::qWait(50);
        QCOMPARE(FilesIn(sandbox->Path("home/Desktop/Slow")),
                 (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        QVERIFY(!windows->removeDialog().isVisible());
        QVERIFY(prompts->messages.isEmpty());
        QCOMPARE(Count(), QStringLiteral("3 files( with type *.jpg)"));
        QVERIFY(!strip->isVisible());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        // The focus is back where it was.
        QCOMPARE(QApplication::focusWidget(), Button("addButton"));
    }

    void addRightAfterKeysNumbersWithWhatWasTyped() {
        Open();
        windows->ClickFolder("Quick");
        auto* mask = Find<QComboBox>(mainWindow(), "maskBox");
        mask->setFocus();
        mask->lineEdit()->selectAll();
        QTest::keyClicks(mask->lineEdit(), QStringLiteral("x00-"));
        auto* start = Find<ui::SpinEdit>(mainWindow(), "startNumberEdit");
        start->setFocus();
        start->SetValue(5);
        // Neither the plan of the last key nor the start number's refresh
        // need have come: the batch waits for both.
        Button("addButton")->click();
        WaitForReads(mainWindow());
        QCOMPARE(FilesIn(sandbox->Path("home/Desktop/Quick")), QStringList{"x05-q.jpg"});
        QCOMPARE(windows->ListNames(), QStringList{"x05-q.jpg"});
    }

    void escapeStopsARead() {
        Open();
        Select("Slow");
        QTRY_COMPARE(fs->Held(), 1);
        QTest::keyClick(Find<QComboBox>(mainWindow(), "maskBox"), Qt::Key_Escape);
        QVERIFY(!mainWindow().Reading());
        // The selected folder stays unread: no names, no batch.
        QCOMPARE(Count(),
                 QStringLiteral("The folder was not read: click it in the tree to read it."));
        QVERIFY(windows->ListNames().isEmpty());
        QVERIFY(!Button("addButton")->isEnabled());
        QVERIFY(!Button("removeButton")->isEnabled());
        fs->Release();
        QTest::qWait(200);
        QCOMPARE(Count(),
                 QStringLiteral("The folder was not read: click it in the tree to read it."));
        // A click on it reads it.
        windows->ClickFolder("Slow");
        WaitForReads(mainWindow());
        QCOMPARE(Count(), QStringLiteral("3 files( with type *.jpg)"));
        QVERIFY(Button("addButton")->isEnabled());
    }
};

QTEST_MAIN(ReadsTest)
#include "test_reads.moc"
