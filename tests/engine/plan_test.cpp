// The plan against the batch that carries it out: on random folders, with
// doubles, chains (a renamed onto a name an earlier row freed), folders and
// other entries in the way and names too long, the plan's predicted error
// lines must be the batch's actual ones, on the fake and on a real folder.
#include "engine/batch/plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <random>
#include <set>

#include "engine/batch/carry_out.h"
#include "engine/text/leading_number.h"
#include "support/fake_file_system.h"
#include "support/temp_folder.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;

struct SceneEntry {
    std::string name;
    EntryKind kind = EntryKind::kPlainFile;
};

// A folder, the list a batch gets, and the batch.
struct Scene {
    std::vector<SceneEntry> entries;
    Names list;
    bool add = true;
    std::string mask;
    std::int32_t number = 0;  // start number, or count to remove

    std::string Describe() const {
        std::string text = add ? "add mask \"" + mask + "\" start " : "remove ";
        text += std::to_string(number) + "; entries:";
        for (const auto& e : entries)
            text += " " + e.name +
                    (e.kind == EntryKind::kFolder  ? "/"
                     : e.kind == EntryKind::kOther ? "@"
                                                   : "");
        text += "; list:";
        for (const auto& name : list) text += " " + name;
        return text;
    }
};

// Names from a few pieces, so that new names often meet old ones: "1a" is
// what the add batch makes of "a" with the mask "0", and what the remove
// batch makes of "01a" with the count 1.
Scene RandomScene(std::mt19937& random, bool real) {
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    static const char* const pieces[] = {"a", "b", "1", "2", "0", "_", "1a", "01_", ".", "ä", "x"};
    // Only the fake holds names of one letter in both cases on every system.
    static const char* const fake_pieces[] = {"A", "B", "1A"};
    const auto name = [&] {
        std::string text;
        if (pick(12) == 0) text = std::string(static_cast<std::size_t>(248 + pick(8)), 'l');
        const int count = 1 + pick(4);
        for (int i = 0; i < count; ++i)
            text += !real && pick(4) == 0 ? fake_pieces[pick(std::size(fake_pieces))]
                                          : pieces[pick(std::size(pieces))];
        if (text.size() > 255) text.resize(255);
        // A Windows name is Unicode: a real folder there holds no half "ä".
        if (real && testing::OnWindows() && (text.back() & 0xC0) == 0xC0) text.pop_back();
        return text;
    };
    Scene scene;
    const int entry_count = pick(12);
    for (int i = 0; i < entry_count; ++i) {
        SceneEntry entry{name(), EntryKind::kPlainFile};
        if (entry.name == "." || entry.name == "..") continue;
        const int kind = pick(10);
        if (kind == 0) entry.kind = EntryKind::kFolder;
        if (kind == 1) entry.kind = EntryKind::kOther;
        const bool taken = std::any_of(scene.entries.begin(), scene.entries.end(),
                                       [&](const SceneEntry& e) { return e.name == entry.name; });
        if (!taken) scene.entries.push_back(entry);
    }
    for (const SceneEntry& entry : scene.entries) {
        // The listing lists plain files that are not hidden, some twice (two
        // patterns that match one name).
        if (entry.kind != EntryKind::kPlainFile || entry.name.front() == '.') continue;
        const int times = pick(6) == 0 ? 2 : pick(5) == 0 ? 0 : 1;
        for (int t = 0; t < times; ++t) scene.list.push_back(entry.name);
    }
    if (pick(8) == 0) scene.list.push_back("gone" + name());  // deleted since the listing
    std::shuffle(scene.list.begin(), scene.list.end(), random);
    scene.add = pick(2) == 0;
    if (scene.add) {
        static const char* const masks[] = {"0", "0", "00", "0_", "", "a0", ".0", "0/0"};
        scene.mask = masks[pick(std::size(masks))];
        static const std::int32_t starts[] = {0, 1, 1, 2, 9, 10};
        scene.number = starts[pick(std::size(starts))];
    } else {
        static const std::int32_t counts[] = {1, 1, 2, 3, 0};
        scene.number = counts[pick(std::size(counts))];
    }
    return scene;
}

struct Outcome {
    Names predicted;
    Names actual;
    std::size_t predicted_renames = 0;
    std::size_t renames = 0;
};

