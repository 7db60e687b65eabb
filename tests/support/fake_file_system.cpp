/*
 * Answers the directory, collation and journal interfaces from maps in memory, so that tests can
 * rename and list without a disk. Enter hands out a FakeDirectory, which owns no entries: it finds
 * its folder by path in the file system it refers to, so an edit made there shows in its next
 * call, and the file system must outlive it. The refusal sets and flags are read during each call,
 * so a test can change them between two calls. Counters and the rename record grow before the
 * checks, so failed calls count too. The journal store hands out holds whose destructors give back
 * the names they took.
 */
#include "support/fake_file_system.h"

namespace quillomate {

class FakeDirectory final : public Directory {
  public:
    FakeDirectory(FakeFileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}

    const std::string& Path() const override { return path_; }

    bool ForEachEntry(const std::function<void(std::string_view, EntryInfo)>& add) override {
        ++fs_.reads;
        auto* folder = Find();
        // Fails before the first add, so a refused listing delivers no entries at all rather than
        // some of them.
        if (folder == nullptr || fs_.refuse_read.count(path_) != 0) return false;
        // Entries come in byte order of their names, the map's own order. `add` must not remove
        // the entry it is being given, because the loop still stands on it.
        for (const auto& [name, entry] : folder->entries) {
            const EntryKind kind = entry.kind == FakeKind::kFile     ? EntryKind::kPlainFile
                                   : entry.kind == FakeKind::kFolder ? EntryKind::kFolder
                                                                     : EntryKind::kOther;
            add(name, EntryInfo{kind, entry.hidden});
        }
        return true;
    }

    std::int32_t DateKey(const std::string& name) override {
        ++fs_.date_keys;
        const FakeEntry* entry = Entry(name);
        // A kSystem entry still gives its date; only folders and missing names have none.
        if (entry == nullptr || entry->kind == FakeKind::kFolder) return kNoDate;
        return entry->date;
    }

    // The fake's zone is UTC: the time is modified_ns's.
    std::optional<CaptureTime> ModifiedTime(const std::string& name) override {
        const FakeEntry* entry = Entry(name);
        if (entry == nullptr || entry->kind == FakeKind::kFolder) return std::nullopt;
        constexpr std::int64_t kNs = 1000000000;
        const std::int64_t ns = entry->modified_ns;
        // Division rounds toward zero, so a time before 1970 with a fraction needs one second
        // less. For ns = -1 the quotient is 0 and the remainder -1: seconds becomes -1 and the
        // rest 999999999, which keeps the nanoseconds in 0 to 999999999.
        const std::int64_t seconds = ns / kNs - (ns % kNs < 0 ? 1 : 0);
        return UtcTime(seconds, static_cast<std::uint32_t>(ns - seconds * kNs));
    }

    std::int32_t UtcOffsetAt(std::int64_t) override { return 0; }

    std::vector<std::optional<CaptureTime>> CaptureTimes(
        const std::vector<std::string>& names) override {
        ++fs_.capture_reads;
        fs_.capture_names += names.size();
        std::vector<std::optional<CaptureTime>> times;
        times.reserve(names.size());
        for (const std::string& name : names) {
            const FakeEntry* entry = Entry(name);
            // Each name gets one slot, in the order asked, so the caller can match results by
            // index. Missing names and entries that are not plain files get an empty one.
            times.push_back(entry != nullptr && entry->kind == FakeKind::kFile ? entry->taken
                                                                               : std::nullopt);
        }
        return times;
    }

