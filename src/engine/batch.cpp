/*
 * Renames the files of an ordered list one after another and turns each failure into a line of
 * text. The add and remove batches share one loop and differ only in the function that makes a new
 * name from the old name and its row. That loop works out all the names first, opens a journal if
 * it has a store and a folder, and then renames in list order. A failed row goes to the error sink
 * and the loop moves on, so the returned count can be below the list's length.
 */
#include "engine/batch.h"

#include <optional>
#include <vector>

#include "engine/journal.h"
#include "engine/leading_number.h"
#include "engine/utf8.h"

namespace quillomate {
namespace {

template <typename NewName>
std::size_t RunBatch(const OrderedList& list, NewName&& new_name_for, const LineSink& errors,
                     BatchKind kind, JournalStore* store) {
    const std::size_t count = list.names.size();
    std::vector<std::string> new_names;
    new_names.reserve(count);
    // The names must all exist before the first rename, since the journal is given the whole plan
    // at once.
    for (std::size_t i = 0; i < count; ++i) new_names.push_back(new_name_for(list.names[i], i));
    std::optional<BatchJournal> journal;
    if (store != nullptr && list.folder && count > 0)
        journal.emplace(*store, kind, *list.folder, PlanItems(*list.folder, list.names, new_names));
    std::size_t renamed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& old_name = list.names[i];
        const std::string& new_name = new_names[i];
        // A name the folder cannot hold (or that would hide the file) never
        // reaches the system.
        const bool done = list.folder && list.folder->CanHoldName(new_name) &&
                          list.folder->Rename(old_name, new_name);
        // Failed rows are recorded too, under the same index as in the plan.
        if (journal) journal->Outcome(i, done);
        if (done) {
            ++renamed;
            continue;
        }
        errors(ErrorLine(i, FailureReason(list.folder.get(), new_name), old_name, new_name));
    }
    if (journal) journal->Close();
    return renamed;
}

}  // namespace

std::string FailureReason(Directory* folder, std::string_view new_name) {
    std::string reason;
    // An empty name or a null folder skips both folder questions, so a short name can end up with
    // no reason at all.
    if (!new_name.empty() && folder != nullptr && !folder->CanHoldName(new_name)) {
        reason = "Invalid filename:";
    } else if (folder != nullptr && !new_name.empty() &&
               folder->FileExists(std::string(new_name))) {
        reason = "File with the same name already exists:";
    }
    const std::size_t length = CountCharacters(new_name);
    // Exactly 160 characters passes; 161 adds this text after any reason already found.
    if (length > kNameLengthLimit) {
        reason += "Filename too long, " + std::to_string(length) + " chars (max. " +
                  std::to_string(kNameLengthLimit) + "):";
    }
    return reason;
}

std::string ErrorLine(std::size_t position, std::string_view reason, std::string_view old_name,
                      std::string_view new_name) {
    std::string line = FormatLeadingNumberWide("000", static_cast<std::int64_t>(position));
    line += ": ";
    line += reason;
    line += " \"";
    line += EscapeControlCharacters(old_name);
    line += "\" => \"";
    line += EscapeControlCharacters(new_name);
    line += '"';
    return line;
}

std::string SummaryLine(std::size_t count) {
    return "No errors. " + std::to_string(count) + " filenames changed.";
}

std::size_t RunAddBatch(const OrderedList& list, std::string_view mask, std::int32_t start,
                        const LineSink& errors, JournalStore* journal) {
    return RunBatch(
        list,
        [&](const std::string& old_name, std::size_t i) {
            // The sum is made in 64 bits: a start of 2147483647 gives 2147483648 on row 1 instead
            // of overflowing.
            return FormatLeadingNumberWide(mask,
                                           std::int64_t{start} + static_cast<std::int64_t>(i)) +
                   old_name;
        },
        errors, BatchKind::kAdd, journal);
}

std::size_t RunRemoveBatch(const OrderedList& list, std::int32_t count, const LineSink& errors,
                           JournalStore* journal) {
    // A negative count becomes 0, as casting it directly would give a huge skip.
    const std::size_t skip = count > 0 ? static_cast<std::size_t>(count) : 0;
    return RunBatch(
        list,
        [&](const std::string& old_name, std::size_t) {
            return std::string(SliceCharacters(old_name, skip, kRemovedNameLimit));
        },
        errors, BatchKind::kRemove, journal);
}

}  // namespace quillomate