Outcome Play(const Scene& scene, const std::shared_ptr<Directory>& folder) {
    Outcome outcome;
    const OrderedList list{folder, scene.list};
    const Plan plan =
        scene.add ? MakeAddPlan(list, scene.mask, scene.number, FolderEntries::Read(*folder))
                  : MakeRemovePlan(list, scene.number, FolderEntries::Read(*folder));
    EXPECT_EQ(plan.Size(), scene.list.size());
    for (std::size_t i = 0; i < plan.Size(); ++i) {
        if (plan.WillRename(i))
            ++outcome.predicted_renames;
        else
            outcome.predicted.push_back(plan.PredictedErrorLine(i));
    }
    EXPECT_EQ(plan.failures, outcome.predicted.size());
    const LineSink sink = [&](const std::string& line) { outcome.actual.push_back(line); };
    outcome.renames = scene.add ? RunAddBatch(list, scene.mask, scene.number, sink)
                                : RunRemoveBatch(list, scene.number, sink);
    return outcome;
}

TEST(PlanTest, PredictsTheBatchOnRandomFakeFolders) {
    std::mt19937 random(20240611);
    for (int round = 0; round < 4000; ++round) {
        const Scene scene = RandomScene(random, false);
        FakeFileSystem fs;
        fs.ignore_case = round % 2 == 1;
        // A folder that ignores case never holds two names of one entry.
        std::set<std::string> folded;
        if (fs.ignore_case &&
            std::any_of(scene.entries.begin(), scene.entries.end(), [&](const SceneEntry& e) {
                std::string name = e.name;
                for (char& c : name)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                return !folded.insert(name).second;
            }))
            continue;
        fs.AddFolder("/f");
        for (const SceneEntry& e : scene.entries) {
            const FakeKind kind = e.kind == EntryKind::kPlainFile ? FakeKind::kFile
                                  : e.kind == EntryKind::kFolder  ? FakeKind::kFolder
                                                                  : FakeKind::kSystem;
            fs.AddFile("/f", e.name, 0, kind, e.name.front() == '.');
        }
        const Outcome outcome = Play(scene, fs.Enter("/f"));
        ASSERT_EQ(outcome.predicted, outcome.actual)
            << "round " << round << (fs.ignore_case ? " ignoring case: " : ": ")
            << scene.Describe();
        ASSERT_EQ(outcome.predicted_renames, outcome.renames) << "round " << round;
    }
}

TEST(PlanTest, PredictsTheBatchOnRandomRealFolders) {
    std::mt19937 random(7);
    for (int round = 0; round < 150; ++round) {
        const Scene scene = RandomScene(random, true);
        // Wine keeps names on a Linux file system, whose limit is 255 bytes
        // where Windows' is 255 UTF-16 units: long names with an "ä" differ.
        // And wine drops a name's trailing dots even behind "\\?\".
        if (testing::UnderWine() &&
            std::any_of(scene.entries.begin(), scene.entries.end(), [](const SceneEntry& e) {
                return (e.name.size() > 240 && e.name.find("\xc3\xa4") != std::string::npos) ||
                       e.name.ends_with('.');
            }))
            continue;
        testing::TempFolder dir;
        for (const SceneEntry& e : scene.entries) {
            if (e.kind == EntryKind::kPlainFile) dir.Touch(e.name);
            if (e.kind == EntryKind::kFolder) dir.MakeFolder(e.name);
            // Links that lead nowhere, FIFOs and system files take a name as
            // a file does.
            if (e.kind == EntryKind::kOther) dir.MakeOther(e.name, round % 2);
        }
        const Outcome outcome = Play(scene, MakeSystemFileSystem()->Enter(dir.path()));
        ASSERT_EQ(outcome.predicted, outcome.actual)
            << "round " << round << ": " << scene.Describe();
        ASSERT_EQ(outcome.predicted_renames, outcome.renames) << "round " << round;
    }
}

// Named cases, each a property of a batch the plan must see coming.
struct PlanCase {
    const char* title;
    Names files;
    Names folders;
    Names list;
    bool add;
    const char* mask;
    std::int32_t number;
    std::vector<PlanOutcome> outcomes;
};

class PlanCaseTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P(PlanCaseTest, OutcomesAndLinesOnARealFolder) {
    const PlanCase& c = GetParam();
    if (testing::OnWindows() && std::string_view(c.title) == "HiddenOrEmpty")
        GTEST_SKIP() << "a leading \".\" hides nothing on Windows";
    testing::TempFolder dir;
    for (const auto& name : c.files) dir.Touch(name);
    for (const auto& name : c.folders) dir.MakeFolder(name);
    auto folder = MakeSystemFileSystem()->Enter(dir.path());
    const OrderedList list{folder, c.list};
    const Plan plan = c.add ? MakeAddPlan(list, c.mask, c.number, FolderEntries::Read(*folder))
                            : MakeRemovePlan(list, c.number, FolderEntries::Read(*folder));
    Names predicted;
    for (std::size_t i = 0; i < plan.Size(); ++i)
        if (!plan.WillRename(i)) predicted.push_back(plan.PredictedErrorLine(i));
    EXPECT_EQ(plan.outcomes, c.outcomes);
    Names actual;
    CarryOutPlan(plan, [&](const std::string& line) { actual.push_back(line); });
    EXPECT_EQ(predicted, actual);
}

