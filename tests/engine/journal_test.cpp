// The batch journal: undo, recovery after a crash, and journals that cannot
// be trusted. Faults come from the fake file system; the crash test
// (journal_crash_test.cpp) kills a real batch on a real folder.
#include "engine/journal/journal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>

#include "engine/batch/batch.h"
#include "engine/batch/batch_run.h"
#include "engine/batch/folder_lock.h"
#include "engine/batch/plan.h"
#include "engine/listing/listing.h"
#include "support/fake_file_system.h"
#include "support/temp_folder.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;

// A last-write time of now, as a program writing to a file gives it.
std::int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class FakeJournalTest : public ::testing::Test {
  protected:
    FakeJournalTest() { fs.AddFolder("/f"); }

    OrderedList List(const Names& names, bool create = true) {
        for (const auto& name : names)
            if (create) fs.AddFile("/f", name);
        return OrderedList{fs.Enter("/f"), names};
    }
    Names Add(const Names& names, bool create = true) {
        Names lines;
        RunAddBatch(
            List(names, create), "0_", 1, [&](const std::string& line) { lines.push_back(line); },
            &store);
        return lines;
    }
    Names Undo() {
        Names lines;
        UndoLastBatch(store, *fs.Enter("/f"),
                      [&](const std::string& line) { lines.push_back(line); });
        return lines;
    }

    FakeFileSystem fs;
    FakeJournalStore store;
};

TEST_F(FakeJournalTest, ABatchWhoseJournalCannotBeWrittenIsNotStarted) {
    store.refuse_create = true;
    EXPECT_THROW(Add({"a.jpg", "b.jpg"}), BatchNotStarted);
    EXPECT_TRUE(fs.renames.empty());
    EXPECT_EQ(fs.Names("/f"), (Names{"a.jpg", "b.jpg"}));
}

TEST_F(FakeJournalTest, NotesThatCannotBeWrittenAreSaidAndTheWayBackStays) {
    store.refuse_append = true;  // room for the plan, none for the notes
    EXPECT_EQ(Add({"a.jpg", "b.jpg"}), Names{kJournalNotesFailed});
    EXPECT_EQ(fs.Names("/f"), (Names{"1_a.jpg", "2_b.jpg"}));
    store.refuse_append = false;
    EXPECT_TRUE(HasInterruptedBatch(store, *fs.Enter("/f")));
    EXPECT_EQ(Undo(), Names{});
    EXPECT_EQ(fs.Names("/f"), (Names{"a.jpg", "b.jpg"}));
}

TEST_F(FakeJournalTest, UndoTakesBackWhatTheBatchDidAndNothingElse) {
    fs.AddFile("/f", "2_b.jpg");  // b's target is taken
    fs.AddFile("/f", "c.jpg");
    fs.refuse_rename.insert("c.jpg");
    EXPECT_EQ(Add({"a.jpg", "b.jpg", "c.jpg", "d.jpg"}).size(), 2u);
    fs.refuse_rename.clear();
    EXPECT_EQ(fs.Names("/f"), (Names{"1_a.jpg", "2_b.jpg", "4_d.jpg", "b.jpg", "c.jpg"}));

    EXPECT_EQ(Undo(), Names{});
    EXPECT_EQ(fs.Names("/f"), (Names{"2_b.jpg", "a.jpg", "b.jpg", "c.jpg", "d.jpg"}));
    // Once undone, the batch is no longer there to undo.
    EXPECT_FALSE(LastUndoableBatch(store, *fs.Enter("/f")));
    EXPECT_THROW(Undo(), BatchNotStarted);
}

