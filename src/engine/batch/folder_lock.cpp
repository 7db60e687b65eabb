#include "engine/batch/folder_lock.h"

#include "engine/journal/batch_journal.h"
#include "engine/text/user_text.h"

namespace quillomate {

std::unique_ptr<JournalStore::Hold> LockFolderForBatch(JournalStore& store,
                                                       const Directory& folder) {
    const FileIdentity id = folder.FolderIdentity();
    const std::string key = "folder-" + std::to_string(id.device) + "-" + std::to_string(id.inode);
    std::unique_ptr<JournalStore::Hold> lock;
    std::string error;
    if (store.LockFolder(key, lock, error) == JournalStore::LockResult::kHeld)
        throw BatchNotStarted(
            Translate("Journal",
                      "Nothing was renamed: another batch or undo is running on this folder. "
                      "Try again when it has ended."));
    // No lock can be made where the journals live: then no journal can be
    // written either, and the batch's journal says so before any rename.
    return lock;
}

}  // namespace quillomate
