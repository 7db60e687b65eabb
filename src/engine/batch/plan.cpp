#include "engine/batch/plan.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <type_traits>

#include "engine/order/shots.h"
#include "engine/text/leading_number.h"
#include "engine/text/utf8.h"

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
        // Only a shot's renames are ever taken back: a plan of single files
        // keeps no log of them.
        if (plan_.list.shots)
            undo_.push_back(Undo{source, target.created_slot, created_[target.created_slot],
                                 source.read_slot == FolderEntries::kNoSlot
                                     ? created_[source.created_slot]
                                     : Slot{}});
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

    // The renames from now on can be taken back (a shot's, until it is
    // whole).
    void Mark() { undo_.clear(); }
    // Takes back the renames since Mark(), last first: each slot as it was.
    void TakeBack() {
        for (auto at = undo_.rbegin(); at != undo_.rend(); ++at) {
            created_[at->target_slot] = at->target_was;
            if (at->source.read_slot != FolderEntries::kNoSlot)
                gone_[at->source.read_slot] = false;
            else
                created_[at->source.created_slot] = at->source_was;
        }
        undo_.clear();
    }

  private:
    static constexpr std::uint32_t kGone = 0;

    struct Slot {
        std::uint32_t tag = 0;   // the hash's high half
        std::uint32_t word = 0;  // 0: free; else (row + 1) << 2 | (kind + 1, or kGone)
    };
    struct Undo {
        Look source;
        std::size_t target_slot;
        Slot target_was;
        Slot source_was;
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
    std::vector<Undo> undo_;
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

// Rows found by a name without the names held a second time: (hash, row)
// pairs in order, the name compared where a hash agrees.
class RowIndex {
  public:
    void Add(std::size_t hash, std::size_t row) {
        pairs_.emplace_back(hash, static_cast<std::uint32_t>(row));
    }
    void Sort() { std::sort(pairs_.begin(), pairs_.end()); }
    // The first row whose name `is_name` accepts among those of `hash`.
    template <typename IsName>
    std::optional<std::size_t> Find(std::size_t hash, IsName&& is_name) const {
        auto at = std::lower_bound(pairs_.begin(), pairs_.end(), Pair{hash, 0});
        for (; at != pairs_.end() && at->first == hash; ++at)
            if (is_name(at->second)) return at->second;
        return std::nullopt;
    }

    // Calls `visit(rows)` for the rows of each hash that more than one
    // row has, in row order.
    template <typename Visit>
    void ForEachSharedHash(Visit&& visit) const {
        std::vector<std::size_t> rows;
        for (std::size_t at = 0; at < pairs_.size();) {
            std::size_t end = at + 1;
            while (end < pairs_.size() && pairs_[end].first == pairs_[at].first) ++end;
            if (end - at > 1) {
                rows.clear();
                for (std::size_t k = at; k < end; ++k) rows.push_back(pairs_[k].second);
                visit(rows);
            }
            at = end;
        }
    }

  private:
    using Pair = std::pair<std::size_t, std::uint32_t>;
    std::vector<Pair> pairs_;
};

// Every temporary name of a renumber begins so.
constexpr std::string_view kTemporaryStart = "quillomate-";

// A prefix no name of the folder, as its file system compares names, and no
// new name begins with: the temporary names made from it replace nothing.
std::string TemporaryPrefix(const FolderEntries& present, const std::vector<std::string>& taken,
                            const Directory* fold) {
    std::random_device random;
    std::string prefix, folded;
    for (;;) {
        char text[32];
        std::snprintf(text, sizeof text, "%08x-", static_cast<unsigned>(random()));
        prefix = std::string(kTemporaryStart) + text;
        folded = prefix;
        if (fold != nullptr) fold->FoldName(prefix, folded);
        bool clash = false;
        present.ForEach([&](std::string_view name, EntryKind) {
            clash = clash || name.substr(0, folded.size()) == folded;
        });
        for (const std::string& name : taken) clash = clash || name.starts_with(folded);
        if (!clash) return prefix;
    }
}

// The steps of a renumber, one path of rows at a time: each row's new name
// is the old name of the next row on the path, until a name that is free, a
// row that stays, or a row of the path itself (a cycle).
class StepOrder {
  public:
    static constexpr std::size_t kFree = static_cast<std::size_t>(-1);
    enum State : std::uint8_t { kOpen, kOnPath, kMoves, kStays };

    StepOrder(Plan& plan, std::vector<std::size_t> holder, std::vector<State> state)
        : plan_(plan), holder_(std::move(holder)), state_(std::move(state)) {}

    void Walk(std::size_t first) {
        if (state_[first] != kOpen) return;
        path_.assign(1, first);
        state_[first] = kOnPath;
        for (;;) {
            const std::size_t next = holder_[path_.back()];
            if (next == kFree || state_[next] == kMoves) return Move(0, path_.size(), true);
            if (state_[next] == kStays) return Stay();
            if (state_[next] == kOnPath) {
                const auto at = std::find(path_.rbegin(), path_.rend(), next);
                return Cycle(static_cast<std::size_t>(path_.rend() - at) - 1);
            }
            state_[next] = kOnPath;
            path_.push_back(next);
        }
    }

  private:
    void Step(std::size_t row, PlanStep::Kind kind, bool can_stop_before) {
        plan_.steps.push_back(PlanStep{static_cast<std::uint32_t>(row), kind, can_stop_before});
    }
    // The path's rows [from, to), last first, each into the name the one
    // after it left.
    void Move(std::size_t from, std::size_t to, bool can_stop) {
        for (std::size_t k = to; k-- > from;) {
            Step(path_[k], PlanStep::kDirect, can_stop);
            state_[path_[k]] = kMoves;
        }
    }
    // The rows wait behind a file that keeps its name.
    void Stay() {
        for (const std::size_t row : path_) {
            plan_.outcomes[row] = PlanOutcome::kFileExists;
            state_[row] = kStays;
        }
    }
    // path_[at...] is a cycle: its first row steps aside, the others follow
    // round, and it takes the name the last one left; then the rows before.
    void Cycle(std::size_t at) {
        const std::size_t first = path_[at];
        Step(first, PlanStep::kToTemporary, true);
        Move(at + 1, path_.size(), false);
        Step(first, PlanStep::kFromTemporary, false);
        state_[first] = kMoves;
        Move(0, at, true);
    }

    Plan& plan_;
    std::vector<std::size_t> holder_;  // the row whose old name each row's new name is
    std::vector<State> state_;
    std::vector<std::size_t> path_;
};

}  // namespace

