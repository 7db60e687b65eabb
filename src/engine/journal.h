// The batch journal: a batch's plan is on disk before its first rename, so
// that a batch cut short by a crash can be taken back, and a finished one
// undone. What happened to a file is always read from the disk (which of its
// two names holds it, by identity), never from the journal's outcome notes
// alone.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "platform/journal_store.h"

namespace quillomate {

using LineSink = std::function<void(const std::string& line)>;

enum class BatchKind { kAdd, kRemove, kUndo };

// One planned rename and the file it is meant for.
struct JournalItem {
    std::string old_name;
    std::string new_name;
    FileIdentity identity;  // as the batch began; all 0 when the file was gone
};

// The renames of a batch, made row by row when asked: a batch of a million
// files need not hold a million pairs of names.
class RenameRows {
  public:
    virtual ~RenameRows() = default;
    virtual std::size_t Size() const = 0;
    // Row i: its old and new name and its file's identity (all 0 where not
    // known), into `row`, whose room a loop over the rows reuses.
    virtual void Row(std::size_t i, JournalItem& row) const = 0;
};

// The batch was not started, because it could not have been taken back.
class BatchNotStarted : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A journal as read back.
struct JournalRecord {
    std::string name;  // in the store
    BatchKind kind = BatchKind::kAdd;
    std::string folder_path;
    FileIdentity folder;
    std::int64_t started_ns = 0;
    std::vector<JournalItem> items;
    bool closed = false;  // the batch ended, or its interruption was settled
    bool undone = false;  // taken back by an undo
    std::string damage;   // why it cannot be trusted; empty when sound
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
    // The batch ended.
    void Close();

    const std::string& name() const { return name_; }

  private:
    void Flush();

    JournalStore& store_;
    std::string name_;
    std::string pending_;
    bool closed_ = false;
};

// The identity of each of `count` files, file i under name(i), as it is now.
std::vector<FileIdentity> ReadIdentities(Directory& folder, std::size_t count,
                                         const std::function<std::string(std::size_t)>& name);

// Renames each row's old name to its new name, in order, never passing the
// system a name the folder cannot hold. With a `store`, the rows are
// journalled first (BatchNotStarted, before any rename, when that fails) and
// every outcome is noted. `done(k, row, renamed)` hears of each. Returns the
// renames done.
std::size_t RenameInOrder(
    Directory& folder, const RenameRows& rows, BatchKind kind, JournalStore* store,
    const std::function<void(std::size_t k, const JournalItem& row, bool renamed)>& done);

// Every journal, oldest first; damaged ones say why in `damage`.
std::vector<JournalRecord> ReadJournals(JournalStore& store);

// The newest finished add or remove batch on `folder` not yet undone.
std::optional<JournalRecord> LastUndoableBatch(JournalStore& store, const Directory& folder);

// Whether there is such a batch, told from the journals' headers and last
// notes only (a window asks on every change of folder). A journal damaged
// in its list of files counts here; the undo itself passes over it.
bool HasUndoableBatch(JournalStore& store, const Directory& folder);

// Takes back the last batch on `folder`: every file still under its new name
// and unchanged gets its old name back; any other is left alone with one
// error line. The undo is journalled itself. Returns the files moved back;
// throws BatchNotStarted when there is nothing to undo or no journal can be
// written.
std::size_t UndoLastBatch(JournalStore& store, Directory& folder, const LineSink& errors);

// A batch that did not end: the program died while it ran.
struct UnfinishedBatch {
    JournalRecord record;
    std::size_t renamed = 0;  // files found under their new names
};

// The unfinished batches, and the damaged journals (with `damage` set and
// nothing counted), oldest first.
std::vector<UnfinishedBatch> FindUnfinishedBatches(JournalStore& store, FileSystem& fs);

// Takes back the renames of an unfinished batch (`take_back`) or keeps them;
// either way the journal is closed, and empty reservation files the batch
// left are removed. Returns the files moved back.
std::size_t SettleUnfinishedBatch(JournalStore& store, FileSystem& fs, const JournalRecord& record,
                                  bool take_back, const LineSink& errors);

// At most this many journals are kept; older finished ones are deleted.
inline constexpr std::size_t kJournalsKept = 10;

}  // namespace quillomate
