#include "engine/journal/batch_journal.h"

#include "engine/journal/journal_format.h"
#include "engine/journal/journal_history.h"

namespace quillomate {
namespace {

// Notes wait in memory until there are this many bytes of them: the disk
// says what happened anyway.
constexpr std::size_t kFlushAt = 64 * 1024;

}  // namespace

PlanOutdated::PlanOutdated()
    : BatchNotStarted(Translate("Journal",
                                "Nothing was renamed: files of the folder were replaced or changed "
                                "after it was read. Read it again and try once more.")) {}

BatchJournal::BatchJournal(JournalStore& store, BatchKind kind, const Directory& folder,
                           const RenameRows& rows)
    : store_(store), kind_(kind), name_(NewJournalName()) {
    std::string error;
    if (!store_.CreateDurableInPieces(name_, JournalText(kind, folder, rows), error, &hold_))
        throw BatchNotStarted(
            Fill(Translate("Journal",
                           "Nothing was renamed: the batch's journal could not be written, so "
                           "the batch could not have been taken back (%1)"),
                 {error}));
}

BatchJournal::~BatchJournal() { Flush(); }

void BatchJournal::Outcome(std::size_t index, bool renamed) {
    AppendOutcomeNote(pending_, index, renamed);
    if (pending_.size() >= kFlushAt) Flush();
}

void BatchJournal::Close(bool cancelled) {
    if (closed_) return;
    closed_ = true;
    if (cancelled) AppendStateNote(pending_, JournalState::kCancelled);
    AppendStateNote(pending_, JournalState::kClosed);
    Flush();
    hold_.reset();
    // After the batch, not before: its first rename waits for nothing. An
    // undo's store is pruned once the batch it took back says so.
    if (kind_ != BatchKind::kUndo) Prune(store_);
}

void BatchJournal::Reserving(std::size_t index) {
    AppendReservingNote(pending_, index);
    Flush();
}

void BatchJournal::Reserved(std::size_t index, const FileIdentity& reservation) {
    AppendReservedNote(pending_, index, reservation);
    Flush();
}

void BatchJournal::Flush() {
    if (pending_.empty()) return;
    if (!store_.Append(name_, pending_)) note_failed_ = true;
    pending_.clear();
}

}  // namespace quillomate
