// Shots kept together: which files make a shot, one number per shot in every
// order, and a shot that never splits, whether the plan sees a failure coming
// or the batch meets it.
#include "engine/order/shots.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <set>

#include "engine/batch/carry_out.h"
#include "engine/batch/plan.h"
#include "engine/text/leading_number.h"
#include "engine/undo/undo.h"
#include "support/fake_file_system.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;

// The shots GroupShots makes of `names`, each its files joined by " ", in
// the order they come.
std::set<std::string> Grouped(const Names& names, const Directory* fold = nullptr) {
    // Without a directory to fold names by, letter case counts. With one, names that its file
    // system holds to be the same belong together.
    const ShotGroups groups = GroupShots(NameList(names), fold);
    std::map<std::uint32_t, std::string> shots;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // shot_of runs parallel to the names: entry i is the number of the shot that file i
        // belongs to.
        std::string& shot = shots[groups.shot_of[i]];
        shot += (shot.empty() ? "" : " ") + names[i];
    }
    // There must be one common name for each shot that has files, with no empty shots and none
    // missing.
    EXPECT_EQ(groups.names.size(), shots.size());
    // A set drops the order of the shots but keeps that of the files inside each, so the table may
    // list its shots in any order.
    std::set<std::string> result;
    for (const auto& [id, files] : shots) result.insert(files);
    return result;
}

TEST(ShotsTest, FilesGroupIntoShotsByTheirCommonName) {
    struct Case {
        const char* title;
        Names names;
        std::set<std::string> shots;
    };
    // A sidecar can lose two extensions: "a.b.jpg.xmp" loses ".xmp" and then ".jpg" and joins
    // "a.b". For "2024.07 trip.xmp" the cutting stops after ".xmp", since "07 trip" is no
    // extension, and so it does not join "2024.jpg".
    const Case cases[] = {
        {"raw, JPEG and sidecar",
         {"IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.xmp", "IMG_0002.JPG"},
         {"IMG_0001.CR2 IMG_0001.JPG IMG_0001.xmp", "IMG_0002.JPG"}},
        {"a sidecar named after the whole raw name",
         {"IMG_0001.CR2", "IMG_0001.CR2.xmp", "IMG_0001.JPG"},
         {"IMG_0001.CR2 IMG_0001.CR2.xmp IMG_0001.JPG"}},
        {"a Live Photo",
         {"IMG_4810.HEIC", "IMG_4810.MOV", "IMG_4810.AAE", "IMG_4811.HEIC"},
         {"IMG_4810.HEIC IMG_4810.MOV IMG_4810.AAE", "IMG_4811.HEIC"}},
        {"other dots are part of the name",
         {"2024.07.14 beach.jpg", "2024.07.15 party.jpg", "2024.07.14 beach.xmp"},
         {"2024.07.14 beach.jpg 2024.07.14 beach.xmp", "2024.07.15 party.jpg"}},
        {"extensions in either case",
         {"IMG_1.JPG", "IMG_1.jpg", "IMG_1.XMP", "IMG_1.Cr2"},
         {"IMG_1.JPG IMG_1.jpg IMG_1.XMP IMG_1.Cr2"}},
        {"names in another case are other shots where case counts",
         {"img_1.jpg", "IMG_1.CR2"},
         {"img_1.jpg", "IMG_1.CR2"}},
        {"a sidecar whose raw is gone stays with its JPEG",
         {"IMG_2.CR2.xmp", "IMG_2.JPG"},
         {"IMG_2.CR2.xmp IMG_2.JPG"}},
        {"sidecars without any picture are a shot of their own",
         {"IMG_3.CR2.xmp", "IMG_3.CR2.pp3", "IMG_4.xmp"},
         {"IMG_3.CR2.xmp IMG_3.CR2.pp3", "IMG_4.xmp"}},
        {"a sidecar's name whose middle is no extension is not cut twice",
         {"2024.07 trip.xmp", "2024.jpg"},
         {"2024.07 trip.xmp", "2024.jpg"}},
        {"a sidecar named after a file with dots in it",
         {"a.b.jpg", "a.b.jpg.xmp", "a.b.CR2", "a.jpg"},
         {"a.b.jpg a.b.jpg.xmp a.b.CR2", "a.jpg"}},
        {"lone files, with and without an extension",
         {"notes", "notes.txt", "scan.tif", ".profile"},
         {"notes notes.txt", "scan.tif", ".profile"}},
    };
    for (const Case& c : cases) EXPECT_EQ(Grouped(c.names), c.shots) << c.title;

    // Where the file system ignores case, so do shots.
    FakeFileSystem fs;
    fs.ignore_case = true;
    fs.AddFolder("/f");
    const auto folder = fs.Enter("/f");
    // All three come down to the same common name once case is folded, the sidecar's extension in
    // capitals included. The files themselves keep their spelling.
    EXPECT_EQ(Grouped({"img_1.jpg", "IMG_1.CR2", "Img_1.CR2.XMP"}, folder.get()),
              std::set<std::string>{"img_1.jpg IMG_1.CR2 Img_1.CR2.XMP"});
}

