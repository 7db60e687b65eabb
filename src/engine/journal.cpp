#include "engine/journal.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <unordered_map>
#include <utility>

#include "engine/batch.h"
#include "engine/name_store.h"
#include "engine/user_text.h"
#include "engine/utf8.h"
#include "platform/shared_work.h"

namespace quillomate {
namespace {

constexpr std::string_view kMagic = "Quillomate journal 1\n";
constexpr std::size_t kFlushAt = 64 * 1024;

// Longer than any file name a system allows (JournalItems holds 24 bits).
constexpr std::size_t kLongestName = 1 << 24;
// Two names and a few numbers.
constexpr std::size_t kLongestLine = 2 * kLongestName + 4096;

constexpr std::uint64_t kFnvBasis = 14695981039346656037ull;

// Continues `hash` over `bytes`: a journal's list is hashed piece by piece.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = kFnvBasis) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

const char* KindName(BatchKind kind) {
    switch (kind) {
        case BatchKind::kAdd:
            return "add";
        case BatchKind::kRemove:
            return "remove";
        case BatchKind::kUndo:
            return "undo";
    }
    return "add";
}

// Names are stored as "<length>:<bytes>", so any byte a name holds (a line
// break, bytes that are not UTF-8) comes back exactly.
void PutName(std::string& out, std::string_view name) {
    out += std::to_string(name.size());
    out += ':';
    out += name;
}

std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Reads the fields of a journal in order; any surprise marks it damaged.
class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    bool Literal(std::string_view expected) {
        if (text_.substr(pos_, expected.size()) != expected) return false;
        pos_ += expected.size();
        return true;
    }
    bool Number(std::uint64_t& value) {
        const std::size_t start = pos_;
        value = 0;
        while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') {
            if (value > (UINT64_MAX - 9) / 10) return false;
            value = value * 10 + static_cast<std::uint64_t>(text_[pos_++] - '0');
        }
        return pos_ > start;
    }
    bool Signed(std::int64_t& value) {
        const bool negative = Literal("-");
        std::uint64_t magnitude = 0;
        if (!Number(magnitude) || magnitude > static_cast<std::uint64_t>(INT64_MAX)) return false;
        value =
            negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
        return true;
    }
    bool Name(std::string& name) {
        std::uint64_t length = 0;
        if (!Number(length) || !Literal(":") || length > text_.size() - pos_) return false;
        name.assign(text_.substr(pos_, length));
        pos_ += length;
        return true;
    }
    bool Word(std::string& word) {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] >= 'a' && text_[pos_] <= 'z') ++pos_;
        word.assign(text_.substr(start, pos_ - start));
        return pos_ > start;
    }
    // Sixteen hexadecimal digits.
    bool Hex16(std::string& hex) {
        if (text_.size() - pos_ < 16) return false;
        hex.assign(text_.substr(pos_, 16));
        if (hex.find_first_not_of("0123456789abcdef") != std::string::npos) return false;
        pos_ += 16;
        return true;
    }
    // The rest of a line that has its end here; the end is passed over.
    bool Line(std::string& line) {
        const std::size_t cut = text_.find('\n', pos_);
        if (cut == std::string_view::npos) return false;
        line.assign(text_.substr(pos_, cut - pos_));
        pos_ = cut + 1;
        return true;
    }
    std::size_t pos() const { return pos_; }
    bool AtEnd() const { return pos_ >= text_.size(); }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
};

// Reads the header into `record` and gives the number of files listed after
// it; nullopt when `in` does not begin with a whole header.
std::optional<std::uint64_t> ParseHeader(Reader& in, JournalRecord& record) {
    std::string kind;
    std::uint64_t device = 0, inode = 0, count = 0;
    std::int64_t started = 0;
    const bool header = in.Literal(kMagic) && in.Literal("kind ") && in.Word(kind) &&
                        in.Literal("\nfolder ") && in.Name(record.folder_path) &&
                        in.Literal("\nfolder-id ") && in.Number(device) && in.Literal(" ") &&
                        in.Number(inode) && in.Literal("\nstarted ") && in.Signed(started) &&
                        in.Literal("\nitems ") && in.Number(count) && in.Literal("\n");
    if (!header || (kind != "add" && kind != "remove" && kind != "undo")) return std::nullopt;
    record.kind = kind == "add"      ? BatchKind::kAdd
                  : kind == "remove" ? BatchKind::kRemove
                                     : BatchKind::kUndo;
    record.folder = FileIdentity{device, inode, 0, 0};
    record.started_ns = started;
    return count;
}

