// The main window driven as a user drives it: the tree, the path box, the
// splitter, the small handlers and the Add command with both of its paths.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <set>

#include "ui/folder_tree.h"
#include "ui/spin_edit.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

namespace {

// The real file system, except that chosen folders cannot be read.
class UnreadableFolders final : public FileSystem {
  public:
    std::shared_ptr<Directory> Enter(const std::string& path) override { return real->Enter(path); }
    std::string CurrentDirectory() override { return real->CurrentDirectory(); }
    bool DirectoryExists(const std::string& path) override { return real->DirectoryExists(path); }
    std::optional<std::vector<std::string>> Subfolders(const std::string& path) override {
        if (unreadable.count(path) != 0) return std::nullopt;
        return real->Subfolders(path);
    }
    std::unique_ptr<FileSystem> real = MakeSystemFileSystem();
    std::set<std::string> unreadable;
};

}  // namespace

class MainWindowTest : public WindowFixture {
    Q_OBJECT

  private:
    QString photos;

    void Open() {
        windows = std::make_unique<Windows>(*sandbox);
        form().show();
        QVERIFY(QTest::qWaitForWindowExposed(&form()));
    }
    QString Caption(const QString& path) {
        return QStringLiteral("Quillomate v.1.0 (%1)").arg(path);
    }

  private slots:
    void init() {
        SetUpFixture();
        photos = sandbox->MakeFolder(QStringLiteral("home/Desktop/Photos"));
        sandbox->MakeFolder(QStringLiteral("home/Desktop/Photos/Trip"));
        Touch(sandbox->Path(QStringLiteral("home/Desktop/d.jpg")));
        Touch(photos + "/b.jpg", 100);
        Touch(photos + "/a.jpg", 200);
        Touch(photos + "/c.jpg", 50);
        Touch(photos + "/notes.txt");
    }
    void cleanup() { TearDownFixture(); }

    void startsOnTheDesktop() {
        Open();
        QCOMPARE(form().windowTitle(), Caption(sandbox->Path("home/Desktop")));
        QCOMPARE(form().Path->text(), QString());
        QCOMPARE(form().Label7->text(), QStringLiteral("1 files( with type *.jpg)"));
        QCOMPARE(form().ExampleLabel->text(), QStringLiteral("0001_d.jpg"));
        QCOMPARE(prompts->messages, QStringList{"Welcome to use Quillomate v.1.0 first time!"});
        QVERIFY(form().Btn->isEnabled());
        QVERIFY(form().CheckBox2->isChecked());
        QVERIFY(!form().ShowListCheckBox->isChecked());
        QVERIFY(form().List->isHidden());
        // The desktop also reaches the home folder and the file-system root.
        QAbstractItemModel* model = form().Tree->model();
        const QModelIndex top = model->index(0, 0);
        QStringList children;
        for (int row = 0; row < model->rowCount(top); ++row)
            children << model->index(row, 0, top).data().toString();
        QCOMPARE(children, (QStringList{"Photos", "Home", "/"}));
    }

    void clickingAFolderFollowsItEverywhere() {
        Open();
        windows->ClickFolder("Photos");
        QCOMPARE(form().windowTitle(), Caption(photos));
        QCOMPARE(form().Path->text(), photos);
        QCOMPARE(form().Path->cursorPosition(), photos.size());
        QVERIFY(!form().Path->hasSelectedText());
        QCOMPARE(form().Label7->text(), QStringLiteral("3 files( with type *.jpg)"));
        QCOMPARE(form().Tree->model()->index(0, 0).data().toString(), QStringLiteral("Desktop"));
        // Date order: c (oldest), b, a; the example names the alphabetically first.
        QCOMPARE(windows->ListNames(), (QStringList{"c.jpg", "b.jpg", "a.jpg"}));
        QCOMPARE(form().ExampleLabel->text(), QStringLiteral("0001_a.jpg"));
    }

    void arrowKeysMoveTheListingButNotThePath() {
        Open();
        windows->ClickFolder("Photos");
        form().Tree->setFocus();
        QTest::keyClick(form().Tree, Qt::Key_Up);
        QCOMPARE(form().windowTitle(), Caption(sandbox->Path("home/Desktop")));
        QCOMPARE(form().Label7->text(), QStringLiteral("1 files( with type *.jpg)"));
        QCOMPARE(form().Path->text(), photos);
        // A typed character writes the folder selected before the tree acts on it.
        QTest::keyClick(form().Tree, Qt::Key_H);
        QCOMPARE(form().Path->text(), sandbox->Path("home/Desktop"));
    }

