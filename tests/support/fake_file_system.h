// An in-memory file system for tests: folders of named entries with date keys,
// renames that fail on demand ("access denied", "in use"), and a record of
// every rename asked for.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/journal_store.h"

namespace quillomate {

enum class FakeKind { kFile, kFolder, kSystem };

struct FakeEntry {
    FakeKind kind = FakeKind::kFile;
    bool hidden = false;
    std::int32_t date = 0;
    std::uint64_t inode = 0;           // given by AddFile; kept through renames
    std::int64_t size = 0;             // change it and the time to stand for an edit
    std::int64_t modified_ns = 0;      // last-write time (UTC); the date key is `date`
    std::optional<CaptureTime> taken;  // what the file's EXIF would say
};

class FakeFileSystem final : public FileSystem {
  public:
    struct Folder {
        std::map<std::string, FakeEntry> entries;
    };

    // Adds a folder (and nothing above it).
    Folder& AddFolder(const std::string& path);
    void AddFile(const std::string& folder, const std::string& name, std::int32_t date = 0,
                 FakeKind kind = FakeKind::kFile, bool hidden = false);
    // Gives an existing file the capture time its EXIF would hold.
    void SetCaptureTime(const std::string& folder, const std::string& name, CaptureTime taken);
    void Remove(const std::string& folder, const std::string& name);
    // The entry, to change it behind the program's back; nullptr when missing.
    FakeEntry* Find(const std::string& folder, const std::string& name);
    std::vector<std::string> Names(const std::string& folder) const;

    // Renames whose old name is in this set fail as a locked file would.
    std::set<std::string> refuse_rename;
    // Names compare as on Windows: an ASCII letter's case makes no other name.
    bool ignore_case = false;
    // Names CanHoldName refuses though a file may have them, as Windows
    // refuses "CON.jpg" as a new name.
    std::set<std::string> refuse_new_name;
    // Folders whose names cannot change: every rename there fails.
    std::set<std::string> read_only;
    // Folders that can be entered but whose listing fails.
    std::set<std::string> refuse_read;
    // Folders that exist but cannot be entered.
    std::set<std::string> refuse_enter;
    // Renames reserve the new name first, as on FUSE; with
    // `die_after_reserving`, the program "dies" there: the empty reservation
    // stays and the rename fails.
    bool reserve_names = false;
    bool die_after_reserving = false;
    // A rename sets the file's time, as on fusefat.
    bool rename_sets_times = false;
    // Every rename asked for, in order: (folder, from, to).
    std::vector<std::tuple<std::string, std::string, std::string>> renames;
    // How many times a folder was read.
    int reads = 0;
    // How many date keys and identities were asked for.
    int date_keys = 0;
    int identities = 0;
    // How many times capture times were read, and for how many names.
    int capture_reads = 0;
    std::size_t capture_names = 0;

    std::shared_ptr<Directory> Enter(const std::string& path) override;
    std::string CurrentDirectory() override { return current_; }
    bool DirectoryExists(const std::string& path) override;
    std::optional<std::vector<std::string>> Subfolders(const std::string& path) override;

  private:
    friend class FakeDirectory;
    std::map<std::string, Folder> folders_;
    std::uint64_t next_inode_ = 1;
    std::string current_ = "/";
};

// Case-insensitive ASCII order, enough for names in tests.
class FakeCollation final : public Collation {
  public:
    std::string SortKey(std::string_view name) override;
    std::string NaturalSortKey(std::string_view name) override;
    char32_t FoldCase(char32_t c) override;
};

// Hands every call on to a real folder; a test derives from it and
// overrides only the calls it counts or spoils.
class ForwardingDirectory : public Directory {
  public:
    explicit ForwardingDirectory(std::shared_ptr<Directory> real) : real_(std::move(real)) {}

    const std::string& Path() const override { return real_->Path(); }
    bool ForEachEntry(const std::function<void(std::string_view, EntryInfo)>& add) override {
        return real_->ForEachEntry(add);
    }
    std::int32_t DateKey(const std::string& name) override { return real_->DateKey(name); }
    std::optional<CaptureTime> ModifiedTime(const std::string& name) override {
        return real_->ModifiedTime(name);
    }
    std::int32_t UtcOffsetAt(std::int64_t wall_seconds) override {
        return real_->UtcOffsetAt(wall_seconds);
    }
    std::vector<std::optional<CaptureTime>> CaptureTimes(
        const std::vector<std::string>& names) override {
        return real_->CaptureTimes(names);
    }
    bool Rename(const std::string& from, const std::string& to,
                ReservationNotes* notes = nullptr) override {
        return real_->Rename(from, to, notes);
    }
    bool CanHoldName(std::string_view name) const override { return real_->CanHoldName(name); }
    std::size_t MaxNameBytes() const override { return real_->MaxNameBytes(); }
    std::size_t NameLength(std::string_view name) const override { return real_->NameLength(name); }
    std::string_view NameLengthUnit() const override { return real_->NameLengthUnit(); }
    bool NamesCanChange() const override { return real_->NamesCanChange(); }
    bool IgnoresCase() const override { return real_->IgnoresCase(); }
    void FoldName(std::string_view name, std::string& folded) const override {
        real_->FoldName(name, folded);
    }
    bool FileExists(const std::string& name) override { return real_->FileExists(name); }
    std::optional<FileIdentity> Identity(const std::string& name) override {
        return real_->Identity(name);
    }
    bool RemoveReservation(const std::string& name, const FileIdentity& reservation) override {
        return real_->RemoveReservation(name, reservation);
    }
    bool RenameKeepsTimes() const override { return real_->RenameKeepsTimes(); }
    FileIdentity FolderIdentity() const override { return real_->FolderIdentity(); }

  private:
    std::shared_ptr<Directory> real_;
};

// Journals in memory; creating one fails on demand.
class FakeJournalStore final : public JournalStore {
  public:
    std::string Location() const override { return "/state/Quillomate"; }
    bool CreateDurableInPieces(const std::string& name, const NextPiece& next, std::string& error,
                               std::unique_ptr<Hold>* hold = nullptr) override;
    bool InUse(const std::string& name) override { return held.count(name) != 0; }
    LockResult LockFolder(const std::string& key, std::unique_ptr<Hold>& lock,
                          std::string& error) override;
    bool Append(const std::string& name, std::string_view bytes) override;
    std::optional<std::string> Read(const std::string& name) override;
    std::vector<std::string> Names() override;
    void Remove(const std::string& name) override { files.erase(name); }

    std::map<std::string, std::string> files;
    std::set<std::string> held;  // by running batches
    std::set<std::string> locked_folders;
    bool refuse_create = false;
    bool refuse_append = false;  // as a full disk refuses the notes after the plan
};

}  // namespace quillomate
