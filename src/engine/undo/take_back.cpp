#include "engine/undo/take_back.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/batch/carry_out.h"
#include "engine/listing/name_store.h"
#include "engine/order/shots.h"
#include "engine/text/user_text.h"

namespace quillomate {
namespace {

// A batch's sizes and times can come from the listing's look at the files,
// which may be older than the batch: a file written in between carries a
// last-write time from before the batch began, and has not changed since.
// But a size changed while the time stayed exactly as it was is an edit whose
// time was put back (`cp -p`, `touch -r`).
// Where a rename itself sets the time, only the file and its size can tell.
bool UnchangedSince(const FileIdentity& now, const FileIdentity& then, std::int64_t started_ns,
                    bool times_kept) {
    if (now == then) return true;
    if (!now.SameFile(then)) return false;
    if (!times_kept) return now.size == then.size;
    if (now.modified_ns == then.modified_ns) return false;  // only the size differs
    return now.modified_ns < started_ns;
}

// `identity(name)` tells which file a name holds. Where the file is under
// its new name, `at_new_name`, when given, hears what that name holds: each
// name is looked up once.
template <typename IdentityOf>
Place LocateBy(IdentityOf&& identity, const JournalItem& item, std::int64_t started_ns,
               bool times_kept, FileIdentity* at_new_name = nullptr) {
    if (const auto now = identity(item.new_name)) {
        if (UnchangedSince(*now, item.identity, started_ns, times_kept)) {
            if (at_new_name != nullptr) *at_new_name = *now;
            return Place::kNewName;
        }
        if (now->SameFile(item.identity)) return Place::kChanged;
    }
    if (const auto old = identity(item.old_name); old && old->SameFile(item.identity))
        return Place::kOldName;
    return Place::kMissing;
}

}  // namespace

Place Locate(Directory& folder, const JournalItem& item, std::int64_t started_ns) {
    return LocateBy([&](const std::string& name) { return folder.Identity(name); }, item,
                    started_ns, folder.RenameKeepsTimes());
}

namespace {

// The folder as a take-back planned so far leaves it. Rows are taken back
// last first, and a name a later row took may be free again by then, or hold
// another file (a renumber's cycle through a temporary name, a file renamed
// twice), before the disk says so. Only the names some row took and some
// row freed are held: a batch without chains holds none.
class PlannedFolder {
  public:
    PlannedFolder(Directory& folder, const JournalItems& items) : folder_(folder) {
        std::vector<std::size_t> freed;
        freed.reserve(items.size());
        std::string key;
        for (std::size_t i = 0; i < items.size(); ++i)
            freed.push_back(NameHash(Key(items.OldName(i), key)));
        std::sort(freed.begin(), freed.end());
        for (std::size_t i = 0; i < items.size(); ++i) {
            Key(items.NewName(i), key);
            if (std::binary_search(freed.begin(), freed.end(), NameHash(key)))
                planned_.emplace(key, std::nullopt);
        }
    }

    std::optional<FileIdentity> Identity(const std::string& name) {
        if (!planned_.empty()) {
            const auto at = planned_.find(Key(name, key_));
            if (at != planned_.end() && at->second) {
                if (*at->second == FileIdentity{}) return std::nullopt;
                return at->second;
            }
        }
        return folder_.Identity(name);
    }
    // Whether some row took `name` and some row freed it.
    bool Chained(const std::string& name) {
        return !planned_.empty() && planned_.count(Key(name, key_)) != 0;
    }
    const std::string& Key(std::string_view name) { return Key(name, key_); }
    // The file `identity` is to go from `from` to `to`.
    void Move(const std::string& from, const std::string& to, const FileIdentity& identity) {
        Plan(from, FileIdentity{});
        Plan(to, identity);
    }

  private:
    const std::string& Key(std::string_view name, std::string& key) const {
        if (folder_.IgnoresCase())
            folder_.FoldName(name, key);
        else
            key.assign(name);
        return key;
    }
    void Plan(const std::string& name, const FileIdentity& identity) {
        if (planned_.empty()) return;
        if (const auto at = planned_.find(Key(name, key_)); at != planned_.end())
            at->second = identity;
    }