TEST(ShotsTest, CommonNamesOfShots) {
    EXPECT_EQ(CommonName("IMG_0001.JPG"), "IMG_0001");
    // Both extensions go, because the last one is a sidecar's and the one before it belongs to the
    // picture.
    EXPECT_EQ(CommonName("IMG_0001.CR2.xmp"), "IMG_0001");
    EXPECT_EQ(CommonName("2024.07.14 beach.xmp"), "2024.07.14 beach");
    EXPECT_EQ(CommonName("notes"), "notes");
    EXPECT_TRUE(IsSidecar("a.XMP"));
    EXPECT_TRUE(IsSidecar("a.CR2.dop"));
    // A sidecar is known by its last extension alone. A bare "xmp" has none, and in "a.xmp.jpg"
    // the last one is that of a picture.
    EXPECT_FALSE(IsSidecar("xmp"));
    EXPECT_FALSE(IsSidecar("a.xmp.jpg"));
}

// A file of the fake folder "/f" written at `date` (its date key and time).
void Add(FakeFileSystem& fs, const std::string& name, std::int32_t date) {
    fs.AddFile("/f", name, date);
    // The seconds are widened to 64 bits before they are multiplied; in 32 bits the product would
    // overflow from a date of 3 on.
    fs.Find("/f", name)->modified_ns = std::int64_t{date} * 1'000'000'000;
}

std::unique_ptr<Listing> ReadShots(FakeFileSystem& fs, Collation& collation,
                                   const std::string& pattern) {
    auto listing = std::make_unique<Listing>(fs, collation);
    // Set before the folder is opened, so the first reading already groups the files.
    listing->SetShotsTogether(true);
    listing->Open("/f", pattern);
    return listing;
}

class ShotFolderTest : public ::testing::Test {
  protected:
    ShotFolderTest() { fs.AddFolder("/f"); }

    // This member hides the free function of the same name, so the call has to name the namespace
    // to reach the other one.
    void Add(const std::string& name, std::int32_t date) { quillomate::Add(fs, name, date); }
    std::unique_ptr<Listing> Read(const std::string& pattern) {
        return ReadShots(fs, collation, pattern);
    }

    FakeFileSystem fs;
    FakeCollation collation;
};

