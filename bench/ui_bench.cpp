// What a keystroke in the mask costs on a big folder, against the machine's
// limit for listing it and ordering it by date (the bench kit's limit_list,
// run as a process after each keystroke, the ratio taken pair by pair). The
// keystroke includes everything it computes: the date order from the kept
// keys, the plan of the add batch and, with the listing shown, painting the
// rows in view. The date order and the plan alone are timed too. Then the
// folder chosen by typing its path, from the text to the count shown, against
// limit_list too.
//
//   QT_QPA_PLATFORM=offscreen quillomate_ui_bench DIR LIMITS
//   xvfb-run -a quillomate_ui_bench DIR LIMITS     (under a real X server)
//
// LIMITS is the folder holding the kit's built limit_list.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/batch/plan.h"
#include "engine/listing/listing.h"
#include "platform/process_memory.h"
#include "ui/main_window.h"
#include "ui/prompts.h"
#include "window_bench_support.h"

namespace {

using quillomate::bench::Settle;
using quillomate::bench::SilentPrompter;

extern "C" char** environ;

// The wall time of `limit_list DIR`, its output thrown away.
double RunLimitList(const std::string& limits, const std::string& dir) {
    const std::string program = limits + "/limit_list";
    char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(dir.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    QElapsedTimer clock;
    clock.start();
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ) != 0) {
        std::perror(argv[0]);
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const double wall = clock.nsecsElapsed() / 1e9;
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed\n", argv[0]);
        std::exit(1);
    }
    return wall;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    quillomate::ReturnBigBlocksAtOnce();  // as the program does
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillomate_ui_bench DIR LIMITS\n");
        return 2;
    }
    SilentPrompter silent;
    quillomate::ui::SetPrompter(&silent);
    auto fs = quillomate::MakeSystemFileSystem();
    auto collation = quillomate::MakeLocaleCollation();
    const std::string dir = argv[1];
    const std::string limits = argv[2];
    RunLimitList(limits, dir);  // warms the cache the same way for both
    quillomate::ui::MainWindow form({*fs, *collation, dir, dir});
    form.findChild<QLineEdit*>("pathEdit")->setText(QString::fromStdString(dir));
    Settle(form);
    std::printf("%s\n", qPrintable(form.findChild<QLabel*>("countLabel")->text()));

    // The listing shown, so that a keystroke also paints the rows in view.
    form.findChild<QCheckBox*>("showListingBox")->setChecked(true);
    form.show();
    QApplication::processEvents();

    std::vector<double> keystrokes, limit, date_order, plans;
    const QStringList masks = {"0000_", "00000_", "000000_", "a0000_"};
    for (int round = 0; round < 9; ++round) {
        QElapsedTimer clock;
        clock.start();
        form.findChild<QComboBox*>("maskBox")->setEditText(masks[round % masks.size()]);
        Settle(form);
        keystrokes.push_back(clock.nsecsElapsed() / 1e9);
        limit.push_back(RunLimitList(limits, dir));
    }

    // Choosing the folder by typing its path: from the text to the count
    // shown and painted, the folder read once for the tree and the listing,
    // its date keys taken and its plan made. The parent first, so that each
    // round re-roots.
    auto* path = form.findChild<QLineEdit*>("pathEdit");
    const QString folder = QString::fromStdString(dir);
    const QString parent = folder.left(folder.lastIndexOf(QLatin1Char('/')));
    std::vector<double> typed, typed_limit;
    for (int round = 0; round < 7; ++round) {
        path->setText(parent);
        Settle(form);
        QElapsedTimer clock;
        clock.start();
        path->setText(folder);
        Settle(form);
        typed.push_back(clock.nsecsElapsed() / 1e9);
        typed_limit.push_back(RunLimitList(limits, dir));
    }
    // The window's own peak so far: the bench's extra plans come after.
    // (limit_list's cannot be told from here: a spawned child's count starts
    // with this process's pages. `/usr/bin/time -f %M limit_list DIR`.)
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double window_mb = static_cast<double>(usage.ru_maxrss) / 1024;

    for (int round = 0; round < 9; ++round) {
        QElapsedTimer clock;
        clock.start();
        quillomate::OrderedList list =
            quillomate::BuildOrderedList(*form.FileListing(), quillomate::Order::kDate, false, {});
        date_order.push_back(clock.nsecsElapsed() / 1e9);
        clock.restart();
        const quillomate::Plan plan =
            quillomate::MakeAddPlan(std::move(list), masks[round % masks.size()].toStdString(), 1,
                                    *form.FileListing()->Entries());
        plans.push_back(clock.nsecsElapsed() / 1e9);
    }

    std::vector<double> typed_ratios;
    for (std::size_t i = 0; i < typed.size(); ++i)
        typed_ratios.push_back(typed[i] / typed_limit[i]);
    const double typed_ratio = Median(typed_ratios);

    std::vector<double> ratios;
    for (std::size_t i = 0; i < keystrokes.size(); ++i) ratios.push_back(keystrokes[i] / limit[i]);
    std::printf("%s\n", qPrintable(form.findChild<QLabel*>("countLabel")->text()));
    const double ratio = Median(ratios);
    std::printf(
        "mask keystroke refresh %.4f s, limit_list %.4f s, ratio %.3f (target <= 0.25) %s\n",
        Median(keystrokes), Median(limit), ratio, ratio <= 0.25 ? "ok" : "OVER");
    std::printf("the date order alone (kept keys) %.4f s, the add plan alone %.4f s\n",
                Median(date_order), Median(plans));
    std::printf(
        "typed path to the count shown %.4f s, limit_list %.4f s, ratio %.3f (target <= 1.2) %s\n",
        Median(typed), Median(typed_limit), typed_ratio, typed_ratio <= 1.2 ? "ok" : "OVER");
    std::printf("peak memory of the window (read, keystrokes, typed path) %.1f MB\n", window_mb);
    return 0;
}
