// The main window driven as a user drives it: the tree, the path box, the
// splitter, the small handlers and the Add command with both of its paths.
#include <sys/stat.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/batch/folder_lock.h"
#include "engine/journal/journal.h"
#include "support/fake_file_system.h"
#include "ui/folder_tree.h"
#include "ui/widgets/eliding_label.h"
#include "ui/widgets/spin_edit.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

// Drives the main window with clicks, keys and widget calls on a sandboxed folder tree, then
// compares the widgets, the recorded prompts and the files on the disk with what is expected. Qt
// Test runs init() before and cleanup() after each test function and each of its data rows, so no
// test relies on files another left behind. A test first prepares folders or a substitute file
// system, then calls Open(), acts, and checks; widgets are found by object name. Calling
// prompts->Reset() just before an action leaves only that action's messages to compare. Where
// folders are read in the background, WaitForReads() or a QTRY macro must come before the check.
class MainWindowTest : public WindowFixture {
    Q_OBJECT

  private:
    // Full path of the folder whose three pictures the batches rename; init() sets it anew for
    // each test.
    QString photos;

    // Tests that need their own file system build the windows first and pass false, as building
    // here would replace them with ones on the default file system.
    void Open(bool build = true) {
        if (build) windows = std::make_unique<Windows>(*sandbox);
        mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow()));
    }
    // A folder of the desktop's, in the tree.
    QModelIndex DesktopFolder(const QString& label) {
        const QAbstractItemModel* model = Find<ui::FolderTree>(mainWindow(), "folderTree")->model();
        // The search starts at the first child of the top node and runs over its siblings only, so
        // a folder deeper in the tree is not found. It stops at the first exact match.
        const QModelIndexList found = model->match(model->index(0, 0, model->index(0, 0)),
                                                   Qt::DisplayRole, label, 1, Qt::MatchExactly);
        // An invalid index stands for "no such folder"; callers get no failure from here.
        return found.isEmpty() ? QModelIndex() : found.front();
    }
    // The title expected while the given folder is listed; tests use it to tell which folder the
    // window follows.
    QString Caption(const QString& path) {
        return QStringLiteral("Quillomate v.1.0 (%1)").arg(path);
    }

  private slots:
    // The windows are not built here, so that a test can still add folders or files, or choose a
    // file system, before the first listing is read.
    void init() {
        SetUpFixture();
        photos = sandbox->MakeFolder(QStringLiteral("home/Desktop/Photos"));
        sandbox->MakeFolder(QStringLiteral("home/Desktop/Photos/Trip"));
        // One picture here against three in Photos: the count line alone then tells which of the
        // two folders is listed.
        Touch(sandbox->Path(QStringLiteral("home/Desktop/d.jpg")));
        // The second argument orders the files by date: c (50), b (100), a (200), the reverse of
        // their order by name. A listing sorted by the wrong key therefore shows up in the
        // expected lists.
        Touch(photos + "/b.jpg", 100);
        Touch(photos + "/a.jpg", 200);
        Touch(photos + "/c.jpg", 50);
        // Does not match *.jpg, so it must be neither counted nor renamed; the expected file lists
        // keep it for that reason.
        Touch(photos + "/notes.txt");
    }
    void cleanup() { TearDownFixture(); }

    void startsOnTheDesktop() {
        Open();
        QCOMPARE(mainWindow().windowTitle(), Caption(sandbox->Path("home/Desktop")));
        // The path box starts empty although the desktop is listed; it is filled by a click or by
        // typing.
        QCOMPARE(Find<ui::PathEdit>(mainWindow(), "pathEdit")->text(), QString());
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("1 files( with type *.jpg)"));
        QCOMPARE(Find<QLabel>(mainWindow(), "exampleLabel")->text(), QStringLiteral("0001_d.jpg"));
        // The whole list is compared, so a second message at the start would fail as well.
        QCOMPARE(prompts->messages, QStringList{"Welcome to use Quillomate v.1.0 first time!"});
        QVERIFY(Find<QPushButton>(mainWindow(), "addButton")->isEnabled());
        QVERIFY(Find<QCheckBox>(mainWindow(), "beepBox")->isChecked());
        QVERIFY(!Find<QCheckBox>(mainWindow(), "showListingBox")->isChecked());
        // isHidden() asks whether the list itself was hidden; !isVisible() would also hold if
        // merely a parent were not shown.
        QVERIFY(Find<QAbstractItemView>(mainWindow(), "listingView")->isHidden());
        // The desktop also reaches the home folder and the file-system root.
        QAbstractItemModel* model = Find<ui::FolderTree>(mainWindow(), "folderTree")->model();
        const QModelIndex top = model->index(0, 0);
        QStringList children;
        // Joined by row, so the order is checked too: the desktop's own folder first, then the two
        // extra entries. The file d.jpg must not appear.
        for (int row = 0; row < model->rowCount(top); ++row)
            children << model->index(row, 0, top).data().toString();
        QCOMPARE(children, (QStringList{"Photos", "Home", "/"}));
    }

    void clickingAFolderFollowsItEverywhere() {
        Open();
        windows->ClickFolder("Photos");
        QCOMPARE(mainWindow().windowTitle(), Caption(photos));
        QCOMPARE(Find<ui::PathEdit>(mainWindow(), "pathEdit")->text(), photos);
        // The cursor stands behind the last character with nothing selected, so typing would
        // extend the path rather than replace it.
        QCOMPARE(Find<ui::PathEdit>(mainWindow(), "pathEdit")->cursorPosition(), photos.size());
        QVERIFY(!Find<ui::PathEdit>(mainWindow(), "pathEdit")->hasSelectedText());
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("3 files( with type *.jpg)"));
        // A click selects within the tree and leaves its top node alone; only a path put into the
        // path box makes another folder the top.
        QCOMPARE(Find<ui::FolderTree>(mainWindow(), "folderTree")
                     ->model()
                     ->index(0, 0)
                     .data()
                     .toString(),
                 QStringLiteral("Desktop"));
        // Date order: c (oldest), b, a; the example names the alphabetically first.
        QCOMPARE(windows->ListNames(), (QStringList{"c.jpg", "b.jpg", "a.jpg"}));
        // The example is no preview of the batch: in date order a.jpg comes third and would become
        // 0003_a.jpg.
        QCOMPARE(Find<QLabel>(mainWindow(), "exampleLabel")->text(), QStringLiteral("0001_a.jpg"));
    }

    void arrowKeysMoveTheListingButNotThePath() {
        Open();
        windows->ClickFolder("Photos");
        Find<ui::FolderTree>(mainWindow(), "folderTree")->setFocus();
        // Photos is the first row below the top node, so one step up selects the desktop itself.
        QTest::keyClick(Find<ui::FolderTree>(mainWindow(), "folderTree"), Qt::Key_Up);
        QCOMPARE(mainWindow().windowTitle(), Caption(sandbox->Path("home/Desktop")));
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("1 files( with type *.jpg)"));
        // The path box still names Photos while title and count have moved on to the desktop.
        QCOMPARE(Find<ui::PathEdit>(mainWindow(), "pathEdit")->text(), photos);
        // A typed character writes the folder selected before the tree acts on it.
        QTest::keyClick(Find<ui::FolderTree>(mainWindow(), "folderTree"), Qt::Key_H);
        // The expected path is the desktop's, not that of Home, which a search for "h" in the tree
        // could select: the path has to be written before the key reaches the search.
        QCOMPARE(Find<ui::PathEdit>(mainWindow(), "pathEdit")->text(),
                 sandbox->Path("home/Desktop"));
    }

    void typingAPathReRootsTheTree() {
        Open();
        Find<ui::PathEdit>(mainWindow(), "pathEdit")->setFocus();
        // The characters arrive one by one, so the path box passes through every beginning of the
        // path, and the tree has to cope with each of them before the last one names Photos.
        QTest::keyClicks(Find<ui::PathEdit>(mainWindow(), "pathEdit"), photos);
        QCOMPARE(Find<ui::FolderTree>(mainWindow(), "folderTree")->Root(), photos);
        QAbstractItemModel* model = Find<ui::FolderTree>(mainWindow(), "folderTree")->model();
        // The desktop node is gone: the typed folder is the single top row, selected and expanded.
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Photos"));
        QCOMPARE(Find<ui::FolderTree>(mainWindow(), "folderTree")->currentIndex(),
                 model->index(0, 0));
        QVERIFY(Find<ui::FolderTree>(mainWindow(), "folderTree")->isExpanded(model->index(0, 0)));
        // The subfolder is there without a further click, since re-rooting expands the new top
        // node.
        QCOMPARE(model->index(0, 0, model->index(0, 0)).data().toString(), QStringLiteral("Trip"));
        QCOMPARE(mainWindow().windowTitle(), Caption(photos));
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("3 files( with type *.jpg)"));
        // Beginnings of the path that name no folder must pass silently; otherwise typing would
        // raise an error at nearly every key.
        QVERIFY(prompts->errors.isEmpty());
    }

    // One character is where a typed path begins ("." names the listed
    // folder, "P" a folder beside it); the root alone is a folder meant.
    void aSingleCharacterReRootsOnlyOnTheRoot_data() {
        // A row gives the text typed and the label expected on the top node; the test derives the
        // expected Root() from both.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("top");  // the tree's top node after
        QTest::newRow("dot") << "."
                             << "Desktop";
        QTest::newRow("letter") << "P"
                                << "Desktop";
        QTest::newRow("root") << "/"
                              << "/";
    }
    void aSingleCharacterReRootsOnlyOnTheRoot() {
        QFETCH(QString, typed);
        QFETCH(QString, top);
        // Makes "P" the name of a folder that exists beside Photos, so that the tree stays on the
        // desktop because of the text's length and not because nothing was found.
        sandbox->MakeFolder(QStringLiteral("home/Desktop/P"));
        Open();
        Find<ui::PathEdit>(mainWindow(), "pathEdit")->setText(typed);
        // Only in the "/" row are typed and top equal, and Root() must then be "/". For "." and
        // "P" the top is "Desktop", and an empty Root() is expected, which is what the desktop
        // view has.
        QCOMPARE(Find<ui::FolderTree>(mainWindow(), "folderTree")->Root(),
                 top == typed ? typed : QString());
        QCOMPARE(Find<ui::FolderTree>(mainWindow(), "folderTree")
                     ->model()
                     ->index(0, 0)
                     .data()
                     .toString(),
                 top);
        QVERIFY(prompts->errors.isEmpty());
    }

    void aFolderTheTreeCannotTakeKeepsTheOldRoot() {
        RefusingFileSystem fs;
        // Entered before the windows are built, so the folder is unreadable from the first read
        // on, though it exists on the disk.
        fs.refuse_read.insert(photos.toStdString());
        windows = std::make_unique<Windows>(*sandbox, &fs);
        mainWindow().show();
        // Drops the welcome message and whatever else the start produced, so that the comparison
        // below sees the one error of setText().
        prompts->Reset();
        // The whole path is set at once, unlike keyClicks(), so exactly one attempt to re-root is
        // made on it.
        Find<ui::PathEdit>(mainWindow(), "pathEdit")->setText(photos);
        QCOMPARE(prompts->errors,
                 QStringList{QStringLiteral("Error setting path: \"%1\"").arg(photos)});
        QCOMPARE(Find<ui::FolderTree>(mainWindow(), "folderTree")
                     ->model()
                     ->index(0, 0)
                     .data()
                     .toString(),
                 QStringLiteral("Desktop"));
        QCOMPARE(mainWindow().windowTitle(), Caption(sandbox->Path("home/Desktop")));
    }

    void aFailedReRootLeavesTheSelectionAndCaption() {
        RefusingFileSystem fs;
        const QString trip = photos + "/Trip";
        fs.refuse_read.insert(trip.toStdString());
        windows = std::make_unique<Windows>(*sandbox, &fs);
        // Keeps the windows built above; Open() with its default would replace them and lose the
        // refusing file system.
        Open(false);
        // Unlike the test before, a folder other than the desktop is selected when the re-root
        // fails, so a fallback to the desktop would be noticed.
        windows->ClickFolder("Photos");
        prompts->Reset();
        Find<ui::PathEdit>(mainWindow(), "pathEdit")->setText(trip);
        QCOMPARE(prompts->errors,
                 QStringList{QStringLiteral("Error setting path: \"%1\"").arg(trip)});
        QCOMPARE(mainWindow().windowTitle(), Caption(photos));
        // Title, selection, count, list and plan are checked separately, since each could have
        // moved to Trip before the read failed.
        QCOMPARE(Find<ui::FolderTree>(mainWindow(), "folderTree")->SelectedPath(),
                 photos.toStdString());
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("3 files( with type *.jpg)"));
        // The plan shown and the one the Add button runs are the old folder's.
        QCOMPARE(windows->ListNames().size(), 3);
        // Asks the session itself and not the widgets: a plan already emptied or replaced for Trip
        // would rename something other than what is listed.
        QCOMPARE(mainWindow().Session().CurrentPlan()->Size(), std::size_t{3});
    }

    void typedPathsShowTheFoldersOwnPath_data() {
        // Each row is a different spelling, relative to the desktop, of the same folder Photos.
        QTest::addColumn<QString>("typed");
        QTest::newRow("trailing separator") << "Photos/";
        QTest::newRow("dot") << "Photos/.";
        QTest::newRow("dot dot") << "Photos/Trip/..";
        QTest::newRow("doubled separators") << "Photos//Trip/../";
    }
    void typedPathsShowTheFoldersOwnPath() {
        QFETCH(QString, typed);
        Open();
        // For the last row "Photos//Trip/../" the doubled separator counts as one, "Trip/.."
        // cancels out and the trailing separator falls away, which leaves Photos. Title, node
        // label and selected path must all show this plain form.
        Find<ui::PathEdit>(mainWindow(), "pathEdit")
            ->setText(sandbox->Path("home/Desktop/") + typed);
        QCOMPARE(mainWindow().windowTitle(), Caption(photos));
        auto* tree = Find<ui::FolderTree>(mainWindow(), "folderTree");
        QCOMPARE(tree->model()->rowCount(), 1);
        QCOMPARE(tree->model()->index(0, 0).data().toString(), QStringLiteral("Photos"));
        QCOMPARE(tree->SelectedPath(), photos.toStdString());
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QStringLiteral("3 files( with type *.jpg)"));
    }

    void expandArrowsOnlyWhereThereAreSubfolders_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("arrow");
        // A row gives the name of a folder on the desktop and whether it should have an expand
        // arrow. A hidden subfolder does not count as one, a link to a folder does.
        QTest::newRow("a subfolder") << "Photos" << true;
        QTest::newRow("files only") << "Files" << false;
        QTest::newRow("empty") << "Empty" << false;
        QTest::newRow("a hidden folder only") << "Hidden" << false;
        QTest::newRow("a link to a folder") << "Linked" << true;
    }
    void expandArrowsOnlyWhereThereAreSubfolders() {
        QFETCH(QString, folder);
        QFETCH(bool, arrow);
        const QString desktop = sandbox->Path("home/Desktop");
        // The folders are made before Open(), so that they are in the tree when it is first
        // filled.
        Touch(sandbox->MakeFolder("home/Desktop/Files") + "/a.jpg");
        sandbox->MakeFolder("home/Desktop/Empty");
        sandbox->MakeFolder("home/Desktop/Hidden/.git");
        sandbox->MakeFolder("home/Desktop/Linked");
        // The link leads to Photos, so Linked holds nothing but the link; its arrow can come only
        // from following it.
        QVERIFY(QFile::link(photos, desktop + "/Linked/photos"));
        Open();
        QAbstractItemModel* model = Find<ui::FolderTree>(mainWindow(), "folderTree")->model();
        const QModelIndexList found = model->match(model->index(0, 0, model->index(0, 0)),
                                                   Qt::DisplayRole, folder, 1, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // Looked for off the window's thread: the arrow shows until it is known.
        model->hasChildren(found.front());
        QTRY_VERIFY(!static_cast<ui::FolderTreeModel*>(model)->Probing());
        QCOMPARE(model->hasChildren(found.front()), arrow);
        // Told without reading the folder's subfolders into the tree.
        QVERIFY(model->canFetchMore(found.front()));
    }

    // Reading a folder of a million files through for its subfolders takes
    // long: the window goes on meanwhile, and the rows come, for the keys
    // too, once the read has ended.
    void aFolderOpensOffTheWindowsThread() {
        HeldFileSystem fs;
        windows = std::make_unique<Windows>(*sandbox, &fs);
        Open(false);
        // From here on the test waits for reads itself, which it must, as it wants to look at the
        // window while one is held up.
        mainWindow().AwaitEveryRead(false);
        auto* tree = Find<ui::FolderTree>(mainWindow(), "folderTree");
        const QModelIndex folder = DesktopFolder("Photos");
        tree->setFocus();
        tree->setCurrentIndex(folder);
        // Lets the reads that the selection started finish before the gate is shut, so that they
        // cannot be mistaken for the expand's read.
        WaitForReads(mainWindow());
        fs.HoldSubfoldersOf(photos.toStdString());
        // From here a read of the subfolders of Photos stops at the gate until Open() is called on
        // it.
        fs.subfolders.Shut();
        // The first Right expands the selected folder; the second one below moves to its first
        // child.
        QTest::keyClick(tree, Qt::Key_Right);
        // The read has reached the gate and is stuck there, so the checks below run while it is
        // surely unfinished.
        QTRY_COMPARE(fs.subfolders.Waiting(), 1);
        // The folder counts as expanded at once, though it has no rows yet; Fetching() tells this
        // state from a folder without subfolders.
        QVERIFY(tree->isExpanded(folder));
        QCOMPARE(tree->model()->rowCount(folder), 0);
        QVERIFY(tree->Model()->Fetching());
        fs.subfolders.Open();
        // The rows come through the event loop, hence a retried check. One row is expected, Trip,
        // as the pictures are not shown in the tree.
        QTRY_COMPARE(tree->model()->rowCount(folder), 1);
        QVERIFY(!tree->Model()->Fetching());
        QTest::keyClick(tree, Qt::Key_Right);
        QCOMPARE(tree->currentIndex().data().toString(), QStringLiteral("Trip"));
        WaitForReads(mainWindow());
        // The file system is a local of this test and the windows hold its address, so they are
        // destroyed while it still exists.
        windows.reset();
    }

    // What happens to the folder, or the whole tree, before its subfolders'
    // read ends: the rows of a folder collapsed meanwhile are kept for its
    // next expand; a read for a tree built anew, or gone, tells no one.
    void aReadOfSubfoldersThatEndsLateIsSafe_data() {
        // The value names the branch taken while the read is held up; the test compares it by text
        // in two places.
        QTest::addColumn<QString>("meanwhile");
        QTest::newRow("collapsed") << "collapsed";
        QTest::newRow("re-rooted") << "re-rooted";
        QTest::newRow("desktop set up again") << "desktop";
        QTest::newRow("window closed") << "closed";
    }
    void aReadOfSubfoldersThatEndsLateIsSafe() {
        QFETCH(QString, meanwhile);
        HeldFileSystem fs;
        windows = std::make_unique<Windows>(*sandbox, &fs);
        Open(false);
        mainWindow().AwaitEveryRead(false);
        auto* tree = Find<ui::FolderTree>(mainWindow(), "folderTree");
        // Not const: setting up the desktop again replaces the nodes, and the index has to be
        // looked up once more before it is used.
        QModelIndex folder = DesktopFolder("Photos");
        fs.HoldSubfoldersOf(photos.toStdString());
        fs.subfolders.Shut();
        tree->expand(folder);
        // Without this wait the change below could happen before the read had begun, and nothing
        // would end late.
        QTRY_COMPARE(fs.subfolders.Waiting(), 1);
        const QString home = sandbox->Path("home");
        if (meanwhile == "collapsed") {
            // The index stays valid in this case alone, as the tree's nodes are kept; it is used
            // again below.
            tree->collapse(folder);
        } else if (meanwhile == "re-rooted") {
            Find<ui::PathEdit>(mainWindow(), "pathEdit")->setText(home);
            QTRY_COMPARE(tree->Root(), home);
        } else if (meanwhile == "desktop") {
            // The same two folders as before: the tree looks unchanged but is built from new
            // nodes, to which the old read does not belong.
            tree->SetDesktopRoot(sandbox->Path("home/Desktop").toStdString(), home.toStdString());
        }
        // Opened after the change, so the result always meets a tree other than the one that asked
        // for it, or a collapsed folder.
        fs.subfolders.Open();
        if (meanwhile == "closed") {
            // Before its answer is handled.
            windows.reset();
            // Runs whatever the finished read has queued; it must not reach the destroyed tree.
            QCoreApplication::processEvents();
            return;
        }
        QTRY_VERIFY(!tree->Model()->Fetching());
        WaitForReads(mainWindow());
        if (meanwhile == "collapsed") {
            QCOMPARE(tree->model()->rowCount(folder), 1);
            tree->expand(folder);
            QCOMPARE(tree->model()->index(0, 0, folder).data().toString(), QStringLiteral("Trip"));
            // Still one read after the second expand: the rows came from the read that ended while
            // the folder was collapsed.
            QCOMPARE(fs.SubfolderReads(photos.toStdString()), 1);
        } else if (meanwhile == "re-rooted") {
            QCOMPARE(tree->model()->index(0, 0).data().toString(), QStringLiteral("home"));
            // The single child of home is Desktop. Rows delivered to the wrong node would change
            // this number.
            QCOMPARE(tree->model()->rowCount(tree->model()->index(0, 0)), 1);
        } else {
            folder = DesktopFolder("Photos");
            // The old read must not fill the new node of the same folder. It has no rows and can
            // still be fetched, so a later expand reads it afresh.
            QCOMPARE(tree->model()->rowCount(folder), 0);
            QVERIFY(tree->model()->canFetchMore(folder));
        }
        windows.reset();
    }

    void mouseUpSelectsThePathUnlessPartIsSelected() {
        Open();
        // A path that names no folder leaves the tree alone, so only the text box is under test.
        Find<ui::PathEdit>(mainWindow(), "pathEdit")->setText(QStringLiteral("/no/such/folder"));
        QTest::mouseClick(Find<ui::PathEdit>(mainWindow(), "pathEdit"), Qt::LeftButton);
        QCOMPARE(Find<ui::PathEdit>(mainWindow(), "pathEdit")->selectedText(),
                 QStringLiteral("/no/such/folder"));
        // Characters 1 and 2 of "/no/such/folder", counted from 0, are "no".
        Find<ui::PathEdit>(mainWindow(), "pathEdit")->setSelection(1, 2);
        // A release alone, without a press: the press of a full click would clear the selection
        // this case is about.
        QTest::mouseRelease(Find<ui::PathEdit>(mainWindow(), "pathEdit"), Qt::LeftButton);
        QCOMPARE(Find<ui::PathEdit>(mainWindow(), "pathEdit")->selectedText(),
                 QStringLiteral("no"));
    }

    // As the window system delivers them: the press of the right button
    // asks for the context menu.
    void anyButtonsReleaseSelectsThePath_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::newRow("left") << Qt::LeftButton;
        QTest::newRow("right") << Qt::RightButton;
        QTest::newRow("middle") << Qt::MiddleButton;
    }
    void anyButtonsReleaseSelectsThePath() {
        QFETCH(Qt::MouseButton, button);
        Open();
        auto* path = Find<ui::PathEdit>(mainWindow(), "pathEdit");
        path->setText(QStringLiteral("/no/such/folder"));
        // Starts from no selection, so that what is selected at the end comes from the release.
        path->deselect();
        QWindow* window = mainWindow().windowHandle();
        // The events go to the window and not to the widget, so the position has to be given in
        // the window's coordinates.
        const QPoint at = path->mapTo(&mainWindow(), path->rect().center());
        QTest::mousePress(window, button, {}, at);
        QTest::mouseRelease(window, button, {}, at);
        QCOMPARE(path->selectedText(), QStringLiteral("/no/such/folder"));
        if (button == Qt::RightButton) {
            // The menu still opens, after the release.
            QTRY_VERIFY(QApplication::activePopupWidget() != nullptr);
            // An open menu would take the mouse events of the next data row.
            QApplication::activePopupWidget()->close();
        }
    }

    void pathFollowsTheLeftPane() {
        Open();
        // The 5 lies below the smallest width a pane may have, so the splitter must stop at 30 or
        // more; the other two values move the divider one way and back the other.
        for (int wanted : {300, 5, 150}) {
            Find<QSplitter>(mainWindow(), "paneSplitter")
                ->setSizes({wanted, mainWindow().width() - wanted});
            // The path box is one pixel narrower than the left pane. It follows through the
            // layout, possibly later than setSizes() returns, hence the retry.
            QTRY_COMPARE(Find<ui::PathEdit>(mainWindow(), "pathEdit")->width(),
                         Find<QWidget>(mainWindow(), "leftPane")->width() - 1);
            QVERIFY(Find<QWidget>(mainWindow(), "leftPane")->width() >= 30);
            QVERIFY(Find<QWidget>(mainWindow(), "rightPane")->width() >= 30);
        }
    }

    void showListingTogglesListAndColour() {
        Open();
        // Taken before the first click, as the second click must restore exactly this colour.
        const QColor face =
            Find<QWidget>(mainWindow(), "rightPane")->palette().color(QPalette::Window);
        Find<QCheckBox>(mainWindow(), "showListingBox")->click();
        QVERIFY(Find<QAbstractItemView>(mainWindow(), "listingView")->isVisible());
        // With the list shown, the pane takes the background colour of text fields and lists, read
        // from the window's palette so that the check holds under any theme.
        QCOMPARE(Find<QWidget>(mainWindow(), "rightPane")->palette().color(QPalette::Window),
                 mainWindow().palette().color(QPalette::Base));
        Find<QCheckBox>(mainWindow(), "showListingBox")->click();
        QVERIFY(!Find<QAbstractItemView>(mainWindow(), "listingView")->isVisible());
        QCOMPARE(Find<QWidget>(mainWindow(), "rightPane")->palette().color(QPalette::Window), face);
    }

    void theNameColumnsShareTheWidthAsTheUserLeftIt() {
        Open();
        Find<QCheckBox>(mainWindow(), "showListingBox")->click();
        auto* view = Find<QTableView>(mainWindow(), "listingView");
        // Measures afresh at each call: the first column's width divided by the visible width, for
        // example 400 of 800 gives 0.5. The tolerance of 0.02 allows for rounding to whole pixels.
        const auto share = [&] {
            return static_cast<double>(view->horizontalHeader()->sectionSize(0)) /
                   view->viewport()->width();
        };
        mainWindow().resize(900, 500);
        // Lets the resize and the layout that follows take effect before the columns are measured.
        QApplication::processEvents();
        QVERIFY(std::abs(share() - 0.5) < 0.02);
        mainWindow().resize(1400, 500);
        QApplication::processEvents();
        QVERIFY(std::abs(share() - 0.5) < 0.02);
        // A divider the user dragged stays at their share.
        view->horizontalHeader()->resizeSection(0, view->viewport()->width() / 4);
        mainWindow().resize(1000, 500);
        QApplication::processEvents();
        QVERIFY(std::abs(share() - 0.25) < 0.02);
    }

    void rightClickLeavesTheSelection() {
        Open();
        ui::FolderTree* tree = Find<ui::FolderTree>(mainWindow(), "folderTree");
        const QModelIndex desktop = tree->model()->index(0, 0);
        // The first child is Photos, while the desktop is current; the click lands on a row that a
        // left click would select.
        const QModelIndex child = tree->model()->index(0, 0, desktop);
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualRect(child).center());
        QCOMPARE(tree->currentIndex(), desktop);
        QCOMPARE(Find<ui::PathEdit>(mainWindow(), "pathEdit")->text(), QString());
    }

    void tabOrderFollowsTheDesign() {
        Open();
        Find<QCheckBox>(mainWindow(), "showListingBox")->click();
        // The order in which Tab should reach these widgets, starting from the Add button.
        const QList<QWidget*> expected = {Find<QPushButton>(mainWindow(), "addButton"),
                                          Find<QPushButton>(mainWindow(), "removeButton"),
                                          Find<QAbstractItemView>(mainWindow(), "listingView"),
                                          Find<QComboBox>(mainWindow(), "extensionBox"),
                                          Find<QComboBox>(mainWindow(), "maskBox"),
                                          Find<QComboBox>(mainWindow(), "orderBox"),
                                          Find<ui::SpinEdit>(mainWindow(), "startNumberEdit"),
                                          Find<QCheckBox>(mainWindow(), "showListingBox"),
                                          Find<QPushButton>(mainWindow(), "aboutButton"),
                                          Find<QCheckBox>(mainWindow(), "invertBox"),
                                          Find<QCheckBox>(mainWindow(), "replaceBox"),
                                          Find<QCheckBox>(mainWindow(), "beepBox"),
                                          Find<ui::FolderTree>(mainWindow(), "folderTree"),
                                          Find<ui::PathEdit>(mainWindow(), "pathEdit")};
        QList<QWidget*> seen;
        QWidget* widget = Find<QPushButton>(mainWindow(), "addButton");
        // Follows the focus chain and notes each expected widget when first met. Others in the
        // chain, such as the inner parts of compound widgets, are passed over and do not disturb
        // the order.
        while (seen.size() < expected.size()) {
            if (expected.contains(widget) && !seen.contains(widget)) seen << widget;
            widget = widget->nextInFocusChain();
            // Back at the Add button with widgets still unseen means that one is not in the chain;
            // failing here also keeps the loop from going round for ever.
            QVERIFY(widget != Find<QPushButton>(mainWindow(), "addButton") ||
                    seen.size() == expected.size());
        }
        QCOMPARE(seen, expected);
        // The second half allows for a desktop on which the window was not made active and nothing
        // has the focus.
        QVERIFY(Find<QPushButton>(mainWindow(), "addButton")->hasFocus() ||
                QApplication::focusWidget() == nullptr);
    }

    void altDMovesTheFocusToThePath() {
        Open();
        mainWindow().activateWindow();
        // Shortcuts work only in the active window, so the keys must wait for it.
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow()));
        Find<QPushButton>(mainWindow(), "addButton")->setFocus();
        QTest::keyClick(&mainWindow(), Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(Find<ui::PathEdit>(mainWindow(), "pathEdit")->hasFocus());
        Find<QCheckBox>(mainWindow(), "invertBox")->setFocus();
        // In a check box, which takes no text, the plain letter has the same effect as with Alt.
        QTest::keyClick(Find<QCheckBox>(mainWindow(), "invertBox"), Qt::Key_D);
        QVERIFY(Find<ui::PathEdit>(mainWindow(), "pathEdit")->hasFocus());
        // The buttons' and check boxes' own mnemonics.
        QTest::keyClick(&mainWindow(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(Find<QCheckBox>(mainWindow(), "showListingBox")->isChecked());
        prompts->Reset();
        QTest::keyClick(&mainWindow(), Qt::Key_B, Qt::AltModifier);
        // Alt+B pressed the About button, whose text is the one message expected.
        QTRY_COMPARE(prompts->messages.size(), 1);
    }

    void aboutAndTheErrorListMenu() {
        Open();
        prompts->Reset();
        Find<QPushButton>(mainWindow(), "aboutButton")->click();
        QCOMPARE(prompts->messages.size(), 1);
        // The lines of the About text are parted by a carriage return alone; the check for line
        // feeds below makes sure that none crept in.
        const QStringList lines = prompts->messages.front().split(QLatin1Char('\r'));
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[0], QStringLiteral("Quillomate v.1.0 - Leading numbers for your files"));
        QCOMPARE(lines[11],
                 QStringLiteral("Right-click the About-button for showing the error list."));
        QVERIFY(!prompts->messages.front().contains(QLatin1Char('\n')));
        QCOMPARE(Find<QMenu>(mainWindow(), "aboutMenu")->actions().size(), 2);
        Find<QAction>(mainWindow(), "openErrorListAction")->trigger();
        QVERIFY(windows->errors().isVisible());
        // No batch has run yet, so the list shows its initial text. Unlike the About text, its
        // lines end in both characters, "\r\n".
        QCOMPARE(windows->errors().Text(), QStringLiteral("No Error.\r\n"));
    }

    void addWithoutErrorsRenamesAndShowsTheNewNames() {
        Open();
        windows->ClickFolder("Photos");
        prompts->Reset();
        Find<QPushButton>(mainWindow(), "addButton")->click();
        // Numbered by date: c (50) gets 0001, b (100) 0002 and a (200) 0003. The list from the
        // disk is in order of name, which is the same here.
        QCOMPARE(FilesIn(photos),
                 (QStringList{"0001_c.jpg", "0002_b.jpg", "0003_a.jpg", "notes.txt"}));
        QCOMPARE(prompts->messages,
                 QStringList{"The leading numbers added to all selected files SUCCESSFULLY!"});
        QCOMPARE(prompts->beeps, 1);
        QCOMPARE(windows->errors().Text(), QStringLiteral("No errors. 3 filenames changed.\r\n"));
        // The result is written to the error list, but its window stays closed when there is
        // nothing to complain about.
        QVERIFY(!windows->errors().isVisible());
        QCOMPARE(windows->ListNames(), (QStringList{"0001_c.jpg", "0002_b.jpg", "0003_a.jpg"}));
        QCOMPARE(mainWindow().windowTitle(), Caption(photos));
        QVERIFY(Find<QPushButton>(mainWindow(), "addButton")->isEnabled());
    }

    // Files deleted and added by another program since the folder was
    // shown: a renumber plans from what is there when it starts, and F5
    // shows it.
    void aRenumberPlansFromTheFolderAsItIsNow() {
        Open();
        windows->ClickFolder("Photos");
        // With this box checked the batch takes the changed folder without a note: the error list
        // below has the plain success line, unlike in
        // aFileReplacedAfterTheListingIsPlannedAgainAndUndone().
        Find<QCheckBox>(mainWindow(), "replaceBox")->setChecked(true);
        QCOMPARE(windows->ListNames(), (QStringList{"c.jpg", "b.jpg", "a.jpg"}));
        QVERIFY(QFile::remove(photos + "/c.jpg"));
        // Dated after the others, so it comes last: b (100), a (200), d (400) become 1, 2, 3.
        Touch(photos + "/d.jpg", 400);
        prompts->Reset();
        Find<QPushButton>(mainWindow(), "addButton")->click();
        // The shown plan would have made "0002_b.jpg" and "0003_a.jpg".
        QCOMPARE(FilesIn(photos),
                 (QStringList{"0001_b.jpg", "0002_a.jpg", "0003_d.jpg", "notes.txt"}));
        QCOMPARE(windows->errors().Text(), QStringLiteral("No errors. 3 filenames changed.\r\n"));
        WaitForReads(mainWindow());
        QCOMPARE(windows->ListNames(), (QStringList{"0001_b.jpg", "0002_a.jpg", "0003_d.jpg"}));

        Touch(photos + "/e.jpg", 500);
        QVERIFY(QFile::remove(photos + "/0002_a.jpg"));
        // The two changes just made show only after the folder is read again. e.jpg (500) comes
        // last and keeps its plain name, since F5 renames nothing.
        QTest::keyClick(&mainWindow(), Qt::Key_F5);
        WaitForReads(mainWindow());
        QCOMPARE(windows->ListNames(), (QStringList{"0001_b.jpg", "0003_d.jpg", "e.jpg"}));
    }

    // Renumbering: the numbers of the first batch are replaced in the new
    // order, a name with its number already stays, and it undoes.
    void replaceExistingNumbersRenumbersInPlace() {
        Open();
        windows->ClickFolder("Photos");
        Find<QPushButton>(mainWindow(), "addButton")->click();
        QCOMPARE(FilesIn(photos),
                 (QStringList{"0001_c.jpg", "0002_b.jpg", "0003_a.jpg", "notes.txt"}));
        // Newest first: a, b, c.
        Find<QCheckBox>(mainWindow(), "invertBox")->setChecked(true);
        Find<QCheckBox>(mainWindow(), "replaceBox")->setChecked(true);
        // Of the present names "0001_c.jpg" is the alphabetically first; its old number is
        // replaced by the example's 0001, so the name looks unchanged.
        QCOMPARE(Find<QLabel>(mainWindow(), "exampleLabel")->text(), QStringLiteral("0001_c.jpg"));
        QCOMPARE(windows->ListNames(), (QStringList{"0003_a.jpg", "0002_b.jpg", "0001_c.jpg"}));
        prompts->Reset();
        Find<QPushButton>(mainWindow(), "addButton")->click();
        QCOMPARE(FilesIn(photos),
                 (QStringList{"0001_a.jpg", "0002_b.jpg", "0003_c.jpg", "notes.txt"}));
        // a goes from 3 to 1 and c from 1 to 3, while b is second in either order and is not
        // counted as changed.
        QCOMPARE(windows->errors().Text(), QStringLiteral("No errors. 2 filenames changed.\r\n"));
        // Takes back the second batch only: the names are those that the first batch gave, not the
        // original ones.
        QTest::keyClick(&mainWindow(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FilesIn(photos),
                 (QStringList{"0001_c.jpg", "0002_b.jpg", "0003_a.jpg", "notes.txt"}));
    }

    void ctrlZUndoesTheLastBatchOfTheSelectedFolder() {
        // A folder without pictures or batches, to show that the undo action follows the selected
        // folder.
        sandbox->MakeFolder(QStringLiteral("home/Desktop/Other"));
        Open();
        windows->ClickFolder("Photos");
        auto* undo = Find<QAction>(mainWindow(), "undoLastBatchAction");
        QVERIFY(!undo->isEnabled());
        Find<QPushButton>(mainWindow(), "addButton")->click();
        QVERIFY(undo->isEnabled());
        // Another folder has nothing to undo.
        windows->ClickFolder("Other");
        QVERIFY(!undo->isEnabled());
        windows->ClickFolder("Photos");
        QVERIFY(undo->isEnabled());
        prompts->Reset();
        QTest::keyClick(&mainWindow(), Qt::Key_Z, Qt::ControlModifier);
        // Compared on the disk as well as in the listing below, which must be back in date order.
        QCOMPARE(FilesIn(photos), (QStringList{"a.jpg", "b.jpg", "c.jpg", "notes.txt"}));
        QCOMPARE(prompts->messages,
                 QStringList{"The last batch was undone: 3 files have their old names again."});
        QCOMPARE(windows->ListNames(), (QStringList{"c.jpg", "b.jpg", "a.jpg"}));
        // The undone batch was the only one, so nothing is left to undo.
        QVERIFY(!undo->isEnabled());
    }

    void aBatchThatCannotBeJournalledIsNotStarted() {
        // A file where the journals' folder belongs: no journal can be written.
        Touch(sandbox->Path(QStringLiteral("state")));
        Open();
        windows->ClickFolder("Photos");
        prompts->Reset();
        Find<QPushButton>(mainWindow(), "addButton")->click();
        // The journal has to be written before the first rename; a failure must therefore leave
        // every name as it was.
        QCOMPARE(FilesIn(photos), (QStringList{"a.jpg", "b.jpg", "c.jpg", "notes.txt"}));
        QCOMPARE(prompts->errors.size(), 1);
        // Only the beginning is compared, as the rest of the message is not fixed by this test.
        QVERIFY(prompts->errors.front().startsWith(
            QStringLiteral("Nothing was renamed: the batch's journal could not be written")));
        QVERIFY(prompts->messages.isEmpty());
        QCOMPARE(mainWindow().windowTitle(), Caption(photos));
    }

    void aFolderAnotherBatchHoldsIsLeftAlone() {
        Open();
        windows->ClickFolder("Photos");
        const QStringList before{"a.jpg", "b.jpg", "c.jpg", "notes.txt"};
        const QString busy = QStringLiteral(
            "Nothing was renamed: another batch or undo is running on this folder. Try again "
            "when it has ended.");
        // As another program's batch holds it.
        const auto journals =
            MakeJournalStoreIn(sandbox->Path(QStringLiteral("state")).toStdString());
        const auto fs = MakeSystemFileSystem();
        // The returned object holds the lock for as long as it lives; held.reset() gives the
        // folder free.
        const auto hold = [&] {
            return LockFolderForBatch(*journals, *fs->Enter(photos.toStdString()));
        };
        auto held = hold();
        prompts->Reset();
        Find<QPushButton>(mainWindow(), "addButton")->click();
        QCOMPARE(FilesIn(photos), before);
        QCOMPARE(prompts->errors, QStringList{busy});
        QCOMPARE(mainWindow().windowTitle(), Caption(photos));

        held.reset();
        // The same click as before, now with the folder free, shows that the refusal was due to
        // the lock alone.
        Find<QPushButton>(mainWindow(), "addButton")->click();
        const QStringList numbered = FilesIn(photos);
        QCOMPARE(numbered.first().left(5), QStringLiteral("0001_"));
        // Taken again once the batch has ended, to show that an undo is refused just as a batch
        // is.
        held = hold();
        prompts->Reset();
        QTest::keyClick(&mainWindow(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FilesIn(photos), numbered);
        QCOMPARE(prompts->errors, QStringList{busy});
        held.reset();
        // The refused undo has used nothing up: the batch can still be undone when the folder is
        // free.
        QTest::keyClick(&mainWindow(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FilesIn(photos), before);
    }

    void anInterruptedBatchIsOfferedForTakingBack() {
        Open();
        windows->ClickFolder("Photos");
        Find<QPushButton>(mainWindow(), "addButton")->click();
        // The journal as a killed program leaves it: no note that it ended.
        const QString state = sandbox->Path(QStringLiteral("state"));
        const QStringList journals = QDir(state).entryList({"*.journal"});
        // One batch has run, so there is one journal, and front() below is surely its own.
        QCOMPARE(journals.size(), 1);
        QFile file(state + "/" + journals.front());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray text = file.readAll();
        text.truncate(text.indexOf("closed"));
        // Emptied before writing, as the cut text is shorter than the old one and the end with
        // "closed" would otherwise remain in the file.
        file.resize(0);
        file.write(text);
        file.close();

        prompts->Reset();
        // The answer given to the question that follows: yes, take the batch back.
        prompts->yes_no_answers = {true};
        mainWindow().RecoverInterruptedBatches();
        QCOMPARE(prompts->questions.size(), 1);
        QVERIFY(prompts->questions.front().contains(photos));
        // All three renames are in the journal and can be undone: only the closing note was cut
        // off.
        QVERIFY(prompts->questions.front().contains(QStringLiteral("3 of 3 files")));
        QCOMPARE(FilesIn(photos), (QStringList{"a.jpg", "b.jpg", "c.jpg", "notes.txt"}));
        QCOMPARE(prompts->messages,
                 QStringList{"The interrupted batch was taken back: 3 files have their old "
                             "names again."});
        // Settled: not offered again.
        prompts->Reset();
        mainWindow().RecoverInterruptedBatches();
        QVERIFY(prompts->questions.isEmpty());
        QVERIFY(prompts->messages.isEmpty());
    }

    void aStartAmongDamagedUnfinishedAndStrangeJournalsAsksOnceEach() {
        Open();
        windows->ClickFolder("Photos");
        Find<QPushButton>(mainWindow(), "addButton")->click();
        const QString state = sandbox->Path(QStringLiteral("state"));
        // The journal of the batch just run, looked up before the strange ones are added, while it
        // is the only entry.
        QFile file(state + "/" + QDir(state).entryList({"*.journal"}).front());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QByteArray text = file.readAll();
        text.truncate(text.indexOf("closed"));  // killed
        file.resize(0);
        file.write(text);
        file.close();
        // Newer ones: garbage, a FIFO (which would block a reader for ever)
        // and one too big to be a journal (sparse).
        QFile garbage(state + "/99999999999999999990-00000000.journal");
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        garbage.write("Quillomate journal 1\nkind add\nfolder 99999999999");
        garbage.close();
        // mkfifo() returns 0 on success; the mode lets the owner alone read and write it.
        QCOMPARE(mkfifo(qPrintable(state + "/99999999999999999991-00000000.journal"), 0600), 0);
        QFile huge(state + "/99999999999999999992-00000000.journal");
        QVERIFY(huge.open(QIODevice::WriteOnly));
        // 5 times 2^30 bytes, that is 5 GiB. The shift is done in 64 bits, as the result does not
        // fit into 32. Nothing is written, so hardly any disk space is used.
        QVERIFY(huge.resize(qint64{5} << 30));
        huge.close();

        prompts->Reset();
        prompts->yes_no_answers = {true};
        mainWindow().RecoverInterruptedBatches();
        // The strange journals raise no question: the one asked is about the batch that was cut
        // short, which is still taken back despite its newer neighbours.
        QCOMPARE(prompts->questions.size(), 1);
        QVERIFY(prompts->questions.front().contains(QStringLiteral("3 of 3 files")));
        QCOMPARE(FilesIn(photos), (QStringList{"a.jpg", "b.jpg", "c.jpg", "notes.txt"}));
        // Keeps only the messages about journals left unused, so that the one on the batch taken
        // back does not count. Three strange files lead to two such messages.
        const QStringList reported = prompts->messages.filter(QStringLiteral("was not used"));
        QCOMPARE(reported.size(), 2);
        QVERIFY(reported[0].contains(QStringLiteral("it cannot be read")));
        QVERIFY(reported[1].contains(QStringLiteral("its beginning is damaged")));
        // Reported once, then set aside.
        prompts->Reset();
        mainWindow().RecoverInterruptedBatches();
        QVERIFY(prompts->questions.isEmpty());
        QVERIFY(prompts->messages.isEmpty());
    }

    void anUndoThatLeavesFilesSaysSoUnderItsOwnHeading() {
        Open();
        windows->ClickFolder("Photos");
        Find<QPushButton>(mainWindow(), "addButton")->click();
        // With the new name gone and no c.jpg either, the undo finds this file under neither name.
        QFile::remove(photos + "/0001_c.jpg");
        // Giving 0002_b.jpg its old name would overwrite this file, so the undo has to leave it.
        // Only 0003_a.jpg can go back, to a.jpg.
        Touch(photos + "/b.jpg");  // its old name is taken
        prompts->Reset();
        QTest::keyClick(&mainWindow(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FilesIn(photos), (QStringList{"0002_b.jpg", "a.jpg", "b.jpg", "notes.txt"}));
        // One line for each file left behind, numbered by its place in the batch from 0 (c is 000,
        // b is 001), followed by the totals.
        QCOMPARE(windows->errors().Text(),
                 QStringLiteral(
                     "000: Not found under its new name, left as it is: \"0001_c.jpg\" => "
                     "\"c.jpg\"\r\n"
                     "001: File with the same name already exists: \"0002_b.jpg\" => \"b.jpg\"\r\n"
                     "1 file was found under neither name; the batch is kept, so that an undo "
                     "can try again.\r\n"
                     "1 file has its old name again.\r\n"));
        QCOMPARE(Find<QLabel>(windows->errors(), "headingLabel")->text(),
                 QStringLiteral(
                     "These files of the last batch could not be given their old names again:"));
        QVERIFY(windows->errors().isVisible());
        QVERIFY(prompts->messages.isEmpty());
        // The next batch has the batches' heading again.
        Find<QPushButton>(mainWindow(), "addButton")->click();
        QCOMPARE(Find<QLabel>(windows->errors(), "headingLabel")->text(),
                 QStringLiteral("Leading numbers could not be added to the following files:"));
    }

    // Written anew by another program after the listing (as exiftool does):
    // the batch numbers the folder as it is now, says so, and its undo finds
    // the new file.
    void aFileReplacedAfterTheListingIsPlannedAgainAndUndone() {
        Open();
        windows->ClickFolder("Photos");
        QCOMPARE(windows->ListNames(), (QStringList{"c.jpg", "b.jpg", "a.jpg"}));
        // With date 10 it comes before c (50) and b (100), so the new plan differs from the listed
        // one: a gets number 1 instead of 3.
        Touch(photos + "/a.new", 10);  // older than every other
        // rename() puts the new file in place of the old in one step, where QFile::rename() would
        // refuse an existing target. The folder has the same names as before, so a comparison of
        // names alone would miss the change.
        QCOMPARE(std::rename(qPrintable(photos + "/a.new"), qPrintable(photos + "/a.jpg")), 0);
        prompts->Reset();
        Find<QPushButton>(mainWindow(), "addButton")->click();
        QCOMPARE(FilesIn(photos),
                 (QStringList{"0001_a.jpg", "0002_c.jpg", "0003_b.jpg", "notes.txt"}));
        QCOMPARE(windows->errors().Text(),
                 QStringLiteral("The folder changed after it was read: the batch was planned "
                                "again from the files as they are now.\r\n"
                                "No errors. 3 filenames changed.\r\n"));
        // The window opens although no file failed, because the user has to learn that the numbers
        // differ from the listing; the success message is left out.
        QVERIFY(windows->errors().isVisible());
        QVERIFY(prompts->messages.isEmpty());
        WaitForReads(mainWindow());
        QTest::keyClick(&mainWindow(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(FilesIn(photos), (QStringList{"a.jpg", "b.jpg", "c.jpg", "notes.txt"}));
    }

    // A count line longer than its room (the photos-and-videos pattern)
    // ends in "…" with the whole line as its tooltip, and the Undo button
    // beside it keeps its caption whole, in German too.
    void aLongCountLineEndsBeforeTheUndoButton() {
        Open();
        windows->ClickFolder("Photos");
        Find<QPushButton>(mainWindow(), "addButton")->click();
        WaitForReads(mainWindow());
        auto* undo = Find<QPushButton>(mainWindow(), "undoButton");
        QVERIFY(undo->isVisible());
        // Set on the button directly, so the test needs no translation loaded; the caption is
        // wider than the room must allow for by chance.
        undo->setText(QStringLiteral("Rückgängig"));
        const QString pattern = QStringLiteral(
            "*.jpg;*.jpeg;*.heic;*.heif;*.avif;*.png;*.tif;*.tiff;*.dng;*.cr2;*.cr3;*.nef;*.arw;"
            "*.orf;*.rw2;*.raf;*.mov;*.mp4;*.m4v;*.3gp");
        Find<QComboBox>(mainWindow(), "extensionBox")->setEditText(pattern);
        WaitForReads(mainWindow());
        mainWindow().resize(1024, 700);
        mainWindow().show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow()));
        auto* count = Find<ui::ElidingLabel>(mainWindow(), "countLabel");
        // At least as wide as the caption asks for, so the button has not been squeezed by the
        // long line beside it.
        QTRY_VERIFY(undo->width() >= undo->sizeHint().width());
        // right() is the last pixel column inside a rectangle, so "less than" means that the two
        // do not overlap.
        QVERIFY(count->geometry().right() < undo->geometry().left());
        QVERIFY(undo->geometry().right() < undo->parentWidget()->width());
        // text() keeps the whole line, while ShownText() is what is painted, shortened with an
        // ellipsis at its end.
        QVERIFY(count->text().endsWith(QStringLiteral("*.3gp)")));
        QVERIFY(count->ShownText().endsWith(QChar(0x2026)));
        QTRY_VERIFY(!count->toolTip().isEmpty());
    }

    void addWithAnErrorShowsTheListAndTheFolderAsItIs() {
        Open();
        windows->ClickFolder("Photos");
        // Takes the name that b.jpg is about to get, after the folder was listed.
        Touch(photos + "/0002_b.jpg");
        Find<QCheckBox>(mainWindow(), "beepBox")->click();  // no beep
        QVERIFY(!mainWindow().BeepWhenReady());
        prompts->Reset();
        Find<QPushButton>(mainWindow(), "addButton")->click();
        // The number is the file's place in the batch counted from 0 (c 000, b 001, a 002), so the
        // only error still reads 001.
        QCOMPARE(windows->errors().Text(),
                 QStringLiteral("001: File with the same name already exists: \"b.jpg\" => "
                                "\"0002_b.jpg\"\r\n"));
        QVERIFY(windows->errors().isVisible());
        QVERIFY(prompts->messages.isEmpty());
        QCOMPARE(prompts->beeps, 0);
        // Read again: the listing never shows names gone from the disk.
        WaitForReads(mainWindow());
        // One failure does not stop the batch: c and a have their numbers, b.jpg keeps its name
        // and the file in its way is untouched.
        QCOMPARE(FilesIn(photos),
                 (QStringList{"0001_c.jpg", "0002_b.jpg", "0003_a.jpg", "b.jpg", "notes.txt"}));
        QStringList listed = windows->ListNames();
        // Sorted because only the set of names matters here; the order by date depends on when the
        // extra file was made.
        listed.sort();
        QCOMPARE(listed, (QStringList{"0001_c.jpg", "0002_b.jpg", "0003_a.jpg", "b.jpg"}));
        QVERIFY(Find<QPushButton>(mainWindow(), "addButton")->isEnabled());
    }

    void addOnAnEmptyListingSucceedsWithZeroFiles() {
        Open();
        // A pattern that matches no file: the batch has nothing to do, which counts as success.
        Find<QComboBox>(mainWindow(), "extensionBox")->setEditText(QStringLiteral("*.none"));
        prompts->Reset();
        Find<QPushButton>(mainWindow(), "addButton")->click();
        QCOMPARE(prompts->messages,
                 QStringList{"The leading numbers added to all selected files SUCCESSFULLY!"});
        QCOMPARE(windows->errors().Text(), QStringLiteral("No errors. 0 filenames changed.\r\n"));
    }

    void enterPressesTheFocusedButton_data() {
        QTest::addColumn<QString>("button");
        // Return and the keypad's Enter are different key codes, so both are covered.
        QTest::addColumn<Qt::Key>("key");
        QTest::newRow("add, Return") << "addButton" << Qt::Key_Return;
        QTest::newRow("add, Enter") << "addButton" << Qt::Key_Enter;
        QTest::newRow("remove, Return") << "removeButton" << Qt::Key_Return;
        QTest::newRow("about, Enter") << "aboutButton" << Qt::Key_Enter;
    }
    void enterPressesTheFocusedButton() {
        QFETCH(QString, button);
        QFETCH(Qt::Key, key);
        Open();
        auto* pressed = Find<QPushButton>(mainWindow(), qPrintable(button));
        QSignalSpy clicks(pressed, &QPushButton::clicked);
        // The remove button opens a modal dialog, and keyClick() returns only after it is closed.
        // The timer is set beforehand and fires inside the dialog's own event loop; without it
        // that row would hang.
        QTimer::singleShot(0, &windows->removeDialog(),
                           [this] { windows->removeDialog().reject(); });
        pressed->setFocus();
        QTest::keyClick(pressed, key);
        // Exactly one: the key must not be handled twice, by the button and by the window around
        // it.
        QCOMPARE(clicks.count(), 1);
    }

    void theFocusStaysOnAddAfterABatch() {
        Open();
        windows->ClickFolder("Photos");
        mainWindow().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow()));
        auto* add = Find<QPushButton>(mainWindow(), "addButton");
        add->setFocus();
        QTest::keyClick(add, Qt::Key_Space);
        // The batch has run to its end by the time keyClick() returns, so the focus can be checked
        // right after.
        QCOMPARE(FilesIn(photos),
                 (QStringList{"0001_c.jpg", "0002_b.jpg", "0003_a.jpg", "notes.txt"}));
        QCOMPARE(mainWindow().focusWidget(), add);
        // A second Space adds again instead of opening the remove dialog.
        QTest::keyClick(add, Qt::Key_Space);
        QVERIFY(!windows->removeDialog().isVisible());
        // The replace box is not checked, so the second batch puts a new number before the old
        // one: 0001_c.jpg becomes 0001_0001_c.jpg.
        QCOMPARE(FilesIn(photos), (QStringList{"0001_0001_c.jpg", "0002_0002_b.jpg",
                                               "0003_0003_a.jpg", "notes.txt"}));
    }

    void removeButtonOpensTheDialogModally() {
        Open();
        // Set before the click, which does not return while the modal dialog is open; the lambda
        // runs inside the dialog and closes it.
        QTimer::singleShot(0, &windows->removeDialog(), [this] {
            QVERIFY(windows->removeDialog().isModal());
            Find<QPushButton>(windows->removeDialog(), "cancelButton")->click();
        });
        Find<QPushButton>(mainWindow(), "removeButton")->click();
        QVERIFY(!windows->removeDialog().isVisible());
    }

    void closingSavesAndSignalsTheEnd() {
        Open();
        // Connected before close(), as a signal sent earlier would not be recorded.
        QSignalSpy closed(&mainWindow(), &ui::MainWindow::Closed);
        mainWindow().close();
        QCOMPARE(closed.count(), 1);
        // The settings must be on the disk when close() has returned.
        QVERIFY(QFile::exists(sandbox->ConfigFile()));
    }
};

// Supplies main() with a QApplication, which the widgets need. The include after it is required
// because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
