#include "engine/plan.h"

#include <algorithm>

#include "engine/leading_number.h"
#include "engine/name_table.h"
#include "engine/utf8.h"

namespace quillomate {

namespace {

std::size_t HashOf(std::string_view name) { return NameTable<EntryKind>::Hash(name); }

// The folder as the batch leaves it after each rename: the entries read,
// with a mark on each one an earlier row renamed away, and the names earlier
// rows created. A name is alive in at most one of the two, so a listed name
// still there costs one look. The created names are held as rows, 8 bytes a
// slot, so that a million renames stay in a small table.
class FolderState {
  public:
    // What a look found: the kind of the entry alive under the name, and
    // where the name is, for the rename that may follow.
    struct Look {
        std::optional<EntryKind> kind;
        std::size_t read_slot = NameTable<EntryKind>::kNoSlot;
        std::size_t created_slot = 0;
    };

    FolderState(const FolderEntries& read, const std::vector<PlanItem>& items, std::size_t rows)
        : read_(read.Table()), gone_(read_.SlotCount(), false), items_(items) {
        std::size_t capacity = 16;
        while (capacity < 2 * rows + 2) capacity *= 2;
        created_.assign(capacity, Slot{});
        mask_ = capacity - 1;
    }

    Look Find(std::string_view name, std::size_t hash) const {
        const std::size_t read_slot = read_.FindSlot(name, hash);
        if (read_slot != NameTable<EntryKind>::kNoSlot && !gone_[read_slot])
            return Look{read_.ValueAt(read_slot), read_slot, 0};
        const std::size_t at = Probe(name, hash);
        const std::uint32_t word = created_[at].word;
        std::optional<EntryKind> kind;
        if (word != 0 && (word & 3) != kGone) kind = static_cast<EntryKind>((word & 3) - 1);
        return Look{kind, NameTable<EntryKind>::kNoSlot, at};
    }

    // Row `row` (its items_ entry made) renames the name `source` found alive
    // to the name `target` found free.
    void Rename(std::size_t row, const Look& source, const Look& target, std::size_t target_hash) {
        const auto kind = static_cast<std::uint32_t>(*source.kind) + 1;
        if (source.read_slot != NameTable<EntryKind>::kNoSlot) {
            gone_[source.read_slot] = true;
        } else {
            created_[source.created_slot].word &= ~std::uint32_t{3};  // kGone
        }
        // Marking the source moved no slot: the target's is still where the
        // look found it (a source is never inserted).
        Slot& slot = created_[target.created_slot];
        const std::uint32_t held =
            slot.word != 0 ? slot.word >> 2 : static_cast<std::uint32_t>(row + 1);
        slot.tag = static_cast<std::uint32_t>(target_hash >> 32);
        slot.word = held << 2 | kind;
    }

  private:
    static constexpr std::uint32_t kGone = 0;

    struct Slot {
        std::uint32_t tag = 0;   // the hash's high half
        std::uint32_t word = 0;  // 0: free; else (row + 1) << 2 | (kind + 1, or kGone)
    };

    // The slot of created name `name`, or the free one where it would go.
    std::size_t Probe(std::string_view name, std::size_t hash) const {
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        for (std::size_t i = hash & mask_;; i = (i + 1) & mask_) {
            const Slot& slot = created_[i];
            if (slot.word == 0) return i;
            if (slot.tag == tag && items_[(slot.word >> 2) - 1].new_name == name) return i;
        }
    }

