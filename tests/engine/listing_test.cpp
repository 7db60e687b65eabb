/*
 * Runs a listing against an in-memory file system and checks which names it holds, in which order,
 * and when it goes back to the folder. The tests choose a folder and a pattern, change the fake
 * files behind the listing's back, and then compare names with the fake's counters of reads and
 * date keys. Built orders are checked on their own and, in two tests, handed on to a batch, whose
 * renames the fake records. A change to the files must stay invisible until something causes a new
 * read.
 */
#include "engine/listing/listing.h"

#include <gtest/gtest.h>

#include "engine/batch/carry_out.h"
#include "engine/batch/refresh.h"
#include "support/fake_file_system.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;

class ListingTest : public ::testing::Test {
  protected:
    // The listing member is already built when this body runs, so it exists before any of these
    // files do.
    ListingTest() {
        fs.AddFolder("/");
        fs.AddFile("/photos", "IMG_1.JPG");
        fs.AddFile("/photos", "img_2.jpg");
        // This name and the next two match "*.jpg" as well, so only the hidden flag or the kind
        // can keep them out of a list.
        fs.AddFile("/photos", "h.jpg", 0, FakeKind::kFile, /*hidden=*/true);
        fs.AddFile("/photos", "s.jpg", 0, FakeKind::kSystem);
        fs.AddFile("/photos", "x.jpg", 0, FakeKind::kFolder);
        // Without a dot, to show that "*.*" still lists it.
        fs.AddFile("/photos", "notes");
        // The leading blank lets a pattern that starts with a blank match something.
        fs.AddFile("/photos", " b.jpg");
        fs.AddFile("/other", "o.jpg");
    }

    // The folder stays the same between calls within a test, so a later call reads again only if
    // the pattern text differs.
    Names ListWith(const std::string& pattern_text) {
        listing.ApplyFilePath("/photos");
        listing.SetPatternText(pattern_text);
        return listing.Names().Strings();
    }

    FakeFileSystem fs;
    FakeCollation collation;
    // Must come after the two members above: members are built in the order they are declared, and
    // this one is handed both.
    Listing listing{fs, collation};
};

TEST_F(ListingTest, ListsOnlyPlainFilesThatMatchInCollationOrder) {
    EXPECT_EQ(ListWith("*.jpg"), (Names{" b.jpg", "IMG_1.JPG", "img_2.jpg"}));
    EXPECT_EQ(ListWith("i*.jpg"), (Names{"IMG_1.JPG", "img_2.jpg"}));
}

TEST_F(ListingTest, PatternPiecesAreTakenAsTheyStand) {
    // Two patterns that match the same file list it twice, side by side.
    EXPECT_EQ(ListWith("i*.jpg;I*.JPG"),
              (Names{"IMG_1.JPG", "IMG_1.JPG", "img_2.jpg", "img_2.jpg"}));
    // A blank after ";" belongs to the next pattern.
    EXPECT_EQ(ListWith("i*.jpg; *.jpg"), (Names{" b.jpg", "IMG_1.JPG", "img_2.jpg"}));
    // The second pattern is " i*" with its blank, which no name here matches; trimmed, it would
    // add the two images.
    EXPECT_EQ(ListWith("notes; i*"), (Names{"notes"}));
    EXPECT_EQ(ListWith("*.*"), (Names{" b.jpg", "IMG_1.JPG", "img_2.jpg", "notes"}));
    EXPECT_EQ(ListWith(""), Names{});
    EXPECT_EQ(ListWith(";;"), Names{});
}

TEST_F(ListingTest, NumbersByValueOrderIsAlphabeticalWithDigitRunsByValue) {
    for (const char* name :
         {"p10.jpg", "P9.jpg", "p010.jpg", "p9b.jpg", "q1.jpg", "10.jpg", "9.jpg", "p0.jpg"})
        fs.AddFile("/n", name);
    listing.ApplyFilePath("/n");
    listing.SetPatternText("*.jpg");
    // "9" comes before "10" by value, and letter case does not separate "P9" from the other p
    // names. "p010" and "p10" have the same value, and the one with the leading 0 goes first.
    const Names expected{"9.jpg",   "10.jpg",   "p0.jpg",  "P9.jpg",
                         "p9b.jpg", "p010.jpg", "p10.jpg", "q1.jpg"};
    EXPECT_EQ(BuildOrderedList(listing, Order::kNumbersByValue, false, {}).names, expected);
    // Never inverted, as the alphabetical order.
    EXPECT_EQ(BuildOrderedList(listing, Order::kNumbersByValue, true, {}).names, expected);
    // Made once per read.
    const std::vector<std::uint32_t>* made = &listing.NaturalOrder();
    EXPECT_EQ(&listing.NaturalOrder(), made);
    fs.AddFile("/n", "p2.jpg");
    // The order kept from the last read must go with it, or "p2.jpg" would be missing between
    // "p0.jpg" and "P9.jpg".
    listing.Reread("");
    EXPECT_EQ(BuildOrderedList(listing, Order::kNumbersByValue, false, {}).names,
              (Names{"9.jpg", "10.jpg", "p0.jpg", "p2.jpg", "P9.jpg", "p9b.jpg", "p010.jpg",
                     "p10.jpg", "q1.jpg"}));
}