TEST_F(FakeJournalTest, UndoLeavesAloneWhatChangedSinceAndSaysWhy) {
    Add({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    fs.Find("/f", "2_b.jpg")->size = 99;  // edited
    fs.Find("/f", "2_b.jpg")->modified_ns = NowNs();
    fs.Find("/f", "3_c.jpg")->modified_ns = NowNs();   // saved again
    fs.Enter("/f")->Rename("4_d.jpg", "renamed.jpg");  // by someone else
    fs.AddFile("/f", "e.jpg");                         // its old name is taken
    EXPECT_EQ(Undo(), (Names{
                          "001: Changed since the batch, left as it is: \"2_b.jpg\" => \"b.jpg\"",
                          "002: Changed since the batch, left as it is: \"3_c.jpg\" => \"c.jpg\"",
                          "003: Not found under its new name, left as it is: \"4_d.jpg\" => "
                          "\"d.jpg\"",
                          "004: File with the same name already exists: \"5_e.jpg\" => \"e.jpg\"",
                      }));
    EXPECT_EQ(fs.Names("/f"),
              (Names{"2_b.jpg", "3_c.jpg", "5_e.jpg", "a.jpg", "e.jpg", "renamed.jpg"}));
}

// A plan rests on the files the listing saw (their times order "Date"):
// where they were replaced, edited or swapped before the batch, nothing is
// renamed, and the batch planned again from the folder as it is journals
// the files it renames, so that its undo finds them.
TEST(BatchRunTest, AnAddHoldsTheFolderAndIsPlannedAgainOnceWhereFilesChanged) {
    FakeFileSystem fs;
    FakeJournalStore store;
    fs.AddFolder("/f");
    fs.AddFile("/f", "a.jpg", 2);
    fs.AddFile("/f", "b.jpg", 1);
    FakeCollation collation;
    const FolderReader read = [&](StopFlag) -> std::optional<FolderNow> {
        Listing listing(fs, collation);
        listing.ApplyFilePath("/f");
        listing.SetPatternText("*.jpg");
        return FolderNow{BuildOrderedList(listing, Order::kDate, false, {}), listing.Entries()};
    };
    const AddRequest request{"0_", 1, false};
    const auto shown_now = [&] {
        const FolderNow now = *read(nullptr);
        return ShownPlan{std::make_shared<const Plan>(PlanAdd(now, request, &store)), now.entries};
    };
    std::vector<std::string> lines;
    int planned_again = 0;
    BatchControl control;
    control.errors = [&](const std::string& line) { lines.push_back(line); };
    control.planned_again = [&] { ++planned_again; };
    control.journals = &store;
    const std::shared_ptr<Directory> folder = fs.Enter("/f");

    // Held by another batch: nothing is read or renamed.
    {
        const auto held = LockFolderForBatch(store, *folder);
        EXPECT_THROW(AddNumbers(folder.get(), request, shown_now(), read, control),
                     BatchNotStarted);
        EXPECT_EQ(fs.Names("/f"), (Names{"a.jpg", "b.jpg"}));
    }
    // The two files swapped after the plan shown: the numbers follow the
    // folder as it is now.
    const ShownPlan shown = shown_now();
    std::swap(*fs.Find("/f", "a.jpg"), *fs.Find("/f", "b.jpg"));
    BatchResult result = AddNumbers(folder.get(), request, shown, read, control);
    EXPECT_TRUE(result.planned_again);
    EXPECT_EQ(planned_again, 1);
    EXPECT_EQ(result.renamed, 2u);
    EXPECT_EQ(fs.Names("/f"), (Names{"1_a.jpg", "2_b.jpg"}));
    EXPECT_TRUE(lines.empty());
    UndoBatch(store, *folder, control);
    EXPECT_EQ(fs.Names("/f"), (Names{"a.jpg", "b.jpg"}));

    // A folder that changes again after every read: the batch ends
    // unstarted after one more try.
    planned_again = 0;
    EXPECT_THROW(AddNumbers(
                     folder.get(), AddRequest{"0_", 1, false}, std::nullopt,
                     [&](StopFlag stop) {
                         auto now = read(stop);
                         fs.Find("/f", "a.jpg")->modified_ns += 1000;
                         return now;
                     },
                     control),
                 PlanOutdated);
    EXPECT_EQ(planned_again, 1);
    EXPECT_EQ(fs.Names("/f"), (Names{"a.jpg", "b.jpg"}));
    EXPECT_TRUE(lines.empty());
}

TEST(PlanOutdatedTest, AChangedFileStopsTheBatchBeforeItsFirstRename) {
    struct Case {
        const char* what;
        std::function<void(FakeFileSystem&)> change;
        Names planned_again;  // the new names the second plan gives
    };
    const Case cases[] = {
        {"edited",
         [](FakeFileSystem& fs) {
             fs.Find("/f", "a.jpg")->size = 7;
             fs.Find("/f", "a.jpg")->modified_ns = NowNs() - 1000;
         },
         {"1_b.jpg", "2_a.jpg"}},
        {"replaced under its name (a new file)",
         [](FakeFileSystem& fs) { fs.Find("/f", "a.jpg")->inode = 1000; },
         {"1_b.jpg", "2_a.jpg"}},
        {"two names swapped",
         [](FakeFileSystem& fs) { std::swap(*fs.Find("/f", "a.jpg"), *fs.Find("/f", "b.jpg")); },
         {"1_a.jpg", "2_b.jpg"}},
    };
    for (const Case& c : cases) {
        FakeFileSystem fs;
        FakeJournalStore store;
        fs.AddFolder("/f");
        fs.AddFile("/f", "a.jpg", 2);
        fs.AddFile("/f", "b.jpg", 1);
        FakeCollation collation;
        const auto date_order = [&] {
            Listing listing(fs, collation);
            listing.ApplyFilePath("/f");
            listing.SetPatternText("*.jpg");
            return BuildOrderedList(listing, Order::kDate, false, {});
        };
        const OrderedList shown = date_order();
        ASSERT_EQ(shown.names, (Names{"b.jpg", "a.jpg"})) << c.what;
        c.change(fs);
        const auto fail = [&](const std::string& line) { ADD_FAILURE() << c.what << ": " << line; };
        EXPECT_THROW(RunAddBatch(shown, "0_", 1, fail, &store), PlanOutdated) << c.what;
        EXPECT_EQ(fs.Names("/f"), (Names{"a.jpg", "b.jpg"})) << c.what;
        EXPECT_TRUE(store.Names().empty()) << c.what << ": no journal";
        // Planned again from the folder as it is.
        EXPECT_EQ(RunAddBatch(date_order(), "0_", 1, fail, &store), 2u) << c.what;
        EXPECT_EQ(fs.Names("/f"), c.planned_again) << c.what;
        UndoLastBatch(store, *fs.Enter("/f"), fail);
        EXPECT_EQ(fs.Names("/f"), (Names{"a.jpg", "b.jpg"})) << c.what;
    }
}

// A file replaced while the batch runs, after its journal was written: its
// row is not renamed, so that the journal never names a file the batch did
// not rename.
TEST_F(FakeJournalTest, AFileReplacedDuringTheBatchKeepsItsName) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) fs.AddFile("/f", name);
    Names lines;
    const std::size_t renamed = CarryOutRule(
        OrderedList{fs.Enter("/f"), {"a.jpg", "b.jpg", "c.jpg"}}, RenameRule::Add("0_", 1),
        [&](const std::string& line) { lines.push_back(line); }, &store,
        [&](std::size_t tried) {
            if (tried == 1) fs.Find("/f", "c.jpg")->inode = 1000;
        });
    EXPECT_EQ(renamed, 2u);
    EXPECT_EQ(lines, (Names{"002: Changed since the folder was read, left as it is: \"c.jpg\" => "
                            "\"3_c.jpg\""}));
    EXPECT_EQ(fs.Names("/f"), (Names{"1_a.jpg", "2_b.jpg", "c.jpg"}));
    EXPECT_EQ(Undo(), Names{});
    EXPECT_EQ(fs.Names("/f"), (Names{"a.jpg", "b.jpg", "c.jpg"}));
}

TEST_F(FakeJournalTest, AnUndoLooksAtEachFileOnce) {
    Add({"a.jpg", "b.jpg", "c.jpg"});
    const int looks = fs.identities;
    EXPECT_EQ(Undo(), Names{});
    EXPECT_EQ(fs.Names("/f"), (Names{"a.jpg", "b.jpg", "c.jpg"}));
    // Each file is under its new name: that one look tells where it is and
    // what goes back, on a folder of 90,000 files as here.
    EXPECT_EQ(fs.identities - looks, 3);
}

// Runs `test` on a store in memory and on one on disk.
void ForBothStores(const std::function<void(JournalStore* store)>& test) {
    testing::TempFolder state;
    FakeJournalStore in_memory;
    const std::unique_ptr<JournalStore> on_disk = MakeJournalStoreIn(state.path());
    for (JournalStore* store : {static_cast<JournalStore*>(&in_memory), on_disk.get()}) test(store);
}

