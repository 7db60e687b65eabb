// The windows in every shipped language and at a bigger font: the texts
// change, the engine's lines with them, and nothing is cut off; in English
// at the design font the controls stand where the design put them; the main
// window's minimum size keeps its controls in view.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include "engine/batch/batch.h"
#include "engine/batch/refresh.h"
#include "ui/translations.h"
#include "ui/widgets/busy_work.h"
#include "ui_test_support.h"

using namespace quillomate;
using namespace quillomate::testing;

namespace {

// `widget`'s rectangle in its window's coordinates.
QRect InWindow(const QWidget* widget) {
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

QString Described(const QWidget* widget) {
    QString text;
    if (const auto* label = qobject_cast<const QLabel*>(widget)) text = label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) text = button->text();
    return QStringLiteral("%1 \"%2\" in %3 (%8x%9) at %4,%5 %6x%7")
        .arg(widget->objectName(), text, widget->window()->objectName())
        .arg(InWindow(widget).x())
        .arg(InWindow(widget).y())
        .arg(widget->width())
        .arg(widget->height())
        .arg(widget->window()->width())
        .arg(widget->window()->height());
}

// A choice box's items that its closed face cannot show whole. (The typed
// fields' items are text to edit, of any length, as a typed pattern is.)
QStringList CutItems(const QComboBox* box) {
    if (box->isEditable()) return {};
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.frame = box->hasFrame();
    option.subControls = QStyle::SC_All;
    // The style draws the label a pixel in from either side of this.
    const int room =
        box->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
            .width() -
        2;
    QStringList cut;
    for (int i = 0; i < box->count(); ++i)
        if (box->fontMetrics().horizontalAdvance(box->itemText(i)) > room)
            cut << QStringLiteral("%1 item \"%2\" in %3 px of %4")
                       .arg(box->objectName(), box->itemText(i))
                       .arg(room)
                       .arg(box->width());
    return cut;
}

// Every label, check box and button on show in `window` that is narrower or
// lower than its text needs, or reaches out of the window; every item of a
// choice box its face cannot show whole.
QStringList Clipped(QWidget* window) {
    QStringList clipped;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window)) continue;
        if (const auto* box = qobject_cast<QComboBox*>(widget)) clipped << CutItems(box);
        const auto* label = qobject_cast<QLabel*>(widget);
        if (label == nullptr && qobject_cast<QAbstractButton*>(widget) == nullptr) continue;
        // The example and the count line hold a file name and a typed
        // pattern, of any length: they are cut at the window's edge.
        if (widget->objectName() == QLatin1String("exampleLabel") ||
            widget->objectName() == QLatin1String("countLabel"))
            continue;
        // Combo boxes' own buttons, the spin fields' arrows: no text.
        if (label == nullptr && qobject_cast<QAbstractButton*>(widget)->text().isEmpty()) continue;
        const bool wrapped = label != nullptr && label->wordWrap();
        const QSize needed =
            wrapped ? QSize(0, label->heightForWidth(label->width())) : widget->sizeHint();
        if (widget->width() < needed.width() || widget->height() < needed.height() ||
            !window->rect().contains(InWindow(widget)))
            clipped << Described(widget);
    }
    return clipped;
}

void ScaleFont(QWidget* window, double factor) {
    QFont font = window->font();
    font.setPointSizeF(font.pointSizeF() * factor);
    window->setFont(font);
}

struct Expected {
    const char* language;
    const char* add;
    const char* invert;
    const char* cancel;
    const char* undo;
    const char* heading;
    const char* nothing_matches;
    const char* summary_of_one;
    const char* summary_of_three;
    const char* none_taken_back;
    const char* copy;  // Qt's own text, in the path box's context menu
};

