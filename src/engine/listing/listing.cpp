/*
 * Reads a folder, keeps the names that match the patterns in collation order, and makes date keys,
 * taken times and the natural order when first asked. Names are kept once, in the store of the
 * folder's entries, and the lists refer to them. A read runs in a fixed course: forget the last
 * one, walk the folder, group the files into shots if wanted, sort, index the entries. What is
 * made later belongs to names_ by position, and each read therefore drops it. BuildOrderedList
 * rearranges positions over the listing's names.
 */
#include "engine/listing/listing.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/listing/key_sort.h"
#include "engine/order/date_order.h"
#include "engine/order/name_dates.h"
#include "engine/order/shots.h"
#include "engine/order/taken_order.h"
#include "engine/text/wildcard.h"
#include "platform/shared_work.h"

namespace quillomate {

FolderEntries FolderEntries::Read(Directory& folder) {
    FolderEntries entries;
    folder.ForEachEntry(
        [&](std::string_view name, EntryInfo info) { entries.Add(name, info.kind); });
    // Entries only added are not found yet: lookups see what the index holds.
    entries.Index();
    return entries;
}

// Queues the entry without looking for its name in the table; a name that comes twice is settled
// by Index. The reference can be used at once.
NameStore::Ref FolderEntries::Add(std::string_view name, EntryKind kind) {
    const NameStore::Ref ref = names_.Keep(name);
    unindexed_refs_.push_back(ref);
    unindexed_kinds_.push_back(kind);
    return ref;
}

// Moves the queued entries into the hash table, which is built anew with the old entries in it.
// With nothing queued it changes nothing, and it may be called again after more calls of Add.
void FolderEntries::Index() {
    if (unindexed_refs_.empty()) return;
    std::vector<Slot> old = std::move(slots_);
    // Room for old and queued entries together, more than needed when names repeat. size_ then
    // counts the distinct names from 0.
    slots_.assign(SlotsFor(size_ + unindexed_refs_.size()), Slot{});
    size_ = 0;
    const auto put = [&](NameStore::Ref ref, std::uint32_t kind_bits) {
        const std::string_view name = names_.View(ref);
        const std::size_t hash = NameHash(name);
        Slot& slot = slots_[Probe(name, hash)];
        // A name read twice keeps its first copy and its last kind.
        if (slot.word == 0) {
            slot.ref = ref;
            ++size_;
        }
        // The low two bits hold the kind plus 1 and the others the hash's tag. A used slot is
        // therefore never 0, which marks a free one: kind 0 with a tag of 0 still gives 1.
        slot.word = TagOf(hash) | kind_bits;
    };
    // Old entries go in first: a queued entry of the same name then finds the slot taken, keeps
    // the old reference and brings the newer kind.
    for (const Slot& slot : old)
        if (slot.word != 0) put(slot.ref, slot.word & 3);
    for (std::size_t i = 0; i < unindexed_refs_.size(); ++i)
        put(unindexed_refs_[i], static_cast<std::uint32_t>(unindexed_kinds_[i]) + 1);
    // Their room too: a million entries' worth.
    std::vector<NameStore::Ref>().swap(unindexed_refs_);
    std::vector<EntryKind>().swap(unindexed_kinds_);
}

// Gives the slot that holds the name, or the free one where it would go. The tags are compared
// first, and the name's bytes are looked at only where they agree. The table must have slots:
// Index makes them beforehand and FindSlot checks.
std::size_t FolderEntries::Probe(std::string_view name, std::size_t hash) const {
    const std::uint32_t tag = TagOf(hash);
    return ProbeSlots(slots_, hash, [&](const Slot& slot) {
        return slot.word == 0 || ((slot.word & ~3u) == tag && names_.View(slot.ref) == name);
    });
}

std::size_t FolderEntries::FindSlot(std::string_view name, std::size_t hash) const {
    if (slots_.empty()) return kNoSlot;
    const std::size_t slot = Probe(name, hash);
    return slots_[slot].word == 0 ? kNoSlot : slot;
}

// Visits the entries in the order of their slots, which is neither the folder's nor the
// alphabet's.
void FolderEntries::ForEach(const std::function<void(std::string_view, EntryKind)>& visit) const {
    for (std::size_t slot = 0; slot < slots_.size(); ++slot)
        if (slots_[slot].word != 0) visit(names_.View(slots_[slot].ref), KindAt(slot));
}

std::optional<EntryKind> FolderEntries::Find(std::string_view name) const {
    return Find(name, NameHash(name));
}

// `hash` must be NameHash of this name, the one Index placed it by.
std::optional<EntryKind> FolderEntries::Find(std::string_view name, std::size_t hash) const {
    const std::size_t slot = FindSlot(name, hash);
    if (slot == kNoSlot) return std::nullopt;
    return KindAt(slot);
}

Listing::Listing(FileSystem& fs, Collation& collation)
    : fs_(fs), collation_(collation), folder_path_(fs.CurrentDirectory()) {
    requested_path_ = folder_path_;
}

// Only stores the text; the folder is read at the first question or command that needs it.
Listing::Listing(FileSystem& fs, Collation& collation, std::string pattern_text)
    : Listing(fs, collation) {
    pattern_text_ = std::move(pattern_text);
}

void Listing::SetPatternText(const std::string& pattern_text) {
    // An unchanged text is skipped only after a read, as before it there are no names to keep.
    if (read_once_ && pattern_text == pattern_text_) return;
    pattern_text_ = pattern_text;
    // After a failed entry the folder is not tried again for a new pattern; ApplyFilePath, Open
    // and Reread do that.
    if (!folder_ && !read_once_) Enter(folder_path_);
    Read();
}

void Listing::ApplyFilePath(const std::string& path) {
    if (path.empty()) return;
    // The path asked for and the folder's own may be spelled differently, and either one means the
    // folder held. If it could not be entered, the same path is tried again.
    if (read_once_ && folder_ && (path == folder_path_ || path == requested_path_)) return;
    Enter(path);
    Read();
}

// Sets folder and pattern before a single read, where changing them one after the other could read
// twice. It reads even if neither has changed.
void Listing::Open(const std::string& path, const std::string& pattern_text) {
    pattern_text_ = pattern_text;
    Enter(path);
    Read();
}

void Listing::Reread(const std::string& selected_path) {
    Enter(selected_path.empty() ? requested_path_ : selected_path);
    Read();
}

std::optional<std::vector<std::string>> Listing::ReadWithSubfolders(const std::string& path) {
    auto folder = fs_.Enter(path);
    if (!folder) return std::nullopt;
    // Noted before Hold overwrites it, for the way back below.
    const std::string before = requested_path_;
    Hold(std::move(folder), path);
    std::vector<std::string> subfolders;
    if (Read(&subfolders)) return subfolders;
    // Entered but not readable to the end: the listing goes back to the
    // folder it held, as a folder that cannot be taken changes nothing.
    Reread(before);
    return std::nullopt;
}

std::size_t Listing::Count() {
    EnsureRead();
    return names_.size();
}

const NameList& Listing::Names() {
    EnsureRead();
    return names_;
}

const std::shared_ptr<const FolderEntries>& Listing::Entries() {
    EnsureRead();
    return entries_;
}

// Forget sets read_once_ at the start of each read, a failed one included, which keeps the
// accessors from trying a bad folder at every call.
void Listing::EnsureRead() {
    if (read_once_) return;
    if (!folder_) Enter(folder_path_);
    Read();
}

void Listing::Enter(const std::string& path) { Hold(fs_.Enter(path), path); }

// Changes the folder but not the names: each caller goes on to Read, and until then names_ is
// still that of the former folder. `folder` may be null.
void Listing::Hold(std::shared_ptr<Directory> folder, const std::string& path) {
    folder_ = std::move(folder);
    requested_path_ = path;
    // A folder that cannot be entered lists nothing: never the names of the
    // folder held before.
    folder_path_ = folder_ ? folder_->Path() : path;
}

// Whether the work is long is decided once, by the number of names listed, and the destructor goes
// by the same answer. The end is thus told on each way out of the calling method, and not without
// a long start.
Listing::LongWork::LongWork(const Listing& listing)
    : listing_(listing), long_(listing.names_.size() > kLongReadNames) {
    if (long_ && listing_.on_long_read_start) listing_.on_long_read_start();
}

Listing::LongWork::~LongWork() {
    if (long_ && listing_.on_long_read_end) listing_.on_long_read_end();
}

// Each name takes the first time found: the capture time, a date in the name, the modification
// time. A file that none of them answers for keeps kUnknownTime.
const std::vector<CaptureTime>& Listing::TakenTimes() {
    EnsureRead();
    if (taken_times_) return *taken_times_;
    const LongWork notice(*this);
    std::vector<std::optional<CaptureTime>> read;
    if (folder_) read = folder_->CaptureTimes(names_.Strings());
    std::vector<CaptureTime> times(names_.size(), kUnknownTime);
    // Every time becomes an instant. A photo that does not say its offset
    // was most likely taken where the folder's others were around then;
    // without any such others, in the system's zone as it was on that date.
    const OffsetGuess guess(read);
    const auto offset_of = [&](const CaptureTime& time) -> std::int32_t {
        if (time.utc_offset) return 0;  // its own
        if (const std::optional<std::int32_t> guessed = guess.For(time)) return *guessed;
        return folder_ ? folder_->UtcOffsetAt(time.seconds) : 0;
    };
    // The others take their full modification time: a date key would lose
    // the sub-seconds and every year outside 1980..2107.
    ShareAmongCores(names_.size(), kFilesPerRun, [&](std::size_t begin, std::size_t end) {
        // One string for the whole run, whose room the next name reuses.
        std::string name;
        for (std::size_t i = begin; i < end && !Stopping(); ++i) {
            // Without a folder `read` is empty, and the names' own dates are all there is to go
            // by.
            if (i < read.size() && read[i]) {
                times[i] = Instant(*read[i], offset_of(*read[i]));
                continue;
            }
            name = names_[i];
            // A screenshot or a messenger's image often says when in its
            // name only: that before the time of a copy.
            if (const std::optional<CaptureTime> named = DateInName(name)) {
                // A date in a name passes through the same guess of the offset as a photo's, which
                // lets the two sort together.
                times[i] = Instant(*named, offset_of(*named));
                continue;
            }
            if (!folder_) continue;
            const std::optional<CaptureTime> modified = folder_->ModifiedTime(name);
            if (modified) times[i] = Instant(*modified);
        }
    });
    taken_times_ = std::move(times);
    return *taken_times_;
}

// Reads each file's date key and identity in one question to the folder, as asking twice would
// double the work. Without a folder each key is kNoDate and identities_ stays empty.
const std::vector<std::int32_t>& Listing::DateKeys() {
    EnsureRead();
    if (date_keys_) return *date_keys_;
    const LongWork notice(*this);
    std::vector<std::int32_t> keys(names_.size(), kNoDate);
    if (!folder_) {
        date_keys_ = std::move(keys);
        return *date_keys_;
    }
    // The folder answers for different files at the same time.
    auto identities =
        std::make_shared<IdentityList>(names_.size(), folder_->FolderIdentity().device);
    // Shared by the runs, for the files that are not on the folder's own device.
    std::mutex other_devices;
    ShareAmongCores(names_.size(), kFilesPerRun, [&](std::size_t begin, std::size_t end) {
        std::optional<FileIdentity> identity;
        std::string name;
        for (std::size_t i = begin; i < end && !Stopping(); ++i) {
            name = names_[i];
            keys[i] = folder_->DateKeyAndIdentity(name, identity);
            identities->Set(i, identity.value_or(FileIdentity{}), other_devices);
        }
    });
    // Sorts what the lookups search: after the last Set, and before anyone can get at identities_.
    identities->Finish();
    date_keys_ = std::move(keys);
    identities_ = std::move(identities);
    return *date_keys_;
}

// Gives positions in names_. Because names_ is in collation order already, keeping equal keys in
// place is enough to keep them alphabetical.
const std::vector<std::uint32_t>& Listing::NaturalOrder() {
    EnsureRead();
    if (natural_order_) return *natural_order_;
    const LongWork notice(*this);
    // Names of equal keys ("a01", "a1") keep their alphabetical order.
    natural_order_ = OrderByNamesKeys(
        names_.size(), [&](std::size_t i) { return names_[i]; },
        [&](std::string_view name) { return collation_.NaturalSortKey(name); });
    return *natural_order_;
}

// Takes a new read, as grouping needs the files that no pattern matched, and the listing does not
// hold those. Before the first read the flag alone is enough.
void Listing::SetShotsTogether(bool together) {
    if (together == together_) return;
    together_ = together;
    if (read_once_) Read();
}

// Element i is the shot of names_[i], a position in ShotNames(). Empty when shots are not kept
// together or nothing is listed.
const std::vector<std::uint32_t>& Listing::ShotOf() {
    EnsureRead();
    return shot_of_;
}

const std::vector<std::string>& Listing::ShotNames() {
    EnsureRead();
    return shot_names_;
}

// Orders 0 .. count - 1 by the keys made from their names. OrderByKeys settles equal keys by its
// second list, which here holds positions in place of names and so makes the sort stable.
std::vector<std::uint32_t> Listing::OrderByNamesKeys(
    std::size_t count, const std::function<std::string_view(std::size_t)>& name,
    const std::function<std::string(std::string_view)>& key) {
    auto keys = std::make_shared<NameStore>();
    std::vector<NameStore::Ref> key_refs;
    key_refs.reserve(count);
    for (std::size_t i = 0; i < count; ++i) key_refs.push_back(keys->Keep(key(name(i))));
    // Ties keep their order: each one's tie-breaker is its position,
    // big-endian.
    auto positions = std::make_shared<NameStore>();
    std::vector<NameStore::Ref> position_refs;
    position_refs.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The highest byte goes first because the bytes are compared from the left: 255 is 0 0 0
        // 255 and 258 is 0 0 1 2, which rightly sorts after it.
        const char position[4] = {static_cast<char>(i >> 24), static_cast<char>(i >> 16),
                                  static_cast<char>(i >> 8), static_cast<char>(i)};
        position_refs.push_back(positions->Keep(std::string_view(position, 4)));
    }
    return OrderByKeys(NameList(std::move(keys), std::move(key_refs)),
                       NameList(std::move(positions), std::move(position_refs)));
}

