/*
 * Finds the batches whose journals were left unsettled and walks through them one by one, asking,
 * settling and gathering what came of each. Offer hands the slow steps to run_work and goes on
 * only when each has ended, so the results are plain locals that the work fills by reference.
 * Lines and counts from all the batches add up, and ShowTakeBack shows them once at the end. A
 * false from run_work ends everything at once, without rereading the folder or showing an outcome.
 */
#include "ui/interrupted_batches.h"

#include <QLocale>
#include <string>
#include <vector>

#include "engine/batch/batch.h"
#include "engine/undo/recovery.h"
#include "ui/error_list_window.h"
#include "ui/prompts.h"

namespace quillomate::ui {

// Only marked for translation here; the text is looked up by tr() where it is used, under the main
// window's context, so the context named here must stay the same as the one tr() uses.
const char* const kInterruptedHeading = QT_TRANSLATE_NOOP(
    "quillomate::ui::MainWindow",
    "These files of the interrupted batch could not be given their old names again:");

void InterruptedBatches::ShowTakeBack(QWidget* parent, ErrorListWindow& error_list,
                                      const QString& heading, const QStringList& lines,
                                      std::size_t moved, const QString& message) {
    const QString done = QString::fromStdString(TakenBackLine(moved));
    // The message's %1 takes the count line. With lines to show, the message is not used and the
    // count closes the list instead.
    if (lines.isEmpty()) {
        ShowMessage(parent, message.arg(done));
        return;
    }
    error_list.Clear();
    error_list.SetHeading(heading);
    error_list.AddLines(lines);
    error_list.AddLine(done);
    error_list.Show();
}

void InterruptedBatches::Offer(QWidget* parent, JournalStore& store, FileSystem& fs,
                               ErrorListWindow& error_list, const RunWork& run_work,
                               const std::function<void()>& read_again) {
    std::vector<std::string> raw_lines;
    // May be called on the worker while this function waits in run_work, so nothing else touches
    // raw_lines until that returns.
    const auto sink = [&](const std::string& line) { raw_lines.push_back(line); };
    bool first = true;
    std::size_t taken_back = 0, moved = 0;
    // Settled journals are told by their ends; an interrupted batch's is
    // read whole and its files counted, which for a big one takes seconds:
    // off the window's thread.
    std::vector<UnfinishedBatch> batches;
    if (!run_work([&](WorkProgress&) { batches = FindUnfinishedBatches(store, fs); })) return;
    // Nothing was renamed: the read of the start goes on undisturbed.
    if (batches.empty()) return;
    for (UnfinishedBatch& batch : batches) {
        // Newest first: a take-back before this one may have moved its files
        // back under its new names.
        if (!first && !batch.running &&
            !run_work([&](WorkProgress&) { batch.renamed = CountRenamed(fs, batch.record); }))
            return;
        // The first batch keeps the count that the search has just made; the later ones are
        // counted again, even when the first was only skipped.
        first = false;
        const QString folder = QString::fromUtf8(batch.record.folder_path);
        if (batch.running) {
            ShowMessage(parent, tr("A batch on \"%1\" is running in another program: "
                                   "it is left alone.")
                                    .arg(folder));
            continue;
        }
        if (!batch.record.damage.empty()) {
            // Never acted on: what it says cannot be trusted.
            ShowMessage(parent, tr("The journal %1/%2 of an interrupted batch was not "
                                   "used, because %3.")
                                    .arg(QString::fromUtf8(store.Location()),
                                         QString::fromUtf8(batch.record.name),
                                         QString::fromUtf8(batch.record.damage)));
            SettleUnfinishedBatch(store, fs, batch.record, false, sink);
            continue;
        }
        const bool take_back = Prompts().AskYesNo(
            parent, tr("Quillomate was stopped while it renamed the files of \"%1\": "
                       "%2 of %3 files had been renamed.\r\rTake these renames back? "
                       "(No keeps them.)")
                        .arg(folder)
                        .arg(QLocale().toString(static_cast<qulonglong>(batch.renamed)),
                             QLocale().toString(static_cast<qulonglong>(FileCount(batch.record)))));
        TakeBackReport report;
        std::size_t total = 0;
        // Both answers settle the journal and both can find the folder held, so one handler serves
        // the two.
        try {
            if (take_back) {
                const bool open = run_work([&](WorkProgress& progress) {
                    report = SettleUnfinishedBatch(
                        store, fs, batch.record, true, sink, progress.Stop(),
                        [&](std::size_t tried, std::size_t all) { progress.Report(tried, all); });
                    // The report carries no total, so it is taken from the progress for the line
                    // about a cancelled take-back.
                    total = progress.Total();
                });
                if (!open) return;
            } else {
                report = SettleUnfinishedBatch(store, fs, batch.record, false, sink);
            }
        } catch (const BatchNotStarted&) {
            // Another program holds the folder now: the journal stays, and
            // the next start offers it again.
            ShowMessage(parent, tr("A batch on \"%1\" is running in another program: "
                                   "it is left alone.")
                                    .arg(folder));
            continue;
        }
        // Counted for a batch that is kept as well as for one taken back.
        if (report.unaccounted > 0) raw_lines.push_back(UnaccountedLine(report.unaccounted));
        if (take_back) {
            ++taken_back;
            moved += report.moved;
        }
        // The rest waits for the next start, which offers it again.
        if (report.stopped) {
            raw_lines.push_back(CancelledLine(report.moved, total));
            break;
        }
    }
    read_again();
    // Silent when every batch was kept or skipped without a line. Two batches taken back with 3
    // and 5 files and no lines give one message, for 8 files.
    if (taken_back == 0 && raw_lines.empty()) return;
    QStringList lines;
    for (const std::string& line : raw_lines) lines << QString::fromStdString(line);
    ShowTakeBack(parent, error_list, tr(kInterruptedHeading), lines, moved,
                 tr("The interrupted batch was taken back: %1"));
}

}  // namespace quillomate::ui
