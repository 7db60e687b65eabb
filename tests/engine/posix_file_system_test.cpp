// The Linux side of the platform: links, FIFOs, names that are not UTF-8, the
// ICU collation, the reservation fallback, time zones from TZ. What every
// system shares is in system_file_system_test.cpp. These tests do real disk
// accesses, so each makes its own folder.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <random>

#include "engine/journal/journal.h"
#include "engine/listing/listing.h"
#include "platform/file_system.h"
#include "platform/icu_collation.h"
#include "platform/journal_store.h"
#include "platform/posix_rename.h"
#include "support/fake_file_system.h"
#include "support/natural_order_cases.h"
#include "support/real_folder_test.h"
#include "support/temp_folder.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;
using testing::DosKey;

class PosixFileSystemTest : public testing::RealFolderTest {};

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

TEST(IcuCollationTest, KeysForPlainAsciiNamesOrderLikeTheCollatorInEveryLocale) {
    // Listings of printable ASCII names take a cheaper key where the locale
    // allows it; it must order every pair exactly as the collator's own key
    // does, or a folder would reorder once one non-ASCII name joins it.
    std::mt19937 random(5);
    std::string alphabet;
    for (char c = 0x20; c <= 0x7E; ++c) alphabet += c;
    std::vector<std::string> names;
    for (int i = 0; i < 1500; ++i) {
        std::string name;
        for (std::size_t k = random() % 6; k-- > 0;) name += alphabet[random() % alphabet.size()];
        // Near neighbours as well, where one punctuation mark or case tells apart.
        names.push_back(name);
        if (!name.empty()) names.push_back(name + "-" + name);
        names.push_back("a" + name + "b");
        names.push_back("A" + name + "B");
    }
    std::vector<std::string> locales = IcuCollationLocales();
    locales.insert(locales.begin(), "");
    for (const std::string& locale : locales) {
        auto collation = MakeIcuCollation(locale);
        const std::uint8_t* table = collation->ByteKeys(
            names.size(), [&](std::size_t i) -> std::string_view { return names[i]; });
        if (locale.empty()) {
            ASSERT_NE(table, nullptr) << "the root locale ranks ASCII";
        }
        if (table == nullptr) continue;  // this locale's listings take the collator's keys
        std::vector<std::string> fast;
        for (const std::string& name : names) {
            std::string key;
            for (char c : name) key += static_cast<char>(table[static_cast<unsigned char>(c)]);
            fast.push_back(key);
        }
        for (std::size_t i = 0; i + 1 < names.size(); ++i) {
            const int by_fast = fast[i].compare(fast[i + 1]);
            const int by_collator =
                collation->SortKey(names[i]).compare(collation->SortKey(names[i + 1]));
            ASSERT_EQ(by_fast < 0, by_collator < 0)
                << locale << ": " << names[i] << " / " << names[i + 1];
            ASSERT_EQ(by_fast == 0, by_collator == 0)
                << locale << ": " << names[i] << " / " << names[i + 1];
        }
    }
}

TEST(IcuCollationTest, NumbersByValueOrderTrickyNames) {
    for (const char* locale : {"", "en_US", "de_DE", "sv_SE"}) {
        auto collation = MakeIcuCollation(locale);
        for (const Names& expected : testing::NaturalOrderCases()) {
            Names shuffled(expected.rbegin(), expected.rend());
            EXPECT_EQ(testing::InNaturalOrder(*collation, shuffled), expected) << locale;
        }
        // Digits of other scripts count by their value too.
        EXPECT_EQ(testing::InNaturalOrder(*collation, {"a\xd9\xa1\xd9\xa0", "a\xd9\xa2"}),
                  (Names{"a\xd9\xa2", "a\xd9\xa1\xd9\xa0"}))
            << locale;
        // The plain order is untouched: digits are characters there.
        EXPECT_LT(collation->SortKey("a10"), collation->SortKey("a2")) << locale;
    }
}