    bool Rename(const std::string& from, const std::string& to, ReservationNotes* notes) override {
        // Recorded ahead of every check, so refused renames stand in the list as well.
        fs_.renames.emplace_back(path_, from, to);
        auto* folder = Find();
        if (folder == nullptr || fs_.refuse_rename.count(from) != 0 || !NamesCanChange())
            return false;
        if (to.empty() || to.find('/') != std::string::npos || to.size() > MaxNameBytes())
            return false;
        auto source = Lookup(*folder, from);
        if (source == folder->entries.end()) return false;
        const auto target = Lookup(*folder, to);
        // Only a change of case may land on the source's own entry.
        if (target != folder->entries.end() && (target != source || from == to)) return false;
        if (fs_.reserve_names) {
            // Reserving is told before the entry exists and Reserved after it, with the inode
            // RemoveReservation will ask for.
            if (notes != nullptr) notes->Reserving();
            FakeEntry reservation{};
            reservation.inode = fs_.next_inode_++;
            folder->entries.emplace(to, reservation);
            if (notes != nullptr) notes->Reserved(FileIdentity{1, reservation.inode, 0, 0});
            // Source and empty reservation both stay in the folder, and RemoveReservation can
            // later take the latter away.
            if (fs_.die_after_reserving) return false;
            // The reservation has to go first: emplace below does nothing when the key is already
            // there. Erasing by exact key spares the source when only the case differs, and the
            // source iterator stays valid.
            folder->entries.erase(to);
        }
        // A map key cannot be changed in place, so the entry is copied out, erased and put back
        // under the new name. The copy must come before the erase, which destroys the original.
        // Inode, date and capture time travel with it.
        FakeEntry moved = source->second;
        if (fs_.rename_sets_times) moved.modified_ns += 1000000000;
        folder->entries.erase(source);
        folder->entries.emplace(to, moved);
        return true;
    }

    // As on Linux: a name the system takes and that does not hide the file.
    bool CanHoldName(std::string_view name) const override {
        if (fs_.refuse_new_name.count(std::string(name)) != 0) return false;
        // The view is given its length, 2, because a plain literal would end at the NUL and only
        // the slash would be looked for.
        return !name.empty() && name != "." && name != ".." && name.front() != '.' &&
               name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
    }

    std::size_t MaxNameBytes() const override { return 255; }

    bool NamesCanChange() const override { return fs_.read_only.count(path_) == 0; }

    bool IgnoresCase() const override { return fs_.ignore_case; }
    void FoldName(std::string_view name, std::string& folded) const override {
        // Changes ASCII letters only, so the bytes of a UTF-8 sequence stay whole and accented
        // letters that differ in case remain different names.
        folded.assign(name);
        for (char& c : folded)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }

    bool FileExists(const std::string& name) override {
        const FakeEntry* entry = Entry(name);
        return entry != nullptr && entry->kind != FakeKind::kFolder;
    }

    std::optional<FileIdentity> Identity(const std::string& name) override {
        ++fs_.identities;
        const FakeEntry* entry = Entry(name);
        if (entry == nullptr) return std::nullopt;
        // The first field is the same for each entry, so two identities differ by inode, size or
        // write time. A rename keeps the inode.
        return FileIdentity{1, entry->inode, entry->size, entry->modified_ns};
    }

    bool RemoveReservation(const std::string& name, const FileIdentity& reservation) override {
        auto* folder = Find();
        if (folder == nullptr) return false;
        auto it = Lookup(*folder, name);
        // Removes the entry only while it is still the empty file that was reserved. One that has
        // gained bytes, or another file that has since taken the name, has a different size or
        // inode and stays.
        if (it == folder->entries.end() || it->second.kind != FakeKind::kFile ||
            it->second.size != 0 || it->second.inode != reservation.inode)
            return false;
        folder->entries.erase(it);
        return true;
    }

    FileIdentity FolderIdentity() const override {
        // The path's hash stands where a file has its inode, so two directories on one path agree.
        // The value holds for one run of the program only.
        return FileIdentity{1, std::hash<std::string>{}(path_), 0, 0};
    }

    bool RenameKeepsTimes() const override { return !fs_.rename_sets_times; }

