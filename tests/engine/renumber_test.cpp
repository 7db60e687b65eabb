// Renumbering a folder that is numbered already: a name's number is replaced
// instead of a second one going in front, and new names are often names
// other files have until they move. Nothing may be replaced or lost, a kill
// at any rename must be recoverable, and the plan must say what happens.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <set>
#include <unordered_map>

#include "engine/batch/batch.h"
#include "engine/batch/plan.h"
#include "engine/journal/journal.h"
#include "engine/text/leading_number.h"
#include "support/fake_file_system.h"
#include "support/temp_folder.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;
using Contents = std::map<std::string, std::uint64_t>;  // name -> inode

// A rename changes a file's name but not its inode, so comparing two of these maps shows which
// file ended up under which name, not merely that the same names exist.
Contents Read(FakeFileSystem& fs) {
    Contents contents;
    for (const std::string& name : fs.Names("/f")) contents[name] = fs.Find("/f", name)->inode;
    return contents;
}

// The new name by brute force: the shortest start of the name that the mask
// writes for some number gives way to the new number.
TEST(RenumberRuleTest, ReplacesExactlyANumberTheMaskWrote) {
    // The fixed seed gives the same numbers on each run, so a failure can be repeated.
    std::mt19937 random(23);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (const char* mask : {"0000_", "0_", "00", "a0000 ", "0a0", "x", "", "IMG00-"}) {
        // Every text the mask writes for numbers of up to five digits.
        std::unordered_map<std::string, int> written;
        // The numbers 0 to 99999 are written out once per mask. The later search asks just whether
        // a text is among the keys, so the stored number plays no part in the expected result.
        for (int k = 0; k < 100000; ++k) written.emplace(FormatLeadingNumber(mask, k), k);
        const RenameRule rule = RenameRule::Renumber(mask, 7);
        static const char* const pieces[] = {"_",    "a", "x", " ", "IMG", "-",
                                             ".jpg", "0", "1", "9", "00",  "12"};
        for (int round = 0; round < 3000; ++round) {
            std::string rest;
            int digits = 0;
            for (int n = pick(4); n > 0; --n) {
                const std::string piece = pieces[pick(std::size(pieces))];
                const int more = static_cast<int>(std::count_if(
                    piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }));
                // No more than five digits in all: every number is in `written`.
                if (digits + more > 5) continue;
                // Digits are counted over the whole rest, because a long run of them could be read
                // as a number too large for the table, and the brute force would then miss a cut
                // that the rule makes.
                digits += more;
                rest += piece;
            }
            const bool numbered = pick(3) != 0;
            const std::string name =
                numbered ? FormatLeadingNumber(mask, pick(digits == 0 ? 100000 : 100)) + rest
                         : rest;
            if (numbered && digits > 0) continue;  // keeps every name within five digits
            // Zero stays when no start of the name is a number of the mask, and the new number
            // then goes in front of the whole name. Otherwise the shortest match wins: with mask
            // "00" and name "123a", "1" is not written by the mask but "12" is, so the cut is 2
            // and row 0 becomes "073a".
            std::size_t cut = 0;
            for (std::size_t length = 0; length <= name.size(); ++length)
                if (written.count(name.substr(0, length))) {
                    cut = length;
                    break;
                }
            // The row is added to the start number 7, so the new numbers run from 7 to 56 and
            // include some of one digit and some of two.
            const std::size_t row = static_cast<std::size_t>(pick(50));
            EXPECT_EQ(rule.NewName(name, row),
                      FormatLeadingNumber(mask, 7 + static_cast<int>(row)) + name.substr(cut))
                << "mask \"" << mask << "\", name \"" << name << "\"";
        }
    }
}

// Renames through the fake and "dies" (throws) at a chosen rename, as a
// killed program stops: the journal says nothing of an end.
struct Killed {};
// Everything except Rename goes straight to the real directory. The exception leaves CarryOutPlan
// in the middle of its work, and the test then looks at the folder and the journal as they were at
// that moment.
class DyingDirectory final : public ForwardingDirectory {
  public:
    DyingDirectory(std::shared_ptr<Directory> real, std::size_t die_at)
        : ForwardingDirectory(std::move(real)), die_at_(die_at) {}
    bool Rename(const std::string& from, const std::string& to, ReservationNotes* notes) override {
        // The throw comes before the call is forwarded, so exactly die_at calls have reached the
        // real directory when the batch dies. With 0 it dies before anything has moved.
        if (renames_++ == die_at_) throw Killed{};
        return ForwardingDirectory::Rename(from, to, notes);
    }

