// A folder's own order kept for the next start: its file's text, read back
// only when whole and the folder's own, and the folders kept.
#include "engine/order/arrangement_store.h"

#include <gtest/gtest.h>

#include "platform/journal_store.h"
#include "support/temp_folder.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;

// Names a Linux folder can hold that a text of lines could not.
const Names kAwkward = {"line\nbreak.jpg", "crlf\r\n.jpg", "\xff\xfe not UTF-8.jpg",
                        "tab\there.jpg",   " blank ",      std::string(255, 'x'),
                        "0001_a.jpg",      "ü.jpg"};

TEST(ArrangementTextTest, EveryNameComesBackAsItWas) {
    for (const Names& names : {kAwkward, Names{}, Names{"a.jpg"}}) {
        const std::string text = ArrangementText("/photos/a\nfolder", names);
        EXPECT_EQ(ReadArrangementText(text, "/photos/a\nfolder"), names);
    }
}

TEST(ArrangementTextTest, OnlyAWholeFileOfTheFolderIsRead) {
    const std::string folder = "/photos/trip";
    const std::string text = ArrangementText(folder, kAwkward);
    // Cut short anywhere, as a full disk or a copy would leave it.
    for (std::size_t size = 0; size < text.size(); ++size)
        EXPECT_EQ(ReadArrangementText(text.substr(0, size), folder), std::nullopt) << size;
    // One byte spoilt anywhere.
    for (std::size_t at = 0; at < text.size(); ++at) {
        std::string spoilt = text;
        spoilt[at] = static_cast<char>(spoilt[at] ^ 0x20);
        EXPECT_EQ(ReadArrangementText(spoilt, folder), std::nullopt) << at;
    }
    const struct {
        const char* what;
        std::string text;
    } kForeign[] = {
        {"another folder's", ArrangementText("/photos/other", kAwkward)},
        {"something after it", text + "x"},
        {"nothing", ""},
        {"another text", "Quillomate own order 1\n"},
        {"an empty name", ArrangementText(folder, {"a.jpg", ""})},
        // Holds one name more than it counts.
        {"a name with a NUL", ArrangementText(folder, {std::string("a\0b.jpg", 7)})},
        {"a journal", "Quillomate journal 1\n/photos/trip\n"},
    };
    for (const auto& foreign : kForeign)
        EXPECT_EQ(ReadArrangementText(foreign.text, folder), std::nullopt) << foreign.what;
}

TEST(ArrangementTextTest, EachFolderHasItsOwnFileName) {
    EXPECT_NE(ArrangementFileName("/photos/a"), ArrangementFileName("/photos/b"));
    EXPECT_EQ(ArrangementFileName("/photos/a"), ArrangementFileName("/photos/a"));
    EXPECT_TRUE(ArrangementFileName("/photos/a").ends_with(".order"));
}

class ArrangementStoreTest : public ::testing::Test {
  protected:
    std::unique_ptr<ArrangementStore> Open(std::size_t kept = kKeptArrangements) {
        return std::make_unique<ArrangementStore>(
            MakeJournalStoreIn(state.path())->FilesBeside("orders"), kept);
    }
    static ArrangementStore::Names Shared(Names names) {
        return std::make_shared<const Names>(std::move(names));
    }
    std::string FileOf(const std::string& folder) const {
        return "orders/" + ArrangementFileName(folder);
    }

    testing::TempFolder state;
};

TEST_F(ArrangementStoreTest, WhatIsSavedIsThereAtTheNextStart) {
    {
        auto store = Open();
        store->Save("/photos/trip", Shared({"c.jpg", "a.jpg"}));
        // Saved again before it was written: the last one is kept.
        store->Save("/photos/trip", Shared(kAwkward));
        store->Save("/photos/other", Shared({"z.jpg"}));
        // Asked for meanwhile, it is what was saved.
        EXPECT_EQ(*store->Load("/photos/trip"), kAwkward);
    }  // written before it goes
    auto again = Open();
    ASSERT_NE(again->Load("/photos/trip"), nullptr);
    EXPECT_EQ(*again->Load("/photos/trip"), kAwkward);
    EXPECT_EQ(*again->Load("/photos/other"), Names{"z.jpg"});
    EXPECT_EQ(again->Load("/photos/never"), nullptr);
}

TEST_F(ArrangementStoreTest, ADamagedOrForeignFileIsNoArrangement) {
    auto store = Open();
    store->Save("/photos/trip", Shared({"b.jpg", "a.jpg"}));
    store->Flush();
    const std::string file = FileOf("/photos/trip");
    const std::string whole = state.Read(file);
    state.Write(file, whole.substr(0, whole.size() / 2));
    EXPECT_EQ(Open()->Load("/photos/trip"), nullptr);
    // Another folder's text under its name.
    state.Write(file, ArrangementText("/photos/other", {"b.jpg", "a.jpg"}));
    EXPECT_EQ(Open()->Load("/photos/trip"), nullptr);
    state.Delete(file);
    state.MakeFolder(file);
    EXPECT_EQ(Open()->Load("/photos/trip"), nullptr);
    // No place to keep it: nothing kept, nothing fails.
    ArrangementStore nowhere(nullptr);
    nowhere.Save("/photos/trip", Shared({"a.jpg"}));
    nowhere.Flush();
    EXPECT_EQ(nowhere.Load("/photos/trip"), nullptr);
}

TEST_F(ArrangementStoreTest, TheFolderArrangedLongestAgoGoesFirst) {
    auto store = Open(3);
    // Their files' times say the order they were arranged in: b, c, a.
    const std::pair<const char*, std::time_t> kSaved[] = {
        {"/a", 1700003000}, {"/b", 1700001000}, {"/c", 1700002000}};
    for (const auto& [folder, when] : kSaved) {
        store->Save(folder, Shared({"x.jpg"}));
        store->Flush();
        state.SetModified(FileOf(folder), when);
    }
    store->Save("/d", Shared({"x.jpg"}));
    store->Flush();
    auto again = Open(3);
    EXPECT_EQ(again->Load("/b"), nullptr);
    for (const char* kept : {"/a", "/c", "/d"}) EXPECT_NE(again->Load(kept), nullptr) << kept;
    // Written again, b is the newest; c is the oldest now.
    store->Save("/b", Shared({"x.jpg"}));
    store->Flush();
    again = Open(3);
    EXPECT_EQ(again->Load("/c"), nullptr);
    for (const char* kept : {"/a", "/b", "/d"}) EXPECT_NE(again->Load(kept), nullptr) << kept;
}

}  // namespace
}  // namespace quillomate