  private:
    FakeFileSystem::Folder* Find() {
        auto it = fs_.folders_.find(path_);
        return it == fs_.folders_.end() ? nullptr : &it->second;
    }
    const FakeEntry* Entry(const std::string& name) {
        auto* folder = Find();
        if (folder == nullptr) return nullptr;
        auto it = Lookup(*folder, name);
        return it == folder->entries.end() ? nullptr : &it->second;
    }
    // The entry the system takes `name` for: where case is ignored, one that
    // differs only in case.
    std::map<std::string, FakeEntry>::iterator Lookup(FakeFileSystem::Folder& folder,
                                                      const std::string& name) const {
        // An exact match wins even where case is ignored. This matters while "a.jpg" and "A.jpg"
        // are both in the map, as during a reserved change of case. Otherwise the first entry in
        // byte order that folds alike is taken, or end() when there is none.
        auto it = folder.entries.find(name);
        if (it != folder.entries.end() || !fs_.ignore_case) return it;
        std::string wanted, held;
        FoldName(name, wanted);
        for (it = folder.entries.begin(); it != folder.entries.end(); ++it) {
            FoldName(it->first, held);
            if (held == wanted) break;
        }
        return it;
    }

    FakeFileSystem& fs_;
    std::string path_;
};

FakeFileSystem::Folder& FakeFileSystem::AddFolder(const std::string& path) {
    // An existing folder is returned with its entries kept.
    return folders_[path];
}

void FakeFileSystem::AddFile(const std::string& folder, const std::string& name, std::int32_t date,
                             FakeKind kind, bool hidden) {
    // Creates the folder if needed. Adding a name again replaces the entry and gives it a new
    // inode, so it counts as another file.
    folders_[folder].entries[name] =
        FakeEntry{kind, hidden, date, next_inode_++, 0, 0, std::nullopt};
}

FakeEntry* FakeFileSystem::Find(const std::string& folder, const std::string& name) {
    auto it = folders_.find(folder);
    if (it == folders_.end()) return nullptr;
    // Takes the exact spelling only; ignore_case has no effect here.
    auto entry = it->second.entries.find(name);
    return entry == it->second.entries.end() ? nullptr : &entry->second;
}

void FakeFileSystem::SetCaptureTime(const std::string& folder, const std::string& name,
                                    CaptureTime taken) {
    // at() throws when the folder or file is missing, so a misspelt name stops the test instead of
    // creating an entry.
    folders_.at(folder).entries.at(name).taken = taken;
}

void FakeFileSystem::Remove(const std::string& folder, const std::string& name) {
    folders_[folder].entries.erase(name);
}

std::vector<std::string> FakeFileSystem::Names(const std::string& folder) const {
    std::vector<std::string> names;
    auto it = folders_.find(folder);
    if (it == folders_.end()) return names;
    for (const auto& [name, entry] : it->second.entries) names.push_back(name);
    return names;
}

std::shared_ptr<Directory> FakeFileSystem::Enter(const std::string& path) {
    if (folders_.count(path) == 0 || refuse_enter.count(path) != 0) return nullptr;
    // Changed only on success, so a refused Enter leaves the current directory as it was.
    current_ = path;
    return std::make_shared<FakeDirectory>(*this, path);
}

bool FakeFileSystem::DirectoryExists(const std::string& path) { return folders_.count(path) != 0; }

std::optional<std::vector<std::string>> FakeFileSystem::Subfolders(const std::string& path) {
    auto it = folders_.find(path);
    if (it == folders_.end() || refuse_enter.count(path) != 0) return std::nullopt;
    std::vector<std::string> names;
    // Goes by the folder's entries, not by the known paths: AddFolder("/a/b") alone does not list
    // "b" under "/a"; that takes an entry of kind kFolder there. An empty list means no visible
    // subfolders, nullopt that the folder could not be entered.
    for (const auto& [name, entry] : it->second.entries)
        if (entry.kind == FakeKind::kFolder && !entry.hidden) names.push_back(name);
    return names;
}

std::string FakeCollation::SortKey(std::string_view name) {
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

std::string FakeCollation::NaturalSortKey(std::string_view name) {
    // Each run of digits becomes '0', its length in four bytes, then its digits. "a2" gives length
    // 1 and "a10" length 2, so "a2" sorts first although '2' is greater than '1'.
    const std::string folded = SortKey(name);
    std::string key;
    for (std::size_t i = 0; i < folded.size();) {
        if (folded[i] < '0' || folded[i] > '9') {
            key += folded[i++];
            continue;
        }
        std::size_t end = i;
        while (end < folded.size() && folded[end] >= '0' && folded[end] <= '9') ++end;
        // Skips leading zeros but keeps the last digit, so "000" becomes "0" and not an empty run.
        // "a001" and "a1" get the same key, and the caller has to break the tie.
        std::size_t first = i;
        while (first + 1 < end && folded[first] == '0') ++first;
        // Where the digits stood, then the run's length before its digits:
        // a longer number is a bigger one.
        const std::size_t length = end - first;
        key += '0';
        // The highest byte goes first, so comparing the keys as strings compares the lengths as
        // numbers.
        for (int shift = 24; shift >= 0; shift -= 8)
            key += static_cast<char>((length >> shift) & 0xFF);
        key.append(folded, first, length);
        i = end;
    }
    return key;
}

char32_t FakeCollation::FoldCase(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

bool FakeJournalStore::CreateDurableInPieces(const std::string& name, const NextPiece& next,
                                             std::string& error, std::unique_ptr<Hold>* hold) {
    // A name already in use is refused as well, so creating never overwrites a journal.
    if (refuse_create || files.count(name) != 0) {
        error = Location() + "/" + name + ": cannot be created: No space left on device";
        return false;
    }
    std::string& bytes = files[name];
    // The same string is passed each time, so `next` must replace what it holds, not add to it.
    // What the last, false call leaves there is dropped.
    for (std::string piece; next(piece);) bytes += piece;
    if (hold != nullptr) {
        // Keeps the name in `held`, which InUse reads, until the hold is destroyed. It refers to
        // the store's set, so the store must live longer.
        struct FakeHold final : Hold {
            FakeHold(std::set<std::string>& held, std::string name)
                : held_(held), name_(std::move(name)) {
                // Uses the member, since the parameter has been moved from.
                held_.insert(name_);
            }
            ~FakeHold() override { held_.erase(name_); }
            std::set<std::string>& held_;
            std::string name_;
        };
        *hold = std::make_unique<FakeHold>(held, name);
    }
    return true;
}

JournalStore::LockResult FakeJournalStore::LockFolder(const std::string& key,
                                                      std::unique_ptr<Hold>& lock, std::string&) {
    // insert tells whether the key was new, so testing and taking are one step. When it was not,
    // `lock` is left untouched.
    if (!locked_folders.insert(key).second) return LockResult::kHeld;
    struct FakeLock final : Hold {
        FakeLock(std::set<std::string>& locked, std::string key)
            : locked_(locked), key_(std::move(key)) {}
        ~FakeLock() override { locked_.erase(key_); }
        std::set<std::string>& locked_;
        std::string key_;
    };
    lock = std::make_unique<FakeLock>(locked_folders, key);
    return LockResult::kTaken;
}

bool FakeJournalStore::Append(const std::string& name, std::string_view bytes) {
    auto it = files.find(name);
    if (it == files.end() || refuse_append) return false;
    it->second.append(bytes);
    return true;
}

std::optional<std::string> FakeJournalStore::Read(const std::string& name) {
    auto it = files.find(name);
    // A missing journal gives nullopt, while one with no bytes yet gives an empty string.
    if (it == files.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> FakeJournalStore::Names() {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : files) names.push_back(name);
    return names;
}

}  // namespace quillomate
