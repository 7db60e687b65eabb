// Batches on real FUSE file systems, whose rename cannot refuse to replace:
// a bindfs view of a folder and a FAT image through fusefat. Each test mounts
// its own and checks afterwards that no file was lost, replaced or doubled.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "engine/batch/batch.h"
#include "engine/journal/journal.h"
#include "engine/listing/listing.h"
#include "platform/file_system.h"
#include "platform/journal_store.h"
#include "support/temp_folder.h"

namespace quillomate {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

bool OnPath(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Why this machine cannot mount the kind, or empty when it can.
std::string WhyUnavailable(const std::string& kind) {
    const int fd = open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0) return "/dev/fuse cannot be opened";
    close(fd);
    if (!OnPath("fusermount3") && !OnPath("fusermount")) return "no fusermount";
    if (kind == "bindfs" && !OnPath("bindfs")) return "bindfs is not installed";
    if (kind == "fusefat" && (!OnPath("fusefat") || !OnPath("mkfs.vfat")))
        return "fusefat or mkfs.vfat is not installed";
    return {};
}

class FuseMount {
  public:
    FuseMount(const std::string& kind, const std::string& base) : mount_point_(base + "/mnt") {
        fs::create_directory(mount_point_);
        std::string command;
        if (kind == "bindfs") {
            fs::create_directory(base + "/backing");
            command = "bindfs " + Quoted(base + "/backing") + " " + Quoted(mount_point_);
        } else {
            const std::string image = base + "/fat.img";
            command = "mkfs.vfat -C " + Quoted(image) + " 16384 >/dev/null && fusefat -o rw+ " +
                      Quoted(image) + " " + Quoted(mount_point_);
        }
        if (std::system((command + " >/dev/null 2>&1").c_str()) != 0) return;
        struct stat parent {
        }, mounted{};
        for (int tries = 0; tries < 100; ++tries) {
            if (stat(base.c_str(), &parent) == 0 && stat(mount_point_.c_str(), &mounted) == 0 &&
                parent.st_dev != mounted.st_dev) {
                mounted_ = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // FAT's root folder holds few entries: the files go one level down.
        folder_ = mount_point_ + "/photos";
        if (mounted_) fs::create_directory(folder_);
    }
    ~FuseMount() {
        if (!mounted_) return;
        // Entering a folder makes it the current directory, which keeps the
        // mount busy.
        if (chdir("/") != 0) ADD_FAILURE() << "cannot leave the mount";
        const std::string target = Quoted(mount_point_);
        for (int tries = 0; tries < 50; ++tries) {
            if (std::system(("fusermount3 -u " + target + " >/dev/null 2>&1 || fusermount -u " +
                             target + " >/dev/null 2>&1")
                                .c_str()) == 0)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (std::system(("umount -l " + target + " >/dev/null 2>&1").c_str()) != 0)
            ADD_FAILURE() << "could not unmount " << mount_point_;
    }
    FuseMount(const FuseMount&) = delete;
    FuseMount& operator=(const FuseMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& folder() const { return folder_; }

  private:
    std::string mount_point_;
    std::string folder_;
    bool mounted_ = false;
};

class FuseRenameTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (const std::string why = WhyUnavailable(GetParam()); !why.empty())
            GTEST_SKIP() << "skipped: FUSE is not available here (" << why << ")";
        mount_ = std::make_unique<FuseMount>(GetParam(), base_.path());
        ASSERT_TRUE(mount_->mounted()) << GetParam() << " did not mount";
    }
    void TearDown() override { mount_.reset(); }

    std::string Path(const std::string& name) const { return mount_->folder() + "/" + name; }

    // Every file holds its first name, so that a file can be followed
    // through its renames.
    void MakeFile(const std::string& name, const std::string& content = {}) {
        std::ofstream(Path(name)) << (content.empty() ? name : content);
    }

    // Content of every plain file by name, folders and links as "<folder>" and "<link>".
    std::map<std::string, std::string> OnDisk() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::directory_iterator(mount_->folder())) {
            const std::string name = entry.path().filename().string();
            if (entry.is_symlink()) {
                files[name] = "<link>";
            } else if (entry.is_directory()) {
                files[name] = "<folder>";
            } else {
                std::stringstream content;
                content << std::ifstream(entry.path()).rdbuf();
                files[name] = content.str();
            }
        }
        return files;
    }

    Names Add(const std::string& pattern, const std::string& mask) {
        Listing listing(*system_, *collation_);
        listing.ApplyFilePath(mount_->folder());
        listing.SetPatternText(pattern);
        Names lines;
        RunAddBatch(BuildOrderedList(listing, Order::kAlphabetical, false, {}), mask, 1,
                    [&](const std::string& line) { lines.push_back(line); });
        return lines;
    }
    Names Remove(std::int32_t count) {
        Listing listing(*system_, *collation_);
        listing.ApplyFilePath(mount_->folder());
        Names lines;
        RunRemoveBatch(BuildOrderedList(listing, Order::kAlphabetical, false, {}), count,
                       [&](const std::string& line) { lines.push_back(line); });
        return lines;
    }

    bool fat() const { return std::string(GetParam()) == "fusefat"; }

