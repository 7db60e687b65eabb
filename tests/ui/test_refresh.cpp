// The preview: status line, example, mask check, start number and its
// timer, the order, and what a refresh must not do on a big folder.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <set>

#include "support/fake_file_system.h"
#include "ui/folder_tree.h"
#include "ui/widgets/spin_edit.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

namespace {

// The real file system, counting how often a folder is read.
class CountingFileSystem final : public FileSystem {
    // Wraps one real folder and passes its calls on, counting three kinds of them on the way. The
    // counts go to the file system that made the wrapper, not to the wrapper itself, so they add
    // up over several folders and over one folder entered more than once.
    class CountingDirectory final : public ForwardingDirectory {
      public:
        CountingDirectory(std::shared_ptr<Directory> real, CountingFileSystem& fs)
            : ForwardingDirectory(std::move(real)), fs_(fs) {}
        // Counts the call and not the entries, before the real listing runs, so a listing that
        // fails counts as well. A folder of 3000 files read once adds one.
        bool ForEachEntry(const std::function<void(std::string_view, EntryInfo)>& add) override {
            ++fs_.reads;
            return ForwardingDirectory::ForEachEntry(add);
        }
        // Called for a single name, so this count grows with the files: a date order over 3000
        // files that asks each one once leaves 3000 here.
        std::int32_t DateKey(const std::string& name) override {
            ++fs_.date_keys;
            return ForwardingDirectory::DateKey(name);
        }
        // Takes a whole list of names in one call and counts calls, not names. One request for 150
        // files adds one, which is how a test can tell a single reading of the folder from
        // repeated ones.
        std::vector<std::optional<CaptureTime>> CaptureTimes(
            const std::vector<std::string>& names) override {
            ++fs_.capture_reads;
            return ForwardingDirectory::CaptureTimes(names);
        }

      private:
        CountingFileSystem& fs_;
    };

  public:
    // A folder that the real system refuses comes back as null and is not wrapped, so the program
    // meets the same refusal it would meet without the counting. Entering alone adds nothing to
    // the counts.
    std::shared_ptr<Directory> Enter(const std::string& path) override {
        auto real_folder = real->Enter(path);
        if (!real_folder) return nullptr;
        return std::make_shared<CountingDirectory>(std::move(real_folder), *this);
    }
    std::string CurrentDirectory() override { return real->CurrentDirectory(); }
    bool DirectoryExists(const std::string& path) override { return real->DirectoryExists(path); }
    // Shares its counter with the listings. A program that listed a folder and then asked
    // separately for its subfolders would therefore show two reads, which aTypedFolderIsReadOnce
    // rules out.
    std::optional<std::vector<std::string>> Subfolders(const std::string& path) override {
        ++reads;
        return real->Subfolders(path);
    }
    std::unique_ptr<FileSystem> real = MakeSystemFileSystem();
    int reads = 0;  // of a listing or of a folder's subfolders
    int date_keys = 0;
    int capture_reads = 0;
};

// Compared whole with the messages the prompts collected, so it has to match the program's wording
// to the character, the spaces inside the brackets included.
const QString kBadMask = QStringLiteral("Invalid characters in the mask ( \\ / : * ? \" < > | )");

}  // namespace

// Qt Test calls init before and cleanup after each test function, and does so again for each row
// where a function has a partner ending in _data. State therefore passes from one step to the next
// within a test, but a test must not count on what another one left in the window or the folder.
class RefreshTest : public WindowFixture {
    Q_OBJECT

  private:
    QString folder;

    // Opens a new window and sends it to the folder through the path box, then forgets the prompts
    // so far, so that a test sees just the messages it causes itself. The new window is built
    // before the assignment destroys an earlier one; a test that plays a second start has to reset
    // `windows` first, or the two would overlap.
    void OpenOn(const QString& path, FileSystem* fs = nullptr) {
        windows = std::make_unique<Windows>(*sandbox, fs);
        Find<ui::PathEdit>(mainWindow(), "pathEdit")->setText(path);
        prompts->Reset();
    }

  private slots:
    void init() {
        // Has to come first: the next line already uses the sandbox.
        SetUpFixture();
        folder = sandbox->MakeFolder(QStringLiteral("work"));
    }
    void cleanup() { TearDownFixture(); }