const Expected kExpected[] = {
    {"en", "&Add Leading Numbers", "Invert order", "Cancel", "Undo",
     "Leading numbers could not be added to the following files:",
     "No file with type *.jpg in this directory.", "No errors. 1 filenames changed.",
     "No errors. 3 filenames changed.", "0 files have their old names again.", "&Copy"},
    {"de", "Führende Nummern &hinzufügen", "Reihenfolge umkehren", "Abbrechen", "Rückgängig",
     "Den folgenden Dateien konnten keine führenden Nummern hinzugefügt werden:",
     "Keine Datei vom Typ *.jpg in diesem Ordner.", "Keine Fehler. 1 Dateiname geändert.",
     "Keine Fehler. 3 Dateinamen geändert.", "0 Dateien haben wieder ihre alten Namen.",
     "&Kopieren"},
    // French counts none as one.
    {"fr", "A&jouter les numéros en tête", "Inverser l'ordre", "Annuler", "Défaire",
     "Les numéros en tête n'ont pas pu être ajoutés aux fichiers suivants :",
     "Aucun fichier de type *.jpg dans ce dossier.", "Aucune erreur. 1 nom de fichier modifié.",
     "Aucune erreur. 3 noms de fichiers modifiés.", "0 fichier a retrouvé son ancien nom.",
     "Cop&ier"},
    {"es", "&Añadir números iniciales", "Invertir el orden", "Cancelar", "Deshacer",
     "No se pudieron añadir números iniciales a los siguientes archivos:",
     "Ningún archivo del tipo *.jpg en esta carpeta.", "Sin errores. 1 nombre de archivo cambiado.",
     "Sin errores. 3 nombres de archivo cambiados.",
     "0 archivos vuelven a tener sus nombres anteriores.", "&Copiar"},
};

// The English windows at the design font as they were placed by pixel:
// left, top, width, height in the window, with the window at the design's
// 711 x 496. The fields' column is as wide as the order's longest item
// ("Alphabetical, numbers by value"), which the design cut short: the About
// button and the check boxes stand 88 pixels further right than the design
// had them, and the right pane takes 20 pixels of the tree's width.
struct Placed {
    const char* window;
    const char* name;  // objectName, or the text of an unnamed label
    QRect rect;
};

const Placed kDesign[] = {
    {"mainWindow", "pathEdit", {0, 0, 205, 21}},
    {"mainWindow", "folderTree", {0, 22, 206, 474}},
    {"mainWindow", "Extension:", {223, 13, 63, 14}},
    {"mainWindow", "Mask:", {223, 36, 35, 14}},
    {"mainWindow", "Order:", {223, 61, 38, 14}},
    {"mainWindow", "Start by:", {223, 84, 51, 14}},
    {"mainWindow", "extensionBox", {319, 8, 205, 21}},
    {"mainWindow", "maskBox", {319, 32, 205, 21}},
    {"mainWindow", "orderBox", {319, 56, 205, 21}},
    {"mainWindow", "startNumberEdit", {319, 80, 205, 22}},
    {"mainWindow", "exampleCaption", {223, 114, 52, 13}},
    {"mainWindow", "exampleLabel", {279, 114, 0, 13}},
    {"mainWindow", "countLabel", {224, 131, 242, 13}},
    {"mainWindow", "showListingBox", {223, 152, 160, 17}},
    {"mainWindow", "aboutButton", {539, 4, 80, 25}},
    {"mainWindow", "invertBox", {539, 32, 117, 17}},
    {"mainWindow", "beepBox", {539, 48, 130, 17}},
    {"errorListWindow", "headingLabel", {4, 2, 324, 13}},
    {"errorListWindow", "errorText", {0, 22, 579, 292}},
    {"errorListWindow", "additionalTasksButton", {8, 320, 113, 25}},
    {"errorListWindow", "okButton", {501, 320, 75, 25}},
    {"removeDialog", "countEdit", {8, 70, 121, 22}},
    {"removeDialog", "characters", {136, 74, 59, 13}},
    {"removeDialog", "maskNumbersBox", {8, 96, 380, 20}},
    {"removeDialog", "removeExampleLabel", {8, 120, 380, 16}},
    {"removeDialog", "removeFailuresLabel", {8, 136, 380, 16}},
    {"removeDialog", "removeNowButton", {208, 181, 85, 25}},
    {"removeDialog", "cancelButton", {302, 181, 85, 25}},
};

// A label's text stands centred in the height it is given: its line's place.
int TextTop(const QWidget* widget) {
    const QRect rect = InWindow(widget);
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (label == nullptr) return rect.y();
    return rect.y() + (rect.height() - label->sizeHint().height()) / 2;
}

}  // namespace

class LanguagesTest : public WindowFixture {
    Q_OBJECT

