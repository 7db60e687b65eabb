// After a batch was cut short (the program killed, the machine down): its
// journal found unsettled, and its renames taken back or kept.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/batch/batch.h"
#include "engine/journal/journal_format.h"
#include "engine/undo/take_back.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"

namespace quillomate {

// A batch that did not end: the program died while it ran.
struct UnfinishedBatch {
    JournalRecord record;
    std::size_t renamed = 0;  // files found under their new names
    bool running = false;     // in another program: not read, to be left alone
};

// The unfinished batches, and the damaged journals (with `damage` set and
// nothing counted), newest first; a batch another program is running comes
// with `running` set and only its header read: a file a later batch renamed again is
// where that batch's take-back puts it, so the later one is settled first.
// Settled journals are told by their last note, without being read whole.
std::vector<UnfinishedBatch> FindUnfinishedBatches(JournalStore& store, FileSystem& fs);

// The files of `record` found under their new names now; a file that waits
// under a temporary name is not among them.
std::size_t CountRenamed(FileSystem& fs, const JournalRecord& record);

// How many files `record` renames: a file its batch moved aside on the way
// to its new name counts once.
std::size_t FileCount(const JournalRecord& record);

// Takes back the renames of an unfinished batch (`take_back`) or keeps them,
// and removes empty reservation files the batch left. The journal is closed,
// unless files it took back were found under neither name: then it stays
// for a later try. A damaged journal is set aside (closed) once reported.
// The folder is locked as for any batch: BatchNotStarted, with nothing
// done, while another batch or undo runs on it.
TakeBackReport SettleUnfinishedBatch(JournalStore& store, FileSystem& fs,
                                     const JournalRecord& record, bool take_back,
                                     const LineSink& errors, StopFlag stop = nullptr,
                                     const ProgressSink& progress = {});

// SettleUnfinishedBatch in `folder`, the batch's folder found again (null
// when it is gone or another folder has its path now).
TakeBackReport SettleIn(JournalStore& store, Directory* folder, const JournalRecord& record,
                        bool take_back, const LineSink& errors, StopFlag stop,
                        const ProgressSink& progress);

}  // namespace quillomate
