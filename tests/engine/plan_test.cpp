// The plan against the batch that carries it out: on random folders, with
// doubles, chains (a renamed onto a name an earlier row freed), folders and
// other entries in the way and names too long, the plan's predicted error
// lines must be the batch's actual ones, on the fake and on a real folder.
#include "engine/plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/temp_folder.h"
#include "platform/fake_file_system.h"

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
    const auto name = [&] {
        std::string text;
        if (pick(12) == 0) text = std::string(static_cast<std::size_t>(248 + pick(8)), 'l');
        const int count = 1 + pick(4);
        for (int i = 0; i < count; ++i) text += pieces[pick(std::size(pieces))];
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
        fs.AddFolder("/f");
        for (const SceneEntry& e : scene.entries) {
            const FakeKind kind = e.kind == EntryKind::kPlainFile ? FakeKind::kFile
                                  : e.kind == EntryKind::kFolder  ? FakeKind::kFolder
                                                                  : FakeKind::kSystem;
            fs.AddFile("/f", e.name, 0, kind, e.name.front() == '.');
        }
        const Outcome outcome = Play(scene, fs.Enter("/f"));
        ASSERT_EQ(outcome.predicted, outcome.actual)
            << "round " << round << ": " << scene.Describe();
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
