#include "engine/batch/carry_out.h"

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>

#include "engine/journal/batch_journal.h"
#include "engine/order/shots.h"
#include "engine/text/user_text.h"
#include "platform/shared_work.h"

namespace quillomate {
namespace {

// Row i's identity: as read for the journal where the listing took none.
FileIdentity RowIdentity(const OrderedList& list, const std::vector<FileIdentity>& read,
                         std::size_t i) {
    return i < read.size() ? read[i] : list.IdentityOf(i).value_or(FileIdentity{});
}

// The identities a journal wants that the listing did not take: read now.
// Those the listing took are looked at again: a journal must hold the files
// the batch renames, and a plan made for files since replaced, edited or
// swapped (its order may rest on their times) is made again (PlanOutdated).
std::vector<FileIdentity> IdentitiesToRead(const OrderedList& list, Directory& folder,
                                           const JournalStore* store) {
    if (store == nullptr) return {};
    if (!list.identities)
        return ReadIdentities(folder, list.names.size(),
                              [&](std::size_t i) { return std::string(list.names[i]); });
    std::atomic<bool> changed{false};
    ShareAmongCores(list.names.size(), kFilesPerRun, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end && !changed.load(std::memory_order_relaxed); ++i) {
            const std::optional<FileIdentity> then = list.IdentityOf(i);
            if (!then || *then == FileIdentity{}) continue;
            if (folder.Identity(std::string(list.names[i])) != then)
                changed.store(true, std::memory_order_relaxed);
        }
    });
    if (changed) throw PlanOutdated();
    return {};
}

// Whether `row.old_name` still holds the file the row was planned for. A
// file gone, or not known, is left to the rename, which says so.
bool StillPlannedFile(Directory& folder, const JournalItem& row, bool times_kept) {
    if (row.identity == FileIdentity{}) return true;
    const std::optional<FileIdentity> now = folder.Identity(row.old_name);
    if (!now) return true;
    if (!now->SameFile(row.identity) || now->size != row.identity.size) return false;
    return !times_kept || now->modified_ns == row.identity.modified_ns;
}

// The rows of `list` under `rule`, made when asked, with the identities the
// listing took or, where it took none, `read`. Rows whose number cannot be
// told are left out: the journal holds only renames that are tried.
class ListRows final : public RenameRows {
  public:
    ListRows(const OrderedList& list, const RenameRule& rule, std::vector<FileIdentity> read)
        : list_(list), rule_(rule), read_(std::move(read)) {
        if (!rule.readings || rule.readings->empty()) return;
        for (std::size_t i = 0; i < list.names.size(); ++i)
            if (!rule.Undecided(list.names[i])) kept_.push_back(static_cast<std::uint32_t>(i));
        if (kept_.size() < list.names.size()) thinned_ = true;
    }
    std::size_t Size() const override { return thinned_ ? kept_.size() : list_.names.size(); }
    // Where row k stands in the list.
    std::size_t Position(std::size_t k) const { return thinned_ ? kept_[k] : k; }
    // A cancel never comes inside a shot.
    bool CanStopBefore(std::size_t k) const override { return StartsShot(k); }
    bool StartsShot(std::size_t k) const override {
        if (!list_.shots) return true;
        const std::size_t i = Position(k);
        return k == 0 || (*list_.shots)[i] != (*list_.shots)[Position(k - 1)];
    }
    void Row(std::size_t k, JournalItem& row) const override {
        const std::size_t i = Position(k);
        const std::string_view old_name = list_.names[i];
        row.old_name.assign(old_name);
        rule_.NewNameInto(row.new_name, old_name, i);
        row.identity = RowIdentity(list_, read_, i);
    }

  private:
    const OrderedList& list_;
    const RenameRule& rule_;
    std::vector<FileIdentity> read_;
    std::vector<std::uint32_t> kept_;
    bool thinned_ = false;
};

}  // namespace

