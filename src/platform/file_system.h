// The only door to the operating system's files. One real implementation per
// OS (posix_file_system.cpp, win32_file_system.cpp), and an in-memory fake for
// tests.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/capture_time.h"

namespace quillomate {

// The date key of a name that has no usable date.
inline constexpr std::int32_t kNoDate = -1;

// What tells one file from another, and whether it changed: a file keeps
// these through a rename, and an edit changes its size or time.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified_ns = 0;  // last-write time, nanoseconds since 1970
    bool operator==(const FileIdentity&) const = default;
    bool SameFile(const FileIdentity& other) const {
        return device == other.device && inode == other.inode;
    }
};

// What an entry of a folder is, links followed: a plain file, a folder, or
// anything else (sockets, FIFOs, devices, links that lead nowhere).
enum class EntryKind : std::uint8_t { kPlainFile, kFolder, kOther };

struct EntryInfo {
    EntryKind kind = EntryKind::kPlainFile;
    bool hidden = false;  // never listed (Linux: the name begins with "."; Windows: hidden)
};

// An entered folder. Every operation addresses a name of this folder, even
// when something else changes the process's current directory meanwhile.
class Directory {
  public:
    virtual ~Directory() = default;

    // The folder's path as the system reports it after entering it.
    virtual const std::string& Path() const = 0;

    // Calls `add` for every entry but "." and "..", in one read. Returns
    // false when the folder could not be read (then `add` may have been
    // called for part of it).
    virtual bool ForEachEntry(
        const std::function<void(std::string_view name, EntryInfo info)>& add) = 0;

    // Calls `add` for every plain file: hidden and system entries, folders
    // and links to folders are left out.
    bool ForEachPlainFile(const std::function<void(std::string_view name)>& add) {
        return ForEachEntry([&](std::string_view name, EntryInfo info) {
            if (info.kind == EntryKind::kPlainFile && !info.hidden) add(name);
        });
    }

    // Last-write time in local time as a DOS date and time; kNoDate for a
    // missing name, a folder, or a date outside 1980..2107. Every key of one
    // Directory uses the same UTC offset (the one in force when it was
    // entered), so that keys never invert across a change of clock.
    virtual std::int32_t DateKey(const std::string& name) = 0;

    // The last-write time, an instant: the local clock's reading with the
    // system zone's offset on that date (not today's), sub-seconds and any
    // year included, for the files that have no capture time. nullopt for a
    // missing name or a folder.
    virtual std::optional<CaptureTime> ModifiedTime(const std::string& name) = 0;

    // The system zone's offset from UTC, in seconds east, in force when its
    // clocks showed `wall_seconds` (a CaptureTime's seconds): for the photos
    // that do not say where they were taken.
    virtual std::int32_t UtcOffsetAt(std::int64_t wall_seconds) = 0;

    // The capture time written in each file (EXIF DateTimeOriginal with
    // SubSecTimeOriginal and OffsetTimeOriginal; a video's own time), element
    // i for names[i]; nullopt where a file has none or cannot be read. Reads
    // every file: the caller keeps the result.
    virtual std::vector<std::optional<CaptureTime>> CaptureTimes(
        const std::vector<std::string>& names) = 0;

    // Where the system's rename cannot refuse to replace, the new name is
    // first reserved with an empty file; a journal hears of it, before it is
    // made and once it is there, so that a crash can clean it up.
    struct ReservationNotes {
        virtual ~ReservationNotes() = default;
        virtual void Reserving() = 0;
        virtual void Reserved(const FileIdentity& reservation) = 0;
    };

    // Renames `from` to `to`, both bare names of this folder. Never replaces
    // an existing entry. Returns true when the entry was renamed.
    virtual bool Rename(const std::string& from, const std::string& to,
                        ReservationNotes* notes = nullptr) = 0;

    // True when the system can take `name` as the name of a listed file of
    // this folder. Anything else is never passed to the system as a new name.
    virtual bool CanHoldName(std::string_view name) const = 0;

    // The longest name, in bytes, the folder's file system takes. (Windows
    // counts UTF-16 units: there it is exact for names of ASCII characters.)
    virtual std::size_t MaxNameBytes() const = 0;