// Makes the order of the shots by their names on first use. `kept` is one of the caches that
// Forget empties, and `key` picks the collation's method for it. The result holds shot numbers,
// not file positions.
const std::vector<std::uint32_t>& Listing::ShotOrderBy(
    std::optional<std::vector<std::uint32_t>>& kept,
    std::string (Collation::*key)(std::string_view)) {
    EnsureRead();
    if (!kept)
        kept = OrderByNamesKeys(
            shot_names_.size(), [&](std::size_t i) { return std::string_view(shot_names_[i]); },
            [&](std::string_view name) { return (collation_.*key)(name); });
    return *kept;
}

const std::vector<std::uint32_t>& Listing::ShotNameOrder() {
    return ShotOrderBy(shot_name_order_, &Collation::SortKey);
}

const std::vector<std::uint32_t>& Listing::ShotNaturalOrder() {
    return ShotOrderBy(shot_natural_order_, &Collation::NaturalSortKey);
}

// Widens the matching files to whole shots. With files of shots 0, 0, 1 in `plain` and only
// position 0 in `listed_at`, shot 0 is chosen: positions 0 and 1 are listed, 2 is left out, and
// `shots` becomes {0, 0}. The files stay in the folder's order.
std::vector<NameStore::Ref> Listing::WithTheirShots(const std::shared_ptr<FolderEntries>& entries,
                                                    const std::vector<NameStore::Ref>& plain,
                                                    const std::vector<std::uint32_t>& listed_at,
                                                    std::vector<std::uint32_t>& shots) {
    // Points at the names but shares ownership of the entries around them, which keeps the names
    // alive as long as a list uses them.
    const std::shared_ptr<const NameStore> store(entries, &entries->Names());
    // Null where the folder tells upper and lower case apart.
    const Directory* fold = folder_ && folder_->IgnoresCase() ? folder_.get() : nullptr;
    ShotGroups groups = GroupShots(NameList(store, plain), fold);
    std::vector<bool> chosen(groups.names.size(), false);
    for (const std::uint32_t at : listed_at) chosen[groups.shot_of[at]] = true;
    std::vector<NameStore::Ref> listed;
    shots.clear();
    for (std::size_t p = 0; p < plain.size(); ++p) {
        if (!chosen[groups.shot_of[p]]) continue;
        listed.push_back(plain[p]);
        shots.push_back(groups.shot_of[p]);
    }
    // Still holds the names of shots not chosen; NumberShotsInOrder leaves those out.
    shot_names_ = std::move(groups.names);
    return listed;
}

