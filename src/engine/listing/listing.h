#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/listing/identity_list.h"
#include "engine/listing/name_store.h"
#include "platform/file_system.h"

namespace quillomate {

// Every entry of a folder as one read found it, hidden ones included: the
// names a rename cannot take, and which of them the failure reason calls a
// file. Each name is held once, in Names(); a listing refers to it there.
class FolderEntries {
  public:
    FolderEntries() = default;
    FolderEntries(FolderEntries&&) = default;
    FolderEntries& operator=(FolderEntries&&) = default;
    FolderEntries(const FolderEntries&) = delete;
    FolderEntries& operator=(const FolderEntries&) = delete;
    // One read of the folder; empty when it cannot be read.
    static FolderEntries Read(Directory& folder);

    // Adds an entry, which Find knows once Index() has run (a table sized
    // once for the whole folder). Returns where its name is held.
    NameStore::Ref Add(std::string_view name, EntryKind kind);
    void Index();

    std::optional<EntryKind> Find(std::string_view name) const;
    // As Find, with `hash` = NameHash(name) already taken.
    std::optional<EntryKind> Find(std::string_view name, std::size_t hash) const;

    // Where an entry is in the table, a number below SlotCount(), for a
    // caller that keeps a mark per entry; kNoSlot when there is none.
    static constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
    std::size_t FindSlot(std::string_view name, std::size_t hash) const;
    EntryKind KindAt(std::size_t slot) const {
        return static_cast<EntryKind>((slots_[slot].word & 3) - 1);
    }
    std::size_t SlotCount() const { return slots_.size(); }
    // Calls `visit` with every name Find knows and its kind.
    void ForEach(const std::function<void(std::string_view, EntryKind)>& visit) const;
    std::size_t Size() const { return size_; }

    const NameStore& Names() const { return names_; }

  private:
    // 8 bytes: the name's reference and, in one word, the hash's high bits
    // (most other names differ there) and the kind + 1 (0: free).
    struct Slot {
        NameStore::Ref ref = 0;
        std::uint32_t word = 0;
    };
    static std::uint32_t TagOf(std::size_t hash) {
        return static_cast<std::uint32_t>(hash >> 34) << 2;
    }
    // The slot holding `name`, or the free one where it would go.
    std::size_t Probe(std::string_view name, std::size_t hash) const;

    NameStore names_;
    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    // Added since the last Index(), apart: 5 bytes an entry, not 8.
    std::vector<NameStore::Ref> unindexed_refs_;
    std::vector<EntryKind> unindexed_kinds_;
};

// The names of the plain files of one folder that match the pattern text,
// in the locale's case-insensitive order. It reads the folder only when the
// pattern text or the folder changes, on the first use, and when asked to
// re-read; otherwise its names stay as they were.
class Listing {
  public:
    Listing(FileSystem& fs, Collation& collation);
    // A listing that has read nothing yet, with `pattern_text` in force: one
    // made to read a folder on another thread, then handed over whole.
    Listing(FileSystem& fs, Collation& collation, std::string pattern_text);

    // Reads when `pattern_text` differs (exactly) from the one in force.
    void SetPatternText(const std::string& pattern_text);
    const std::string& PatternText() const { return pattern_text_; }

    // With shots together (shots.h), a file the pattern matches brings the
    // other files of its shot into the listing. Reads again when it changes
    // after a read.
    void SetShotsTogether(bool together);
    bool ShotsTogether() const { return together_; }

    // Points the listing at a folder; reads when it is another folder than
    // the one held. An empty path changes nothing.
    void ApplyFilePath(const std::string& path);

    // Points the listing at `path` with `pattern_text` in force: one read
    // where the two setters above would read twice.
    void Open(const std::string& path, const std::string& pattern_text);

    // A fresh read of `selected_path`, or of the folder held when it is empty.
    void Reread(const std::string& selected_path);

    // Points the listing at `path` and reads it, and gives the folder's
    // subfolders (not hidden; links to folders included) from the same read,
    // so that a folder tree need not read the folder a second time. nullopt
    // when the folder cannot be entered (the listing stays as it was) or its
    // read failed.
    std::optional<std::vector<std::string>> ReadWithSubfolders(const std::string& path);

    std::size_t Count();
    // Held by the last read's Entries(): a list made from it keeps them.
    const NameList& Names();

    // Every entry the last read found, listed or not: what a plan needs to
    // know of the folder without reading it again. Never null.
    const std::shared_ptr<const FolderEntries>& Entries();

    // True when the folder could not be entered, or not read to its end:
    // the listing then holds no names, which does not mean it has none.
    bool ReadFailed() {
        EnsureRead();
        return read_failed_;
    }

    // The folder the names belong to; null when it could not be entered.
    const std::shared_ptr<Directory>& Folder() const { return folder_; }
    // The folder's path as reported after entering it, or as asked for when
    // it could not be entered.
    const std::string& FolderPath() const { return folder_path_; }

