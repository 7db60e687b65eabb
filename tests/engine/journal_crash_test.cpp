// A real batch on a real folder killed at a chosen rename, as a killed
// program would be, then taken back through its journal.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>

#include "engine/batch/batch.h"
#include "engine/batch/plan.h"
#include "engine/journal/journal.h"
#include "support/child_process.h"
#include "support/fake_file_system.h"
#include "support/temp_folder.h"

namespace quillomate {
namespace {

using Names = std::vector<std::string>;

// Renames through the real folder, and dies at a chosen rename as a killed
// program would.
class DyingDirectory final : public ForwardingDirectory {
  public:
    DyingDirectory(std::shared_ptr<Directory> real, std::size_t die_at, bool leave_reservation)
        : ForwardingDirectory(std::move(real)),
          die_at_(die_at),
          leave_reservation_(leave_reservation) {}
    bool Rename(const std::string& from, const std::string& to, ReservationNotes* notes) override {
        if (renames_++ == die_at_) {
            // The fallback rename's reservation, made and journalled just
            // before the crash.
            if (leave_reservation_) {
                if (notes != nullptr) notes->Reserving();
                std::ofstream(Path() + "/" + to, std::ios::binary).close();
                if (notes != nullptr) notes->Reserved(*Identity(to));
            }
            testing::DieAbruptly();
        }
        return ForwardingDirectory::Rename(from, to, notes);
    }

  private:
    std::size_t die_at_;
    bool leave_reservation_;
    std::size_t renames_ = 0;
};

// Every plain file of `dir` with its content.
std::map<std::string, std::string> FilesAndContents(FileSystem& fs,
                                                    const testing::TempFolder& dir) {
    std::map<std::string, std::string> files;
    fs.Enter(dir.path())->ForEachPlainFile([&](std::string_view name) {
        std::stringstream content;
        content << std::ifstream(dir / std::string(name)).rdbuf();
        files[std::string(name)] = content.str();
    });
    return files;
}

class CrashTest : public ::testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(CrashTest, AKilledBatchIsTakenBackCompletely) {
    const auto [remove, percent] = GetParam();
    // Wine finds each new name by reading the whole folder (it matches names
    // without case on a Linux file system): there a folder's operations grow
    // with its square, and a tenth of the files still fills several flushes
    // of the journal.
    const int kFiles = testing::UnderWine() ? 2000 : 20000;
    Names names;
    for (int i = 0; i < kFiles; ++i) {
        char prefix[16];
        std::snprintf(prefix, sizeof prefix, "%05d_", i);
        names.push_back((remove ? std::string(prefix) : std::string()) + "IMG_" +
                        std::to_string(i) + ".jpg");
    }
    const std::size_t die_at = static_cast<std::size_t>(kFiles) * percent / 100;
    // The child's work: the batch on the folder job[0], journalled in job[1],
    // killed at `die_at`.
    const auto dying_batch = [&](const std::vector<std::string>& job) {
        auto fs = MakeSystemFileSystem();
        auto store = MakeJournalStoreIn(job.at(1));
        auto dying = std::make_shared<DyingDirectory>(fs->Enter(job.at(0)), die_at, percent == 50);
        OrderedList list{dying, names};
        // The add batch takes the identities as the listing's date order
        // gives them; the remove batch looks at the files itself.
        if (!remove) {
            auto identities =
                std::make_shared<IdentityList>(names.size(), dying->FolderIdentity().device);
            std::mutex lock;
            std::optional<FileIdentity> identity;
            for (std::size_t i = 0; i < names.size(); ++i) {
                dying->DateKeyAndIdentity(names[i], identity);
                identities->Set(i, identity.value_or(FileIdentity{}), lock);
            }
            identities->Finish();
            list.identities = std::move(identities);
        }
        if (remove)
            RunRemoveBatch(
                list, 6, [](const std::string&) {}, store.get());
        else
            RunAddBatch(
                list, "0000_", 1, [](const std::string&) {}, store.get());
    };
    if (const auto job = testing::ChildJob()) {
        dying_batch(*job);
        return;
    }

    testing::TempFolder dir, state;
    std::map<std::string, std::string> before;
    for (const std::string& name : names) {
        std::ofstream(dir / name) << name;
        before[name] = name;
    }
    auto fs = MakeSystemFileSystem();
    auto store = MakeJournalStoreIn(state.path());
    ASSERT_TRUE(testing::RunKilledChild({dir.path(), state.path()}, dying_batch));