// The window's quick look agrees with the undo's full reading, with the
// journals in memory and on disk (which reads only their two ends).
TEST(UndoableBatchTest, TheQuickLookAgreesWithTheFullReading) {
    ForBothStores([](JournalStore* store) {
        FakeFileSystem fs;
        fs.AddFolder("/f");
        fs.AddFolder("/g");
        fs.AddFolder("/h");
        fs.AddFile("/f", "a");
        fs.AddFile("/g", "b");
        const auto f = fs.Enter("/f");
        const auto g = fs.Enter("/g");
        const auto agree = [&](bool expected) {
            EXPECT_EQ(HasUndoableBatch(*store, *f), expected);
            EXPECT_EQ(LastUndoableBatch(*store, *f).has_value(), expected);
        };
        agree(false);
        RunAddBatch(
            OrderedList{f, {"a"}}, "0_", 1, [](const std::string&) {}, store);
        agree(true);
        RunAddBatch(
            OrderedList{g, {"b"}}, "0_", 1, [](const std::string&) {}, store);
        agree(true);  // another folder's batch is newer
        EXPECT_FALSE(HasUndoableBatch(*store, *fs.Enter("/h")));
        UndoLastBatch(*store, *f, [](const std::string&) {});
        agree(false);  // undone, and the undo itself is no batch to undo
        // A batch that never finished (no last note) is what the undo takes
        // back first, though it is no finished batch.
        std::string error;
        const std::string header = store->Read(store->Names().front()).value();
        ASSERT_TRUE(store->CreateDurable("99999999999999999999-00000000.journal",
                                         header.substr(0, header.find("closed\n")), error));
        EXPECT_TRUE(HasUndoableBatch(*store, *f));
        EXPECT_FALSE(LastUndoableBatch(*store, *f).has_value());
    });
}

TEST_F(FakeJournalTest, UndoUnwindsChainsAndFindsOnlyThisFoldersBatch) {
    // "21a" -> "1a" needs "1a" -> "a" first; undo must go backwards.
    fs.AddFile("/f", "1a");
    fs.AddFile("/f", "21a");
    Names lines;
    RunRemoveBatch(
        OrderedList{fs.Enter("/f"), {"1a", "21a"}}, 1,
        [&](const std::string& line) { lines.push_back(line); }, &store);
    EXPECT_EQ(lines, Names{});
    EXPECT_EQ(fs.Names("/f"), (Names{"1a", "a"}));

    fs.AddFolder("/g");
    fs.AddFile("/g", "x");
    RunAddBatch(
        OrderedList{fs.Enter("/g"), {"x"}}, "0_", 1, [](const std::string&) {}, &store);
    EXPECT_EQ(Undo(), Names{});
    EXPECT_EQ(fs.Names("/f"), (Names{"1a", "21a"}));
    EXPECT_EQ(fs.Names("/g"), (Names{"1_x"}));
}

TEST_F(FakeJournalTest, NamesComeBackByteForByte) {
    const Names names = {"line\nbreak.jpg", "bad\xff.jpg", "12:3 4.jpg", "quote\".jpg"};
    Add(names);
    EXPECT_EQ(Undo(), Names{});
    Names sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(fs.Names("/f"), sorted);
}

// A name the system refuses as a new name ("CON.jpg" on Windows) that a
// file had all the same: the undo gives it back, it is the file's own.
TEST_F(FakeJournalTest, UndoGivesBackANameTheSystemRefusesAsANewName) {
    fs.AddFile("/f", "CON.jpg");
    fs.AddFile("/f", "xa.jpg");
    fs.refuse_new_name.insert("CON.jpg");
    Names lines;
    RunRemoveBatch(
        List({"CON.jpg", "xa.jpg"}, false), 1,
        [&](const std::string& line) { lines.push_back(line); }, &store);
    ASSERT_EQ(lines, Names{});
    ASSERT_EQ(fs.Names("/f"), (Names{"ON.jpg", "a.jpg"}));
    EXPECT_EQ(Undo(), Names{});
    EXPECT_EQ(fs.Names("/f"), (Names{"CON.jpg", "xa.jpg"}));
}

TEST_F(FakeJournalTest, ADamagedJournalIsReportedAndNeverActedOn) {
    Add({"a.jpg", "b.jpg"});
    std::string& text = store.files.begin()->second;
    text.erase(text.find("closed"));  // as if the program died
    const std::string sound = text;
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
    };
    const Case cases[] = {
        {"a byte of a name", [](std::string& t) { t[t.find("a.jpg")] = 'x'; }},
        {"cut in the list", [](std::string& t) { t.resize(t.find("b.jpg")); }},
        {"cut in the header", [](std::string& t) { t.resize(10); }},
        {"no checksum", [](std::string& t) { t.resize(t.find("end ")); }},
    };
    for (const Case& c : cases) {
        text = sound;
        c.spoil(text);
        const auto found = FindUnfinishedBatches(store, fs);
        ASSERT_EQ(found.size(), 1u) << c.what;
        EXPECT_FALSE(found[0].record.damage.empty()) << c.what;
        EXPECT_EQ(SettleUnfinishedBatch(store, fs, found[0].record, true, [](const std::string&) {})
                      .moved,
                  0u);
        EXPECT_TRUE(FindUnfinishedBatches(store, fs).empty()) << c.what << ": reported once";
        EXPECT_EQ(fs.Names("/f"), (Names{"1_a.jpg", "2_b.jpg"})) << c.what;
    }
    // The sound one, with a torn last outcome note, is acted on.
    text = sound + "r 0\nr";
    const auto found = FindUnfinishedBatches(store, fs);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].record.damage, "");
    EXPECT_EQ(found[0].renamed, 2u);
    EXPECT_EQ(
        SettleUnfinishedBatch(store, fs, found[0].record, true, [](const std::string&) {}).moved,
        2u);
    EXPECT_EQ(fs.Names("/f"), (Names{"a.jpg", "b.jpg"}));
    EXPECT_TRUE(FindUnfinishedBatches(store, fs).empty()) << "settled means closed";
}