// What one walk through the folder gathers. The walk fills either `listed`, or `plain` with
// `listed_at`, depending on whether shots are kept together.
struct Listing::EntriesRead {
    std::shared_ptr<FolderEntries> entries = std::make_shared<FolderEntries>();
    std::vector<NameStore::Ref> listed;
    // With shots together: every plain file, and where among them each
    // matching one is.
    std::vector<NameStore::Ref> plain;
    std::vector<std::uint32_t> listed_at;
    bool long_read = false;  // told to on_long_read_start
    bool read = false;       // the whole folder
};

// Empties everything a read made, the lazily made orders included, as their positions would point
// into other names. The entries get a new object, and whoever shares the former one keeps it
// unchanged.
void Listing::Forget() {
    read_once_ = true;
    read_failed_ = false;
    names_ = NameList();
    taken_times_.reset();
    date_keys_.reset();
    natural_order_.reset();
    shot_of_.clear();
    shot_names_.clear();
    shot_name_order_.reset();
    shot_natural_order_.reset();
    identities_.reset();
    entries_ = std::make_shared<const FolderEntries>();
}

// Walks the folder once; folder_ must be set. Names come out in the folder's order, sorted by
// nobody yet.
Listing::EntriesRead Listing::ReadEntries(std::vector<std::string>* subfolders) {
    std::vector<WildcardPattern> patterns;
    for (const std::string& piece : SplitPatternText(pattern_text_))
        patterns.emplace_back(piece, collation_);
    EntriesRead found;
    FolderEntries& entries = *found.entries;
    std::vector<NameStore::Ref>& listed = found.listed;
    std::vector<NameStore::Ref>& plain = found.plain;
    std::vector<std::uint32_t>& listed_at = found.listed_at;
    bool& long_read = found.long_read;
    found.read = folder_->ForEachEntry([&](std::string_view name, EntryInfo info) {
        // The rest of the folder still passes by, but costs next to nothing.
        if (Stopping()) return;
        // Every entry is kept, hidden files and folders too, before the tests below narrow down
        // what is listed.
        const NameStore::Ref ref = entries.Add(name, info.kind);
        if (subfolders != nullptr && info.kind == EntryKind::kFolder && !info.hidden)
            subfolders->emplace_back(name);
        if (info.kind != EntryKind::kPlainFile || info.hidden) return;
        if (together_) {
            // Each plain file is noted, matching or not: a later file may match and bring in the
            // whole shot, this one with it. It goes in before the match is tried, which makes
            // plain.size() - 1 its own position.
            plain.push_back(ref);
            // A shot is in once, whichever of its files and patterns match.
            if (std::any_of(patterns.begin(), patterns.end(),
                            [&](WildcardPattern& pattern) { return pattern.Matches(name); }))
                listed_at.push_back(static_cast<std::uint32_t>(plain.size() - 1));
            if (!long_read && listed_at.size() > kLongReadNames) {
                long_read = true;
                if (on_long_read_start) on_long_read_start();
            }
            return;
        }
        // A name that two patterns match is listed twice, as the search for
        // each pattern finds it once.
        for (WildcardPattern& pattern : patterns) {
            if (!pattern.Matches(name)) continue;
            listed.push_back(ref);
            if (!long_read && listed.size() > kLongReadNames) {
                long_read = true;
                if (on_long_read_start) on_long_read_start();
            }
        }
    });
    return found;
}