TEST_F(ShotFolderTest, APatternChoosesShotsAndBringsTheirOtherFiles) {
    // The pattern picks IMG_1 and IMG_3 through one of their files and then brings in the rest of
    // each shot, such as "IMG_3.CR2.xmp", which matches no pattern. IMG_2 has no matching file and
    // stays out.
    for (const char* name : {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp", "IMG_2.CR2", "IMG_3.jpg",
                             "IMG_3.CR2.xmp", "other.png"})
        Add(name, 1);
    // These two share the common name of a listed shot and match "IMG_1.*", but a folder and a
    // system entry are never files of a shot.
    fs.AddFile("/f", "IMG_1.dir", 1, FakeKind::kFolder);
    fs.AddFile("/f", "IMG_1.lnk", 1, FakeKind::kSystem);
    fs.AddFile("/f", "IMG_3.jpg.bak", 1, FakeKind::kFile, true);
    // Two patterns that match one file list it once.
    auto listing = Read("*.jpg;*.JPG;IMG_1.*");
    EXPECT_EQ(listing->Names(),
              (Names{"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp", "IMG_3.CR2.xmp", "IMG_3.jpg"}));
    EXPECT_EQ(listing->ShotCount(), 2u);
    EXPECT_EQ(listing->ShotNames(), (Names{"IMG_1", "IMG_3"}));

    // Without the shots, as before.
    listing->SetShotsTogether(false);
    // Listed by pattern, a file appears once for each pattern that matches it, and patterns ignore
    // case even here. "IMG_1.JPG" matches all three and comes three times; "IMG_3.jpg" matches the
    // first two and comes twice.
    EXPECT_EQ(listing->Names(), (Names{"IMG_1.CR2", "IMG_1.JPG", "IMG_1.JPG", "IMG_1.JPG",
                                       "IMG_1.xmp", "IMG_3.jpg", "IMG_3.jpg"}));
    EXPECT_TRUE(listing->ShotOf().empty());
}

// Checks that `plan` gives one number per shot: a shot's rows one after
// another, numbered start, start + 1, ... shot by shot, and that its shots
// are those GroupShots makes of the listing.
void ExpectOneNumberPerShot(const Plan& plan, Listing& listing, const std::string& where) {
    // An ASSERT leaves this function but not its caller, so the caller goes on to its next order
    // even after a failure here.
    ASSERT_TRUE(plan.list.shots) << where;
    const ShotGroups groups = GroupShots(listing.Names());
    // Looking shots up by name works because a listing with shots together holds each file once.
    std::map<std::string, std::uint32_t> shot_of_name;
    for (std::size_t i = 0; i < listing.Names().size(); ++i)
        shot_of_name[std::string(listing.Names()[i])] = groups.shot_of[i];
    std::set<std::uint32_t> seen;
    // The place of the current shot among the plan's shots, from 0. It grows at the first row of
    // each shot except row 0, so the shot's number is the start plus this.
    std::uint32_t ordinal = 0;
    for (std::size_t i = 0; i < plan.Size(); ++i) {
        const std::uint32_t shot = shot_of_name.at(std::string(plan.list.names[i]));
        if (plan.list.StartsShot(i)) {
            if (i > 0) ++ordinal;
            // A shot that was seen before and starts again has been cut in two by rows of another
            // shot.
            ASSERT_TRUE(seen.insert(shot).second) << where << ": a shot split at row " << i;
        } else {
            // A row that starts no shot must belong with the row above it. Row 0 therefore has to
            // start one, as there is no row above it to compare with.
            ASSERT_EQ(shot, shot_of_name.at(std::string(plan.list.names[i - 1])))
                << where << ": two shots share row " << i << "'s number";
        }
        const std::string number =
            FormatLeadingNumber(plan.rule.mask, plan.rule.start + std::int32_t(ordinal));
        ASSERT_EQ(plan.NewName(i).substr(0, number.size()), number) << where << " row " << i;
    }
    // Together the two counts show that no shot and no file was dropped on the way from the
    // listing to the plan.
    EXPECT_EQ(seen.size(), groups.names.size()) << where;
    EXPECT_EQ(plan.Size(), listing.Names().size()) << where;
}