// A journal's bytes as they are parsed: only what is not parsed yet is
// held, a piece of about a megabyte or two.
class PieceParser {
  public:
    explicit PieceParser(JournalStore::Pieces& pieces) : pieces_(pieces) {}

    // Runs `parse` on the bytes not parsed yet, reading more while it fails
    // for want of them; false when it fails with every byte read, or with
    // more bytes than any line of a journal holds: a journal damaged after
    // its header is not read to its end.
    template <typename Parse>
    bool Take(Parse&& parse) {
        for (;;) {
            Reader in(std::string_view(buffer_).substr(pos_));
            if (parse(in)) {
                pos_ += in.pos();
                return true;
            }
            if (buffer_.size() - pos_ > kLongestLine || !More()) return false;
        }
    }
    // Ends the part the checksum covers; gives its hash.
    std::uint64_t EndHashed() {
        hash_ = Fnv1a(std::string_view(buffer_).substr(0, pos_), hash_);
        buffer_.erase(0, pos_);
        pos_ = 0;
        hashing_ = false;
        return hash_;
    }
    bool Failed() const { return pieces_.Failed(); }

  private:
    bool More() {
        if (ended_) return false;
        if (hashing_) hash_ = Fnv1a(std::string_view(buffer_).substr(0, pos_), hash_);
        buffer_.erase(0, pos_);
        pos_ = 0;
        if (!pieces_.Next(buffer_)) ended_ = true;
        return !ended_ || !buffer_.empty();
    }

    JournalStore::Pieces& pieces_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::uint64_t hash_ = kFnvBasis;
    bool hashing_ = true;
    bool ended_ = false;
};

JournalRecord Parse(const std::string& name, JournalStore::Pieces& pieces) {
    JournalRecord record;
    record.name = name;
    PieceParser in(pieces);
    std::optional<std::uint64_t> listed;
    in.Take([&](Reader& header) { return (listed = ParseHeader(header, record)).has_value(); });
    if (!listed || *listed > pieces.Size()) {
        record.damage = in.Failed() ? Translate("Journal", "it cannot be read")
                                    : Translate("Journal", "its beginning is damaged");
        return record;
    }
    const std::uint64_t count = *listed;
    // A damaged count must not ask for more room than the text can fill: an
    // item's line takes at least this many bytes.
    constexpr std::uint64_t kShortestItem = 14;
    record.items.reserve(std::min<std::uint64_t>(count, pieces.Size() / kShortestItem),
                         pieces.Size());
    JournalItem item;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::int64_t size = 0;
        if (!in.Take([&](Reader& line) {
                return line.Number(item.identity.device) && line.Literal(" ") &&
                       line.Number(item.identity.inode) && line.Literal(" ") && line.Signed(size) &&
                       line.Literal(" ") && line.Signed(item.identity.modified_ns) &&
                       line.Literal(" ") && line.Name(item.old_name) && line.Literal(" ") &&
                       line.Name(item.new_name) && line.Literal("\n");
            })) {
            if (in.Failed()) {
                record.damage = Translate("Journal", "it cannot be read");
                record.items.clear();
                return record;
            }
            // Written in order: the items before the cut are as written.
            record.damage = Translate("Journal", "it is cut short in its list of files");
            record.cut_short = true;
            return record;
        }
        item.identity.size = size;
        if (item.old_name.size() >= kLongestName) {
            record.damage = Translate("Journal", "it is cut short in its list of files");
            record.items.clear();
            return record;
        }
        record.items.push_back(item);
    }
    const std::uint64_t hash = in.EndHashed();
    std::uint64_t checksum = 0;
    if (!in.Take([&](Reader& end) {
            std::string hex;
            if (!end.Literal("end ") || !end.Hex16(hex) || !end.Literal("\n")) return false;
            checksum = std::strtoull(hex.c_str(), nullptr, 16);
            return true;
        })) {
        record.damage = Translate("Journal", "it is cut short before the end of its list of files");
        record.cut_short = true;
        return record;
    }
    if (checksum != hash) {
        record.damage = Translate("Journal", "its list of files does not match its checksum");
        record.items.clear();
        return record;
    }
    // The notes after the plan were written without waiting for the disk: a
    // torn one is expected after a crash, and a later note starts on a line
    // of its own. Where a file went is asked of the disk; but a rename noted
    // as failed ("f 13") never happened, and its file is nothing to take
    // back, wherever it is now. Rows without a note may have been renamed.
    std::string line;
    while (in.Take([&](Reader& note) { return note.Line(line); })) {
        if (line == "closed") record.closed = true;
        if (line == "undone") {
            record.undone = true;
            record.partial = false;
        }
        if (line == "partial") record.partial = true;
        if (line == "cancelled") record.cancelled = true;
        if (line.starts_with("f ")) {
            Reader note(std::string_view(line).substr(2));
            std::uint64_t index = 0;
            if (note.Number(index) && note.AtEnd() && index < record.items.size()) {
                if (record.failed.empty()) record.failed.resize(record.items.size(), false);
                record.failed[index] = true;
            }
        }
        if (line.starts_with("w ") || line.starts_with("v ")) {
            Reader note(std::string_view(line).substr(2));
            JournalReservation reservation;
            std::uint64_t index = 0;
            const bool told = line[0] == 'v';
            if (note.Number(index) && index < record.items.size() &&
                (!told || (note.Literal(" ") && note.Number(reservation.identity.device) &&
                           note.Literal(" ") && note.Number(reservation.identity.inode)))) {
                reservation.index = index;
                if (told && !record.reservations.empty() &&
                    record.reservations.back().index == index)
                    record.reservations.back() = reservation;
                else
                    record.reservations.push_back(reservation);
            }
        }
    }
    return record;
}