// Where the collation can express its keys as a table of bytes, the names are sorted straight
// through it; otherwise a key is made for each name. Either way the result holds positions in
// `names`.
std::vector<std::uint32_t> Listing::CollationOrder(const NameList& names) {
    // Names equal to the collation (case variants, bytes that are not UTF-8)
    // fall back to their bytes, so the order never depends on the folder's.
    const std::uint8_t* byte_keys =
        collation_.ByteKeys(names.size(), [&](std::size_t i) { return names[i]; });
    return byte_keys != nullptr ? OrderByByteKeys(byte_keys, names)
                                : OrderByKeys(SortKeysOf(names), names);
}

// Numbers the shots anew as they first appear in the sorted list. With order {2, 0, 1} and shots
// {5, 3, 5}, the rows have old shots 5, 5, 3: shot 5 becomes 0 and shot 3 becomes 1, which gives
// shot_of_ {0, 0, 1}. Shots without a listed file drop out.
void Listing::NumberShotsInOrder(const std::vector<std::uint32_t>& order,
                                 const std::vector<std::uint32_t>& shots) {
    constexpr std::uint32_t kNone = static_cast<std::uint32_t>(-1);
    std::vector<std::uint32_t> renumbered(shot_names_.size(), kNone);
    std::vector<std::string> names;
    shot_of_.resize(order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        std::uint32_t& shot = renumbered[shots[order[i]]];
        if (shot == kNone) {
            shot = static_cast<std::uint32_t>(names.size());
            // Moved out at the shot's first row only, as later rows find its number already set.
            names.push_back(std::move(shot_names_[shots[order[i]]]));
        }
        shot_of_[i] = shot;
    }
    shot_names_ = std::move(names);
}

