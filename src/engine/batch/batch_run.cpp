#include "engine/batch/batch_run.h"

#include <utility>

#include "engine/batch/carry_out.h"
#include "engine/batch/folder_lock.h"
#include "engine/journal/journal_history.h"
#include "engine/undo/undo.h"

namespace quillomate {
namespace {

std::unique_ptr<JournalStore::Hold> Hold(const Directory* folder, const BatchControl& control) {
    if (control.journals == nullptr || folder == nullptr) return nullptr;
    return LockFolderForBatch(*control.journals, *folder);
}

bool Stopped(const BatchControl& control) {
    return control.stop != nullptr && control.stop->load();
}

// A batch's rows: a plan, or the names in order and how each gets its new
// one (a removal the window carries out unplanned).
struct Rows {
    std::shared_ptr<const Plan> plan;
    OrderedList list;  // without a plan
    RenameRule rule;
};

Rows RowsOf(std::shared_ptr<const Plan> plan) { return Rows{std::move(plan), {}, {}}; }

// Carries `rows` out; the result counts them.
void CarryOut(const Rows& rows, const BatchControl& control, BatchResult& result) {
    result.total = rows.plan ? rows.plan->Size() : rows.list.names.size();
    std::size_t tried = 0;
    const auto on_rename = [&](std::size_t done) {
        tried = done;
        if (control.progress) control.progress(done, result.total);
    };
    if (control.progress) control.progress(0, result.total);
    if (rows.plan && control.planned) control.planned(*rows.plan);
    result.renamed = rows.plan ? CarryOutPlan(*rows.plan, control.errors, control.journals,
                                              on_rename, control.stop)
                               : CarryOutRule(rows.list, rows.rule, control.errors,
                                              control.journals, on_rename, control.stop);
    result.cancelled = Stopped(control) && tried < result.total;
}

// Carries out the rows `first` gives; where the files changed after they
// were read, nothing was renamed and the rows `again` gives (from the
// folder read anew) are carried out instead, once. `shown_total` counts
// the rows shown, for a batch stopped before it has rows of its own.
template <typename First, typename Again>
BatchResult CarryOutFresh(const BatchControl& control, std::size_t shown_total, First&& first,
                          Again&& again) {
    BatchResult result;
    result.total = shown_total;
    if (control.progress) control.progress(0, shown_total);
    const std::optional<Rows> rows = first();
    if (!rows) {
        result.cancelled = true;
        return result;
    }
    try {
        CarryOut(*rows, control, result);
        return result;
    } catch (const PlanOutdated&) {
    }
    result.planned_again = true;
    if (control.planned_again) control.planned_again();
    std::optional<Rows> fresh = again();
    if (!fresh) throw PlanOutdated();
    CarryOut(*fresh, control, result);
    return result;
}

}  // namespace

Plan PlanAdd(const FolderNow& now, const AddRequest& request, JournalStore* journals) {
    return MakeBatchPlan(now.list, request.mask, request.start, request.replace, *now.entries,
                         JournalledNames(journals, now.list.folder));
}

Plan PlanRemove(const OrderedList& list, const FolderEntries& entries, const RemoveRequest& request,
                JournalStore* journals) {
    return request.mask ? MakeRemoveMaskNumberPlan(list, *request.mask, entries,
                                                   JournalledNames(journals, list.folder))
                        : MakeRemovePlan(list, request.count, entries);
}

BatchResult AddNumbers(const Directory* folder, const AddRequest& request,
                       const std::optional<ShownPlan>& shown, const FolderReader& read,
                       const BatchControl& control) {
    const auto hold = Hold(folder, control);
    const auto planned_now = [&]() -> std::optional<Rows> {
        const std::optional<FolderNow> now = read(control.stop);
        if (!now) return std::nullopt;
        return RowsOf(std::make_shared<const Plan>(PlanAdd(*now, request, control.journals)));
    };
    return CarryOutFresh(
        control, shown ? shown->plan->Size() : 0,
        [&]() -> std::optional<Rows> {
            if (!shown) return planned_now();
            // Numbers put in front are carried out as shown; the identities
            // checked before the first rename tell whether the files are
            // still those read.
            if (!request.replace) return RowsOf(shown->plan);
            // A renumber's new names are often names other files have: the
            // plan shown is carried out only where the folder is still as it
            // was read; otherwise it is made again from the folder as it is.
            const std::optional<FolderNow> now = read(control.stop);
            if (!now) return std::nullopt;
            if (ListedAsBefore(now->list, *now->entries, shown->plan->list, *shown->entries))
                return RowsOf(shown->plan);
            return RowsOf(std::make_shared<const Plan>(PlanAdd(*now, request, control.journals)));
        },
        planned_now);
}

BatchResult RemoveNumbers(const Directory* folder, const RemoveRequest& request,
                          const std::optional<ShownPlan>& shown, const FolderReader& read,
                          const BatchControl& control) {
    const auto hold = Hold(folder, control);
    const auto rows_now = [&]() -> std::optional<Rows> {
        const std::optional<FolderNow> now = read(control.stop);
        if (!now) return std::nullopt;
        if (!shown)
            return RowsOf(std::make_shared<const Plan>(
                PlanRemove(now->list, *now->entries, request, control.journals)));
        // The window's removal carries out the rule on the rows, unplanned.
        if (!request.mask) return Rows{nullptr, now->list, RenameRule::Remove(request.count)};
        OrderedList numbered = WithMaskNumbers(now->list, *request.mask);
        RenameRule rule = RemoveMaskNumberRule(numbered, *request.mask,
                                               JournalledNames(control.journals, numbered.folder));
        return Rows{nullptr, std::move(numbered), std::move(rule)};
    };
    const std::size_t shown_total =
        !shown         ? 0
        : request.mask ? WithMaskNumbers(shown->plan->list, *request.mask).names.size()
                       : shown->plan->Size();
    return CarryOutFresh(
        control, shown_total,
        [&]() -> std::optional<Rows> {
            // Which names have a number, and how each reads, is told from
            // the folder as it is now, not as it was shown.
            if (!shown || request.mask) return rows_now();
            return Rows{nullptr, shown->plan->list, RenameRule::Remove(request.count)};
        },
        rows_now);
}

TakeBackReport UndoBatch(JournalStore& store, Directory& folder, const BatchControl& control) {
    const auto hold = LockFolderForBatch(store, folder);
    return UndoLastBatch(store, folder, control.errors, control.stop, control.progress);
}

}  // namespace quillomate