std::string JournalName() {
    std::random_device random;
    char name[64];
    std::snprintf(name, sizeof name, "%020lld-%08x.journal", static_cast<long long>(NowNs()),
                  static_cast<unsigned>(random()));
    return name;
}

// A journal as its header and last note tell it, without its list of files.
struct JournalLook {
    JournalRecord header;  // no items; `closed` and `undone` from the last note
    bool header_read = false;
    bool settled = false;  // its last note closes it
    std::uint64_t size = 0;
};

std::optional<JournalLook> LookAt(JournalStore& store, const std::string& name) {
    // A header holds one path of at most PATH_MAX bytes and a few numbers.
    constexpr std::size_t kHeadBytes = 8192;
    const auto ends = store.ReadEnds(name, kHeadBytes, 16);
    if (!ends) return std::nullopt;
    JournalLook look;
    look.header.name = name;
    look.size = ends->size;
    Reader in(ends->head);
    look.header_read = ParseHeader(in, look.header).has_value();
    if (!look.header_read && ends->head.size() >= kHeadBytes) {
        // A folder path longer than the head: read it all.
        if (const auto text = store.Read(name)) {
            Reader whole(*text);
            look.header_read = ParseHeader(whole, look.header).has_value();
        }
    }
    // The last note of a finished batch is "closed", or "undone" or
    // "partial" after it.
    look.header.undone = ends->tail.ends_with("\nundone\n");
    look.header.partial = ends->tail.ends_with("\npartial\n");
    look.header.closed =
        look.header.undone || look.header.partial || ends->tail.ends_with("\nclosed\n");
    look.settled = look.header.closed;
    return look;
}

// The batch an undo of its folder would take back: finished, not undone.
bool Undoable(const JournalLook& look) {
    return look.header_read && look.header.kind != BatchKind::kUndo && look.header.closed &&
           !look.header.undone && !look.header.partial;
}

// A batch undone but for files found under neither name, which the next undo
// of its folder tries once more.
bool Retryable(const JournalLook& look) {
    return look.header_read && look.header.kind != BatchKind::kUndo && look.header.partial;
}

// Deletes settled journals beyond the newest kJournalsKept, but keeps each
// folder's undoable batch while those kept for it stay within
// kExtraJournalBytes. Only the journals' ends are read.
void Prune(JournalStore& store) {
    const std::vector<std::string> names = store.Names();
    if (names.size() <= kJournalsKept) return;
    std::vector<FileIdentity> folders;  // whose undoable batch is already kept
    std::uint64_t extra = 0;
    std::size_t newer = 0;
    for (auto name = names.rbegin(); name != names.rend(); ++name, ++newer) {
        const auto look = LookAt(store, *name);
        // Unreadable or not yet settled (running, perhaps): it waits for the
        // recovery.
        if (!look || !look->settled) continue;
        bool folders_last = false;
        if (Undoable(*look)) {
            const FileIdentity& folder = look->header.folder;
            folders_last = std::none_of(folders.begin(), folders.end(),
                                        [&](const FileIdentity& f) { return f.SameFile(folder); });
            if (folders_last) folders.push_back(folder);
        }
        if (newer < kJournalsKept) continue;
        // A batch whose missing files the next undo tries again is kept too,
        // but it is not the batch that undo goes on to.
        if ((folders_last || Retryable(*look)) && extra + look->size <= kExtraJournalBytes) {
            extra += look->size;
            continue;
        }
        store.Remove(*name);
    }
}