// Returns whether the whole folder was read. On failure the listing is empty and read_failed_ is
// set, and the matching folders seen up to then may already be in `subfolders`.
bool Listing::Read(std::vector<std::string>* subfolders) {
    if (on_read) on_read();
    Forget();
    if (!folder_) {
        // Not entered (no permission, or gone since it was chosen): its names
        // are unknown, which an empty folder's count line would hide.
        read_failed_ = true;
        return false;
    }
    EntriesRead found = ReadEntries(subfolders);
    std::vector<NameStore::Ref>& listed = found.listed;
    std::vector<std::uint32_t> shots;
    if (together_ && !Stopping() && found.read)
        listed = WithTheirShots(found.entries, found.plain, found.listed_at, shots);
    found.plain = {};
    // A stop alone empties the list without marking the read as failed.
    if (Stopping()) listed.clear();
    if (!found.read) {
        // Part of a folder is no listing of it: no batch gets such names.
        read_failed_ = true;
        listed.clear();
    }
    // The two lists go together by position. The stop may come after the grouping and empty only
    // `listed`.
    if (listed.empty()) shots.clear();
    // The listing's names are the entries' own.
    const std::shared_ptr<const NameStore> store(found.entries, &found.entries->Names());
    const NameList unsorted(store, std::move(listed));
    std::vector<std::uint32_t> order = CollationOrder(unsorted);
    // Before the next step, which gives `order` away: shot_of_ and names_ must follow the same
    // order to match by position.
    if (!shots.empty())
        NumberShotsInOrder(order, shots);
    else
        shot_names_.clear();
    names_ = NameList(unsorted, std::move(order)).Flattened();
    // Sized once for the whole folder, after the keys are gone.
    found.entries->Index();
    entries_ = std::move(found.entries);
    // Told exactly when the walk told a start, after the sorting, which belongs to the wait.
    if (found.long_read && on_long_read_end) on_long_read_end();
    return found.read;
}

