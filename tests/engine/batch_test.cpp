// The batches against both file systems: the in-memory fake and a real
// folder. Each case checks the error lines and every name on disk afterwards.
#include "engine/batch/batch.h"
#include "engine/batch/carry_out.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "engine/text/leading_number.h"
#include "support/fake_file_system.h"
#include "support/temp_folder.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;

// What a case needs from either file system: fill one folder, spoil it, and list what is left.
// Cases compare names alone, so one expectation serves both implementations.
class World {
  public:
    // BatchTest owns its world through a pointer to this base, so without a virtual destructor
    // deleting a RealWorld would be undefined behaviour.
    virtual ~World() = default;
    virtual void AddFile(const std::string& name) = 0;
    virtual void AddFolder(const std::string& name) = 0;
    virtual void Delete(const std::string& name) = 0;
    // Files and folders together, in ascending byte order: the cases compare whole vectors, so
    // another order would fail them.
    virtual Names OnDisk() = 0;
    virtual std::shared_ptr<Directory> Folder() = 0;
};

class FakeWorld final : public World {
  public:
    void AddFile(const std::string& name) override { fs.AddFile("/f", name); }
    void AddFolder(const std::string& name) override {
        fs.AddFile("/f", name, 0, FakeKind::kFolder);
    }
    void Delete(const std::string& name) override { fs.Remove("/f", name); }
    Names OnDisk() override { return fs.Names("/f"); }
    // Creates "/f" before entering it, even when no file was added. Some cases call this again
    // through ListOf and count on the earlier files still being there.
    std::shared_ptr<Directory> Folder() override {
        fs.AddFolder("/f");
        return fs.Enter("/f");
    }
    FakeFileSystem fs;
};

class RealWorld final : public World {
  public:
    void AddFile(const std::string& name) override { dir.Touch(name); }
    void AddFolder(const std::string& name) override { dir.MakeFolder(name); }
    void Delete(const std::string& name) override { dir.Delete(name); }
    // Two passes, since ForEachPlainFile gives no folders: without the second, a folder standing
    // in the way of a rename would be missing from the result. Directory iteration has no fixed
    // order, hence the sort.
    Names OnDisk() override {
        Names names;
        auto folder = fs->Enter(dir.path());
        folder->ForEachPlainFile([&](std::string_view name) { names.emplace_back(name); });
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.is_directory()) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::shared_ptr<Directory> Folder() override { return fs->Enter(dir.path()); }
    testing::TempFolder dir;
    std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
};

// Every TEST_P below runs twice, with false for the fake and true for the real folder. GoogleTest
// builds a new fixture for each run, so no case sees another's files.
class BatchTest : public ::testing::TestWithParam<bool> {
  protected:
    BatchTest() {
        if (GetParam())
            world = std::make_unique<RealWorld>();
        else
            world = std::make_unique<FakeWorld>();
    }

    // Names keep the order given here, and that order decides the numbers. Pass create = false
    // when the files are already on disk, for instance under the names an earlier batch gave them.
    OrderedList ListOf(const Names& names, bool create = true) {
        for (const auto& name : names)
            if (create) world->AddFile(name);
        return OrderedList{world->Folder(), names};
    }

    // Collects the error lines in the order they are reported. An empty result is how a case
    // states that no file failed.
    Names Add(const OrderedList& list, const std::string& mask, std::int32_t start) {
        Names lines;
        RunAddBatch(list, mask, start, [&](const std::string& line) { lines.push_back(line); });
        return lines;
    }
    Names Remove(const OrderedList& list, std::int32_t count) {
        Names lines;
        RunRemoveBatch(list, count, [&](const std::string& line) { lines.push_back(line); });
        return lines;
    }
    // Lets an expectation be written in the order that reads best and still match OnDisk. It takes
    // a copy, so the caller's list is untouched.
    Names Sorted(Names names) {
        std::sort(names.begin(), names.end());
        return names;
    }
    // Names Windows cannot hold (controls, "?", ":", bytes that are not
    // UTF-8) exist only on the fake and on Linux.
    bool RealOnWindows() const { return GetParam() && testing::OnWindows(); }