TEST(ShotOrderTest, EveryOrderGivesEachShotOneNumberAndPlacesItByItsPictures) {
    std::mt19937 random(31);
    const char* const kinds[] = {"JPG", "CR2", "CR2.xmp", "xmp", "HEIC", "MOV", "AAE", "jpg"};
    for (int round = 0; round < 60; ++round) {
        FakeFileSystem fs;
        FakeCollation collation;
        fs.AddFolder("/f");
        std::map<std::string, std::int32_t> date;
        const int shots = 1 + static_cast<int>(random() % 12);
        for (int s = 0; s < shots; ++s) {
            // With 40 possible stems the same one can be drawn twice; its files then join the shot
            // made before.
            const std::string stem = "IMG_" + std::to_string(random() % 40);
            for (const char* kind : kinds) {
                if (random() % 3 != 0) continue;
                const std::string name = stem + "." + kind;
                // A sidecar written much later never moves its shot.
                const auto when = static_cast<std::int32_t>(IsSidecar(name) ? 1000 + random() % 5
                                                                            : random() % 100);
                // The first date drawn for a name is kept, so the map always agrees with what the
                // fake folder was given.
                if (date.emplace(name, when).second) Add(fs, name, when);
            }
        }
        // Odd rounds choose by some kinds only, so shots come in whose other files the pattern did
        // not match.
        auto listing = ReadShots(fs, collation, round % 2 == 0 ? "*.*" : "*.jpg;*.HEIC");
        if (listing->Names().empty()) continue;
        for (int o = 0; o <= 4; ++o) {
            for (const bool invert : {false, true}) {
                BatchOptions options;
                options.order = *OrderAt(o);
                options.invert = invert;
                options.mask = "000_";
                options.start = 7;
                if (options.order == Order::kOwn) {
                    // The user's own order is shuffled file by file, which tears shots apart. The
                    // plan has to bring their files together again and still give each shot one
                    // number.
                    auto arranged = listing->Names().Strings();
                    std::shuffle(arranged.begin(), arranged.end(), random);
                    options.arranged =
                        std::make_shared<const std::vector<std::string>>(std::move(arranged));
                }
                const Plan plan = MakeBatchPlan(*listing, options);
                const std::string where = "round " + std::to_string(round) + " order " +
                                          std::to_string(o) + (invert ? " inverted" : "");
                ExpectOneNumberPerShot(plan, *listing, where);
                // The other orders do not go by date, so the check above is all that applies to
                // them.
                if (options.order != Order::kDate && options.order != Order::kDateTaken) continue;
                // Each shot at its earliest photo or video (its sidecars'
                // only where it has nothing else).
                std::vector<std::int32_t> shot_dates;
                // Takes the smallest picture date of each shot. A shot made up of sidecars alone
                // keeps INT32_MAX; that is right for the sorting check, since its real date of
                // 1000 or more puts it behind all pictures as well.
                for (std::size_t i = 0; i < plan.Size(); ++i) {
                    if (plan.list.StartsShot(i)) shot_dates.push_back(INT32_MAX);
                    const std::string name(plan.list.names[i]);
                    if (!IsSidecar(name))
                        shot_dates.back() = std::min(shot_dates.back(), date[name]);
                }
                // An inverted plan runs from the latest shot to the earliest, so the dates are
                // turned round before they are checked. Equal dates pass in either direction.
                if (invert) std::reverse(shot_dates.begin(), shot_dates.end());
                EXPECT_TRUE(std::is_sorted(shot_dates.begin(), shot_dates.end())) << where;
            }
        }
    }
}

TEST_F(ShotFolderTest, ByNameShotsGoByTheirCommonNames) {
    // "a b.jpg" sorts before "a.jpg", but the shot "a" before "a b".
    for (const char* name : {"a b.jpg", "a.jpg", "a.CR2", "a10.jpg", "a9.jpg"}) Add(name, 1);
    // A space sorts before a dot, which puts "a b.jpg" ahead of "a.jpg" when whole names are
    // compared. Compared by common name, "a" is the start of "a b" and goes first.
    auto listing = Read("*.*");
    BatchOptions options;
    options.mask = "0_";
    options.order = Order::kAlphabetical;
    Plan plan = MakeBatchPlan(*listing, options);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < plan.Size(); ++i) names.push_back(plan.NewName(i));
    EXPECT_EQ(names, (Names{"1_a.CR2", "1_a.jpg", "2_a b.jpg", "3_a10.jpg", "4_a9.jpg"}));
    // Read as text, "a10" comes before "a9" because "1" is less than "9". By value 9 comes before
    // 10, so the last two shots change places.
    options.order = Order::kNumbersByValue;
    plan = MakeBatchPlan(*listing, options);
    EXPECT_EQ(plan.NewName(3), "3_a9.jpg");
    EXPECT_EQ(plan.NewName(4), "4_a10.jpg");
}

// A folder of shots whose new names often meet files already there, to
// hold shots back.
struct ShotScene {
    std::vector<std::pair<std::string, FakeKind>> entries;
    std::string pattern;
    BatchOptions options;
};