TEST(IcuCollationTest, TheLocaleIsTheOneTheCLibraryCollatesIn) {
    struct Case {
        const char* lc_all;
        const char* lc_collate;
        const char* lang;
        const char* lc_messages;
        const char* locale;
    };
    const Case cases[] = {
        {nullptr, "sv_SE.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "sv_SE"},
        {"de_DE.UTF-8", "sv_SE.UTF-8", "en_US.UTF-8", nullptr, "de_DE"},
        {"", "", "fi_FI.UTF-8", "sv_SE.UTF-8", "fi_FI"},
        {nullptr, nullptr, nullptr, "sv_SE.UTF-8", ""},
        {nullptr, "C.UTF-8", "sv_SE.UTF-8", nullptr, ""},
        {"POSIX", nullptr, nullptr, nullptr, ""},
        {nullptr, "th_TH.UTF-8", nullptr, nullptr, "th_TH"},
    };
    const char* variables[] = {"LC_ALL", "LC_COLLATE", "LANG", "LC_MESSAGES"};
    for (const Case& c : cases) {
        const char* values[] = {c.lc_all, c.lc_collate, c.lang, c.lc_messages};
        for (int i = 0; i < 4; ++i) {
            if (values[i])
                setenv(variables[i], values[i], 1);
            else
                unsetenv(variables[i]);
        }
        EXPECT_EQ(CollationLocaleFromEnvironment(), c.locale) << c.locale;
    }
    // ctest runs every test in a process of its own; leave it as ctest set it.
    for (const char* variable : variables) unsetenv(variable);
    setenv("LANG", "C.UTF-8", 1);
}

TEST(IcuCollationTest, LcCollateDecidesTheOrder) {
    unsetenv("LC_ALL");
    setenv("LANG", "en_US.UTF-8", 1);
    setenv("LC_COLLATE", "sv_SE.UTF-8", 1);
    auto swedish = MakeLocaleCollation();
    unsetenv("LC_COLLATE");
    auto english = MakeLocaleCollation();
    setenv("LANG", "C.UTF-8", 1);
    EXPECT_LT(swedish->SortKey("z.jpg"), swedish->SortKey("\xc3\xa4.jpg"));
    EXPECT_GT(english->SortKey("z.jpg"), english->SortKey("\xc3\xa4.jpg"));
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

// Beside the cases both systems share: a link's own identity (a rename moves
// the link), the linked file's date.
TEST_F(PosixFileSystemTest, OneLookAtALinkGivesItsOwnIdentityAndItsTargetsDate) {
    auto folder = fs->Enter(dir.path());
    ASSERT_TRUE(folder);
    dir.Touch("file", "2021-03-04 10:15:03");
    ASSERT_EQ(symlink("file", (dir / "link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
    for (const char* name : {"link", "dangling"}) {
        std::optional<FileIdentity> identity;
        EXPECT_EQ(folder->DateKeyAndIdentity(name, identity), folder->DateKey(name)) << name;
        EXPECT_EQ(identity, folder->Identity(name)) << name;
    }
    std::optional<FileIdentity> link, file;
    EXPECT_EQ(folder->DateKeyAndIdentity("link", link), DosKey("2021-03-04 10:15:03"));
    folder->DateKeyAndIdentity("file", file);
    ASSERT_TRUE(link && file);
    EXPECT_FALSE(link->SameFile(*file));
}

TEST_F(PosixFileSystemTest, TheReservationFallbackNeverReplacesAndLeavesNoTrace) {
    dir.Touch("a");
    dir.Touch("taken");
    dir.MakeFolder("folder");
    ASSERT_EQ(symlink("nowhere", (dir / "dangling").c_str()), 0);
    const int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat before {};
    ASSERT_EQ(fstatat(fd, "a", &before, 0), 0);
    for (const char* target : {"taken", "folder", "dangling"})
        EXPECT_FALSE(RenameOntoReservation(fd, "a", target)) << target;
    EXPECT_FALSE(RenameOntoReservation(fd, "folder", "other"));
    EXPECT_FALSE(RenameOntoReservation(fd, "missing", "b"));
    EXPECT_FALSE(RenameOntoReservation(fd, "a", std::string(256, 'n').c_str()));
    // Failures leave no reservation behind and every entry as it was.
    EXPECT_FALSE(dir.Exists("b"));
    EXPECT_FALSE(dir.Exists("other"));
    EXPECT_TRUE(dir.Exists("a"));
    EXPECT_TRUE(dir.Exists("taken"));
    struct stat link {};
    EXPECT_EQ(fstatat(fd, "dangling", &link, AT_SYMLINK_NOFOLLOW), 0);
    EXPECT_TRUE(S_ISLNK(link.st_mode));

    EXPECT_TRUE(RenameOntoReservation(fd, "a", "b"));
    struct stat after {};
    ASSERT_EQ(fstatat(fd, "b", &after, 0), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file itself moves, not a copy";
    EXPECT_EQ(after.st_nlink, 1u) << "never one file under two names";
    EXPECT_FALSE(dir.Exists("a"));
    close(fd);
}

TEST_F(PosixFileSystemTest, AReservationSomeoneHoldsOpenIsLeftWhereItIs) {
    dir.Touch("r");
    const int fd = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct stat st {};
    ASSERT_EQ(fstatat(fd, "r", &st, 0), 0);
    // A writer that opened it may write any moment: its data must not go.
    const int writer = openat(fd, "r", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    EXPECT_FALSE(RemoveReservationAt(fd, "r", st.st_dev, st.st_ino));
    close(writer);
    EXPECT_EQ(List("*"), Names{"r"}) << "put back under its name, nothing left aside";
    EXPECT_TRUE(RemoveReservationAt(fd, "r", st.st_dev, st.st_ino));
    EXPECT_EQ(List("*"), Names{});
    close(fd);
}

// A file whose date lies in the hour repeated at the end of summer time must
// not get a smaller key than a file written before it.
TEST_F(PosixFileSystemTest, DateKeysFollowTheTrueOrderAcrossAClockChange) {
    const char* saved = std::getenv("TZ");
    const std::string saved_tz = saved ? saved : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    // 2024-10-27 00:00 UTC (02:00 summer time) to 02:00 UTC, every ten minutes.
    const std::time_t start = 1729987200;
    for (int i = 0; i <= 12; ++i) {
        const std::string name = "f" + std::to_string(100 + i);
        dir.Touch(name);
        const timespec times[2] = {{start + i * 600, 0}, {start + i * 600, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, (dir / name).c_str(), times, 0), 0);
    }
    auto folder = fs->Enter(dir.path());
    ASSERT_TRUE(folder);
    std::vector<std::int32_t> keys;
    for (int i = 0; i <= 12; ++i) keys.push_back(folder->DateKey("f" + std::to_string(100 + i)));
    if (saved)
        setenv("TZ", saved_tz.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
    const auto minute_of_day = [](std::int32_t key) {
        return (key >> 11 & 31) * 60 + (key >> 5 & 63);
    };
    for (std::size_t i = 1; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i] >> 16, keys[0] >> 16) << "all on one day";
        EXPECT_EQ(minute_of_day(keys[i]) - minute_of_day(keys[i - 1]), 10) << "f" << 100 + i;
    }
}
// What lies in the state folder under a journal's name is not trusted to be
// one: a FIFO would block every start, a huge file exhaust memory.
TEST(PosixJournalStoreTest, OnlyPlainFilesOfSaneSizeAreReadAsJournals) {
    testing::TempFolder state;
    const auto store = MakeJournalStoreIn(state.path());
    ASSERT_EQ(mkfifo((state / "1-fifo.journal").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", (state / "2-device.journal").c_str()), 0);
    const int huge = open((state / "3-huge.journal").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(huge, 0);
    ASSERT_EQ(ftruncate(huge, static_cast<off_t>(kMaxJournalBytes + 1)), 0);  // sparse
    close(huge);
    EXPECT_EQ(store->Names(), Names{"3-huge.journal"});
    for (const char* name : {"1-fifo.journal", "2-device.journal", "3-huge.journal"}) {
        EXPECT_FALSE(store->Read(name)) << name;
    }
    EXPECT_FALSE(store->ReadEnds("1-fifo.journal", 10, 10));

    FakeFileSystem fs;
    const auto found = FindUnfinishedBatches(*store, fs);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].record.damage, "it cannot be read");
}

TEST(PosixJournalStoreTest, WithoutAPlaceOfTheUsersNoJournalIsWritten) {
    testing::TempFolder base;
    std::string error;
    base.Write("state", "a file where the folder belongs");
    EXPECT_FALSE(
        MakeJournalStoreIn(base / "state/Quillomate")->CreateDurable("1.journal", "x", error));
    EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;

    const auto saved = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
    };
    const auto home = saved("HOME"), state = saved("XDG_STATE_HOME");
    unsetenv("HOME");
    unsetenv("XDG_STATE_HOME");
    const auto store = MakeUserJournalStore();
    if (home) setenv("HOME", home->c_str(), 1);
    if (state) setenv("XDG_STATE_HOME", state->c_str(), 1);
    EXPECT_FALSE(store->CreateDurable("1.journal", "x", error));
    EXPECT_NE(error.find("neither XDG_STATE_HOME nor HOME is set"), std::string::npos) << error;
    EXPECT_TRUE(store->Names().empty());
}

}  // namespace
}  // namespace quillomate