// Where the file of `item` is now.
enum class Place { kNewName, kOldName, kChanged, kMissing };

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

// `identity(name)` tells which file a name holds.
template <typename IdentityOf>
Place LocateBy(IdentityOf&& identity, const JournalItem& item, std::int64_t started_ns,
               bool times_kept) {
    if (const auto now = identity(item.new_name)) {
        if (UnchangedSince(*now, item.identity, started_ns, times_kept)) return Place::kNewName;
        if (now->SameFile(item.identity)) return Place::kChanged;
    }
    if (const auto old = identity(item.old_name); old && old->SameFile(item.identity))
        return Place::kOldName;
    return Place::kMissing;
}

Place Locate(Directory& folder, const JournalItem& item, std::int64_t started_ns) {
    return LocateBy([&](const std::string& name) { return folder.Identity(name); }, item,
                    started_ns, folder.RenameKeepsTimes());
}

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

// The pairs of items (aside, on) where item `on` takes on the file that item
// `aside` moved: its old name is the name `aside` gave that same file. A
// renumber's cycle goes through a temporary name so.
std::vector<std::pair<std::size_t, std::size_t>> MovesAside(const JournalItems& items) {
    std::vector<std::size_t> freed;
    freed.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) freed.push_back(NameHash(items.OldName(i)));
    std::sort(freed.begin(), freed.end());
    std::unordered_map<std::string_view, std::size_t> given;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (std::binary_search(freed.begin(), freed.end(), NameHash(items.NewName(i))))
            given[items.NewName(i)] = i;
    std::vector<std::pair<std::size_t, std::size_t>> moves;
    for (std::size_t j = 0; j < items.size() && !given.empty(); ++j) {
        const auto at = given.find(items.OldName(j));
        if (at != given.end() && at->second < j && !(items.Identity(j) == FileIdentity{}) &&
            items.Identity(j).SameFile(items.Identity(at->second)))
            moves.emplace_back(at->second, j);
    }
    return moves;
}

// Whether each item only moves a file aside for a later one.
std::vector<bool> ItemsAside(const JournalItems& items) {
    std::vector<bool> aside(items.size(), false);
    for (const auto& move : MovesAside(items)) aside[move.first] = true;
    return aside;
}

// The renames that take the files `back` (indices into `items`) back: each
// row an item with its names the other way round.
class BackRows final : public RenameRows {
  public:
    BackRows(const JournalItems& items, const std::vector<std::size_t>& back,
             std::vector<bool> can_stop, std::function<bool(std::size_t)> wanted)
        : items_(items), back_(back), can_stop_(std::move(can_stop)), wanted_(std::move(wanted)) {}
    std::size_t Size() const override { return back_.size(); }
    void Row(std::size_t k, JournalItem& row) const override {
        row.old_name.assign(items_.NewName(back_[k]));
        row.new_name.assign(items_.OldName(back_[k]));
        row.identity = items_.Identity(back_[k]);
    }
    bool CanStopBefore(std::size_t k) const override { return can_stop_[k]; }
    bool Wanted(std::size_t k) const override { return wanted_(k); }

  private:
    const JournalItems& items_;
    const std::vector<std::size_t>& back_;
    std::vector<bool> can_stop_;
    std::function<bool(std::size_t)> wanted_;
};

// Moves every file of `items` that is still under its new name back to its
// old one, in reverse order so that chains of renames unwind; items noted in
// `failed` (when not empty) were never renamed. Journalled as an undo;
// returns the files moved back. `changed`, when given, hears whether any
// file now has another name than before.
TakeBackReport TakeBack(JournalStore& store, Directory& folder, const JournalItems& items,
                        const std::vector<bool>& failed, std::int64_t started_ns,
                        const LineSink& errors, StopFlag stop, const ProgressSink& progress,
                        bool* changed = nullptr) {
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
        const Place place =
            LocateBy([&](const std::string& name) { return planned.Identity(name); }, item,
                     started_ns, times_kept);
        if (const std::size_t c = cycles.empty() ? kNone : cycle_of(i);
            c != kNone && cycles[c].second == i)
            taken_on[c] = place;
        if (place == Place::kNewName) {
            if (const auto now = planned.Identity(item.new_name))
                planned.Move(item.new_name, item.old_name, *now);
            back.push_back(i);
            accounted.emplace_back(item.identity.device, item.identity.inode);
        } else if (place == Place::kOldName) {
            accounted.emplace_back(item.identity.device, item.identity.inode);
        } else {
            trouble.emplace_back(i, place);
        }
    }
    std::sort(accounted.begin(), accounted.end());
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
        folder, BackRows(items, back, std::move(can_stop), wanted), BatchKind::kUndo, &store,
        [&](std::size_t k, const JournalItem& row, bool renamed) {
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

// One line of the journal's list of files.
void AppendItem(std::string& text, const JournalItem& item) {
    text += std::to_string(item.identity.device);
    text += ' ';
    text += std::to_string(item.identity.inode);
    text += ' ';
    text += std::to_string(item.identity.size);
    text += ' ';
    text += std::to_string(item.identity.modified_ns);
    text += ' ';
    PutName(text, item.old_name);
    text += ' ';
    PutName(text, item.new_name);
    text += '\n';
}

JournalRecord ReadJournal(JournalStore& store, const std::string& name) {
    JournalRecord record;
    record.name = name;
    try {
        if (const auto pieces = store.ReadInPieces(name)) return Parse(name, *pieces);
        record.damage = Translate("Journal", "it cannot be read");
    } catch (const std::bad_alloc&) {
        record.damage = Translate("Journal", "it is too big to be read");
    }
    return record;
}

}  // namespace