  private:
    std::size_t die_at_;
    // Counts calls, including those the real directory refuses, so it keeps step with the plan's
    // list of steps rather than with the files moved.
    std::size_t renames_ = 0;
};

// One random folder and the batch to run on it. The entries are what the folder holds; the list
// holds the rows of the batch in order. They may differ: an entry that is not listed can stand in
// the way, and a listed name may be missing from the folder.
struct Scene {
    std::string mask;
    std::int32_t start = 0;
    std::vector<std::pair<std::string, FakeKind>> entries;
    Names list;
    // Goes into the failure messages, so that a failing round can be rebuilt by hand as a small
    // test of its own. A slash marks the folders.
    std::string Describe() const {
        std::string text = "mask \"" + mask + "\" start " + std::to_string(start) + "; entries:";
        for (const auto& [name, kind] : entries)
            text += " " + name + (kind == FakeKind::kFolder ? "/" : "");
        text += "; list:";
        for (const auto& name : list) text += " " + name;
        return text;
    }
};

// Numbered names with few different rests, so that new names are often
// names of other files: chains, cycles, files in the way.
Scene RandomScene(std::mt19937& random, bool ignore_case) {
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    static const char* const masks[] = {"0_", "00_", "0", "a0 ", "000"};
    // "a" stands here twice to make equal rests, and so clashes, more frequent. "A" has to stay
    // last: where case is ignored, the pick below leaves out the last element, so that "1_a" and
    // "1_A" never meet in one scene.
    static const char* const rests[] = {"a", "a", "b", ".jpg", "", "_", "1", "A"};
    Scene scene;
    scene.mask = masks[pick(std::size(masks))];
    scene.start = pick(4);
    std::set<std::string> taken;
    if (pick(3) == 0) {
        // A numbered folder in another order: a permutation, cycles and all.
        scene.start = 1;
        // Makes one to nine files numbered 1 to n with the same rest. As the start is 1 too, the
        // new names are exactly the old ones dealt out in another order, and every file that moves
        // belongs to a cycle.
        for (int k = 1 + pick(9); k > 0; --k) {
            scene.entries.emplace_back(FormatLeadingNumber(scene.mask, k) + "a", FakeKind::kFile);
            scene.list.push_back(scene.entries.back().first);
        }
        std::shuffle(scene.list.begin(), scene.list.end(), random);
        return scene;
    }
    for (int n = pick(12); n > 0; --n) {
        // One name in five gets no number of its own. The others get 0 to 5, which overlaps the
        // numbers the batch gives out from a start of 0 to 3.
        std::string name = pick(5) == 0 ? std::string() : FormatLeadingNumber(scene.mask, pick(6));
        name += rests[pick(std::size(rests) - (ignore_case ? 1 : 0))];
        if (pick(15) == 0) name += std::string(250, 'l');  // new names too long
        // The entry itself must be a name the folder can hold. A name cut to 255 bytes or a little
        // under it can still grow too long once a number goes in front.
        if (name.size() > 255) name.resize(255);
        // An unnumbered name with an empty rest is no name at all, and a name drawn twice would
        // put two entries where a folder has room for one.
        if (name.empty() || !taken.insert(name).second) continue;
        const int kind = pick(12);
        // One entry in twelve is a folder and one in twelve a system entry. Neither is ever
        // listed, but both occupy their names and can block a row.
        scene.entries.emplace_back(name, kind == 0   ? FakeKind::kFolder
                                         : kind == 1 ? FakeKind::kSystem
                                                     : FakeKind::kFile);
        // One file in eight is left off the list. It must stay where it is, and a row that wants
        // its name has to fail.
        if (scene.entries.back().second == FakeKind::kFile && pick(8) != 0)
            scene.list.push_back(name);
    }
    // No rest above is "gone", so this row names a file the folder does not have, as if it had
    // vanished after the listing was made.
    if (pick(10) == 0) scene.list.push_back(FormatLeadingNumber(scene.mask, 3) + "gone");
    std::shuffle(scene.list.begin(), scene.list.end(), random);
    return scene;
}