TEST_F(ListingTest, ReadsOnlyWhenThePatternTextOrTheFolderChanges) {
    ListWith("*.jpg");
    const int reads = fs.reads;
    fs.AddFile("/photos", "new.jpg");

    listing.SetPatternText("*.jpg");
    listing.ApplyFilePath("/photos");
    // An empty path means no folder is chosen and leaves the listing where it is.
    listing.ApplyFilePath("");
    EXPECT_EQ(fs.reads, reads);
    EXPECT_EQ(listing.Count(), 3u) << "a file added meanwhile must not show";

    listing.SetPatternText("*.JPG");  // compared exactly: reads again
    EXPECT_EQ(fs.reads, reads + 1);
    EXPECT_EQ(listing.Count(), 4u);

    listing.ApplyFilePath("/other");
    EXPECT_EQ(fs.reads, reads + 2);
    EXPECT_EQ(listing.Names(), Names{"o.jpg"});
    EXPECT_EQ(listing.FolderPath(), "/other");
    // Reading a folder also moves the file system's current directory there.
    EXPECT_EQ(fs.CurrentDirectory(), "/other");
}

TEST_F(ListingTest, RereadAlwaysReadsAfresh) {
    ListWith("*.jpg");
    fs.Remove("/photos", "img_2.jpg");
    const int reads = fs.reads;

    // The same path as before, which ApplyFilePath would pass over without reading.
    listing.Reread("/photos");
    EXPECT_EQ(fs.reads, reads + 1);
    EXPECT_EQ(listing.Names(), (Names{" b.jpg", "IMG_1.JPG"}));

    // No selected folder: the folder held is read again.
    fs.AddFile("/photos", "c.jpg");
    listing.Reread("");
    EXPECT_EQ(listing.FolderPath(), "/photos");
    EXPECT_EQ(listing.Names(), (Names{" b.jpg", "c.jpg", "IMG_1.JPG"}));
}

TEST_F(ListingTest, StartsOnTheCurrentDirectoryAndReadsOnFirstUse) {
    fs.Enter("/other");
    // A listing of its own, because the fixture's was built before the current directory moved to
    // "/other".
    Listing fresh(fs, collation);
    EXPECT_EQ(fresh.FolderPath(), "/other");
    const int reads = fs.reads;
    EXPECT_EQ(fresh.Names(), Names{"o.jpg"});  // "*.*" at creation
    EXPECT_EQ(fs.reads, reads + 1);
    EXPECT_EQ(fresh.Count(), 1u);
    // The count comes from the names already read, without a second read.
    EXPECT_EQ(fs.reads, reads + 1);
}

TEST_F(ListingTest, AFolderThatCannotBeEnteredListsNothingAndRenamesNothing) {
    ListWith("*.jpg");
    fs.AddFile("/locked", "l.jpg");
    fs.refuse_enter.insert("/locked");

    listing.ApplyFilePath("/locked");
    EXPECT_EQ(listing.Count(), 0u);
    EXPECT_EQ(listing.Folder(), nullptr);
    // The path asked for is kept although there is no open folder behind it.
    EXPECT_EQ(listing.FolderPath(), "/locked");
    listing.Reread("/locked");
    EXPECT_EQ(listing.Count(), 0u);

    const OrderedList list = BuildOrderedList(listing, Order::kAlphabetical, false, {});
    EXPECT_TRUE(list.names.empty());
    RunAddBatch(list, "0000_", 1, [](const std::string&) {});
    EXPECT_TRUE(fs.renames.empty());

    // Once it can be entered, pointing at it again reads it.
    fs.refuse_enter.clear();
    // The path has not changed, yet this reads: after a failed entry the same path does not count
    // as already listed.
    listing.ApplyFilePath("/locked");
    EXPECT_EQ(listing.Names(), Names{"l.jpg"});
}