  private:
    QList<QWidget*> AllWindows() {
        return {&windows->main(), &windows->errors(), &windows->removeDialog()};
    }
    void Open(const char* language) {
        ui::UseLanguage(QLocale(QString::fromLatin1(language)));
        windows = std::make_unique<Windows>(*sandbox);
        for (QWidget* window : AllWindows()) window->show();
        mainWindow().resize(711, 496);
        QCoreApplication::processEvents();
    }
    QWidget* Named(QWidget* window, const char* name) {
        if (auto* found = window->findChild<QWidget*>(QLatin1String(name))) return found;
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->text() == QLatin1String(name)) return label;
        qFatal("%s has no %s", qPrintable(window->objectName()), name);
    }

  private slots:
    void init() { SetUpFixture(); }
    void cleanup() {
        TearDownFixture();
        ui::UseLanguage(QLocale(QLocale::English));
    }

    void textsFollowTheLanguage_data() {
        QTest::addColumn<int>("row");
        for (int row = 0; row < int(std::size(kExpected)); ++row)
            QTest::newRow(kExpected[row].language) << row;
    }
    void textsFollowTheLanguage() {
        QFETCH(int, row);
        const Expected& expected = kExpected[row];
        Open(expected.language);
        QCOMPARE(Find<QPushButton>(mainWindow(), "addButton")->text(),
                 QString::fromUtf8(expected.add));
        QCOMPARE(Find<QAbstractButton>(mainWindow(), "invertBox")->text(),
                 QString::fromUtf8(expected.invert));
        QCOMPARE(Find<QPushButton>(windows->removeDialog(), "cancelButton")->text(),
                 QString::fromUtf8(expected.cancel));
        // Undo and Cancel are both on the main window: two words.
        QCOMPARE(Find<QPushButton>(mainWindow(), "undoButton")->text(),
                 QString::fromUtf8(expected.undo));
        QCOMPARE(Find<QPushButton>(mainWindow(), "cancelWorkButton")->text(),
                 QString::fromUtf8(expected.cancel));
        QCOMPARE(Find<QLabel>(windows->errors(), "headingLabel")->text(),
                 QString::fromUtf8(expected.heading));
        // The engine's lines: the desktop's count line and the plural forms.
        QCOMPARE(Find<QLabel>(mainWindow(), "countLabel")->text(),
                 QString::fromUtf8(expected.nothing_matches));
        QCOMPARE(SummaryLine(1), std::string(expected.summary_of_one));
        QCOMPARE(SummaryLine(3), std::string(expected.summary_of_three));
        QCOMPARE(TakenBackLine(0), std::string(expected.none_taken_back));
        // Qt's own texts, as the path box's context menu shows them.
        std::unique_ptr<QMenu> menu(
            Find<ui::PathEdit>(mainWindow(), "pathEdit")->createStandardContextMenu());
        QStringList entries;
        for (const QAction* action : menu->actions())
            entries << action->text().section(QLatin1Char('\t'), 0, 0);
        QVERIFY2(entries.contains(QString::fromUtf8(expected.copy)), qPrintable(entries.join('|')));
    }

    void nothingIsCutOff_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("scale");
        for (const char* language : {"en", "de", "fr", "es"})
            for (const double scale : {1.0, 1.5})
                QTest::addRow("%s at %.1fx", language, scale)
                    << QString::fromLatin1(language) << scale;
    }
    void nothingIsCutOff() {
        QFETCH(QString, language);
        QFETCH(double, scale);
        Open(language.toLatin1().constData());
        // The remove dialog shows the longest of its lines too.
        Find<QAbstractButton>(windows->removeDialog(), "maskNumbersBox")->setChecked(true);
        for (QWidget* window : AllWindows()) ScaleFont(window, scale);
        // The Undo button is as long as its caption, once it shows.
        Find<QPushButton>(mainWindow(), "undoButton")->show();
        QCoreApplication::processEvents();
        for (QWidget* window : AllWindows()) {
            const QStringList clipped = Clipped(window);
            QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("; "))));
        }
    }

    // The engine's lines count as the progress strip does, grouped as the
    // locale groups ("106550 of 200000" stood beside "106,550").
    void countsAreGroupedAlike_data() {
        QTest::addColumn<QString>("locale");
        for (const char* locale : {"en_US", "de_DE", "fr_FR", "es_ES"})
            QTest::newRow(locale) << QString::fromLatin1(locale);
    }
    void countsAreGroupedAlike() {
        QFETCH(QString, locale);
        const QLocale before;
        QLocale::setDefault(QLocale(locale));
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        Open(locale.left(2).toLatin1().constData());
        const QLocale used;
        const QString done = used.toString(106550), total = used.toString(200000);
        QVERIFY2(done != QStringLiteral("106550"), qPrintable(done));  // the locale groups
        ui::ProgressStrip strip;
        strip.Show(106550, 200000, 0, 0);
        const QString shown = Find<QLabel>(strip, "progressLabel")->text();
        const QStringList lines = {QString::fromStdString(CancelledLine(106550, 200000)),
                                   QString::fromStdString(SummaryLine(200000)),
                                   QString::fromStdString(TakenBackLine(106550)), shown};
        for (const QString& line : lines)
            QVERIFY2(line.contains(line == lines[1] ? total : done), qPrintable(line));
        QVERIFY2(lines[0].contains(total) && shown.contains(total), qPrintable(lines[0]));
    }

    void englishKeepsTheDesignPlaces() {
        Open("en");
        QCoreApplication::processEvents();
        for (const Placed& placed : kDesign) {
            QWidget* window = placed.window == QLatin1String("mainWindow") ? &mainWindow()
                              : placed.window == QLatin1String("errorListWindow")
                                  ? static_cast<QWidget*>(&windows->errors())
                                  : &windows->removeDialog();
            const QWidget* widget = Named(window, placed.name);
            const QRect rect = InWindow(widget);
            // Within a few pixels: the layout spaces by the font's own
            // heights, where the design had rounded ones.
            const QString where =
                QStringLiteral("%1 at %2,%3").arg(placed.name).arg(rect.x()).arg(TextTop(widget));
            QVERIFY2(qAbs(rect.x() - placed.rect.x()) <= 5, qPrintable(where));
            QVERIFY2(qAbs(TextTop(widget) - placed.rect.y()) <= 5, qPrintable(where));
        }
        // The batch buttons are as wide as their captions need at the design
        // font, the Add button at the design's 8 pixels from the right edge.
        const QRect add = InWindow(Find<QPushButton>(mainWindow(), "addButton"));
        const QRect remove = InWindow(Find<QPushButton>(mainWindow(), "removeButton"));
        QCOMPARE(add.right(), 711 - 9);
        QCOMPARE(add.top(), 462);
        QCOMPARE(remove.top(), 462);
        QCOMPARE(add.left() - remove.right(), 13);
        QVERIFY(add.width() >= 116 && remove.width() >= 149);
        // The sizes of the three windows.
        QCOMPARE(mainWindow().size(), QSize(711, 496));
        QCOMPARE(windows->errors().size(), QSize(579, 347));
        QVERIFY2(qAbs(windows->removeDialog().height() - 211) <= 5,
                 qPrintable(QString::number(windows->removeDialog().height())));
        QCOMPARE(windows->removeDialog().width(), 396);
    }

    void theSmallestMainWindowShowsItsControls_data() {
        QTest::addColumn<QString>("language");
        for (const char* language : {"en", "de"}) QTest::newRow(language) << language;
    }
    void theSmallestMainWindowShowsItsControls() {
        QFETCH(QString, language);
        Open(language.toLatin1().constData());
        mainWindow().resize(1, 1);
        // The splitter pushed as far right as it goes.
        auto* splitter = Find<QSplitter>(mainWindow(), "paneSplitter");
        splitter->setSizes({10000, 1});
        QCoreApplication::processEvents();
        QVERIFY(mainWindow().width() > 30 + 9 && mainWindow().height() > 170);
        for (const char* name :
             {"addButton", "removeButton", "countLabel", "aboutButton", "beepBox", "orderBox"}) {
            const QWidget* widget = Find<QWidget>(mainWindow(), name);
            QVERIFY2(mainWindow().rect().contains(InWindow(widget)), qPrintable(Described(widget)));
        }
        for (const char* name : {"addButton", "removeButton"}) {
            const QWidget* button = Find<QWidget>(mainWindow(), name);
            QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(Described(button)));
        }
        // The count line's text of an empty folder, whole.
        const auto* count = Find<QLabel>(mainWindow(), "countLabel");
        QVERIFY2(count->width() >= count->sizeHint().width(), qPrintable(Described(count)));
    }
};

QTEST_MAIN(LanguagesTest)
#include "test_languages.moc"
