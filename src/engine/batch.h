#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/journal.h"
#include "engine/listing.h"
#include "engine/number_readings.h"
#include "platform/journal_store.h"

namespace quillomate {

// A failed rename's explanation is given in characters over this.
inline constexpr std::size_t kNameLengthLimit = 160;
// The remove batch keeps at most this many characters of a name.
inline constexpr std::size_t kRemovedNameLimit = 1000;

using LineSink = std::function<void(const std::string& line)>;

// Why the rename to `new_name` failed, as far as it can be told; may be empty.
std::string FailureReason(Directory* folder, std::string_view new_name);

// A name longer than its folder's file system takes: its length and the
// limit, both in the file system's measure (`unit`).
struct NameOverLimit {
    std::size_t length = 0;
    std::size_t limit = 0;
    std::string_view unit = "bytes";
};

// The file system's limit on the length of `name` in `folder`, where the name
// is over it.
std::optional<NameOverLimit> OverLimit(const Directory& folder, std::string_view name);

// The reason's text from what the folder told: the system refused the name,
// a file (not a folder) of that name exists, or the name is longer than the
// file system takes. Only a name within the file system's limit is measured
// against kNameLengthLimit: over the real limit, that limit is the reason.
std::string ComposeFailureReason(std::string_view new_name, bool refused, bool file_exists,
                                 std::optional<NameOverLimit> over_limit = std::nullopt);

// "003: <reason> "old" => "new"", the names with their control characters
// escaped so that the line stays one line.
std::string ErrorLine(std::size_t position, std::string_view reason, std::string_view old_name,
                      std::string_view new_name);

// "No errors. 3 filenames changed."
std::string SummaryLine(std::size_t count);

// What an undo or a take-back came to: "3 files have their old names again."
std::string TakenBackLine(std::size_t moved);

// Why a taken-back batch stays undoable: `count` of its files were found
// under neither of their names.
std::string UnaccountedLine(std::size_t count);

// A batch stopped by the user: "Cancelled: 3 of 10 files renamed."
std::string CancelledLine(std::size_t renamed, std::size_t total);

// How a batch makes each row's new name from its old one.
struct RenameRule {
    BatchKind kind = BatchKind::kAdd;
    // kAdd: the leading-number text of the mask and start + row in front of
    // the old name.
    std::string mask;
    std::int32_t start = 1;
    // kRemove: the old name after its first `count` characters, at most
    // kRemovedNameLimit characters of it.
    std::int32_t count = 0;
    // kRemove: instead of `count` characters, the number `mask` wrote at the
    // start of the name (LeadingNumberLength); a name without one keeps it.
    // kAdd: the number `mask` wrote at the start of the name is replaced by
    // the new one instead of a second one going in front.
    bool mask_number = false;
    // With `mask_number`: how names whose number runs on into their digits
    // read (ReadNumbers); without it, every name's shortest reading.
    std::shared_ptr<const NumberReadings> readings;

    static RenameRule Add(std::string_view mask, std::int32_t start) {
        return RenameRule{BatchKind::kAdd, std::string(mask), start, 0, false, nullptr};
    }
    static RenameRule Remove(std::int32_t count) {
        return RenameRule{BatchKind::kRemove, {}, 1, count, false, nullptr};
    }
    static RenameRule RemoveMaskNumber(std::string_view mask) {
        return RenameRule{BatchKind::kRemove, std::string(mask), 1, 0, true, nullptr};
    }
    static RenameRule Renumber(std::string_view mask, std::int32_t start) {
        return RenameRule{BatchKind::kAdd, std::string(mask), start, 0, true, nullptr};
    }

    // Whether the row of `old_name` is left as it is: its number cannot be
    // told from the digits after it.
    bool Undecided(std::string_view old_name) const {
        return mask_number && readings && readings->Undecided(old_name);
    }

    std::string NewName(std::string_view old_name, std::size_t row) const {
        std::string name;
        NewNameInto(name, old_name, row);
        return name;
    }
    // As NewName, into `name`, whose room a loop over the rows reuses.
    void NewNameInto(std::string& name, std::string_view old_name, std::size_t row) const;

  private:
    std::size_t NumberLength(std::string_view old_name) const;
};

// Why an undecided row (RenameRule::Undecided) is left as it is.
std::string UndecidedNumberReason();

// Renames the file in row i of `list` by RenameRule::Add(mask, start).
// A failed rename is one line for `errors`; the batch goes on and nothing is
// undone. Returns the renames done. Every rename is tried, as it is: the
// folder is not read first (a plan, engine/plan.h, says beforehand what will
// fail). With a `journal` store, the renames are journalled first
// (engine/journal.h), and BatchNotStarted is thrown, before any rename, when
// that fails.
std::size_t RunAddBatch(const OrderedList& list, std::string_view mask, std::int32_t start,
                        const LineSink& errors, JournalStore* journal = nullptr);

// Renames every file of `list` by RenameRule::Remove(count).
std::size_t RunRemoveBatch(const OrderedList& list, std::int32_t count, const LineSink& errors,
                           JournalStore* journal = nullptr);

}  // namespace quillomate
