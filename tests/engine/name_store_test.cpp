#include "engine/listing/name_store.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "engine/listing/identity_list.h"
#include "engine/listing/listing.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;

TEST(NameStoreTest, EveryNameComesBackAsKeptWhileMoreAreAdded) {
    using namespace std::string_literals;
    // Lengths at the borders of the length's encoding, bytes of every kind,
    // a name longer than a block, and enough names to fill several blocks:
    // every reference handed out must still read its own name at the end.
    Names names = {"",
                   "a",
                   "\0x\xFF"s,
                   std::string(127, 'b'),
                   std::string(128, 'c'),
                   std::string(16383, 'd'),
                   std::string(16384, 'e'),
                   std::string((1 << 20) + 5, 'f'),
                   "after the long one"};
    for (int i = 0; i < 150000; ++i) names.push_back("IMG_" + std::to_string(i) + ".jpg");
    names.push_back(std::string(3 << 20, 'g'));
    names.push_back("last");
    NameStore store;
    std::vector<NameStore::Ref> refs;
    for (const std::string& name : names) refs.push_back(store.Keep(name));
    for (std::size_t i = 0; i < names.size(); ++i)
        ASSERT_EQ(store.View(refs[i]), names[i]) << "name " << i;
}

TEST(NameListTest, OrdersShareTheNamesAndKnowWhereEachCameFrom) {
    const NameList base{"c", "a", "b", "d"};
    const NameList sorted(base, {1, 2, 0, 3});
    EXPECT_EQ(sorted, (Names{"a", "b", "c", "d"}));
    // An order on an ordered list picks among the same references.
    const NameList reversed(sorted, {3, 2, 1, 0});
    EXPECT_EQ(reversed, (Names{"d", "c", "b", "a"}));
    EXPECT_EQ(reversed.BasePosition(1), 0u);  // "c" is base's first name
    EXPECT_EQ(reversed.BasePosition(2), 2u);
    // Flattened: the same names, now its own base.
    const NameList flat = reversed.Flattened();
    EXPECT_EQ(flat, reversed);
    EXPECT_EQ(flat.BasePosition(1), 1u);
    EXPECT_EQ(flat.Strings(), (Names{"d", "c", "b", "a"}));
    EXPECT_TRUE(NameList().empty());
    EXPECT_FALSE(NameList{"x"} == NameList({"x", "y"}));
}

TEST(FolderEntriesTest, FindsEveryEntryAndNothingElse) {
    FolderEntries entries;
    EXPECT_EQ(entries.Find("a"), std::nullopt);  // nothing indexed yet
    const int count = 5000;
    for (int i = 0; i < count; ++i)
        entries.Add("n" + std::to_string(i),
                    i % 3 == 0 ? EntryKind::kFolder : EntryKind::kPlainFile);
    entries.Add("", EntryKind::kOther);
    entries.Add("n1", EntryKind::kOther);  // read twice: the last kind holds
    entries.Index();
    EXPECT_EQ(entries.Size(), static_cast<std::size_t>(count) + 1);
    // More entries after the first index: the table is made again.
    entries.Add("late", EntryKind::kFolder);
    entries.Index();
    for (int i = 0; i < count; ++i) {
        const std::string name = "n" + std::to_string(i);
        const EntryKind expected = i == 1       ? EntryKind::kOther
                                   : i % 3 == 0 ? EntryKind::kFolder
                                                : EntryKind::kPlainFile;
        ASSERT_EQ(entries.Find(name), expected) << name;
        ASSERT_EQ(entries.Find("m" + std::to_string(i)), std::nullopt);
    }
    EXPECT_EQ(entries.Find(""), EntryKind::kOther);
    EXPECT_EQ(entries.Find("late"), EntryKind::kFolder);
    EXPECT_EQ(entries.Find("n"), std::nullopt);
}

TEST(IdentityListTest, EveryIdentityComesBackWhateverDeviceItIsOn) {
    // Most on the folder's device, some on a few others, a gone file (all
    // 0), and more devices than the small table holds.
    std::vector<FileIdentity> identities;
    for (std::uint64_t i = 0; i < 1000; ++i) {
        const std::uint64_t device = i % 2 == 0 ? 7 : i < 100 ? 8 + i % 3 : 1000 + i;
        identities.push_back(FileIdentity{device, 50 + i, static_cast<std::int64_t>(i * 3),
                                          static_cast<std::int64_t>(i) * 1'000'000'007});
    }
    identities[5] = FileIdentity{};
    IdentityList list(identities.size(), 7);
    std::mutex lock;
    // Set out of order, as the cores do.
    for (std::size_t i = identities.size(); i-- > 0;) list.Set(i, identities[i], lock);
    list.Finish();
    ASSERT_EQ(list.size(), identities.size());
    for (std::size_t i = 0; i < identities.size(); ++i) ASSERT_EQ(list[i], identities[i]) << i;
}

}  // namespace
}  // namespace quillomate
