/*
 * Joins a batch of the engine to the window that shows it. Control builds callbacks that gather
 * error lines in the outcome and report progress while the batch runs. ShowBatchOutcome then turns
 * the filled outcome into an error list or a message, and adds the batch's closing line.
 */
#include "ui/window_batch.h"

#include <QStringList>

#include "engine/batch/batch.h"
#include "ui/error_list_window.h"
#include "ui/prompts.h"

namespace quillomate::ui {
BatchControl BatchOutcome::Control(WorkProgress& progress, JournalStore* journals) {
    BatchControl control;
    // Holds `this`, as the next callback holds `progress` by reference: both must outlive the
    // control and stay in place.
    control.errors = [this](const std::string& line) { lines.push_back(line); };
    control.progress = [&progress](std::size_t tried, std::size_t all) {
        progress.Report(tried, all);
    };
    control.stop = progress.Stop();
    control.journals = journals;
    return control;
}

QString SummaryLineOf(const BatchOutcome& outcome, bool errors) {
    // Planned again, and then every file renamed: still said.
    const bool all_renamed = !outcome.cancelled && outcome.renamed == outcome.total;
    // Planned again with 5 of 5 renamed, the line is given despite `errors`; with 4 of 5 it is
    // empty.
    return errors && !(outcome.planned_again && all_renamed)
               ? QString()
               : QString::fromStdString(SummaryLine(outcome.renamed));
}

bool ShowBatchOutcome(const WindowBatch& batch, const BatchOutcome& outcome,
                      ErrorListWindow& error_list) {
    QStringList lines;
    if (outcome.planned_again)
        lines << QCoreApplication::translate(
            "quillomate::ui::MainWindow",
            "The folder changed after it was read: the batch was planned again "
            "from the files as they are now.");
    for (const std::string& line : outcome.lines) lines << QString::fromUtf8(line);
    if (outcome.cancelled)
        lines << QString::fromStdString(CancelledLine(outcome.renamed, outcome.total));
    const bool errors = !lines.isEmpty();
    if (errors) {
        if (const QString heading = batch.heading ? batch.heading() : QString(); !heading.isEmpty())
            error_list.SetHeading(heading);
        error_list.AddLines(lines);
    } else {
        ShowMessage(batch.message_parent, batch.message(outcome));
    }
    // `errors` is settled by now: a closing line alone still returns false.
    if (const QString last = batch.closing_line(outcome, errors); !last.isEmpty())
        error_list.AddLine(last);
    return errors;
}

}  // namespace quillomate::ui
