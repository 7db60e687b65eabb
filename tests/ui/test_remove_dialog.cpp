// The remove dialog: when "Remove Now!" may be pressed, and the remove
// sequence with and without failures.
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "ui/spin_edit.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

class RemoveDialogTest : public WindowFixture {
    Q_OBJECT

  private:
    QString folder;

    ui::TForm3& dialog() { return windows->form3(); }
    void Open() {
        windows = std::make_unique<Windows>(*sandbox);
        windows->form1().Path->setText(folder);
        windows->form1().OrderPop->setCurrentIndex(1);
        windows->form1().RefreshListing();
        prompts->Reset();
        dialog().show();
    }
    void Type(const QString& text) {
        dialog().SpinEdit1->SetText(QString());
        dialog().SpinEdit1->setFocus();
        QTest::keyClicks(dialog().SpinEdit1, text);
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
        QCOMPARE(dialog().SpinEdit1->Text(), QStringLiteral("0"));
        QVERIFY(!dialog().Button2->isEnabled());
        const std::pair<const char*, bool> cases[] = {
            {"3", true}, {"", false}, {"-2", false}, {"99999999999", false}, {"12", true}};
        for (const auto& [typed, enabled] : cases) {
            Type(QString::fromLatin1(typed));
            QCOMPARE(dialog().SpinEdit1->Text(), QString::fromLatin1(typed));
            QVERIFY2(dialog().Button2->isEnabled() == enabled, typed);
        }
        // Reopened: the count stays, the button starts disabled again.
        dialog().Button1->click();
        QVERIFY(!dialog().isVisible());
        dialog().show();
        QCOMPARE(dialog().SpinEdit1->Text(), QStringLiteral("12"));
        QVERIFY(!dialog().Button2->isEnabled());
        QTest::keyClick(dialog().SpinEdit1, Qt::Key_Up);
        QTest::keyClick(dialog().SpinEdit1, Qt::Key_Down);
        QCOMPARE(dialog().SpinEdit1->Text(), QStringLiteral("12"));
        QVERIFY(dialog().Button2->isEnabled());
    }

    void enterInTheCountCancelsAndEscapeDoesNothing() {
        Touch(folder + "/0001_a.jpg");
        Open();
        Type("5");
        QTest::keyClick(dialog().SpinEdit1, Qt::Key_Escape);
        QVERIFY(dialog().isVisible());
        QTest::keyClick(dialog().SpinEdit1, Qt::Key_Return);
        QVERIFY(!dialog().isVisible());
        QCOMPARE(FilesIn(folder), QStringList{"0001_a.jpg"});
        QCOMPARE(prompts->beeps, 0);
    }

    void aCountNotAboveZeroIsRefused() {
        Touch(folder + "/0001_a.jpg");
        Open();
        dialog().Button2Click();
        QVERIFY(dialog().isVisible());
        QCOMPARE(windows->errors().Text(), QStringLiteral("No Error.\r\n"));
        QCOMPARE(FilesIn(folder), QStringList{"0001_a.jpg"});
    }

    void removeWithoutErrors() {
        for (const char* name : {"0001_a.jpg", "0002_b.jpg", "0003_c.jpg"})
            Touch(folder + "/" + name);
        Open();
        Type("5");
        dialog().Button2->click();
        QCOMPARE(FilesIn(folder), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        QCOMPARE(prompts->messages,
                 QStringList{"The leading numbers removed from all selected files SUCCESSFULLY!"});
        QCOMPARE(prompts->beeps, 1);
        QCOMPARE(windows->errors().Text(), QStringLiteral("No errors. 3 filenames changed.\r\n"));
        QVERIFY(!windows->errors().isVisible());
        QCOMPARE(windows->ListNames(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        QVERIFY(!dialog().isVisible());
        QCOMPARE(dialog().windowTitle(), QStringLiteral("Remove Leading Numbers..."));
    }

    void removeWithAFailureShowsTheListAndRereads() {
        for (const char* name : {"0001_a.jpg", "0002_a.jpg", "0003_c.jpg"})
            Touch(folder + "/" + name);
        Open();
        Type("5");
        dialog().Button2->click();
        QCOMPARE(windows->errors().Text(),
                 QStringLiteral("001: File with the same name already exists: \"0002_a.jpg\" => "
                                "\"a.jpg\"\r\n"));
        QVERIFY(windows->errors().isVisible());
        QVERIFY(prompts->messages.isEmpty());
        QVERIFY(!dialog().isVisible());
        QCOMPARE(windows->ListNames(), (QStringList{"0002_a.jpg", "a.jpg", "c.jpg"}));
    }

    void removeOnAnEmptyListSucceeds() {
        Open();
        Type("3");
        dialog().Button2->click();
        QCOMPARE(prompts->messages,
                 QStringList{"The leading numbers removed from all selected files SUCCESSFULLY!"});
        QCOMPARE(windows->errors().Text(), QStringLiteral("No errors. 0 filenames changed.\r\n"));
        QVERIFY(!windows->errors().isVisible());
    }
};

QTEST_MAIN(RemoveDialogTest)
#include "test_remove_dialog.moc"
