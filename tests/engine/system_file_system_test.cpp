// The system's own file system, whichever it is (POSIX on Linux, Win32 on
// Windows): one table of cases for both. These tests do real disk accesses,
// so each makes its own folder.
#include <gtest/gtest.h>

#include "engine/listing/listing.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"
#include "support/real_folder_test.h"
#include "support/temp_folder.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;
using testing::DosKey;
using testing::TempFolder;

class SystemFileSystemTest : public testing::RealFolderTest {};

// Each entry made here ends in .jpg, in one case or the other, so a name absent from the list was
// left out for its kind, not its spelling. The lower-case pattern must still catch IMG_1.JPG.
TEST_F(SystemFileSystemTest, ListsPlainFilesLeavingOutHiddenSystemAndFolders) {
    dir.Touch("IMG_1.JPG");
    dir.Touch("img_2.jpg");
    dir.TouchHidden("h.jpg");
    dir.MakeFolder("x.jpg");
    dir.MakeOther("s.jpg");
    EXPECT_EQ(List("*.jpg"), (Names{"IMG_1.JPG", "img_2.jpg"}));
    const auto subfolders = fs->Subfolders(dir.path());
    ASSERT_TRUE(subfolders);
    EXPECT_EQ(*subfolders, Names{"x.jpg"});
    // A missing folder gives no list at all, rather than an empty one.
    EXPECT_FALSE(fs->Subfolders(dir / "missing"));
}

TEST_F(SystemFileSystemTest, CollatesWithoutCaseAndDigitsAsCharacters) {
    for (const char* name : {"9.jpg", "10.jpg", "img_9.jpg", "IMG_10.JPG", "b.jpg", "A.jpg"})
        dir.Touch(name);
    EXPECT_EQ(List("*.jpg"),
              (Names{"10.jpg", "9.jpg", "A.jpg", "b.jpg", "IMG_10.JPG", "img_9.jpg"}));
}

TEST_F(SystemFileSystemTest, NamesComeBackAsTheyWereWritten) {
    // The bytes must survive both ways, out to the disk and back through the listing. A layer that
    // trimmed the leading blank or swapped a character for an equivalent spelling would fail the
    // comparison.
    const Names names = {"\xc3\xa4rger.jpg", "\xe6\x97\xa5\xe6\x9c\xac.jpg",
                         "\xf0\x9f\x93\xb7 camera.jpg", "caf\x65\xcc\x81.jpg", " blank.jpg"};
    for (const auto& name : names) dir.Touch(name);
    Names listed = List("*.jpg");
    std::sort(listed.begin(), listed.end());
    Names sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(listed, sorted);
    auto folder = fs->Enter(dir.path());
    ASSERT_TRUE(folder);
    for (const auto& name : names) {
        EXPECT_TRUE(folder->FileExists(name)) << name;
        EXPECT_TRUE(folder->Rename(name, "1_" + name)) << name;
        EXPECT_TRUE(dir.Exists("1_" + name)) << name;
    }
}

TEST_F(SystemFileSystemTest, DateKeyIsTheLocalTimeAsDosDateAndTime) {
    auto folder = fs->Enter(dir.path());
    ASSERT_TRUE(folder);
    // A DOS date holds the year as seven bits counted from 1980, and the time in two-second steps.
    // The rows therefore include both ends of the range, 1980-01-01 00:00:00 and 2107-12-31
    // 23:59:58, and an odd second that has no exact value.
    const std::pair<const char*, const char*> dated[] = {
        {"y2000", "2000-01-01 12:30:44"},
        {"odd_second", "2021-03-04 10:15:03"},
        {"y1980", "1980-01-01 00:00:00"},
        {"y2107", "2107-12-31 23:59:58"},
    };
    for (const auto& [name, when] : dated) {
        dir.Touch(name, when);
        EXPECT_EQ(folder->DateKey(name), DosKey(when)) << name;
    }
    // 2107 - 1980 = 127 fills the year bits, and the top one lands on the key's sign bit. Keys
    // compared as signed numbers would put 2107 before 1980.
    EXPECT_LT(folder->DateKey("y2107"), 0) << "dates from 2044 have bit 31 set";
    dir.Touch("y1979", "1979-12-31 23:59:58");
    dir.Touch("y2108", "2108-01-01 00:00:00");
    dir.MakeFolder("folder");
    // One value, kNoDate, answers for a date just outside the range on either side, a folder, a
    // missing file, an empty name and a path that leaves the folder.
    for (const char* name : {"y1979", "y2108", "folder", "missing", "", "../y2000"})
        EXPECT_EQ(folder->DateKey(name), kNoDate) << name;
}