using O = PlanOutcome;
const std::string k300(300, 'x');
const std::string k250(250, 'x');

INSTANTIATE_TEST_SUITE_P(
    Table, PlanCaseTest,
    ::testing::Values(
        // 1b is freed by the first rename before the second needs it.
        PlanCase{"ChainFreesTheTarget",
                 {"1b", "21b"},
                 {},
                 {"1b", "21b"},
                 false,
                 "",
                 1,
                 {O::kRenamed, O::kRenamed}},
        // 2a becomes 12a, and a then takes the name 2a it freed.
        PlanCase{
            "AddChain", {"2a", "a"}, {}, {"2a", "a"}, true, "0", 1, {O::kRenamed, O::kRenamed}},
        // 0a becomes a; 1a then meets the a the first row made.
        PlanCase{"CreatedNameBlocksALaterRow",
                 {"0a", "1a"},
                 {},
                 {"0a", "1a"},
                 false,
                 "",
                 1,
                 {O::kRenamed, O::kFileExists}},
        PlanCase{
            "ListedTwice", {"a"}, {}, {"a", "a"}, true, "0_", 1, {O::kRenamed, O::kSourceGone}},
        // 2_W goes to 1_2_W, W takes the freed 2_W, that file goes on to
        // 3_2_W, and the name listed a third time is gone.
        PlanCase{"CreatedNameRenamedAgain",
                 {"2_W", "W"},
                 {},
                 {"2_W", "W", "2_W", "2_W"},
                 true,
                 "0_",
                 1,
                 {O::kRenamed, O::kRenamed, O::kRenamed, O::kSourceGone}},
        PlanCase{"FolderInTheWay", {"a"}, {"1_a"}, {"a"}, true, "0_", 1, {O::kFolderExists}},
        PlanCase{"NameTooLong", {k250}, {}, {k250}, true, "00000_", 1, {O::kNameTooLong}},
        PlanCase{"HiddenOrEmpty",
                 {"1.a", "a"},
                 {},
                 {"1.a", "a"},
                 false,
                 "",
                 1,
                 {O::kInvalidName, O::kInvalidName}},
        PlanCase{"NotYetRenamed",
                 {"1a", "a"},
                 {},
                 {"1a", "a"},
                 false,
                 "",
                 1,
                 {O::kFileExists, O::kInvalidName}}),
    [](const auto& info) { return std::string(info.param.title); });

// The reason names the limit that stopped the rename: the file system's,
// in its own measure, where the name is over it; the 160 characters only
// within it. The plan and the batch say the same.
TEST(PlanTest, AReasonForALongNameNamesTheLimitThatStoppedIt) {
    std::string cameras;  // 63 characters, 252 bytes, 126 UTF-16 units
    for (int i = 0; i < 63; ++i) cameras += "\xf0\x9f\x93\xb7";
    struct Case {
        std::string old_name;
        const char* mask;
        bool taken;  // the new name exists as a file
        std::string linux_reason;
        std::string windows_reason;  // empty: the rename succeeds there
    };
    const Case cases[] = {
        // 68 characters: within 160, over the file system's limit.
        {cameras, "0000_", false, "Filename too long, 257 bytes (max. 255):", ""},
        // Over both: the file system's limit is the reason, not 160.
        {k250, "00000_", false,
         "Filename too long, 256 bytes (max. 255):", "Filename too long, 256 chars (max. 255):"},
        // Within the file system's limit, over 160: the program's own text.
        {std::string(161, 'y'), "0_", true,
         "File with the same name already exists:Filename too long, 163 chars (max. 160):",
         "File with the same name already exists:Filename too long, 163 chars (max. 160):"},
    };
    for (const bool real : {false, true}) {
        for (const Case& c : cases) {
            const bool windows = real && testing::OnWindows();
            if (windows && c.windows_reason.empty()) continue;
            const std::string new_name = FormatLeadingNumber(c.mask, 1) + c.old_name;
            FakeFileSystem fs;
            fs.AddFolder("/f");
            testing::TempFolder dir;
            std::shared_ptr<Directory> folder;
            if (real) {
                dir.Touch(c.old_name);
                if (c.taken) dir.Touch(new_name);
                folder = MakeSystemFileSystem()->Enter(dir.path());
            } else {
                fs.AddFile("/f", c.old_name);
                if (c.taken) fs.AddFile("/f", new_name);
                folder = fs.Enter("/f");
            }
            const std::string& reason = windows ? c.windows_reason : c.linux_reason;
            const std::string line =
                "000: " + reason + " \"" + c.old_name + "\" => \"" + new_name + "\"";
            const Plan plan = MakeAddPlan(OrderedList{folder, {c.old_name}}, c.mask, 1,
                                          FolderEntries::Read(*folder));
            EXPECT_EQ(plan.Reason(0), reason) << real << " " << c.old_name.size();
            EXPECT_EQ(plan.PredictedErrorLine(0), line);
            Names lines;
            CarryOutPlan(plan, [&](const std::string& written) { lines.push_back(written); });
            EXPECT_EQ(lines, Names{line});
        }
    }
}