BatchJournal::BatchJournal(JournalStore& store, BatchKind kind, const Directory& folder,
                           const RenameRows& rows)
    : store_(store), kind_(kind), name_(JournalName()) {
    std::string text(kMagic);
    text += "kind ";
    text += KindName(kind);
    text += "\nfolder ";
    PutName(text, folder.Path());
    const FileIdentity id = folder.FolderIdentity();
    text += "\nfolder-id " + std::to_string(id.device) + " " + std::to_string(id.inode);
    text += "\nstarted " + std::to_string(NowNs());
    text += "\nitems " + std::to_string(rows.Size()) + "\n";
    // Written in pieces, hashed as they go: the text of a million rows is
    // never held whole.
    constexpr std::size_t kPiece = 1 << 20;
    JournalItem item;
    std::size_t next_row = 0;
    std::uint64_t hash = kFnvBasis;
    bool ended = false;
    const auto next = [&](std::string& piece) {
        if (ended) return false;
        piece.swap(text);
        text.clear();
        while (next_row < rows.Size() && piece.size() < kPiece) {
            rows.Row(next_row++, item);
            AppendItem(piece, item);
        }
        hash = Fnv1a(piece, hash);
        if (next_row == rows.Size()) {
            char end[32];
            std::snprintf(end, sizeof end, "end %016llx\n", static_cast<unsigned long long>(hash));
            piece += end;
            ended = true;
        }
        return true;
    };
    std::string error;
    if (!store_.CreateDurableInPieces(name_, next, error, &hold_))
        throw BatchNotStarted(
            Fill(Translate("Journal",
                           "Nothing was renamed: the batch's journal could not be written, so "
                           "the batch could not have been taken back (%1)"),
                 {error}));
}

BatchJournal::~BatchJournal() { Flush(); }

void BatchJournal::Outcome(std::size_t index, bool renamed) {
    pending_ += renamed ? "r " : "f ";
    pending_ += std::to_string(index);
    pending_ += '\n';
    if (pending_.size() >= kFlushAt) Flush();
}

void BatchJournal::Close(bool cancelled) {
    if (closed_) return;
    closed_ = true;
    if (cancelled) pending_ += "cancelled\n";
    pending_ += "closed\n";
    Flush();
    hold_.reset();
    // After the batch, not before: its first rename waits for nothing. An
    // undo's store is pruned once the batch it took back says so.
    if (kind_ != BatchKind::kUndo) Prune(store_);
}

void BatchJournal::Reserving(std::size_t index) {
    pending_ += "w " + std::to_string(index) + "\n";
    Flush();
}

void BatchJournal::Reserved(std::size_t index, const FileIdentity& reservation) {
    pending_ += "v " + std::to_string(index) + " " + std::to_string(reservation.device) + " " +
                std::to_string(reservation.inode) + "\n";
    Flush();
}

