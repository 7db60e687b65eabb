#include "engine/plan.h"

#include "engine/leading_number.h"
#include "engine/name_table.h"
#include "engine/utf8.h"

namespace quillomate {
namespace {

// The folder as the batch leaves it after each rename: the entries read, with
// the renames done so far laid over them.
class FolderState {
  public:
    FolderState(const FolderEntries& read, std::size_t renames)
        : read_(read), changes_(2 * renames) {}

    std::optional<EntryKind> Find(std::string_view name) const {
        if (const std::optional<EntryKind>* changed = changes_.Find(name)) return *changed;
        return read_.Find(name);
    }

    // Both names must outlive the state; `kind` is what Find(from) gave.
    void Rename(std::string_view from, std::string_view to, EntryKind kind) {
        changes_.Put(from, std::nullopt);
        changes_.Put(to, kind);
    }

  private:
    const FolderEntries& read_;
    NameTable<std::optional<EntryKind>> changes_;
};

template <typename NewName>
Plan MakePlan(OrderedList list, NewName&& new_name_for, const FolderEntries& entries) {
    Plan plan;
    plan.list = std::move(list);
    const std::vector<std::string>& names = plan.list.names;
    Directory* folder = plan.list.folder.get();
    // Reserved so that the new names never move: the state holds views of them.
    plan.items.reserve(names.size());
    FolderState state(entries, names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& old_name = names[i];
        PlanItem& item = plan.items.emplace_back();
        item.new_name = new_name_for(old_name, i);
        const std::string& new_name = item.new_name;
        // The same tests in the same order as the batch and its failure
        // reason, asked of the folder as the renames before this one left it.
        const bool refused = folder == nullptr || !folder->CanHoldName(new_name);
        const bool too_long = folder == nullptr || folder->NameTooLong(new_name);
        const std::optional<EntryKind> target =
            refused || too_long ? std::nullopt : state.Find(new_name);
        if (folder == nullptr) {
            item.outcome = PlanOutcome::kNoFolder;
        } else if (refused) {
            item.outcome = PlanOutcome::kInvalidName;
        } else if (too_long) {
            item.outcome = PlanOutcome::kNameTooLong;
        } else if (target) {
            item.outcome = *target == EntryKind::kFolder ? PlanOutcome::kFolderExists
                                                         : PlanOutcome::kFileExists;
        } else if (const std::optional<EntryKind> source = state.Find(old_name); !source) {
            item.outcome = PlanOutcome::kSourceGone;
        } else {
            state.Rename(old_name, new_name, *source);
            continue;
        }
        ++plan.failures;
        item.reason = ComposeFailureReason(new_name, folder != nullptr && refused,
                                           target && *target != EntryKind::kFolder);
    }
    return plan;
}

}  // namespace

std::string Plan::PredictedErrorLine(std::size_t i) const {
    return ErrorLine(i, items[i].reason, list.names[i], items[i].new_name);
}

Plan MakeAddPlan(OrderedList list, std::string_view mask, std::int32_t start,
                 const FolderEntries& entries) {
    return MakePlan(
        std::move(list),
        [&](const std::string& old_name, std::size_t i) {
            return FormatLeadingNumberWide(mask,
                                           std::int64_t{start} + static_cast<std::int64_t>(i)) +
                   old_name;
        },
        entries);
}

Plan MakeRemovePlan(OrderedList list, std::int32_t count, const FolderEntries& entries) {
    const std::size_t skip = count > 0 ? static_cast<std::size_t>(count) : 0;
    return MakePlan(
        std::move(list),
        [&](const std::string& old_name, std::size_t) {
            return std::string(SliceCharacters(old_name, skip, kRemovedNameLimit));
        },
        entries);
}

std::size_t CarryOutPlan(const Plan& plan, const LineSink& errors, BatchKind kind,
                         JournalStore* store,
                         const std::function<void(std::size_t tried)>& on_rename) {
    Directory* folder = plan.list.folder.get();
    const auto report = [&](std::size_t i, bool renamed) {
        if (!renamed)
            errors(ErrorLine(i, FailureReason(folder, plan.items[i].new_name), plan.list.names[i],
                             plan.items[i].new_name));
        if (on_rename) on_rename(i + 1);
    };
    if (folder == nullptr) {
        for (std::size_t i = 0; i < plan.items.size(); ++i) report(i, false);
        return 0;
    }
    std::vector<JournalItem> items(plan.items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].old_name = plan.list.names[i];
        items[i].new_name = plan.items[i].new_name;
    }
    // Only a journal needs to know which file each name is.
    if (store != nullptr) ReadIdentities(*folder, items);
    return RenameInOrder(*folder, items, kind, store, report);
}

}  // namespace quillomate
