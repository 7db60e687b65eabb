#include "engine/journal/journal_format.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string_view>

#include "engine/journal/checksum.h"
#include "engine/text/user_text.h"

namespace quillomate {
namespace {

constexpr std::string_view kMagic = "Quillomate journal 1\n";

// Longer than any file name a system allows (JournalItems holds 24 bits).
constexpr std::size_t kLongestName = 1 << 24;
// Two names and a few numbers.
constexpr std::size_t kLongestLine = 2 * kLongestName + 4096;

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
        if (line.starts_with("shot ")) {
            Reader note(std::string_view(line).substr(5));
            std::uint64_t first = 0, count = 0;
            const std::vector<JournalItems::Shot>& shots = record.items.Shots();
            // In order and within the list, or not believed.
            if (note.Number(first) && note.Literal(" ") && note.Number(count) && note.AtEnd() &&
                count > 1 && first < record.items.size() && count <= record.items.size() - first &&
                (shots.empty() || shots.back().first + shots.back().count <= first))
                record.items.AddShot({first, count});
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

// The text of a new journal, piece by piece, hashed as it goes.
class TextPieces {
  public:
    TextPieces(BatchKind kind, const Directory& folder, const RenameRows& rows)
        : rows_(&rows), text_(kMagic) {
        text_ += "kind ";
        text_ += KindName(kind);
        text_ += "\nfolder ";
        PutName(text_, folder.Path());
        const FileIdentity id = folder.FolderIdentity();
        text_ += "\nfolder-id " + std::to_string(id.device) + " " + std::to_string(id.inode);
        text_ += "\nstarted " + std::to_string(NowNs());
        text_ += "\nitems " + std::to_string(rows.Size()) + "\n";
    }

    bool operator()(std::string& piece) {
        constexpr std::size_t kPiece = 1 << 20;
        if (ended_) return false;
        piece.swap(text_);
        text_.clear();
        while (next_row_ < rows_->Size() && piece.size() < kPiece) {
            NoteShot(next_row_);
            rows_->Row(next_row_++, item_);
            AppendItem(piece, item_);
        }
        hash_ = Fnv1a(piece, hash_);
        if (next_row_ == rows_->Size()) {
            NoteShot(next_row_);
            piece += "end " + Hex16(hash_) + "\n";
            // With the plan, so that a take-back after a kill knows them too;
            // a journal's reader that knows no such note skips it.
            piece += shots_;
            ended_ = true;
        }
        return true;
    }

  private:
    // A shot of several rows ends before row `k` (or the end): a note
    // "shot FIRST COUNT" after the list.
    void NoteShot(std::size_t k) {
        if (k < rows_->Size() && (k == 0 || !rows_->StartsShot(k))) return;
        if (k - shot_start_ > 1) AppendShotNote(shots_, shot_start_, k - shot_start_);
        shot_start_ = k;
    }

    const RenameRows* rows_;
    std::string text_;  // the header, until the first piece takes it
    std::string shots_;
    std::size_t shot_start_ = 0;
    JournalItem item_;
    std::size_t next_row_ = 0;
    std::uint64_t hash_ = kFnvBasis;
    bool ended_ = false;
};

}  // namespace

std::string NewJournalName() {
    std::random_device random;
    char name[64];
    std::snprintf(name, sizeof name, "%020lld-%08x.journal", static_cast<long long>(NowNs()),
                  static_cast<unsigned>(random()));
    return name;
}

JournalStore::NextPiece JournalText(BatchKind kind, const Directory& folder,
                                    const RenameRows& rows) {
    return TextPieces(kind, folder, rows);
}

void AppendOutcomeNote(std::string& notes, std::size_t index, bool renamed) {
    notes += renamed ? "r " : "f ";
    notes += std::to_string(index);
    notes += '\n';
}

void AppendShotNote(std::string& notes, std::size_t first, std::size_t count) {
    notes += "shot " + std::to_string(first) + " " + std::to_string(count) + "\n";
}

void AppendReservingNote(std::string& notes, std::size_t index) {
    notes += "w " + std::to_string(index) + "\n";
}

void AppendReservedNote(std::string& notes, std::size_t index, const FileIdentity& reservation) {
    notes += "v " + std::to_string(index) + " " + std::to_string(reservation.device) + " " +
             std::to_string(reservation.inode) + "\n";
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

}  // namespace quillomate
