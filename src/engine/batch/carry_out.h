// Carrying out a batch: its renames made in order, journalled first where
// there is a journal store, and its error lines written as the renames
// really came out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/batch/batch.h"
#include "engine/batch/plan.h"
#include "engine/batch/rename_rows.h"
#include "engine/batch/rename_rule.h"
#include "engine/listing/listing.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"

namespace quillomate {

// The identity of each of `count` files, file i under name(i), as it is now.
std::vector<FileIdentity> ReadIdentities(Directory& folder, std::size_t count,
                                         const std::function<std::string(std::size_t)>& name);

// How a row of RenameInOrder came out. A row held back by its shot has its
// old name: it was not tried, or its rename was taken back.
struct RowResult {
    bool renamed = false;
    std::string_view held_by;  // held back: the old name of the shot's file that failed
    bool changed = false;      // not tried: its name holds another file than planned
};

// Renames each row's old name to its new name, in order, never passing the
// system a name the folder cannot hold; a shot's rows (RenameRows::StartsShot)
// all or none. A batch's row whose old name holds another file than the row
// names (replaced or edited since) is not renamed: `changed`. With a `store`, the rows are
// journalled first (BatchNotStarted, before any rename, when that fails) and every outcome is
// noted. `done(k, row, result)` hears of each, a shot's once the shot is
// done. Stops before the next row once `*stop` is set; the journal then says
// the batch was cancelled. Returns the renames done. A journal whose notes
// could not be written is one line for `errors`.
std::size_t RenameInOrder(
    Directory& folder, const RenameRows& rows, BatchKind kind, JournalStore* store,
    const std::function<void(std::size_t k, const JournalItem& row, RowResult result)>& done,
    StopFlag stop = nullptr, const LineSink& errors = {});

// Renames row by row in the plan's folder (a renumber: step by step, the
// error lines in the rows' order at the end). A name the system cannot take,
// or a row whose number cannot be told (RenameRule::Undecided), is never
// passed to it; every other rename is tried, and a failure is written
// as it really came out (another program may have changed the folder since
// the plan was made). Returns the renames done. With a journal `store`, the
// plan goes to disk first (engine/batch_journal.h): BatchNotStarted, before any
// rename, when it cannot; and, with a store, PlanOutdated, before any
// rename, where the plan's files are no longer those its listing saw.
// `on_rename` hears how many rows have been tried, after each; the batch
// stops before the next row once `*stop` is set.
std::size_t CarryOutPlan(const Plan& plan, const LineSink& errors, JournalStore* store = nullptr,
                         const std::function<void(std::size_t tried)>& on_rename = {},
                         StopFlag stop = nullptr);

// As CarryOutPlan, for the renames `rule` makes of `list`'s names, without a
// plan's predictions. Each row's names are made when renamed, not held.
std::size_t CarryOutRule(const OrderedList& list, const RenameRule& rule, const LineSink& errors,
                         JournalStore* store,
                         const std::function<void(std::size_t tried)>& on_rename = {},
                         StopFlag stop = nullptr);

// Renames the file in row i of `list` by RenameRule::Add(mask, start).
// A failed rename is one line for `errors`; the batch goes on and nothing is
// undone. Returns the renames done. Every rename is tried (one to a name the
// folder cannot hold fails without reaching the system): the folder is not
// read first (a plan, engine/plan.h, says beforehand what will fail). With a
// `journal` store, the renames are journalled first (engine/batch_journal.h),
// and BatchNotStarted is thrown, before any rename, when that fails.
std::size_t RunAddBatch(const OrderedList& list, std::string_view mask, std::int32_t start,
                        const LineSink& errors, JournalStore* journal = nullptr);

// Renames every file of `list` by RenameRule::Remove(count).
std::size_t RunRemoveBatch(const OrderedList& list, std::int32_t count, const LineSink& errors,
                           JournalStore* journal = nullptr);

}  // namespace quillomate