// Where every listed file must be after the plan: its new name where the
// plan renames it, else its old one; the others stay as they are.
Contents Expected(const Plan& plan, const Contents& before) {
    // Works in two passes. First each renamed file is taken out under its old name, then all are
    // put back under their new ones. Doing both in one pass would let a swap of "1_a" and "2_a"
    // look like a replaced file.
    Contents after = before;
    std::vector<std::pair<std::string, std::uint64_t>> moved;
    for (std::size_t i = 0; i < plan.Size(); ++i) {
        if (plan.outcomes[i] != PlanOutcome::kRenamed) continue;
        const auto at = after.find(std::string(plan.list.names[i]));
        moved.emplace_back(plan.NewName(i), at->second);
        after.erase(at);
    }
    // An insertion fails if the name is still held by a file that does not move or by another
    // renamed one, which would mean that the plan lets one file replace another.
    for (auto& file : moved) EXPECT_TRUE(after.insert(file).second) << "a name replaced";
    return after;
}

TEST(RenumberTest, RandomFoldersComeOutAsPlannedAndUndoWhole) {
    std::mt19937 random(1123);
    int cycles = 0;
    for (int round = 0; round < 3000; ++round) {
        // Every third round runs on a file system that ignores case, with a scene drawn to suit
        // it.
        const bool ignore_case = round % 3 == 2;
        const Scene scene = RandomScene(random, ignore_case);
        FakeFileSystem fs;
        fs.ignore_case = ignore_case;
        fs.AddFolder("/f");
        for (const auto& [name, kind] : scene.entries) fs.AddFile("/f", name, 0, kind);
        // In every seventh round the fake refuses the new name of the first row. With mask "0_",
        // start 2 and "5_a" in front, the number is two bytes long and "2_a" is refused. A name
        // without a number has a length of 0 here and is kept whole.
        if (round % 7 == 0 && !scene.list.empty())
            fs.refuse_new_name.insert(
                FormatLeadingNumber(scene.mask, scene.start) +
                scene.list[0].substr(LeadingNumberLength(scene.mask, scene.list[0]).value_or(0)));
        const Contents before = Read(fs);
        const std::shared_ptr<Directory> folder = fs.Enter("/f");
        const Plan plan = MakeRenumberPlan(OrderedList{folder, scene.list}, scene.mask, scene.start,
                                           FolderEntries::Read(*folder));
        // Each step to a temporary name stands for a cycle that had to be opened, so this sum
        // tells whether the random scenes reach that code.
        cycles += static_cast<int>(
            std::count_if(plan.steps.begin(), plan.steps.end(),
                          [](const PlanStep& s) { return s.kind == PlanStep::kToTemporary; }));
        Names predicted, actual;
        std::size_t predicted_renames = 0;
        for (std::size_t i = 0; i < plan.Size(); ++i) {
            if (!plan.WillRename(i)) predicted.push_back(plan.PredictedErrorLine(i));
            // A row whose name is right already is no error but is not a rename either, so the
            // renames are counted by their outcome and not by WillRename.
            if (plan.outcomes[i] == PlanOutcome::kRenamed) ++predicted_renames;
        }
        FakeJournalStore store;
        const std::size_t renamed = CarryOutPlan(
            plan, [&](const std::string& line) { actual.push_back(line); }, &store);
        const std::string where = "round " + std::to_string(round) + ": " + scene.Describe();
        // Comparing the two lists as wholes checks the wording, the number and the order of the
        // error lines: the batch may report nothing the plan did not foresee.
        ASSERT_EQ(predicted, actual) << where;
        ASSERT_EQ(renamed, predicted_renames) << where;
        ASSERT_EQ(Read(fs), Expected(plan, before)) << where;
        // A batch that renamed nothing leaves nothing to undo.
        if (renamed == 0) continue;
        Names lines;
        const TakeBackReport report =
            UndoLastBatch(store, *folder, [&](const std::string& line) { lines.push_back(line); });
        // The inodes are compared too, so each file must be back under its own old name and not
        // just some file under each name.
        ASSERT_EQ(Read(fs), before) << where;
        EXPECT_EQ(report.moved, renamed) << where;
        EXPECT_EQ(lines, Names{}) << where;
    }
    // Guards the test itself: if a change to the scenes made cycles rare, the rounds would still
    // pass but prove little.
    EXPECT_GT(cycles, 100) << "the scenes make cycles";
}

