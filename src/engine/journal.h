// The batch journal: a batch's plan is on disk before its first rename, so
// that a batch cut short by a crash can be taken back, and a finished one
// undone. What happened to a file is always read from the disk (which of its
// two names holds it, by identity), never from the journal's outcome notes
// alone.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/number_readings.h"
#include "engine/user_text.h"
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

// A journal's items as read back, their names end to end: a batch of a
// million files comes back in little more than its names' bytes.
class JournalItems {
  public:
    std::size_t size() const { return identities_.size(); }
    bool empty() const { return identities_.empty(); }
    // Room for `count` items of `name_bytes` bytes of names in all; room
    // never written takes no memory.
    void reserve(std::size_t count, std::size_t name_bytes) {
        identities_.reserve(count);
        starts_.reserve(count);
        names_.reserve(name_bytes);
    }
    void clear() { *this = JournalItems{}; }
    void push_back(const JournalItem& item) {
        starts_.push_back({static_cast<std::uint64_t>(names_.size()),
                           static_cast<std::uint32_t>(item.old_name.size())});
        names_ += item.old_name;
        names_ += item.new_name;
        identities_.push_back(item.identity);
    }
    std::string_view OldName(std::size_t i) const {
        return std::string_view(names_).substr(starts_[i].at, starts_[i].old_size);
    }
    std::string_view NewName(std::size_t i) const {
        const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1].at : names_.size();
        const std::size_t at = starts_[i].at + starts_[i].old_size;
        return std::string_view(names_).substr(at, end - at);
    }
    const FileIdentity& Identity(std::size_t i) const { return identities_[i]; }
    // Item i into `item`, whose room a loop over the items reuses.
    void Get(std::size_t i, JournalItem& item) const {
        item.old_name.assign(OldName(i));
        item.new_name.assign(NewName(i));
        item.identity = identities_[i];
    }
    JournalItem operator[](std::size_t i) const {
        JournalItem item;
        Get(i, item);
        return item;
    }

  private:
    struct Start {
        std::uint64_t at : 40;  // a journal is smaller than a terabyte
        std::uint64_t old_size : 24;
    };
    std::string names_;
    std::vector<Start> starts_;
    std::vector<FileIdentity> identities_;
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
    // Whether a stop may come before row i: not while a file waits under a
    // name of the batch's own for the rest of its cycle.
    virtual bool CanStopBefore(std::size_t /*i*/) const { return true; }
    // Whether row i is still to be made when its turn comes: a take-back
    // gives up the rest of a cycle of names it cannot close.
    virtual bool Wanted(std::size_t /*i*/) const { return true; }
};

// The batch was not started, because it could not have been taken back.
class BatchNotStarted : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An empty file a rename made at a new name before moving the file there.
struct JournalReservation {
    std::size_t index = 0;  // of the item
    FileIdentity identity;  // all 0 when the batch died before it could tell
};

// A journal as read back.
struct JournalRecord {
    std::string name;  // in the store
    BatchKind kind = BatchKind::kAdd;
    std::string folder_path;
    FileIdentity folder;
    std::int64_t started_ns = 0;
    JournalItems items;
    std::vector<JournalReservation> reservations;
    bool closed = false;     // the batch ended, or its interruption was settled
    bool undone = false;     // taken back by an undo
    bool cancelled = false;  // stopped by the user before its last rename
    // Undone but for files found under neither name: the next undo of the
    // folder tries those once more before it goes on to the batch before.
    bool partial = false;
    // The items whose rename the batch noted as failed: they never moved.
    // Items without a note (a killed batch's last ones) are not among them.
    std::vector<bool> failed;
    std::string damage;  // why it cannot be trusted; empty when sound
    // Damaged at its end only: `items` holds those listed in full before it.
    bool cut_short = false;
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

// The identity of each of `count` files, file i under name(i), as it is now.
std::vector<FileIdentity> ReadIdentities(Directory& folder, std::size_t count,
                                         const std::function<std::string(std::size_t)>& name);

// Set from another thread (or a signal handler) to stop a batch after the
// rename in progress.
using StopFlag = const std::atomic<bool>*;

// Hears how many of a take-back's renames have been tried, of how many.
using ProgressSink = std::function<void(std::size_t tried, std::size_t total)>;

// Renames each row's old name to its new name, in order, never passing the
// system a name the folder cannot hold. With a `store`, the rows are
// journalled first (BatchNotStarted, before any rename, when that fails) and
// every outcome is noted. `done(k, row, renamed)` hears of each. Stops before
// the next row once `*stop` is set; the journal then says the batch was
// cancelled. Returns the renames done. A journal whose notes could not be
// written is one line for `errors`.
std::size_t RenameInOrder(
    Directory& folder, const RenameRows& rows, BatchKind kind, JournalStore* store,
    const std::function<void(std::size_t k, const JournalItem& row, bool renamed)>& done,
    StopFlag stop = nullptr, const LineSink& errors = {});

// The line of a batch whose journal's notes could not be written.
inline constexpr const char* kJournalNotesFailed =
    QUILLOMATE_TEXT_NOOP("Journal",
                         "The batch's journal could not be written to its end: until it is "
                         "undone, the batch counts as interrupted.");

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

// What taking a batch back came to.
struct TakeBackReport {
    std::size_t moved = 0;        // files that have their old names again
    std::size_t unaccounted = 0;  // files under neither name: the journal stays open for them
    bool interrupted = false;     // the batch taken back had been cut short
    bool stopped = false;         // by `stop`, before every file was back
    // Whether the batch was wholly taken back, and so is no longer undoable.
    bool Complete() const { return unaccounted == 0 && !stopped; }
};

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
TakeBackReport SettleUnfinishedBatch(JournalStore& store, FileSystem& fs,
                                     const JournalRecord& record, bool take_back,
                                     const LineSink& errors, StopFlag stop = nullptr,
                                     const ProgressSink& progress = {});

// For each of `names` that a kept add batch on `folder`, not undone, gave
// its file, the name the file had before (the newest such batch's).
std::unordered_map<std::string, std::string> NamesBeforeBatches(
    JournalStore& store, const Directory& folder, const std::vector<std::string>& names);

// NamesBeforeBatches for the readings of numbers; nothing is known without
// a store or a folder.
WrittenFrom JournalledNames(JournalStore* store, std::shared_ptr<const Directory> folder);

// The newest journals kept whatever they hold; beyond them, the batch an
// undo of its folder would take back is kept while all such stay within
// kExtraJournalBytes. A batch not yet settled is never deleted.
inline constexpr std::size_t kJournalsKept = 10;
inline constexpr std::uint64_t kExtraJournalBytes = 256ull << 20;

}  // namespace quillomate