    testing::TempFolder base_;
    std::unique_ptr<FuseMount> mount_;
    std::unique_ptr<FileSystem> system_ = MakeSystemFileSystem();
    std::unique_ptr<Collation> collation_ = MakeLocaleCollation();
};

TEST_P(FuseRenameTest, AnExistingTargetIsNeverReplaced) {
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg", "d.jpg"}) MakeFile(name);
    MakeFile("1_a.jpg", "somebody else's");
    fs::create_directory(Path("2_b.jpg"));
    const bool links = !fat();  // FAT has no symbolic links
    if (links) fs::create_symlink("nowhere", Path("3_c.jpg"));

    Names expected = {"000: File with the same name already exists: \"a.jpg\" => \"1_a.jpg\"",
                      "001:  \"b.jpg\" => \"2_b.jpg\""};
    if (links)
        expected.push_back("002: File with the same name already exists: \"c.jpg\" => \"3_c.jpg\"");
    EXPECT_EQ(Add("?.jpg", "0_"), expected);

    std::map<std::string, std::string> after = {
        {"a.jpg", "a.jpg"},      {"b.jpg", "b.jpg"},   {"1_a.jpg", "somebody else's"},
        {"2_b.jpg", "<folder>"}, {"4_d.jpg", "d.jpg"},
    };
    if (links) {
        after["c.jpg"] = "c.jpg";
        after["3_c.jpg"] = "<link>";
    } else {
        after["3_c.jpg"] = "c.jpg";
    }
    EXPECT_EQ(OnDisk(), after);
}

TEST_P(FuseRenameTest, ANameListedTwiceIsRenamedOnce) {
    for (const char* name : {"a.jpg", "b.jpg"}) MakeFile(name);
    // Two patterns that both match list every name twice.
    const Names lines = Add("*.jpg;*.JPG", "0_");
    EXPECT_EQ(lines.size(), 2u);
    const auto after = OnDisk();
    ASSERT_EQ(after.size(), 2u) << "no file lost, none doubled, no reservation left";
    Names contents;
    for (const auto& [name, content] : after) contents.push_back(content);
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (Names{"a.jpg", "b.jpg"}));
}

TEST_P(FuseRenameTest, ManyFilesGoThereAndBack) {
    // fusefat rescans its folder on every change: 400 files take it well over
    // ten minutes, so it gets fewer.
    const int count = fat() ? 40 : 400;
    std::map<std::string, std::string> before;
    for (int i = 0; i < count; ++i) {
        const std::string name = "IMG_" + std::to_string(1000 + i) + ".jpg";
        MakeFile(name);
        before[name] = name;
    }
    EXPECT_EQ(Add("*.jpg", "0000_"), Names{});
    const auto numbered = OnDisk();
    ASSERT_EQ(numbered.size(), before.size());
    for (const auto& [name, content] : numbered)
        EXPECT_EQ(name.substr(5), content) << "every file keeps its content under its new name";
    // fusefat 0.1a itself garbles the first file when names go back to ones
    // the folder held before: plain `mv` in a shell does the same. The way
    // back is checked where the file system is sound.
    if (fat()) return;
    EXPECT_EQ(Remove(5), Names{});
    EXPECT_EQ(OnDisk(), before);
}

// fusefat gives a renamed file the time of the rename (once its cached
// attributes expire): that alone is no change of the file.
TEST_P(FuseRenameTest, RenamedFilesAreTakenBackThoughTheRenameMovedTheirTimes) {
    // fusefat 0.1a cannot grow a folder past its first cluster: long names
    // there and back need few files.
    const int count = 8;
    Names before;
    for (int i = 0; i < count; ++i) {
        before.push_back("IMG_" + std::to_string(1000 + i) + ".jpg");
        MakeFile(before.back());
        // Older than the batch, as photos are: a rename that sets the time
        // then moves it.
        const std::string when = "-d@" + std::to_string(1600000000 + i);
        ASSERT_EQ(std::system(("touch " + when + " " + Quoted(Path(before.back()))).c_str()), 0);
    }
    testing::TempFolder state;
    const std::unique_ptr<JournalStore> store = MakeJournalStoreIn(state.path());
    Listing listing(*system_, *collation_);
    listing.ApplyFilePath(mount_->folder());
    listing.SetPatternText("*.jpg");
    Names lines;
    const auto sink = [&](const std::string& line) { lines.push_back(line); };
    RunAddBatch(BuildOrderedList(listing, Order::kAlphabetical, false, {}), "0000_", 1, sink,
                store.get());
    ASSERT_EQ(lines, Names{});
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));  // past the attribute cache

    // As if killed: the recovery counts every file as renamed...
    const std::string name = store->Names().back();
    std::string text = *store->Read(name);
    text.erase(text.rfind("closed\n"));
    store->Remove(name);
    std::string error;
    ASSERT_TRUE(store->CreateDurable(name, text, error)) << error;
    const auto found = FindUnfinishedBatches(*store, *system_);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].renamed, static_cast<std::size_t>(count));
    // ...and takes every one back.
    EXPECT_EQ(SettleUnfinishedBatch(*store, *system_, found[0].record, true, sink).moved,
              static_cast<std::size_t>(count));
    EXPECT_EQ(lines, Names{});
    Names after;
    for (const auto& [file, content] : OnDisk()) after.push_back(file);
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Mounts, FuseRenameTest, ::testing::Values("bindfs", "fusefat"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace quillomate