// A file system that ignores case takes a name for any entry that differs
// from it only in case: the plan sees that coming, one that does not ignore
// case does not. On the fake, as on Windows and on Linux.
TEST(PlanTest, ANameTakenInAnotherCaseIsTakenWhereTheFileSystemIgnoresCase) {
    struct Case {
        const char* title;
        Names files;
        Names folders;
        Names list;
        bool add;
        std::int32_t number;  // start, or count to remove
        std::vector<PlanOutcome> ignoring_case;
        std::vector<PlanOutcome> exact;
    };
    const Case cases[] = {
        {"FileInTheWay",
         {"a.jpg", "1_A.JPG"},
         {},
         {"a.jpg"},
         true,
         1,
         {O::kFileExists},
         {O::kRenamed}},
        {"FolderInTheWay", {"a"}, {"1_A"}, {"a"}, true, 1, {O::kFolderExists}, {O::kRenamed}},
        // 0a becomes a, which 1A then meets.
        {"CreatedNameBlocksALaterRow",
         {"0a", "1A"},
         {},
         {"0a", "1A"},
         false,
         1,
         {O::kRenamed, O::kFileExists},
         {O::kRenamed, O::kRenamed}},
        // 1B goes to B, freeing the 1b that 21b needs.
        {"ChainFreesTheTarget",
         {"1B", "21b"},
         {},
         {"1B", "21b"},
         false,
         1,
         {O::kRenamed, O::kRenamed},
         {O::kRenamed, O::kRenamed}},
    };
    for (const Case& c : cases) {
        for (const bool ignore_case : {true, false}) {
            FakeFileSystem fs;
            fs.ignore_case = ignore_case;
            fs.AddFolder("/f");
            for (const auto& name : c.files) fs.AddFile("/f", name);
            for (const auto& name : c.folders) fs.AddFile("/f", name, 0, FakeKind::kFolder);
            auto folder = fs.Enter("/f");
            const OrderedList list{folder, c.list};
            const Plan plan = c.add
                                  ? MakeAddPlan(list, "0_", c.number, FolderEntries::Read(*folder))
                                  : MakeRemovePlan(list, c.number, FolderEntries::Read(*folder));
            EXPECT_EQ(plan.outcomes, ignore_case ? c.ignoring_case : c.exact)
                << c.title << (ignore_case ? " ignoring case" : " exact");
            Names predicted, actual;
            for (std::size_t i = 0; i < plan.Size(); ++i)
                if (!plan.WillRename(i)) predicted.push_back(plan.PredictedErrorLine(i));
            CarryOutPlan(plan, [&](const std::string& line) { actual.push_back(line); });
            EXPECT_EQ(predicted, actual) << c.title;
        }
    }
}

// The system's own file system: Windows ignores case, Linux does not.
TEST(PlanTest, ANameTakenInAnotherCaseOnARealFolder) {
    testing::TempFolder dir;
    dir.Touch("a.jpg");
    dir.Touch("1_A.JPG");
    auto folder = MakeSystemFileSystem()->Enter(dir.path());
    const Plan plan =
        MakeAddPlan(OrderedList{folder, {"a.jpg"}}, "0_", 1, FolderEntries::Read(*folder));
    Names actual;
    CarryOutPlan(plan, [&](const std::string& line) { actual.push_back(line); });
    if (testing::OnWindows()) {
        EXPECT_EQ(plan.outcomes, std::vector<PlanOutcome>{O::kFileExists});
        EXPECT_EQ(actual, Names{"000: File with the same name already exists: \"a.jpg\" => "
                                "\"1_a.jpg\""});
    } else {
        EXPECT_EQ(plan.outcomes, std::vector<PlanOutcome>{O::kRenamed});
        EXPECT_EQ(actual, Names{});
    }
}