// Keys go in name by name, and key i therefore belongs to name i, as OrderByKeys needs.
NameList Listing::SortKeysOf(const NameList& names) {
    auto keys = std::make_shared<NameStore>();
    std::vector<NameStore::Ref> refs;
    refs.reserve(names.size());
    for (std::string_view name : names) refs.push_back(keys->Keep(collation_.SortKey(name)));
    return NameList(std::move(keys), std::move(refs));
}

std::optional<Order> OrderAt(int index) {
    if (index < 0 || index > 4) return std::nullopt;
    return static_cast<Order>(index);
}

// Words must match exactly, case included. Order::kOwn has no word and cannot be reached from
// here.
std::optional<Order> OrderNamed(std::string_view word) {
    if (word == "date") return Order::kDate;
    if (word == "name") return Order::kAlphabetical;
    if (word == "taken") return Order::kDateTaken;
    if (word == "natural") return Order::kNumbersByValue;
    return std::nullopt;
}

// Puts the files of each shot together in a list already ordered by file. Without shots the list
// comes back as it was.
OrderedList InShots(Listing& listing, OrderedList list, Order order, bool invert) {
    const std::vector<std::uint32_t>& shot_of = listing.ShotOf();
    if (shot_of.empty()) return list;
    std::vector<std::uint32_t> row_shots;
    std::vector<std::uint32_t> positions;
    // Here the shots' own names decide, and neither the order of the rows in `list` nor `invert`
    // plays a part.
    if (order == Order::kAlphabetical || order == Order::kNumbersByValue) {
        positions = GroupInShotOrder(
            order == Order::kAlphabetical ? listing.ShotNameOrder() : listing.ShotNaturalOrder(),
            shot_of, listing.ShotCount(), row_shots);
    } else {
        std::vector<std::uint32_t> files(list.names.size());
        // shot_of goes by positions in the listing's names, not by rows of this list, and each row
        // is turned back into such a position first.
        for (std::size_t i = 0; i < files.size(); ++i)
            files[i] = static_cast<std::uint32_t>(list.names.BasePosition(i));
        positions =
            GroupByShot(files, shot_of, listing.ShotCount(), listing.Names(),
                        order == Order::kOwn ? ShotPlace::kFirstFile : ShotPlace::kFirstPicture,
                        invert, row_shots);
    }
    list.names = NameList(listing.Names(), std::move(positions));
    list.shots = std::make_shared<const std::vector<std::uint32_t>>(std::move(row_shots));
    return list;
}