void BatchJournal::Flush() {
    if (pending_.empty()) return;
    if (!store_.Append(name_, pending_)) note_failed_ = true;
    pending_.clear();
}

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
    const std::function<void(std::size_t k, const JournalItem& row, bool renamed)>& done,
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
    for (std::size_t k = 0; k < rows.Size(); ++k) {
        if (stop != nullptr && stop->load(std::memory_order_relaxed) && rows.CanStopBefore(k)) {
            stopped = true;
            break;
        }
        if (!rows.Wanted(k)) {
            if (journal) journal->Outcome(k, false);
            continue;
        }
        notes.k = k;
        rows.Row(k, row);
        // A name the folder cannot hold (or that would hide the file) never
        // reaches the system; but an undo gives back the file's own earlier
        // name, which the system held ("CON.jpg" on Windows).
        const bool ok = (kind == BatchKind::kUndo || folder.CanHoldName(row.new_name)) &&
                        folder.Rename(row.old_name, row.new_name, journal ? &notes : nullptr);
        if (journal) journal->Outcome(k, ok);
        if (ok) ++renamed;
        done(k, row, ok);
    }
    if (journal) {
        journal->Close(stopped);
        if (journal->NoteFailed() && errors) errors(Translate("Journal", kJournalNotesFailed));
    }
    return renamed;
}

std::vector<JournalRecord> ReadJournals(JournalStore& store) {
    std::vector<JournalRecord> records;
    for (const std::string& name : store.Names()) records.push_back(ReadJournal(store, name));
    return records;
}

namespace {

// A batch killed inside a cycle of names leaves a file under the temporary
// name its row gave it, before the row that takes it on, and that name may
// wait for renames the batch never made. Kept, the batch takes back that
// cycle's renames (journalled as an undo), so that every file has its old
// name or its new one.
void TakeBackOpenCycles(JournalStore& store, Directory& folder, const JournalRecord& record,
                        const LineSink& errors) {
    const JournalItems& items = record.items;
    JournalItem then;
    for (const auto& [aside, on] : MovesAside(items)) {
        items.Get(on, then);
        if (Locate(folder, then, record.started_ns) != Place::kOldName) continue;
        // The cycle's rows lie between the two.
        JournalItems cycle;
        std::vector<bool> failed;
        for (std::size_t k = aside; k <= on; ++k) {
            cycle.push_back(items[k]);
            failed.push_back(!record.failed.empty() && record.failed[k]);
        }
        TakeBack(store, folder, cycle, failed, record.started_ns, errors, nullptr, {});
    }
}

// Settles the unfinished batch `record` in `folder` (null when it is gone).
TakeBackReport SettleIn(JournalStore& store, Directory* folder, const JournalRecord& record,
                        bool take_back, const LineSink& errors, StopFlag stop,
                        const ProgressSink& progress) {
    TakeBackReport report;
    if (folder != nullptr) {
        // The fallback rename reserves a new name with an empty file first; a
        // crash can leave one behind where the file itself never moved. Only
        // those the journal knows of are removed, and only while they are
        // still the empty reservation.
        for (const JournalReservation& reservation : record.reservations) {
            const JournalItem item = record.items[reservation.index];
            if (Locate(*folder, item, record.started_ns) == Place::kNewName) continue;
            const auto there = folder->Identity(item.new_name);
            if (!there || there->SameFile(item.identity)) continue;
            const bool identified =
                reservation.identity.device != 0 || reservation.identity.inode != 0;
            if (identified && !there->SameFile(reservation.identity)) continue;  // not ours
            if (identified && folder->RemoveReservation(item.new_name, reservation.identity))
                continue;
            if (there->size == 0)
                errors(Fill(Translate("Journal",
                                      "An empty file the batch may have made is left as it is: "
                                      "\"%1\""),
                            {EscapeControlCharacters(item.new_name)}));
        }
        if (take_back)
            report = TakeBack(store, *folder, record.items, record.failed, record.started_ns,
                              errors, stop, progress);
        else
            TakeBackOpenCycles(store, *folder, record, errors);
    } else if (take_back) {
        // Nothing left to look in: keeping the journal would only ask again.
        errors(Fill(Translate("Journal",
                              "The folder %1 is gone or is another folder now: nothing "
                              "was taken back."),
                    {EscapeControlCharacters(record.folder_path)}));
    }
    report.interrupted = true;
    // Files it could not find stay findable through the journal. One taken
    // back is no batch for a later undo.
    if (report.Complete())
        store.Append(record.name,
                     take_back && folder != nullptr ? "\nclosed\nundone\n" : "\nclosed\n");
    Prune(store);
    return report;
}

}  // namespace

namespace {

// Calls `visit(name, look)` for the journals of `folder`, told by their
// headers, newest first, until it returns true. Only the ends are read:
// after a batch on a million files each journal is tens of megabytes.
template <typename Visit>
void VisitFolderJournals(JournalStore& store, const Directory& folder, Visit&& visit) {
    const FileIdentity id = folder.FolderIdentity();
    const std::vector<std::string> names = store.Names();
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        const auto look = LookAt(store, *name);
        if (look && look->header_read && look->header.folder.SameFile(id) && visit(*name, *look))
            return;
    }
}

}  // namespace

