// The undo of a folder's last batch, and of one cut short before it.
#pragma once

#include "engine/batch/batch.h"
#include "engine/batch/rename_rows.h"
#include "engine/undo/take_back.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"

namespace quillomate {

// Takes back the last batch on `folder`: every file still under its new name
// and unchanged gets its old name back; any other is left alone with one
// error line; a rename the journal notes as failed is no file to look for.
// A cycle of names that cannot close is put back as the batch left it. When
// the folder's last batch was cut short (killed), that one is taken back.
// The undo is journalled itself. A batch with files found under neither name
// is partly undone: the next undo tries those first, and when it finds none
// gives them up and goes on to the batch before.
// Throws BatchNotStarted when there is nothing to undo or no journal can be
// written.
TakeBackReport UndoLastBatch(JournalStore& store, Directory& folder, const LineSink& errors,
                             StopFlag stop = nullptr, const ProgressSink& progress = {});

}  // namespace quillomate
