// Taking a batch back: every file still under its new name, unchanged, gets
// its old name again, the renames undone last first so that chains and
// cycles of names unwind. Where each file is, is asked of the disk, by its
// identity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/batch/batch.h"
#include "engine/batch/rename_rows.h"
#include "engine/journal/journal_items.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"

namespace quillomate {

// Hears how many of a take-back's renames have been tried, of how many.
using ProgressSink = std::function<void(std::size_t tried, std::size_t total)>;

// What taking a batch back came to.
struct TakeBackReport {
    std::size_t moved = 0;        // files that have their old names again
    std::size_t unaccounted = 0;  // files under neither name: the journal stays open for them
    bool interrupted = false;     // the batch taken back had been cut short
    bool stopped = false;         // by `stop`, before every file was back
    // Whether the batch was wholly taken back, and so is no longer undoable.
    bool Complete() const { return unaccounted == 0 && !stopped; }
};

// Where a batch's file is: under its new name, under its old one, under its
// new name but changed since the batch, or under neither.
enum class Place { kNewName, kOldName, kChanged, kMissing };

// Where the file of `item`, renamed by a batch begun at `started_ns`, is now.
Place Locate(Directory& folder, const JournalItem& item, std::int64_t started_ns);

// Moves every file of `items` that is still under its new name back to its
// old one, in reverse order so that chains of renames unwind; items noted in
// `failed` (when not empty) were never renamed. Journalled as an undo;
// returns the files moved back. `changed`, when given, hears whether any
// file now has another name than before.
TakeBackReport TakeBack(JournalStore& store, Directory& folder, const JournalItems& items,
                        const std::vector<bool>& failed, std::int64_t started_ns,
                        const LineSink& errors, StopFlag stop, const ProgressSink& progress,
                        bool* changed = nullptr);

}  // namespace quillomate
