// The remove dialog: when "Remove Now!" may be pressed, and the remove
// sequence with and without failures.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include "ui/widgets/spin_edit.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

// Drives the remove dialog through its widgets and judges the outcome by the file names left on
// disk, the error window's text and the recorded prompts. init() makes a new work folder for each
// test. A test usually puts its files there before Open(), which lists the folder and shows the
// dialog, then enters a count with Type() or ticks the mask box, and clicks the button. The
// windows and prompts come from the fixture and are shared by the helpers, so dialog() can be used
// once Open() has built the windows.
class RemoveDialogTest : public WindowFixture {
    Q_OBJECT

  private:
    QString folder;

    ui::RemoveDialog& dialog() { return windows->removeDialog(); }
    // Builds a new set of windows on the work folder. Folder and order are set before the listing
    // is refreshed, because the dialog works on that listing; files touched later are not in it. A
    // test that passes its own file system must keep it alive as long as the windows.
    void Open(FileSystem* fs = nullptr) {
        windows = std::make_unique<Windows>(*sandbox, fs);
        Find<ui::PathEdit>(windows->main(), "pathEdit")->setText(folder);
        Find<QComboBox>(windows->main(), "orderBox")->setCurrentIndex(1);
        windows->main().RefreshListing();
        // Drops what starting up and listing recorded, so a test can compare the whole message
        // list and the exact number of beeps.
        prompts->Reset();
        dialog().show();
    }
    // Replaces the count as a user would. The field is emptied first, since key clicks add to what
    // is there, and the keys then arrive one by one: "12" passes through "1". An empty text just
    // leaves the field empty.
    void Type(const QString& text) {
        Find<ui::SpinEdit>(dialog(), "countEdit")->SetText(QString());
        Find<ui::SpinEdit>(dialog(), "countEdit")->setFocus();
        QTest::keyClicks(Find<ui::SpinEdit>(dialog(), "countEdit"), text);
    }

  private slots:
    void init() {
        SetUpFixture();
        folder = sandbox->MakeFolder(QStringLiteral("work"));
    }
    void cleanup() { TearDownFixture(); }

    void removeNowFollowsTheCount() {
        Open();
        QCOMPARE(dialog().windowTitle(), QStringLiteral("Remove Leading Numbers..."));
        QCOMPARE(Find<ui::SpinEdit>(dialog(), "countEdit")->Text(), QStringLiteral("0"));
        QVERIFY(!Find<QPushButton>(dialog(), "removeNowButton")->isEnabled());
        // 99999999999 is above 2147483647, the largest 32-bit int, so it is no usable count
        // although the field keeps it as typed. The last case leaves 12 in the field, which the
        // reopening below relies on.
        const std::pair<const char*, bool> cases[] = {
            {"3", true}, {"", false}, {"-2", false}, {"99999999999", false}, {"12", true}};
        for (const auto& [typed, enabled] : cases) {
            Type(QString::fromLatin1(typed));
            QCOMPARE(Find<ui::SpinEdit>(dialog(), "countEdit")->Text(), QString::fromLatin1(typed));
            QVERIFY2(Find<QPushButton>(dialog(), "removeNowButton")->isEnabled() == enabled, typed);
        }
        // Reopened: the count stays, the button starts disabled again.
        Find<QPushButton>(dialog(), "cancelButton")->click();
        QVERIFY(!dialog().isVisible());
        dialog().show();
        QCOMPARE(Find<ui::SpinEdit>(dialog(), "countEdit")->Text(), QStringLiteral("12"));
        QVERIFY(!Find<QPushButton>(dialog(), "removeNowButton")->isEnabled());
        // Up and Down cancel out and the text is 12 again, yet the button is now enabled: a change
        // made since the opening counts, even when it ends at the same value.
        QTest::keyClick(Find<ui::SpinEdit>(dialog(), "countEdit"), Qt::Key_Up);
        QTest::keyClick(Find<ui::SpinEdit>(dialog(), "countEdit"), Qt::Key_Down);
        QCOMPARE(Find<ui::SpinEdit>(dialog(), "countEdit")->Text(), QStringLiteral("12"));
        QVERIFY(Find<QPushButton>(dialog(), "removeNowButton")->isEnabled());
    }