    Directory& folder_;
    // nullopt: as the disk has it; all 0: free.
    std::unordered_map<std::string, std::optional<FileIdentity>> planned_;
    std::string key_;
};

constexpr std::uint32_t kAlone = static_cast<std::uint32_t>(-1);

// The shot of each item among the items' shots, kAlone for a file that is
// a shot of its own; empty where the batch kept no shots together.
std::vector<std::uint32_t> ShotOfItems(const JournalItems& items) {
    std::vector<std::uint32_t> shot_of;
    if (items.Shots().empty()) return shot_of;
    shot_of.assign(items.size(), kAlone);
    for (std::size_t s = 0; s < items.Shots().size(); ++s) {
        const JournalItems::Shot& shot = items.Shots()[s];
        std::fill_n(shot_of.begin() + static_cast<std::ptrdiff_t>(shot.first), shot.count,
                    static_cast<std::uint32_t>(s));
    }
    return shot_of;
}

// The renames that take the files `back` (indices into `items`) back: each
// row an item with its names the other way round; a shot's rows all or none.
class BackRows final : public RenameRows {
  public:
    BackRows(const JournalItems& items, const std::vector<std::size_t>& back,
             const std::vector<std::uint32_t>& shot_of, std::vector<bool> can_stop,
             std::function<bool(std::size_t)> wanted)
        : items_(items),
          back_(back),
          shot_of_(shot_of),
          can_stop_(std::move(can_stop)),
          wanted_(std::move(wanted)) {}
    std::size_t Size() const override { return back_.size(); }
    void Row(std::size_t k, JournalItem& row) const override {
        row.old_name.assign(items_.NewName(back_[k]));
        row.new_name.assign(items_.OldName(back_[k]));
        row.identity = items_.Identity(back_[k]);
    }
    bool CanStopBefore(std::size_t k) const override { return can_stop_[k]; }
    bool Wanted(std::size_t k) const override { return wanted_(k); }
    bool StartsShot(std::size_t k) const override {
        if (shot_of_.empty() || k == 0) return true;
        const std::uint32_t shot = shot_of_[back_[k]];
        return shot == kAlone || shot != shot_of_[back_[k - 1]];
    }

  private:
    const JournalItems& items_;
    const std::vector<std::size_t>& back_;
    const std::vector<std::uint32_t>& shot_of_;
    std::vector<bool> can_stop_;
    std::function<bool(std::size_t)> wanted_;
};

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// A take-back, step by step: where each file is, which shots keep the
// batch's names, the lines of the files left alone, and the renames back.
class TakeBackRun {
  public:
    TakeBackRun(Directory& folder, const JournalItems& items, const std::vector<bool>& failed,
                std::int64_t started_ns, const ProgressSink& progress)
        : folder_(folder),
          items_(items),
          failed_(failed),
          started_ns_(started_ns),
          progress_(progress),
          planned_(folder, items),
          // A renumber's cycles: each file that stepped aside and the row that
          // took it on, its rows between the two. Disjoint, in the items' order.
          cycles_(MovesAside(items)),
          shot_of_(ShotOfItems(items)) {
        std::sort(cycles_.begin(), cycles_.end());
        taken_on_.assign(cycles_.size(), Place::kMissing);
        held_by_.resize(items.Shots().size());
    }

    // Where each file is, last row first, in the folder as the rows after
    // it leave it: those under their new names go `back`.
    void FindFiles() {
        const bool times_kept = folder_.RenameKeepsTimes();
        for (std::size_t i = items_.size(); i-- > 0;) {
            if (!failed_.empty() && failed_[i]) continue;
            items_.Get(i, item_);
            FileIdentity at_new_name;
            const Place place =
                LocateBy([&](const std::string& name) { return planned_.Identity(name); }, item_,
                         started_ns_, times_kept, &at_new_name);
            if (const std::size_t c = CycleOf(i); c != kNone && cycles_[c].second == i)
                taken_on_[c] = place;
            if (place == Place::kNewName) {
                planned_.Move(item_.new_name, item_.old_name, at_new_name);
                back_.push_back(i);
                accounted_.emplace_back(item_.identity.device, item_.identity.inode);
            } else if (place == Place::kOldName) {
                accounted_.emplace_back(item_.identity.device, item_.identity.inode);
            } else {
                trouble_.emplace_back(i, place);
            }
        }
        std::sort(accounted_.begin(), accounted_.end());
    }

    // A shot one of whose files was changed since keeps the batch's names
    // whole: `held_by_` names that file, the shot's first so in the batch.
    void HoldShotsOfChangedFiles() {
        if (shot_of_.empty()) return;
        for (auto t = trouble_.rbegin(); t != trouble_.rend(); ++t) {
            const std::uint32_t shot = shot_of_[t->first];
            if (t->second == Place::kChanged && shot != kAlone && held_by_[shot].empty())
                held_by_[shot].assign(items_.NewName(t->first));
        }
        std::erase_if(back_, [&](std::size_t i) {
            const bool stays = shot_of_[i] != kAlone && !held_by_[shot_of_[i]].empty();
            if (stays) held_.push_back(i);
            return stays;
        });
    }

