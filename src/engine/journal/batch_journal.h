// The journal of a batch while it runs: its plan on disk before the first
// rename, then the outcome of each.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/batch/rename_rows.h"
#include "engine/text/user_text.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"

namespace quillomate {

// The batch was not started, because it could not have been taken back.
class BatchNotStarted : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Files of the plan are no longer the files it was made for (replaced,
// edited, names swapped) before its first rename: nothing was renamed. The
// batch is to be planned again from the folder as it is now.
class PlanOutdated : public BatchNotStarted {
  public:
    PlanOutdated();
};

// The journal of one batch while it runs.
class BatchJournal {
  public:
    // Writes the plan and flushes it to disk; throws BatchNotStarted when it
    // cannot, before anything is renamed.
    BatchJournal(JournalStore& store, BatchKind kind, const Directory& folder,
                 const RenameRows& rows);
    ~BatchJournal();
    BatchJournal(const BatchJournal&) = delete;
    BatchJournal& operator=(const BatchJournal&) = delete;

    // Notes the outcome of item `index`; kept in memory for a while, since
    // the disk is the truth anyway.
    void Outcome(std::size_t index, bool renamed);
    // The batch ended; `cancelled` when the user stopped it early.
    void Close(bool cancelled = false);
    // Item `index`'s new name is about to be reserved, and then is: written
    // at once, so that a kill finds the note of any reservation it left.
    void Reserving(std::size_t index);
    void Reserved(std::size_t index, const FileIdentity& reservation);

    const std::string& name() const { return name_; }
    // A note that could not be written: the journal then does not say that
    // the batch ended, and it is settled as an interrupted one.
    bool NoteFailed() const { return note_failed_; }

  private:
    void Flush();

    JournalStore& store_;
    BatchKind kind_;
    std::string name_;
    std::unique_ptr<JournalStore::Hold> hold_;
    std::string pending_;
    bool closed_ = false;
    bool note_failed_ = false;
};

// The line of a batch whose journal's notes could not be written.
inline constexpr const char* kJournalNotesFailed =
    QUILLOMATE_TEXT_NOOP("Journal",
                         "The batch's journal could not be written to its end: until it is "
                         "undone, the batch counts as interrupted.");

}  // namespace quillomate