    // The instant each name was taken, element i for Names()[i]: its capture
    // time, or its modification time where it has none, all in UTC (a photo
    // without an offset takes UsualOffset's, else the zone's on its date).
    // Read from the files on the first call after a read of the folder, then
    // kept until the next read, so that a change of order, mask or start
    // number reads nothing.
    const std::vector<CaptureTime>& TakenTimes();

    // The date key of each name, element i for Names()[i]. Taken from the
    // files on the first call after a read of the folder and kept until the
    // next read, as the taken times are: a keystroke in the mask or the start
    // number asks nothing of the files.
    const std::vector<std::int32_t>& DateKeys();

    // The listing's positions in the order where digit runs compare by their
    // value, otherwise alphabetical: element i is the position of the name
    // that goes i-th. Made on the first call after a read, then kept.
    const std::vector<std::uint32_t>& NaturalOrder();

    // With shots together: element i is the shot of Names()[i], shots
    // numbered as they first come in the listing; empty otherwise.
    const std::vector<std::uint32_t>& ShotOf();
    // Each shot's common name ("IMG_0001"), by its number.
    const std::vector<std::string>& ShotNames();
    std::size_t ShotCount() { return ShotNames().size(); }
    // The shots in the order of their common names, alphabetical or with
    // digit runs by their value: made on the first call after a read.
    const std::vector<std::uint32_t>& ShotNameOrder();
    const std::vector<std::uint32_t>& ShotNaturalOrder();

    // The identity of each name, taken in the same look as its date key:
    // null until DateKeys() has been asked for after a read.
    const std::shared_ptr<const IdentityList>& Identities() const { return identities_; }

    // Whether the last read's date keys, or taken times, are held: asking
    // for them then reads nothing.
    bool HasDateKeys() const { return date_keys_.has_value(); }
    bool HasTakenTimes() const { return taken_times_.has_value(); }
    bool HasNaturalOrder() const { return natural_order_.has_value(); }

    // Once `*stop` is set, a read or a look at the files in progress skips
    // what is left of its work: its result is then incomplete, to be thrown
    // away by whoever set it. Null: never stopped.
    void SetStop(const std::atomic<bool>* stop) { stop_ = stop; }

    // Called once a read has found more than 100 names (the UI shows the busy
    // cursor) and when that read ends; also around reading the capture times
    // or the date keys of more than 100 names.
    std::function<void()> on_long_read_start;
    std::function<void()> on_long_read_end;
    // Called as every read begins: the last read's names, entries and
    // identities go then, and so should any list made of them elsewhere,
    // so that a big folder is never held twice.
    std::function<void()> on_read;

  private:
    static constexpr std::size_t kLongReadNames = 100;

    // Gives the long-read notices around work on every listed file, when
    // there are more than kLongReadNames of them.
    class LongWork {
      public:
        explicit LongWork(const Listing& listing);
        ~LongWork();
        LongWork(const LongWork&) = delete;
        LongWork& operator=(const LongWork&) = delete;

      private:
        const Listing& listing_;
        bool long_;
    };

    void Enter(const std::string& path);
    // Holds `folder`, entered from `path` (null: it could not be entered).
    void Hold(std::shared_ptr<Directory> folder, const std::string& path);
    // False when the folder could not be read. Collects the subfolders'
    // names in `subfolders` when given.
    bool Read(std::vector<std::string>* subfolders = nullptr);
    // What one pass over the folder's entries found.
    struct EntriesRead;
    // Forgets what the last read found, and what was worked out from it.
    void Forget();
    // One pass over the folder's entries: each one kept, and the plain
    // files the patterns match (with shots together, every plain file and
    // which of them match).
    EntriesRead ReadEntries(std::vector<std::string>* subfolders);
    // The order of `names` in the collation.
    std::vector<std::uint32_t> CollationOrder(const NameList& names);
    // The shots numbered as they first come in `order`, from `shots`, the
    // shot of each name before it was sorted.
    void NumberShotsInOrder(const std::vector<std::uint32_t>& order,
                            const std::vector<std::uint32_t>& shots);
    // The collation's keys of `names`, held as compactly as the names.
    NameList SortKeysOf(const NameList& names);
    // The shots' order by the collation's `key` of their names, made once
    // into `kept`.
    const std::vector<std::uint32_t>& ShotOrderBy(std::optional<std::vector<std::uint32_t>>& kept,
                                                  std::string (Collation::*key)(std::string_view));
    // The names' order by `key` of each, ties kept in the names' order.
    std::vector<std::uint32_t> OrderByNamesKeys(
        std::size_t count, const std::function<std::string_view(std::size_t)>& name,
        const std::function<std::string(std::string_view)>& key);
    // `listed` (refs into `entries`) with every other plain file of their
    // shots, each once; `plain` is every plain file, `listed_at` where in it
    // each listed one is. Sets each one's shot in `shots`.
    std::vector<NameStore::Ref> WithTheirShots(const std::shared_ptr<FolderEntries>& entries,
                                               const std::vector<NameStore::Ref>& plain,
                                               const std::vector<std::uint32_t>& listed_at,
                                               std::vector<std::uint32_t>& shots);
    void EnsureRead();
    bool Stopping() const { return stop_ != nullptr && stop_->load(std::memory_order_relaxed); }