    // The lines of the files found changed or under neither name, and of
    // those their shots hold.
    void TellFilesLeftAlone() {
        for (const auto& [i, place] : trouble_) TellTrouble(i, place);
        for (const std::size_t i : held_) {
            items_.Get(i, item_);
            lines_.emplace_back(i, ErrorLine(i, HeldBackReason(ShotName(i), held_by_[shot_of_[i]]),
                                             item_.new_name, item_.old_name));
        }
    }

    bool NothingToMove() const { return back_.empty(); }

    // The files under their new names get their old ones again.
    void MoveBack(JournalStore& store, StopFlag stop) {
        std::vector<bool> can_stop = MarkWaits();
        given_up_.assign(cycles_.size(), false);
        RenameInOrder(
            folder_,
            BackRows(items_, back_, shot_of_, std::move(can_stop),
                     [this](std::size_t k) { return Wanted(k); }),
            BatchKind::kUndo, &store,
            [this](std::size_t k, const JournalItem& row, RowResult result) {
                Moved(k, row, result);
            },
            stop, [this](const std::string& line) { lines_.emplace_back(items_.size(), line); });
        // A take-back cut short leaves files under their new names: not done.
        report_.stopped = tried_ < back_.size();
    }

    // Lines go out in the batch's order, whichever step found them.
    void FlushLines(const LineSink& errors) {
        std::stable_sort(lines_.begin(), lines_.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& line : lines_) errors(line.second);
    }

    const TakeBackReport& report() const { return report_; }
    // Whether any file has another name than before.
    bool Changed() const { return report_.moved > 0 || stranded_ > 0; }

  private:
    // The cycle row i is part of, or kNone.
    std::size_t CycleOf(std::size_t i) const {
        if (cycles_.empty()) return kNone;
        auto at = std::upper_bound(cycles_.begin(), cycles_.end(), std::pair{i, kNone});
        if (at == cycles_.begin() || (--at)->second < i) return kNone;
        return static_cast<std::size_t>(at - cycles_.begin());
    }
    std::string_view ShotName(std::size_t i) const {
        return CommonName(items_.OldName(items_.Shots()[shot_of_[i]].first));
    }

    void TellTrouble(std::size_t i, Place place) {
        items_.Get(i, item_);
        // A file that stepped aside is told of by the row that took it on,
        // under the names the user knows; its own row speaks only while the
        // file still waits under the temporary name.
        if (const std::size_t c = CycleOf(i); c != kNone) {
            if (cycles_[c].first == i && taken_on_[c] != Place::kOldName) return;
            if (cycles_[c].second == i) item_.old_name.assign(items_.OldName(cycles_[c].first));
        }
        // A name listed twice: its second rename failed, as the first moved it.
        if (place == Place::kMissing &&
            (item_.identity == FileIdentity{} ||
             std::binary_search(accounted_.begin(), accounted_.end(),
                                std::pair{item_.identity.device, item_.identity.inode})))
            return;
        if (place == Place::kMissing) ++report_.unaccounted;
        lines_.emplace_back(
            i, ErrorLine(i,
                         place == Place::kChanged
                             ? Translate("Journal", "Changed since the batch, left as it is:")
                             : Translate("Journal", "Not found under its new name, left as it is:"),
                         item_.new_name, item_.old_name));
    }

    // A file that goes back through a name another row of its own gave it
    // waits there until its last row: no stop in between. Such a row moves
    // no file back to its old name. Gives where a stop may come.
    std::vector<bool> MarkWaits() {
        std::vector<bool> can_stop(back_.size(), true);
        on_the_way_.assign(back_.size(), false);
        std::unordered_map<std::string, std::size_t> waiting;
        for (std::size_t k = 0; k < back_.size(); ++k) {
            items_.Get(back_[k], item_);
            if (planned_.Chained(item_.new_name)) {
                if (const auto at = waiting.find(planned_.Key(item_.new_name));
                    at != waiting.end()) {
                    for (std::size_t m = at->second + 1; m <= k; ++m) can_stop[m] = false;
                    on_the_way_[at->second] = true;
                    waiting.erase(at);
                }
            }
            if (planned_.Chained(item_.old_name)) waiting[planned_.Key(item_.old_name)] = k;
        }
        return can_stop;
    }

