// These tests do real disk accesses, so each makes its own folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>

#include "engine/listing.h"
#include "engine/temp_folder.h"
#include "platform/file_system.h"
#include "platform/posix_rename.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;
using testing::DosKey;
using testing::TempFolder;

class PosixFileSystemTest : public ::testing::Test {
  protected:
    Names List(const std::string& pattern_text) {
        Listing listing(*fs, *collation);
        listing.ApplyFilePath(dir.path());
        listing.SetPatternText(pattern_text);
        return listing.Names();
    }

    TempFolder dir;
    std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
    std::unique_ptr<Collation> collation = MakeLocaleCollation();
};

TEST_F(PosixFileSystemTest, ListsPlainFilesAndLinksToThemOnly) {
    dir.Touch("IMG_1.JPG");
    dir.Touch("img_2.jpg");
    dir.Touch(".h.jpg");
    dir.MakeFolder("x.jpg");
    ASSERT_EQ(mkfifo((dir / "s.jpg").c_str(), 0644), 0);
    ASSERT_EQ(symlink("x.jpg", (dir / "to_folder.jpg").c_str()), 0);
    ASSERT_EQ(symlink("img_2.jpg", (dir / "to_file.jpg").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (dir / "dangling.jpg").c_str()), 0);
    EXPECT_EQ(List("*.jpg"), (Names{"IMG_1.JPG", "img_2.jpg", "to_file.jpg"}));
}

TEST_F(PosixFileSystemTest, CollatesWithoutCaseAndDigitsAsCharacters) {
    for (const char* name : {"9.jpg", "10.jpg", "img_9.jpg", "IMG_10.JPG", "b.jpg", "A.jpg"})
        dir.Touch(name);
    EXPECT_EQ(List("*.jpg"),
              (Names{"10.jpg", "9.jpg", "A.jpg", "b.jpg", "IMG_10.JPG", "img_9.jpg"}));
}

TEST_F(PosixFileSystemTest, KeysForPlainAsciiNamesOrderLikeTheCollator) {
    // Listings of printable ASCII names take a cheaper key; it must order
    // every pair exactly as the collator's own key does.
    std::mt19937 random(5);
    const std::string alphabet = " !#$%&'()+,-.0123456789;=@ABCXYZ[]^_`abcxyz{}~";
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        std::string name;
        for (std::size_t k = random() % 6; k-- > 0;) name += alphabet[random() % alphabet.size()];
        names.push_back(name);
    }
    const auto fast = collation->SortKeys(names);
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        const int by_fast = fast[i].compare(fast[i + 1]);
        const int by_collator =
            collation->SortKey(names[i]).compare(collation->SortKey(names[i + 1]));
        ASSERT_EQ(by_fast < 0, by_collator < 0) << names[i] << " / " << names[i + 1];
        ASSERT_EQ(by_fast == 0, by_collator == 0) << names[i] << " / " << names[i + 1];
    }
}

TEST_F(PosixFileSystemTest, ListsNamesThatAreNotUtf8) {
    dir.Touch("bad\xff.jpg");
    dir.Touch("bad\xfe.jpg");
    dir.Touch("good.jpg");
    const Names names = List("*.jpg");
    EXPECT_EQ(names.size(), 3u);
    EXPECT_NE(std::find(names.begin(), names.end(), "bad\xff.jpg"), names.end());
    EXPECT_EQ(List("*\xff*"), Names{"bad\xff.jpg"});
}

TEST_F(PosixFileSystemTest, DateKeyIsTheLocalTimeAsDosDateAndTime) {
    auto folder = fs->Enter(dir.path());
    ASSERT_TRUE(folder);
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
    EXPECT_LT(folder->DateKey("y2107"), 0) << "dates from 2044 have bit 31 set";
    dir.Touch("y1979", "1979-12-31 23:59:58");
    dir.Touch("y2108", "2108-01-01 00:00:00");
    dir.MakeFolder("folder");
    for (const char* name : {"y1979", "y2108", "folder", "missing", "", "../y2000"})
        EXPECT_EQ(folder->DateKey(name), kNoDate) << name;
}

TEST_F(PosixFileSystemTest, EnteringMakesTheFolderCurrentYetOperationsStayInIt) {
    TempFolder other;
    auto folder = fs->Enter(dir.path());
    ASSERT_TRUE(folder);
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(folder->Path(), cwd);
    EXPECT_EQ(fs->CurrentDirectory(), cwd);

    dir.Touch("a.jpg");
    other.Touch("a.jpg");
    ASSERT_EQ(chdir(other.path().c_str()), 0);  // a file dialog can do this
    EXPECT_TRUE(folder->Rename("a.jpg", "b.jpg"));
    EXPECT_TRUE(dir.Exists("b.jpg"));
    EXPECT_TRUE(other.Exists("a.jpg"));
    EXPECT_FALSE(other.Exists("b.jpg"));

    EXPECT_EQ(fs->Enter(dir / "missing"), nullptr);
    EXPECT_EQ(fs->Enter(dir / "b.jpg"), nullptr);
    EXPECT_TRUE(fs->DirectoryExists(dir.path()));
    EXPECT_FALSE(fs->DirectoryExists(dir / "b.jpg"));
    EXPECT_FALSE(fs->DirectoryExists(""));
}

TEST_F(PosixFileSystemTest, RenameNeverReplacesAndNeverLeavesTheFolder) {
    auto folder = fs->Enter(dir.path());
    ASSERT_TRUE(folder);
    dir.Touch("a");
    dir.Touch("taken");
    dir.MakeFolder("sub");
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
}

TEST_F(PosixFileSystemTest, TheLinkFallbackNeverReplacesEither) {
    dir.Touch("a");
    dir.Touch("taken");
    dir.MakeFolder("folder");
    const int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(RenameByLink(fd, "a", "taken"));
    EXPECT_FALSE(RenameByLink(fd, "folder", "other"));
    EXPECT_FALSE(RenameByLink(fd, "missing", "b"));
    EXPECT_TRUE(dir.Exists("a"));
    EXPECT_TRUE(dir.Exists("taken"));
    EXPECT_FALSE(dir.Exists("other"));
    EXPECT_TRUE(RenameByLink(fd, "a", "b"));
    EXPECT_FALSE(dir.Exists("a"));
    EXPECT_TRUE(dir.Exists("b"));
    close(fd);
}

}  // namespace
}  // namespace quillomate