// A store on disk that counts the bytes its readers take.
class CountingStore final : public JournalStore {
  public:
    explicit CountingStore(std::unique_ptr<JournalStore> real) : real_(std::move(real)) {}
    std::string Location() const override { return real_->Location(); }
    bool CreateDurableInPieces(const std::string& name, const NextPiece& next, std::string& error,
                               std::unique_ptr<Hold>* hold) override {
        return real_->CreateDurableInPieces(name, next, error, hold);
    }
    bool InUse(const std::string& name) override { return real_->InUse(name); }
    LockResult LockFolder(const std::string& key, std::unique_ptr<Hold>& lock,
                          std::string& error) override {
        return real_->LockFolder(key, lock, error);
    }
    bool Append(const std::string& name, std::string_view bytes) override {
        return real_->Append(name, bytes);
    }
    std::optional<std::string> Read(const std::string& name) override {
        auto bytes = real_->Read(name);
        if (bytes) read += bytes->size();
        return bytes;
    }
    std::unique_ptr<Pieces> ReadInPieces(const std::string& name) override {
        class Counted final : public Pieces {
          public:
            Counted(std::unique_ptr<Pieces> real, std::uint64_t& read)
                : real_(std::move(real)), read_(read) {}
            bool Next(std::string& bytes) override {
                const std::size_t before = bytes.size();
                const bool more = real_->Next(bytes);
                read_ += bytes.size() - before;
                return more;
            }
            bool Failed() const override { return real_->Failed(); }
            std::uint64_t Size() const override { return real_->Size(); }

          private:
            std::unique_ptr<Pieces> real_;
            std::uint64_t& read_;
        };
        auto real = real_->ReadInPieces(name);
        if (!real) return nullptr;
        return std::make_unique<Counted>(std::move(real), read);
    }
    std::optional<Ends> ReadEnds(const std::string& name, std::size_t head,
                                 std::size_t tail) override {
        return real_->ReadEnds(name, head, tail);
    }
    std::vector<std::string> Names() override { return real_->Names(); }
    void Remove(const std::string& name) override { real_->Remove(name); }

    std::uint64_t read = 0;

  private:
    std::unique_ptr<JournalStore> real_;
};

// A journal whose header is sound and whose rest is a big run of bytes no
// journal holds: reported and set aside once, without being read to its end.
TEST(DamagedJournalTest, AHugeJournalDamagedAfterItsHeaderIsNotReadWhole) {
    testing::TempFolder state;
    CountingStore store(MakeJournalStoreIn(state.path()));
    FakeFileSystem fs;
    fs.AddFolder("/f");
    fs.AddFile("/f", "a.jpg");
    RunAddBatch(
        OrderedList{fs.Enter("/f"), {"a.jpg"}}, "0_", 1, [](const std::string&) {}, &store);
    const std::string name = store.Names().back();
    const std::string path = state / name;
    std::string text = *store.Read(name);
    text.resize(text.find("\nitems ") + std::string("\nitems 1\n").size());
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << text; }
    constexpr std::uintmax_t kSize = 1ull << 28;
    std::filesystem::resize_file(path, kSize);  // zeros, as a disk's lost blocks read
    store.read = 0;
    const auto found = FindUnfinishedBatches(store, fs);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_FALSE(found[0].record.damage.empty());
    EXPECT_LT(store.read, kSize / 4);
    SettleUnfinishedBatch(store, fs, found[0].record, true, [](const std::string&) {});
    store.read = 0;
    EXPECT_TRUE(FindUnfinishedBatches(store, fs).empty()) << "set aside";
    EXPECT_EQ(store.read, 0u);
    EXPECT_EQ(fs.Names("/f"), Names{"1_a.jpg"});
}

TEST_F(FakeJournalTest, OnlyTheLastBatchesAreKept) {
    for (std::size_t i = 0; i < kJournalsKept + 5; ++i) {
        const std::string name = "f" + std::to_string(i);
        Add({name});
    }
    EXPECT_EQ(store.files.size(), kJournalsKept);
}

TEST_F(FakeJournalTest, MoreBatchesThanAreKeptEachUndoneLeaveTheRulesNumber) {
    // Folder /a's batch is the one its undo would take back: kept however
    // many batches other folders run since.
    fs.AddFolder("/a");
    fs.AddFile("/a", "12x.jpg");
    RunRemoveBatch(
        OrderedList{fs.Enter("/a"), {"12x.jpg"}}, 2, [](const std::string&) {}, &store);
    for (std::size_t i = 0; i < kJournalsKept + 5; ++i) {
        Add({"f" + std::to_string(i)});
        EXPECT_EQ(Undo(), Names{});
    }
    EXPECT_EQ(store.files.size(), kJournalsKept + 1);
    EXPECT_TRUE(HasUndoableBatch(store, *fs.Enter("/a")));
    UndoLastBatch(store, *fs.Enter("/a"), [](const std::string&) {});
    EXPECT_EQ(fs.Names("/a"), Names{"12x.jpg"});
}

// Undos never cost an older batch its journal: as many undos in a row work
// as batches are kept.
TEST_F(FakeJournalTest, AsManyUndosAsBatchesAreKept) {
    fs.AddFile("/f", "a.jpg");
    std::vector<Names> before;
    for (std::size_t i = 0; i < kJournalsKept + 2; ++i) {
        before.push_back(fs.Names("/f"));
        Add(fs.Names("/f"), false);
    }
    for (std::size_t undone = 0; undone < kJournalsKept; ++undone) {
        ASSERT_TRUE(HasUndoableBatch(store, *fs.Enter("/f"))) << "undo " << undone + 1;
        EXPECT_EQ(Undo(), Names{});
        EXPECT_EQ(fs.Names("/f"), before[before.size() - 1 - undone]) << "undo " << undone + 1;
    }
    // The two oldest went when the newest were made, not by the undos.
    EXPECT_FALSE(HasUndoableBatch(store, *fs.Enter("/f")));
    EXPECT_EQ(fs.Names("/f"), before[2]);
}

TEST_F(FakeJournalTest, ASizeChangedUnderTheSameTimeIsAChange) {
    Add({"a.jpg"});
    fs.Find("/f", "1_a.jpg")->size += 5;  // edited, its time put back (cp -p, touch -r)
    EXPECT_EQ(Undo(), (Names{"000: Changed since the batch, left as it is: \"1_a.jpg\" => "
                             "\"a.jpg\""}));
    EXPECT_EQ(fs.Names("/f"), Names{"1_a.jpg"});
}

// A batch stopped after `renames` renames, its journal left as a kill would
// leave it (no last notes) unless `settle`.
class InterruptedBatchTest : public FakeJournalTest {
  protected:
    void AddCutShort(const Names& names, std::size_t renames, bool settle = false) {
        std::atomic<bool> stop{renames == 0};
        CarryOutRule(
            OrderedList{fs.Enter("/f"), names}, RenameRule::Add("0_", 1), [](const std::string&) {},
            &store, [&](std::size_t tried) { stop = tried >= renames; }, &stop);
        std::string& text = store.files.rbegin()->second;
        ASSERT_TRUE(text.ends_with("cancelled\nclosed\n"));
        if (!settle) text.erase(text.rfind("cancelled\n"));
    }
};