// The same on the system's own file system: its renames, its names' case
// on Windows, its errors.
TEST(RenumberTest, RandomRealFoldersComeOutAsPlannedAndUndoWhole) {
    std::mt19937 random(31);
    for (int round = 0; round < 120; ++round) {
        // A real folder on Windows ignores case: no names of one letter in
        // both cases there.
        const Scene scene = RandomScene(random, testing::OnWindows());
        testing::TempFolder dir;
        for (const auto& [name, kind] : scene.entries) {
            if (kind == FakeKind::kFolder)
                dir.MakeFolder(name);
            else if (kind == FakeKind::kSystem)
                dir.MakeOther(name);
            else
                dir.Write(name, name);
        }
        auto fs = MakeSystemFileSystem();
        const std::shared_ptr<Directory> folder = fs->Enter(dir.path());
        const Plan plan = MakeRenumberPlan(OrderedList{folder, scene.list}, scene.mask, scene.start,
                                           FolderEntries::Read(*folder));
        Names predicted, actual;
        for (std::size_t i = 0; i < plan.Size(); ++i)
            if (!plan.WillRename(i)) predicted.push_back(plan.PredictedErrorLine(i));
        const std::string where = "round " + std::to_string(round) + ": " + scene.Describe();
        // The journal goes to the fake store even though the files are real, so nothing of it
        // lands in the folder being renamed.
        FakeJournalStore journals;
        CarryOutPlan(
            plan, [&](const std::string& line) { actual.push_back(line); }, &journals);
        ASSERT_EQ(predicted, actual) << where;
        for (std::size_t i = 0; i < plan.Size(); ++i) {
            if (plan.outcomes[i] != PlanOutcome::kRenamed) continue;
            // Each file carries its old name as its content.
            ASSERT_EQ(dir.Read(plan.NewName(i)), std::string(plan.list.names[i])) << where;
        }
        // Without a journal the batch has recorded nothing, so there is nothing to undo.
        if (journals.files.empty()) continue;
        // Any line from the undo is an error here, because nothing touched the folder after the
        // batch.
        UndoLastBatch(journals, *folder, [&](const std::string& line) { ADD_FAILURE() << line; });
        for (const auto& [name, kind] : scene.entries) {
            // A file holds its old name as its content, so reading it back proves that the right
            // file returned. Folders and other entries were given no content to compare.
            if (kind == FakeKind::kFile) {
                ASSERT_EQ(dir.Read(name), name) << where;
            }
        }
    }
}

TEST(RenumberTest, AKillAtAnyRenameIsTakenBackOrFinished) {
    std::mt19937 random(77);
    int killed = 0;
    for (int round = 0; round < 3000; ++round) {
        const Scene scene = RandomScene(random, false);
        FakeFileSystem fs;
        fs.AddFolder("/f");
        for (const auto& [name, kind] : scene.entries) fs.AddFile("/f", name, 0, kind);
        const Contents before = Read(fs);
        const std::shared_ptr<Directory> real = fs.Enter("/f");
        // The plan is made on the real directory, and the dying one is put in afterwards, so its
        // counter starts with the batch's first rename.
        Plan plan = MakeRenumberPlan(OrderedList{real, scene.list}, scene.mask, scene.start,
                                     FolderEntries::Read(*real));
        // Without a step there is no rename to die at, and the remainder below would divide by
        // zero.
        if (plan.steps.empty()) continue;
        const std::size_t die_at = random() % plan.steps.size();
        plan.list.folder = std::make_shared<DyingDirectory>(real, die_at);
        FakeJournalStore store;
        try {
            CarryOutPlan(
                plan, [](const std::string&) {}, &store);
            // Each step makes one rename and die_at is below the number of steps, so the batch
            // must reach the throw.
            FAIL() << "not killed";
        } catch (const Killed&) {
            ++killed;
        }
        const std::string where = "round " + std::to_string(round) + ", killed at rename " +
                                  std::to_string(die_at) + ": " + scene.Describe();
        // Holds for a kill at the very first rename as well, so the journal has to be in the store
        // before any file moves.
        const auto unfinished = FindUnfinishedBatches(store, fs);
        ASSERT_EQ(unfinished.size(), 1u) << where;
        // What the recovery asks about counts files, not steps.
        std::size_t files = 0, renamed = 0;
        // A file that goes through a temporary name has two steps and is counted at its second. A
        // swap has three steps but two files; killed at the third, it has one file renamed and the
        // other still parked under its temporary name.
        for (std::size_t k = 0; k < plan.steps.size(); ++k) {
            if (plan.steps[k].kind == PlanStep::kToTemporary) continue;
            ++files;
            // A step that the plan expects to fail counts among the files but not among the
            // renamed ones, even if the batch had already tried it.
            if (k < die_at && plan.outcomes[plan.steps[k].row] == PlanOutcome::kRenamed) ++renamed;
        }
        EXPECT_EQ(FileCount(unfinished[0].record), files) << where;
        EXPECT_EQ(unfinished[0].renamed, renamed) << where;
        // Even rounds take the batch back, odd ones keep what was done, so both answers of the
        // recovery are tried on many scenes.
        const bool take_back = round % 2 == 0;
        Names lines;
        SettleUnfinishedBatch(store, fs, unfinished[0].record, take_back,
                              [&](const std::string& line) { lines.push_back(line); });
        const Contents after = Read(fs);
        if (take_back) {
            ASSERT_EQ(after, before) << where;
            EXPECT_EQ(lines, Names{}) << where;
        } else {
            // Kept: every file under its old name or its new one, none
            // under a temporary name, none lost.
            ASSERT_EQ(after.size(), before.size()) << where;
            // As many different inodes as before means that no file was lost, even if another one
            // took its name.
            std::set<std::uint64_t> inodes;
            for (const auto& [name, inode] : after) {
                inodes.insert(inode);
                EXPECT_FALSE(name.starts_with(plan.temporary_prefix)) << where;
            }
            EXPECT_EQ(inodes.size(), before.size()) << where;
            for (std::size_t i = 0; i < plan.Size(); ++i) {
                const auto at = before.find(std::string(plan.list.names[i]));
                // The listed name that was never in the folder has no file to look for.
                if (at == before.end()) continue;
                const auto old_there = after.find(at->first);
                const auto new_there = after.find(plan.NewName(i));
                // The inode decides, not the name: after half a swap the old name of one file may
                // rightly belong to the other.
                EXPECT_TRUE((old_there != after.end() && old_there->second == at->second) ||
                            (new_there != after.end() && new_there->second == at->second))
                    << where << " row " << i;
            }
        }
        // Settling must close the journal either way, or the same batch would be found as
        // unfinished again.
        EXPECT_TRUE(FindUnfinishedBatches(store, fs).empty()) << where;
    }
    EXPECT_GT(killed, 1000);
}

