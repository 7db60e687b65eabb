// How long the window's thread goes without returning to its event loop
// while long work runs: the tree looking into DIR, DIR expanded in the
// tree, the path typed key by key and DIR read, keys typed in the mask, a
// change of order, the "Date taken" read, the remove dialog's count
// changed, an add batch and its undo, a block of rows moved in the own
// order with Alt+Down and Alt+End; and how long a start takes to the
// first paint with the kept journals of the state folder. A timer ticks
// every 5 ms on the window's thread; the longest gap between two ticks is
// the longest stall.
//
//   QT_QPA_PLATFORM=offscreen quillomate_stall_bench DIR STATE
//
// DIR is renamed by the batch and given its names back by the undo; STATE
// is the journals' folder (its kept journals are what the start reads).
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/journal_store.h"
#include "platform/process_memory.h"
#include "ui/error_list_window.h"
#include "ui/folder_tree.h"
#include "ui/main_window.h"
#include "ui/prompts.h"
#include "ui/remove_dialog.h"
#include "ui/widgets/spin_edit.h"
#include "window_bench_support.h"

namespace {

using quillomate::bench::Settle;
using quillomate::bench::SilentPrompter;

// The longest time between two ticks of a 5 ms timer on this thread.
class StallMeter {
  public:
    StallMeter() {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout,
                         [this] { longest_ = std::max(longest_, clock_.restart()); });
    }
    void Start() {
        longest_ = 0;
        clock_.start();
        whole_.start();
        timer_.start();
    }
    void Stop(const char* what) {
        // The gap up to now counts too.
        longest_ = std::max(longest_, clock_.elapsed());
        timer_.stop();
        std::printf("%-28s %8.2f s, longest stall %5lld ms (target <= 100) %s\n", what,
                    whole_.nsecsElapsed() / 1e9, static_cast<long long>(longest_),
                    longest_ <= 100 ? "ok" : "OVER");
    }

  private:
    QTimer timer_;
    QElapsedTimer clock_, whole_;
    qint64 longest_ = 0;
};

