// The number field: free text read as integer text, nothing clamped or
// rewritten, typed characters filtered, paste not.
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "ui/widgets/spin_edit.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

// Drives one number field with simulated keys, the clipboard and direct calls, and checks the
// text, the value read from it, the change signals and the beeps. Qt Test runs init and cleanup
// around every test and every data row, so each starts with a new, focused field and a beep count
// of its own. The field is never handed the prompter, yet its beeps are counted there.
class SpinEditTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<RecordingPrompter> prompts;
    std::unique_ptr<QWidget> window;
    // Owned by the window as its Qt parent: resetting the window deletes it, and the pointer
    // dangles until the next init.
    ui::SpinEdit* spin = nullptr;

  private slots:
    void init() {
        // Made before the field and released after it, so the recorder outlives the widget whose
        // beeps it counts.
        prompts = std::make_unique<RecordingPrompter>();
        window = std::make_unique<QWidget>();
        spin = new ui::SpinEdit(window.get());
        window->show();
        spin->setFocus();
    }
    void cleanup() {
        window.reset();
        prompts.reset();
    }

    void valueIsTheTextReadAsAnInteger_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("decimal") << "42" << 42;
        QTest::newRow("blank first") << " 7" << 7;
        QTest::newRow("hexadecimal") << "$10" << 16;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("sign alone") << "-" << 0;
        // Unlike a leading blank, a trailing one makes the whole text unreadable, which gives 0,
        // not 7.
        QTest::newRow("trailing blank") << "7 " << 0;
        // One above the largest int: read as 0, not held at 2147483647.
        QTest::newRow("out of range") << "2147483648" << 0;
    }
    void valueIsTheTextReadAsAnInteger() {
        QFETCH(QString, text);
        QFETCH(int, value);
        spin->SetText(text);
        QCOMPARE(spin->Value(), value);
        QCOMPARE(spin->Text(), text);
        // Leaving the field never rewrites it.
        spin->clearFocus();
        QCOMPARE(spin->Text(), text);
    }

    void typedCharactersAreFilteredWithABeep() {
        QSignalSpy changes(spin, &ui::SpinEdit::Changed);
        spin->SetText(QString());
        // Drops any signal from SetText, so only typing is counted.
        changes.clear();
        QTest::keyClicks(spin, QStringLiteral("1a-b+2 x"));
        QCOMPARE(spin->Text(), QStringLiteral("1-+2"));
        // Refused are a, b, the blank and x; the four characters kept give one change each.
        QCOMPARE(prompts->beeps, 4);
        QCOMPARE(changes.count(), 4);
        QTest::keyClick(spin, Qt::Key_Return);
        QCOMPARE(prompts->beeps, 5);
        QTest::keyClick(spin, Qt::Key_Backspace);
        QCOMPARE(spin->Text(), QStringLiteral("1-+"));
    }

    // Alt+J is a mnemonic the window may not have: no "j" typed, no beep.
    void altWithALetterTypesNothing() {
        spin->SetText(QStringLiteral("12"));
        QTest::keyClick(spin, Qt::Key_J, Qt::AltModifier);
        // The filter takes a plain 3, so here the text, not the beep count, would show a slip.
        QTest::keyClick(spin, Qt::Key_3, Qt::AltModifier);
        QCOMPARE(spin->Text(), QStringLiteral("12"));
        QCOMPARE(prompts->beeps, 0);
    }

    void pasteIsNotFiltered() {
        spin->SetText(QString());
        QApplication::clipboard()->setText(QStringLiteral("ab$1"));
        QTest::keyClick(spin, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(spin->Text(), QStringLiteral("ab$1"));
        QCOMPARE(prompts->beeps, 0);
    }

    void arrowKeysStepByOneWithoutARange() {
        spin->SetValue(0);
        QSignalSpy changes(spin, &ui::SpinEdit::Changed);
        QTest::keyClick(spin, Qt::Key_Down);
        QCOMPARE(spin->Text(), QStringLiteral("-1"));
        QTest::keyClick(spin, Qt::Key_Up);
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(spin->Text(), QStringLiteral("1"));
        // From 0 to -1, 0 and 1: one signal a step.
        QCOMPARE(changes.count(), 3);
        spin->SetText(QStringLiteral("abc"));
        QTest::keyClick(spin, Qt::Key_Up);
        // "abc" reads as 0, so the step up gives 1.
        QCOMPARE(spin->Text(), QStringLiteral("1"));
        spin->SetValue(2147483647);
        QTest::keyClick(spin, Qt::Key_Up);
        // At the largest int a step up neither wraps to a negative number nor leaves text that
        // reads as 0.
        QCOMPARE(spin->Value(), 2147483647);
        // A value equal to the text shown changes nothing.
        changes.clear();
        spin->SetValue(2147483647);
        QCOMPARE(changes.count(), 0);
    }
};

QTEST_MAIN(SpinEditTest)
#include "test_spin_edit.moc"
