// One batch or undo at a time on a folder, in the window and the command
// line alike: two that interleave could each plan from names the other is
// changing.
#pragma once

#include <memory>

#include "platform/file_system.h"
#include "platform/journal_store.h"

namespace quillomate {

// Locks `folder` for a batch or an undo, before anything is read for it;
// held until the returned lock goes. Throws BatchNotStarted (engine/
// batch_journal.h) while another batch or undo holds the folder. Where the
// journals' folder cannot hold a lock, nothing: the journal then refuses the
// batch with its own reason.
std::unique_ptr<JournalStore::Hold> LockFolderForBatch(JournalStore& store,
                                                       const Directory& folder);

}  // namespace quillomate
