// What a keystroke in the mask costs on a big folder, against the date order
// alone on the same listing (the one per-file step a refresh must take). The
// keystroke includes the plan of the add batch and, with the listing shown,
// painting the rows in view. The plan alone is timed too.
//
//   QT_QPA_PLATFORM=offscreen quillomate_ui_bench DIR
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/listing.h"
#include "engine/plan.h"
#include "ui/main_window.h"
#include "ui/prompts.h"

namespace {

class SilentPrompter final : public quillomate::ui::Prompter {
  public:
    void ShowMessage(QWidget*, const QString&) override {}
    void ShowError(QWidget*, const QString& text) override {
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    void Beep() override {}
    std::optional<QString> AskSaveFileName(QWidget*, const QString&) override { return {}; }
    bool AskYesNo(QWidget*, const QString&) override { return false; }
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillomate_ui_bench DIR\n");
        return 2;
    }
    SilentPrompter silent;
    quillomate::ui::SetPrompter(&silent);
    auto fs = quillomate::MakeSystemFileSystem();
    auto collation = quillomate::MakeLocaleCollation();
    const std::string dir = argv[1];
    quillomate::ui::MainWindow form({*fs, *collation, dir, dir});
    form.findChild<QLineEdit*>("pathEdit")->setText(QString::fromStdString(dir));
    std::printf("%s\n", qPrintable(form.findChild<QLabel*>("countLabel")->text()));

    // The listing shown, so that a keystroke also paints the rows in view.
    form.findChild<QCheckBox*>("showListingBox")->setChecked(true);
    form.show();
    QApplication::processEvents();

    std::vector<double> keystrokes, date_order, plans;
    const QStringList masks = {"0000_", "00000_", "000000_", "a0000_"};
    for (int round = 0; round < 9; ++round) {
        QElapsedTimer clock;
        clock.start();
        form.findChild<QComboBox*>("maskBox")->setEditText(masks[round % masks.size()]);
        QApplication::processEvents();
        keystrokes.push_back(clock.nsecsElapsed() / 1e9);
        clock.restart();
        quillomate::OrderedList list =
            quillomate::BuildOrderedList(form.FileListing(), 0, false, {});
        date_order.push_back(clock.nsecsElapsed() / 1e9);
        clock.restart();
        const quillomate::Plan plan =
            quillomate::MakeAddPlan(std::move(list), masks[round % masks.size()].toStdString(), 1,
                                    *form.FileListing().Entries());
        plans.push_back(clock.nsecsElapsed() / 1e9);
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < keystrokes.size(); ++i)
        ratios.push_back(keystrokes[i] / date_order[i]);
    std::printf("%s\n", qPrintable(form.findChild<QLabel*>("countLabel")->text()));
    std::printf("mask keystroke refresh %.4f s, date order alone %.4f s, ratio %.2f\n",
                Median(keystrokes), Median(date_order), Median(ratios));
    std::printf("the add plan alone %.4f s\n", Median(plans));
    return 0;
}
