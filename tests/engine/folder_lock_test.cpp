// A folder has one batch or undo at a time, among every program: the lock
// is taken before anything is read for the batch, refused while held, and
// let go with its holder.
#include "engine/batch/folder_lock.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/journal/journal.h"
#include "support/fake_file_system.h"
#include "support/temp_folder.h"

namespace quillomate {
namespace {

TEST(FolderLockTest, OneHolderAFolderAndItGoesWithItsHolder) {
    testing::TempFolder state, photos;
    photos.MakeFolder("a");
    photos.MakeFolder("b");
    FakeJournalStore in_memory;
    const std::unique_ptr<JournalStore> on_disk = MakeJournalStoreIn(state / "journals");
    const std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
    const std::shared_ptr<Directory> a = fs->Enter(photos / "a");
    const std::shared_ptr<Directory> b = fs->Enter(photos / "b");
    // Entered again, it is the same folder.
    const std::shared_ptr<Directory> a_again = fs->Enter(photos / "a");
    ASSERT_TRUE(a && b && a_again);
    for (JournalStore* store : {static_cast<JournalStore*>(&in_memory), on_disk.get()}) {
        auto held = LockFolderForBatch(*store, *a);
        ASSERT_NE(held, nullptr);
        try {
            LockFolderForBatch(*store, *a_again);
            ADD_FAILURE() << "a second lock on a held folder";
        } catch (const BatchNotStarted& refused) {
            EXPECT_STREQ(refused.what(),
                         "Nothing was renamed: another batch or undo is running on this folder. "
                         "Try again when it has ended.");
        }
        // Another folder is not held.
        EXPECT_NE(LockFolderForBatch(*store, *b), nullptr);
        held.reset();
        EXPECT_NE(LockFolderForBatch(*store, *a), nullptr);
    }
    // No lock files are left behind, and the journals' list never sees one.
    EXPECT_TRUE(std::filesystem::is_empty(state / "journals"));
    EXPECT_TRUE(on_disk->Names().empty());
}

}  // namespace
}  // namespace quillomate