    // The length of `name` as the file system measures it against
    // MaxNameBytes(), and what that measure is called in a failure reason.
    virtual std::size_t NameLength(std::string_view name) const { return name.size(); }
    virtual std::string_view NameLengthUnit() const { return "bytes"; }

    // True when `name` is longer than the folder's file system takes.
    bool NameTooLong(std::string_view name) const { return NameLength(name) > MaxNameBytes(); }

    // True when the file system takes names that differ only in case for one
    // name (Windows): a new name is then taken by any entry FoldName() makes
    // the same of.
    virtual bool IgnoresCase() const { return false; }
    // `name` as the file system compares names; only asked where
    // IgnoresCase().
    virtual void FoldName(std::string_view name, std::string& folded) const { folded.assign(name); }

    // False when the system says this process may not change the folder's
    // names (no write permission on it, a read-only mount). Root is asked
    // too, and may.
    virtual bool NamesCanChange() const { return true; }

    // True when an entry of that name exists here and is not a folder.
    virtual bool FileExists(const std::string& name) = 0;

    // The identity of the entry itself (a link, not what it points to);
    // nullopt when there is none.
    virtual std::optional<FileIdentity> Identity(const std::string& name) = 0;

    // DateKey and Identity of one name, in one look at the file where the
    // system allows it: a listing keeps both, so that a batch's journal need
    // not look at every file again. Like Identity, called for different names
    // from several threads at once on a big folder.
    virtual std::int32_t DateKeyAndIdentity(const std::string& name,
                                            std::optional<FileIdentity>& identity) {
        identity = Identity(name);
        return DateKey(name);
    }

    // Deletes `name` only while it is the empty file `reservation` (the same
    // file, size 0), so that no data written there by anyone is lost, not
    // even between the look and the removal; true when it did.
    virtual bool RemoveReservation(const std::string& name, const FileIdentity& reservation) = 0;

    // False where a rename itself sets the file's last-write time (fusefat
    // writes a new entry with the time of the rename): there only the file
    // and its size tell whether it changed since.
    virtual bool RenameKeepsTimes() const { return true; }

    // The folder's own device and inode (size and time left 0).
    virtual FileIdentity FolderIdentity() const = 0;
};

class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Enters the folder: it becomes the process's current directory. Returns
    // nullptr when the folder cannot be entered.
    virtual std::shared_ptr<Directory> Enter(const std::string& path) = 0;

    // The process's current directory, empty when it cannot be told.
    virtual std::string CurrentDirectory() = 0;

    // True when `path` (relative ones against the current directory) names an
    // existing folder.
    virtual bool DirectoryExists(const std::string& path) = 0;

    // The names of the folders in `path` that are not hidden (links to
    // folders included); nullopt when the folder cannot be read.
    virtual std::optional<std::vector<std::string>> Subfolders(const std::string& path) = 0;
};

// Name comparison of the user's locale: case-insensitive, digits compared as
// characters.
class Collation {
  public:
    virtual ~Collation() = default;

    // A byte string that compares (memcmp order) as the name collates.
    virtual std::string SortKey(std::string_view name) = 0;

    // As SortKey, but a run of digits compares by the number it writes
    // ("a2" before "a10"), however long the run.
    virtual std::string NaturalSortKey(std::string_view name) = 0;

    // Where every one of a listing's names allows it (`name(i)` is name i
    // of `count`), a table of 256 bytes by which a name's bytes, each
    // replaced by its entry, order the listing as their SortKey would: the
    // keys then need not be made or held. Null where any name needs a real
    // key.
    virtual const std::uint8_t* ByteKeys(std::size_t count,
                                         const std::function<std::string_view(std::size_t)>& name) {
        static_cast<void>(count);
        static_cast<void>(name);
        return nullptr;
    }

    // Simple case folding of one code point, for wildcard matching.
    virtual char32_t FoldCase(char32_t c) = 0;
};

std::unique_ptr<FileSystem> MakeSystemFileSystem();
std::unique_ptr<Collation> MakeLocaleCollation();

}  // namespace quillomate
