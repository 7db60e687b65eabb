#include "engine/journal/journal_format.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string_view>
#include <utility>

#include "engine/journal/checksum.h"
#include "engine/text/user_text.h"

namespace quillomate {
namespace {

constexpr std::string_view kMagic = "Quillomate journal 1\n";

// Longer than any file name a system allows (JournalItems holds 24 bits).
constexpr std::size_t kLongestName = 1 << 24;
// Two names and a few numbers.
constexpr std::size_t kLongestLine = 2 * kLongestName + 4096;

// The header's words, and the batch kinds as it names them.
constexpr std::string_view kKindWord = "kind ";
constexpr std::string_view kFolderWord = "\nfolder ";
constexpr std::string_view kFolderIdWord = "\nfolder-id ";
constexpr std::string_view kStartedWord = "\nstarted ";
constexpr std::string_view kItemsWord = "\nitems ";
// Before the list's checksum.
constexpr std::string_view kEndWord = "end ";
constexpr std::pair<BatchKind, std::string_view> kKindNames[] = {
    {BatchKind::kAdd, "add"}, {BatchKind::kRemove, "remove"}, {BatchKind::kUndo, "undo"}};

std::string_view KindName(BatchKind kind) {
    for (const auto& [known, name] : kKindNames)
        if (known == kind) return name;
    return kKindNames[0].second;
}

std::optional<BatchKind> KindNamed(std::string_view name) {
    for (const auto& [kind, known] : kKindNames)
        if (known == name) return kind;
    return std::nullopt;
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
    std::string kind_name;
    std::uint64_t device = 0, inode = 0, count = 0;
    std::int64_t started = 0;
    const bool header = in.Literal(kMagic) && in.Literal(kKindWord) && in.Word(kind_name) &&
                        in.Literal(kFolderWord) && in.Name(record.folder_path) &&
                        in.Literal(kFolderIdWord) && in.Number(device) && in.Literal(" ") &&
                        in.Number(inode) && in.Literal(kStartedWord) && in.Signed(started) &&
                        in.Literal(kItemsWord) && in.Number(count) && in.Literal("\n");
    const std::optional<BatchKind> kind = KindNamed(kind_name);
    if (!header || !kind) return std::nullopt;
    record.kind = *kind;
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

// The two parts of a note's line: its word, and what follows the space
// after it (nullopt where the word is the whole line).
struct NoteLine {
    std::string_view word;
    std::optional<std::string_view> rest;
};

NoteLine SplitNote(std::string_view line) {
    const std::size_t space = line.find(' ');
    if (space == std::string_view::npos) return {line, std::nullopt};
    return {line.substr(0, space), line.substr(space + 1)};
}

// "f INDEX": that row's rename never happened, and its file is nothing to
// take back, wherever it is now.
void TakeFailedNote(std::string_view rest, JournalRecord& record) {
    Reader note(rest);
    std::uint64_t index = 0;
    if (note.Number(index) && note.AtEnd() && index < record.items.size()) {
        if (record.failed.empty()) record.failed.resize(record.items.size(), false);
        record.failed[index] = true;
    }
}

// "shot FIRST COUNT": in order and within the list, or not believed.
void TakeShotNote(std::string_view rest, JournalRecord& record) {
    Reader note(rest);
    std::uint64_t first = 0, count = 0;
    const std::vector<JournalItems::Shot>& shots = record.items.Shots();
    if (note.Number(first) && note.Literal(" ") && note.Number(count) && note.AtEnd() &&
        count > 1 && first < record.items.size() && count <= record.items.size() - first &&
        (shots.empty() || shots.back().first + shots.back().count <= first))
        record.items.AddShot({first, count});
}

// "w INDEX", then "v INDEX DEVICE INODE" once the reservation is made: the
// second tells the first's file.
void TakeReservationNote(std::string_view rest, bool told, JournalRecord& record) {
    Reader note(rest);
    JournalReservation reservation;
    std::uint64_t index = 0;
    if (!note.Number(index) || index >= record.items.size()) return;
    if (told && !(note.Literal(" ") && note.Number(reservation.identity.device) &&
                  note.Literal(" ") && note.Number(reservation.identity.inode)))
        return;
    reservation.index = index;
    if (told && !record.reservations.empty() && record.reservations.back().index == index)
        record.reservations.back() = reservation;
    else
        record.reservations.push_back(reservation);
}

void TakeStateNote(JournalState state, JournalRecord& record) {
    switch (state) {
        case JournalState::kCancelled:
            record.cancelled = true;
            break;
        case JournalState::kClosed:
            record.closed = true;
            break;
        case JournalState::kUndone:
            record.undone = true;
            record.partial = false;
            break;
        case JournalState::kPartial:
            record.partial = true;
            break;
    }
}

constexpr JournalState kStates[] = {JournalState::kCancelled, JournalState::kClosed,
                                    JournalState::kUndone, JournalState::kPartial};

// One line of notes into `record`; a line it does not know is skipped. A
// rename's success ("r") is not taken: where a file went is asked of the
// disk.
void TakeNote(std::string_view line, JournalRecord& record) {
    const NoteLine note = SplitNote(line);
    if (!note.rest) {
        for (const JournalState state : kStates)
            if (note.word == StateWord(state)) TakeStateNote(state, record);
        return;
    }
    if (note.word == NoteWord(JournalNote::kFailed)) TakeFailedNote(*note.rest, record);
    if (note.word == NoteWord(JournalNote::kShot)) TakeShotNote(*note.rest, record);
    if (note.word == NoteWord(JournalNote::kReserving))
        TakeReservationNote(*note.rest, false, record);
    if (note.word == NoteWord(JournalNote::kReserved))
        TakeReservationNote(*note.rest, true, record);
}

// How reading a journal's list of files ended.
enum class ListEnd { kWhole, kUnreadable, kCutShort, kTooLong };

// Reads the `count` items of the list into `record`.
ListEnd ParseItems(PieceParser& in, std::uint64_t count, std::uint64_t size,
                   JournalRecord& record) {
    // A damaged count must not ask for more room than the text can fill: an
    // item's line takes at least this many bytes.
    constexpr std::uint64_t kShortestItem = 14;
    record.items.reserve(std::min<std::uint64_t>(count, size / kShortestItem), size);
    JournalItem item;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::int64_t file_size = 0;
        if (!in.Take([&](Reader& line) {
                return line.Number(item.identity.device) && line.Literal(" ") &&
                       line.Number(item.identity.inode) && line.Literal(" ") &&
                       line.Signed(file_size) && line.Literal(" ") &&
                       line.Signed(item.identity.modified_ns) && line.Literal(" ") &&
                       line.Name(item.old_name) && line.Literal(" ") && line.Name(item.new_name) &&
                       line.Literal("\n");
            }))
            return in.Failed() ? ListEnd::kUnreadable : ListEnd::kCutShort;
        item.identity.size = file_size;
        if (item.old_name.size() >= kLongestName) return ListEnd::kTooLong;
        record.items.push_back(item);
    }
    return ListEnd::kWhole;
}

// Reads the checksum after the list; nullopt where it is not whole.
std::optional<std::uint64_t> ParseChecksum(PieceParser& in) {
    std::uint64_t checksum = 0;
    if (!in.Take([&](Reader& end) {
            std::string hex;
            if (!end.Literal(kEndWord) || !end.Hex16(hex) || !end.Literal("\n")) return false;
            checksum = std::strtoull(hex.c_str(), nullptr, 16);
            return true;
        }))
        return std::nullopt;
    return checksum;
}

// The list of files and its checksum into `record`; false, with `damage`
// said, where they cannot be trusted. Items written before a cut are as
// written, and stay.
bool ParseList(PieceParser& in, std::uint64_t count, std::uint64_t size, JournalRecord& record) {
    switch (ParseItems(in, count, size, record)) {
        case ListEnd::kWhole:
            break;
        case ListEnd::kUnreadable:
            record.damage = Translate("Journal", "it cannot be read");
            record.items.clear();
            return false;
        case ListEnd::kCutShort:
            record.damage = Translate("Journal", "it is cut short in its list of files");
            record.cut_short = true;
            return false;
        case ListEnd::kTooLong:
            record.damage = Translate("Journal", "it is cut short in its list of files");
            record.items.clear();
            return false;
    }
    const std::uint64_t hash = in.EndHashed();
    const std::optional<std::uint64_t> checksum = ParseChecksum(in);
    if (!checksum) {
        record.damage = Translate("Journal", "it is cut short before the end of its list of files");
        record.cut_short = true;
        return false;
    }
    if (*checksum != hash) {
        record.damage = Translate("Journal", "its list of files does not match its checksum");
        record.items.clear();
        return false;
    }
    return true;
}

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
    if (!ParseList(in, *listed, pieces.Size(), record)) return record;
    // The notes after the plan were written without waiting for the disk: a
    // torn one is expected after a crash, and a later note starts on a line
    // of its own.
    std::string line;
    while (in.Take([&](Reader& note) { return note.Line(line); })) TakeNote(line, record);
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
    TextPieces(BatchKind kind, std::string_view folder_path, const FileIdentity& folder,
               std::int64_t started_ns, const RenameRows& rows)
        : rows_(&rows), text_(kMagic) {
        text_ += kKindWord;
        text_ += KindName(kind);
        text_ += kFolderWord;
        PutName(text_, folder_path);
        text_ += kFolderIdWord;
        text_ += std::to_string(folder.device) + " " + std::to_string(folder.inode);
        text_ += kStartedWord;
        text_ += std::to_string(started_ns);
        text_ += kItemsWord;
        text_ += std::to_string(rows.Size()) + "\n";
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
            piece += kEndWord;
            piece += Hex16(hash_) + "\n";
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

std::string_view NoteWord(JournalNote note) {
    switch (note) {
        case JournalNote::kRenamed:
            return "r";
        case JournalNote::kFailed:
            return "f";
        case JournalNote::kShot:
            return "shot";
        case JournalNote::kReserving:
            return "w";
        case JournalNote::kReserved:
            return "v";
    }
    return {};
}

std::string_view StateWord(JournalState state) {
    switch (state) {
        case JournalState::kCancelled:
            return "cancelled";
        case JournalState::kClosed:
            return "closed";
        case JournalState::kUndone:
            return "undone";
        case JournalState::kPartial:
            return "partial";
    }
    return {};
}

JournalStore::NextPiece JournalText(BatchKind kind, const Directory& folder,
                                    const RenameRows& rows) {
    return TextPieces(kind, folder.Path(), folder.FolderIdentity(), NowNs(), rows);
}

JournalStore::NextPiece JournalText(BatchKind kind, std::string_view folder_path,
                                    const FileIdentity& folder, std::int64_t started_ns,
                                    const RenameRows& rows) {
    return TextPieces(kind, folder_path, folder, started_ns, rows);
}

namespace {

// A note's word and its numbers, one line.
void AppendNote(std::string& notes, JournalNote note,
                std::initializer_list<std::uint64_t> numbers) {
    notes += NoteWord(note);
    for (const std::uint64_t number : numbers) {
        notes += ' ';
        notes += std::to_string(number);
    }
    notes += '\n';
}

}  // namespace

void AppendOutcomeNote(std::string& notes, std::size_t index, bool renamed) {
    AppendNote(notes, renamed ? JournalNote::kRenamed : JournalNote::kFailed, {index});
}

void AppendShotNote(std::string& notes, std::size_t first, std::size_t count) {
    AppendNote(notes, JournalNote::kShot, {first, count});
}

void AppendReservingNote(std::string& notes, std::size_t index) {
    AppendNote(notes, JournalNote::kReserving, {index});
}

void AppendReservedNote(std::string& notes, std::size_t index, const FileIdentity& reservation) {
    AppendNote(notes, JournalNote::kReserved, {index, reservation.device, reservation.inode});
}

void AppendStateNote(std::string& notes, JournalState state) {
    notes += StateWord(state);
    notes += '\n';
}

std::string LaterNotes(std::initializer_list<JournalState> states) {
    std::string notes = "\n";
    for (const JournalState state : states) AppendStateNote(notes, state);
    return notes;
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
    const auto last_note_is = [&](JournalState state) {
        return ends->tail.ends_with(LaterNotes({state}));
    };
    look.header.undone = last_note_is(JournalState::kUndone);
    look.header.partial = last_note_is(JournalState::kPartial);
    look.header.closed =
        look.header.undone || look.header.partial || last_note_is(JournalState::kClosed);
    look.settled = look.header.closed;
    return look;
}

}  // namespace quillomate
