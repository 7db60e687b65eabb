#include "engine/plan.h"

#include "engine/leading_number.h"
#include "engine/utf8.h"

namespace quillomate {
namespace {

// The folder as the batch leaves it after each rename: the entries read,
// with a mark on each one an earlier row renamed away, and the names earlier
// rows created. A name is alive in at most one of the two, so a listed name
// still there costs one look. The created names are held as rows, 8 bytes a
// slot, and made again from the row where two hashes agree: a million
// renames stay in a small table.
class FolderState {
  public:
    // What a look found: the kind of the entry alive under the name, and
    // where the name is, for the rename that may follow.
    struct Look {
        std::optional<EntryKind> kind;
        std::size_t read_slot = FolderEntries::kNoSlot;
        std::size_t created_slot = 0;
    };

    // Names are looked up as given; `fold`, where set, has made them the
    // form its file system compares, as it has `read`'s.
    FolderState(const FolderEntries& read, const Plan& plan, const Directory* fold)
        : read_(read), gone_(read.SlotCount(), false), plan_(plan), fold_(fold) {
        created_.assign(SlotsFor(plan.list.names.size()), Slot{});
    }

    Look Find(std::string_view name, std::size_t hash) {
        const std::size_t read_slot = read_.FindSlot(name, hash);
        if (read_slot != FolderEntries::kNoSlot && !gone_[read_slot])
            return Look{read_.KindAt(read_slot), read_slot, 0};
        const std::size_t at = Probe(name, hash);
        const std::uint32_t word = created_[at].word;
        std::optional<EntryKind> kind;
        if (word != 0 && (word & 3) != kGone) kind = static_cast<EntryKind>((word & 3) - 1);
        return Look{kind, FolderEntries::kNoSlot, at};
    }