Plan MakePlan(OrderedList list, RenameRule rule, const FolderEntries& entries) {
    Plan plan;
    plan.list = std::move(list);
    plan.rule = std::move(rule);
    if (plan.rule.kind == BatchKind::kAdd) plan.rule.numbers = plan.list.shots;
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
    // A shot is renamed as the batch renames it: its files one after
    // another, and once one fails, those before it go back to their names
    // and those after it are not tried.
    std::size_t shot_start = 0;
    bool shot_failed = false;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string_view old_name = names[i];
        if (plan.list.StartsShot(i)) {
            shot_start = i;
            shot_failed = false;
            state.Mark();
        }
        if (plan.rule.Undecided(old_name)) {
            plan.outcomes[i] = PlanOutcome::kUndecidedNumber;
            ++plan.failures;
            continue;
        }
        if (shot_failed) {
            plan.outcomes[i] = PlanOutcome::kShotHeldBack;
            ++plan.failures;
            continue;
        }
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
        if (!plan.list.shots) continue;
        shot_failed = true;
        state.TakeBack();
        for (std::size_t k = shot_start; k < i; ++k) {
            if (plan.outcomes[k] != PlanOutcome::kRenamed) continue;
            plan.outcomes[k] = PlanOutcome::kShotHeldBack;
            ++plan.failures;
        }
    }
    return plan;
}

NumberReadings ReadListNumbers(std::string_view mask, const OrderedList& list,
                               const WrittenFrom& written_from) {
    if (!list.shots) return ReadNumbers(mask, list.names, written_from);
    std::vector<std::uint32_t> firsts;
    for (std::size_t i = 0; i < list.names.size(); ++i)
        if (list.StartsShot(i)) firsts.push_back(static_cast<std::uint32_t>(i));
    NumberReadings readings = ReadNumbers(mask, NameList(list.names, firsts), written_from);
    std::size_t first = 0;
    for (std::size_t i = 0; i < list.names.size(); ++i) {
        if (list.StartsShot(i))
            first = i;
        else
            readings.ReadLike(list.names[i], list.names[first]);
    }
    return readings;
}