    const auto unfinished = FindUnfinishedBatches(*store, *fs);
    ASSERT_EQ(unfinished.size(), 1u);
    EXPECT_EQ(unfinished[0].record.damage, "");
    EXPECT_EQ(unfinished[0].renamed, die_at);
    EXPECT_EQ(unfinished[0].record.folder_path, fs->Enter(dir.path())->Path());
    Names lines;
    EXPECT_EQ(SettleUnfinishedBatch(*store, *fs, unfinished[0].record, true,
                                    [&](const std::string& line) { lines.push_back(line); })
                  .moved,
              die_at);
    EXPECT_EQ(lines, Names{});

    const auto after = FilesAndContents(*fs, dir);
    EXPECT_EQ(after.size(), before.size()) << "no file lost or doubled, no reservation left";
    EXPECT_TRUE(after == before) << "every file under its own name with its own content";
    EXPECT_TRUE(FindUnfinishedBatches(*store, *fs).empty());
}

INSTANTIATE_TEST_SUITE_P(Points, CrashTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(10, 50, 90)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "Remove" : "Add") +
                                    std::to_string(std::get<1>(info.param)) + "Percent";
                         });

// A renumber of a numbered folder whose order moves every file one place
// on: one cycle through the whole folder, killed while a file waits under
// its temporary name, then taken back or kept.
class RenumberCrashTest : public ::testing::TestWithParam<std::tuple<bool, int>> {};

TEST_P(RenumberCrashTest, AKilledCycleLeavesEveryFileUnderOneOfItsNames) {
    const auto [take_back, percent] = GetParam();
    const int kFiles = testing::UnderWine() ? 1000 : 10000;
    const auto name_of = [](int k) {
        char name[32];
        std::snprintf(name, sizeof name, "%05d_frame.jpg", k);
        return std::string(name);
    };
    Names list;  // row i is the file numbered i + 1, to be numbered i
    for (int i = 0; i < kFiles; ++i) list.push_back(name_of((i + 1) % kFiles));
    const std::size_t die_at = static_cast<std::size_t>(kFiles) * percent / 100;
    const auto dying_batch = [&](const std::vector<std::string>& job) {
        auto fs = MakeSystemFileSystem();
        auto store = MakeJournalStoreIn(job.at(1));
        auto dying = std::make_shared<DyingDirectory>(fs->Enter(job.at(0)), die_at, false);
        const Plan plan =
            MakeRenumberPlan(OrderedList{dying, list}, "00000_", 0, FolderEntries::Read(*dying));
        CarryOutPlan(
            plan, [](const std::string&) {}, store.get());
    };
    if (const auto job = testing::ChildJob()) {
        dying_batch(*job);
        return;
    }

    testing::TempFolder dir, state;
    std::map<std::string, std::string> before;
    for (int k = 0; k < kFiles; ++k) {
        std::ofstream(dir / name_of(k)) << k;
        before[name_of(k)] = std::to_string(k);
    }
    auto fs = MakeSystemFileSystem();
    auto store = MakeJournalStoreIn(state.path());
    ASSERT_TRUE(testing::RunKilledChild({dir.path(), state.path()}, dying_batch));

    const auto unfinished = FindUnfinishedBatches(*store, *fs);
    ASSERT_EQ(unfinished.size(), 1u);
    Names lines;
    SettleUnfinishedBatch(*store, *fs, unfinished[0].record, take_back,
                          [&](const std::string& line) { lines.push_back(line); });
    EXPECT_EQ(lines, Names{});
    // Kept too: the cycle was left open, so it goes back whole.
    const auto after = FilesAndContents(*fs, dir);
    EXPECT_EQ(after.size(), before.size()) << "no file lost or doubled, none left aside";
    EXPECT_TRUE(after == before) << "every file under its own name with its own content";
    EXPECT_TRUE(FindUnfinishedBatches(*store, *fs).empty());
}

INSTANTIATE_TEST_SUITE_P(Points, RenumberCrashTest,
                         ::testing::Combine(::testing::Bool(), ::testing::Values(0, 50, 99)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "TakenBack" : "Kept") +
                                    std::to_string(std::get<1>(info.param)) + "Percent";
                         });

}  // namespace
}  // namespace quillomate
