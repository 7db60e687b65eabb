// A journal's text: a header (the batch's kind, its folder, when it began),
// the list of planned renames ended by its checksum, and then notes, one a
// line: the shots kept together (written with the list), each rename's
// outcome, reservations, and how the batch ended. Written
// before the first rename and read back after a crash or for an undo.
// docs/journal-format.md describes it byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/batch/rename_rows.h"
#include "engine/journal/journal_items.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"

namespace quillomate {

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

// The notes after the list that carry numbers, each on a line of its own
// that begins with the note's word.
enum class JournalNote {
    kRenamed,    // "r INDEX": row INDEX was renamed
    kFailed,     // "f INDEX": not renamed, or put back: the file has its old name
    kShot,       // "shot FIRST COUNT": rows kept together, moved all or none
    kReserving,  // "w INDEX": its new name is about to be reserved
    kReserved,   // "v INDEX DEVICE INODE": it was, by that empty file
};

// The notes of one word: how a batch ended and what became of it since.
enum class JournalState {
    kCancelled,  // stopped by the user before its last rename
    kClosed,     // ended, or its interruption was settled
    kUndone,     // taken back whole
    kPartial,    // taken back but for files found under neither name
};

std::string_view NoteWord(JournalNote note);
std::string_view StateWord(JournalState state);

// A new journal's name in the store: the names sort by the batches' start.
std::string NewJournalName();

// The text of a new journal of `rows` on `folder`, piece by piece: the
// header, the list (a piece of about a megabyte at a time, never held whole)
// and its checksum.
JournalStore::NextPiece JournalText(BatchKind kind, const Directory& folder,
                                    const RenameRows& rows);
// The same for the folder `folder_path` of identity `folder` (its device and
// inode), begun at `started_ns`: the same batch gives the same text.
JournalStore::NextPiece JournalText(BatchKind kind, std::string_view folder_path,
                                    const FileIdentity& folder, std::int64_t started_ns,
                                    const RenameRows& rows);

// The notes after the list, each on a line of its own: row `index`'s rename
// was made or failed; its new name is about to be reserved; it was, by the
// empty file `reservation`.
void AppendOutcomeNote(std::string& notes, std::size_t index, bool renamed);
void AppendReservingNote(std::string& notes, std::size_t index);
// Rows first .. first + count - 1 are one shot's files.
void AppendShotNote(std::string& notes, std::size_t first, std::size_t count);
void AppendReservedNote(std::string& notes, std::size_t index, const FileIdentity& reservation);
// The batch's own note of how it ended.
void AppendStateNote(std::string& notes, JournalState state);

// Notes `states` as another program adds them later (the recovery, an
// undo): a killed batch may have left its last note torn, so they begin on a
// line of their own; with no states, only that line's end.
std::string LaterNotes(std::initializer_list<JournalState> states);

// Journal `name` read whole; what cannot be read or trusted is said in
// `damage`.
JournalRecord ReadJournal(JournalStore& store, const std::string& name);

// A journal as its header and last note tell it, without its list of files.
struct JournalLook {
    JournalRecord header;  // no items; `closed` and `undone` from the last note
    bool header_read = false;
    bool settled = false;  // its last note closes it
    std::uint64_t size = 0;
};

// Journal `name` as its header and last note tell it; nullopt when it cannot
// be read.
std::optional<JournalLook> LookAt(JournalStore& store, const std::string& name);

}  // namespace quillomate