RenameRule RemoveMaskNumberRule(const OrderedList& list, std::string_view mask,
                                const WrittenFrom& written_from) {
    RenameRule rule = RenameRule::RemoveMaskNumber(mask);
    rule.readings =
        std::make_shared<const NumberReadings>(ReadListNumbers(mask, list, written_from));
    return rule;
}

namespace {

// One try at a renumber's outcomes and steps, with the rows of `kept_back`
// kept where they are: what each row's new name holds, and the order of the
// renames that free the names for one another.
template <typename RowNamed>
class RenumberTry {
  public:
    RenumberTry(Plan& plan, Directory& folder, const Directory* fold, const FolderEntries& present,
                const std::vector<bool>& there, const std::vector<bool>& kept_back,
                RowNamed& row_named)
        : plan_(plan),
          folder_(folder),
          fold_(fold),
          present_(present),
          there_(there),
          kept_back_(kept_back),
          row_named_(row_named),
          read_only_(!folder.NamesCanChange()),
          state_(plan.list.names.size(), StepOrder::kOpen),
          holder_(plan.list.names.size(), StepOrder::kFree) {
        std::string scratch;
        temporary_start_ = Key(kTemporaryStart, scratch);
    }

    // Each row's outcome as far as the folder tells it, and the row whose
    // file holds its new name now.
    void DecideRows() {
        for (std::size_t i = 0; i < plan_.list.names.size(); ++i) DecideRow(i);
    }

    // Two rows meant for one name: the first takes it. Only rows whose new
    // names' hashes agree are made again to be compared.
    void FirstRowTakesEachName() {
        const NameList& names = plan_.list.names;
        by_new_.Sort();
        by_new_.ForEachSharedHash([&](std::vector<std::size_t>& rows) {
            std::sort(rows.begin(), rows.end());
            std::vector<std::string> keys;
            for (const std::size_t row : rows) {
                plan_.rule.NewNameInto(new_name_, names[row], row);
                keys.emplace_back(Key(new_name_, new_folded_));
            }
            for (std::size_t k = 1; k < rows.size(); ++k) {
                if (std::find(keys.begin(), keys.begin() + static_cast<long>(k), keys[k]) ==
                    keys.begin() + static_cast<long>(k))
                    continue;
                plan_.outcomes[rows[k]] = PlanOutcome::kFileExists;
                state_[rows[k]] = StepOrder::kStays;
            }
        });
    }

    // The renames in an order that frees each name before it is taken.
    void OrderSteps() {
        plan_.temporary_prefix = TemporaryPrefix(present_, temporary_clashes_, fold_);
        StepOrder order(plan_, std::move(holder_), std::move(state_));
        for (std::size_t i = 0; i < plan_.list.names.size(); ++i) order.Walk(i);
    }

  private:
    std::string_view Key(std::string_view name, std::string& folded) const {
        if (fold_ == nullptr) return name;
        fold_->FoldName(name, folded);
        return folded;
    }

    // The same tests in the same order as the batch's failure reason.
    void DecideRow(std::size_t i) {
        const std::string_view old_name = plan_.list.names[i];
        plan_.rule.NewNameInto(new_name_, old_name, i);
        PlanOutcome& outcome = plan_.outcomes[i];
        state_[i] = StepOrder::kStays;
        if (plan_.rule.Undecided(old_name)) {
            outcome = PlanOutcome::kUndecidedNumber;
        } else if (kept_back_[i]) {
            outcome = PlanOutcome::kShotHeldBack;
        } else if (there_[i] && new_name_ == old_name) {
            outcome = PlanOutcome::kUnchanged;
        } else if (!folder_.CanHoldName(new_name_)) {
            outcome = PlanOutcome::kInvalidName;
        } else if (folder_.NameTooLong(new_name_)) {
            outcome = PlanOutcome::kNameTooLong;
        } else {
            DecideByNewName(i, outcome);
        }
    }

