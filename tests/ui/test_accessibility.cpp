// What assistive tools are told about the three windows, through Qt's
// accessible interfaces: names, roles, values, a failing row's reason, and
// where the focus is after rows are moved.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include "ui/folder_tree.h"
#include "ui/widgets/spin_edit.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

namespace {

// Ends the test program when there is no interface, so callers can use the result without a null
// check.
QAccessibleInterface* Accessible(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    if (iface == nullptr)
        qFatal("%s has no accessible interface", qPrintable(object->objectName()));
    return iface;
}

QString Name(QObject* object) { return Accessible(object)->text(QAccessible::Name); }

// The labels an assistive tool finds for a control.
QStringList LabelsOf(QObject* object) {
    // Each relation pairs an interface with the kind of relation; the label's own name is what a
    // tool would read out. A control without a label gives an empty list.
    QStringList labels;
    for (const auto& [label, relation] : Accessible(object)->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    return labels;
}

}  // namespace

// Qt Test runs init before and cleanup after each test slot, so every test has its own sandbox and
// folder. The windows are not made there: each test calls Open itself, after it has put its files
// in the folder.
class AccessibilityTest : public WindowFixture {
    Q_OBJECT

  private:
    QString folder;

    // Opens the windows on the test's folder in alphabetical order, the second entry of the order
    // box. The listing is refreshed last, so it is made with both settings in place; files must be
    // on disk by then.
    void Open() {
        windows = std::make_unique<Windows>(*sandbox);
        Find<ui::PathEdit>(windows->main(), "pathEdit")->setText(folder);
        Find<QComboBox>(windows->main(), "orderBox")->setCurrentIndex(1);
        windows->main().RefreshListing();
    }

  private slots:
    void init() {
        // The folder is made in the sandbox, so the fixture has to be set up first.
        SetUpFixture();
        folder = sandbox->MakeFolder(QStringLiteral("work"));
    }
    void cleanup() { TearDownFixture(); }

    void theWindowsAreWindows() {
        Open();
        QCOMPARE(Accessible(&windows->main())->role(), QAccessible::Window);
        // The main window's name is held against its own title, whatever that is; the other two
        // are held against fixed texts.
        QCOMPARE(Name(&windows->main()), windows->main().windowTitle());
        QCOMPARE(Accessible(&windows->errors())->role(), QAccessible::Window);
        QCOMPARE(Name(&windows->errors()), QStringLiteral("Virhelista"));
        QCOMPARE(Accessible(&windows->removeDialog())->role(), QAccessible::Dialog);
        QCOMPARE(Name(&windows->removeDialog()), QStringLiteral("Remove Leading Numbers..."));
        // Panes inside stay panes.
        QCOMPARE(Accessible(Find<QWidget>(windows->main(), "leftPane"))->role(),
                 QAccessible::Client);
    }

    void everyControlHasAName() {
        Open();
        ui::MainWindow& main = windows->main();
        QCOMPARE(Name(Find<ui::PathEdit>(main, "pathEdit")), QStringLiteral("Folder path"));
        QCOMPARE(Name(Find<ui::FolderTree>(main, "folderTree")), QStringLiteral("Folders"));
        QCOMPARE(Name(Find<QAbstractItemView>(main, "listingView")),
                 QStringLiteral("Files and their new names"));
        QCOMPARE(Name(Find<ui::SpinEdit>(main, "startNumberEdit")), QStringLiteral("Start by:"));
        QCOMPARE(Name(Find<QPlainTextEdit>(windows->errors(), "errorText")),
                 QStringLiteral("Error list"));
        QCOMPARE(Name(Find<ui::SpinEdit>(windows->removeDialog(), "countEdit")),
                 QStringLiteral("Leading characters to remove"));
        // Each combo box is labelled by the label before it.
        QCOMPARE(LabelsOf(Find<QComboBox>(main, "extensionBox")), QStringList{"Extension:"});
        QCOMPARE(LabelsOf(Find<QComboBox>(main, "maskBox")), QStringList{"Mask:"});
        QCOMPARE(LabelsOf(Find<QComboBox>(main, "orderBox")), QStringList{"Order:"});
        QCOMPARE(LabelsOf(Find<ui::SpinEdit>(main, "startNumberEdit")), QStringList{"Start by:"});
        // The text field inside an editable combo box is an accessible object of its own, and may
        // be the one that has the focus. Its name is therefore checked apart from the box's label,
        // and has no colon.
        QCOMPARE(Name(Find<QComboBox>(main, "extensionBox")->lineEdit()),
                 QStringLiteral("Extension"));
        QCOMPARE(Name(Find<QComboBox>(main, "maskBox")->lineEdit()), QStringLiteral("Mask"));
        // The visible captions are unchanged.
        QCOMPARE(Find<QCheckBox>(main, "showListingBox")->text(),
                 QStringLiteral("&Show Directory Listing"));
    }

