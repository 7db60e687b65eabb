// What only Windows has: file attributes, names that ignore case, the names
// Windows refuses, DOS date bounds, paths past MAX_PATH, UTF-16 names, the
// system's collation. Wine differs from Windows in a few of these; those
// cases say so and skip or adapt.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <random>

#include "engine/batch/batch.h"
#include "engine/journal/journal.h"
#include "engine/listing/listing.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"
#include "platform/subfolder_probe.h"
#include "platform/win32_text.h"
#include "support/fake_file_system.h"
#include "support/natural_order_cases.h"
#include "support/real_folder_test.h"
#include "support/temp_folder.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;
using testing::TempFolder;
using testing::UnderWine;

class Win32FileSystemTest : public testing::RealFolderTest {
  protected:
    // Throws instead of using ASSERT_TRUE, because a gtest ASSERT returns without a value and so
    // cannot stand in a function that returns a pointer.
    std::shared_ptr<Directory> Folder() {
        auto folder = fs->Enter(dir.path());
        if (!folder) throw std::runtime_error("cannot enter " + dir.path());
        return folder;
    }
    // The ASSERT leaves this helper alone, not the test that calls it: the failure is recorded and
    // the caller runs on.
    void SetAttributes(const std::string& name, DWORD attributes) {
        ASSERT_TRUE(SetFileAttributesW(LongPath(dir / name).c_str(), attributes)) << name;
    }
};

