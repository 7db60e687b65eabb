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

}  // namespace

TakeBackReport TakeBack(JournalStore& store, Directory& folder, const JournalItems& items,
                        const std::vector<bool>& failed, std::int64_t started_ns,
                        const LineSink& errors, StopFlag stop, const ProgressSink& progress,
                        bool* changed) {
    TakeBackReport report;
    if (changed != nullptr) *changed = false;
    std::vector<std::size_t> back;  // indices into items, reverse order
    // The files found under either name, sorted once all are known: a tree
    // would cost 48 bytes a file.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> accounted;
    std::vector<std::pair<std::size_t, Place>> trouble;
    JournalItem item;
    PlannedFolder planned(folder, items);
    const bool times_kept = folder.RenameKeepsTimes();
    // A renumber's cycles: each file that stepped aside and the row that
    // took it on, its rows between the two. Disjoint, in the items' order.
    std::vector<std::pair<std::size_t, std::size_t>> cycles = MovesAside(items);
    std::sort(cycles.begin(), cycles.end());
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const auto cycle_of = [&](std::size_t i) {
        auto at = std::upper_bound(cycles.begin(), cycles.end(), std::pair{i, kNone});
        if (at == cycles.begin() || (--at)->second < i) return kNone;
        return static_cast<std::size_t>(at - cycles.begin());
    };
    std::vector<Place> taken_on(cycles.size(), Place::kMissing);  // the file of each cycle
    for (std::size_t i = items.size(); i-- > 0;) {
        if (!failed.empty() && failed[i]) continue;
        items.Get(i, item);
        FileIdentity at_new_name;
        const Place place =
            LocateBy([&](const std::string& name) { return planned.Identity(name); }, item,
                     started_ns, times_kept, &at_new_name);
        if (const std::size_t c = cycles.empty() ? kNone : cycle_of(i);
            c != kNone && cycles[c].second == i)
            taken_on[c] = place;
        if (place == Place::kNewName) {
            planned.Move(item.new_name, item.old_name, at_new_name);
            back.push_back(i);
            accounted.emplace_back(item.identity.device, item.identity.inode);
        } else if (place == Place::kOldName) {
            accounted.emplace_back(item.identity.device, item.identity.inode);
        } else {
            trouble.emplace_back(i, place);
        }
    }
    std::sort(accounted.begin(), accounted.end());
    // A shot one of whose files was changed since keeps the batch's names
    // whole: `held_by` names that file, the shot's first so in the batch.
    const std::vector<std::uint32_t> shot_of = ShotOfItems(items);
    const std::vector<JournalItems::Shot>& shots = items.Shots();
    std::vector<std::string> held_by(shots.size());
    std::vector<std::size_t> held;  // items whose shot keeps them where they are
    if (!shot_of.empty()) {
        for (auto t = trouble.rbegin(); t != trouble.rend(); ++t) {
            const std::uint32_t shot = shot_of[t->first];
            if (t->second == Place::kChanged && shot != kAlone && held_by[shot].empty())
                held_by[shot].assign(items.NewName(t->first));
        }
        std::erase_if(back, [&](std::size_t i) {
            const bool stays = shot_of[i] != kAlone && !held_by[shot_of[i]].empty();
            if (stays) held.push_back(i);
            return stays;
        });
    }
    // Lines go out in the batch's order, whichever step found them.
    std::vector<std::pair<std::size_t, std::string>> lines;
    for (const auto& [i, place] : trouble) {
        items.Get(i, item);
        // A file that stepped aside is told of by the row that took it on,
        // under the names the user knows; its own row speaks only while the
        // file still waits under the temporary name.
        if (const std::size_t c = cycles.empty() ? kNone : cycle_of(i); c != kNone) {
            if (cycles[c].first == i && taken_on[c] != Place::kOldName) continue;
            if (cycles[c].second == i) item.old_name.assign(items.OldName(cycles[c].first));
        }
        // A name listed twice: its second rename failed, as the first moved it.
        if (place == Place::kMissing &&
            (item.identity == FileIdentity{} ||
             std::binary_search(accounted.begin(), accounted.end(),
                                std::pair{item.identity.device, item.identity.inode})))
            continue;
        if (place == Place::kMissing) ++report.unaccounted;
        lines.emplace_back(
            i, ErrorLine(i,
                         place == Place::kChanged
                             ? Translate("Journal", "Changed since the batch, left as it is:")
                             : Translate("Journal", "Not found under its new name, left as it is:"),
                         item.new_name, item.old_name));
    }
    const auto shot_name = [&](std::size_t i) {
        return CommonName(items.OldName(shots[shot_of[i]].first));
    };
    for (const std::size_t i : held) {
        items.Get(i, item);
        lines.emplace_back(i, ErrorLine(i, HeldBackReason(shot_name(i), held_by[shot_of[i]]),
                                        item.new_name, item.old_name));
    }
    const auto flush_lines = [&] {
        std::stable_sort(lines.begin(), lines.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& line : lines) errors(line.second);
    };
    if (back.empty()) {
        flush_lines();
        return report;
    }

    // A file that goes back through a name another row of its own gave it
    // waits there until its last row: no stop in between.
    // Such a row moves no file back to its old name.
    std::vector<bool> can_stop(back.size(), true), on_the_way(back.size(), false);
    std::unordered_map<std::string, std::size_t> waiting;
    for (std::size_t k = 0; k < back.size(); ++k) {
        items.Get(back[k], item);
        if (planned.Chained(item.new_name)) {
            if (const auto at = waiting.find(planned.Key(item.new_name)); at != waiting.end()) {
                for (std::size_t m = at->second + 1; m <= k; ++m) can_stop[m] = false;
                on_the_way[at->second] = true;
                waiting.erase(at);
            }
        }
        if (planned.Chained(item.old_name)) waiting[planned.Key(item.old_name)] = k;
    }

    // A cycle whose take-back cannot close would leave a file under a
    // temporary name: what it moved so far goes back to the batch's names,
    // and the rest of it is not tried.
    std::vector<bool> given_up(cycles.size(), false);
    std::size_t open_cycle = kNone;
    std::vector<std::size_t> open_done;  // the open cycle's renames made, as steps of `back`
    std::size_t open_moved = 0;
    std::size_t stranded = 0;
    const auto cycle_at = [&](std::size_t k) { return cycles.empty() ? kNone : cycle_of(back[k]); };
    std::size_t tried = 0;
    const auto wanted = [&](std::size_t k) {
        const std::size_t c = cycle_at(k);
        if (c == kNone || !given_up[c]) return true;
        ++tried;
        if (progress) progress(tried, back.size());
        return false;
    };
    const auto give_up = [&](std::size_t c) {
        given_up[c] = true;
        report.moved -= open_moved;
        for (auto m = open_done.rbegin(); m != open_done.rend(); ++m) {
            const std::string from(items.OldName(back[*m])), to(items.NewName(back[*m]));
            if (folder.Rename(from, to, nullptr)) continue;
            if (!on_the_way[*m]) {
                ++report.moved;  // stays under its old name, which is as good
                continue;
            }
            // Still under the temporary name: the batch's journal finds it there.
            ++stranded;
            ++report.unaccounted;
            lines.emplace_back(back[*m], ErrorLine(back[*m], FailureReason(&folder, to), from, to));
        }
        open_done.clear();
        open_moved = 0;
    };
    RenameInOrder(
        folder, BackRows(items, back, shot_of, std::move(can_stop), wanted), BatchKind::kUndo,
        &store,
        [&](std::size_t k, const JournalItem& row, RowResult result) {
            const bool renamed = result.renamed;
            ++tried;
            if (progress) progress(tried, back.size());
            const std::size_t c = cycle_at(k);
            if (c != open_cycle) {
                open_cycle = c;
                open_done.clear();
                open_moved = 0;
            }
            if (renamed) {
                if (!on_the_way[k]) {
                    ++report.moved;
                    if (c != kNone) ++open_moved;
                }
                if (c != kNone) open_done.push_back(k);
                return;
            }
            if (!result.held_by.empty()) {
                lines.emplace_back(
                    back[k], ErrorLine(back[k], HeldBackReason(shot_name(back[k]), result.held_by),
                                       row.old_name, row.new_name));
                return;
            }
            const std::string reason = FailureReason(&folder, row.new_name);
            if (c != kNone && back[k] == cycles[c].first) {
                // Told with the file's name from the batch, not the temporary one.
                const std::size_t on = cycles[c].second;
                lines.emplace_back(on, ErrorLine(on, reason, items.NewName(on), row.new_name));
            } else {
                lines.emplace_back(back[k], ErrorLine(back[k], reason, row.old_name, row.new_name));
            }
            if (c != kNone) give_up(c);
        },
        stop, [&](const std::string& line) { lines.emplace_back(items.size(), line); });
    // A take-back cut short leaves files under their new names: not done.
    report.stopped = tried < back.size();
    if (changed != nullptr) *changed = report.moved > 0 || stranded > 0;
    flush_lines();
    return report;
}

}  // namespace quillomate
