#include "engine/journal/journal_history.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/journal/journal_items.h"

namespace quillomate {

std::vector<JournalRecord> ReadJournals(JournalStore& store) {
    std::vector<JournalRecord> records;
    for (const std::string& name : store.Names()) records.push_back(ReadJournal(store, name));
    return records;
}

bool Undoable(const JournalLook& look) {
    return look.header_read && look.header.kind != BatchKind::kUndo && look.header.closed &&
           !look.header.undone && !look.header.partial;
}

bool Retryable(const JournalLook& look) {
    return look.header_read && look.header.kind != BatchKind::kUndo && look.header.partial;
}

void Prune(JournalStore& store) {
    const std::vector<std::string> names = store.Names();
    if (names.size() <= kJournalsKept) return;
    std::vector<FileIdentity> folders;  // whose undoable batch is already kept
    std::uint64_t extra = 0;
    std::size_t newer = 0;      // journals of any kind
    std::size_t reachable = 0;  // batches an undo can still take back
    for (auto name = names.rbegin(); name != names.rend(); ++name, ++newer) {
        const auto look = LookAt(store, *name);
        // Unreadable or not yet settled (running, perhaps): it waits for the
        // recovery.
        if (!look || !look->settled) continue;
        const bool undoable = Undoable(*look);
        bool folders_last = false;
        if (undoable) {
            const FileIdentity& folder = look->header.folder;
            folders_last = std::none_of(folders.begin(), folders.end(),
                                        [&](const FileIdentity& f) { return f.SameFile(folder); });
            if (folders_last) folders.push_back(folder);
        }
        // An undo and the batch it took back cost no undoable batch its
        // place: the last batches that can still be undone count, not
        // journals.
        if (undoable || Retryable(*look)) {
            if (++reachable <= kJournalsKept) continue;
        } else if (newer < kJournalsKept) {
            continue;
        }
        // A batch whose missing files the next undo tries again is kept too,
        // but it is not the batch that undo goes on to.
        if ((folders_last || Retryable(*look)) && extra + look->size <= kExtraJournalBytes) {
            extra += look->size;
            continue;
        }
        store.Remove(*name);
    }
}

std::optional<JournalRecord> LastUndoableBatch(JournalStore& store, const Directory& folder) {
    std::optional<JournalRecord> found;
    VisitFolderJournals(store, folder, [&](const std::string& name, const JournalLook& look) {
        if (!Undoable(look)) return false;
        JournalRecord record = ReadJournal(store, name);
        if (!record.damage.empty() || !record.closed || record.undone) return false;
        found = std::move(record);
        return true;
    });
    return found;
}

bool HasUndoableBatch(JournalStore& store, const Directory& folder) {
    bool found = false;
    VisitFolderJournals(store, folder, [&](const std::string&, const JournalLook& look) {
        // An interrupted batch is what the undo takes back first.
        found = look.header.kind != BatchKind::kUndo &&
                (!look.settled || Undoable(look) || Retryable(look));
        return found;
    });
    return found;
}

bool HasInterruptedBatch(JournalStore& store, const Directory& folder) {
    bool interrupted = false;
    VisitFolderJournals(store, folder, [&](const std::string& name, const JournalLook& look) {
        interrupted = !look.settled && !store.InUse(name);
        return true;  // only the folder's last batch counts
    });
    return interrupted;
}

std::unordered_map<std::string, std::string> NamesBeforeBatches(
    JournalStore& store, const Directory& folder, const std::vector<std::string>& names) {
    std::unordered_map<std::string, std::string> before;
    std::unordered_map<std::string_view, bool> wanted;
    for (const std::string& name : names) wanted.emplace(name, false);
    std::size_t left = wanted.size();
    VisitFolderJournals(store, folder, [&](const std::string& name, const JournalLook& look) {
        if (look.header.kind != BatchKind::kAdd || look.header.undone) return false;
        const JournalRecord record = ReadJournal(store, name);
        if (!record.damage.empty()) return false;
        const JournalItems& items = record.items;
        // A renumber's cycle passes a file through a name of its own: the
        // row that took it on and the one that moved it aside.
        std::unordered_map<std::size_t, std::size_t> aside_of;
        for (const auto& [aside, on] : MovesAside(items)) aside_of.emplace(on, aside);
        for (std::size_t i = 0; i < items.size() && left > 0; ++i) {
            // A rename noted as failed wrote no name.
            if (!record.failed.empty() && record.failed[i]) continue;
            const auto want = wanted.find(items.NewName(i));
            if (want == wanted.end() || want->second) continue;
            const auto aside = aside_of.find(i);
            const std::string_view old_name =
                items.OldName(aside != aside_of.end() ? aside->second : i);
            want->second = true;
            --left;
            before.emplace(std::string(want->first), std::string(old_name));
        }
        return left == 0;
    });
    return before;
}

WrittenFrom JournalledNames(JournalStore* store, std::shared_ptr<const Directory> folder) {
    if (store == nullptr || folder == nullptr) return {};
    return [store, folder](const std::vector<std::string>& names) {
        return NamesBeforeBatches(*store, *folder, names);
    };
}

}  // namespace quillomate