std::vector<FileIdentity> ReadIdentities(Directory& folder, std::size_t count,
                                         const std::function<std::string(std::size_t)>& name) {
    std::vector<FileIdentity> identities(count);
    ShareAmongCores(count, kFilesPerRun, [&](std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i)
            identities[i] = folder.Identity(name(i)).value_or(FileIdentity{});
    });
    return identities;
}

std::size_t RenameInOrder(
    Directory& folder, const RenameRows& rows, BatchKind kind, JournalStore* store,
    const std::function<void(std::size_t k, const JournalItem& row, RowResult result)>& done,
    StopFlag stop, const LineSink& errors) {
    std::optional<BatchJournal> journal;
    if (store != nullptr && rows.Size() > 0) journal.emplace(*store, kind, folder, rows);
    // Tells the journal of the reservations the rename of row `k` makes.
    struct Notes final : Directory::ReservationNotes {
        BatchJournal* journal = nullptr;
        std::size_t k = 0;
        void Reserving() override { journal->Reserving(k); }
        void Reserved(const FileIdentity& reservation) override {
            journal->Reserved(k, reservation);
        }
    } notes;
    if (journal) notes.journal = &*journal;
    std::size_t renamed = 0;
    JournalItem row;
    bool stopped = false;
    // The rows of the shot under way, told of once it is done.
    struct ShotRow {
        std::size_t k;
        JournalItem row;
        bool renamed;
        bool changed = false;
    };
    const bool times_kept = folder.RenameKeepsTimes();
    std::vector<ShotRow> shot;
    // Where in `shot` the rename that failed is; kNone while none has. (Not
    // an optional: GCC's Release builds then warn of a maybe-uninitialized.)
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    std::size_t failed = kNone;
    const auto finish_shot = [&] {
        for (std::size_t at = 0; at < shot.size(); ++at) {
            RowResult result{shot[at].renamed, {}, shot[at].changed};
            if (failed != kNone && at != failed && !result.renamed)
                result.held_by = shot[failed].row.old_name;
            done(shot[at].k, shot[at].row, result);
        }
        shot.clear();
        failed = kNone;
    };
    for (std::size_t k = 0; k < rows.Size(); ++k) {
        const bool starts_shot = rows.StartsShot(k);
        if (starts_shot) finish_shot();
        if (stop != nullptr && stop->load(std::memory_order_relaxed) && rows.CanStopBefore(k) &&
            starts_shot) {
            stopped = true;
            break;
        }
        const bool ends_shot = k + 1 == rows.Size() || rows.StartsShot(k + 1);
        if (!rows.Wanted(k) || failed != kNone) {
            if (journal) journal->Outcome(k, false);
            if (failed != kNone) {
                rows.Row(k, row);
                shot.push_back(ShotRow{k, row, false, false});
            }
            continue;
        }
        notes.k = k;
        rows.Row(k, row);
        // The file the journal names is the file renamed: one replaced or
        // edited under its name since the plan keeps it. An undo looks for
        // its files its own way.
        const bool changed = kind != BatchKind::kUndo && !StillPlannedFile(folder, row, times_kept);
        // A name the folder cannot hold (or that would hide the file) never
        // reaches the system; but an undo gives back the file's own earlier
        // name, which the system held ("CON.jpg" on Windows).
        const bool ok = !changed &&
                        (kind == BatchKind::kUndo || folder.CanHoldName(row.new_name)) &&
                        folder.Rename(row.old_name, row.new_name, journal ? &notes : nullptr);
        if (journal) journal->Outcome(k, ok);
        if (ok) ++renamed;
        if (shot.empty() && ends_shot) {
            done(k, row, RowResult{ok, {}, changed});
            continue;
        }
        shot.push_back(ShotRow{k, row, ok, changed});
        if (ok) continue;
        // The shot keeps its names: those renamed go back, never over a file.
        failed = shot.size() - 1;
        for (std::size_t at = 0; at < failed; ++at) {
            ShotRow& back = shot[at];
            if (!back.renamed || !folder.Rename(back.row.new_name, back.row.old_name, nullptr))
                continue;
            back.renamed = false;
            --renamed;
            if (journal) journal->Outcome(back.k, false);
        }
    }
    if (!stopped) finish_shot();
    if (journal) {
        journal->Close(stopped);
        if (journal->NoteFailed() && errors) errors(Translate("Journal", kJournalNotesFailed));
    }
    return renamed;
}