    FileSystem& fs_;
    Collation& collation_;
    std::string pattern_text_ = "*.*";
    std::string folder_path_;
    std::string requested_path_;
    std::shared_ptr<Directory> folder_;
    NameList names_;
    std::optional<std::vector<CaptureTime>> taken_times_;
    std::optional<std::vector<std::int32_t>> date_keys_;
    std::optional<std::vector<std::uint32_t>> natural_order_;
    bool together_ = false;
    std::vector<std::uint32_t> shot_of_;
    std::vector<std::string> shot_names_;
    std::optional<std::vector<std::uint32_t>> shot_name_order_;
    std::optional<std::vector<std::uint32_t>> shot_natural_order_;
    std::shared_ptr<const IdentityList> identities_;
    std::shared_ptr<const FolderEntries> entries_ = std::make_shared<const FolderEntries>();
    bool read_once_ = false;
    bool read_failed_ = false;
    const std::atomic<bool>* stop_ = nullptr;
};

// The names of a listing in batch order, with the folder they belong to, so
// that a batch renames only in that folder.
struct OrderedList {
    std::shared_ptr<Directory> folder;
    NameList names;
    // The identities the listing took with its date keys, by the listing's
    // order (names.BasePosition(i) is row i's): handed on, not copied, since
    // the list is remade at every keystroke and only a batch asks. Null when
    // the listing took none; a journalled batch then looks at the files
    // itself.
    std::shared_ptr<const IdentityList> identities = {};
    // With shots together: element i is the ordinal of row i's shot in the
    // batch (0, 0, 1, 2, 2, ...), a shot's rows one after another; the
    // number a row gets. Null: each row is a shot of its own.
    std::shared_ptr<const std::vector<std::uint32_t>> shots = {};

    // Whether row i begins a shot (every row does without shots).
    bool StartsShot(std::size_t i) const {
        return !shots || i == 0 || (*shots)[i] != (*shots)[i - 1];
    }
    // The rows [first, end) of row i's shot.
    std::pair<std::size_t, std::size_t> ShotRows(std::size_t i) const {
        std::size_t first = i, end = i + 1;
        while (!StartsShot(first)) --first;
        while (end < names.size() && !StartsShot(end)) ++end;
        return {first, end};
    }

    // Row i's identity as the listing took it; nullopt when it took none.
    std::optional<FileIdentity> IdentityOf(std::size_t i) const {
        if (!identities || i >= names.size()) return std::nullopt;
        const std::size_t at = names.BasePosition(i);
        if (at >= identities->size()) return std::nullopt;
        return (*identities)[at];
    }
};

struct SortNotices {
    std::function<void()> start;
    std::function<void()> end;
};

// The orders a batch numbers in, as the Order box lists them: its item
// index is the value, stored as "OrderPop".
enum class Order : int {
    kDate = 0,            // the listing's kept date keys
    kAlphabetical = 1,    // the listing's name order
    kDateTaken = 2,       // the listing's capture times, in TakenOrder
    kNumbersByValue = 3,  // NaturalOrder, never inverted
    kOwn = 4,             // the user's own arrangement (own_order.h)
};

// The order at the Order box's item `index`; nullopt for any other index
// (a stored value no order has).
std::optional<Order> OrderAt(int index);

// The order a word of the command line names: "date", "name", "taken",
// "natural"; nullopt for any other word.
std::optional<Order> OrderNamed(std::string_view word);

// True when a second read of a folder found what the first did: the same
// entries, each of the same kind, and the same names listed in the same
// order. A plan made of the first then holds for the second.
bool ListedAsBefore(const OrderedList& now, const FolderEntries& entries_now,
                    const OrderedList& before, const FolderEntries& entries_before);

// The listing's names in `order`; "Date" and "Date taken" turned round by
// `invert`. kOwn has no arrangement here: the name order stands for it.
// With shots together, shot by shot (InShots).
OrderedList BuildOrderedList(Listing& listing, Order order, bool invert,
                             const SortNotices& notices = {});

// `list`, an order of the listing's names, shot by shot when the listing
// keeps shots together: by date and date taken each shot where its first
// photo or video comes (`invert`: the shots turned round), by name and by
// value in the order of the shots' common names, in the own order where
// its first file comes. Sets the list's shots.
OrderedList InShots(Listing& listing, OrderedList list, Order order, bool invert);

}  // namespace quillomate