// Entered but not read (a folder that can be read but not searched), or not
// entered at all (mode 000 or 111, or gone since it was chosen): that is no
// empty folder, and says so, where a folder that is empty does not.
TEST_F(ListingTest, AFolderWhoseListingFailsSaysSoAndListsNothing) {
    fs.AddFolder("/empty");
    fs.AddFile("/unreadable", "u.jpg");
    fs.refuse_read.insert("/unreadable");
    fs.AddFile("/locked", "l.jpg");
    fs.refuse_enter.insert("/locked");
    // `entered` and `failed` are separate because "/unreadable" can be entered and still fails to
    // list, so a folder that is open does not prove that the list is complete.
    struct Case {
        const char* folder;
        bool entered;
        bool failed;
        const char* count_line;
    };
    for (const Case& c : {Case{"/other", true, false, "1 files( with type *.jpg)"},
                          Case{"/empty", true, false, "No file with type *.jpg in this directory."},
                          Case{"/unreadable", true, true, "This directory cannot be read."},
                          Case{"/locked", false, true, "This directory cannot be read."},
                          Case{"/gone", false, true, "This directory cannot be read."}}) {
        listing.Open(c.folder, "*.jpg");
        EXPECT_EQ(listing.Folder() != nullptr, c.entered) << c.folder;
        EXPECT_EQ(listing.ReadFailed(), c.failed) << c.folder;
        if (c.failed) {
            EXPECT_EQ(listing.Count(), 0u);
        }
        // The failure has to be passed on: the names are empty in both cases, and without it the
        // line would claim that no file matches.
        EXPECT_EQ(
            MakePreview(listing.Names(), "*.jpg", "0_", 1, 0, listing.ReadFailed()).count_line,
            c.count_line);
    }
}

TEST_F(ListingTest, ABatchRenamesOnlyInTheFolderItsListCameFrom) {
    ListWith("*.jpg");
    const OrderedList list = BuildOrderedList(listing, Order::kAlphabetical, false, {});
    listing.ApplyFilePath("/other");  // the user moves on before the batch
    // Now neither the listing's folder nor the current directory is "/photos", so only the folder
    // kept in the list itself can lead the renames there.
    fs.Enter("/");
    RunAddBatch(list, "0_", 1, [](const std::string&) {});
    for (const auto& [folder, from, to] : fs.renames) EXPECT_EQ(folder, "/photos") << from;
    EXPECT_EQ(fs.Names("/other"), Names{"o.jpg"});
}