    // What row i's new name holds now decides its outcome.
    void DecideByNewName(std::size_t i, PlanOutcome& outcome) {
        const std::string_view new_key = Key(new_name_, new_folded_);
        const std::size_t new_hash = NameHash(new_key);
        const std::optional<std::size_t> held = row_named_(new_key, new_hash);
        if (held && *held != i && there_[*held]) {
            // Free once that row's file has moved, if it moves.
            holder_[i] = *held;
            state_[i] = read_only_ ? StepOrder::kStays : StepOrder::kOpen;
            if (read_only_) outcome = PlanOutcome::kFileExists;
        } else if (const auto kind = present_.Find(new_key, new_hash);
                   kind && !(held && *held == i)) {
            outcome =
                *kind == EntryKind::kFolder ? PlanOutcome::kFolderExists : PlanOutcome::kFileExists;
        } else if (read_only_) {
            outcome = PlanOutcome::kReadOnlyFolder;
        } else if (!there_[i]) {
            outcome = PlanOutcome::kSourceGone;
        } else {
            state_[i] = StepOrder::kOpen;
        }
        if (state_[i] == StepOrder::kOpen) {
            by_new_.Add(new_hash, i);
            if (new_key.starts_with(temporary_start_)) temporary_clashes_.emplace_back(new_key);
        }
    }

    Plan& plan_;
    Directory& folder_;
    const Directory* fold_;
    const FolderEntries& present_;
    const std::vector<bool>& there_;
    const std::vector<bool>& kept_back_;
    RowNamed& row_named_;
    const bool read_only_;
    std::vector<StepOrder::State> state_;
    std::vector<std::size_t> holder_;
    RowIndex by_new_;
    std::vector<std::string> temporary_clashes_;
    std::string temporary_start_;
    std::string new_name_, new_folded_;
};

// A shot some of whose rows fail and some move would come out split: its
// moving rows are added to `kept_back`. Whether any was.
bool KeepSplitShotsBack(const Plan& plan, std::vector<bool>& kept_back) {
    bool split = false;
    for (std::size_t next = 0; next < plan.list.names.size();) {
        const auto [first, end] = plan.list.ShotRows(next);
        next = end;
        bool fails = false, moves = false;
        for (std::size_t i = first; i < end; ++i) {
            fails = fails || (!plan.WillRename(i) && !kept_back[i]);
            moves = moves || plan.outcomes[i] == PlanOutcome::kRenamed;
        }
        if (!fails || !moves) continue;
        for (std::size_t i = first; i < end; ++i)
            if (plan.outcomes[i] == PlanOutcome::kRenamed) kept_back[i] = split = true;
    }
    return split;
}

// The rows that fail are tried all the same, once the others are done: the
// folder may have changed since it was read; not those a shot holds back.
void TryFailingRowsLast(Plan& plan) {
    for (std::size_t i = 0; i < plan.list.names.size(); ++i) {
        if (plan.WillRename(i)) continue;
        ++plan.failures;
        if (plan.outcomes[i] != PlanOutcome::kUndecidedNumber &&
            plan.outcomes[i] != PlanOutcome::kShotHeldBack)
            plan.steps.push_back(PlanStep{static_cast<std::uint32_t>(i)});
    }
}

// One try at a renumber's outcomes and steps, with the rows of `kept_back`
// kept where they are. Returns whether a shot came out split: its rows are
// then added to `kept_back`, for another try.
template <typename RowNamed>
bool PlanRenumberSteps(Plan& plan, Directory* folder, const Directory* fold,
                       const FolderEntries& present, const std::vector<bool>& there,
                       std::vector<bool>& kept_back, RowNamed&& row_named) {
    plan.outcomes.assign(plan.list.names.size(), PlanOutcome::kRenamed);
    plan.steps.clear();
    plan.failures = 0;
    RenumberTry<std::remove_reference_t<RowNamed>> attempt(plan, *folder, fold, present, there,
                                                           kept_back, row_named);
    attempt.DecideRows();
    attempt.FirstRowTakesEachName();
    attempt.OrderSteps();
    if (plan.list.shots && KeepSplitShotsBack(plan, kept_back)) return true;
    TryFailingRowsLast(plan);
    return false;
}

}  // namespace