namespace {

// Orders single files, without regard to shots. `invert` reaches the two orders by time only; by
// name and by value the list runs forward.
OrderedList FilesInOrder(Listing& listing, Order order, bool invert, const SortNotices& notices) {
    OrderedList list;
    list.folder = listing.Folder();
    const NameList& names = listing.Names();
    list.names = names;
    switch (order) {
        case Order::kDate:
            // No names, no work: neither the date keys nor the notices are called for.
            if (names.empty()) break;
            {
                const std::vector<std::int32_t>& keys = listing.DateKeys();
                // Around the sorting alone, as reading the keys gives its own notice when it is
                // long.
                if (notices.start) notices.start();
                list.names = NameList(names, DateOrder(keys, invert));
                if (notices.end) notices.end();
            }
            break;
        // The listing's names are already in this order.
        case Order::kAlphabetical:
            break;
        case Order::kDateTaken:
            list.names = NameList(names, TakenOrder(listing.TakenTimes(), invert));
            break;
        case Order::kNumbersByValue:
            list.names = NameList(names, listing.NaturalOrder());
            break;
        case Order::kOwn:
            break;
    }
    // Taken with the date keys, if they were asked for.
    list.identities = listing.Identities();
    return list;
}

}  // namespace

OrderedList BuildOrderedList(Listing& listing, Order order, bool invert,
                             const SortNotices& notices) {
    // A shot's place comes from the order itself; turned round, the shots
    // turn, not their files. By name and by value the shots' own names
    // order them: their files' order is not made.
    if (listing.ShotsTogether() && !listing.ShotOf().empty() && order != Order::kOwn) {
        const bool by_shot_names = order == Order::kAlphabetical || order == Order::kNumbersByValue;
        // The files are ordered forward, with false, and `invert` goes to InShots alone. For the
        // two orders by shot names, kAlphabetical stands in because it costs no sorting.
        return InShots(
            listing,
            FilesInOrder(listing, by_shot_names ? Order::kAlphabetical : order, false, notices),
            order, invert);
    }
    return FilesInOrder(listing, order, invert, notices);
}

// Compares the listed names row by row, then the folder's entries whatever their order, kinds
// included.
bool ListedAsBefore(const OrderedList& now, const FolderEntries& entries_now,
                    const OrderedList& before, const FolderEntries& entries_before) {
    // Equal sizes come first: they keep the comparison of names within `before`, and they make one
    // direction enough below. If as many entries exist and each present one was there before, none
    // can have gone.
    if (now.names.size() != before.names.size() || entries_now.Size() != entries_before.Size())
        return false;
    if (!std::equal(now.names.begin(), now.names.end(), before.names.begin())) return false;
    bool same = true;
    entries_now.ForEach([&](std::string_view name, EntryKind kind) {
        // A name not found compares unequal to any kind and counts as a change. ForEach cannot be
        // broken off, hence the test of `same`, which spares the remaining lookups.
        if (same && entries_before.Find(name) != kind) same = false;
    });
    return same;
}

}  // namespace quillomate
