// The journals kept: what they say of a folder's batches (the one an undo
// takes back, names the batches gave), and which of them are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/batch/number_readings.h"
#include "engine/journal/journal_format.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"

namespace quillomate {

// Every journal, oldest first; damaged ones say why in `damage`.
std::vector<JournalRecord> ReadJournals(JournalStore& store);

// The newest finished add or remove batch on `folder` not yet undone.
std::optional<JournalRecord> LastUndoableBatch(JournalStore& store, const Directory& folder);

// Whether there is such a batch, or an interrupted one the undo would take
// back first, told from the journals' headers and last notes only (a window
// asks on every change of folder). A journal damaged in its list of files
// counts here: the undo takes back the files it still lists in full, and
// settles it.
bool HasUndoableBatch(JournalStore& store, const Directory& folder);

// Whether the last batch on `folder` was cut short and is not settled yet.
bool HasInterruptedBatch(JournalStore& store, const Directory& folder);

// For each of `names` that a kept add batch on `folder`, not undone, gave
// its file, the name the file had before (the newest such batch's).
std::unordered_map<std::string, std::string> NamesBeforeBatches(
    JournalStore& store, const Directory& folder, const std::vector<std::string>& names);

// NamesBeforeBatches for the readings of numbers; nothing is known without
// a store or a folder.
WrittenFrom JournalledNames(JournalStore* store, std::shared_ptr<const Directory> folder);

// The last kJournalsKept batches an undo can still take back are kept, and
// so are the newest kJournalsKept journals whatever they hold (undos,
// batches undone); beyond them, the batch an undo of its folder would take
// back is kept while all such stay within kExtraJournalBytes. A batch not
// yet settled is never deleted.
inline constexpr std::size_t kJournalsKept = 10;
inline constexpr std::uint64_t kExtraJournalBytes = 256ull << 20;

// The batch an undo of its folder would take back: finished, not undone.
bool Undoable(const JournalLook& look);

// A batch undone but for files found under neither name, which the next undo
// of its folder tries once more.
bool Retryable(const JournalLook& look);

// Deletes settled journals beyond those kept (above). Only the journals'
// ends are read.
void Prune(JournalStore& store);

// Calls `visit(name, look)` for the journals of `folder`, told by their
// headers, newest first, until it returns true. Only the ends are read:
// after a batch on a million files each journal is tens of megabytes.
template <typename Visit>
void VisitFolderJournals(JournalStore& store, const Directory& folder, Visit&& visit) {
    const FileIdentity id = folder.FolderIdentity();
    const std::vector<std::string> names = store.Names();
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        const auto look = LookAt(store, *name);
        if (look && look->header_read && look->header.folder.SameFile(id) && visit(*name, *look))
            return;
    }
}

}  // namespace quillomate