Plan MakeRenumberPlan(OrderedList list, std::string_view mask, std::int32_t start,
                      const FolderEntries& entries, const WrittenFrom& written_from) {
    Plan plan;
    plan.list = std::move(list);
    plan.rule = RenameRule::Renumber(mask, start);
    plan.rule.numbers = plan.list.shots;
    plan.rule.readings =
        std::make_shared<const NumberReadings>(ReadListNumbers(mask, plan.list, written_from));
    const NameList& names = plan.list.names;
    const std::size_t size = names.size();
    Directory* folder = plan.list.folder.get();
    plan.outcomes.assign(size, PlanOutcome::kRenamed);
    if (folder == nullptr) {
        std::fill(plan.outcomes.begin(), plan.outcomes.end(), PlanOutcome::kNoFolder);
        plan.failures = size;
        for (std::size_t i = 0; i < size; ++i)
            plan.steps.push_back(PlanStep{static_cast<std::uint32_t>(i)});
        return plan;
    }
    const Directory* fold = folder->IgnoresCase() ? folder : nullptr;
    const FolderEntries folded_entries = fold ? Folded(entries, *fold) : FolderEntries();
    const FolderEntries& present = fold ? folded_entries : entries;
    const auto key = [&](std::string_view name, std::string& folded) -> std::string_view {
        if (fold == nullptr) return name;
        fold->FoldName(name, folded);
        return folded;
    };
    std::string scratch, probe;
    // The rows by their old names; of a name listed twice, the first row.
    RowIndex by_old;
    std::vector<std::size_t> old_hashes(size);
    for (std::size_t i = 0; i < size; ++i) {
        old_hashes[i] = NameHash(key(names[i], scratch));
        by_old.Add(old_hashes[i], i);
    }
    by_old.Sort();
    const auto row_named = [&](std::string_view name_key, std::size_t hash) {
        return by_old.Find(hash,
                           [&](std::size_t row) { return key(names[row], probe) == name_key; });
    };

    std::vector<bool> there(size, false);  // the row's file is in the folder, listed once
    for (std::size_t i = 0; i < size; ++i) {
        const std::string_view old_key = key(names[i], scratch);
        there[i] = present.Find(old_key, old_hashes[i]).has_value() &&
                   row_named(old_key, old_hashes[i]) == i;
    }
    old_hashes = {};
    // A shot with a file that stays keeps all its names: its other files
    // stay too, which can hold back the files waiting for their names, so
    // until no shot is split.
    std::vector<bool> held(size, false);
    while (PlanRenumberSteps(plan, folder, fold, present, there, held, row_named)) {
    }
    return plan;
}

OrderedList WithMaskNumbers(const OrderedList& list, std::string_view mask) {
    std::vector<std::uint32_t> numbered;
    for (std::size_t i = 0; i < list.names.size(); ++i)
        if (LeadingNumberLength(mask, list.names[i]))
            numbered.push_back(static_cast<std::uint32_t>(i));
    OrderedList kept = list;
    if (list.shots) {
        std::vector<std::uint32_t> shots;
        for (const std::uint32_t i : numbered) shots.push_back((*list.shots)[i]);
        kept.shots = std::make_shared<const std::vector<std::uint32_t>>(std::move(shots));
    }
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

std::string Plan::HeldBackReasonFor(std::size_t i) const {
    const auto [first, end] = list.ShotRows(i);
    std::string_view failed;
    for (std::size_t k = first; k < end; ++k) {
        if (!WillRename(k) && outcomes[k] != PlanOutcome::kShotHeldBack) {
            failed = list.names[k];
            break;
        }
    }
    return HeldBackReason(ShotNameAt(list, i), failed);
}

std::string Plan::ReasonFor(std::size_t i, std::string_view new_name) const {
    if (outcomes[i] == PlanOutcome::kUndecidedNumber) return UndecidedNumberReason();
    if (outcomes[i] == PlanOutcome::kShotHeldBack) return HeldBackReasonFor(i);
    return ComposeFailureReason(
        new_name, outcomes[i] == PlanOutcome::kInvalidName, outcomes[i] == PlanOutcome::kFileExists,
        outcomes[i] == PlanOutcome::kNameTooLong ? OverLimit(*list.folder, new_name)
                                                 : std::nullopt);
}

}  // namespace quillomate