std::optional<JournalRecord> LastUndoableBatch(JournalStore& store, const Directory& folder) {
    std::optional<JournalRecord> found;
    VisitFolderJournals(store, folder, [&](const std::string& name, const JournalLook& look) {
        if (!Undoable(look)) return false;
        JournalRecord record = ReadJournal(store, name);
        if (!record.damage.empty() || !record.closed || record.undone) return false;
        found = std::move(record);
        return true;
    });
    return found;
}

bool HasUndoableBatch(JournalStore& store, const Directory& folder) {
    bool found = false;
    VisitFolderJournals(store, folder, [&](const std::string&, const JournalLook& look) {
        // An interrupted batch is what the undo takes back first.
        found = look.header.kind != BatchKind::kUndo &&
                (!look.settled || Undoable(look) || Retryable(look));
        return found;
    });
    return found;
}

bool HasInterruptedBatch(JournalStore& store, const Directory& folder) {
    bool interrupted = false;
    VisitFolderJournals(store, folder, [&](const std::string& name, const JournalLook& look) {
        interrupted = !look.settled && !store.InUse(name);
        return true;  // only the folder's last batch counts
    });
    return interrupted;
}

TakeBackReport UndoLastBatch(JournalStore& store, Directory& folder, const LineSink& errors,
                             StopFlag stop, const ProgressSink& progress) {
    std::optional<TakeBackReport> done;
    // Batches partly undone whose missing files are still not found: given
    // up once the undo goes on to an older batch.
    std::vector<std::string> passed;
    // A batch with files found under neither name does not block the
    // folder's history: it is marked so, and the next undo tries it first.
    const auto mark = [&](const std::string& name, const TakeBackReport& report,
                          std::string_view closing) {
        if (report.Complete())
            store.Append(name, std::string(closing) + "undone\n");
        else if (!report.stopped)
            store.Append(name, std::string(closing) + "partial\n");
    };
    VisitFolderJournals(store, folder, [&](const std::string& name, const JournalLook& look) {
        if (Retryable(look)) {
            const JournalRecord record = ReadJournal(store, name);
            if (!record.partial) return false;
            if (!record.damage.empty()) {
                passed.push_back(name);
                return false;
            }
            std::vector<std::string> lines;
            bool changed = false;
            const TakeBackReport report = TakeBack(
                store, folder, record.items, record.failed, record.started_ns,
                [&](const std::string& line) { lines.push_back(line); }, stop, progress, &changed);
            if (!changed && !report.stopped) {
                passed.push_back(name);
                return false;
            }
            for (const std::string& line : lines) errors(line);
            mark(name, report, "\n");
            done = report;
            return true;
        }
        if (look.settled && !Undoable(look)) return false;
        if (!look.settled && store.InUse(name))
            throw BatchNotStarted(
                Translate("Journal",
                          "A batch on this folder is running in another program: it can be undone "
                          "once it has ended."));
        JournalRecord record = ReadJournal(store, name);
        if (record.undone) return false;
        if (!record.damage.empty()) {
            // Settled here, or it would stay the folder's unsettled batch for
            // ever: the files its list still holds in full are taken back.
            const std::string closing = look.settled ? "\n" : "\nclosed\n";
            if (record.kind == BatchKind::kUndo || look.header.kind == BatchKind::kUndo) {
                if (!look.settled) store.Append(name, closing);
                return false;
            }
            errors(Fill(Translate("Journal",
                                  "The journal of a batch on this folder is damaged (%1): only "
                                  "the files it still lists in full were looked for."),
                        {record.damage}));
            if (!record.cut_short || record.items.empty()) {
                // Nothing it says can be trusted: this undo settles it, the
                // next goes on to the batch before.
                store.Append(name, closing + "undone\n");
                done = TakeBackReport{};
                done->interrupted = !look.settled;
                return true;
            }
            done = TakeBack(store, folder, record.items, record.failed, record.started_ns, errors,
                            stop, progress);
            done->interrupted = !look.settled;
            mark(name, *done, closing);
            return true;
        }
        if (!record.closed) {
            if (record.kind == BatchKind::kUndo) {
                // An undo cut short: what it moved back stays back, and the
                // batch it undid is still there to finish.
                store.Append(record.name, "\nclosed\n");
                return false;
            }
            done = SettleIn(store, &folder, record, true, errors, stop, progress);
            if (!done->Complete()) mark(record.name, *done, "\nclosed\n");
            return true;
        }
        done = TakeBack(store, folder, record.items, record.failed, record.started_ns, errors, stop,
                        progress);
        mark(record.name, *done, "\n");
        return true;
    });
    for (const std::string& name : passed) store.Append(name, "\nundone\n");
    Prune(store);
    if (!done)
        throw BatchNotStarted(Translate("Journal", "There is no batch to undo in this folder."));
    return *done;
}