    // The values of a row must follow the order and types of the columns. `red` stands for two
    // things at once: the colour of the count line and the hidden caption of the example, since
    // both go with a folder that has no match.
    void statusLineAndExample_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("example");
        QTest::addColumn<bool>("red");
        QTest::newRow("no match") << QStringList{"a.png"}
                                  << "No file with type *.jpg in this directory."
                                  << "" << true;
        QTest::newRow("one match") << QStringList{"a.jpg"} << "1 files( with type *.jpg)"
                                   << "0001_a.jpg" << false;
        // The names are given out of order and in mixed case. The pattern *.jpg takes A.JPG too,
        // hence the count of 3, and the example is built from A.JPG although b.jpg was made first.
        QTest::newRow("alphabetically first")
            << QStringList{"b.jpg", "A.JPG", "c.jpg"} << "3 files( with type *.jpg)"
            << "0001_A.JPG" << false;
    }
    void statusLineAndExample() {
        QFETCH(QStringList, files);
        for (const QString& name : files) Touch(folder + "/" + name);
        QFETCH(QString, status);
        QFETCH(QString, example);
        QFETCH(bool, red);
        OpenOn(folder);
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(), status);
        QCOMPARE(Find<QLabel>(mainWindow(), "exampleLabel")->text(), example);
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->palette().color(QPalette::WindowText),
                 QColor(red ? Qt::red : Qt::black));
        // isHidden asks whether the caption itself was hidden, so it gives an answer even while
        // the window is not on the screen. isVisible would be false for any child of a window that
        // is not shown.
        QCOMPARE(Find<QLabel>(mainWindow(), "exampleCaption")->isHidden(), red);
        // Holds for the red row as well: a folder that was read and has no match keeps its button,
        // unlike one that could not be read.
        QVERIFY(Find<QPushButton>(mainWindow(), "addButton")->isEnabled());
    }

    void emptyListingStillEnablesAdd() {
        OpenOn(folder);
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("No file with type *.jpg in this directory."));
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->palette().color(QPalette::WindowText),
                 QColor(Qt::red));
        QCOMPARE(Find<QLabel>(mainWindow(), "exampleLabel")->text(), QString());
        QVERIFY(Find<QLabel>(mainWindow(), "exampleCaption")->isHidden());
        QVERIFY(windows->ListNames().isEmpty());
        QVERIFY(Find<QPushButton>(mainWindow(), "addButton")->isEnabled());
        // The file comes after the folder was read, so it can be counted below just because the
        // new pattern makes the window read again.
        Touch(folder + "/x.jpg");
        // The pattern is matched without regard to case, so *.JPG finds x.jpg, while the count
        // line repeats the pattern as it was typed. The colour and the caption have to come back
        // from their state for an empty folder.
        Find<QComboBox>(mainWindow(), "extensionBox")->setEditText(QStringLiteral("*.JPG"));
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("1 files( with type *.JPG)"));
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->palette().color(QPalette::WindowText),
                 QColor(Qt::black));
        QVERIFY(!Find<QLabel>(mainWindow(), "exampleCaption")->isHidden());
    }

    // A folder shown, then no longer readable when it is read again (here for
    // a new pattern): its count line says so, not that it has no such file.
    void aFolderThatCannotBeReadSaysSo_data() {
        // The word in this column picks the branch in the test that breaks the folder; a new row
        // needs a branch of its own there, or the folder stays readable and the test fails.
        QTest::addColumn<QString>("fault");
        QTest::newRow("cannot be entered") << "enter";
        QTest::newRow("listing fails") << "list";
        QTest::newRow("deleted while shown") << "delete";
    }
    void aFolderThatCannotBeReadSaysSo() {
        QFETCH(QString, fault);
        Touch(folder + "/a.jpg");
        RefusingFileSystem fs;
        OpenOn(folder, &fs);
        // Checks that the first read worked. The fault is set after it, so the failure below
        // belongs to the second read and the window has an old listing to clear.
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("1 files( with type *.jpg)"));
        // As the program names the folder: in the system's own writing.
        const std::string path = QDir::toNativeSeparators(folder).toStdString();
        if (fault == "enter") fs.refuse_enter.insert(path);
        if (fault == "list") fs.refuse_read.insert(path);
        if (fault == "delete") {
            // QSKIP leaves the function, so on Windows this row ends here while the two refusing
            // rows still run in full.
            if (QSysInfo::productType() == QLatin1String("windows"))
                QSKIP(
                    "Windows deletes no folder that is a process's current directory, as "
                    "the shown folder is");
            QVERIFY(QDir(folder).removeRecursively());
        }
        // Makes the window read the folder again without touching the path. The pattern *.* would
        // take a.jpg as well, so the empty listing below comes from the failed read and not from a
        // pattern that matches nothing.
        Find<QComboBox>(mainWindow(), "extensionBox")->setEditText(QStringLiteral("*.*"));
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("This directory cannot be read."));
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->palette().color(QPalette::WindowText),
                 QColor(Qt::red));
        QVERIFY(Find<QLabel>(mainWindow(), "exampleCaption")->isHidden());
        QVERIFY(windows->ListNames().isEmpty());
        // No batch on a folder not read: it would say it renamed all.
        QVERIFY(!Find<QPushButton>(mainWindow(), "addButton")->isEnabled());
        QVERIFY(!Find<QPushButton>(mainWindow(), "removeButton")->isEnabled());
    }

    // A number longer than the mask's places: the example reads it as the
    // listing does, also right after the mask was typed.
    void theExampleReadsANumberPastTheMasksPlacesAsThePlanDoes() {
        // Compared as characters, 10000IMG_b.jpg is the first name, since 1 comes before 9; that
        // makes it the one the example shows.
        for (const char* name : {"9999IMG_a.jpg", "10000IMG_b.jpg", "10001IMG_c.jpg"})
            Touch(folder + "/" + name);
        OpenOn(folder);
        Find<QCheckBox>(mainWindow(), "replaceBox")->setChecked(true);
        // The box is ticked before the mask is set, so the example is checked right after the
        // mask's own refresh. All five digits of 10000 give way to 0001. Reading just the mask's
        // four places would replace 1000 and leave the last zero, giving 00010IMG_b.jpg.
        Find<QComboBox>(mainWindow(), "maskBox")->setEditText(QStringLiteral("0000"));
        QCOMPARE(Find<QLabel>(mainWindow(), "exampleLabel")->text(),
                 QStringLiteral("0001IMG_b.jpg"));
    }

    void maskCheckRemovesForbiddenCharacters() {
        Touch(folder + "/a.jpg");
        OpenOn(folder);
        // One forbidden character gives one message, and the mask is left as 0000_ without it. The
        // example then uses the corrected mask: 0001_a.jpg.
        Find<QComboBox>(mainWindow(), "maskBox")->setEditText(QStringLiteral("00:00_"));
        QCOMPARE(prompts->messages, QStringList{kBadMask});
        QCOMPARE(Find<QComboBox>(mainWindow(), "maskBox")->currentText(), QStringLiteral("0000_"));
        QCOMPARE(Find<QLabel>(mainWindow(), "exampleLabel")->text(), QStringLiteral("0001_a.jpg"));
        // The rewrite of the mask refreshes again, so one character goes per run.
        prompts->Reset();
        // Two forbidden characters take two runs: the first rewrites the mask with one of them
        // gone, that rewrite starts the second run, and 000_ is left. Hence the same message
        // twice.
        Find<QComboBox>(mainWindow(), "maskBox")->setEditText(QStringLiteral("0*0?0_"));
        QCOMPARE(prompts->messages, (QStringList{kBadMask, kBadMask}));
        QCOMPARE(Find<QComboBox>(mainWindow(), "maskBox")->currentText(), QStringLiteral("000_"));
        prompts->Reset();
        // An empty mask is allowed and brings no message. The number is then written without
        // padding and straight before the name: 1 and a.jpg give 1a.jpg.
        Find<QComboBox>(mainWindow(), "maskBox")->setEditText(QString());
        QVERIFY(prompts->messages.isEmpty());
        QCOMPARE(Find<QLabel>(mainWindow(), "exampleLabel")->text(), QStringLiteral("1a.jpg"));
    }

    // What the box shows and what number is used are two things. A negative value is corrected in
    // the box itself, so -3 becomes 0. Text that is no number, such as a lone minus or 7 with a
    // space after it, stays as typed and counts as 0. A dollar sign marks hexadecimal, so $10
    // stays in the box and numbers from 16.
    void startNumberTextAndNegativeValues() {
        Touch(folder + "/a.jpg");
        OpenOn(folder);
        const struct {
            const char* typed;
            const char* shown;
            const char* example;
        } cases[] = {{"-3", "0", "0000_a.jpg"},    {"", "", "0000_a.jpg"},
                     {"-", "-", "0000_a.jpg"},     {"12", "12", "0012_a.jpg"},
                     {"$10", "$10", "0016_a.jpg"}, {"7 ", "7 ", "0000_a.jpg"}};
        for (const auto& c : cases) {
            Find<ui::SpinEdit>(mainWindow(), "startNumberEdit")
                ->SetText(QString::fromLatin1(c.typed));
            QCOMPARE(Find<ui::SpinEdit>(mainWindow(), "startNumberEdit")->Text(),
                     QString::fromLatin1(c.shown));
            // The example follows the start number through a timer, so it is waited for, while the
            // text of the box above is right at once.
            QTRY_COMPARE(Find<QLabel>(mainWindow(), "exampleLabel")->text(),
                         QString::fromLatin1(c.example));
        }
    }

    // Each change of the start number restarts one timer and the refresh comes when it runs out,
    // so three quick keys cost one refresh. The test checks both sides: nothing has changed right
    // after the keys, and no second tick follows the first.
    void aBurstOfStartNumberChangesRefreshesOnce() {
        Touch(folder + "/a.jpg");
        OpenOn(folder);
        // Connected after the folder is open and before the first change, so it counts the ticks
        // from here on.
        QSignalSpy ticks(Find<QTimer>(mainWindow(), "startNumberTimer"), &QTimer::timeout);
        Find<ui::SpinEdit>(mainWindow(), "startNumberEdit")->setFocus();
        Find<ui::SpinEdit>(mainWindow(), "startNumberEdit")->SetText(QString());
        QElapsedTimer clock;
        clock.start();
        QTest::keyClicks(Find<ui::SpinEdit>(mainWindow(), "startNumberEdit"),
                         QStringLiteral("123"));
        // Still the example from the opening. Had the emptied box been taken over already, it
        // would read 0000_a.jpg, and after the first key 0001 would have to come from a refresh
        // that the active timer below shows is still due.
        QCOMPARE(Find<QLabel>(mainWindow(), "exampleLabel")->text(), QStringLiteral("0001_a.jpg"));
        QVERIFY(Find<QTimer>(mainWindow(), "startNumberTimer")->isActive());
        QTRY_COMPARE(Find<QLabel>(mainWindow(), "exampleLabel")->text(),
                     QStringLiteral("0123_a.jpg"));
        // The clock was started before the keys, so the time measured holds the typing as well as
        // the timer's delay after the last key.
        QVERIFY(clock.elapsed() >= 300);
        // Longer than the 300 ms checked above, so a second tick set off by one of the earlier
        // keys would fall within this wait and be counted.
        QTest::qWait(400);
        QCOMPARE(ticks.count(), 1);
        QVERIFY(!Find<QTimer>(mainWindow(), "startNumberTimer")->isActive());
    }

    void orderIndexOtherThanDateOrAlphabetical() {
        Touch(folder + "/a.jpg");
        OpenOn(folder);
        // Index -1 means no order is chosen. Setting it from code does not send `activated`, so
        // the refresh has to be called directly.
        Find<QComboBox>(mainWindow(), "orderBox")->setCurrentIndex(-1);
        mainWindow().RefreshListing();
        QCOMPARE(prompts->messages,
                 QStringList{"This shouldn't happen. This, that the value of OrderPop.ItemIndex is "
                             "not equal to 0 or 1. Report to the author."});
        // Without a known order there is nothing to list in, so the listing is empty; the count
        // line does not depend on the order and still tells of the one file.
        QVERIFY(windows->ListNames().isEmpty());
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("1 files( with type *.jpg)"));
    }

    void orderAndInvert() {
        Touch(folder + "/a.jpg", 20);
        Touch(folder + "/b.jpg", 20);
        Touch(folder + "/c.jpg", 10);
        CountingFileSystem fs;
        OpenOn(folder, &fs);
        // The date order puts the oldest first, so c.jpg with 10 leads. a.jpg and b.jpg share the
        // date 20, and b.jpg comes first of the two. Inverting turns the whole list round, ties
        // included, which is why a, b, c follows below.
        QCOMPARE(windows->ListNames(), (QStringList{"c.jpg", "b.jpg", "a.jpg"}));
        // The listing shows the plan, so the order follows the box at once,
        // from the names already read.
        const int reads = fs.reads;
        Find<QCheckBox>(mainWindow(), "invertBox")->click();
        QCOMPARE(windows->ListNames(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        QCOMPARE(fs.reads, reads);
        // The batch numbers the rows from the top as they are shown, so with the order inverted
        // a.jpg gets 0001 although c.jpg is the oldest.
        Find<QPushButton>(mainWindow(), "addButton")->click();
        QCOMPARE(FilesIn(folder), (QStringList{"0001_a.jpg", "0002_b.jpg", "0003_c.jpg"}));
        Find<QCheckBox>(mainWindow(), "invertBox")->click();
        QCOMPARE(windows->ListNames(), (QStringList{"0003_c.jpg", "0002_b.jpg", "0001_a.jpg"}));
        // QComboBox sends `activated` when a user picks an entry and not when code sets the index.
        // The tests therefore set the index and then send the signal themselves, in that order, so
        // that the window finds the new index when it reacts.
        Find<QComboBox>(mainWindow(), "orderBox")->setCurrentIndex(1);
        emit Find<QComboBox>(mainWindow(), "orderBox")->activated(1);
        QCOMPARE(windows->ListNames(), (QStringList{"0001_a.jpg", "0002_b.jpg", "0003_c.jpg"}));
    }

    void aTypedFolderIsReadOnce() {
        Touch(folder + "/a.jpg");
        const QString other = sandbox->MakeFolder(QStringLiteral("other"));
        sandbox->MakeFolder(QStringLiteral("other/sub"));
        Touch(other + "/b.jpg");
        Touch(other + "/c.jpg");
        CountingFileSystem fs;
        OpenOn(folder, &fs);
        const int reads = fs.reads;
        Find<ui::PathEdit>(mainWindow(), "pathEdit")->setText(other);
        // One read has to serve both the listing and the folder's branch in the tree. Listings and
        // subfolder requests share the counter, so a separate request for the subfolders would
        // make this two.
        QCOMPARE(fs.reads, reads + 1);
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("2 files( with type *.jpg)"));
        auto* tree = Find<ui::FolderTree>(mainWindow(), "folderTree");
        QCOMPARE(tree->model()->rowCount(tree->currentIndex()), 1);
        QCOMPARE(tree->model()->index(0, 0, tree->currentIndex()).data().toString(),
                 QStringLiteral("sub"));
        // A folder that cannot be taken changes nothing, the listing included.
        Find<ui::PathEdit>(mainWindow(), "pathEdit")->setText(other + "/b.jpg");
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("2 files( with type *.jpg)"));
    }

    void theListingShowsThePlan() {
        // With the mask "x0_", a.jpg meets a folder and b.jpg meets the
        // listed x2_b.jpg, not yet renamed when b.jpg's turn comes.
        Touch(folder + "/a.jpg");
        Touch(folder + "/b.jpg");
        Touch(folder + "/x2_b.jpg");
        sandbox->MakeFolder(QStringLiteral("work/x1_a.jpg"));
        CountingFileSystem fs;
        OpenOn(folder, &fs);
        // The alphabetical order fixes the numbers, whatever dates the files carry: 1 for a.jpg, 2
        // for b.jpg and 3 for x2_b.jpg.
        Find<QComboBox>(mainWindow(), "orderBox")->setCurrentIndex(1);
        emit Find<QComboBox>(mainWindow(), "orderBox")->activated(1);
        const int reads = fs.reads;
        Find<QComboBox>(mainWindow(), "maskBox")->setEditText(QStringLiteral("x0_"));
        // The clashes are found from what the last read brought, the folder among them; a new mask
        // makes a new plan but asks the disk for no listing.
        QCOMPARE(fs.reads, reads);
        QLabel* count = Find<QLabel>(mainWindow(), "countLabel");
        QCOMPARE(count->text(), QStringLiteral("3 files( with type *.jpg), 2 cannot be renamed"));

        const QAbstractItemModel* model =
            Find<QAbstractItemView>(mainWindow(), "listingView")->model();
        QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
        QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("New name"));
        // The third row is free: x2_b.jpg becomes x3_x2_b.jpg, which nothing holds. That its
        // present name blocks b.jpg does not make it fail itself.
        const QStringList new_names = {"x1_a.jpg", "x2_b.jpg", "x3_x2_b.jpg"};
        const QList<bool> fails = {true, true, false};
        // A failing row carries a colour in both columns, and an icon and a tooltip at its name; a
        // row that can be renamed returns no value for any of these roles.
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(model->index(row, 1).data().toString(), new_names[row]);
            QCOMPARE(model->index(row, 0).data(Qt::ForegroundRole).isValid(), fails[row]);
            QCOMPARE(model->index(row, 1).data(Qt::ForegroundRole).isValid(), fails[row]);
            QCOMPARE(model->index(row, 0).data(Qt::DecorationRole).isValid(), fails[row]);
            QCOMPARE(model->index(row, 0).data(Qt::ToolTipRole).isValid(), fails[row]);
        }
        // Just the start is compared, so the tooltip may go on after this sentence.
        QVERIFY(model->index(0, 0)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("A folder with the new name already exists.")));
        QVERIFY(model->index(1, 1)
                    .data(Qt::ToolTipRole)
                    .toString()
                    .startsWith(QStringLiteral("A file with the new name already exists.")));

        // The batch writes exactly the lines the plan predicted.
        Find<QPushButton>(mainWindow(), "addButton")->click();
        // One line for each failing row, in the order of the plan, ending in a carriage return and
        // a line feed. The third row was renamed and leaves no line. The two kinds of clash are
        // worded differently: a folder in the way gives no reason in words, a file does.
        QCOMPARE(windows->errors().Text(),
                 QStringLiteral("000:  \"a.jpg\" => \"x1_a.jpg\"\r\n"
                                "001: File with the same name already exists: \"b.jpg\" => "
                                "\"x2_b.jpg\"\r\n"));

        // Without failures the count line is today's, word for word.
        Find<QComboBox>(mainWindow(), "maskBox")->setEditText(QStringLiteral("y0_"));
        QCOMPARE(count->text(), QStringLiteral("3 files( with type *.jpg)"));
        QVERIFY(!model->index(0, 0).data(Qt::ForegroundRole).isValid());
    }

    void thePlanFollowsTheStartNumber() {
        // Numbered by date, a.jpg first: from the start number 2 on it would
        // take the name of 2_a.jpg, which is not renamed yet.
        Touch(folder + "/a.jpg", 10);
        Touch(folder + "/2_a.jpg", 20);
        OpenOn(folder);
        // From 1 on the names are 1_a.jpg and 2_2_a.jpg, and neither exists yet.
        Find<QComboBox>(mainWindow(), "maskBox")->setEditText(QStringLiteral("0_"));
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("2 files( with type *.jpg)"));
        // Now a.jpg would become 2_a.jpg, the name of the file whose turn comes after it, while
        // that file goes to the free 3_2_a.jpg. So one row fails. The plan follows after the
        // timer, hence the waiting check.
        Find<ui::SpinEdit>(mainWindow(), "startNumberEdit")->SetValue(2);
        QTRY_COMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                     QStringLiteral("2 files( with type *.jpg), 1 cannot be renamed"));
    }

    // The folder's a.jpg to e.jpg, oldest first, shown in an own order made
    // from the date order; with `invert` the box ticked first.
    void OpenOwnOrder(bool invert = false) {
        // The times lie a minute apart, from 1700000000 for a.jpg to 1700000240 for e.jpg, so the
        // date order has no ties and is known exactly.
        for (const char* name : {"a", "b", "c", "d", "e"})
            Touch(folder + "/" + name + ".jpg", 1700000000 + 60 * (name[0] - 'a'));
        OpenOn(folder);
        // Shown: the keys go to the focused listing, F5 to the window.
        mainWindow().show();
        // Key presses depend on the focus, and a widget gets that for certain once its window is
        // active.
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow()));
        // Comes before the own order is chosen, because that starts from the rows as they are
        // shown at that moment: ticked, it begins with e.jpg and ends with a.jpg.
        if (invert) Find<QCheckBox>(mainWindow(), "invertBox")->click();
        auto* order = Find<QComboBox>(mainWindow(), "orderBox");
        // Entry 4 of the box is the own order.
        order->setCurrentIndex(4);
        emit order->activated(4);
        WaitForReads(mainWindow());
    }
    // Selects the rows of `names` in the listing and presses Alt+`key` there.
    void Move(const QStringList& names, Qt::Key key) {
        auto* view = Find<QAbstractItemView>(mainWindow(), "listingView");
        view->setFocus();
        // Rows stay selected after a move, so without this a second call would move the rows of
        // the first one too.
        view->clearSelection();
        for (const QString& name : names) {
            // The row is looked up among the names as they stand now, so after a batch the callers
            // must give the new names. A name that is not listed gives -1 and fails here.
            const int row = static_cast<int>(windows->ListNames().indexOf(name));
            QVERIFY(row >= 0);
            // Adds the row to the selection instead of replacing it, so that rows lying apart can
            // be moved together.
            view->selectionModel()->select(view->model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        QTest::keyClick(view, key, Qt::AltModifier);
        // The new rows are shown when the plan for the move is there, so callers can read the
        // listing right after this.
        WaitForReads(mainWindow());
    }

    // Selected rows keep their order among themselves, also when they lie apart: b.jpg and e.jpg
    // sent to the start stand there as b, e, followed by a, c, d. A row already at the edge stays
    // without an error. The key travels as an int and is cast back in the test.
    void ownOrderMovesTheSelectedRows_data() {
        QTest::addColumn<bool>("invert");
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("one row up") << false << QStringList{"c.jpg"} << int(Qt::Key_Up)
                                    << QStringList{"a.jpg", "c.jpg", "b.jpg", "d.jpg", "e.jpg"};
        QTest::newRow("a block down") << false << QStringList{"a.jpg", "b.jpg"} << int(Qt::Key_Down)
                                      << QStringList{"c.jpg", "a.jpg", "b.jpg", "d.jpg", "e.jpg"};
        QTest::newRow("the first row up stays")
            << false << QStringList{"a.jpg"} << int(Qt::Key_Up)
            << QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"};
        QTest::newRow("rows apart to the start")
            << false << QStringList{"b.jpg", "e.jpg"} << int(Qt::Key_Home)
            << QStringList{"b.jpg", "e.jpg", "a.jpg", "c.jpg", "d.jpg"};
        QTest::newRow("rows apart to the end")
            << false << QStringList{"a.jpg", "c.jpg"} << int(Qt::Key_End)
            << QStringList{"b.jpg", "d.jpg", "e.jpg", "a.jpg", "c.jpg"};
        // Moves work on the rows as they are seen. The list starts as e, d, c, b, a, and End takes
        // e.jpg from the top to the bottom of what is shown, not of the date order behind it.
        QTest::newRow("inverted, to the end")
            << true << QStringList{"e.jpg"} << int(Qt::Key_End)
            << QStringList{"d.jpg", "c.jpg", "b.jpg", "a.jpg", "e.jpg"};
    }
    void ownOrderMovesTheSelectedRows() {
        QFETCH(bool, invert);
        QFETCH(QStringList, selected);
        QFETCH(int, key);
        QFETCH(QStringList, after);
        OpenOwnOrder(invert);
        QVERIFY(Find<QAbstractItemView>(mainWindow(), "listingView")->isVisible());
        QVERIFY(Find<QCheckBox>(mainWindow(), "showListingBox")->isChecked());
        const QStringList by_date = {"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"};
        QCOMPARE(windows->ListNames(),
                 invert ? QStringList(by_date.rbegin(), by_date.rend()) : by_date);
        Move(selected, static_cast<Qt::Key>(key));
        QCOMPARE(windows->ListNames(), after);
        // The numbers follow the rows; the moved rows stay selected, the
        // focus on the first of them.
        auto* view = Find<QAbstractItemView>(mainWindow(), "listingView");
        // The row that is now first gets the number 1, whichever file it holds.
        QCOMPARE(view->model()->index(0, 1).data().toString(), "0001_" + after.front());
        QStringList still;
        for (const QModelIndex& index : view->selectionModel()->selectedRows())
            still << index.data().toString();
        // selectedRows promises no particular order, so both lists are sorted before they are
        // compared.
        still.sort();
        selected.sort();
        QCOMPARE(still, selected);
        QString first_moved;
        // The first moved row is looked for in the new arrangement and not in the selection's own
        // list. For a.jpg and c.jpg sent to the end that is a.jpg in row 3.
        for (const QString& name : after) {
            if (selected.contains(name)) {
                first_moved = name;
                break;
            }
        }
        QCOMPARE(view->currentIndex().row(), static_cast<int>(after.indexOf(first_moved)));
        QCOMPARE(QApplication::focusWidget(), view);
        // Turning the order round turns the arrangement round.
        Find<QCheckBox>(mainWindow(), "invertBox")->click();
        WaitForReads(mainWindow());
        QStringList reversed(after.rbegin(), after.rend());
        QCOMPARE(windows->ListNames(), reversed);
    }

    // After a batch, moves of rows come before it for Ctrl+Z: each press
    // takes back the last move and says so; once none is left, Ctrl+Z and
    // the Undo button undo the batch.
    void ctrlZTakesBackMovesBeforeTheBatch() {
        OpenOwnOrder();
        Find<QPushButton>(mainWindow(), "addButton")->click();
        WaitForReads(mainWindow());
        const QStringList numbered = {"0001_a.jpg", "0002_b.jpg", "0003_c.jpg", "0004_d.jpg",
                                      "0005_e.jpg"};
        // The arrangement follows the files through the renaming: the rows keep their places under
        // the new names.
        QCOMPARE(windows->ListNames(), numbered);
        auto* label = Find<QLabel>(mainWindow(), "ownOrderLabel");
        QVERIFY(label->isVisible());
        // Up gives 1, 3, 2, 4, 5 and Home then gives 5, 1, 3, 2, 4. The two moves differ, so the
        // checks below can tell which of them was taken back.
        Move({"0003_c.jpg"}, Qt::Key_Up);
        Move({"0005_e.jpg"}, Qt::Key_Home);
        QCOMPARE(windows->ListNames(), (QStringList{"0005_e.jpg", "0001_a.jpg", "0003_c.jpg",
                                                    "0002_b.jpg", "0004_d.jpg"}));
        // Takes back the Home move, the later one, and leaves the Up move in place.
        QTest::keyClick(&mainWindow(), Qt::Key_Z, Qt::ControlModifier);
        WaitForReads(mainWindow());
        QCOMPARE(windows->ListNames(), (QStringList{"0001_a.jpg", "0003_c.jpg", "0002_b.jpg",
                                                    "0004_d.jpg", "0005_e.jpg"}));
        QVERIFY(label->text().contains(QStringLiteral("taken back")));
        QCOMPARE(FilesIn(folder), numbered);  // nothing renamed
        // Takes back the Up move. The rows are again as the batch left them, and the files still
        // carry their numbers.
        QTest::keyClick(&mainWindow(), Qt::Key_Z, Qt::ControlModifier);
        WaitForReads(mainWindow());
        QCOMPARE(windows->ListNames(), numbered);
        QCOMPARE(FilesIn(folder), numbered);
        // No move left: the batch.
        QTest::keyClick(&mainWindow(), Qt::Key_Z, Qt::ControlModifier);
        WaitForReads(mainWindow());
        QCOMPARE(FilesIn(folder), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
    }

    // The Undo button is the batch's, whatever moves were made since.
    void theUndoButtonUndoesTheBatchAfterMoves() {
        OpenOwnOrder();
        Find<QPushButton>(mainWindow(), "addButton")->click();
        WaitForReads(mainWindow());
        // Leaves one move that Ctrl+Z would take back first; the button passes over it and goes
        // straight to the batch.
        Move({"0003_c.jpg"}, Qt::Key_Up);
        Find<QPushButton>(mainWindow(), "undoButton")->click();
        WaitForReads(mainWindow());
        QCOMPARE(FilesIn(folder), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
    }

    // Each move's plan is made off the window's thread, which never waits
    // for it: keys that come meanwhile wait for it, repeats of one key as
    // one move, and each is carried out in turn.
    void ownOrderKeysThatComeBeforeThePlanAllMove() {
        OpenOwnOrder();
        auto* view = Find<QAbstractItemView>(mainWindow(), "listingView");
        view->setFocus();
        view->setCurrentIndex(view->model()->index(0, 0));  // a.jpg
        // As the program runs: a plan is waited for in the event loop,
        // which the keys below do not run.
        mainWindow().AwaitEveryRead(false);
        QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);
        // The first key was carried out and its plan is still being made, so the four keys that
        // follow meet a window that is planning and have to wait.
        QVERIFY(mainWindow().Session().Planning());
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down})
            QTest::keyClick(view, key, Qt::AltModifier);
        // The rows change when a plan is shown, and no event loop has run since the first key.
        QCOMPARE(windows->ListNames(), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
        WaitForReads(mainWindow());
        // Down one, down two, up one, down one.
        QCOMPARE(windows->ListNames(), (QStringList{"b.jpg", "c.jpg", "d.jpg", "a.jpg", "e.jpg"}));
        QCOMPARE(view->currentIndex().row(), 3);
        QCOMPARE(view->model()->index(3, 1).data().toString(), QStringLiteral("0004_a.jpg"));
        // A read drops keys still waiting: they were for the rows before it.
        // Home is carried out, End waits for its plan and goes.
        QTest::keyClick(view, Qt::Key_Home, Qt::AltModifier);
        QTest::keyClick(view, Qt::Key_End, Qt::AltModifier);
        QTest::keyClick(&mainWindow(), Qt::Key_F5);
        WaitForReads(mainWindow());
        QCOMPARE(windows->ListNames(), (QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"}));
    }

    // `before` is the row in front of which the drop falls, counted while the dragged rows are
    // still in place. Dropping a and b before row 4 puts them in front of e.jpg: c, d, a, b, e.
    // The value 5 lies below the last of the five rows, and c.jpg before row 2 is dropped where it
    // already is.
    void ownOrderRowsAreDragged_data() {
        QTest::addColumn<QStringList>("dragged");
        QTest::addColumn<int>("before");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("a row to the top")
            << QStringList{"d.jpg"} << 0
            << QStringList{"d.jpg", "a.jpg", "b.jpg", "c.jpg", "e.jpg"};
        QTest::newRow("rows apart below the last")
            << QStringList{"a.jpg", "c.jpg"} << 5
            << QStringList{"b.jpg", "d.jpg", "e.jpg", "a.jpg", "c.jpg"};
        QTest::newRow("a block down into the middle")
            << QStringList{"a.jpg", "b.jpg"} << 4
            << QStringList{"c.jpg", "d.jpg", "a.jpg", "b.jpg", "e.jpg"};
        QTest::newRow("onto itself") << QStringList{"c.jpg"} << 2
                                     << QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"};
    }
    void ownOrderRowsAreDragged() {
        QFETCH(QStringList, dragged);
        QFETCH(int, before);
        QFETCH(QStringList, after);
        OpenOwnOrder();
        QAbstractItemModel* model = Find<QAbstractItemView>(mainWindow(), "listingView")->model();
        QVERIFY(model->flags(model->index(0, 0)).testFlag(Qt::ItemIsDragEnabled));
        QModelIndexList indexes;
        for (const QString& name : dragged)
            indexes << model->index(static_cast<int>(windows->ListNames().indexOf(name)), 0);
        // The model makes a new object and hands it over, so the test has to delete it.
        std::unique_ptr<QMimeData> data(model->mimeData(indexes));
        // A drop below the last row comes as no row, on no row.
        const int row = before < model->rowCount() ? before : -1;
        // The empty parent index means that the drop falls between rows and not on one. The model
        // gets the same two calls that a view makes for a drag, without any mouse movement.
        model->dropMimeData(data.get(), Qt::MoveAction, row, 0, {});
        WaitForReads(mainWindow());
        QCOMPARE(windows->ListNames(), after);
        // Only an own order's rows are dragged.
        auto* order = Find<QComboBox>(mainWindow(), "orderBox");
        order->setCurrentIndex(1);
        emit order->activated(1);
        WaitForReads(mainWindow());
        QVERIFY(!model->flags(model->index(0, 0)).testFlag(Qt::ItemIsDragEnabled));
    }

    void anOwnOrderOutlivesReadsAndIsWhatTheBatchNumbers() {
        OpenOwnOrder();
        Move({"d.jpg"}, Qt::Key_Home);
        const QStringList arranged = {"d.jpg", "a.jpg", "b.jpg", "c.jpg", "e.jpg"};
        QCOMPARE(windows->ListNames(), arranged);
        // A file that comes joins at the end, one that goes leaves.
        Touch(folder + "/0.jpg");
        QFile::remove(folder + "/b.jpg");
        QTest::keyClick(&mainWindow(), Qt::Key_F5);
        WaitForReads(mainWindow());
        QCOMPARE(windows->ListNames(), (QStringList{"d.jpg", "a.jpg", "c.jpg", "e.jpg", "0.jpg"}));
        // Another folder and back: the arrangement is the folder's own.
        const QString other = sandbox->MakeFolder("other");
        Touch(other + "/z.jpg");
        Find<ui::PathEdit>(mainWindow(), "pathEdit")->setText(other);
        WaitForReads(mainWindow());
        QCOMPARE(windows->ListNames(), QStringList{"z.jpg"});
        // Coming back reads the folder anew, yet the rows are not sorted afresh, and 0.jpg keeps
        // the place it got at the end.
        Find<ui::PathEdit>(mainWindow(), "pathEdit")->setText(folder);
        WaitForReads(mainWindow());
        QCOMPARE(windows->ListNames(), (QStringList{"d.jpg", "a.jpg", "c.jpg", "e.jpg", "0.jpg"}));
        // The batch numbers exactly that order.
        Find<QPushButton>(mainWindow(), "addButton")->click();
        WaitForReads(mainWindow());
        QCOMPARE(FilesIn(folder), (QStringList{"0001_d.jpg", "0002_a.jpg", "0003_c.jpg",
                                               "0004_e.jpg", "0005_0.jpg"}));
    }

    // Shows the own order on the window as it starts, from the order shown.
    void ChooseOwnOrderFrom(int shown) {
        auto* order = Find<QComboBox>(mainWindow(), "orderBox");
        // The order to start from has to be shown first, as a folder without a stored arrangement
        // takes over the rows that are on view when entry 4 is picked. With a stored one, `shown`
        // makes no difference to the result.
        for (const int index : {shown, 4}) {
            order->setCurrentIndex(index);
            emit order->activated(index);
            WaitForReads(mainWindow());
        }
    }

    void anOwnOrderIsThereAtTheNextStart() {
        OpenOwnOrder();
        // From a, b, c, d, e the first move makes e, a, b, c, d and the second e, a, c, d, b,
        // which matches neither the dates nor the names in either direction.
        Move({"e.jpg"}, Qt::Key_Home);
        Move({"b.jpg"}, Qt::Key_End);
        QCOMPARE(windows->ListNames(), (QStringList{"e.jpg", "a.jpg", "c.jpg", "d.jpg", "b.jpg"}));
        // Ends the first run before the files change, so its window cannot take them in, and
        // before OpenOn builds the next one.
        windows.reset();
        // Meanwhile one file goes and the newest comes.
        QFile::remove(folder + "/c.jpg");
        // Later than the five other times, the last of which is 1700000240, so 0.jpg is the newest
        // by date.
        Touch(folder + "/0.jpg", 1800000000);
        OpenOn(folder);
        ChooseOwnOrderFrom(0);
        // The stored arrangement is used although the date order was shown just before: c.jpg
        // drops out and 0.jpg joins at the end.
        QCOMPARE(windows->ListNames(), (QStringList{"e.jpg", "a.jpg", "d.jpg", "b.jpg", "0.jpg"}));
        windows.reset();
        // A file cut short is no arrangement: the own order starts from the
        // one shown, as the first time.
        const QString orders = sandbox->Path(QStringLiteral("state/orders"));
        const QStringList files = QDir(orders).entryList({QStringLiteral("*.order")}, QDir::Files);
        // One folder was arranged, so there is one stored file to damage.
        QCOMPARE(files.size(), 1);
        QFile stored(orders + "/" + files.front());
        // One byte less is enough to have the file refused as a whole; no part of the old
        // arrangement is used.
        QVERIFY(stored.resize(stored.size() - 1));
        OpenOn(folder);
        ChooseOwnOrderFrom(0);
        // The date order of what is left, with the newest file last. A trace of the old
        // arrangement would show as e.jpg in front.
        QCOMPARE(windows->ListNames(), (QStringList{"a.jpg", "b.jpg", "d.jpg", "e.jpg", "0.jpg"}));
    }

    void sortingShowsItsCaptionAndHidesTheList() {
        Touch(folder + "/a.jpg");
        OpenOn(folder);
        // With the list switched on, hiding it during the sort makes a difference that can be
        // seen.
        Find<QCheckBox>(mainWindow(), "showListingBox")->click();
        QStringList captions;
        QList<bool> list_visible;
        // The list is back by the time the refresh returns, so its state is noted at the moment of
        // each title change.
        QObject::connect(&mainWindow(), &QWidget::windowTitleChanged, [&](const QString& title) {
            captions << title;
            list_visible
                << Find<QAbstractItemView>(mainWindow(), "listingView")->isVisibleTo(&mainWindow());
        });
        // Gives two titles: the caption of the sort, with the list hidden, and then the usual
        // title with the folder, with the list shown again.
        mainWindow().RefreshListing();
        QCOMPARE(captions,
                 (QStringList{"Sorting by date...", QStringLiteral("Quillomate v.1.0 (%1)")
                                                        .arg(QDir::toNativeSeparators(folder))}));
        QCOMPARE(list_visible, (QList<bool>{false, true}));
        // An empty list is not sorted and shows none of it.
        captions.clear();
        Find<QComboBox>(mainWindow(), "extensionBox")->setEditText(QStringLiteral("*.none"));
        QVERIFY(captions.isEmpty());
    }

    void typingAMaskOnABigFolderDoesNotReadItAgain() {
        // The dates run from 0 to 499 and repeat, so six files share each of them and the date
        // order has many ties to settle.
        for (int i = 0; i < 3000; ++i)
            Touch(folder + QStringLiteral("/IMG_%1.JPG").arg(i), i % 500);
        CountingFileSystem fs;
        OpenOn(folder, &fs);
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("3000 files( with type *.jpg)"));
        const int reads = fs.reads;
        // The date order took each file's key once, with the read.
        QCOMPARE(fs.date_keys, 3000);
        QElapsedTimer clock;
        clock.start();
        Find<QComboBox>(mainWindow(), "maskBox")->setFocus();
        // The keys go in behind the mask's own text, so the example below has ab between the
        // number and the name. Each of the two keys brings a refresh.
        QTest::keyClicks(Find<QComboBox>(mainWindow(), "maskBox")->lineEdit(),
                         QStringLiteral("ab"));
        // The time is printed and not checked, as it depends on the machine; the counts below are
        // what must hold.
        qInfo("two mask keystrokes on 3000 files: %lld ms",
              static_cast<long long>(clock.elapsed()));
        QCOMPARE(fs.reads, reads);
        QCOMPARE(fs.date_keys, 3000);
        QCOMPARE(Find<QLabel>(mainWindow(), "exampleLabel")->text(),
                 QStringLiteral("0001_abIMG_0.JPG"));
        // Nor does the start number ask the files anything.
        auto* start = Find<ui::SpinEdit>(mainWindow(), "startNumberEdit");
        start->setFocus();
        // Emptied first, so that the typed 7 is the whole number and not a digit added to the one
        // shown.
        start->SetText(QString());
        QTest::keyClicks(start, QStringLiteral("7"));
        QTRY_COMPARE(Find<QLabel>(mainWindow(), "exampleLabel")->text(),
                     QStringLiteral("0007_abIMG_0.JPG"));
        QCOMPARE(fs.reads, reads);
        QCOMPARE(fs.date_keys, 3000);
        // The list view's model converts only rows it paints.
        QCOMPARE(Find<QAbstractItemView>(mainWindow(), "listingView")->model()->rowCount(), 3000);
        QVERIFY(Find<QAbstractItemView>(mainWindow(), "listingView")->model()->columnCount() == 2);
    }

    void dateTakenReadsCaptureTimesOncePerFolderRead() {
        // No EXIF in these files: their modification times order them, the
        // reverse of their names.
        QStringList names;
        for (int i = 0; i < 150; ++i) {
            names << QStringLiteral("f_%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
            // The times fall as the names rise: f_000.jpg gets 300 and f_149.jpg gets 2. Oldest
            // first is thus the names backwards, which an alphabetical listing could not pass for.
            Touch(folder + "/" + names.back(), (150 - i) * 2);
        }
        CountingFileSystem fs;
        OpenOn(folder, &fs);
        auto* order = Find<QComboBox>(mainWindow(), "orderBox");
        QCOMPARE(order->itemText(2), QStringLiteral("Date taken"));
        order->setFocus();
        // Arrow keys count as a user's choice, so here the box sends `activated` itself. The first
        // press goes through the alphabetical order, the second reaches the date taken.
        QTest::keyClick(order, Qt::Key_Down);
        QTest::keyClick(order, Qt::Key_Down);
        QCOMPARE(order->currentIndex(), 2);
        QStringList reversed(names.rbegin(), names.rend());
        QCOMPARE(windows->ListNames(), reversed);
        // The 150 files are asked for in a single call.
        QCOMPARE(fs.capture_reads, 1);
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);

        // "Invert order" takes effect at the next refresh: a keystroke in the mask.
        Find<QCheckBox>(mainWindow(), "invertBox")->click();
        // Ends the mask with x, and with the order inverted f_000.jpg comes first, so the example
        // is 0001_xf_000.jpg.
        QTest::keyClicks(Find<QComboBox>(mainWindow(), "maskBox")->lineEdit(), QStringLiteral("x"));
        QCOMPARE(Find<QLabel>(mainWindow(), "exampleLabel")->text(),
                 QStringLiteral("0001_xf_000.jpg"));
        QCOMPARE(windows->ListNames(), names);
        // Leaves the date taken for the alphabetical order and returns. The capture times kept
        // from the first time serve again, so the count stays at one.
        QTest::keyClick(order, Qt::Key_Up);
        QTest::keyClick(order, Qt::Key_Down);
        QCOMPARE(fs.capture_reads, 1);
        QVERIFY(prompts->messages.isEmpty());
    }
};

// Supplies the main function that creates the application and runs the tests. The moc file has to
// be included after it because the class with Q_OBJECT is defined in this source and not in a
// header.
QTEST_MAIN(RefreshTest)
#include "test_refresh.moc"
