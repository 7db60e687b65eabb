// A batch's renames row by row, as the rename loop makes them and the
// journal lists them: each row made when asked, so that a batch of a million
// files need not hold a million pairs of names.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

#include "platform/file_system.h"

namespace quillomate {

enum class BatchKind { kAdd, kRemove, kUndo };

// One planned rename and the file it is meant for.
struct JournalItem {
    std::string old_name;
    std::string new_name;
    FileIdentity identity;  // as the batch began; all 0 when the file was gone
};

// The renames of a batch, made row by row when asked.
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
    // Whether row i begins a shot (shots.h), whose rows follow it: once one
    // of them fails, those before it get their names back and those after
    // it are not made. Every row is a shot of its own unless told.
    virtual bool StartsShot(std::size_t /*i*/) const { return true; }
};

// Set from another thread (or a signal handler) to stop a batch after the
// rename in progress.
using StopFlag = const std::atomic<bool>*;

}  // namespace quillomate