TEST_F(SystemFileSystemTest, OneLookGivesWhatDateKeyAndIdentityGiveApart) {
    auto folder = fs->Enter(dir.path());
    ASSERT_TRUE(folder);
    dir.Touch("file", "2021-03-04 10:15:03");
    dir.Touch("y2108", "2108-01-01 00:00:00");
    dir.MakeFolder("folder");
    for (const char* name : {"file", "y2108", "folder", "missing", "", "../file"}) {
        // Made anew for each name, so an identity left from the previous one cannot pass for this
        // one's.
        std::optional<FileIdentity> identity;
        EXPECT_EQ(folder->DateKeyAndIdentity(name, identity), folder->DateKey(name)) << name;
        EXPECT_EQ(identity, folder->Identity(name)) << name;
    }
    // The loop only shows that both ways agree, which two empty answers would too; here the values
    // themselves are fixed.
    std::optional<FileIdentity> file;
    EXPECT_EQ(folder->DateKeyAndIdentity("file", file), DosKey("2021-03-04 10:15:03"));
    EXPECT_TRUE(file);
}

TEST_F(SystemFileSystemTest, EnteringMakesTheFolderCurrentYetOperationsStayInIt) {
    TempFolder other;
    auto folder = fs->Enter(dir.path());
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->Path(), fs->CurrentDirectory());
    auto again = fs->Enter(fs->CurrentDirectory());
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->FolderIdentity().SameFile(folder->FolderIdentity()));

    dir.Touch("a.jpg");
    // Both folders hold an a.jpg. If Rename resolved names against the current directory, it would
    // succeed on this one, and the checks below would show it.
    other.Touch("a.jpg");
    ASSERT_TRUE(testing::ChangeDirectory(other.path()));  // a file dialog can do this
    EXPECT_TRUE(folder->Rename("a.jpg", "b.jpg"));
    EXPECT_TRUE(dir.Exists("b.jpg"));
    EXPECT_TRUE(other.Exists("a.jpg"));
    EXPECT_FALSE(other.Exists("b.jpg"));

    // Enter reports failure as a null pointer: for a missing folder, for a plain file (b.jpg
    // exists since the rename above) and for an empty path.
    EXPECT_EQ(fs->Enter(dir / "missing"), nullptr);
    EXPECT_EQ(fs->Enter(dir / "b.jpg"), nullptr);
    EXPECT_EQ(fs->Enter(""), nullptr);
    EXPECT_TRUE(fs->DirectoryExists(dir.path()));
    EXPECT_FALSE(fs->DirectoryExists(dir / "b.jpg"));
    EXPECT_FALSE(fs->DirectoryExists(""));
}

TEST_F(SystemFileSystemTest, RenameNeverReplacesAndNeverLeavesTheFolder) {
    auto folder = fs->Enter(dir.path());
    ASSERT_TRUE(folder);
    dir.Touch("a");
    dir.Touch("taken");
    dir.MakeFolder("sub");
    // Each target is refused for its own reason: an existing file, an existing folder, a free name
    // inside a subfolder, the parent, and a name one character too long.
    EXPECT_FALSE(folder->Rename("a", "taken"));
    EXPECT_FALSE(folder->Rename("a", "sub"));
    EXPECT_FALSE(folder->Rename("a", "sub/a"));
    EXPECT_FALSE(folder->Rename("a", ".."));
    EXPECT_FALSE(folder->Rename("a", std::string(256, 'n')));
    EXPECT_FALSE(folder->Rename("missing", "b"));
    EXPECT_TRUE(dir.Exists("a"));
    EXPECT_TRUE(dir.Exists("taken"));
    EXPECT_FALSE(dir.Exists("sub/a"));

    EXPECT_TRUE(folder->FileExists("taken"));
    EXPECT_FALSE(folder->FileExists("sub"));
    EXPECT_FALSE(folder->FileExists("missing"));
    EXPECT_FALSE(folder->FileExists(std::string(300, 'n')));
    EXPECT_TRUE(folder->NameTooLong(std::string(256, 'n')));
    EXPECT_FALSE(folder->NameTooLong(std::string(255, 'n')));
}