struct OrderCase {
    const char* title;
    Names files;  // listed in this order
    const char* mask;
    Names after;  // the folder's names afterwards
    // The expected steps in the order the batch makes them.
    std::vector<PlanStep::Kind> steps;
    // Counts files, not steps: the swap has three steps and renames two files. Rows that keep
    // their names are not counted.
    std::size_t renamed;
};

TEST(RenumberTest, OrdersChainsAndCyclesAndLeavesNumberedNamesAlone) {
    using K = PlanStep::Kind;
    // The new number comes from the row, starting at 1, and the rest of the name is kept. In the
    // chain "2_a" goes to the free "1_a" first, and each move frees the name the next one needs.
    // In the swap no name is free, so one file steps aside, the other moves directly, and the
    // first then takes the freed name.
    const OrderCase cases[] = {
        {"a swap goes through one temporary name",
         {"2_a", "1_a"},
         "0_",
         {"1_a", "2_a"},
         {K::kToTemporary, K::kDirect, K::kFromTemporary},
         2},
        {"a chain moves its last file first",
         {"2_a", "3_a", "4_a"},
         "0_",
         {"1_a", "2_a", "3_a"},
         {K::kDirect, K::kDirect, K::kDirect},
         3},
        {"names with their numbers already are not touched, gaps close",
         {"1_x", "2_y", "4_z", "7_w.jpg", "plain"},
         "0_",
         {"1_x", "2_y", "3_z", "4_w.jpg", "5_plain"},
         {K::kDirect, K::kDirect, K::kDirect},
         3},
        {"more digits than places are a number of the mask",
         {"12345_a", "0007_b"},
         "0000_",
         {"0001_a", "0002_b"},
         {K::kDirect, K::kDirect},
         2},
        {"a cycle of three beside a row of its own",
         {"3_a", "1_a", "2_a", "9_b"},
         "0_",
         {"1_a", "2_a", "3_a", "4_b"},
         {K::kToTemporary, K::kDirect, K::kDirect, K::kFromTemporary, K::kDirect},
         4},
    };
    for (const OrderCase& c : cases) {
        FakeFileSystem fs;
        fs.AddFolder("/f");
        for (const std::string& name : c.files) fs.AddFile("/f", name);
        const auto folder = fs.Enter("/f");
        const Plan plan =
            MakeRenumberPlan(OrderedList{folder, c.files}, c.mask, 1, FolderEntries::Read(*folder));
        std::vector<K> steps;
        for (const PlanStep& step : plan.steps) steps.push_back(step.kind);
        EXPECT_EQ(steps, c.steps) << c.title;
        Names lines;
        EXPECT_EQ(CarryOutPlan(plan, [&](const std::string& line) { lines.push_back(line); }),
                  c.renamed)
            << c.title;
        EXPECT_EQ(lines, Names{}) << c.title;
        // Both sides are sorted because the table gives the names by row. This compares names
        // only; that each file keeps its identity is checked by the random tests through the
        // inodes.
        Names after = fs.Names("/f");
        std::sort(after.begin(), after.end());
        Names expected = c.after;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(after, expected) << c.title;
    }
}

