// A batch of the windows (add, remove, undo) as they run and show it.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/batch/batch_run.h"
#include "ui/widgets/busy_work.h"

class QWidget;

namespace quillomate::ui {

class ErrorListWindow;

// What a batch of the windows (add, remove, undo) came to: the engine's
// result, and its error lines.
struct BatchOutcome : BatchResult {
    std::vector<std::string> lines;

    // How the engine's batch reaches it and the work's progress.
    BatchControl Control(WorkProgress& progress, JournalStore* journals);
    void Take(const BatchResult& result) { static_cast<BatchResult&>(*this) = result; }
};
// What differs between those batches; the sequence around them is one:
// the error list emptied, the folder held, the work run with its
// progress and Cancel, its lines and a cancel's line, the captions given
// back, the beep, the message or the error list, the folder read again.
struct WindowBatch {
    // The caption shown while it runs (true), and taken off (false).
    std::function<void(bool running)> caption;
    WorkScene scene;
    // Off the window's thread.
    std::function<void(WorkProgress&, BatchOutcome&)> work;
    QWidget* message_parent = nullptr;
    // Shown when there are no error lines.
    std::function<QString(const BatchOutcome&)> message;
    // The error list's last line, after its error lines (`errors`) or
    // alone; none when empty.
    std::function<QString(const BatchOutcome&, bool errors)> closing_line;
    // Above the error lines; none when empty.
    std::function<QString()> heading;
};
// The summary line that closes an add or a remove: none after error
// lines, unless they only said the batch was planned again.
QString SummaryLineOf(const BatchOutcome& outcome, bool errors);

// Shows what `batch` came to: the error list (under the batch's heading, the
// planned-again line first and a cancel's line last) or, without error
// lines, its message; the closing line after them. True when the error list
// has lines to show.
bool ShowBatchOutcome(const WindowBatch& batch, const BatchOutcome& outcome,
                      ErrorListWindow& error_list);

}  // namespace quillomate::ui