ShotScene RandomShotScene(std::mt19937& random) {
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    // Some stems look like the new names of others: with mask "0_" and start 1, "a.jpg" wants
    // "1_a.jpg", which may be there already. The two-part kind "CR2.xmp" and the stem "a.b" test
    // the cutting of extensions in the same scenes.
    static const char* const stems[] = {"a", "b", "1_a", "2_a", "1_b", "01_a", "a.b", "0_b"};
    static const char* const kinds[] = {"jpg", "JPG", "CR2", "xmp", "CR2.xmp", "MOV"};
    ShotScene scene;
    std::set<std::string> taken;
    const int count = pick(14);
    for (int i = 0; i < count; ++i) {
        const std::string name =
            std::string(stems[pick(std::size(stems))]) + "." + kinds[pick(std::size(kinds))];
        // A name drawn twice is dropped, so a scene has at most 13 entries before the folders in
        // the way are added.
        if (!taken.insert(name).second) continue;
        scene.entries.emplace_back(name, pick(12) == 0 ? FakeKind::kFolder : FakeKind::kFile);
    }
    // Folders in the way of new names.
    const std::size_t files = scene.entries.size();
    for (std::size_t i = 0; i < files && files > 0; ++i) {
        if (pick(4) != 0) continue;
        // Puts a number from 0 to 2 in front of an existing name, with or without "_", which is
        // what the masks "0_", "0" and "" may ask for.
        const std::string name =
            std::to_string(pick(3)) + (pick(2) == 0 ? "_" : "") + scene.entries[i].first;
        if (taken.insert(name).second) scene.entries.emplace_back(name, FakeKind::kFolder);
    }
    static const char* const patterns[] = {"*.*", "*.jpg", "*.CR2;*.MOV", "a*"};
    scene.pattern = patterns[pick(std::size(patterns))];
    static const char* const masks[] = {"0_", "0", "00_", "", "0_0"};
    scene.options.mask = masks[pick(std::size(masks))];
    scene.options.start = pick(3);
    // Draws from the first four orders, by their index.
    scene.options.order = *OrderAt(pick(4));
    scene.options.invert = pick(2) == 0;
    scene.options.replace = pick(3) == 0;
    return scene;
}

TEST(ShotPlanTest, ThePlanPredictsTheBatchAndNoShotSplits) {
    std::mt19937 random(3131);
    int held_back = 0;
    for (int round = 0; round < 1200; ++round) {
        const ShotScene scene = RandomShotScene(random);
        FakeFileSystem fs;
        FakeCollation collation;
        fs.ignore_case = round % 3 == 2;
        fs.AddFolder("/f");
        std::set<std::string> folded;
        bool clash = false;
        for (const auto& [name, kind] : scene.entries) {
            // Two names that differ in case alone cannot both exist where case is ignored, so such
            // a scene is skipped. The cast matters because toupper is undefined for negative
            // values of char.
            std::string key = name;
            if (fs.ignore_case)
                for (char& c : key)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            clash = clash || !folded.insert(key).second;
            fs.AddFile("/f", name, static_cast<std::int32_t>(random() % 5), kind);
        }
        if (clash) continue;
        Listing listing(fs, collation);
        listing.SetShotsTogether(true);
        listing.Open("/f", scene.pattern);
        const Plan plan = MakeBatchPlan(listing, scene.options);
        const std::string where = "round " + std::to_string(round);
        Names predicted, actual;
        std::size_t predicted_renames = 0;
        for (std::size_t i = 0; i < plan.Size(); ++i) {
            // WillRename is true for a row that keeps its name, but the batch does not count such
            // a row as renamed, so it is taken out here.
            if (plan.WillRename(i) && plan.outcomes[i] != PlanOutcome::kUnchanged)
                ++predicted_renames;
            if (!plan.WillRename(i)) predicted.push_back(plan.PredictedErrorLine(i));
            if (plan.outcomes[i] == PlanOutcome::kShotHeldBack) ++held_back;
        }
        // Must be read before the batch runs, while the files can still be found under their old
        // names.
        std::vector<std::uint64_t> inodes;
        for (std::size_t i = 0; i < plan.Size(); ++i)
            inodes.push_back(fs.Find("/f", std::string(plan.list.names[i]))->inode);
        const std::size_t renamed =
            CarryOutPlan(plan, [&](const std::string& line) { actual.push_back(line); });
        ASSERT_EQ(predicted, actual) << where;
        ASSERT_EQ(predicted_renames, renamed) << where;
        std::string scene_text = "pattern " + scene.pattern + " mask " + scene.options.mask +
                                 " order " + std::to_string(int(scene.options.order)) +
                                 (scene.options.replace ? " replace" : "") + "; rows:";
        for (std::size_t i = 0; i < plan.Size(); ++i)
            scene_text += std::string(plan.list.StartsShot(i) ? " |" : "") + " " +
                          std::string(plan.list.names[i]) + "->" + plan.NewName(i);
        // Every shot all renamed or all as it was.
        const auto moved = [&](std::size_t i) {
            const FakeEntry* at_new = fs.Find("/f", plan.NewName(i));
            return at_new != nullptr && at_new->inode == inodes[i];
        };
        // Each row is compared with the first row of its shot, so one file that differs from the
        // rest is enough to fail the round.
        for (std::size_t i = 0, first = 0; i < plan.Size(); ++i) {
            if (plan.list.StartsShot(i)) first = i;
            ASSERT_EQ(moved(i), moved(first))
                << where << ": the shot of row " << i << " split; " << scene_text;
        }
    }
    // The scenes hold shots back, or the test shows nothing.
    EXPECT_GT(held_back, 20);
}