TEST(RenumberTest, AFileInTheWayStopsTheRowsWaitingForIt) {
    FakeFileSystem fs;
    fs.AddFolder("/f");
    // "1_a" is not listed (another pattern): "2_a" cannot have its name, and
    // "3_a" waits for "2_a", which stays.
    for (const char* name : {"1_a", "2_a", "3_a"}) fs.AddFile("/f", name);
    const auto folder = fs.Enter("/f");
    const Names list = {"2_a", "3_a"};
    const Plan plan =
        MakeRenumberPlan(OrderedList{folder, list}, "0_", 1, FolderEntries::Read(*folder));
    // The failure is passed on along the chain: "3_a" wants "2_a", a name held by a listed file,
    // but that file cannot leave. Both rows therefore get the same outcome before anything is
    // tried.
    EXPECT_EQ(plan.outcomes,
              (std::vector<PlanOutcome>{PlanOutcome::kFileExists, PlanOutcome::kFileExists}));
    Names lines;
    EXPECT_EQ(CarryOutPlan(plan, [&](const std::string& line) { lines.push_back(line); }), 0u);
    EXPECT_EQ(lines, (Names{"000: File with the same name already exists: \"2_a\" => \"1_a\"",
                            "001: File with the same name already exists: \"3_a\" => \"2_a\""}));
    // Without replacing, the numbers go in front as ever.
    const Plan add = MakeAddPlan(OrderedList{folder, list}, "0_", 1, FolderEntries::Read(*folder));
    // Adding treats the old number as part of the name, so it stays behind the new one, and
    // "1_2_a" is free although "1_a" is taken.
    EXPECT_EQ(add.NewName(0), "1_2_a");
}

// Stopping waits for the cycle in progress to close: no file is left under
// a temporary name.
TEST(RenumberTest, AStopWaitsForTheCycleToClose) {
    FakeFileSystem fs;
    fs.AddFolder("/f");
    // The first three rows form a cycle: "3_a" wants "1_a", "1_a" wants "2_a" and "2_a" wants
    // "3_a". The last two would become "4_b" and "5_c" and lie outside it.
    const Names list = {"3_a", "1_a", "2_a", "5_b", "6_c"};
    for (const std::string& name : list) fs.AddFile("/f", name);
    // Declared before the folder that keeps a pointer to it, so it outlives that folder.
    std::atomic<bool> stop{false};
    struct Stopping final : ForwardingDirectory {
        std::atomic<bool>* stop;
        Stopping(std::shared_ptr<Directory> real, std::atomic<bool>* s)
            : ForwardingDirectory(std::move(real)), stop(s) {}
        bool Rename(const std::string& from, const std::string& to,
                    ReservationNotes* notes) override {
            stop->store(true);  // as Cancel pressed during the first rename
            return ForwardingDirectory::Rename(from, to, notes);
        }
    };
    const auto folder = std::make_shared<Stopping>(fs.Enter("/f"), &stop);
    const Plan plan =
        MakeRenumberPlan(OrderedList{folder, list}, "0_", 1, FolderEntries::Read(*folder));
    FakeJournalStore store;
    // The stop is set at the first rename, yet three files are counted: the cycle runs on through
    // its remaining steps, and the two rows after it are not begun.
    EXPECT_EQ(CarryOutPlan(
                  plan, [](const std::string&) {}, &store, {}, &stop),
              3u);
    Names after = fs.Names("/f");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, (Names{"1_a", "2_a", "3_a", "5_b", "6_c"}));
    // A stopped batch is still in the journal with the files it did move, so it can be undone like
    // a whole one.
    EXPECT_EQ(UndoLastBatch(store, *folder, [](const std::string&) {}).moved, 3u);
}

}  // namespace
}  // namespace quillomate
