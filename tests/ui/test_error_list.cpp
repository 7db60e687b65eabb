// The error-list window: its text, the edit switch, the menu and saving.
#include <sys/resource.h>

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <csignal>

#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

class ErrorListTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<Sandbox> sandbox;
    std::unique_ptr<RecordingPrompter> prompts;
    std::unique_ptr<ui::TErrorListDlg> dlg;

    QByteArray SaveAs(const QString& name) {
        const QString file = sandbox->Path(name);
        prompts->save_answers.push_back(file);
        dlg->allennatiedostoon1->trigger();
        QFile in(file);
        in.open(QIODevice::ReadOnly);
        return in.readAll();
    }

  private slots:
    void init() {
        sandbox = std::make_unique<Sandbox>();
        prompts = std::make_unique<RecordingPrompter>();
        dlg = std::make_unique<ui::TErrorListDlg>();
    }
    void cleanup() {
        dlg.reset();
        prompts.reset();
        sandbox.reset();
    }

    void startsReadOnlyWithNoError() {
        QCOMPARE(dlg->windowTitle(), QStringLiteral("Virhelista"));
        QVERIFY(dlg->Memo1->isReadOnly());
        QCOMPARE(dlg->Memo1->lineWrapMode(), QPlainTextEdit::NoWrap);
        QVERIFY(dlg->Memo1->font().fixedPitch());
        QCOMPARE(SaveAs("first.txt"), QByteArray("No Error.\r\n"));
        QCOMPARE(prompts->proposals, QStringList{"Quillomate v.1.0 Error List.txt"});
    }

    void linesAreAppendedAfterALineBreak() {
        dlg->Clear();
        QCOMPARE(dlg->Text(), QString());
        dlg->AddLines({"one", "two"});
        dlg->AddLine("three");
        QCOMPARE(dlg->Text(), QStringLiteral("one\r\ntwo\r\nthree\r\n"));
        // The user removed the last line break: the next line goes after a new one.
        dlg->Memo1->setPlainText(QStringLiteral("edited"));
        dlg->AddLine("four");
        QCOMPARE(dlg->Text(), QStringLiteral("edited\r\nfour"));
        QCOMPARE(ui::TrimControl(QStringLiteral(" \r\n\tx y\x01\r\n")), QStringLiteral("x y"));
    }

    void allowEditTogglesReadOnlyAndKeepsEdits() {
        dlg->MenuAllowChange->trigger();
        QVERIFY(dlg->MenuAllowChange->isChecked());
        QVERIFY(!dlg->Memo1->isReadOnly());
        dlg->Memo1->setPlainText(QStringLiteral("my notes"));
        dlg->MenuAllowChange->trigger();
        QVERIFY(!dlg->MenuAllowChange->isChecked());
        QVERIFY(dlg->Memo1->isReadOnly());
        QCOMPARE(dlg->Text(), QStringLiteral("my notes"));
    }

    void showIsMaximizedFirstAndClosingOnlyHides() {
        dlg->AddLine("kept");
        dlg->Show();
        QVERIFY(dlg->isVisible());
        QVERIFY(dlg->isMaximized());
        dlg->Button1->click();
        QVERIFY(!dlg->isVisible());
        QVERIFY(dlg->Text().contains("kept"));
        dlg->Show();
        QVERIFY(dlg->isVisible());
    }

    void additionalTasksPopsTheMenuAtTheScreensCorner() {
        dlg->move(600, 400);
        dlg->Button3->click();
        QTRY_VERIFY(dlg->PopupMenu1->isVisible());
        QCOMPARE(dlg->PopupMenu1->pos(), QPoint(1, 1));
        dlg->PopupMenu1->hide();
        const QList<QAction*> items = dlg->PopupMenu1->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QStringLiteral("Allow Edit"));
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->text(), QStringLiteral("Save To File..."));
    }

    void savingWritesTheTextExactly() {
        const QString file = sandbox->Path("list");  // no extension is added
        QFile old(file);
        old.open(QIODevice::WriteOnly);
        old.write(QByteArray(500, 'x'));
        old.close();
        dlg->Clear();
        dlg->AddLines({"001:  \"ä.jpg\" => \"0002_ä.jpg\"", "x"});
        QCOMPARE(SaveAs("list"),
                 QByteArray("001:  \"\xc3\xa4.jpg\" => \"0002_\xc3\xa4.jpg\"\r\nx\r\n"));
        QVERIFY(!QFile::exists(file + ".txt"));
        // The second save proposes the full path chosen in the first.
        dlg->Memo1->setPlainText(QString());
        QCOMPARE(SaveAs("empty"), QByteArray());
        QCOMPARE(prompts->proposals.last(), file);
        QCOMPARE(QFileInfo(sandbox->Path("empty")).size(), 0);
        // Cancelled: nothing written.
        dlg->allennatiedostoon1->trigger();
        QVERIFY(prompts->errors.isEmpty());
    }

    void aFileThatCannotBeCreated() {
        const QString file = sandbox->Path("missing/folder/list.txt");
        prompts->save_answers.push_back(file);
        dlg->allennatiedostoon1->trigger();
        QCOMPARE(prompts->errors, QStringList{QStringLiteral("Cannot create file %1.").arg(file)});
        QVERIFY(!QFile::exists(file));
    }

    void aWriteThatStopsPartWayKeepsTheOldFile() {
        const QString file = sandbox->Path("kept.txt");
        QFile old(file);
        old.open(QIODevice::WriteOnly);
        old.write("old");
        old.close();
        dlg->Clear();
        dlg->AddLine(QString(4096, QLatin1Char('e')));
        // A file-size limit stops root's writes too, as a full disk would.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit small = saved;
        small.rlim_cur = 1024;
        setrlimit(RLIMIT_FSIZE, &small);
        prompts->save_answers.push_back(file);
        dlg->allennatiedostoon1->trigger();
        setrlimit(RLIMIT_FSIZE, &saved);
        QCOMPARE(prompts->errors, QStringList{"Stream write error."});
        QCOMPARE(ReadAll(file), QStringLiteral("old"));
    }
};

QTEST_MAIN(ErrorListTest)
#include "test_error_list.moc"
