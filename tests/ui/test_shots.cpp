// "Keep each shot's files together" in the window: the listing read again
// with each shot's files, one number a shot in every order and on disk, the
// count line, a shot held back, and an own order that moves whole shots.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <set>

#include "ui/widgets/spin_edit.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

namespace {

// Five shots of thirteen files, each file stamped (seconds since 2024)
// with its shot's time; the sidecars' own times say otherwise, and must not
// move their shots.
struct ShotFile {
    const char* name;
    qint64 stamp;
};
const ShotFile kShotFiles[] = {
    {"IMG_0001.CR2", 500}, {"IMG_0001.JPG", 500}, {"IMG_0001.CR2.xmp", 9000}, {"IMG_0002.CR2", 300},
    {"IMG_0002.JPG", 300}, {"IMG_0002.xmp", 10},  {"IMG_0003.CR3", 100},      {"IMG_0003.JPG", 100},
    {"IMG_10.CR2", 400},   {"IMG_10.JPG", 400},   {"IMG_10.xmp", 8000},       {"IMG_9.HEIC", 200},
    {"IMG_9.MOV", 200},
};
// JPEGs and the Live Photo's still choose the shots; the rest come with them.
const QString kPattern = QStringLiteral("*.jpg;*.heic");

// The shot a file belongs to, from its name as the folder above spells it.
QString ShotOf(QString name) {
    if (name.size() > 5 && name[4] == QLatin1Char('_') && name[0].isDigit())
        name = name.mid(5);  // its new number off
    return name.left(name.indexOf(QLatin1Char('.')));
}

class ShotsTest : public WindowFixture {
    Q_OBJECT

  private:
    QString folder;

    void OpenOnFolder() {
        windows = std::make_unique<Windows>(*sandbox);
        Find<QComboBox>(mainWindow(), "extensionBox")->setEditText(kPattern);
        Find<ui::PathEdit>(mainWindow(), "pathEdit")->setText(folder);
        WaitForReads(mainWindow());
        prompts->Reset();
    }
    void ChooseOrder(int index) {
        auto* order = Find<QComboBox>(mainWindow(), "orderBox");
        order->setCurrentIndex(index);
        emit order->activated(index);
        WaitForReads(mainWindow());
    }
    QString CountLine() { return Find<QLabel>(mainWindow(), "countLabel")->text(); }
    QAbstractItemModel* Model() {
        return Find<QAbstractItemView>(mainWindow(), "listingView")->model();
    }
    // The shots in the order the listing shows them, each once; a shot
    // whose rows are apart, or not numbered as its place says, shows so.
    QStringList ShownShots() {
        QStringList shots;
        QAbstractItemModel* model = Model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QString shot = ShotOf(model->index(row, 0).data().toString());
            if (shots.isEmpty() || shots.back() != shot) {
                if (shots.contains(shot)) return {"split: " + shot};
                shots << shot;
            }
            // One number a shot, counted from 1 in the order of the shots.
            if (model->index(row, 1).data().toString().left(5) != Number(shots.size()))
                return {"misnumbered: " + model->index(row, 1).data().toString()};
        }
        return shots;
    }
    static QString Number(qsizetype n) {
        return QStringLiteral("%1_").arg(n, 4, 10, QLatin1Char('0'));
    }
    static int FilesOf(const QString& shot) {
        int files = 0;
        for (const ShotFile& file : kShotFiles) files += ShotOf(file.name) == shot ? 1 : 0;
        return files;
    }

  private slots:
    void init() {
        SetUpFixture();
        folder = sandbox->MakeFolder(QStringLiteral("shots"));
        for (const ShotFile& file : kShotFiles)
            Touch(folder + "/" + QString::fromLatin1(file.name), file.stamp);
        Touch(folder + "/notes.txt", 50);
    }
    void cleanup() { TearDownFixture(); }