TEST_F(ListingTest, OrderedListFollowsOrderIndexAndInvert) {
    fs.AddFile("/d", "a.jpg", 2);
    fs.AddFile("/d", "b.jpg", 2);
    fs.AddFile("/d", "c.jpg", 1);
    // Both times agree, in seconds and in nanoseconds, so that ordering by date and by date taken
    // differ only in how they treat ties.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        fs.Find("/d", name)->modified_ns = fs.Find("/d", name)->date * 1000000000LL;
    listing.ApplyFilePath("/d");
    listing.SetPatternText("*.jpg");
    int starts = 0, ends = 0;
    const SortNotices notices{[&] { ++starts; }, [&] { ++ends; }};

    // "a.jpg" and "b.jpg" share the date 2 and come out in reverse list order here; inverting
    // turns the whole list around, ties included. By date taken, below, the same tie keeps the
    // list order.
    EXPECT_EQ(BuildOrderedList(listing, Order::kDate, false, notices).names,
              (Names{"c.jpg", "b.jpg", "a.jpg"}));
    EXPECT_EQ(BuildOrderedList(listing, Order::kDate, true, notices).names,
              (Names{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(starts, 2);
    EXPECT_EQ(ends, 2);
    // Invert does nothing in alphabetical order; no order sits at another
    // index of the box.
    EXPECT_EQ(BuildOrderedList(listing, Order::kAlphabetical, true, notices).names,
              (Names{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(OrderAt(-1), std::nullopt);
    EXPECT_EQ(OrderAt(4), Order::kOwn);
    EXPECT_EQ(OrderAt(5), std::nullopt);
    EXPECT_EQ(OrderAt(3), Order::kNumbersByValue);
    // "Date taken" (no capture times here: the modification times) sends no
    // notices.
    EXPECT_EQ(BuildOrderedList(listing, Order::kDateTaken, false, notices).names,
              (Names{"c.jpg", "a.jpg", "b.jpg"}));
    EXPECT_EQ(starts, 2);
}

TEST_F(ListingTest, DateOrderGivesMissingNamesTheKeyMinusOne) {
    // The top bit is set, so as a signed key this is -1977548800 and sorts below the -1 of a
    // missing file, while 0x28210000 is positive and sorts above it.
    const std::int32_t y2050 = static_cast<std::int32_t>(0x8A210000u);
    fs.AddFile("/d", "a.jpg", 0x28210000);  // 2000
    fs.AddFile("/d", "b.jpg", y2050);
    fs.AddFile("/d", "gone.jpg", 0x28210000);
    listing.ApplyFilePath("/d");
    listing.SetPatternText("*.jpg");
    // Removed after the read: the name stays in the list, but its date can no longer be looked up.
    fs.Remove("/d", "gone.jpg");
    EXPECT_EQ(BuildOrderedList(listing, Order::kDate, false, {}).names,
              (Names{"b.jpg", "gone.jpg", "a.jpg"}));
    EXPECT_EQ(BuildOrderedList(listing, Order::kDate, true, {}).names,
              (Names{"a.jpg", "gone.jpg", "b.jpg"}));
}

TEST_F(ListingTest, DateKeysAreTakenOncePerReadOfTheFolder) {
    fs.AddFile("/d", "a.jpg", 3);
    fs.AddFile("/d", "b.jpg", 2);
    fs.AddFile("/d", "c.jpg", 1);
    // The LL keeps the product in 64 bits; 3 * 1000000000 would not fit in 32.
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"})
        fs.Find("/d", name)->modified_ns = fs.Find("/d", name)->date * 1000000000LL;
    listing.ApplyFilePath("/d");
    listing.SetPatternText("*.jpg");
    EXPECT_EQ(BuildOrderedList(listing, Order::kDate, false, {}).names,
              (Names{"c.jpg", "b.jpg", "a.jpg"}));
    EXPECT_EQ(BuildOrderedList(listing, Order::kDateTaken, false, {}).names,
              (Names{"c.jpg", "b.jpg", "a.jpg"}));
    // One key for each of the three files; ordering by date taken added none.
    EXPECT_EQ(fs.date_keys, 3);

    // Orders built again (the refresh of a keystroke) use the kept keys, and
    // "Date taken" the modification times read with the capture times; the
    // files' dates as read stand.
    fs.Find("/d", "c.jpg")->date = 9;
    fs.Find("/d", "c.jpg")->modified_ns = 9000000000LL;
    EXPECT_EQ(BuildOrderedList(listing, Order::kDate, true, {}).names,
              (Names{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(BuildOrderedList(listing, Order::kDateTaken, false, {}).names,
              (Names{"c.jpg", "b.jpg", "a.jpg"}));
    EXPECT_EQ(BuildOrderedList(listing, Order::kDate, false, {}).names,
              (Names{"c.jpg", "b.jpg", "a.jpg"}));
    EXPECT_EQ(fs.date_keys, 3);

    // A read of the folder takes them again, only when an order needs them.
    listing.Reread("");
    EXPECT_EQ(BuildOrderedList(listing, Order::kAlphabetical, false, {}).names,
              (Names{"a.jpg", "b.jpg", "c.jpg"}));
    EXPECT_EQ(fs.date_keys, 3);
    EXPECT_EQ(BuildOrderedList(listing, Order::kDate, false, {}).names,
              (Names{"b.jpg", "a.jpg", "c.jpg"}));
    // The keys stand in the order of the list, not in date order: a, b, c, with the changed 9 for
    // "c.jpg".
    EXPECT_EQ(listing.DateKeys(), (std::vector<std::int32_t>{3, 2, 9}));
    EXPECT_EQ(fs.date_keys, 6);
}

// Ordering by date does send notices for a list with files, so the count of 0 here comes from the
// list being empty.
TEST_F(ListingTest, EmptyListIsNotSortedAndGivesNoNotice) {
    int notices = 0;
    fs.AddFolder("/empty");
    Listing empty(fs, collation);
    empty.ApplyFilePath("/empty");
    EXPECT_TRUE(
        BuildOrderedList(empty, Order::kDate, false, {[&] { ++notices; }, [&] { ++notices; }})
            .names.empty());
    EXPECT_EQ(notices, 0);
}

TEST_F(ListingTest, LongReadIsAnnouncedOnceAndEnded) {
    // The two folders sit on either side of the limit: 100 files are read silently, 101 are
    // announced.
    for (int i = 0; i < 101; ++i) fs.AddFile("/many", "f" + std::to_string(i) + ".jpg");
    for (int i = 0; i < 100; ++i) fs.AddFile("/hundred", "f" + std::to_string(i) + ".jpg");
    int starts = 0, ends = 0;
    listing.on_long_read_start = [&] { ++starts; };
    listing.on_long_read_end = [&] { ++ends; };
    // Set before the folders, since changing the pattern while on "/many" would read it again and
    // announce a second long read.
    listing.SetPatternText("*.jpg");
    listing.ApplyFilePath("/hundred");
    EXPECT_EQ(starts + ends, 0);
    listing.ApplyFilePath("/many");
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
}

}  // namespace
}  // namespace quillomate