TEST_F(SystemFileSystemTest, IdentityFollowsTheFileThroughARenameAndSeesAnEdit) {
    auto folder = fs->Enter(dir.path());
    ASSERT_TRUE(folder);
    dir.Write("a.jpg", "12345");
    dir.SetModified("a.jpg", 1700000000);
    dir.Touch("b.jpg");
    const auto before = folder->Identity("a.jpg");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->size, 5);
    // The first factor is made 64 bits wide before multiplying, since 1700000000 * 1000000000
    // would overflow an int.
    EXPECT_EQ(before->modified_ns, std::int64_t{1700000000} * 1000000000);
    EXPECT_FALSE(before->SameFile(*folder->Identity("b.jpg")));
    ASSERT_TRUE(folder->Rename("a.jpg", "c.jpg"));
    EXPECT_EQ(folder->Identity("c.jpg"), before);
    EXPECT_FALSE(folder->Identity("a.jpg"));
    // Rewriting grows the size from 5 to 6, so the identity differs even if the clock has not
    // moved on, while SameFile still holds.
    dir.Write("c.jpg", "123456");
    EXPECT_TRUE(folder->Identity("c.jpg")->SameFile(*before));
    EXPECT_NE(folder->Identity("c.jpg"), before);
    EXPECT_EQ(folder->FolderIdentity(), fs->Enter(dir.path())->FolderIdentity());
    // Rules out that the two identities above match only because both are blank.
    EXPECT_NE(folder->FolderIdentity(), FileIdentity{});
}

TEST_F(SystemFileSystemTest, AReservationIsRemovedOnlyWhileItIsTheSameEmptyFile) {
    auto folder = fs->Enter(dir.path());
    ASSERT_TRUE(folder);
    dir.Touch("empty");
    dir.Touch("other empty");
    dir.Write("full", "x");
    dir.MakeFolder("folder");
    const FileIdentity empty = *folder->Identity("empty");
    // The identity given is the file's own, so only its content stands in the way of removal.
    EXPECT_FALSE(folder->RemoveReservation("full", *folder->Identity("full")));
    EXPECT_FALSE(folder->RemoveReservation("folder", *folder->Identity("folder")));
    EXPECT_FALSE(folder->RemoveReservation("missing", empty));
    EXPECT_FALSE(folder->RemoveReservation("../empty", empty));
    EXPECT_FALSE(folder->RemoveReservation("other empty", empty)) << "another file";
    EXPECT_TRUE(folder->RemoveReservation("empty", empty));
    EXPECT_FALSE(dir.Exists("empty"));
    for (const char* kept : {"other empty", "full", "folder"}) EXPECT_TRUE(dir.Exists(kept));
}

TEST(SystemJournalStoreTest, JournalsAreWrittenOnceReadAppendedListedAndRemoved) {
    TempFolder state;
    // A folder not made yet: the store makes it when first written to.
    auto store = MakeJournalStoreIn(state / "deeper/Quillomate");
    EXPECT_TRUE(store->Names().empty());
    std::string error;
    // Made in the order 2, 1, so the later check of Names shows order by name, not by creation.
    ASSERT_TRUE(store->CreateDurable("2.journal", "two", error)) << error;
    // The length is given because the text holds a NUL, at which a plain C string would end after
    // one byte.
    ASSERT_TRUE(store->CreateDurable("1.journal", std::string("o\0ne\n", 5), error)) << error;
    // A journal is not overwritten: the second attempt fails, names the journal in the error, and
    // the read below still finds the first content.
    EXPECT_FALSE(store->CreateDurable("1.journal", "again", error));
    EXPECT_NE(error.find("1.journal"), std::string::npos) << error;
    EXPECT_TRUE(store->Append("2.journal", " more"));
    EXPECT_FALSE(store->Append("3.journal", "nothing to append to"));
    EXPECT_EQ(store->Read("1.journal"), std::string("o\0ne\n", 5));
    EXPECT_EQ(store->Read("2.journal"), "two more");
    EXPECT_FALSE(store->Read("3.journal"));
    EXPECT_EQ(store->Names(), (Names{"1.journal", "2.journal"}));
    const auto ends = store->ReadEnds("2.journal", 2, 3);
    ASSERT_TRUE(ends);
    EXPECT_EQ(ends->head, "tw");
    EXPECT_EQ(ends->tail, "ore");
    // Asking for 100 bytes of 8 is no error; head and tail then overlap and each holds the whole
    // text.
    const auto whole = store->ReadEnds("2.journal", 100, 100);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->head, "two more");
    EXPECT_EQ(whole->tail, "two more");
    EXPECT_FALSE(store->ReadEnds("3.journal", 1, 1));
    store->Remove("1.journal");
    EXPECT_EQ(store->Names(), Names{"2.journal"});
}

}  // namespace
}  // namespace quillomate