// Seven files in three shots. Sorted by name they take rows 0 to 2, 3 and 4, and 5 and 6, and the
// tests below rely on these row numbers.
class ShotBatchTest : public ShotFolderTest {
  protected:
    ShotBatchTest() {
        for (const char* name : {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp", "IMG_2.CR2", "IMG_2.JPG",
                                 "IMG_3.HEIC", "IMG_3.MOV"})
            Add(name, 1);
    }
    // Reads the folder anew on each call, so a file added before the call is seen by the plan.
    Plan PlanAll() {
        listing = Read("*.*");
        BatchOptions options;
        options.order = Order::kAlphabetical;
        options.mask = "0_";
        return MakeBatchPlan(*listing, options);
    }
    // Holds the listing last read; a later reading replaces it.
    std::unique_ptr<Listing> listing;
};

TEST_F(ShotBatchTest, ANameTakenHoldsItsWholeShotBack) {
    // The folder takes the name that row 4 would get. It is not a row itself, so the plan still
    // has seven.
    fs.AddFile("/f", "2_IMG_2.JPG", 5, FakeKind::kFolder);
    const Plan plan = PlanAll();
    ASSERT_EQ(plan.Size(), 7u);
    // The two rows differ on purpose: row 4 has the real reason, row 3 could be renamed but is
    // kept back for its sake. The line for row 3 therefore names the file at fault.
    EXPECT_EQ(plan.outcomes[3], PlanOutcome::kShotHeldBack);
    EXPECT_EQ(plan.outcomes[4], PlanOutcome::kFolderExists);
    EXPECT_EQ(plan.PredictedErrorLine(3),
              "003: The shot \"IMG_2\" keeps its names, as \"IMG_2.JPG\" could not be renamed: "
              "\"IMG_2.CR2\" => \"2_IMG_2.CR2\"");
    // A row held back counts as a failure just like the row that caused it.
    EXPECT_EQ(plan.failures, 2u);
    // The trouble of one shot does not touch the shots before and after it.
    EXPECT_TRUE(plan.WillRename(0) && plan.WillRename(5));
}

