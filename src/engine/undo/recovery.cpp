#include "engine/undo/recovery.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/batch/folder_lock.h"
#include "engine/journal/journal_format.h"
#include "engine/journal/journal_history.h"
#include "engine/journal/journal_items.h"
#include "engine/text/user_text.h"
#include "engine/text/utf8.h"

namespace quillomate {
namespace {

// A batch killed inside a cycle of names leaves a file under the temporary
// name its row gave it, before the row that takes it on, and that name may
// wait for renames the batch never made. Kept, the batch takes back that
// cycle's renames (journalled as an undo), so that every file has its old
// name or its new one.
void TakeBackOpenCycles(JournalStore& store, Directory& folder, const JournalRecord& record,
                        const LineSink& errors) {
    const JournalItems& items = record.items;
    JournalItem then;
    for (const auto& [aside, on] : MovesAside(items)) {
        items.Get(on, then);
        if (Locate(folder, then, record.started_ns) != Place::kOldName) continue;
        // The cycle's rows lie between the two.
        JournalItems cycle;
        std::vector<bool> failed;
        for (std::size_t k = aside; k <= on; ++k) {
            cycle.push_back(items[k]);
            failed.push_back(!record.failed.empty() && record.failed[k]);
        }
        TakeBack(store, folder, cycle, failed, record.started_ns, errors, nullptr, {});
    }
}

}  // namespace

TakeBackReport SettleIn(JournalStore& store, Directory* folder, const JournalRecord& record,
                        bool take_back, const LineSink& errors, StopFlag stop,
                        const ProgressSink& progress) {
    TakeBackReport report;
    if (folder != nullptr) {
        // The fallback rename reserves a new name with an empty file first; a
        // crash can leave one behind where the file itself never moved. Only
        // those the journal knows of are removed, and only while they are
        // still the empty reservation.
        for (const JournalReservation& reservation : record.reservations) {
            const JournalItem item = record.items[reservation.index];
            if (Locate(*folder, item, record.started_ns) == Place::kNewName) continue;
            const auto there = folder->Identity(item.new_name);
            if (!there || there->SameFile(item.identity)) continue;
            const bool identified =
                reservation.identity.device != 0 || reservation.identity.inode != 0;
            if (identified && !there->SameFile(reservation.identity)) continue;  // not ours
            if (identified && folder->RemoveReservation(item.new_name, reservation.identity))
                continue;
            if (there->size == 0)
                errors(Fill(Translate("Journal",
                                      "An empty file the batch may have made is left as it is: "
                                      "\"%1\""),
                            {EscapeControlCharacters(item.new_name)}));
        }
        if (take_back)
            report = TakeBack(store, *folder, record.items, record.failed, record.started_ns,
                              errors, stop, progress);
        else
            TakeBackOpenCycles(store, *folder, record, errors);
    } else if (take_back) {
        // Nothing left to look in: keeping the journal would only ask again.
        errors(Fill(Translate("Journal",
                              "The folder %1 is gone or is another folder now: nothing "
                              "was taken back."),
                    {EscapeControlCharacters(record.folder_path)}));
    }
    report.interrupted = true;
    // Files it could not find stay findable through the journal. One taken
    // back is no batch for a later undo.
    if (report.Complete())
        store.Append(record.name, take_back && folder != nullptr
                                      ? LaterNotes({JournalState::kClosed, JournalState::kUndone})
                                      : LaterNotes({JournalState::kClosed}));
    Prune(store);
    return report;
}

std::size_t FileCount(const JournalRecord& record) {
    const std::vector<bool> aside = ItemsAside(record.items);
    return record.items.size() -
           static_cast<std::size_t>(std::count(aside.begin(), aside.end(), true));
}

std::size_t CountRenamed(FileSystem& fs, const JournalRecord& record) {
    std::size_t renamed = 0;
    if (!record.damage.empty()) return 0;
    if (const auto folder = fs.Enter(record.folder_path);
        folder && folder->FolderIdentity().SameFile(record.folder)) {
        const std::vector<bool> aside = ItemsAside(record.items);
        JournalItem item;
        for (std::size_t i = 0; i < record.items.size(); ++i) {
            if (aside[i]) continue;
            record.items.Get(i, item);
            if (Locate(*folder, item, record.started_ns) == Place::kNewName) ++renamed;
        }
    }
    return renamed;
}

std::vector<UnfinishedBatch> FindUnfinishedBatches(JournalStore& store, FileSystem& fs) {
    std::vector<UnfinishedBatch> unfinished;
    const std::vector<std::string> names = store.Names();
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        // A settled journal is told by its last note and never read whole.
        const auto look = LookAt(store, *name);
        if (look && look->settled) continue;
        UnfinishedBatch batch;
        if (store.InUse(*name)) {
            batch.running = true;
            if (look) batch.record = look->header;
            batch.record.name = *name;
            unfinished.push_back(std::move(batch));
            continue;
        }
        batch.record = ReadJournal(store, *name);
        if (batch.record.closed) continue;
        batch.renamed = CountRenamed(fs, batch.record);
        unfinished.push_back(std::move(batch));
    }
    return unfinished;
}

TakeBackReport SettleUnfinishedBatch(JournalStore& store, FileSystem& fs,
                                     const JournalRecord& record, bool take_back,
                                     const LineSink& errors, StopFlag stop,
                                     const ProgressSink& progress) {
    if (store.InUse(record.name)) return TakeBackReport{};  // it runs on
    if (!record.damage.empty()) {
        // Never acted on: what it says cannot be trusted. Reported once, then
        // set aside.
        store.Append(record.name, LaterNotes({JournalState::kClosed}));
        TakeBackReport report;
        report.interrupted = true;
        return report;
    }
    auto folder = fs.Enter(record.folder_path);
    if (folder && !folder->FolderIdentity().SameFile(record.folder)) folder.reset();
    // It renames like any batch: never beside another batch or undo on the
    // folder (BatchNotStarted while one runs); and one that ran since the
    // journal was read may have settled it already.
    std::unique_ptr<JournalStore::Hold> lock;
    if (folder) {
        lock = LockFolderForBatch(store, *folder);
        if (const auto look = LookAt(store, record.name); look && look->settled) {
            TakeBackReport report;
            report.interrupted = true;
            return report;
        }
    }
    return SettleIn(store, folder.get(), record, take_back, errors, stop, progress);
}

}  // namespace quillomate
