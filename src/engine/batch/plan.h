// A batch worked out before anything is renamed: per file the old name, the
// new name and whether the rename will succeed, and if not the very reason
// and error line the batch would write. carry_out.h carries it out: row by
// row by the plan's rule, a renumber by the plan's steps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/batch/batch.h"
#include "engine/batch/number_readings.h"
#include "engine/batch/rename_rule.h"
#include "engine/listing/listing.h"
#include "engine/order/own_order.h"
#include "platform/file_system.h"

namespace quillomate {

// Why a planned rename will fail, for the user; the batch's own reason text
// is coarser (a folder in the way gives an empty reason).
enum class PlanOutcome : std::uint8_t {
    kRenamed,
    kNoFolder,         // the folder could not be entered
    kInvalidName,      // the system cannot take the new name (or it would hide the file)
    kNameTooLong,      // longer than the folder's file system allows
    kFileExists,       // a file (or link, socket...) of the new name is in the way
    kFolderExists,     // a folder of the new name is in the way
    kSourceGone,       // the file is no longer there: listed twice and renamed by an earlier row
    kReadOnlyFolder,   // the system says the folder's names cannot be changed
    kUnchanged,        // a renumber: the name has its new number already, nothing to do
    kUndecidedNumber,  // where its number ends cannot be told: left as it is
    kShotHeldBack,     // another file of its shot cannot be renamed: the shot keeps its names
};

// One rename of a renumber, in the order they are made: a row straight to
// its new name, or, to break a cycle of names, to a name of the batch's own
// first and from there to its new name once that is free.
struct PlanStep {
    enum Kind : std::uint8_t { kDirect, kToTemporary, kFromTemporary };
    std::uint32_t row = 0;
    Kind kind = kDirect;
    bool can_stop_before = true;  // no file waits under a temporary name
};

struct Plan {
    OrderedList list;                   // the folder and the old names, in batch order
    RenameRule rule;                    // how each row's new name is made
    std::vector<PlanOutcome> outcomes;  // one per name of `list`
    std::size_t failures = 0;
    // A renumber's renames in the order that frees each name before it is
    // taken; empty for the other batches, which rename row by row.
    std::vector<PlanStep> steps;
    std::string temporary_prefix;  // no entry of the folder begins with it

    std::size_t Size() const { return outcomes.size(); }
    bool Renumbers() const { return rule.kind == BatchKind::kAdd && rule.mask_number; }
    // Made again when asked: a plan of a million rows holds no new names.
    std::string NewName(std::size_t i) const { return rule.NewName(list.names[i], i); }
    // Where row i's file waits in a cycle of names.
    std::string TemporaryName(std::size_t i) const {
        return temporary_prefix + std::to_string(i + 1);
    }
    bool WillRename(std::size_t i) const {
        return outcomes[i] == PlanOutcome::kRenamed || outcomes[i] == PlanOutcome::kUnchanged;
    }
    // The error line the batch would write for row i (which must fail).
    std::string PredictedErrorLine(std::size_t i) const;
    // The failure reason in that line; empty for a row that will be renamed.
    std::string Reason(std::size_t i) const;