    void showsTheFirstNewNameAndTheFailuresForTheCount() {
        Touch(folder + "/0001_a.jpg");
        Touch(folder + "/0002_a.jpg");
        Touch(folder + "/0003_b.jpg");
        Open();
        QLabel* example = Find<QLabel>(dialog(), "removeExampleLabel");
        QLabel* failures = Find<QLabel>(dialog(), "removeFailuresLabel");
        QCOMPARE(example->text(), QString());
        // Taking 5 characters off gives a.jpg twice and b.jpg, so the second a.jpg fails; 4 gives
        // _a.jpg twice in the same way. With 3 the digits 1, 2 and 3 keep the names apart. Each
        // name is 10 characters long, so 10 leaves nothing and all three fail. A count of 0 blanks
        // both labels.
        const std::tuple<const char*, const char*, const char*> cases[] = {
            {"5", "Example: a.jpg", "1 cannot be renamed"},
            {"4", "Example: _a.jpg", "1 cannot be renamed"},
            {"3", "Example: 1_a.jpg", ""},
            {"10", "Example: ", "3 cannot be renamed"},
            {"0", "", ""},
        };
        for (const auto& [typed, first, failing] : cases) {
            Type(QString::fromLatin1(typed));
            QCOMPARE(example->text(), QString::fromLatin1(first));
            QCOMPARE(failures->text(), QString::fromLatin1(failing));
        }
        // The preview plans the names without touching the files.
        QCOMPARE(FilesIn(folder), (QStringList{"0001_a.jpg", "0002_a.jpg", "0003_b.jpg"}));
    }

    // A plan of a million files takes long to make: the dialog goes on
    // meanwhile, "Remove Now!" waits for it, and of counts typed in quick
    // succession the last one's shows.
    void thePreviewIsMadeOffTheWindowsThreadForTheLastCount() {
        Touch(folder + "/0001_abcdefg_x.jpg");
        Touch(folder + "/0002_abcdefg_y.jpg");
        HeldFileSystem fs;
        Open(&fs);
        windows->main().AwaitEveryRead(false);
        QLabel* example = Find<QLabel>(dialog(), "removeExampleLabel");
        QLabel* failures = Find<QLabel>(dialog(), "removeFailuresLabel");
        auto* remove_now = Find<QPushButton>(dialog(), "removeNowButton");
        // The gate is shut before the first key, so the plan for the count 1 is caught on its way.
        fs.plans.Shut();
        Type("1");
        // Typing goes on only when the plan for 1 is held at the gate; otherwise the second digit
        // could come before that plan had begun.
        QTRY_COMPARE(fs.plans.Waiting(), 1);
        // Sent without Type(), which would empty the field: the 2 is added to the 1 and makes 12.
        QTest::keyClick(Find<ui::SpinEdit>(dialog(), "countEdit"), Qt::Key_2);
        QCOMPARE(Find<ui::SpinEdit>(dialog(), "countEdit")->Text(), QStringLiteral("12"));
        QVERIFY(!remove_now->isEnabled());
        QCOMPARE(example->text(), QString());
        fs.plans.Open();
        // Once the button is enabled the labels are compared without waiting, so they have to be
        // filled by then. Twelve characters are "0001_abcdefg", which leaves _x.jpg; the overtaken
        // plan for 1 would have shown 001_abcdefg_x.jpg.
        QTRY_VERIFY(remove_now->isEnabled());
        QCOMPARE(example->text(), QStringLiteral("Example: _x.jpg"));
        QCOMPARE(failures->text(), QString());
        // The held file system is local to this test while the windows are a member that would
        // outlive it, so they are destroyed first.
        windows.reset();
    }