// A folder whose names the system says cannot change: every rename there is
// predicted to fail, with the reason the batch will write.
TEST(PlanTest, AFolderWhoseNamesCannotChangeFailsEveryRename) {
    FakeFileSystem fs;
    fs.AddFile("/f", "a");
    fs.AddFile("/f", "b");
    fs.AddFile("/f", "2_b");
    fs.read_only.insert("/f");
    auto folder = fs.Enter("/f");
    const Plan plan =
        MakeAddPlan(OrderedList{folder, {"a", "b"}}, "0_", 1, FolderEntries::Read(*folder));
    EXPECT_EQ(plan.outcomes, (std::vector<PlanOutcome>{O::kReadOnlyFolder, O::kFileExists}));
    const Names predicted = {plan.PredictedErrorLine(0), plan.PredictedErrorLine(1)};
    EXPECT_EQ(predicted, (Names{"000:  \"a\" => \"1_a\"",
                                "001: File with the same name already exists: \"b\" => \"2_b\""}));
    Names actual;
    EXPECT_EQ(CarryOutPlan(plan, [&](const std::string& line) { actual.push_back(line); }), 0u);
    EXPECT_EQ(actual, predicted);
}

TEST(PlanTest, ARemovalByTheMaskTakesOffOnlyItsNumbersAndLeavesOtherNames) {
    FakeFileSystem fs;
    const Names names = {"0001_a.jpg",  "12345_b.jpg", "c.jpg",   "0002_0003_d.jpg",
                         "01234_e.jpg", "0007_c.jpg",  "0042.jpg"};
    for (const std::string& name : names) fs.AddFile("/f", name);
    auto folder = fs.Enter("/f");
    const Plan plan = MakeRemoveMaskNumberPlan(OrderedList{folder, NameList(names)}, "0000_",
                                               FolderEntries::Read(*folder));
    ASSERT_EQ(plan.Size(), 4u);
    EXPECT_EQ(plan.list.names,
              (Names{"0001_a.jpg", "12345_b.jpg", "0002_0003_d.jpg", "0007_c.jpg"}));
    EXPECT_EQ((Names{plan.NewName(0), plan.NewName(1), plan.NewName(2), plan.NewName(3)}),
              (Names{"a.jpg", "b.jpg", "0003_d.jpg", "c.jpg"}));
    // c.jpg is still there: the last one fails, as any rename onto a name.
    EXPECT_EQ(plan.failures, 1u);
    EXPECT_EQ(plan.PredictedErrorLine(3),
              "003: File with the same name already exists: \"0007_c.jpg\" => \"c.jpg\"");
    Names actual;
    EXPECT_EQ(CarryOutPlan(plan, [&](const std::string& line) { actual.push_back(line); }), 3u);
    EXPECT_EQ(actual, (Names{plan.PredictedErrorLine(3)}));
    EXPECT_TRUE(fs.Find("/f", "0003_d.jpg"));
    EXPECT_TRUE(fs.Find("/f", "01234_e.jpg"));
    EXPECT_TRUE(fs.Find("/f", "0042.jpg"));
}

TEST(PlanTest, NoFolderFailsEveryRow) {
    const Plan plan = MakeAddPlan(OrderedList{nullptr, {"a", "b"}}, "0_", 1, FolderEntries{});
    EXPECT_EQ(plan.failures, 2u);
    EXPECT_EQ(plan.outcomes[0], PlanOutcome::kNoFolder);
    EXPECT_EQ(plan.PredictedErrorLine(1), "001:  \"b\" => \"2_b\"");
}

TEST(PlanTest, TheBatchWritesWhatReallyHappensNotWhatWasPredicted) {
    FakeFileSystem fs;
    fs.AddFile("/f", "a");
    fs.AddFile("/f", "b");
    auto folder = fs.Enter("/f");
    const Plan plan =
        MakeAddPlan(OrderedList{folder, {"a", "b"}}, "0_", 1, FolderEntries::Read(*folder));
    ASSERT_EQ(plan.failures, 0u);
    // Changed by someone else after the plan was made.
    fs.AddFile("/f", "2_b");
    fs.refuse_rename.insert("a");
    Names lines;
    EXPECT_EQ(CarryOutPlan(plan, [&](const std::string& line) { lines.push_back(line); }), 0u);
    EXPECT_EQ(lines, (Names{"000:  \"a\" => \"1_a\"",
                            "001: File with the same name already exists: \"b\" => \"2_b\""}));
    EXPECT_EQ(fs.Names("/f"), (Names{"2_b", "a", "b"}));
}

}  // namespace
}  // namespace quillomate