  private:
    std::string ReasonFor(std::size_t i, std::string_view new_name) const;
    // Why row i, held back, keeps its name: which file of its shot fails.
    std::string HeldBackReasonFor(std::size_t i) const;
};

// The plan of the batch of `rule` on `list`; `entries` is what the folder
// holds.
Plan MakePlan(OrderedList list, RenameRule rule, const FolderEntries& entries);

// The plan of the add batch: row i gets the leading-number text of the mask
// and start + i in front of its name.
inline Plan MakeAddPlan(OrderedList list, std::string_view mask, std::int32_t start,
                        const FolderEntries& entries) {
    return MakePlan(std::move(list), RenameRule::Add(mask, start), entries);
}

// The plan of the remove batch: every name loses its first `count`
// characters, at most kRemovedNameLimit characters kept.
inline Plan MakeRemovePlan(OrderedList list, std::int32_t count, const FolderEntries& entries) {
    return MakePlan(std::move(list), RenameRule::Remove(count), entries);
}

// The plan of renumbering `list`: each row's name gets the number `mask`
// writes for start + row, in place of the one such a mask wrote at its start
// where it has one (RenameRule::Renumber). New names may be names other rows
// have now: the renames are ordered so that each name is free when it is
// taken, and a cycle goes through a temporary name; nothing is replaced.
// A name whose number can be read in more than one way is read as
// ReadNumbers settles it with `written_from`, or left as it is.
Plan MakeRenumberPlan(OrderedList list, std::string_view mask, std::int32_t start,
                      const FolderEntries& entries, const WrittenFrom& written_from = {});

// The add batch's plan: a renumber's with `replace`.
inline Plan MakeBatchPlan(OrderedList list, std::string_view mask, std::int32_t start, bool replace,
                          const FolderEntries& entries, const WrittenFrom& written_from = {}) {
    return replace ? MakeRenumberPlan(std::move(list), mask, start, entries, written_from)
                   : MakeAddPlan(std::move(list), mask, start, entries);
}

// What the user chose for an add batch, in the window and on the command
// line alike (their first-run defaults).
struct BatchOptions {
    std::string pattern = "*.jpg";  // the listing's, ";" between patterns
    std::string mask = "0000_";
    Order order = Order::kDate;
    std::int32_t start = 1;
    bool invert = false;
    bool replace = false;  // renumber: a number the mask wrote is replaced
    // Each shot's files listed together, numbered as one and renamed all or
    // none (Listing::SetShotsTogether: the listing's, like the pattern).
    bool together = false;
    // Order::kOwn: the names as the user arranged them (ArrangedOrder).
    std::shared_ptr<const std::vector<std::string>> arranged;

    bool operator==(const BatchOptions&) const = default;
};

// The files `listing` holds in the order `options` choose.
inline OrderedList OrderedFor(Listing& listing, const BatchOptions& options,
                              const SortNotices& notices = {}) {
    // An arrangement turned round turns its shots round with it.
    if (options.order == Order::kOwn)
        return InShots(
            listing,
            ArrangedOrder(listing,
                          options.arranged ? *options.arranged : std::vector<std::string>(),
                          options.invert),
            Order::kOwn, false);
    return BuildOrderedList(listing, options.order, options.invert, notices);
}

// The add batch's plan of the files `listing` holds, ordered and numbered
// as `options` say.
inline Plan MakeBatchPlan(Listing& listing, const BatchOptions& options,
                          const WrittenFrom& written_from = {}, const SortNotices& notices = {}) {
    return MakeBatchPlan(OrderedFor(listing, options, notices), options.mask, options.start,
                         options.replace, *listing.Entries(), written_from);
}

// The readings of the numbers `mask` wrote at the start of `list`'s names,
// settled as ReadNumbers does; with shots, one number a shot: each shot's
// files read as its first does.
NumberReadings ReadListNumbers(std::string_view mask, const OrderedList& list,
                               const WrittenFrom& written_from = {});

// The rule that removes the numbers `mask` wrote from the names of `list`,
// their readings settled as ReadListNumbers does.
RenameRule RemoveMaskNumberRule(const OrderedList& list, std::string_view mask,
                                const WrittenFrom& written_from = {});

// The names of `list` that begin with a number `mask` writes
// (LeadingNumberLength), in their order: the others are left out of a
// removal of those numbers.
OrderedList WithMaskNumbers(const OrderedList& list, std::string_view mask);

// The plan of removing from each name of `list` the number `mask` wrote at
// its start; the names without one are not in the plan.
inline Plan MakeRemoveMaskNumberPlan(const OrderedList& list, std::string_view mask,
                                     const FolderEntries& entries,
                                     const WrittenFrom& written_from = {}) {
    OrderedList numbered = WithMaskNumbers(list, mask);
    RenameRule rule = RemoveMaskNumberRule(numbered, mask, written_from);
    return MakePlan(std::move(numbered), std::move(rule), entries);
}

}  // namespace quillomate