    // The box reads the folder again, also when a read of it was under way:
    // the listing shown then holds the shots.
    void theBoxReadsTheShotsAndCountsThem() {
        OpenOnFolder();
        auto* box = Find<QCheckBox>(mainWindow(), "shotsBox");
        QVERIFY(!box->isChecked());
        QCOMPARE(CountLine(), QStringLiteral("5 files( with type *.jpg;*.heic)"));
        box->click();
        QCOMPARE(CountLine(), QStringLiteral("5 shots, 13 files( with type *.jpg;*.heic)"));
        QCOMPARE(mainWindow().FileListing()->Names().size(), std::size_t{13});
        box->click();
        QCOMPARE(CountLine(), QStringLiteral("5 files( with type *.jpg;*.heic)"));
        QVERIFY(!mainWindow().FileListing()->ShotsTogether());

        // A read begun before the box is ticked is begun again for it: no
        // listing without the shots is shown after.
        mainWindow().AwaitEveryRead(false);
        mainWindow().RereadShownFolder();
        QVERIFY(mainWindow().Session().ReadPending());
        box->click();
        QList<bool> shown_together;
        connect(&mainWindow().Session(), &ui::FolderSession::ReadEnded, this,
                [&] { shown_together << mainWindow().FileListing()->ShotsTogether(); });
        WaitForReads(mainWindow());
        QCOMPARE(shown_together, QList<bool>{true});
        QCOMPARE(CountLine(), QStringLiteral("5 shots, 13 files( with type *.jpg;*.heic)"));
        QCOMPARE(Model()->rowCount(), 13);
    }

    void oneNumberPerShotInEveryOrderAndOnDisk_data() {
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("replace");
        QTest::addColumn<QStringList>("shots");
        const QStringList by_date = {"IMG_0003", "IMG_9", "IMG_0002", "IMG_10", "IMG_0001"};
        const QStringList by_name = {"IMG_0001", "IMG_0002", "IMG_0003", "IMG_10", "IMG_9"};
        // Empty files have no capture time: "Date taken" goes by their dates.
        QTest::newRow("date") << 0 << false << by_date;
        QTest::newRow("alphabetical") << 1 << false << by_name;
        QTest::newRow("date taken") << 2 << false << by_date;
        QTest::newRow("numbers by value")
            << 3 << false << QStringList{"IMG_0001", "IMG_0002", "IMG_0003", "IMG_9", "IMG_10"};
        // Made from the order shown before, the date's.
        QTest::newRow("own order") << 4 << false << by_date;
        // A renumber reads the folder again as it starts: with the shots.
        QTest::newRow("alphabetical, renumbered") << 1 << true << by_name;
        QTest::newRow("own order, renumbered") << 4 << true << by_date;
    }
    void oneNumberPerShotInEveryOrderAndOnDisk() {
        QFETCH(int, order);
        QFETCH(bool, replace);
        QFETCH(QStringList, shots);
        OpenOnFolder();
        Find<QCheckBox>(mainWindow(), "replaceBox")->setChecked(replace);
        Find<QCheckBox>(mainWindow(), "showListingBox")->setChecked(true);
        Find<QCheckBox>(mainWindow(), "shotsBox")->click();
        ChooseOrder(order);
        QCOMPARE(Model()->rowCount(), 13);
        QCOMPARE(ShownShots(), shots);
        // Every row says which shot it belongs to, also to a screen reader;
        // every other shot's rows are shaded.
        for (int row = 0, in_shot = 0; row < Model()->rowCount(); ++row) {
            const QString shot = ShotOf(Model()->index(row, 0).data().toString());
            in_shot = row > 0 && ShotOf(Model()->index(row - 1, 0).data().toString()) == shot
                          ? in_shot + 1
                          : 1;
            QCOMPARE(Model()->index(row, 0).data(Qt::AccessibleDescriptionRole).toString(),
                     QStringLiteral("File %1 of %2 of the shot \"%3\"")
                         .arg(in_shot)
                         .arg(FilesOf(shot))
                         .arg(shot));
            QCOMPARE(Model()->index(row, 1).data(Qt::BackgroundRole).isValid(),
                     shots.indexOf(shot) % 2 == 1);
        }

        Find<QPushButton>(mainWindow(), "addButton")->click();
        QCOMPARE(prompts->messages,
                 QStringList{"The leading numbers added to all selected files SUCCESSFULLY!"});
        std::set<QString> on_disk;
        for (const QString& name : FilesIn(folder)) on_disk.insert(name);
        std::set<QString> expected = {QStringLiteral("notes.txt")};
        for (const ShotFile& file : kShotFiles) {
            const QString name = QString::fromLatin1(file.name);
            expected.insert(Number(shots.indexOf(ShotOf(name)) + 1) + name);
        }
        QCOMPARE(on_disk, expected);
    }