TEST_F(InterruptedBatchTest, TwoInterruptedBatchesAreTakenBackNewestFirst) {
    fs.AddFile("/f", "a");
    fs.AddFile("/f", "b");
    fs.AddFile("/f", "c");
    AddCutShort({"a", "b", "c"}, 2);
    ASSERT_EQ(fs.Names("/f"), (Names{"1_a", "2_b", "c"}));
    AddCutShort({"1_a", "2_b", "c"}, 2);
    ASSERT_EQ(fs.Names("/f"), (Names{"1_1_a", "2_2_b", "c"}));

    Names lines;
    const auto sink = [&](const std::string& line) { lines.push_back(line); };
    auto found = FindUnfinishedBatches(store, fs);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].record.items[0].old_name, "1_a") << "newest first";
    EXPECT_EQ(SettleUnfinishedBatch(store, fs, found[0].record, true, sink).moved, 2u);
    EXPECT_EQ(CountRenamed(fs, found[1].record), 2u);
    EXPECT_EQ(SettleUnfinishedBatch(store, fs, found[1].record, true, sink).moved, 2u);
    EXPECT_EQ(lines, Names{});
    EXPECT_EQ(fs.Names("/f"), (Names{"a", "b", "c"}));
    EXPECT_TRUE(FindUnfinishedBatches(store, fs).empty());
}

// The take-back at start-up renames like any batch: while another program's
// batch or undo holds the folder, it waits, and the journal stays for later.
TEST_F(InterruptedBatchTest, TheTakeBackWaitsForAnotherProgramsBatchOnTheFolder) {
    fs.AddFile("/f", "a");
    fs.AddFile("/f", "b");
    AddCutShort({"a", "b"}, 1);
    ASSERT_EQ(fs.Names("/f"), (Names{"1_a", "b"}));
    const auto found = FindUnfinishedBatches(store, fs);
    ASSERT_EQ(found.size(), 1u);
    const auto sink = [](const std::string& line) { ADD_FAILURE() << line; };
    for (const bool take_back : {true, false}) {
        auto held = LockFolderForBatch(store, *fs.Enter("/f"));
        EXPECT_THROW(SettleUnfinishedBatch(store, fs, found[0].record, take_back, sink),
                     BatchNotStarted);
        EXPECT_EQ(fs.Names("/f"), (Names{"1_a", "b"}));
        EXPECT_EQ(FindUnfinishedBatches(store, fs).size(), 1u) << "left for a later try";
    }
    EXPECT_EQ(SettleUnfinishedBatch(store, fs, found[0].record, true, sink).moved, 1u);
    EXPECT_EQ(fs.Names("/f"), (Names{"a", "b"}));
    EXPECT_TRUE(FindUnfinishedBatches(store, fs).empty());
}

TEST_F(InterruptedBatchTest, AJournalWhoseFilesAreNotAllFoundStaysOpen) {
    fs.AddFile("/f", "a");
    fs.AddFile("/f", "b");
    fs.AddFile("/f", "c");
    AddCutShort({"a", "b", "c"}, 2);
    fs.Enter("/f")->Rename("1_a", "moved away");
    Names lines;
    const auto sink = [&](const std::string& line) { lines.push_back(line); };
    auto found = FindUnfinishedBatches(store, fs);
    ASSERT_EQ(found.size(), 1u);
    const TakeBackReport report = SettleUnfinishedBatch(store, fs, found[0].record, true, sink);
    EXPECT_EQ(report.moved, 1u);
    EXPECT_EQ(report.unaccounted, 1u);
    EXPECT_EQ(lines, (Names{"000: Not found under its new name, left as it is: \"1_a\" => \"a\""}));
    EXPECT_EQ(FindUnfinishedBatches(store, fs).size(), 1u) << "kept for a later try";

    // The file comes back where it was: the next settling finds it.
    fs.Enter("/f")->Rename("moved away", "1_a");
    found = FindUnfinishedBatches(store, fs);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(SettleUnfinishedBatch(store, fs, found[0].record, true, sink).unaccounted, 0u);
    EXPECT_EQ(fs.Names("/f"), (Names{"a", "b", "c"}));
    EXPECT_TRUE(FindUnfinishedBatches(store, fs).empty());
}

TEST_F(InterruptedBatchTest, UndoTakesBackTheFoldersInterruptedBatchFirst) {
    Add({"a", "b"});
    // A remove killed before its first rename, then an undo: the remove is
    // what the user last did, not the add before it.
    Names lines;
    std::atomic<bool> stop{true};
    CarryOutRule(
        OrderedList{fs.Enter("/f"), {"1_a", "2_b"}}, RenameRule::Remove(2),
        [](const std::string&) {}, &store, {}, &stop);
    std::string& text = store.files.rbegin()->second;
    text.erase(text.rfind("cancelled\n"));
    ASSERT_TRUE(HasUndoableBatch(store, *fs.Enter("/f")));
    TakeBackReport report =
        UndoLastBatch(store, *fs.Enter("/f"), [&](const std::string& l) { lines.push_back(l); });
    EXPECT_TRUE(report.interrupted);
    EXPECT_EQ(report.moved, 0u);
    EXPECT_EQ(fs.Names("/f"), (Names{"1_a", "2_b"}));
    EXPECT_TRUE(FindUnfinishedBatches(store, fs).empty());
    report =
        UndoLastBatch(store, *fs.Enter("/f"), [&](const std::string& l) { lines.push_back(l); });
    EXPECT_FALSE(report.interrupted);
    EXPECT_EQ(report.moved, 2u);
    EXPECT_EQ(fs.Names("/f"), (Names{"a", "b"}));
    EXPECT_EQ(lines, Names{});
}

TEST_F(InterruptedBatchTest, ACancelledBatchIsJournalledAndUndoneLikeAnyOther) {
    const Names names = {"a", "b", "c", "d"};
    for (const auto& name : names) fs.AddFile("/f", name);
    AddCutShort(names, 3, true);
    EXPECT_EQ(fs.Names("/f"), (Names{"1_a", "2_b", "3_c", "d"}));
    EXPECT_TRUE(FindUnfinishedBatches(store, fs).empty());
    const auto batch = LastUndoableBatch(store, *fs.Enter("/f"));
    ASSERT_TRUE(batch);
    EXPECT_TRUE(batch->cancelled);
    EXPECT_EQ(Undo(), Names{});
    EXPECT_EQ(fs.Names("/f"), names);
}