    std::unique_ptr<World> world;
};

TEST_P(BatchTest, AddNumbersEveryFileInListOrder) {
    // Deliberately not alphabetical: numbering by sorted name would give 0001_a.jpg, while list
    // order gives 0001_c.jpg.
    const auto list = ListOf({"c.jpg", "a.jpg", "b.jpg"});
    EXPECT_EQ(Add(list, "0000_", 1), Names{});
    EXPECT_EQ(world->OnDisk(), (Names{"0001_c.jpg", "0002_a.jpg", "0003_b.jpg"}));
    EXPECT_EQ(Add(ListOf({}), "0000_", 1), Names{});
    EXPECT_EQ(SummaryLine(0), "No errors. 0 filenames changed.");
    EXPECT_EQ(SummaryLine(3), "No errors. 3 filenames changed.");
}

TEST_P(BatchTest, AddReportsAnExistingTargetAndGoesOn) {
    const auto list = ListOf({"w.jpg", "x.jpg", "y.jpg", "b.jpg", "z.jpg"});
    // Both obstacles appear after the list is built, so they are in the way but are not numbered
    // themselves. A file in the way is named as the reason; a folder in the way leaves the reason
    // empty.
    world->AddFile("0004_b.jpg");
    world->AddFolder("0002_x.jpg");
    // The line begins with the position counted from 0, while the new name holds start plus
    // position: x.jpg is at 001 and gets 1 + 1 = 0002.
    EXPECT_EQ(Add(list, "0000_", 1),
              (Names{"001:  \"x.jpg\" => \"0002_x.jpg\"",
                     "003: File with the same name already exists: \"b.jpg\" => \"0004_b.jpg\""}));
    // Nothing shifts: z.jpg still gets the start number plus its position.
    EXPECT_EQ(world->OnDisk(), Sorted({"0001_w.jpg", "0002_x.jpg", "0003_y.jpg", "0004_b.jpg",
                                       "0005_z.jpg", "b.jpg", "x.jpg"}));
}

TEST_P(BatchTest, AFileGoneSinceTheListingIsOneLine) {
    const auto list = ListOf({"a.jpg", "gone.jpg", "c.jpg"});
    // The list still holds the name, so the batch meets a missing file. Its number is used up all
    // the same: 7 + 1 = 8 goes to gone.jpg and c.jpg gets 9.
    world->Delete("gone.jpg");
    EXPECT_EQ(Add(list, "0_", 7), Names{"001:  \"gone.jpg\" => \"8_gone.jpg\""});
    EXPECT_EQ(world->OnDisk(), (Names{"7_a.jpg", "9_c.jpg"}));
}

TEST_P(BatchTest, LengthTextExplainsNamesOver160Characters) {
    const std::string n155(155, 'n'), n156(156, 'n');
    // 5 + 155 = 160 characters: no length text; 161: the text.
    const auto list = ListOf({n155, n156, "m"});
    // Both targets are taken to force two failures, because the length text only joins the line of
    // a rename that failed.
    world->AddFile("0001_" + n155);
    world->AddFile("0002_" + n156);
    const Names lines = Add(list, "0000_", 1);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "000: File with the same name already exists: \"" + n155 + "\" => \"0001_" +
                            n155 + "\"");
    EXPECT_EQ(lines[1],
              "001: File with the same name already exists:Filename too long, 161 chars "
              "(max. 160): \"" +
                  n156 + "\" => \"0002_" + n156 + "\"");
    // Only the short name is looked for here: it shows that the batch went on to position 2 after
    // two failures.
    const Names on_disk = world->OnDisk();
    EXPECT_NE(std::find(on_disk.begin(), on_disk.end(), "0003_m"), on_disk.end());
}

TEST_P(BatchTest, ANameOver160CharactersThatRenamesGivesNoLine) {
    // The new name has 5 + 200 = 205 characters, over 160 but within the 255 a file system takes.
    // The 160 therefore explains a failure and never causes one.
    const std::string long_name(200, 'l');
    EXPECT_EQ(Add(ListOf({long_name}), "0000_", 1), Names{});
    EXPECT_EQ(world->OnDisk(), Names{"0001_" + long_name});
}