    // Centred from its outer rectangle: the second opening, framed, came
    // out lower than the first.
    void opensAtTheSamePlaceEveryTime() {
        Open();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog()));
        // Until the window system has framed the window both rectangles are equal. Taken too
        // early, the first place would lack the frame and the comparison would prove nothing.
        QTRY_VERIFY(dialog().frameGeometry() != dialog().geometry());
        const QRect first = dialog().frameGeometry();
        dialog().reject();
        dialog().show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog()));
        QTRY_COMPARE(dialog().frameGeometry(), first);
        QCOMPARE(first.center(), dialog().screen()->availableGeometry().center());
    }

    // A count of 5 is valid here and would turn 0001_a.jpg into a.jpg, so the unchanged name shows
    // that Return closes the dialog without starting the removal.
    void enterInTheCountCancelsAndEscapeDoesNothing() {
        Touch(folder + "/0001_a.jpg");
        Open();
        Type("5");
        QTest::keyClick(Find<ui::SpinEdit>(dialog(), "countEdit"), Qt::Key_Escape);
        QVERIFY(dialog().isVisible());
        QTest::keyClick(Find<ui::SpinEdit>(dialog(), "countEdit"), Qt::Key_Return);
        QVERIFY(!dialog().isVisible());
        QCOMPARE(FilesIn(folder), QStringList{"0001_a.jpg"});
        QCOMPARE(prompts->beeps, 0);
    }

    void aCountNotAboveZeroIsRefused() {
        Touch(folder + "/0001_a.jpg");
        Open();
        // Called directly, because the button is disabled while the count is 0. The method has to
        // refuse by itself: the dialog stays open and the error window keeps its initial text.
        dialog().RemoveLeadingNumbers();
        QVERIFY(dialog().isVisible());
        QCOMPARE(windows->errors().Text(), QStringLiteral("No Error.\r\n"));
        QCOMPARE(FilesIn(folder), QStringList{"0001_a.jpg"});
    }

    void removeWithoutErrors() {
        for (const char* name : {"0001_a.jpg", "0002_b.jpg", "0003_c.jpg"})
            Touch(folder + "/" + name);
        Open();
        // Five characters are the four digits and the underscore of each name.
        Type("5");
        Find<QPushButton>(dialog(), "removeNowButton")->click();
        QCOMPARE(FilesIn(folder), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        QCOMPARE(prompts->messages,
                 QStringList{"The leading numbers removed from all selected files SUCCESSFULLY!"});
        QCOMPARE(prompts->beeps, 1);
        QCOMPARE(windows->errors().Text(), QStringLiteral("No errors. 3 filenames changed.\r\n"));
        // The summary is written into the error window even on success, but the window stays
        // hidden; the message box and one beep tell the user.
        QVERIFY(!windows->errors().isVisible());
        QCOMPARE(windows->ListNames(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        QVERIFY(!dialog().isVisible());
        QCOMPARE(dialog().windowTitle(), QStringLiteral("Remove Leading Numbers..."));
    }

    // The mask 0000_ stands for a number padded to four digits. 0001_ fits, and so does 12345_,
    // which has outgrown the padding. 01234_ does not, since five digits with a leading zero are
    // not how the mask writes 1234. With c.jpg that makes two files that stay and two that change.
    void removeByTheMaskTakesOffOnlyItsNumbers() {
        for (const char* name : {"0001_a.jpg", "12345_b.jpg", "c.jpg", "01234_d.jpg"})
            Touch(folder + "/" + name);
        Open();
        auto* by_mask = Find<QCheckBox>(dialog(), "maskNumbersBox");
        QCOMPARE(by_mask->text(), QStringLiteral("Only numbers of the mask 0000_"));
        QVERIFY(!by_mask->isChecked());
        by_mask->setChecked(true);
        // The count is not asked for.
        QCOMPARE(Find<ui::SpinEdit>(dialog(), "countEdit")->Value(), 0);
        QVERIFY(Find<QPushButton>(dialog(), "removeNowButton")->isEnabled());
        QCOMPARE(Find<QLabel>(dialog(), "removeExampleLabel")->text(),
                 QStringLiteral("Example: a.jpg"));
        QCOMPARE(Find<QLabel>(dialog(), "removeFailuresLabel")->text(),
                 QStringLiteral("2 without a number of the mask stay as they are"));
        Find<QPushButton>(dialog(), "removeNowButton")->click();
        QCOMPARE(FilesIn(folder), (QStringList{"01234_d.jpg", "a.jpg", "b.jpg", "c.jpg"}));
        QCOMPARE(windows->errors().Text(), QStringLiteral("No errors. 2 filenames changed.\r\n"));
        // Still ticked at the next opening, which needs no count either.
        dialog().show();
        QVERIFY(by_mask->isChecked());
        QVERIFY(Find<QPushButton>(dialog(), "removeNowButton")->isEnabled());
        // Without the tick the count decides again, and it is still 0.
        by_mask->setChecked(false);
        QVERIFY(!Find<QPushButton>(dialog(), "removeNowButton")->isEnabled());
    }

    // Renamed by another program since the folder was shown: the removal
    // of the mask's numbers finds each name as it is now.
    void removeByTheMaskFindsTheNamesAsTheyAreNow() {
        for (const char* name : {"0001_a.jpg", "0002_b.jpg"}) Touch(folder + "/" + name);
        Open();
        auto* by_mask = Find<QCheckBox>(dialog(), "maskNumbersBox");
        by_mask->setChecked(true);
        // The listing still holds 0002_b.jpg, and 0003_c.jpg is not in it at all. Three changed
        // names prove that the plan was made from the folder at the click, not from the two listed
        // files.
        QVERIFY(QFile::rename(folder + "/0002_b.jpg", folder + "/0007_b.jpg"));
        Touch(folder + "/0003_c.jpg");
        Find<QPushButton>(dialog(), "removeNowButton")->click();
        QCOMPARE(FilesIn(folder), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        QCOMPARE(windows->errors().Text(), QStringLiteral("No errors. 3 filenames changed.\r\n"));
        by_mask->setChecked(false);
    }

    // A file written anew after the listing (by date, which looked at the
    // files): the removal is planned again from the folder as it is, says
    // so, and journals the new file.
    void aFileReplacedAfterTheListingIsPlannedAgain() {
        for (const char* name : {"0001_a.jpg", "0002_b.jpg"}) Touch(folder + "/" + name);
        Open();
        Find<QComboBox>(windows->main(), "orderBox")->setCurrentIndex(0);
        windows->main().RefreshListing();
        // The order by date needs data read from the files. The replacement below must come after
        // those reads, or the listing would already know the new file.
        WaitForReads(windows->main());
        Type("5");
        // The new file is written beside the old one and then renamed over its name. While both
        // exist they cannot share an inode, so the listed name surely leads to a different file.
        Touch(folder + "/new.tmp", 30);
        QVERIFY(QFile::remove(folder + "/0001_a.jpg"));
        QVERIFY(QFile::rename(folder + "/new.tmp", folder + "/0001_a.jpg"));
        Find<QPushButton>(dialog(), "removeNowButton")->click();
        QCOMPARE(FilesIn(folder), (QStringList{"a.jpg", "b.jpg"}));
        QCOMPARE(windows->errors().Text(),
                 QStringLiteral("The folder changed after it was read: the batch was planned "
                                "again from the files as they are now.\r\n"
                                "No errors. 2 filenames changed.\r\n"));
    }

    // 0001_a.jpg becomes a.jpg first, so 0002_a.jpg finds that name taken and keeps its own. The
    // run goes on to 0003_c.jpg after the failure. The error window opens in place of the success
    // message, and the list shows the mixed result.
    void removeWithAFailureShowsTheListAndRereads() {
        for (const char* name : {"0001_a.jpg", "0002_a.jpg", "0003_c.jpg"})
            Touch(folder + "/" + name);
        Open();
        Type("5");
        Find<QPushButton>(dialog(), "removeNowButton")->click();
        QCOMPARE(windows->errors().Text(),
                 QStringLiteral("001: File with the same name already exists: \"0002_a.jpg\" => "
                                "\"a.jpg\"\r\n"));
        QVERIFY(windows->errors().isVisible());
        QVERIFY(prompts->messages.isEmpty());
        QVERIFY(!dialog().isVisible());
        QCOMPARE(windows->ListNames(), (QStringList{"0002_a.jpg", "a.jpg", "c.jpg"}));
    }

    // No files is not an error: the count alone enables the button, and the run ends with the
    // usual message and 0 changed names.
    void removeOnAnEmptyListSucceeds() {
        Open();
        Type("3");
        Find<QPushButton>(dialog(), "removeNowButton")->click();
        QCOMPARE(prompts->messages,
                 QStringList{"The leading numbers removed from all selected files SUCCESSFULLY!"});
        QCOMPARE(windows->errors().Text(), QStringLiteral("No errors. 0 filenames changed.\r\n"));
        QVERIFY(!windows->errors().isVisible());
    }
};

QTEST_MAIN(RemoveDialogTest)
#include "test_remove_dialog.moc"