// Events handled for `ms`, as between two keys of a quick typist.
void HandleEventsFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
    quillomate::ReturnBigBlocksAtOnce();  // as the program does
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillomate_stall_bench DIR STATE\n");
        return 2;
    }
    SilentPrompter silent;
    quillomate::ui::SetPrompter(&silent);
    auto fs = quillomate::MakeSystemFileSystem();
    auto collation = quillomate::MakeLocaleCollation();
    auto journals = quillomate::MakeJournalStoreIn(argv[2]);
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString parent = dir.left(dir.lastIndexOf(QLatin1Char('/')));
    std::printf("%zu journals kept in %s\n", journals->Names().size(), argv[2]);

    // As the program starts: the window shown, then the recovery's look.
    QElapsedTimer start;
    start.start();
    quillomate::ui::MainWindow form(
        {*fs, *collation, parent.toStdString(), parent.toStdString(), journals.get()});
    quillomate::ui::ErrorListWindow error_list;
    quillomate::ui::RemoveDialog remove_dialog(&form, &error_list, &form);
    form.SetWindows(&error_list, &remove_dialog);
    form.ShowInLoadedState();
    QApplication::processEvents();
    const double painted = start.nsecsElapsed() / 1e9;
    form.RecoverInterruptedBatches();
    std::printf("%-28s %8.3f s (target <= 0.5), the recovery's look after it %.3f s\n",
                "start to the first paint", painted, start.nsecsElapsed() / 1e9 - painted);
    Settle(form);

    StallMeter meter;
    auto* path = form.findChild<QLineEdit*>("pathEdit");
    // The tree shows DIR under its parent, and asks whether it has subfolders.
    meter.Start();
    path->setText(parent);
    Settle(form);
    HandleEventsFor(1000);
    meter.Stop("parent typed, tree looks in");

    // DIR opened in the tree: its subfolders are found by reading every
    // entry of it. Rows come once that read has ended.
    auto* tree = form.findChild<quillomate::ui::FolderTree*>("folderTree");
    QAbstractItemModel* folders = tree->model();
    const QModelIndexList dir_node =
        folders->match(folders->index(0, 0, folders->index(0, 0)), Qt::DisplayRole,
                       dir.mid(parent.size() + 1), 1, Qt::MatchExactly);
    if (dir_node.isEmpty()) {
        std::fprintf(stderr, "DIR is not in the tree under its parent\n");
        return 1;
    }
    meter.Start();
    tree->expand(dir_node.front());
    while (tree->Model()->Fetching()) QApplication::processEvents(QEventLoop::AllEvents, 5);
    HandleEventsFor(300);
    meter.Stop("DIR expanded in the tree");
    std::printf("  %d subfolders\n", folders->rowCount(dir_node.front()));

    meter.Start();
    for (qsizetype typed = parent.size() + 1; typed <= dir.size(); ++typed) {
        path->setText(dir.left(typed));
        HandleEventsFor(30);
    }
    Settle(form);
    meter.Stop("typed path, folder read");
    std::printf("  %s\n", qPrintable(form.findChild<QLabel*>("countLabel")->text()));

    auto* mask = form.findChild<QComboBox*>("maskBox");
    const QString typed_mask = mask->currentText();
    meter.Start();
    for (const QChar key : QStringLiteral("abc")) {
        mask->setEditText(mask->currentText() + key);
        HandleEventsFor(30);
    }
    Settle(form);
    mask->setEditText(typed_mask);
    Settle(form);
    meter.Stop("keys typed in the mask");

    auto* order = form.findChild<QComboBox*>("orderBox");
    meter.Start();
    for (const int index : {1, 3, 0}) {  // "Alphabetical", by value, "Date"
        order->setCurrentIndex(index);
        emit order->activated(index);
        Settle(form);
    }
    meter.Stop("order changed three times");

    meter.Start();
    order->setCurrentIndex(2);  // "Date taken", as the user picks it
    emit order->activated(2);
    Settle(form);
    meter.Stop("\"Date taken\" read");
    order->setCurrentIndex(0);
    emit order->activated(0);
    Settle(form);

    // The remove dialog, its count typed three times as a quick typist
    // does; each count's first new name is shown.
    meter.Start();
    remove_dialog.show();
    auto* count = remove_dialog.findChild<quillomate::ui::SpinEdit*>("countEdit");
    for (const char* typed : {"1", "12", "5"}) {
        count->SetText(QString::fromLatin1(typed));
        HandleEventsFor(30);
    }
    auto* remove_now = remove_dialog.findChild<QPushButton*>("removeNowButton");
    QElapsedTimer planning;
    planning.start();
    while (!remove_now->isEnabled() && planning.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    HandleEventsFor(100);
    meter.Stop("remove dialog, count typed");
    std::printf("  %s\n",
                qPrintable(remove_dialog.findChild<QLabel*>("removeExampleLabel")->text()));
    remove_dialog.reject();
    Settle(form);

    meter.Start();
    form.findChild<QPushButton*>("addButton")->click();
    Settle(form);
    meter.Stop("add batch (and re-read)");
    std::printf("  %s\n", qPrintable(error_list.Text().left(200)));

    meter.Start();
    form.findChild<QPushButton*>("undoButton")->click();
    Settle(form);
    meter.Stop("undo (and re-read)");

    // The own order, started from the date order: a block of rows in the
    // middle moved one place, then held down as a key repeats, then to the
    // end, as a user does it in the listing.
    meter.Start();
    order->setCurrentIndex(4);
    emit order->activated(4);
    Settle(form);
    meter.Stop("own order chosen");
    auto* view = form.findChild<QAbstractItemView*>("listingView");
    const QAbstractItemModel* model = view->model();
    const int rows = model->rowCount();
    const int block = std::min(1000, rows / 2);
    std::printf("  %d rows, a block of %d moved\n", rows, block);
    view->selectionModel()->select(
        QItemSelection(model->index(rows / 2, 0),
                       model->index(rows / 2 + block - 1, model->columnCount() - 1)),
        QItemSelectionModel::ClearAndSelect);
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::AltModifier);
        QApplication::sendEvent(view, &event);
    };
    meter.Start();
    press(Qt::Key_Down);
    Settle(form);
    meter.Stop("Alt+Down on the block");
    const auto where = [&] {
        std::printf("  the block's first row now %d of %d\n", view->currentIndex().row() + 1, rows);
    };
    where();
    meter.Start();
    for (int key = 0; key < 10; ++key) {
        press(Qt::Key_Down);
        HandleEventsFor(30);  // a key's repeat rate
    }
    Settle(form);
    meter.Stop("Alt+Down held, 10 repeats");
    where();
    meter.Start();
    press(Qt::Key_End);
    Settle(form);
    meter.Stop("Alt+End on the block");
    where();
    return 0;
}