    // A file of the shot cannot take its new name: the shot's other files
    // fail with it, saying why, and the shot keeps its names on disk.
    void aShotHeldBackFailsWhole() {
        QVERIFY(QDir(folder).mkdir(QStringLiteral("0001_IMG_0001.CR2")));
        OpenOnFolder();
        Find<QCheckBox>(mainWindow(), "shotsBox")->click();
        ChooseOrder(1);
        QCOMPARE(CountLine(),
                 QStringLiteral("5 shots, 13 files( with type *.jpg;*.heic), 3 cannot be renamed"));
        QAbstractItemModel* model = Model();
        for (int row = 0; row < 3; ++row) {
            const QModelIndex index = model->index(row, 0);
            QVERIFY(index.data().toString().startsWith(QStringLiteral("IMG_0001.")));
            QCOMPARE(index.data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
            if (index.data().toString() == QStringLiteral("IMG_0001.CR2")) continue;
            QVERIFY2(index.data(Qt::ToolTipRole)
                         .toString()
                         .contains(QStringLiteral("The shot \"IMG_0001\" keeps its names, as "
                                                  "\"IMG_0001.CR2\" could not be renamed:")),
                     qPrintable(index.data(Qt::ToolTipRole).toString()));
        }
        QVERIFY(!model->index(3, 0).data(Qt::ForegroundRole).isValid());

        Find<QPushButton>(mainWindow(), "addButton")->click();
        const QStringList files = FilesIn(folder);
        for (const char* kept : {"IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.CR2.xmp"})
            QVERIFY2(files.contains(QLatin1String(kept)), kept);
        QVERIFY(files.contains(QStringLiteral("0002_IMG_0002.xmp")));
        QVERIFY(files.contains(QStringLiteral("0005_IMG_9.MOV")));
    }

    // The remove dialog works on the listing's shots: their raws and
    // sidecars lose their numbers with the JPEGs, and a shot one of whose
    // files cannot be renamed keeps its numbers whole.
    void theRemoveDialogRemovesWholeShots() {
        for (const QString& name : FilesIn(folder))
            if (name != QStringLiteral("notes.txt"))
                QVERIFY(QFile::rename(folder + "/" + name, folder + "/0001_" + name));
        QVERIFY(QDir(folder).mkdir(QStringLiteral("IMG_0002.xmp")));
        OpenOnFolder();
        Find<QCheckBox>(mainWindow(), "shotsBox")->click();
        ui::RemoveDialog& dialog = windows->removeDialog();
        dialog.show();
        Find<ui::SpinEdit>(dialog, "countEdit")->setFocus();
        QTest::keyClicks(Find<ui::SpinEdit>(dialog, "countEdit"), QStringLiteral("5"));
        QCOMPARE(Find<QLabel>(dialog, "removeFailuresLabel")->text(),
                 QStringLiteral("3 cannot be renamed"));
        Find<QPushButton>(dialog, "removeNowButton")->click();
        QStringList expected = {"notes.txt"};
        for (const ShotFile& file : kShotFiles) {
            const QString name = QString::fromLatin1(file.name);
            expected << (ShotOf(name) == "IMG_0002" ? "0001_" + name : name);
        }
        expected.sort();
        QStringList files = FilesIn(folder);
        files.sort();
        QCOMPARE(files, expected);
    }

    // A selected row brings its whole shot; the keys move by shots.
    void ownOrderMovesWholeShots_data() {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("key");  // 0: dropped before the row of `before`
        QTest::addColumn<QString>("before");
        QTest::addColumn<QStringList>("shots");
        QTest::newRow("a sidecar's row up one shot")
            << "IMG_0002.xmp" << int(Qt::Key_Up) << QString()
            << QStringList{"IMG_0003", "IMG_0002", "IMG_9", "IMG_10", "IMG_0001"};
        QTest::newRow("a raw's row down one shot")
            << "IMG_0003.CR3" << int(Qt::Key_Down) << QString()
            << QStringList{"IMG_9", "IMG_0003", "IMG_0002", "IMG_10", "IMG_0001"};
        QTest::newRow("a movie to the start")
            << "IMG_9.MOV" << int(Qt::Key_Home) << QString()
            << QStringList{"IMG_9", "IMG_0003", "IMG_0002", "IMG_10", "IMG_0001"};
        QTest::newRow("a JPEG to the end")
            << "IMG_0003.JPG" << int(Qt::Key_End) << QString()
            << QStringList{"IMG_9", "IMG_0002", "IMG_10", "IMG_0001", "IMG_0003"};
        QTest::newRow("dropped inside a shot, before it")
            << "IMG_0001.JPG" << 0 << "IMG_0002.JPG"
            << QStringList{"IMG_0003", "IMG_9", "IMG_0001", "IMG_0002", "IMG_10"};
    }
    void ownOrderMovesWholeShots() {
        QFETCH(QString, selected);
        QFETCH(int, key);
        QFETCH(QString, before);
        QFETCH(QStringList, shots);
        OpenOnFolder();
        mainWindow().show();
        QVERIFY(QTest::qWaitForWindowActive(&mainWindow()));
        Find<QCheckBox>(mainWindow(), "shotsBox")->click();
        ChooseOrder(4);
        QCOMPARE(ShownShots(),
                 (QStringList{"IMG_0003", "IMG_9", "IMG_0002", "IMG_10", "IMG_0001"}));
        auto* view = Find<QAbstractItemView>(mainWindow(), "listingView");
        const int row = static_cast<int>(windows->ListNames().indexOf(selected));
        QVERIFY(row >= 0);
        if (key != 0) {
            view->setFocus();
            view->clearSelection();
            view->selectionModel()->select(Model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
            QTest::keyClick(view, static_cast<Qt::Key>(key), Qt::AltModifier);
        } else {
            std::unique_ptr<QMimeData> data(Model()->mimeData({Model()->index(row, 0)}));
            Model()->dropMimeData(data.get(), Qt::MoveAction,
                                  static_cast<int>(windows->ListNames().indexOf(before)), 0, {});
        }
        WaitForReads(mainWindow());
        QCOMPARE(ShownShots(), shots);
        // The whole shot moved stays selected.
        QStringList still;
        for (const QModelIndex& index : view->selectionModel()->selectedRows())
            still << ShotOf(index.data().toString());
        still.removeDuplicates();
        QCOMPARE(still, QStringList{ShotOf(selected)});
        QCOMPARE(view->selectionModel()->selectedRows().size(), FilesOf(ShotOf(selected)));
    }

    // Kept as it reads without "Invert order", an arrangement made while
    // inverted turns its shots round, never the files inside a shot: with
    // the shots apart again, each shot's files come as they did.
    void anInvertedOwnOrderKeepsEachShotsFilesInTheirOrder() {
        OpenOnFolder();
        Find<QComboBox>(mainWindow(), "extensionBox")->setEditText(QStringLiteral("IMG*"));
        WaitForReads(mainWindow());
        Find<QCheckBox>(mainWindow(), "shotsBox")->click();
        ChooseOrder(4);
        Find<QCheckBox>(mainWindow(), "invertBox")->click();
        WaitForReads(mainWindow());
        const QStringList together = windows->ListNames();
        auto* view = Find<QAbstractItemView>(mainWindow(), "listingView");
        view->setFocus();
        view->selectionModel()->select(
            Model()->index(static_cast<int>(together.indexOf("IMG_0002.JPG")), 0),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        QTest::keyClick(view, Qt::Key_Up, Qt::AltModifier);
        WaitForReads(mainWindow());
        const QStringList moved = windows->ListNames();
        QVERIFY(moved != together);
        Find<QCheckBox>(mainWindow(), "invertBox")->click();
        Find<QCheckBox>(mainWindow(), "shotsBox")->click();
        WaitForReads(mainWindow());
        const QStringList apart = windows->ListNames();
        QCOMPARE(apart.size(), moved.size());
        for (const char* shot : {"IMG_0001", "IMG_0002", "IMG_0003", "IMG_9", "IMG_10"}) {
            const auto files = [&](const QStringList& names) {
                QStringList of;
                for (const QString& name : names)
                    if (ShotOf(name) == shot) of << name;
                return of;
            };
            QCOMPARE(files(apart), files(moved));
        }
    }
};

}  // namespace

QTEST_MAIN(ShotsTest)
#include "test_shots.moc"