    const NameTable<EntryKind>& read_;
    std::vector<bool> gone_;
    const std::vector<PlanItem>& items_;
    std::vector<Slot> created_;
    std::size_t mask_ = 0;
};

template <typename NewName>
Plan MakePlan(OrderedList list, NewName&& new_name_for, const FolderEntries& entries) {
    Plan plan;
    plan.list = std::move(list);
    const std::vector<std::string>& names = plan.list.names;
    Directory* folder = plan.list.folder.get();
    // Reserved so that the new names never move: the state refers to them.
    plan.items.reserve(names.size());
    FolderState state(entries, plan.items, names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& old_name = names[i];
        PlanItem& item = plan.items.emplace_back();
        item.new_name = new_name_for(old_name, i, plan.new_names);
        const std::string_view new_name = item.new_name;
        // The same tests in the same order as the batch and its failure
        // reason, asked of the folder as the renames before this one left it.
        const bool refused = folder == nullptr || !folder->CanHoldName(new_name);
        const bool too_long = folder == nullptr || folder->NameTooLong(new_name);
        const std::size_t new_hash = refused || too_long ? 0 : HashOf(new_name);
        const FolderState::Look target =
            refused || too_long ? FolderState::Look{} : state.Find(new_name, new_hash);
        if (folder == nullptr) {
            item.outcome = PlanOutcome::kNoFolder;
        } else if (refused) {
            item.outcome = PlanOutcome::kInvalidName;
        } else if (too_long) {
            item.outcome = PlanOutcome::kNameTooLong;
        } else if (target.kind) {
            item.outcome = *target.kind == EntryKind::kFolder ? PlanOutcome::kFolderExists
                                                              : PlanOutcome::kFileExists;
        } else if (const FolderState::Look source = state.Find(old_name, HashOf(old_name));
                   source.kind) {
            state.Rename(i, source, target, new_hash);
            continue;
        } else {
            item.outcome = PlanOutcome::kSourceGone;
        }
        ++plan.failures;
    }
    return plan;
}

}  // namespace

std::string Plan::PredictedErrorLine(std::size_t i) const {
    return ErrorLine(i, Reason(i), list.names[i], items[i].new_name);
}

std::string Plan::Reason(std::size_t i) const {
    if (WillRename(i)) return {};
    return ComposeFailureReason(items[i].new_name, items[i].outcome == PlanOutcome::kInvalidName,
                                items[i].outcome == PlanOutcome::kFileExists);
}

Plan MakeAddPlan(OrderedList list, std::string_view mask, std::int32_t start,
                 const FolderEntries& entries) {
    return MakePlan(
        std::move(list),
        [&](const std::string& old_name, std::size_t i, NameArena& arena) {
            // The number's text is short enough to need no allocation.
            return arena.Keep(LeadingNumberOfRow(mask, start, i), old_name);
        },
        entries);
}

Plan MakeRemovePlan(OrderedList list, std::int32_t count, const FolderEntries& entries) {
    return MakePlan(
        std::move(list),
        [&](const std::string& old_name, std::size_t, NameArena&) {
            // A part of the old name, which the plan holds.
            return ShortenedName(old_name, count);
        },
        entries);
}

std::size_t CarryOutRenames(const OrderedList& list, std::vector<JournalItem> items,
                            const LineSink& errors, BatchKind kind, JournalStore* store,
                            const std::function<void(std::size_t tried)>& on_rename) {
    Directory* folder = list.folder.get();
    const auto report = [&](std::size_t i, bool renamed) {
        if (!renamed)
            errors(ErrorLine(i, FailureReason(folder, items[i].new_name), items[i].old_name,
                             items[i].new_name));
        if (on_rename) on_rename(i + 1);
    };
    if (folder == nullptr) {
        for (std::size_t i = 0; i < items.size(); ++i) report(i, false);
        return 0;
    }
    // Only a journal needs to know which file each name is; the listing's
    // look at the files for the date order spares a second one.
    if (store != nullptr) {
        if (list.identities && list.positions.size() == items.size()) {
            for (std::size_t i = 0; i < items.size(); ++i) items[i].identity = *list.IdentityOf(i);
        } else {
            ReadIdentities(*folder, items);
        }
    }
    return RenameInOrder(*folder, items, kind, store, report);
}

std::size_t CarryOutPlan(const Plan& plan, const LineSink& errors, BatchKind kind,
                         JournalStore* store,
                         const std::function<void(std::size_t tried)>& on_rename) {
    std::vector<JournalItem> items(plan.items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        items[i].old_name = plan.list.names[i];
        items[i].new_name = std::string(plan.items[i].new_name);
    }
    return CarryOutRenames(plan.list, std::move(items), errors, kind, store, on_rename);
}

}  // namespace quillomate