    void theSpinFieldsTellTheirValue() {
        Open();
        auto* start = Find<ui::SpinEdit>(windows->main(), "startNumberEdit");
        // The same interface is kept through the changes below, which shows that it reads the
        // field each time and does not hold an old value: 1 at the start, then 42 as set through
        // the field, then 7 as set through the interface.
        QAccessibleValueInterface* value = Accessible(start)->valueInterface();
        QVERIFY(value != nullptr);
        QCOMPARE(value->currentValue().toInt(), 1);
        start->SetText(QStringLiteral("42"));
        QCOMPARE(value->currentValue().toInt(), 42);
        // What a tool sets is what the field shows.
        value->setCurrentValue(7);
        QCOMPARE(start->Text(), QStringLiteral("7"));
        // The limits told are those of a 32-bit integer, so negative numbers are within the range.
        QCOMPARE(value->minimumValue().toInt(), INT32_MIN);
        QCOMPARE(value->maximumValue().toInt(), INT32_MAX);

        auto* count = Find<ui::SpinEdit>(windows->removeDialog(), "countEdit");
        count->SetText(QStringLiteral("5"));
        QCOMPARE(Accessible(count)->valueInterface()->currentValue().toInt(), 5);
    }

    void aFailingRowTellsWhy() {
        // a.jpg is to become 0001_a.jpg, which a folder holds already.
        Touch(folder + "/a.jpg");
        Touch(folder + "/b.jpg");
        // Made before Open, so that the clash is there when the listing is built. b.jpg has no
        // such clash and serves as the row that must stay without a reason.
        sandbox->MakeFolder(QStringLiteral("work/0001_a.jpg"));
        Open();
        Find<QCheckBox>(windows->main(), "showListingBox")->click();
        QAccessibleTableInterface* table =
            Accessible(Find<QAbstractItemView>(windows->main(), "listingView"))->tableInterface();
        QVERIFY(table != nullptr);
        // Two rows, for the two files: the folder that stands in the way is not listed itself.
        QCOMPARE(table->rowCount(), 2);
        // Both columns are checked, since a tool may stand on either cell of the row. Only the
        // start of the reason is compared, so more text may follow it.
        for (int column = 0; column < 2; ++column) {
            QAccessibleInterface* failing = table->cellAt(0, column);
            QVERIFY(failing != nullptr);
            QVERIFY2(failing->text(QAccessible::Description)
                         .startsWith(QStringLiteral("A folder with the new name already exists.")),
                     qPrintable(failing->text(QAccessible::Description)));
            QCOMPARE(table->cellAt(1, column)->text(QAccessible::Description), QString());
        }
        // The second column still tells the new name, although the row cannot be renamed to it.
        QCOMPARE(table->cellAt(0, 1)->text(QAccessible::Name), QStringLiteral("0001_a.jpg"));
    }

    // Moved with Alt+Down, a row keeps the focus at its new place. (That a
    // screen reader is told so, ui_atspi checks: the offscreen platform
    // sends assistive tools no events.)
    void aMovedRowKeepsTheFocus() {
        for (const char* name : {"a", "b", "c"}) Touch(folder + "/" + name + ".jpg");
        Open();
        ui::MainWindow& main = windows->main();
        auto* order = Find<QComboBox>(main, "orderBox");
        order->setCurrentIndex(4);  // "Own order", from the alphabetical one
        // Setting the index from code does not emit activated, which Qt sends only for a user's
        // choice, so the test sends it itself.
        emit order->activated(4);
        WaitForReads(main);
        main.show();
        // A widget gets the keyboard focus only in an active window; without this wait, the focus
        // checks below could fail for reasons that have nothing to do with the move.
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto* view = Find<QAbstractItemView>(main, "listingView");
        view->setFocus();
        // Alt+Down acts on the current row, so a.jpg is made current first.
        view->setCurrentIndex(view->model()->index(0, 0));
        // Changing to the own order must keep the rows as they stood; the move below is measured
        // from here.
        QCOMPARE(windows->ListNames(), (QStringList{"a.jpg", "b.jpg", "c.jpg"}));
        QTest::keyClick(view, Qt::Key_Down, Qt::AltModifier);
        WaitForReads(main);
        QCOMPARE(windows->ListNames(), (QStringList{"b.jpg", "a.jpg", "c.jpg"}));
        QCOMPARE(QApplication::focusWidget(), view);
        // From the view, the accessible child with the focus has to be the cell of the moved file,
        // now in row 1, and not the one that took over row 0.
        QAccessibleInterface* focused = Accessible(view)->focusChild();
        QVERIFY(focused != nullptr);
        QCOMPARE(focused->text(QAccessible::Name), QStringLiteral("a.jpg"));
        QCOMPARE(focused->tableCellInterface()->rowIndex(), 1);
        // Numbers go by place, so in the second row a.jpg is to become 0002_a.jpg.
        QCOMPARE(Accessible(view)->tableInterface()->cellAt(1, 1)->text(QAccessible::Name),
                 QStringLiteral("0002_a.jpg"));
    }
};

// Makes the QApplication that widgets need and runs the private slots as tests. The moc file is
// included below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(AccessibilityTest)
#include "test_accessibility.moc"