// Two things are checked: what a listing leaves out, and that a file left out of it still blocks
// its name. The second half asks the same of folders, through HasVisibleSubfolder and Subfolders,
// which have to agree.
TEST_F(Win32FileSystemTest, HiddenAndSystemFilesAndFoldersAreLeftOut) {
    struct Case {
        const char* name;
        DWORD attributes;
        bool listed;
    };
    const Case cases[] = {
        {"plain.jpg", FILE_ATTRIBUTE_NORMAL, true},
        {"read_only.jpg", FILE_ATTRIBUTE_READONLY, true},
        {"archive.jpg", FILE_ATTRIBUTE_ARCHIVE, true},
        {"hidden.jpg", FILE_ATTRIBUTE_HIDDEN, false},
        {"system.jpg", FILE_ATTRIBUTE_SYSTEM, false},
        {"both.jpg", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, false},
    };
    Names listed;
    for (const Case& c : cases) {
        dir.Touch(c.name);
        SetAttributes(c.name, c.attributes);
        if (c.listed) listed.push_back(c.name);
    }
    // The folder's name fits "*.jpg", yet it is missing from the expected names, since the listing
    // is of files.
    dir.MakeFolder("folder.jpg");
    // The table is not in name order: sorting moves "archive.jpg" in front of "plain.jpg" and
    // "read_only.jpg".
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(List("*.jpg"), listed);
    // A system file still takes its name: nothing is renamed onto it.
    auto folder = Folder();
    EXPECT_TRUE(folder->FileExists("system.jpg"));
    EXPECT_FALSE(folder->Rename("plain.jpg", "system.jpg"));
    // DeleteFile refuses a read-only file, so the attribute is taken off before the test's folder
    // has to be removed.
    SetAttributes("read_only.jpg", FILE_ATTRIBUTE_NORMAL);

    // A second folder keeps the files above out of the way. It starts with one hidden folder and
    // one plain file, neither of which counts as a visible subfolder; adding "shown" turns the
    // answer. A folder that does not exist gives false as well.
    TempFolder tree;
    tree.MakeFolder("hidden");
    ASSERT_TRUE(SetFileAttributesW(LongPath(tree / "hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
    tree.Touch("file");
    EXPECT_FALSE(HasVisibleSubfolder(tree.path()));
    EXPECT_EQ(fs->Subfolders(tree.path()), Names{});
    tree.MakeFolder("shown");
    EXPECT_TRUE(HasVisibleSubfolder(tree.path()));
    EXPECT_EQ(fs->Subfolders(tree.path()), Names{"shown"});
    EXPECT_FALSE(HasVisibleSubfolder(tree / "missing"));
}

// "B.JPG" already holds the name "b.jpg" in whatever case it is asked for. Both renames have to
// fail and leave both files as they were, which the listing afterwards confirms.
TEST_F(Win32FileSystemTest, ANameThatDiffersOnlyInCaseIsTaken) {
    dir.Touch("a.jpg");
    dir.Touch("B.JPG");
    auto folder = Folder();
    EXPECT_TRUE(folder->FileExists("b.jpg"));
    EXPECT_FALSE(folder->Rename("a.jpg", "b.jpg"));
    EXPECT_FALSE(folder->Rename("a.jpg", "b.JPG"));
    EXPECT_EQ(List("*"), (Names{"a.jpg", "B.JPG"}));
    // The batch says why, as for any existing file.
    dir.Touch("0001_C.JPG");
    // With number 1 the new name is "0001_c.jpg", which differs from the existing "0001_C.JPG" in
    // one part's case alone. The batch must report the clash to the sink and not rename.
    dir.Touch("c.jpg");
    Names lines;
    RunAddBatch(OrderedList{folder, {"c.jpg"}}, "0000_", 1,
                [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(lines, Names{"000: File with the same name already exists: \"c.jpg\" => "
                           "\"0001_c.jpg\""});
}

TEST_F(Win32FileSystemTest, ARenameThatChangesOnlyTheCaseTakesTheNewCase) {
    // Wine on a Linux file system reports success and leaves the name alone.
    if (UnderWine()) GTEST_SKIP() << "wine does not change the case of a name";
    dir.Touch("photo.jpg");
    // The new name is already "taken" by the file itself. A check that merely asks whether the
    // target exists would refuse this rename, so source and target being the same file has to be
    // told apart from the clash in the test above.
    EXPECT_TRUE(Folder()->Rename("photo.jpg", "PHOTO.jpg"));
    EXPECT_EQ(List("*"), Names{"PHOTO.jpg"});
}

TEST_F(Win32FileSystemTest, NamesWindowsRefusesAreNeverNewNames) {
    auto folder = Folder();
    // Device names are refused in either case, with one or more extensions, and with blanks before
    // the dot or at the end. "COM\xc2\xb9" and "LPT\xc2\xb3.x" end their device part in a
    // superscript 1 and 3, which Windows counts as digits. The last name spells a surrogate pair
    // as two separate halves, which is not a valid form of that character.
    for (const std::string name : {"a?b",
                                   "a:b",
                                   "a*b",
                                   "a\"b",
                                   "a<b",
                                   "a>b",
                                   "a|b",
                                   "a\\b",
                                   "a/b",
                                   "tab\tname",
                                   "line\nbreak",
                                   "dot.",
                                   "blank ",
                                   "dots..",
                                   "CON",
                                   "con.txt",
                                   "Nul",
                                   "aux.tar.gz",
                                   "PRN ",
                                   "COM1",
                                   "com9.log",
                                   "LPT1",
                                   "lpt5.txt",
                                   "COM\xc2\xb9",
                                   "LPT\xc2\xb3.x",
                                   "CON .txt",
                                   "",
                                   ".",
                                   "..",
                                   "bad\xff.jpg",
                                   "half\xed\xa0\x80\xed\xb0\x80.jpg"})
        EXPECT_FALSE(folder->CanHoldName(name)) << name;
    // Near misses of the list above: a device name must match as a whole, so "CONSOLE", "COM10"
    // and a bare "LPT" pass, and a leading dot or blank is no obstacle. One lone surrogate half is
    // accepted here, unlike the two halves in a row above, because UTF-16 names on disk can
    // contain it.
    for (const std::string name :
         {"a.jpg", ".hidden_on_linux", " leading blank", "CONSOLE", "COM0", "COM10", "LPT", "a.b.c",
          "\xc3\xa4", "\xf0\x9f\x93\xb7.jpg", "lone\xed\xa0\x80.jpg", "12'30 #1 [x].jpg"})
        EXPECT_TRUE(folder->CanHoldName(name)) << name;
}

// A file may have a name Windows refuses as a new name (made behind "\\?\",
// or on another system): an undo gives it back all the same.
TEST_F(Win32FileSystemTest, UndoGivesBackADeviceNameTheFileHad) {
    const HANDLE made = CreateFileW(LongPath(dir / "CON.jpg").c_str(), GENERIC_WRITE, 0, nullptr,
                                    CREATE_NEW, 0, nullptr);
    if (made == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no file can be named CON.jpg here";
    // The file was opened with sharing mode 0, so while this handle is open the batch could not
    // rename the file.
    CloseHandle(made);
    dir.Touch("xa.jpg");
    auto folder = Folder();
    ASSERT_TRUE(folder->FileExists("CON.jpg"));
    FakeJournalStore store;
    Names lines;
    const auto sink = [&](const std::string& line) { lines.push_back(line); };
    // Taking one character off the front turns "CON.jpg" into "ON.jpg" and "xa.jpg" into "a.jpg".
    // The store receives the journal that the undo below works from.
    RunRemoveBatch(OrderedList{folder, {"CON.jpg", "xa.jpg"}}, 1, sink, &store);
    ASSERT_EQ(lines, Names{});
    ASSERT_EQ(List("*"), (Names{"a.jpg", "ON.jpg"}));
    // The undo must not put the old names through the check for new names, or "CON.jpg" could not
    // come back. The sink is the same as for the batch, so the empty list afterwards covers both
    // steps.
    UndoLastBatch(store, *folder, sink);
    EXPECT_EQ(lines, Names{});
    EXPECT_EQ(List("*"), (Names{"CON.jpg", "xa.jpg"}));
}

TEST_F(Win32FileSystemTest, ADotFileIsAnOrdinaryFile) {
    dir.Touch(".config.jpg");
    // Wine hides dot files unless its ShowDotFiles setting is on
    // (scripts/test-windows turns it on in its own wine prefix).
    if (UnderWine() &&
        (GetFileAttributesW(LongPath(dir / ".config.jpg").c_str()) & FILE_ATTRIBUTE_HIDDEN))
        GTEST_SKIP() << "wine hides dot files here (ShowDotFiles is off)";
    dir.Touch("a.jpg");
    EXPECT_EQ(List("*.jpg"), (Names{".config.jpg", "a.jpg"}));
    Names lines;
    // Removing one character from "a.jpg" leaves ".jpg", a name that is nothing but an extension.
    // It has to be accepted like other names that start with a dot.
    RunRemoveBatch(OrderedList{Folder(), {"a.jpg"}}, 1,
                   [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(lines, Names{});
    EXPECT_TRUE(dir.Exists(".jpg"));
}

// DOS dates run from 1980 to 2107. A last-write time outside these years must give kNoDate rather
// than a wrapped or clipped key.
TEST_F(Win32FileSystemTest, DatesOutsideTheDosRangeHaveNoKey) {
    auto folder = Folder();
    struct Case {
        const char* name;
        std::int64_t ticks;  // FILETIME: 100 ns since 1601 UTC
        bool keyed;
    };
    // A day is 86400 seconds of 10,000,000 ticks each. The 1970 value is 134774 such days after
    // the start of 1601.
    constexpr std::int64_t kDay = 864000000000LL;
    constexpr std::int64_t k1970 = 116444736000000000LL;
    // 10957 days after 1970 is 1 January 2000, and the extra half day keeps the local date within
    // 2000 in whatever time zone the test runs. 84006 days lead to 1 January 2200. The first case
    // lies one day after the start of 1601, so a shift to local time does not go below zero.
    const Case cases[] = {
        {"y1601", kDay, false},
        {"y1970", k1970, false},
        {"y2000", k1970 + 10957 * kDay + kDay / 2, true},
        {"y2200", k1970 + 84006 * kDay, false},
    };
    for (const Case& c : cases) {
        dir.Touch(c.name);
        const HANDLE file = CreateFileW(LongPath(dir / c.name).c_str(), FILE_WRITE_ATTRIBUTES,
                                        FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // FILETIME holds the ticks in two halves: the first cast keeps the low 32 bits, the shift
        // supplies the high ones.
        const FILETIME time{static_cast<DWORD>(c.ticks), static_cast<DWORD>(c.ticks >> 32)};
        const bool set = SetFileTime(file, nullptr, nullptr, &time);
        // Closed before the result is asserted, so a failure does not leave the handle open when
        // the test returns early.
        CloseHandle(file);
        ASSERT_TRUE(set) << c.name;
        EXPECT_EQ(folder->DateKey(c.name) != kNoDate, c.keyed) << c.name;
    }
}

TEST_F(Win32FileSystemTest, PathsPastMaxPathWork) {
    // Three folders of 100 characters: the file's path has over 300.
    std::string path = dir.path();
    // Each level is made through LongPath, because a plain CreateDirectoryW call stops short of
    // MAX_PATH unless long paths are enabled. A single name stays at 100 characters, well within
    // the limit of 255 for one component.
    for (const char c : {'a', 'b', 'c'}) {
        const std::string name(100, c);
        ASSERT_TRUE(CreateDirectoryW(LongPath(path + "\\" + name).c_str(), nullptr));
        path += "\\" + name;
    }
    // Guards the premise: with a shorter path the checks below would pass without testing long
    // paths.
    ASSERT_GT(path.size(), static_cast<std::size_t>(MAX_PATH));
    const std::string leaf(100, 'f');
    const HANDLE file = CreateFileW(LongPath(path + "\\" + leaf + ".jpg").c_str(), GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    EXPECT_TRUE(fs->DirectoryExists(path));
    auto folder = fs->Enter(path);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->Path(), path);
    Names names;
    folder->ForEachPlainFile([&](std::string_view name) { names.emplace_back(name); });
    EXPECT_EQ(names, Names{leaf + ".jpg"});
    EXPECT_NE(folder->DateKey(leaf + ".jpg"), kNoDate);
    ASSERT_TRUE(folder->Identity(leaf + ".jpg"));
    Names lines;
    // The rename makes the path five characters longer still, so both the source and the target
    // lie past the limit.
    RunAddBatch(OrderedList{folder, names}, "0000_", 1,
                [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(lines, Names{});
    EXPECT_TRUE(folder->FileExists("0001_" + leaf + ".jpg"));
    EXPECT_EQ(fs->Subfolders(dir / std::string(100, 'a')), Names{std::string(100, 'b')});

    // The test does not create the "state" folder itself, yet storing a journal in it has to
    // succeed, again past MAX_PATH.
    auto store = MakeJournalStoreIn(path + "\\state");
    std::string error;
    EXPECT_TRUE(store->CreateDurable("1.journal", "x", error)) << error;
    EXPECT_EQ(store->Names(), Names{"1.journal"});
}

TEST(Win32TextTest, EveryUtf16NameComesBackUnitForUnit) {
    std::mt19937 random(3);
    // The values from 0xD800 to 0xDFFF are surrogate halves. Drawn at random they form proper
    // pairs, such as 0xD83D with 0xDCF7, as well as lone and reversed halves. 0xFFFD is the usual
    // replacement character, so a conversion that put it in place of a lone half would fail the
    // round trip.
    const wchar_t pieces[] = {L'a', L'.', 0xE4, 0x65E5, 0xD83D, 0xDCF7, 0xD800, 0xDFFF, 0xFFFD};
    for (int round = 0; round < 20000; ++round) {
        std::wstring name;
        for (std::size_t k = 1 + random() % 8; k-- > 0;)
            name += pieces[random() % std::size(pieces)];
        const std::string utf8 = Utf16ToUtf8(name);
        ASSERT_EQ(Utf8ToUtf16(utf8), name) << "round " << round;
    }
    // Only the pair's own four bytes name it; its halves written apart do not.
    EXPECT_EQ(Utf16ToUtf8(L"\xD83D\xDCF7"), "\xf0\x9f\x93\xb7");
    // These six bytes are 0xD83D and 0xDCF7 written as three bytes each. Accepting them would give
    // one UTF-16 name two different UTF-8 spellings.
    EXPECT_EQ(Utf8ToUtf16("\xed\xa0\xbd\xed\xb3\xb7"), std::nullopt);
    // In turn: a byte UTF-8 does not use, a slash in two overlong forms, a value just past
    // U+10FFFF, a sequence cut short, and a continuation byte with nothing before it.
    for (const char* bad :
         {"\xff", "\xc0\xaf", "\xe0\x80\xaf", "\xf4\x90\x80\x80", "a\xc3", "\x80"})
        EXPECT_EQ(Utf8ToUtf16(bad), std::nullopt) << bad;
    // The length is given because the literal would otherwise end at its zero byte. Windows calls
    // that take terminated strings would see just "a", a different name.
    EXPECT_EQ(Utf8ToUtf16(std::string_view("a\0b", 3)), std::nullopt);
}

TEST_F(Win32FileSystemTest, ANameThatIsNotValidUtf16IsListedAndRenamed) {
    const std::wstring lone = L"lone\xD800.jpg";
    const HANDLE file = CreateFileW(LongPath(dir.path()).append(L"\\" + lone).c_str(),
                                    GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    // Wine keeps names as UTF-8 on the Linux side, where a lone surrogate
    // has no form.
    if (file == INVALID_HANDLE_VALUE && UnderWine())
        GTEST_SKIP() << "wine cannot make a name with a lone surrogate";
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    // The lone half 0xD800 in its three-byte form, "\xed\xa0\x80", which is how the listing has to
    // report it.
    const std::string name = "lone\xed\xa0\x80.jpg";
    EXPECT_EQ(List("*.jpg"), Names{name});
    auto folder = Folder();
    EXPECT_TRUE(folder->Rename(name, "1_" + name));
    // Looks the file up by its UTF-16 name directly, so an error that cancels itself out between
    // listing and renaming still shows.
    const std::wstring renamed = LongPath(dir.path()) + L"\\1_" + lone;
    EXPECT_NE(GetFileAttributesW(renamed.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(Win32FileSystemTest, NameLengthCountsUtf16Units) {
    auto folder = Folder();
    EXPECT_EQ(folder->MaxNameBytes(), 255u);
    std::string umlauts, emoji;
    for (int i = 0; i < 255; ++i) umlauts += "\xc3\xa4";        // 510 bytes, 255 units
    for (int i = 0; i < 127; ++i) emoji += "\xf0\x9f\x93\xb7";  // 508 bytes, 254 units
    // 255 units just fit and one more does not. The camera sign takes two units, so 127 of them
    // leave room for one "a" but not for another sign. Counting bytes would refuse both long names
    // that fit.
    EXPECT_FALSE(folder->NameTooLong(umlauts));
    EXPECT_TRUE(folder->NameTooLong(umlauts + "a"));
    EXPECT_FALSE(folder->NameTooLong(emoji + "a"));
    EXPECT_TRUE(folder->NameTooLong(emoji + "\xf0\x9f\x93\xb7"));
    dir.Touch("a");
    // Confirms on the real file system that a name of exactly 255 units can be given.
    EXPECT_TRUE(folder->Rename("a", std::string(255, 'n')));
}

// Sort keys must order names just as CompareStringEx does, including ties. Random neighbours are
// compared both ways.
TEST(Win32CollationTest, KeysOrderAsTheSystemComparesNames) {
    auto collation = MakeLocaleCollation();
    std::mt19937 random(5);
    // The accented e appears both as one character and as "e" with a combining accent, and the
    // umlaut in both cases, so names that differ in bytes but may compare equal come up too.
    const char* pieces[] = {"a",        "A",         "b",        "Z",  "_", "-",
                            " ",        ".",         "1",        "10", "9", "\xc3\xa4",
                            "\xc3\x84", "e\xcc\x81", "\xc3\xa9", "'",  "~", "\xe6\x97\xa5"};
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        std::string name;
        for (std::size_t k = random() % 6; k-- > 0;) name += pieces[random() % std::size(pieces)];
        names.push_back(name);
    }
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        const std::wstring a = *Utf8ToUtf16(names[i]), b = *Utf8ToUtf16(names[i + 1]);
        const int system = CompareStringEx(LOCALE_NAME_USER_DEFAULT, NORM_IGNORECASE, a.c_str(),
                                           static_cast<int>(a.size()), b.c_str(),
                                           static_cast<int>(b.size()), nullptr, nullptr, 0);
        const int by_key = collation->SortKey(names[i]).compare(collation->SortKey(names[i + 1]));
        // CompareStringEx returns 1, 2 or 3, so subtracting CSTR_EQUAL gives -1, 0 or 1, and the
        // key comparison is reduced to its sign to fit. A failed call returns 0 and becomes -2,
        // which equals no sign and so fails the test.
        ASSERT_EQ(system - CSTR_EQUAL, (by_key > 0) - (by_key < 0))
            << "\"" << names[i] << "\" / \"" << names[i + 1] << "\"";
    }
    EXPECT_EQ(collation->SortKey("IMG.JPG"), collation->SortKey("img.jpg"));
    EXPECT_EQ(collation->FoldCase(U'\u00C4'), U'\u00E4');
    EXPECT_EQ(collation->FoldCase(U'\u00E4'), U'\u00E4');
    EXPECT_EQ(collation->FoldCase(U'\U0001F4F7'), U'\U0001F4F7');
}

TEST(Win32CollationTest, NumbersByValueOrderTrickyNames) {
    auto collation = MakeLocaleCollation();
    // Wine misorders digit runs beyond 64 bits; Windows itself is not
    // at hand to ask.
    const auto beyond_64_bits = [](const std::vector<std::string>& names) {
        return std::any_of(names.begin(), names.end(), [](const std::string& name) {
            // This is 2 to the power of 64, the first value that 64 bits cannot hold.
            return name.find("18446744073709551616") != std::string::npos;
        });
    };
    for (const std::vector<std::string>& expected : testing::NaturalOrderCases()) {
        if (testing::UnderWine() && beyond_64_bits(expected)) continue;
        // Starts from the reverse of the expected order, so a sort that leaves its input alone
        // does not pass.
        std::vector<std::string> shuffled(expected.rbegin(), expected.rend());
        EXPECT_EQ(testing::InNaturalOrder(*collation, shuffled), expected);
    }
    // The plain key compares digit by digit, and "1" comes before "2". Order by value is therefore
    // not a property of SortKey itself.
    EXPECT_LT(collation->SortKey("a10"), collation->SortKey("a2"));
}

TEST(Win32JournalStoreTest, JournalsLiveInLocalAppData) {
    TempFolder state;
    // The environment belongs to the whole process, so the old value is kept for the tests that
    // run later. An unset variable and an empty one both end up as an empty string here.
    const std::wstring saved_value = [] {
        wchar_t value[32768] = {};
        return GetEnvironmentVariableW(L"LOCALAPPDATA", value, 32768) > 0 ? std::wstring(value)
                                                                          : std::wstring();
    }();
    // Cuts off the four-character "\\?\" prefix that LongPath puts in front, leaving an ordinary
    // path as the variable would hold.
    SetEnvironmentVariableW(L"LOCALAPPDATA", LongPath(state.path()).substr(4).c_str());
    EXPECT_EQ(MakeUserJournalStore()->Location(), state.path() + "\\Quillomate");
    // The check above is an EXPECT, so this line also runs after a mismatch. A null value deletes
    // the variable.
    SetEnvironmentVariableW(L"LOCALAPPDATA", saved_value.empty() ? nullptr : saved_value.c_str());
}

}  // namespace
}  // namespace quillomate
