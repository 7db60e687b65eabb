// What a keystroke in the mask costs on a big folder, against the date order
// alone on the same listing (the one per-file step a refresh must take):
//
//   QT_QPA_PLATFORM=offscreen quillomate_ui_bench DIR
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/listing.h"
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

    std::vector<double> keystrokes, date_order;
    const QStringList masks = {"0000_", "00000_", "000000_", "a0000_"};
    for (int round = 0; round < 9; ++round) {
        QElapsedTimer clock;
        clock.start();
        form.findChild<QComboBox*>("maskBox")->setEditText(masks[round % masks.size()]);
        keystrokes.push_back(clock.nsecsElapsed() / 1e9);
        clock.restart();
        quillomate::BuildOrderedList(form.FileListing(), 0, false, {});
        date_order.push_back(clock.nsecsElapsed() / 1e9);
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < keystrokes.size(); ++i)
        ratios.push_back(keystrokes[i] / date_order[i]);
    std::printf("mask keystroke refresh %.4f s, date order alone %.4f s, ratio %.2f\n",
                Median(keystrokes), Median(date_order), Median(ratios));
    return 0;
}