std::size_t FileCount(const JournalRecord& record) {
    const std::vector<bool> aside = ItemsAside(record.items);
    return record.items.size() -
           static_cast<std::size_t>(std::count(aside.begin(), aside.end(), true));
}

std::size_t CountRenamed(FileSystem& fs, const JournalRecord& record) {
    std::size_t renamed = 0;
    if (!record.damage.empty()) return 0;
    if (const auto folder = fs.Enter(record.folder_path);
        folder && folder->FolderIdentity().SameFile(record.folder)) {
        const std::vector<bool> aside = ItemsAside(record.items);
        JournalItem item;
        for (std::size_t i = 0; i < record.items.size(); ++i) {
            if (aside[i]) continue;
            record.items.Get(i, item);
            if (Locate(*folder, item, record.started_ns) == Place::kNewName) ++renamed;
        }
    }
    return renamed;
}

std::vector<UnfinishedBatch> FindUnfinishedBatches(JournalStore& store, FileSystem& fs) {
    std::vector<UnfinishedBatch> unfinished;
    const std::vector<std::string> names = store.Names();
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        // A settled journal is told by its last note and never read whole.
        const auto look = LookAt(store, *name);
        if (look && look->settled) continue;
        UnfinishedBatch batch;
        if (store.InUse(*name)) {
            batch.running = true;
            if (look) batch.record = look->header;
            batch.record.name = *name;
            unfinished.push_back(std::move(batch));
            continue;
        }
        batch.record = ReadJournal(store, *name);
        if (batch.record.closed) continue;
        batch.renamed = CountRenamed(fs, batch.record);
        unfinished.push_back(std::move(batch));
    }
    return unfinished;
}

TakeBackReport SettleUnfinishedBatch(JournalStore& store, FileSystem& fs,
                                     const JournalRecord& record, bool take_back,
                                     const LineSink& errors, StopFlag stop,
                                     const ProgressSink& progress) {
    if (store.InUse(record.name)) return TakeBackReport{};  // it runs on
    if (!record.damage.empty()) {
        // Never acted on: what it says cannot be trusted. Reported once, then
        // set aside.
        store.Append(record.name, "\nclosed\n");
        TakeBackReport report;
        report.interrupted = true;
        return report;
    }
    auto folder = fs.Enter(record.folder_path);
    if (folder && !folder->FolderIdentity().SameFile(record.folder)) folder.reset();
    return SettleIn(store, folder.get(), record, take_back, errors, stop, progress);
}

std::unordered_map<std::string, std::string> NamesBeforeBatches(
    JournalStore& store, const Directory& folder, const std::vector<std::string>& names) {
    std::unordered_map<std::string, std::string> before;
    std::unordered_map<std::string_view, bool> wanted;
    for (const std::string& name : names) wanted.emplace(name, false);
    std::size_t left = wanted.size();
    VisitFolderJournals(store, folder, [&](const std::string& name, const JournalLook& look) {
        if (look.header.kind != BatchKind::kAdd || look.header.undone) return false;
        const JournalRecord record = ReadJournal(store, name);
        if (!record.damage.empty()) return false;
        const JournalItems& items = record.items;
        // A renumber's cycle passes a file through a name of its own: the
        // row that took it on and the one that moved it aside.
        std::unordered_map<std::size_t, std::size_t> aside_of;
        for (const auto& [aside, on] : MovesAside(items)) aside_of.emplace(on, aside);
        for (std::size_t i = 0; i < items.size() && left > 0; ++i) {
            // A rename noted as failed wrote no name.
            if (!record.failed.empty() && record.failed[i]) continue;
            const auto want = wanted.find(items.NewName(i));
            if (want == wanted.end() || want->second) continue;
            const auto aside = aside_of.find(i);
            const std::string_view old_name =
                items.OldName(aside != aside_of.end() ? aside->second : i);
            want->second = true;
            --left;
            before.emplace(std::string(want->first), std::string(old_name));
        }
        return left == 0;
    });
    return before;
}

WrittenFrom JournalledNames(JournalStore* store, std::shared_ptr<const Directory> folder) {
    if (store == nullptr || folder == nullptr) return {};
    return [store, folder](const std::vector<std::string>& names) {
        return NamesBeforeBatches(*store, *folder, names);
    };
}

}  // namespace quillomate