std::size_t CarryOutRule(const OrderedList& list, const RenameRule& rule, const LineSink& errors,
                         JournalStore* store,
                         const std::function<void(std::size_t tried)>& on_rename, StopFlag stop) {
    Directory* folder = list.folder.get();
    // The rows left as they are get their lines in their places among the
    // others'.
    std::size_t next_unsaid = 0;
    const auto say_left_alone = [&](std::size_t before) {
        for (; next_unsaid < before; ++next_unsaid) {
            const std::string_view name = list.names[next_unsaid];
            if (rule.Undecided(name))
                errors(ErrorLine(next_unsaid, UndecidedNumberReason(), name, name));
        }
    };
    const auto report = [&](std::size_t i, const JournalItem& row, RowResult result) {
        say_left_alone(i);
        next_unsaid = i + 1;
        if (!result.held_by.empty())
            errors(ErrorLine(i, HeldBackReason(ShotNameAt(list, i), result.held_by), row.old_name,
                             row.new_name));
        else if (result.changed)
            errors(ErrorLine(i, ChangedSinceReadReason(), row.old_name, row.new_name));
        else if (!result.renamed)
            errors(ErrorLine(i, FailureReason(folder, row.new_name), row.old_name, row.new_name));
        if (on_rename) on_rename(i + 1);
    };
    if (folder == nullptr) {
        const ListRows rows(list, rule, {});
        JournalItem row;
        for (std::size_t k = 0; k < rows.Size(); ++k) {
            rows.Row(k, row);
            report(rows.Position(k), row, RowResult{});
        }
        say_left_alone(list.names.size());
        return 0;
    }
    // Only a journal needs to know which file each name is; the listing's
    // look at the files for the date order spares a second one.
    const ListRows rows(list, rule, IdentitiesToRead(list, *folder, store));
    std::size_t tried = 0;
    const std::size_t renamed = RenameInOrder(
        *folder, rows, rule.kind, store,
        [&](std::size_t k, const JournalItem& row, RowResult result) {
            ++tried;
            report(rows.Position(k), row, result);
        },
        stop, errors);
    if (tried == rows.Size() && next_unsaid < list.names.size()) {
        say_left_alone(list.names.size());
        if (on_rename) on_rename(list.names.size());
    }
    return renamed;
}

namespace {

// A renumber's steps as the journal's rows: the temporary names are in the
// journal like any other, so a take-back finds a file that waits there.
class StepRows final : public RenameRows {
  public:
    StepRows(const Plan& plan, std::vector<FileIdentity> read)
        : plan_(plan), read_(std::move(read)) {
        if (!plan.list.shots) return;
        // A cancel waits until no shot has some of its files renamed and
        // others still to come.
        const std::vector<std::uint32_t>& shot_of = *plan.list.shots;
        std::vector<std::uint32_t> to_come(shot_of.empty() ? 0 : shot_of.back() + 1, 0);
        for (const PlanStep& step : plan.steps)
            if (step.kind != PlanStep::kToTemporary) ++to_come[shot_of[step.row]];
        std::vector<std::uint32_t> done(to_come.size(), 0);
        std::size_t split = 0;
        can_stop_.reserve(plan.steps.size());
        for (const PlanStep& step : plan.steps) {
            can_stop_.push_back(step.can_stop_before && split == 0);
            if (step.kind == PlanStep::kToTemporary) continue;
            const std::uint32_t shot = shot_of[step.row];
            if (done[shot] == 0) ++split;
            if (++done[shot] == to_come[shot]) --split;
        }
    }
    std::size_t Size() const override { return plan_.steps.size(); }
    void Row(std::size_t k, JournalItem& row) const override {
        const PlanStep step = plan_.steps[k];
        const std::string_view old_name = plan_.list.names[step.row];
        if (step.kind == PlanStep::kFromTemporary)
            row.old_name = plan_.TemporaryName(step.row);
        else
            row.old_name.assign(old_name);
        if (step.kind == PlanStep::kToTemporary)
            row.new_name = plan_.TemporaryName(step.row);
        else
            plan_.rule.NewNameInto(row.new_name, old_name, step.row);
        row.identity = RowIdentity(plan_.list, read_, step.row);
    }
    bool CanStopBefore(std::size_t k) const override {
        return can_stop_.empty() ? plan_.steps[k].can_stop_before : can_stop_[k];
    }