TEST_P(BatchTest, ANameTheFileSystemCannotHoldIsOneLine) {
    // The old name fits at 252, but the prefix makes it 5 + 252 = 257, over 255. The file keeps
    // its old name and "ok" still gets 0002.
    const std::string name(252, 'x');
    // The file system's limit is the reason, in its measure (Windows counts
    // UTF-16 units), not the 160 characters.
    const std::string unit = RealOnWindows() ? "chars" : "bytes";
    EXPECT_EQ(Add(ListOf({name, "ok"}), "0000_", 1),
              Names{"000: Filename too long, 257 " + unit + " (max. 255): \"" + name +
                    "\" => \"0001_" + name + "\""});
    EXPECT_EQ(world->OnDisk(), Sorted({"0002_ok", name}));
}

TEST_P(BatchTest, CharactersOtherSystemsForbidAreOrdinaryInNames) {
    if (RealOnWindows()) GTEST_SKIP() << "names Windows cannot hold";
    const Names names = {"what?.png", "12:30.txt", "a\\b*c\"d<e>f|g.jpg",
                         "Screenshot from 2014-03-15 14:22:31.png"};
    EXPECT_EQ(Add(ListOf(names), "0_", 1), Names{});
    EXPECT_EQ(world->OnDisk(), Sorted({"1_what?.png", "2_12:30.txt", "3_a\\b*c\"d<e>f|g.jpg",
                                       "4_Screenshot from 2014-03-15 14:22:31.png"}));
    // The files already carry their numbers from the batch above, so nothing is created. Cutting 2
    // characters takes off "1_" and "2_"; the two names not listed stay numbered.
    EXPECT_EQ(Remove(ListOf({"1_what?.png", "2_12:30.txt"}, false), 2), Names{});
    EXPECT_EQ(world->OnDisk(), Sorted({"what?.png", "12:30.txt", "3_a\\b*c\"d<e>f|g.jpg",
                                       "4_Screenshot from 2014-03-15 14:22:31.png"}));
}

TEST_P(BatchTest, ANewNameTheFolderCannotHoldNeverReachesTheSystem) {
    // Each of these either leaves the folder, is no name, or begins with "."
    // and so would hide the file from every listing, undo included.
    struct Case {
        const char* old_name;
        const char* mask;  // an add batch; nullptr: remove `count`
        // Read only when mask is null; the add cases leave it at 0.
        std::int32_t count;
        const char* new_name;
    };
    // With start 1, "00/" becomes "01/" and ".0_" becomes ".1_". Cutting 2 from "ab.jpg" leaves
    // ".jpg", and cutting 1 from "1.." or "1." leaves the folder names ".." and ".".
    const Case cases[] = {
        {"a.jpg", "00/", 0, "01/a.jpg"}, {"a.jpg", ".0_", 0, ".1_a.jpg"},
        {"ab.jpg", nullptr, 2, ".jpg"},  {"1..", nullptr, 1, ".."},
        {"1.", nullptr, 1, "."},
    };
    for (const Case& c : cases) {
        // A leading "." hides nothing on Windows: there such a name is taken.
        if (RealOnWindows() && c.new_name[0] == '.' && std::string_view(c.new_name) != "." &&
            std::string_view(c.new_name) != "..")
            continue;
        // Windows keeps a name's trailing dots only behind "\\?\", which wine
        // ignores: it makes "1." as "1".
        if (GetParam() && testing::UnderWine() && std::string_view(c.old_name).ends_with('.'))
            continue;
        const auto list = ListOf({c.old_name});
        const Names lines = c.mask ? Add(list, c.mask, 1) : Remove(list, c.count);
        EXPECT_EQ(lines, Names{std::string("000: Invalid filename: \"") + c.old_name + "\" => \"" +
                               c.new_name + "\""})
            << c.old_name;
        EXPECT_EQ(world->OnDisk(), Names{c.old_name});
        // Empties the folder for the next round, which expects its own file to be the only one on
        // disk.
        world->Delete(c.old_name);
    }
}