    std::size_t CycleAt(std::size_t k) const { return CycleOf(back_[k]); }
    void Tried() {
        ++tried_;
        if (progress_) progress_(tried_, back_.size());
    }
    // Whether step k is still to be made: not in a cycle given up.
    bool Wanted(std::size_t k) {
        const std::size_t c = CycleAt(k);
        if (c == kNone || !given_up_[c]) return true;
        Tried();
        return false;
    }

    // How step k came out.
    void Moved(std::size_t k, const JournalItem& row, RowResult result) {
        Tried();
        const std::size_t c = CycleAt(k);
        if (c != open_cycle_) {
            open_cycle_ = c;
            open_done_.clear();
            open_moved_ = 0;
        }
        if (result.renamed) {
            if (!on_the_way_[k]) {
                ++report_.moved;
                if (c != kNone) ++open_moved_;
            }
            if (c != kNone) open_done_.push_back(k);
            return;
        }
        if (!result.held_by.empty()) {
            lines_.emplace_back(
                back_[k], ErrorLine(back_[k], HeldBackReason(ShotName(back_[k]), result.held_by),
                                    row.old_name, row.new_name));
            return;
        }
        const std::string reason = FailureReason(&folder_, row.new_name);
        if (c != kNone && back_[k] == cycles_[c].first) {
            // Told with the file's name from the batch, not the temporary one.
            const std::size_t on = cycles_[c].second;
            lines_.emplace_back(on, ErrorLine(on, reason, items_.NewName(on), row.new_name));
        } else {
            lines_.emplace_back(back_[k], ErrorLine(back_[k], reason, row.old_name, row.new_name));
        }
        if (c != kNone) GiveUp(c);
    }

    // A cycle whose take-back cannot close would leave a file under a
    // temporary name: what it moved so far goes back to the batch's names,
    // and the rest of it is not tried.
    void GiveUp(std::size_t c) {
        given_up_[c] = true;
        report_.moved -= open_moved_;
        for (auto m = open_done_.rbegin(); m != open_done_.rend(); ++m) {
            const std::string from(items_.OldName(back_[*m])), to(items_.NewName(back_[*m]));
            if (folder_.Rename(from, to, nullptr)) continue;
            if (!on_the_way_[*m]) {
                ++report_.moved;  // stays under its old name, which is as good
                continue;
            }
            // Still under the temporary name: the batch's journal finds it there.
            ++stranded_;
            ++report_.unaccounted;
            lines_.emplace_back(back_[*m],
                                ErrorLine(back_[*m], FailureReason(&folder_, to), from, to));
        }
        open_done_.clear();
        open_moved_ = 0;
    }

    Directory& folder_;
    const JournalItems& items_;
    const std::vector<bool>& failed_;
    std::int64_t started_ns_;
    const ProgressSink& progress_;
    PlannedFolder planned_;
    std::vector<std::pair<std::size_t, std::size_t>> cycles_;
    std::vector<Place> taken_on_;  // the file of each cycle
    const std::vector<std::uint32_t> shot_of_;
    std::vector<std::string> held_by_;  // of each shot
    std::vector<std::size_t> held_;     // items whose shot keeps them where they are
    std::vector<std::size_t> back_;     // indices into items, reverse order
    // The files found under either name, sorted once all are known: a tree
    // would cost 48 bytes a file.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> accounted_;
    std::vector<std::pair<std::size_t, Place>> trouble_;
    std::vector<std::pair<std::size_t, std::string>> lines_;  // by item
    JournalItem item_;
    TakeBackReport report_;
    // While moving back.
    std::vector<bool> on_the_way_;
    std::vector<bool> given_up_;
    std::size_t open_cycle_ = kNone;
    std::vector<std::size_t> open_done_;  // the open cycle's renames made, as steps of `back_`
    std::size_t open_moved_ = 0;
    std::size_t stranded_ = 0;
    std::size_t tried_ = 0;
};

}  // namespace

TakeBackReport TakeBack(JournalStore& store, Directory& folder, const JournalItems& items,
                        const std::vector<bool>& failed, std::int64_t started_ns,
                        const LineSink& errors, StopFlag stop, const ProgressSink& progress,
                        bool* changed) {
    if (changed != nullptr) *changed = false;
    TakeBackRun run(folder, items, failed, started_ns, progress);
    run.FindFiles();
    run.HoldShotsOfChangedFiles();
    run.TellFilesLeftAlone();
    if (!run.NothingToMove()) run.MoveBack(store, stop);
    if (changed != nullptr) *changed = run.Changed();
    run.FlushLines(errors);
    return run.report();
}

}  // namespace quillomate