TEST_F(FakeJournalTest, TheRecoveryRemovesOnlyTheReservationsItMade) {
    fs.reserve_names = true;
    fs.die_after_reserving = true;  // each reservation is left as a kill leaves it
    fs.AddFile("/f", "a");
    fs.AddFile("/f", "b");
    fs.AddFile("/f", "c");
    fs.AddFile("/f", "2_b");  // somebody's empty file, newer than the batch
    fs.Find("/f", "2_b")->modified_ns = NowNs() + 1000000000;
    Add({"a", "b", "c"}, false);
    std::string& text = store.files.begin()->second;
    text.erase(text.rfind("closed\n"));
    // The batch died between noting c's reservation and making it: the
    // file there now may be anybody's.
    text.erase(text.find("v 2 "));
    fs.Remove("/f", "3_c");
    fs.AddFile("/f", "3_c");
    ASSERT_EQ(fs.Names("/f"), (Names{"1_a", "2_b", "3_c", "a", "b", "c"}));

    Names lines;
    const auto found = FindUnfinishedBatches(store, fs);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].renamed, 0u);
    SettleUnfinishedBatch(store, fs, found[0].record, false,
                          [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(fs.Names("/f"), (Names{"2_b", "3_c", "a", "b", "c"}));
    EXPECT_EQ(lines, Names{"An empty file the batch may have made is left as it is: \"3_c\""});
}

TEST_F(FakeJournalTest, WhereARenameSetsTheTimeTheSizeTellsAChange) {
    fs.rename_sets_times = true;  // as fusefat does
    Add({"a.jpg", "b.jpg"});
    fs.Find("/f", "2_b.jpg")->size = 9;
    EXPECT_EQ(Undo(), (Names{"001: Changed since the batch, left as it is: \"2_b.jpg\" => "
                             "\"b.jpg\""}));
    EXPECT_EQ(fs.Names("/f"), (Names{"2_b.jpg", "a.jpg"}));
}

// A batch still running in another program is neither taken back by the
// recovery nor by an undo: its renames go on meanwhile.
TEST(RunningBatchTest, AHeldJournalIsLeftAlone) {
    ForBothStores([](JournalStore* store) {
        FakeFileSystem fs;
        fs.AddFolder("/f");
        fs.AddFile("/f", "a");
        RunAddBatch(
            OrderedList{fs.Enter("/f"), {"a"}}, "0_", 1, [](const std::string&) {}, store);
        // The same batch as another program would hold it, halfway through.
        std::string text = *store->Read(store->Names().back());
        text.erase(text.rfind("closed\n"));
        std::string error;
        std::unique_ptr<JournalStore::Hold> hold;
        ASSERT_TRUE(
            store->CreateDurable("99999999999999999999-00000000.journal", text, error, &hold))
            << error;
        EXPECT_TRUE(store->InUse("99999999999999999999-00000000.journal"));
        auto found = FindUnfinishedBatches(*store, fs);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_TRUE(found[0].running);
        EXPECT_EQ(found[0].record.folder_path, "/f");
        EXPECT_EQ(
            SettleUnfinishedBatch(*store, fs, found[0].record, true, [](const auto&) {}).moved, 0u);
        EXPECT_THROW(UndoLastBatch(*store, *fs.Enter("/f"), [](const auto&) {}), BatchNotStarted);
        EXPECT_FALSE(HasInterruptedBatch(*store, *fs.Enter("/f")));
        EXPECT_EQ(fs.Names("/f"), Names{"1_a"});

        hold.reset();  // the program died
        EXPECT_FALSE(store->InUse("99999999999999999999-00000000.journal"));
        EXPECT_TRUE(HasInterruptedBatch(*store, *fs.Enter("/f")));
        found = FindUnfinishedBatches(*store, fs);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_FALSE(found[0].running);
        EXPECT_EQ(found[0].renamed, 1u);
    });
}

// A batch killed inside a renumber's cycle, its journal damaged since: the
// undo takes back what the journal still lists in full, says it is damaged,
// and settles it, so that it neither stays the folder's unsettled batch nor
// hides the batch before.
TEST_F(FakeJournalTest, AnUndoSettlesADamagedJournal) {
    struct Case {
        const char* what;
        std::function<void(std::string&)> spoil;
        Names after;  // the files of the cycle, "" for the one under its temporary name
    };
    const Case cases[] = {
        {"no checksum", [](std::string& t) { t.resize(t.find("end ")); }, {"1_a", "2_a"}},
        {"cut in the list after the second row",
         [](std::string& t) { t.resize(t.find('\n', t.find(":1_a ")) + 1); },
         {"1_a", "2_a"}},
        {"cut in the checksum",
         [](std::string& t) { t.resize(t.find("end ") + 7); },
         {"1_a", "2_a"}},
        {"a byte of a name", [](std::string& t) { t[t.find(":1_a") + 1] = '7'; }, {"", "2_a"}},
    };
    for (const Case& c : cases) {
        fs = FakeFileSystem{};
        fs.AddFolder("/f");
        store.files.clear();
        Add({"x"});  // the batch before
        fs.AddFile("/f", "2_a");
        fs.AddFile("/f", "1_a");
        const auto folder = fs.Enter("/f");
        const Plan plan = MakeRenumberPlan(OrderedList{folder, {"2_a", "1_a"}}, "0_", 1,
                                           FolderEntries::Read(*folder));
        ASSERT_EQ(CarryOutPlan(
                      plan, [](const std::string&) {}, &store),
                  2u);
        // Killed before the cycle closed: "2_a" still waits under its
        // temporary name, nothing after the list reached the disk.
        folder->Rename("1_a", plan.TemporaryName(0), nullptr);
        std::string& text = store.files.rbegin()->second;
        text.resize(text.find('\n', text.find("end ")) + 1);
        c.spoil(text);
        ASSERT_TRUE(HasInterruptedBatch(store, *folder)) << c.what;

        const Names lines = Undo();
        ASSERT_FALSE(lines.empty()) << c.what;
        EXPECT_NE(lines[0].find("damaged"), std::string::npos) << c.what << ": " << lines[0];
        EXPECT_FALSE(HasInterruptedBatch(store, *folder)) << c.what;
        Names expected = c.after;
        for (std::string& name : expected)
            if (name.empty()) name = plan.TemporaryName(0);
        expected.push_back("1_x");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(fs.Names("/f"), expected) << c.what;
        EXPECT_EQ(Undo(), Names{}) << c.what << ": the batch before";
        const Names now = fs.Names("/f");
        EXPECT_NE(std::find(now.begin(), now.end(), "x"), now.end()) << c.what;
    }
}

// A renumber's cycle whose undo cannot close (a file of the cycle moved
// away, another file made under its name) is put back as it was: every file
// keeps its old name or its batch name, never a temporary one, and the lines
// name the files as the user knows them. Cycles of 2 to 4 files, each file
// in turn the one moved away.
TEST(CycleUndoTest, AnUndoThatCannotCloseACyclePutsBackWhatItMoved) {
    const auto numbered = [](std::size_t n) { return "000" + std::to_string(n) + "_a.jpg"; };
    for (std::size_t size = 2; size <= 4; ++size) {
        for (std::size_t away = 0; away < size; ++away) {
            const std::string where =
                "cycle of " + std::to_string(size) + ", moved away: row " + std::to_string(away);
            FakeFileSystem fs;
            fs.AddFolder("/f");
            Names list = {numbered(size)};
            for (std::size_t k = 1; k < size; ++k) list.push_back(numbered(k));
            std::map<std::uint64_t, std::size_t> row_of;  // inode -> row
            for (std::size_t row = 0; row < list.size(); ++row) {
                fs.AddFile("/f", list[row]);
                row_of[fs.Find("/f", list[row])->inode] = row;
            }
            const auto folder = fs.Enter("/f");
            const Plan plan = MakeRenumberPlan(OrderedList{folder, list}, "0000_", 1,
                                               FolderEntries::Read(*folder));
            ASSERT_EQ(plan.steps.front().kind, PlanStep::kToTemporary) << where;
            FakeJournalStore store;
            ASSERT_EQ(CarryOutPlan(
                          plan, [](const std::string& line) { ADD_FAILURE() << line; }, &store),
                      size)
                << where;
            folder->Rename(plan.NewName(away), "moved away.jpg", nullptr);
            fs.AddFile("/f", plan.NewName(away));
            for (int undo = 0; undo < 2; ++undo) {
                Names lines;
                try {
                    UndoLastBatch(store, *folder,
                                  [&](const std::string& line) { lines.push_back(line); });
                } catch (const BatchNotStarted&) {
                    EXPECT_EQ(undo, 1) << where;
                }
                for (const std::string& line : lines)
                    EXPECT_EQ(line.find("quillomate-"), std::string::npos) << where << ": " << line;
                if (size == 2 && away == 1 && undo == 0) {
                    EXPECT_EQ(lines, (Names{"001: Not found under its new name, left as it is: "
                                            "\"0002_a.jpg\" => \"0001_a.jpg\"",
                                            "002: File with the same name already exists: "
                                            "\"0001_a.jpg\" => \"0002_a.jpg\""}));
                }
                for (const std::string& name : fs.Names("/f")) {
                    const auto at = row_of.find(fs.Find("/f", name)->inode);
                    if (at == row_of.end()) continue;  // the new file
                    const std::size_t row = at->second;
                    EXPECT_TRUE(name == list[row] || name == plan.NewName(row) ||
                                (row == away && name == "moved away.jpg"))
                        << where << ", undo " << undo << ": row " << row << " under " << name;
                }
                EXPECT_EQ(fs.Names("/f").size(), size + 1) << where;
            }
        }
    }
}

// An undo takes back the renames the journal does not note as failed, and
// a file gone for good is reported but blocks neither that batch nor the
// folder's older ones: the next undo tries the missing files once more and,
// finding none, goes on to the batch before.
TEST_F(FakeJournalTest, MissingFilesDoNotBlockTheFoldersHistory) {
    struct Case {
        const char* what;
        std::function<void(FakeFileSystem&)> after_batch;
        Names first_undo;  // its lines
        std::function<void(FakeFileSystem&)> after_first_undo;
        Names second_undo;  // the folder after it
        Names third_undo;   // the folder after it; empty: nothing left to undo
    };
    const Case cases[] = {
        {"a rename that failed, its file deleted since",
         [](FakeFileSystem& f) { f.Remove("/f", "b.jpg"); },
         {},
         [](FakeFileSystem&) {},
         {"1_b.jpg", "a.jpg", "c.jpg"},
         {}},
        {"a renamed file deleted since",
         [](FakeFileSystem& f) { f.Remove("/f", "2_c.jpg"); },
         {"001: Not found under its new name, left as it is: \"2_c.jpg\" => \"c.jpg\""},
         [](FakeFileSystem&) {},
         {"1_b.jpg", "a.jpg", "b.jpg"},
         {}},
        {"a renamed file moved away, then back",
         [](FakeFileSystem& f) { f.Enter("/f")->Rename("2_c.jpg", "away.jpg", nullptr); },
         {"001: Not found under its new name, left as it is: \"2_c.jpg\" => \"c.jpg\""},
         [](FakeFileSystem& f) { f.Enter("/f")->Rename("away.jpg", "2_c.jpg", nullptr); },
         {"1_a.jpg", "1_b.jpg", "b.jpg", "c.jpg"},
         {"1_b.jpg", "a.jpg", "b.jpg", "c.jpg"}},
    };
    for (const Case& c : cases) {
        fs = FakeFileSystem{};
        fs.AddFolder("/f");
        store.files.clear();
        Add({"a.jpg"});               // the older batch
        fs.AddFile("/f", "1_b.jpg");  // in b's way
        fs.AddFile("/f", "b.jpg");
        fs.AddFile("/f", "c.jpg");
        ASSERT_EQ(Add({"b.jpg", "c.jpg"}, false).size(), 1u) << c.what;
        c.after_batch(fs);
        EXPECT_EQ(Undo(), c.first_undo) << c.what;
        EXPECT_TRUE(HasUndoableBatch(store, *fs.Enter("/f"))) << c.what;
        c.after_first_undo(fs);
        EXPECT_EQ(Undo(), Names{}) << c.what;
        EXPECT_EQ(fs.Names("/f"), c.second_undo) << c.what;
        if (c.third_undo.empty()) {
            EXPECT_FALSE(HasUndoableBatch(store, *fs.Enter("/f"))) << c.what;
            EXPECT_THROW(Undo(), BatchNotStarted) << c.what;
            continue;
        }
        EXPECT_EQ(Undo(), Names{}) << c.what;
        EXPECT_EQ(fs.Names("/f"), c.third_undo) << c.what;
        EXPECT_THROW(Undo(), BatchNotStarted) << c.what;
    }
}

// Only the last batch of a folder left, and its missing file still gone:
// the undo that tries once more finds nothing, and the Undo button goes.
TEST_F(FakeJournalTest, ABatchWhoseFileIsGoneForGoodIsGivenUpAfterOneMoreTry) {
    Add({"a.jpg", "b.jpg"});
    fs.Remove("/f", "2_b.jpg");
    EXPECT_EQ(Undo(),
              Names{"001: Not found under its new name, left as it is: \"2_b.jpg\" => \"b.jpg\""});
    EXPECT_TRUE(HasUndoableBatch(store, *fs.Enter("/f")));
    EXPECT_THROW(Undo(), BatchNotStarted);
    EXPECT_FALSE(HasUndoableBatch(store, *fs.Enter("/f")));
    EXPECT_EQ(fs.Names("/f"), Names{"a.jpg"});
}

TEST_F(InterruptedBatchTest, AnInterruptedBatchWithAFileGoneForGoodDoesNotBlockTheUndo) {
    Add({"x"});
    for (const char* name : {"a", "b", "c"}) fs.AddFile("/f", name);
    AddCutShort({"a", "b", "c"}, 2);
    fs.Remove("/f", "1_a");
    Names lines;
    const auto sink = [&](const std::string& line) { lines.push_back(line); };
    TakeBackReport report = UndoLastBatch(store, *fs.Enter("/f"), sink);
    EXPECT_TRUE(report.interrupted);
    EXPECT_EQ(report.moved, 1u);
    EXPECT_EQ(report.unaccounted, 1u);
    EXPECT_EQ(lines, (Names{"000: Not found under its new name, left as it is: \"1_a\" => \"a\""}));
    EXPECT_FALSE(HasInterruptedBatch(store, *fs.Enter("/f")));
    lines.clear();
    report = UndoLastBatch(store, *fs.Enter("/f"), sink);
    EXPECT_FALSE(report.interrupted);
    EXPECT_EQ(report.moved, 1u);
    EXPECT_EQ(lines, Names{});
    EXPECT_EQ(fs.Names("/f"), (Names{"b", "c", "x"}));
}

// The folders' batches and undos against a model of what the README
// promises: each folder's undo takes back its own last batch not undone yet,
// as long as its journal is kept; kept are the journals of the last
// kJournalsKept batches an undo can still take back, the newest
// kJournalsKept journals of any kind, and beyond those the batch an undo
// of each folder would take back.
class UndoHistory {
  public:
    explicit UndoHistory(std::size_t folders) : stacks_(folders) {
        for (std::size_t f = 0; f < folders; ++f) {
            fs_.AddFolder(Path(f));
            fs_.AddFile(Path(f), "a");
            fs_.AddFile(Path(f), "b");
        }
    }
    void Batch(std::size_t f) {
        const Names names = fs_.Names(Path(f));
        stacks_[f].push_back({names, journals_.size()});
        journals_.push_back({f, false, false, true});
        RunAddBatch(
            OrderedList{fs_.Enter(Path(f)), names}, "0_", 1,
            [](const std::string& line) { ADD_FAILURE() << line; }, &store_);
        Prune();
    }
    void Undo(std::size_t f, const std::string& where) {
        const auto folder = fs_.Enter(Path(f));
        const bool undoable = !stacks_[f].empty() && journals_[stacks_[f].back().journal].kept;
        ASSERT_EQ(HasUndoableBatch(store_, *folder), undoable) << where;
        if (!undoable) {
            EXPECT_THROW(UndoLastBatch(store_, *folder, [](const std::string&) {}), BatchNotStarted)
                << where;
            stacks_[f].clear();
            return;
        }
        ASSERT_NO_THROW(UndoLastBatch(store_, *folder, [&](const std::string& line) {
            ADD_FAILURE() << where << ": " << line;
        })) << where;
        ASSERT_EQ(fs_.Names(Path(f)), stacks_[f].back().names) << where;
        journals_[stacks_[f].back().journal].undone = true;
        stacks_[f].pop_back();
        journals_.push_back({f, true, false, true});
        Prune();
        const auto kept = static_cast<std::size_t>(std::count_if(
            journals_.begin(), journals_.end(), [](const Journal& j) { return j.kept; }));
        EXPECT_EQ(store_.files.size(), kept) << where;
    }

  private:
    struct Journal {
        std::size_t folder;
        bool undo;
        bool undone;
        bool kept;
    };
    struct Done {
        Names names;          // before the batch
        std::size_t journal;  // the batch's
    };
    static std::string Path(std::size_t f) { return "/f" + std::to_string(f); }
    void Prune() {
        std::vector<bool> has_undoable(stacks_.size(), false);
        std::size_t newer = 0;
        std::size_t undoable = 0;
        for (auto j = journals_.rbegin(); j != journals_.rend(); ++j) {
            if (!j->kept) continue;
            const bool can_undo = !j->undo && !j->undone;
            const bool folders_last = can_undo && !has_undoable[j->folder];
            if (folders_last) has_undoable[j->folder] = true;
            const bool among_newest = newer++ < kJournalsKept;
            if (can_undo ? ++undoable <= kJournalsKept : among_newest) continue;
            if (folders_last) continue;
            j->kept = false;
        }
    }
    FakeFileSystem fs_;
    FakeJournalStore store_;
    std::vector<std::vector<Done>> stacks_;
    std::vector<Journal> journals_;  // oldest first
};

TEST(UndoHistoryTest, EachUndoTakesBackItsFoldersLastBatch) {
    struct Step {
        bool undo;
        std::size_t folder;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    std::vector<Case> cases = {{"twelve batches on one folder, twelve undos", {}},
                               {"two batches on one folder, eight elsewhere, two undos", {}}};
    for (int i = 0; i < 12; ++i) cases[0].steps.push_back({false, 0});
    for (int i = 0; i < 12; ++i) cases[0].steps.push_back({true, 0});
    cases[1].steps = {{false, 0}, {false, 0}};
    for (std::size_t i = 1; i <= 8; ++i) cases[1].steps.push_back({false, i});
    cases[1].steps.push_back({true, 0});
    cases[1].steps.push_back({true, 0});
    cases[1].steps.push_back({true, 0});
    for (const Case& c : cases) {
        UndoHistory history(10);
        for (std::size_t k = 0; k < c.steps.size(); ++k) {
            const std::string where = std::string(c.what) + ", step " + std::to_string(k);
            if (c.steps[k].undo)
                history.Undo(c.steps[k].folder, where);
            else
                history.Batch(c.steps[k].folder);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

TEST(UndoHistoryTest, RandomBatchesAndUndosAgreeWithTheModel) {
    std::mt19937 random(2029);
    for (int round = 0; round < 40; ++round) {
        const std::size_t folders = 1 + random() % 4;
        UndoHistory history(folders);
        for (int step = 0; step < 60; ++step) {
            const std::size_t f = random() % folders;
            const std::string where = "round " + std::to_string(round) + ", step " +
                                      std::to_string(step) + ", folder " + std::to_string(f);
            if (random() % 5 < 3)
                history.Batch(f);
            else
                history.Undo(f, where);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

}  // namespace
}  // namespace quillomate