TEST_F(ShotBatchTest, ARenameThatFailsMidShotPutsTheShotBack) {
    const Plan plan = PlanAll();
    // The plan sees no trouble at all, so what follows is the work of the batch and not of the
    // prediction.
    ASSERT_EQ(plan.failures, 0u);
    // Locked after the plan was made: the batch meets it.
    fs.refuse_rename = {"IMG_1.JPG"};
    FakeJournalStore journals;
    Names lines;
    const std::size_t renamed = CarryOutPlan(
        plan, [&](const std::string& line) { lines.push_back(line); }, &journals);
    // Row 0 was already renamed when row 1 failed. It is put back and taken out of the count,
    // which leaves the two shots of two files each.
    EXPECT_EQ(renamed, 4u);
    EXPECT_EQ(fs.Names("/f"), (Names{"2_IMG_2.CR2", "2_IMG_2.JPG", "3_IMG_3.HEIC", "3_IMG_3.MOV",
                                     "IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp"}));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0],
              "000: The shot \"IMG_1\" keeps its names, as \"IMG_1.JPG\" could not be renamed: "
              "\"IMG_1.CR2\" => \"1_IMG_1.CR2\"");
    // The line of the failing row carries its own reason, so only the start with its row number is
    // checked.
    EXPECT_TRUE(lines[1].starts_with("001: ")) << lines[1];
    EXPECT_EQ(lines[2],
              "002: The shot \"IMG_1\" keeps its names, as \"IMG_1.JPG\" could not be renamed: "
              "\"IMG_1.xmp\" => \"1_IMG_1.xmp\"");
    // The journal knows the shot's files as not renamed: the undo moves only
    // the others back.
    fs.refuse_rename.clear();
    auto folder = fs.Enter("/f");
    const TakeBackReport report = UndoLastBatch(journals, *folder, [](const std::string&) {});
    EXPECT_EQ(report.moved, 4u);
    EXPECT_EQ(fs.Names("/f"), (Names{"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp", "IMG_2.CR2",
                                     "IMG_2.JPG", "IMG_3.HEIC", "IMG_3.MOV"}));
}

// An undo never splits a shot either: one whose file cannot go back (its
// old name taken) or was edited since stays under the batch's names whole.
TEST_F(ShotBatchTest, AnUndoTakesEachShotBackWholeOrNotAtAll) {
    FakeJournalStore journals;
    ASSERT_EQ(CarryOutPlan(
                  PlanAll(), [](const std::string&) {}, &journals),
              7u);
    // The batch has freed this name, and a new file takes it before the undo. Row 1 can then not
    // go back, and rows 0 and 2 must stay with it.
    fs.AddFile("/f", "IMG_1.JPG", 5);         // a new file under an old name
    fs.Find("/f", "2_IMG_2.JPG")->size += 5;  // edited since
    Names lines;
    auto folder = fs.Enter("/f");
    const TakeBackReport report =
        UndoLastBatch(journals, *folder, [&](const std::string& line) { lines.push_back(line); });
    // Just the shot IMG_3 goes back. The new "IMG_1.JPG" stays beside "1_IMG_1.JPG"; nothing is
    // replaced.
    EXPECT_EQ(report.moved, 2u);
    EXPECT_EQ(fs.Names("/f"), (Names{"1_IMG_1.CR2", "1_IMG_1.JPG", "1_IMG_1.xmp", "2_IMG_2.CR2",
                                     "2_IMG_2.JPG", "IMG_1.JPG", "IMG_3.HEIC", "IMG_3.MOV"}));
    // Every file left behind gets a line of its own, three for the first shot and two for the
    // second.
    ASSERT_EQ(lines.size(), 5u) << ::testing::PrintToString(lines);
    const std::string kept_1 =
        "The shot \"IMG_1\" keeps its names, as \"1_IMG_1.JPG\" could not be renamed: ";
    // In an undo the arrow points from the batch's name to the old one, and the file at fault is
    // given under the name it has now.
    EXPECT_EQ(lines[0], "000: " + kept_1 + "\"1_IMG_1.CR2\" => \"IMG_1.CR2\"");
    EXPECT_TRUE(lines[1].starts_with("001: ") &&
                lines[1].ends_with("\"1_IMG_1.JPG\" => \"IMG_1.JPG\""))
        << lines[1];
    EXPECT_EQ(lines[2], "002: " + kept_1 + "\"1_IMG_1.xmp\" => \"IMG_1.xmp\"");
    EXPECT_EQ(lines[3],
              "003: The shot \"IMG_2\" keeps its names, as \"2_IMG_2.JPG\" could not be renamed: "
              "\"2_IMG_2.CR2\" => \"IMG_2.CR2\"");
    // For an edited file the undo says why it was left. The line before it, for the other file of
    // the shot, just refers to this one.
    EXPECT_EQ(lines[4],
              "004: Changed since the batch, left as it is: \"2_IMG_2.JPG\" => \"IMG_2.JPG\"");
}

