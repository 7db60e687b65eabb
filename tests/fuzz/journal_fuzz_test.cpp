// The journal's reader on journals made by its writer and then damaged: it
// never fails but by saying so in `damage`, reads the same whatever pieces
// the store hands it, and what it reads as sound, written again, reads the
// same once more.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/journal/journal_format.h"
#include "fuzz/mutations.h"

namespace quillomate {
namespace {

// One journal, handed out in pieces of `piece` bytes: the reader must not
// care where they end.
class OneJournalStore final : public JournalStore {
  public:
    // `piece` must be above zero unless the text is empty: Cut steps forward by it, so with zero
    // its Next would return true for ever without adding a byte. An empty text ends at the first
    // call whatever the size.
    OneJournalStore(std::string text, std::size_t piece) : text_(std::move(text)), piece_(piece) {}

    std::string Location() const override { return "/state"; }
    // The tests only read from the store, so creating, appending and locking refuse and change
    // nothing.
    bool CreateDurableInPieces(const std::string&, const NextPiece&, std::string&,
                               std::unique_ptr<Hold>*) override {
        return false;
    }
    bool InUse(const std::string&) override { return false; }
    LockResult LockFolder(const std::string&, std::unique_ptr<Hold>&, std::string&) override {
        return LockResult::kFailed;
    }
    bool Append(const std::string&, std::string_view) override { return false; }
    std::optional<std::string> Read(const std::string&) override { return text_; }
    // The pieces look into text_ without a copy, so they may not outlive the store. Parsed keeps
    // its store until ReadJournal has returned.
    std::unique_ptr<Pieces> ReadInPieces(const std::string&) override {
        class Cut final : public Pieces {
          public:
            Cut(std::string_view text, std::size_t piece) : text_(text), piece_(piece) {}
            // Adds to what `bytes` already holds instead of replacing it. A text of 7 bytes in
            // pieces of 3 comes as 3, 3 and 1 bytes, then false.
            bool Next(std::string& bytes) override {
                if (at_ >= text_.size()) return false;
                bytes += text_.substr(at_, piece_);
                // Steps by the full size even when substr gave fewer bytes at the end, so at_ can
                // pass the end (9 for a text of 7); hence the >= in the check.
                at_ += piece_;
                return true;
            }
            bool Failed() const override { return false; }
            std::uint64_t Size() const override { return text_.size(); }

          private:
            std::string_view text_;
            std::size_t piece_;
            std::size_t at_ = 0;
        };
        return std::make_unique<Cut>(text_, piece_);
    }
    std::vector<std::string> Names() override { return {"j"}; }
    void Remove(const std::string&) override {}

  private:
    std::string text_;
    std::size_t piece_;
};

JournalRecord Parsed(const std::string& text, std::size_t piece) {
    OneJournalStore store(text, piece);
    return ReadJournal(store, "j");
}

// A journal's items as rows to write, its shots kept together.
class ItemRows final : public RenameRows {
  public:
    // Keeps only a reference: the items must live as long as the rows.
    explicit ItemRows(const JournalItems& items) : items_(items) {}
    std::size_t Size() const override { return items_.size(); }
    void Row(std::size_t i, JournalItem& row) const override { items_.Get(i, row); }
    // A row starts a shot unless it lies inside one past its first row. With a shot of first 0 and
    // count 2, row 1 gives false, rows 0 and 2 true; a row in no shot counts as a start too.
    bool StartsShot(std::size_t i) const override {
        for (const JournalItems::Shot& shot : items_.Shots())
            if (i > shot.first && i < shot.first + shot.count) return false;
        return true;
    }