TEST_P(BatchTest, AnErrorLineStaysOneLineWhateverTheName) {
    if (RealOnWindows()) GTEST_SKIP() << "names Windows cannot hold";
    // Line breaks (LF, CR, U+2028, U+0085), other control characters, a real backslash before an
    // n, a byte that is not UTF-8, and the mark that turns text right to left.
    const Names names = {"a\nb.jpg",           "c\rd\te.jpg",   "f\x1b\x7f.jpg",
                         "g\u2028h\u0085.jpg", "a\\nb\xff.jpg", "\u202Egpj.exe"};
    // Takes each target in advance: position i gets number i + 1, so every rename fails and every
    // name has to appear in an error line.
    for (std::size_t i = 0; i < names.size(); ++i)
        world->AddFile(std::to_string(i + 1) + "_" + names[i]);
    const std::string exists = "File with the same name already exists: ";
    EXPECT_EQ(Add(ListOf(names), "0_", 1),
              (Names{
                  "000: " + exists + "\"a\\nb.jpg\" => \"1_a\\nb.jpg\"",
                  "001: " + exists + "\"c\\rd\\te.jpg\" => \"2_c\\rd\\te.jpg\"",
                  "002: " + exists + "\"f\\x1B\\x7F.jpg\" => \"3_f\\x1B\\x7F.jpg\"",
                  "003: " + exists + "\"g\\u2028h\\u0085.jpg\" => \"4_g\\u2028h\\u0085.jpg\"",
                  // A real backslash is told from an escape; bytes that are not
                  // UTF-8 stay as they are.
                  "004: " + exists + "\"a\\\\nb\xff.jpg\" => \"5_a\\\\nb\xff.jpg\"",
                  // Nothing after the name can be made to read backwards.
                  "005: " + exists + "\"\\u202Egpj.exe\" => \"6_\\u202Egpj.exe\"",
              }));
}

TEST_P(BatchTest, PositionsFrom1000PrintAsThePlainNumber) {
    Names names;
    for (int i = 0; i < 1001; ++i) names.push_back("f" + std::to_string(i));
    const auto list = ListOf(names);
    // The 1001 files have positions 0 to 1000, and starting at 0 the last one becomes 1000_f1000.
    // Only that target is taken, so the single line shows a position outgrowing its three digits.
    world->AddFile("1000_f1000");
    EXPECT_EQ(Add(list, "_", 0),
              Names{"1000: File with the same name already exists: \"f1000\" => \"1000_f1000\""});
}

TEST_P(BatchTest, NumbersPastTheLargestStartNumberKeepCounting) {
    // The second number, 2147483647 + 1, does not fit in the 32-bit start value, so the sum has to
    // be made in a wider type.
    EXPECT_EQ(Add(ListOf({"a", "b"}), "0_", INT32_MAX), Names{});
    EXPECT_EQ(world->OnDisk(), (Names{"2147483647_a", "2147483648_b"}));
}

TEST_P(BatchTest, RemoveCutsTheSameCountFromEveryName) {
    // The cut does not look at what it removes: 5 characters take "0001_" from one name, "holid"
    // from another and "12345" from the last.
    const auto list = ListOf({"0001_a.jpg", "0002_b.jpg", "holiday.jpg", "123456"});
    EXPECT_EQ(Remove(list, 5), Names{});
    EXPECT_EQ(world->OnDisk(), Sorted({"a.jpg", "b.jpg", "ay.jpg", "6"}));
}

TEST_P(BatchTest, RemoveReportsEmptyAndTakenNames) {
    // A count at least as long as the name leaves the empty name.
    EXPECT_EQ(Remove(ListOf({"ab.jpg"}), 6), Names{"000:  \"ab.jpg\" => \"\""});
    // The file kept its name after the failure above, so it is listed again without being created.
    // A count of 60 far past its 6 characters acts just like 6.
    EXPECT_EQ(Remove(ListOf({"ab.jpg"}, false), 60), Names{"000:  \"ab.jpg\" => \"\""});
    // The first rename makes a.jpg, and the second then runs into it: a batch can collide with its
    // own results.
    EXPECT_EQ(Remove(ListOf({"0001_a.jpg", "0002_a.jpg"}), 5),
              Names{"001: File with the same name already exists: \"0002_a.jpg\" => \"a.jpg\""});
    EXPECT_EQ(world->OnDisk(), Sorted({"0002_a.jpg", "a.jpg", "ab.jpg"}));
}