    // Row `row` renames the name `source` found alive to the name `target`
    // found free.
    void Rename(std::size_t row, const Look& source, const Look& target, std::size_t target_hash) {
        const auto kind = static_cast<std::uint32_t>(*source.kind) + 1;
        if (source.read_slot != FolderEntries::kNoSlot) {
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
    std::size_t Probe(std::string_view name, std::size_t hash) {
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        return ProbeSlots(created_, hash, [&](const Slot& slot) {
            if (slot.word == 0) return true;
            if (slot.tag != tag) return false;
            const std::size_t row = (slot.word >> 2) - 1;
            plan_.rule.NewNameInto(held_name_, plan_.list.names[row], row);
            if (fold_ == nullptr) return held_name_ == name;
            fold_->FoldName(held_name_, folded_name_);
            return folded_name_ == name;
        });
    }

    const FolderEntries& read_;
    std::vector<bool> gone_;
    const Plan& plan_;
    std::vector<Slot> created_;
    const Directory* fold_;
    std::string held_name_;
    std::string folded_name_;
};

// `entries` with their names as `folder`'s file system compares them.
FolderEntries Folded(const FolderEntries& entries, const Directory& folder) {
    FolderEntries folded;
    std::string name;
    entries.ForEach([&](std::string_view read, EntryKind kind) {
        folder.FoldName(read, name);
        folded.Add(name, kind);
    });
    folded.Index();
    return folded;
}

// The rows of `list` under `rule`, made when asked, with the identities the
// listing took or, where it took none, `read`.
class ListRows final : public RenameRows {
  public:
    ListRows(const OrderedList& list, const RenameRule& rule, std::vector<FileIdentity> read)
        : list_(list), rule_(rule), read_(std::move(read)) {}
    std::size_t Size() const override { return list_.names.size(); }
    void Row(std::size_t i, JournalItem& row) const override {
        const std::string_view old_name = list_.names[i];
        row.old_name.assign(old_name);
        rule_.NewNameInto(row.new_name, old_name, i);
        row.identity = i < read_.size() ? read_[i] : list_.IdentityOf(i).value_or(FileIdentity{});
    }

  private:
    const OrderedList& list_;
    const RenameRule& rule_;
    std::vector<FileIdentity> read_;
};

}  // namespace

Plan MakePlan(OrderedList list, RenameRule rule, const FolderEntries& entries) {
    Plan plan;
    plan.list = std::move(list);
    plan.rule = std::move(rule);
    const NameList& names = plan.list.names;
    Directory* folder = plan.list.folder.get();
    plan.outcomes.resize(names.size(), PlanOutcome::kRenamed);
    // Where the file system ignores case, a name is taken by any entry that
    // differs from it only in case: every look is by the folded name.
    const Directory* fold = folder != nullptr && folder->IgnoresCase() ? folder : nullptr;
    const FolderEntries folded_entries = fold ? Folded(entries, *fold) : FolderEntries();
    FolderState state(fold ? folded_entries : entries, plan, fold);
    const auto key = [&](std::string_view name, std::string& folded) -> std::string_view {
        if (fold == nullptr) return name;
        fold->FoldName(name, folded);
        return folded;
    };
    const bool read_only = folder != nullptr && !folder->NamesCanChange();
    std::string new_name, new_folded, old_folded;
    const auto find_old = [&](std::string_view old_name) {
        const std::string_view old_key = key(old_name, old_folded);
        return state.Find(old_key, NameHash(old_key));
    };
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view old_name = names[i];
        plan.rule.NewNameInto(new_name, old_name, i);
        const std::string_view new_key = key(new_name, new_folded);
        // The same tests in the same order as the batch and its failure
        // reason, asked of the folder as the renames before this one left it.
        const bool refused = folder == nullptr || !folder->CanHoldName(new_name);
        const bool too_long = folder == nullptr || folder->NameTooLong(new_name);
        const std::size_t new_hash = refused || too_long ? 0 : NameHash(new_key);
        const FolderState::Look target =
            refused || too_long ? FolderState::Look{} : state.Find(new_key, new_hash);
        PlanOutcome& outcome = plan.outcomes[i];
        if (folder == nullptr) {
            outcome = PlanOutcome::kNoFolder;
        } else if (refused) {
            outcome = PlanOutcome::kInvalidName;
        } else if (too_long) {
            outcome = PlanOutcome::kNameTooLong;
        } else if (target.kind) {
            outcome = *target.kind == EntryKind::kFolder ? PlanOutcome::kFolderExists
                                                         : PlanOutcome::kFileExists;
        } else if (read_only) {
            outcome = PlanOutcome::kReadOnlyFolder;
        } else if (const FolderState::Look source = find_old(old_name); source.kind) {
            state.Rename(i, source, target, new_hash);
            continue;
        } else {
            outcome = PlanOutcome::kSourceGone;
        }
        ++plan.failures;
    }
    return plan;
}

OrderedList WithMaskNumbers(const OrderedList& list, std::string_view mask) {
    std::vector<std::uint32_t> numbered;
    for (std::size_t i = 0; i < list.names.size(); ++i)
        if (LeadingNumberLength(mask, list.names[i]))
            numbered.push_back(static_cast<std::uint32_t>(i));
    OrderedList kept = list;
    kept.names = NameList(list.names, std::move(numbered));
    return kept;
}

std::string Plan::PredictedErrorLine(std::size_t i) const {
    const std::string new_name = NewName(i);
    return ErrorLine(i, ReasonFor(i, new_name), list.names[i], new_name);
}

std::string Plan::Reason(std::size_t i) const {
    return WillRename(i) ? "" : ReasonFor(i, NewName(i));
}

std::string Plan::ReasonFor(std::size_t i, std::string_view new_name) const {
    return ComposeFailureReason(
        new_name, outcomes[i] == PlanOutcome::kInvalidName, outcomes[i] == PlanOutcome::kFileExists,
        outcomes[i] == PlanOutcome::kNameTooLong ? OverLimit(*list.folder, new_name)
                                                 : std::nullopt);
}

std::size_t CarryOutRule(const OrderedList& list, const RenameRule& rule, const LineSink& errors,
                         JournalStore* store,
                         const std::function<void(std::size_t tried)>& on_rename, StopFlag stop) {
    Directory* folder = list.folder.get();
    const auto report = [&](std::size_t i, const JournalItem& row, bool renamed) {
        if (!renamed)
            errors(ErrorLine(i, FailureReason(folder, row.new_name), row.old_name, row.new_name));
        if (on_rename) on_rename(i + 1);
    };
    if (folder == nullptr) {
        const ListRows rows(list, rule, {});
        JournalItem row;
        for (std::size_t i = 0; i < rows.Size(); ++i) {
            rows.Row(i, row);
            report(i, row, false);
        }
        return 0;
    }
    // Only a journal needs to know which file each name is; the listing's
    // look at the files for the date order spares a second one.
    std::vector<FileIdentity> read;
    if (store != nullptr && !list.identities)
        read = ReadIdentities(*folder, list.names.size(),
                              [&](std::size_t i) { return std::string(list.names[i]); });
    return RenameInOrder(*folder, ListRows(list, rule, std::move(read)), rule.kind, store, report,
                         stop, errors);
}

std::size_t CarryOutPlan(const Plan& plan, const LineSink& errors, JournalStore* store,
                         const std::function<void(std::size_t tried)>& on_rename, StopFlag stop) {
    return CarryOutRule(plan.list, plan.rule, errors, store, on_rename, stop);
}

}  // namespace quillomate