  private:
    const JournalItems& items_;
};

// What a sound journal says, written by the writer alone: the list and its
// shots, then one note for each thing the record holds, in a fixed order.
std::string Written(const JournalRecord& record) {
    const ItemRows rows(record.items);
    const JournalStore::NextPiece next =
        JournalText(record.kind, record.folder_path, record.folder, record.started_ns, rows);
    // The loop counts on `next` to replace `piece` each time: were it to add to it, earlier bytes
    // would be written again.
    std::string text, piece;
    while (next(piece)) text += piece;
    // Only failures are written out. Rows that went well get no note here and no line in
    // Described, so a journal written again need not match the text it was read from.
    for (std::size_t i = 0; i < record.failed.size(); ++i)
        if (record.failed[i]) AppendOutcomeNote(text, i, false);
    for (const JournalReservation& reservation : record.reservations) {
        AppendReservingNote(text, reservation.index);
        // A reservation whose identity is still the default one gets the first note alone, so that
        // its file stays unnamed in the new text too.
        if (!(reservation.identity == FileIdentity{}))
            AppendReservedNote(text, reservation.index, reservation.identity);
    }
    // The order is this one whatever the journal had: the first seed notes partial before undone,
    // and here undone comes first. So two writings of equal records can be compared byte for byte.
    if (record.cancelled) AppendStateNote(text, JournalState::kCancelled);
    if (record.closed) AppendStateNote(text, JournalState::kClosed);
    if (record.undone) AppendStateNote(text, JournalState::kUndone);
    if (record.partial) AppendStateNote(text, JournalState::kPartial);
    return text;
}

// Everything a record holds, one field a line, to compare two and to show
// where they differ.
std::string Described(const JournalRecord& record) {
    std::ostringstream out;
    // The states are four digits in the order closed, undone, cancelled, partial: 1010 is closed
    // and cancelled.
    out << "kind " << static_cast<int>(record.kind) << "\nfolder " << record.folder_path
        << "\nfolder-id " << record.folder.device << ' ' << record.folder.inode << "\nstarted "
        << record.started_ns << "\ndamage " << record.damage << "\ncut short " << record.cut_short
        << "\nstates " << record.closed << record.undone << record.cancelled << record.partial
        << '\n';
    for (std::size_t i = 0; i < record.items.size(); ++i) {
        const FileIdentity& id = record.items.Identity(i);
        // Names are escaped, so a line break inside one cannot start a new line and pass for
        // another field.
        out << "item " << id.device << ' ' << id.inode << ' ' << id.size << ' ' << id.modified_ns
            << ' ' << fuzz::Escaped(record.items.OldName(i)) << " -> "
            << fuzz::Escaped(record.items.NewName(i)) << '\n';
    }
    for (const JournalItems::Shot& shot : record.items.Shots())
        out << "shot " << shot.first << ' ' << shot.count << '\n';
    for (std::size_t i = 0; i < record.failed.size(); ++i)
        if (record.failed[i]) out << "failed " << i << '\n';
    // The size tells an empty `failed` from one that has a flag for each row and none set, which
    // the lines above show alike.
    out << "failed size " << record.failed.size() << '\n';
    for (const JournalReservation& r : record.reservations)
        out << "reservation " << r.index << ' ' << r.identity.device << ' ' << r.identity.inode
            << '\n';
    return out.str();
}

// What holds of any record the reader gives; empty when all of it does.
std::string BrokenPromise(const JournalRecord& record) {
    if (!record.failed.empty() && record.failed.size() != record.items.size())
        return "failed rows do not match the items";
    for (const JournalReservation& r : record.reservations)
        if (r.index >= record.items.size()) return "a reservation past the items";
    // One past the last row of the shot before. With 5 items, shots {0, 2} and {2, 3} pass: 2 is
    // not below the end 2, and 2 + 3 is 5. A second shot {1, 2} fails, as 1 is below 2.
    std::size_t shots_end = 0;
    for (const JournalItems::Shot& shot : record.items.Shots()) {
        if (shot.count < 2 || shot.first < shots_end ||
            shot.first + shot.count > record.items.size())
            return "a shot out of order or past the items";
        shots_end = shot.first + shot.count;
    }
    if (record.cut_short && record.damage.empty()) return "cut short but sound";
    // Items may stay beside damage only when the journal was cut short; other damage must leave
    // none.
    if (!record.damage.empty() && !record.cut_short && !record.items.empty())
        return "damaged but items kept";
    // Being cut short is no exception here: with damage of either kind, no failure, reservation or
    // state may be taken over.
    if (!record.damage.empty() &&
        (!record.failed.empty() || !record.reservations.empty() || record.closed || record.undone ||
         record.partial || record.cancelled))
        return "damaged but notes taken";
    return {};
}

// The quick look at a journal's ends agrees with the full reading of a
// sound one; empty when it does.
std::string LookDisagrees(const std::string& text, const JournalRecord& record) {
    // One more than the text's size puts all of it in one piece, and stays above zero for an empty
    // text.
    OneJournalStore store(text, text.size() + 1);
    const std::optional<JournalLook> look = LookAt(store, "j");
    if (!look) return "no look";
    const JournalRecord& header = look->header;
    if (!look->header_read) return "header not read";
    if (header.kind != record.kind || header.folder_path != record.folder_path ||
        !(header.folder == record.folder) || header.started_ns != record.started_ns)
        return "another header";
    // Checked one way only: the look may miss a state that the full reading finds, but may not
    // claim one that it does not.
    if (header.undone && !record.undone) return "undone only by its last note";
    if (header.partial && !record.partial) return "partial only by its last note";
    // `settled` needs a ground: closed in the full reading, or undone or partial in the look's own
    // header, which the two checks above have already held against the record.
    if (look->settled && !record.closed && !header.undone && !header.partial)
        return "closed only by its last note";
    return {};
}

// With 1, a piece ends after every byte, so nothing longer comes whole; the other sizes move the
// ends to other places.
constexpr std::size_t kPieceSizes[] = {1, 2, 3, 7, 64, 4096};

// Journals as batches leave them, written by the writer: sound, their names
// of every kind of byte, cut short by a kill, with torn notes.
std::vector<std::string> SeedJournals() {
    struct Seed {
        BatchKind kind;
        std::string folder;
        std::vector<JournalItem> items;
        std::vector<std::size_t> shot_starts;  // rows that start a shot
        std::string notes;
    };
    // The identity follows from the inode alone: 11 gives 11000 and 1718186440123456800. Two items
    // made with the same inode thus stand for the same file.
    const auto item = [](std::uint64_t inode, std::string from, std::string to) {
        return JournalItem{std::move(from), std::move(to),
                           FileIdentity{2049, inode, static_cast<std::int64_t>(inode * 1000),
                                        1718186440123456789 + static_cast<std::int64_t>(inode)}};
    };
    std::string done, reserved, killed;
    AppendOutcomeNote(done, 0, true);
    AppendOutcomeNote(done, 1, false);
    AppendOutcomeNote(done, 2, true);
    AppendStateNote(done, JournalState::kCancelled);
    AppendStateNote(done, JournalState::kClosed);
    done += LaterNotes({JournalState::kPartial});
    done += LaterNotes({JournalState::kUndone});
    AppendShotNote(reserved, 0, 2);
    // Row 0 goes from reserving to reserved; row 2 goes from reserving straight to its outcome,
    // with no identity noted between.
    AppendReservingNote(reserved, 0);
    AppendReservedNote(reserved, 0, FileIdentity{2049, 77, 0, 0});
    AppendReservingNote(reserved, 2);
    AppendOutcomeNote(reserved, 2, true);
    AppendStateNote(reserved, JournalState::kClosed);
    AppendOutcomeNote(killed, 0, true);
    killed += "f";  // "f 1", torn by the kill
    // Nothing here ends the torn "f" before these notes, so keeping them apart is left to
    // LaterNotes. The first test needs the whole to read as sound.
    killed += LaterNotes({JournalState::kClosed, JournalState::kUndone});
    // Explicit lengths keep zero bytes in the strings: 9 and 4 reach past the \0 to the x, and 19
    // takes in the zero that ends the folder's literal. The third seed swaps two names by way of a
    // temporary one, so inode 31 appears twice; the last has neither items nor notes.
    const std::vector<Seed> seeds = {
        {BatchKind::kAdd,
         "/home/ann/Pictures/trip",
         {item(11, "IMG_0001.jpg", "0001_IMG_0001.jpg"),
          item(12, "IMG_0002.jpg", "0002_IMG_0002.jpg"), item(13, "b.png", "0003_b.png")},
         {},
         done},
        {BatchKind::kRemove,
         std::string("/tmp/\xff\xfe odd\nfolder", 19),
         {item(21, std::string("0001_\x80\x81\0x", 9), std::string("\x80\x81\0x", 4)),
          item(22, "0002_line\nbreak", "line\nbreak"), item(23, "0003_12:30.txt", "12:30.txt")},
         {0, 2},
         reserved},
        {BatchKind::kAdd,
         "C:/Users/ann/Bilder",
         {item(31, "a.jpg", "~qm0_a.jpg"), item(32, "b.jpg", "a.jpg"),
          item(31, "~qm0_a.jpg", "b.jpg")},
         {},
         killed},
        {BatchKind::kUndo, "/", {}, {}, ""},
    };
    std::vector<std::string> texts;
    for (const Seed& seed : seeds) {
        JournalItems items;
        for (const JournalItem& i : seed.items) items.push_back(i);
        // Shots as the batch kept them: from each start to the next.
        for (std::size_t s = 0; s < seed.shot_starts.size(); ++s) {
            // The last shot runs to the end of the items. Starts {0, 2} with 3 items give rows 0
            // to 2 and 2 to 3; the first is added as {0, 2}, the second has a single row and is
            // left out, as a shot has at least two.
            const std::size_t end =
                s + 1 < seed.shot_starts.size() ? seed.shot_starts[s + 1] : items.size();
            if (end - seed.shot_starts[s] > 1)
                items.AddShot({seed.shot_starts[s], end - seed.shot_starts[s]});
        }
        const ItemRows rows(items);
        const JournalStore::NextPiece next = JournalText(
            seed.kind, seed.folder, FileIdentity{2049, 5, 0, 0}, 1718186440000000000, rows);
        std::string text, piece;
        while (next(piece)) text += piece;
        texts.push_back(text + seed.notes);
    }
    return texts;
}

TEST(JournalFuzzTest, SeedsAreSoundAndWrittenAgainAlike) {
    for (const std::string& seed : SeedJournals()) {
        SCOPED_TRACE(fuzz::Escaped(seed));
        const JournalRecord record = Parsed(seed, seed.size());
        // Fatal, unlike the checks after it: Written speaks for sound records, so the rest would
        // tell nothing about a damaged one.
        ASSERT_EQ(record.damage, "");
        EXPECT_EQ(BrokenPromise(record), "");
        // Written again it reads the same, and is written the same after.
        const std::string again = Written(record);
        EXPECT_EQ(Described(Parsed(again, again.size())), Described(record));
        // Compared with `again` and not with the seed, whose notes may stand in another order or
        // tell of rows that went well.
        EXPECT_EQ(Written(Parsed(again, again.size())), again);
        EXPECT_EQ(LookDisagrees(seed, record), "");
    }
}

TEST(JournalFuzzTest, DamagedJournalsAreReadOrSaidToBeDamaged) {
    const fuzz::Budget budget = fuzz::BudgetFromEnvironment();
    const fuzz::Mutator mutator(SeedJournals());
    const std::uint64_t checked =
        fuzz::Run(mutator, budget, [&](const std::string& input, std::uint64_t iteration) {
            SCOPED_TRACE(::testing::Message()
                         << "seed " << budget.seed << ", iteration " << iteration << ", input \""
                         << fuzz::Escaped(input) << '"');
            // Caught inside the trace's scope, so that an exception too is reported with the seed,
            // iteration and input that raised it.
            try {
                // An input cut down to nothing makes the piece size zero; the store's first Next
                // then finds the end at once.
                const JournalRecord whole = Parsed(input, input.size());
                // Chosen by the iteration, so a replayed input meets the same size again:
                // iteration 8 gives 8 % 6 = 2, pieces of 3 bytes.
                const std::size_t piece = kPieceSizes[iteration % std::size(kPieceSizes)];
                const JournalRecord in_pieces = Parsed(input, piece);
                EXPECT_EQ(Described(in_pieces), Described(whole)) << "in pieces of " << piece;
                EXPECT_EQ(BrokenPromise(whole), "");
                // A damaged record has lost what the journal said, so only a sound one can be
                // written again and compared with the quick look.
                if (whole.damage.empty()) {
                    const std::string again = Written(whole);
                    EXPECT_EQ(Described(Parsed(again, again.size())), Described(whole));
                    EXPECT_EQ(LookDisagrees(input, whole), "");
                }
            } catch (const std::exception& e) {
                ADD_FAILURE() << "threw " << e.what();
            } catch (...) {
                ADD_FAILURE() << "threw";
            }
            // Ends the run at the first input with a failure, so that the report is about that
            // one.
            return !::testing::Test::HasFailure();
        });
    RecordProperty("inputs", std::to_string(checked));
}

}  // namespace
}  // namespace quillomate