TEST_P(BatchTest, RemoveFailsOntoANameNotYetRenamed) {
    // Renames run one by one in list order, with no look ahead: "1a" cannot become "a" while "a"
    // is there, and "a" itself then fails on the empty name.
    EXPECT_EQ(Remove(ListOf({"1a", "a"}), 1),
              (Names{"000: File with the same name already exists: \"1a\" => \"a\"",
                     "001:  \"a\" => \"\""}));
    EXPECT_EQ(world->OnDisk(), (Names{"1a", "a"}));
}

TEST_P(BatchTest, RemoveCountsCharactersNotBytes) {
    // On Windows every name is Unicode: a character of four bytes stands for
    // the byte that is not UTF-8.
    const std::string odd = RealOnWindows() ? "\xf0\x9f\x93\xb7_b.jpg" : "\xff_b.jpg";
    // "ä" is two bytes but one character, so cutting 2 also takes the underscore; a cut by bytes
    // would leave "_a.jpg". A byte that is not UTF-8 counts as one character.
    EXPECT_EQ(Remove(ListOf({"ä_a.jpg", odd}), 2), Names{});
    EXPECT_EQ(world->OnDisk(), (Names{"a.jpg", "b.jpg"}));
}

TEST_P(BatchTest, NamesThatAreNotUtf8AreNumberedLikeAnyOther) {
    if (RealOnWindows()) GTEST_SKIP() << "names Windows cannot hold";
    EXPECT_EQ(Add(ListOf({"bad\xff.jpg"}), "0000_", 1), Names{});
    EXPECT_EQ(world->OnDisk(), Names{"0001_bad\xff.jpg"});
}

INSTANTIATE_TEST_SUITE_P(BothFileSystems, BatchTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Real" : "Fake"; });

TEST(FakeBatchTest, ARefusedRenameHasAnEmptyReason) {
    FakeFileSystem fs;
    fs.AddFile("/f", "a.jpg");
    fs.AddFile("/f", "locked.jpg");
    // The refusal goes by the old name. The batch carries on, and a.jpg gets 0002 although 0001
    // was never used on disk.
    fs.refuse_rename.insert("locked.jpg");
    Names lines;
    RunAddBatch(OrderedList{fs.Enter("/f"), {"locked.jpg", "a.jpg"}}, "0000_", 1,
                [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(lines, Names{"000:  \"locked.jpg\" => \"0001_locked.jpg\""});
    EXPECT_EQ(fs.Names("/f"), (Names{"0002_a.jpg", "locked.jpg"}));
}

TEST(FakeBatchTest, RemoveKeepsAtMost1000Characters) {
    FakeFileSystem fs;
    // 2 + 999 + 2 = 1003 characters. Cutting 2 leaves 1001, one over the limit, so the final "c"
    // is dropped and 1000 are kept.
    const std::string name = "12" + std::string(999, 'a') + "bc";  // N + 1001 characters
    fs.AddFile("/f", name);
    EXPECT_EQ(RunRemoveBatch(OrderedList{fs.Enter("/f"), {name}}, 2, [](const std::string&) {}),
              0u);  // 1000 characters: too long for the fake
    // The fake records the attempt even though the rename failed and the batch counted 0, which is
    // how the shortened name can be checked.
    EXPECT_EQ(std::get<2>(fs.renames.at(0)), std::string(999, 'a') + "b");
    fs.AddFile("/f", "1a");
    RunRemoveBatch(OrderedList{fs.Enter("/f"), {"1a"}}, 1, [](const std::string&) {});
    EXPECT_EQ(std::get<2>(fs.renames.at(1)), "a");
}

}  // namespace
}  // namespace quillomate