    void typingAPathReRootsTheTree() {
        Open();
        form().Path->setFocus();
        QTest::keyClicks(form().Path, photos);
        QCOMPARE(form().Tree->Root(), photos);
        QAbstractItemModel* model = form().Tree->model();
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("Photos"));
        QCOMPARE(form().Tree->currentIndex(), model->index(0, 0));
        QVERIFY(form().Tree->isExpanded(model->index(0, 0)));
        QCOMPARE(model->index(0, 0, model->index(0, 0)).data().toString(), QStringLiteral("Trip"));
        QCOMPARE(form().windowTitle(), Caption(photos));
        QCOMPARE(form().Label7->text(), QStringLiteral("3 files( with type *.jpg)"));
        QVERIFY(prompts->errors.isEmpty());
    }

    void aSingleCharacterNeverReRoots() {
        Open();
        form().Path->setText(QStringLiteral("/"));
        QCOMPARE(form().Tree->Root(), QString());
        QCOMPARE(form().Tree->model()->index(0, 0).data().toString(), QStringLiteral("Desktop"));
    }

    void aFolderTheTreeCannotTakeKeepsTheOldRoot() {
        UnreadableFolders fs;
        fs.unreadable.insert(photos.toStdString());
        windows = std::make_unique<Windows>(*sandbox, &fs);
        form().show();
        prompts->Reset();
        form().Path->setText(photos);
        QCOMPARE(prompts->errors,
                 QStringList{QStringLiteral("Error setting path: \"%1\"").arg(photos)});
        QCOMPARE(form().Tree->model()->index(0, 0).data().toString(), QStringLiteral("Desktop"));
        QCOMPARE(form().windowTitle(), Caption(sandbox->Path("home/Desktop")));
    }

    void mouseUpSelectsThePathUnlessPartIsSelected() {
        Open();
        form().Path->setText(QStringLiteral("/no/such/folder"));
        QTest::mouseClick(form().Path, Qt::LeftButton);
        QCOMPARE(form().Path->selectedText(), QStringLiteral("/no/such/folder"));
        form().Path->setSelection(1, 2);
        QTest::mouseRelease(form().Path, Qt::LeftButton);
        QCOMPARE(form().Path->selectedText(), QStringLiteral("no"));
    }

    void pathFollowsTheLeftPane() {
        Open();
        for (int wanted : {300, 5, 150}) {
            form().Splitter1->setSizes({wanted, form().width() - wanted});
            QTRY_COMPARE(form().Path->width(), form().Panel2->width() - 1);
            QVERIFY(form().Panel2->width() >= 30);
            QVERIFY(form().Panel1->width() >= 30);
        }
    }

    void showListingTogglesListAndColour() {
        Open();
        const QColor face = form().Panel1->palette().color(QPalette::Window);
        form().ShowListCheckBox->click();
        QVERIFY(form().List->isVisible());
        QCOMPARE(form().Panel1->palette().color(QPalette::Window),
                 form().palette().color(QPalette::Base));
        form().ShowListCheckBox->click();
        QVERIFY(!form().List->isVisible());
        QCOMPARE(form().Panel1->palette().color(QPalette::Window), face);
    }

    void rightClickLeavesTheSelection() {
        Open();
        ui::FolderTree* tree = form().Tree;
        const QModelIndex desktop = tree->model()->index(0, 0);
        const QModelIndex child = tree->model()->index(0, 0, desktop);
        QTest::mouseClick(tree->viewport(), Qt::RightButton, {}, tree->visualRect(child).center());
        QCOMPARE(tree->currentIndex(), desktop);
        QCOMPARE(form().Path->text(), QString());
    }

    void tabOrderFollowsTheDesign() {
        Open();
        form().ShowListCheckBox->click();
        const QList<QWidget*> expected = {
            form().Btn,     form().Button2,   form().List,      form().FilterEd,
            form().MaskEd,  form().OrderPop,  form().StartNum,  form().ShowListCheckBox,
            form().Button1, form().CheckBox1, form().CheckBox2, form().Tree,
            form().Path};
        QList<QWidget*> seen;
        QWidget* widget = form().Btn;
        while (seen.size() < expected.size()) {
            if (expected.contains(widget) && !seen.contains(widget)) seen << widget;
            widget = widget->nextInFocusChain();
            QVERIFY(widget != form().Btn || seen.size() == expected.size());
        }
        QCOMPARE(seen, expected);
        QVERIFY(form().Btn->hasFocus() || QApplication::focusWidget() == nullptr);
    }

    void altDMovesTheFocusToThePath() {
        Open();
        form().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form()));
        form().Btn->setFocus();
        QTest::keyClick(&form(), Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY(form().Path->hasFocus());
        form().CheckBox1->setFocus();
        QTest::keyClick(form().CheckBox1, Qt::Key_D);
        QVERIFY(form().Path->hasFocus());
        // The buttons' and check boxes' own mnemonics.
        QTest::keyClick(&form(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(form().ShowListCheckBox->isChecked());
        prompts->Reset();
        QTest::keyClick(&form(), Qt::Key_B, Qt::AltModifier);
        QTRY_COMPARE(prompts->messages.size(), 1);
    }

    void aboutAndTheErrorListMenu() {
        Open();
        prompts->Reset();
        form().Button1->click();
        QCOMPARE(prompts->messages.size(), 1);
        const QStringList lines = prompts->messages.front().split(QLatin1Char('\r'));
        QCOMPARE(lines.size(), 12);
        QCOMPARE(lines[0], QStringLiteral("Quillomate v.1.0 - Leading numbers for your files"));
        QCOMPARE(lines[11],
                 QStringLiteral("Right-click the About-button for showing the error list."));
        QVERIFY(!prompts->messages.front().contains(QLatin1Char('\n')));
        QCOMPARE(form().PopupMenu1->actions().size(), 1);
        form().AvaaVirhelista1->trigger();
        QVERIFY(windows->errors().isVisible());
        QCOMPARE(windows->errors().Text(), QStringLiteral("No Error.\r\n"));
    }

    void addWithoutErrorsRenamesAndShowsTheNewNames() {
        Open();
        windows->ClickFolder("Photos");
        prompts->Reset();
        form().Btn->click();
        QCOMPARE(FilesIn(photos),
                 (QStringList{"0001_c.jpg", "0002_b.jpg", "0003_a.jpg", "notes.txt"}));
        QCOMPARE(prompts->messages,
                 QStringList{"The leading numbers added to all selected files SUCCESSFULLY!"});
        QCOMPARE(prompts->beeps, 1);
        QCOMPARE(windows->errors().Text(), QStringLiteral("No errors. 3 filenames changed.\r\n"));
        QVERIFY(!windows->errors().isVisible());
        QCOMPARE(windows->ListNames(), (QStringList{"0001_c.jpg", "0002_b.jpg", "0003_a.jpg"}));
        QCOMPARE(form().windowTitle(), Caption(photos));
        QVERIFY(form().Btn->isEnabled());
    }

    void addWithAnErrorShowsTheListAndKeepsTheOldNames() {
        Open();
        windows->ClickFolder("Photos");
        Touch(photos + "/0002_b.jpg");
        form().CheckBox2->click();  // no beep
        QVERIFY(!form().BeepWhenReady);
        prompts->Reset();
        form().Btn->click();
        QCOMPARE(windows->errors().Text(),
                 QStringLiteral("001: File with the same name already exists: \"b.jpg\" => "
                                "\"0002_b.jpg\"\r\n"));
        QVERIFY(windows->errors().isVisible());
        QVERIFY(prompts->messages.isEmpty());
        QCOMPARE(prompts->beeps, 0);
        QVERIFY(!form().Btn->isEnabled());
        // Rebuilt from the names read before the batch; the two renamed
        // files have no date any more and come first.
        QCOMPARE(windows->ListNames(), (QStringList{"a.jpg", "c.jpg", "b.jpg"}));
        QCOMPARE(FilesIn(photos),
                 (QStringList{"0001_c.jpg", "0002_b.jpg", "0003_a.jpg", "b.jpg", "notes.txt"}));
        // The next refresh enables it again.
        form().OrderPop->setCurrentIndex(1);
        emit form().OrderPop->activated(1);
        QVERIFY(form().Btn->isEnabled());
    }

    void addOnAnEmptyListingSucceedsWithZeroFiles() {
        Open();
        form().FilterEd->setEditText(QStringLiteral("*.none"));
        prompts->Reset();
        form().Btn->click();
        QCOMPARE(prompts->messages,
                 QStringList{"The leading numbers added to all selected files SUCCESSFULLY!"});
        QCOMPARE(windows->errors().Text(), QStringLiteral("No errors. 0 filenames changed.\r\n"));
    }

    void removeButtonOpensTheDialogModally() {
        Open();
        QTimer::singleShot(0, &windows->form3(), [this] {
            QVERIFY(windows->form3().isModal());
            windows->form3().Button1->click();
        });
        form().Button2->click();
        QVERIFY(!windows->form3().isVisible());
    }

    void closingSavesAndSignalsTheEnd() {
        Open();
        QSignalSpy closed(&form(), &ui::TForm1::Closed);
        form().close();
        QCOMPARE(closed.count(), 1);
        QVERIFY(QFile::exists(sandbox->ConfigFile()));
    }
};

QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