TEST_F(ShotBatchTest, ACancelComesBetweenShotsNeverInsideOne) {
    const Plan plan = PlanAll();
    // Tries each point from the first file to the last but one, so stops fall inside every shot
    // and also exactly on the end of the first two.
    for (std::size_t stop_after = 1; stop_after < plan.Size(); ++stop_after) {
        std::atomic<bool> stop = false;
        const std::size_t renamed = CarryOutPlan(
            plan, [](const std::string&) {}, nullptr,
            [&](std::size_t tried) {
                // Sets the flag from the progress callback, right after the given number of files
                // has been tried.
                if (tried == stop_after) stop = true;
            },
            &stop);
        // The shots are 3, 2 and 2 files: a stop waits for the shot's end.
        const std::size_t shot_end = stop_after <= 3 ? 3 : stop_after <= 5 ? 5 : 7;
        // For example, a stop after file 4 falls inside the second shot, so its other file is
        // still renamed and the count is 5. A stop after file 3 falls on the end of a shot, and
        // nothing more is done.
        EXPECT_EQ(renamed, shot_end) << "stop after " << stop_after;
        // The same plan is used again for the next stop, so the folder must hold the old names
        // once more. No rename fails here, so the files renamed are the first rows of the plan.
        auto folder = fs.Enter("/f");
        // Back to the start for the next stop.
        for (std::size_t i = 0; i < renamed; ++i)
            ASSERT_TRUE(folder->Rename(plan.NewName(i), std::string(plan.list.names[i]), nullptr));
    }
}

TEST_F(ShotBatchTest, ARenumberKeepsEachShotOneNumberAndHoldsBackAShotWhoseNameIsTaken) {
    const Plan numbered = PlanAll();
    // The first batch gives the shots the numbers 1 to 3, and the second one works on these
    // numbered names.
    ASSERT_EQ(CarryOutPlan(numbered, [](const std::string&) {}), 7u);
    // A new shot that goes first, and a folder in the way of the third.
    Add("0_IMG_0.JPG", 1);
    Add("0_IMG_0.CR2", 1);
    // The new shot takes number 1 and pushes the others up by one, so IMG_2 should get 3, where
    // this folder already has the name of its JPEG.
    fs.AddFile("/f", "3_IMG_2.JPG", 1, FakeKind::kFolder);
    listing = Read("*.*");
    BatchOptions options;
    options.order = Order::kAlphabetical;
    options.mask = "0_";
    // Replaces the old numbers, so "1_IMG_1.JPG" becomes "2_IMG_1.JPG" and not "2_1_IMG_1.JPG".
    options.replace = true;
    const Plan plan = MakeBatchPlan(*listing, options);
    Names predicted;
    for (std::size_t i = 0; i < plan.Size(); ++i)
        if (!plan.WillRename(i)) predicted.push_back(plan.PredictedErrorLine(i));
    Names lines;
    CarryOutPlan(plan, [&](const std::string& line) { lines.push_back(line); });
    // The batch has to report what the plan foresaw, in the same order, for shots that are held
    // back during a renumbering too.
    EXPECT_EQ(lines, predicted);
    // IMG_2 keeps its old number 2 as a whole shot, next to IMG_1, which now has 2 as well. Its
    // number 3 is not passed on: IMG_3 still gets 4. The "3_IMG_2.JPG" in this list is the folder.
    EXPECT_EQ(fs.Names("/f"),
              (Names{"1_IMG_0.CR2", "1_IMG_0.JPG", "2_IMG_1.CR2", "2_IMG_1.JPG", "2_IMG_1.xmp",
                     "2_IMG_2.CR2", "2_IMG_2.JPG", "3_IMG_2.JPG", "4_IMG_3.HEIC", "4_IMG_3.MOV"}))
        << ::testing::PrintToString(lines);
}

}  // namespace
}  // namespace quillomate
