// The batches the program was killed in, found at start: each offered to be
// taken back or kept, and what came of it shown.
#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <cstddef>
#include <functional>

#include "platform/file_system.h"
#include "platform/journal_store.h"
#include "ui/widgets/busy_work.h"

class QWidget;

namespace quillomate::ui {

class ErrorListWindow;

// The error list's heading over the files a take-back could not give back.
extern const char* const kInterruptedHeading;

class InterruptedBatches {
    // The texts are the main window's, translated as its own.
    Q_DECLARE_TR_FUNCTIONS(quillomate::ui::MainWindow)

  public:
    // Runs work off the window's thread; false when the window was closed
    // meanwhile.
    using RunWork = std::function<bool(const std::function<void(WorkProgress&)>& work)>;
    // Asks about each batch in turn, newest first, over `parent`. Once any
    // was found, `read_again` shows the folders as they are now, and then
    // the take-back's outcome is shown. Nothing more happens once the window
    // was closed.
    static void Offer(QWidget* parent, JournalStore& store, FileSystem& fs,
                      ErrorListWindow& error_list, const RunWork& run_work,
                      const std::function<void()>& read_again);

  private:
    // A message, or with `lines` the error list under `heading`, ending in
    // the count of files given back.
    static void ShowTakeBack(QWidget* parent, ErrorListWindow& error_list, const QString& heading,
                             const QStringList& lines, std::size_t moved, const QString& message);
};

}  // namespace quillomate::ui