  private:
    const Plan& plan_;
    std::vector<FileIdentity> read_;
    std::vector<bool> can_stop_;
};

std::size_t CarryOutSteps(const Plan& plan, const LineSink& errors, JournalStore* store,
                          const std::function<void(std::size_t tried)>& on_rename, StopFlag stop) {
    Directory* folder = plan.list.folder.get();
    if (folder == nullptr) return CarryOutRule(plan.list, plan.rule, errors, store, on_rename);
    const NameList& names = plan.list.names;
    // The rows that keep their names count as done from the start.
    std::size_t done = 0;
    std::vector<std::pair<std::size_t, std::string>> lines;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (plan.outcomes[i] == PlanOutcome::kUnchanged) ++done;
        if (plan.outcomes[i] == PlanOutcome::kShotHeldBack) {
            ++done;
            lines.emplace_back(i, plan.PredictedErrorLine(i));
        }
        if (plan.outcomes[i] != PlanOutcome::kUndecidedNumber) continue;
        ++done;
        lines.emplace_back(i, ErrorLine(i, UndecidedNumberReason(), names[i], names[i]));
    }
    if (done > 0 && on_rename) on_rename(done);
    std::size_t renamed = 0;
    std::vector<bool> stepped_aside_failed(names.size(), false);
    RenameInOrder(
        *folder, StepRows(plan, IdentitiesToRead(plan.list, *folder, store)), BatchKind::kAdd,
        store,
        [&](std::size_t k, const JournalItem& row, RowResult result) {
            const bool ok = result.renamed;
            const PlanStep step = plan.steps[k];
            const auto reason = [&] {
                return result.changed ? ChangedSinceReadReason()
                                      : FailureReason(folder, row.new_name);
            };
            if (step.kind == PlanStep::kToTemporary) {
                // Its file stays where it is, and so do the files behind it.
                if (!ok) {
                    stepped_aside_failed[step.row] = true;
                    lines.emplace_back(step.row, ErrorLine(step.row, reason(), names[step.row],
                                                           plan.NewName(step.row)));
                }
                return;
            }
            if (ok) {
                ++renamed;
            } else if (step.kind == PlanStep::kDirect || !stepped_aside_failed[step.row]) {
                // From a temporary name: the line names where the file is.
                lines.emplace_back(step.row,
                                   ErrorLine(step.row, reason(), row.old_name, row.new_name));
            }
            if (on_rename) on_rename(++done);
        },
        stop, [&](const std::string& line) { lines.emplace_back(names.size(), line); });
    std::stable_sort(lines.begin(), lines.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& line : lines) errors(line.second);
    return renamed;
}

}  // namespace

std::size_t CarryOutPlan(const Plan& plan, const LineSink& errors, JournalStore* store,
                         const std::function<void(std::size_t tried)>& on_rename, StopFlag stop) {
    if (plan.Renumbers()) return CarryOutSteps(plan, errors, store, on_rename, stop);
    return CarryOutRule(plan.list, plan.rule, errors, store, on_rename, stop);
}

std::size_t RunAddBatch(const OrderedList& list, std::string_view mask, std::int32_t start,
                        const LineSink& errors, JournalStore* journal) {
    RenameRule rule = RenameRule::Add(mask, start);
    rule.numbers = list.shots;
    return CarryOutRule(list, rule, errors, journal);
}

std::size_t RunRemoveBatch(const OrderedList& list, std::int32_t count, const LineSink& errors,
                           JournalStore* journal) {
    return CarryOutRule(list, RenameRule::Remove(count), errors, journal);
}

}  // namespace quillomate
