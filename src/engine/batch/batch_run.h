// Every batch the programs run, in one shape: the folder held against other
// batches, read where the plan depends on it, planned, journalled and
// renamed. The window, the remove dialog, the command line and the recovery
// at start all run their batches through these; only what they show differs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/batch/batch.h"
#include "engine/batch/plan.h"
#include "engine/journal/batch_journal.h"
#include "engine/listing/listing.h"
#include "engine/undo/take_back.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"

namespace quillomate {

// A folder as it is now, its files in a batch's order.
struct FolderNow {
    OrderedList list;
    std::shared_ptr<const FolderEntries> entries;
};
// Reads the folder of a batch again, in the order the batch was asked in;
// none once `stop` is set.
using FolderReader = std::function<std::optional<FolderNow>(StopFlag stop)>;

// What a batch was shown from: its plan and the entries of the read it was
// made of.
struct ShownPlan {
    std::shared_ptr<const Plan> plan;
    std::shared_ptr<const FolderEntries> entries;
};

// How a front end follows a batch and stops it.
struct BatchControl {
    LineSink errors;                           // each error line, as it comes
    ProgressSink progress;                     // rows tried so far, of how many
    StopFlag stop = nullptr;                   // set: the batch ends before its next row
    std::function<void(const Plan&)> planned;  // a plan made here, before its renames
    std::function<void()> planned_again;  // files changed since the read: read and planned again
    JournalStore* journals = nullptr;     // none: nothing journalled, nothing locked
};

// What a batch came to.
struct BatchResult {
    std::size_t renamed = 0;
    std::size_t total = 0;  // rows of the plan carried out
    bool cancelled = false;
    // The folder changed after it was shown or read: the batch was planned
    // again from the files as they are now.
    bool planned_again = false;
};

// An add: the mask's number in front of each name, from `start` on; with
// `replace` a number the mask wrote is replaced (a renumber).
struct AddRequest {
    std::string mask;
    std::int32_t start = 1;
    bool replace = false;
};

// A remove: the first `count` characters of each name, or with `mask` the
// number that mask wrote at its start (names without one are left out).
struct RemoveRequest {
    std::int32_t count = 0;
    std::optional<std::string> mask;
};

// The plans a batch carries out, as a dry run shows them.
Plan PlanAdd(const FolderNow& now, const AddRequest& request, JournalStore* journals);
Plan PlanRemove(const OrderedList& list, const FolderEntries& entries, const RemoveRequest& request,
                JournalStore* journals);

// The add batch on `folder` (none: it could not be entered). Holds the folder (BatchNotStarted
// while another batch or undo holds it), then carries out `shown` where the folder is still as it
// was read, or else the plan of the folder as `read` finds it now; without `shown` the folder is
// read first. Files replaced or edited after the read are found before any rename (PlanOutdated):
// the folder is read and planned again once; changed again, PlanOutdated ends the batch.
BatchResult AddNumbers(const Directory* folder, const AddRequest& request,
                       const std::optional<ShownPlan>& shown, const FolderReader& read,
                       const BatchControl& control);

// The remove batch, as AddNumbers; `shown` gives the files shown, in their
// order. A removal of a mask's numbers reads the folder again before it
// plans: which names have such a number is told from the folder as it is.
BatchResult RemoveNumbers(const Directory* folder, const RemoveRequest& request,
                          const std::optional<ShownPlan>& shown, const FolderReader& read,
                          const BatchControl& control);

// The undo of the folder's last batch (UndoLastBatch), the folder held.
TakeBackReport UndoBatch(JournalStore& store, Directory& folder, const BatchControl& control);

}  // namespace quillomate
