/*
 * Reads a folder into a sorted list of the names that match the patterns, and works out date keys
 * and taken times when they are first asked for. Entering a folder and reading it are separate
 * steps, and read_once_ tells the accessors that a read was tried, even one that failed. The date
 * and time columns belong to names_ by position, which is why Read drops them before it fills the
 * names again. BuildOrderedList turns the names and one column into the order asked for.
 */
#include "engine/listing.h"

#include "engine/date_order.h"
#include "engine/key_sort.h"
#include "engine/taken_order.h"
#include "engine/wildcard.h"
#include "platform/shared_work.h"

namespace quillomate {
namespace {

// `names` in the order `order` gives (a permutation of its positions).
void Reorder(std::vector<std::string>& names, const std::vector<std::size_t>& order) {
    // Names are moved out one by one: a position given twice would find a string already emptied.
    std::vector<std::string> sorted;
    sorted.reserve(order.size());
    for (std::size_t i : order) sorted.push_back(std::move(names[i]));
    names = std::move(sorted);
}

}  // namespace

FolderEntries FolderEntries::Read(Directory& folder) {
    FolderEntries entries;
    folder.ForEachEntry(
        [&](std::string_view name, EntryInfo info) { entries.Add(name, info.kind); });
    return entries;
}

void FolderEntries::Add(std::string_view name, EntryKind kind) {
    // A name seen before keeps the copy the table already points at.
    table_.Put(name, kind, [this](std::string_view first) -> std::string_view {
        return names_.Keep(first, {});
    });
}

std::optional<EntryKind> FolderEntries::Find(std::string_view name) const {
    return Find(name, NameTable<EntryKind>::Hash(name));
}

// `hash` must be what NameTable<EntryKind>::Hash gives for this very name.
std::optional<EntryKind> FolderEntries::Find(std::string_view name, std::size_t hash) const {
    if (const EntryKind* kind = table_.Find(name, hash)) return *kind;
    return std::nullopt;
}

Listing::Listing(FileSystem& fs, Collation& collation)
    : fs_(fs), collation_(collation), folder_path_(fs.CurrentDirectory()) {
    requested_path_ = folder_path_;
}

void Listing::SetPatternText(const std::string& pattern_text) {
    // Before the first read even an unchanged text goes on, as nothing is listed yet.
    if (read_once_ && pattern_text == pattern_text_) return;
    pattern_text_ = pattern_text;
    // A folder that failed to open earlier is not tried again here; Read then just lists nothing
    // under the new text.
    if (!folder_ && !read_once_) Enter(folder_path_);
    Read();
}

void Listing::ApplyFilePath(const std::string& path) {
    if (path.empty()) return;
    // Either spelling means the folder already held: the path asked for, or the one the folder
    // reports of itself. Without a folder the same path is tried again.
    if (read_once_ && folder_ && (path == folder_path_ || path == requested_path_)) return;
    Enter(path);
    Read();
}

void Listing::Reread(const std::string& selected_path) {
    // The folder is entered anew even when the path is the same.
    Enter(selected_path.empty() ? requested_path_ : selected_path);
    Read();
}

std::optional<std::vector<std::string>> Listing::ReadWithSubfolders(const std::string& path) {
    // Held in a local until it is known to be entered, which leaves the listing untouched on
    // failure.
    auto folder = fs_.Enter(path);
    if (!folder) return std::nullopt;
    const std::string before = requested_path_;
    folder_ = std::move(folder);
    requested_path_ = path;
    folder_path_ = folder_->Path();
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

const std::vector<std::string>& Listing::Names() {
    EnsureRead();
    return names_;
}

const std::shared_ptr<const FolderEntries>& Listing::Entries() {
    EnsureRead();
    return entries_;
}

void Listing::EnsureRead() {
    if (read_once_) return;
    if (!folder_) Enter(folder_path_);
    Read();
}

void Listing::Enter(const std::string& path) {
    folder_ = fs_.Enter(path);
    requested_path_ = path;
    // A folder that cannot be entered lists nothing: never the names of the
    // folder held before.
    folder_path_ = folder_ ? folder_->Path() : path;
}

// Start and end are told by constructor and destructor, which covers each way out of the calling
// method. The decision is made once, in long_, and both sides follow it.
Listing::LongWork::LongWork(const Listing& listing)
    : listing_(listing), long_(listing.names_.size() > kLongReadNames) {
    if (long_ && listing_.on_long_read_start) listing_.on_long_read_start();
}

Listing::LongWork::~LongWork() {
    if (long_ && listing_.on_long_read_end) listing_.on_long_read_end();
}

// For each file the capture time comes first, then a date key already at hand, then one asked of
// the folder. The result matches names_ by position.
const std::vector<CaptureTime>& Listing::TakenTimes() {
    EnsureRead();
    if (taken_times_) return *taken_times_;
    const LongWork notice(*this);
    std::vector<std::optional<CaptureTime>> read;
    if (folder_) read = folder_->CaptureTimes(names_);
    std::vector<CaptureTime> times;
    times.reserve(names_.size());
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // `read` stays empty when there is no folder, hence the check of its size.
        if (i < read.size() && read[i]) {
            times.push_back(*read[i]);
        } else if (date_keys_) {
            times.push_back(TimeOfDateKey((*date_keys_)[i]));
        } else {
            times.push_back(TimeOfDateKey(folder_ ? folder_->DateKey(names_[i]) : kNoDate));
        }
    }
    taken_times_ = std::move(times);
    return *taken_times_;
}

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
    auto identities = std::make_shared<std::vector<FileIdentity>>(names_.size());
    ShareAmongCores(names_.size(), kFilesPerRun, [&](std::size_t begin, std::size_t end) {
        // Each run has its own `identity` and writes only positions begin to end - 1, which lets
        // the runs fill both vectors without a lock.
        std::optional<FileIdentity> identity;
        for (std::size_t i = begin; i < end; ++i) {
            keys[i] = folder_->DateKeyAndIdentity(names_[i], identity);
            (*identities)[i] = identity.value_or(FileIdentity{});
        }
    });
    date_keys_ = std::move(keys);
    identities_ = std::move(identities);
    return *date_keys_;
}

bool Listing::Read(std::vector<std::string>* subfolders) {
    // Set before the folder is looked at: a failed read counts too, or each accessor would try
    // again.
    read_once_ = true;
    names_.clear();
    taken_times_.reset();
    date_keys_.reset();
    identities_.reset();
    // A new object, not a cleared one: whoever shares the former entries keeps them as they were.
    entries_ = std::make_shared<const FolderEntries>();
    if (!folder_) return false;
    std::vector<WildcardPattern> patterns;
    for (const std::string& piece : SplitPatternText(pattern_text_))
        patterns.emplace_back(piece, collation_);

    bool long_read = false;
    auto entries = std::make_shared<FolderEntries>();
    const bool read = folder_->ForEachEntry([&](std::string_view name, EntryInfo info) {
        // Every entry goes in, hidden files and folders too; the patterns and the tests below
        // narrow only names_.
        entries->Add(name, info.kind);
        if (subfolders != nullptr && info.kind == EntryKind::kFolder && !info.hidden)
            subfolders->emplace_back(name);
        if (info.kind != EntryKind::kPlainFile || info.hidden) return;
        // A name that two patterns match is listed twice, as the search for
        // each pattern finds it once.
        for (WildcardPattern& pattern : patterns) {
            if (!pattern.Matches(name)) continue;
            names_.emplace_back(name);
            // Told once, at the first name past the limit, while the reading still goes on.
            if (!long_read && names_.size() > kLongReadNames) {
                long_read = true;
                if (on_long_read_start) on_long_read_start();
            }
        }
    });
    entries_ = std::move(entries);

    // Names equal to the collation (case variants, bytes that are not UTF-8)
    // fall back to their bytes, so the order never depends on the folder's.
    const std::vector<std::size_t> index = OrderByKeys(collation_.SortKeys(names_), names_);
    Reorder(names_, index);
    if (long_read && on_long_read_end) on_long_read_end();
    return read;
}

OrderedList BuildOrderedList(Listing& listing, int order_index, bool invert,
                             const SortNotices& notices) {
    OrderedList list;
    list.folder = listing.Folder();
    // An index outside 0..2 gives the folder and no names, without reading anything.
    if (order_index < 0 || order_index > 2) return list;
    const std::vector<std::string>& names = listing.Names();
    std::vector<std::size_t> order;
    // With no names, order 0 falls through to the last branch and ends with an empty order.
    if (order_index == 0 && !names.empty()) {
        const std::vector<std::int32_t>& keys = listing.DateKeys();
        if (notices.start) notices.start();
        order = DateOrder(keys, invert);
        if (notices.end) notices.end();
    } else if (order_index == 2) {
        order = TakenOrder(listing.TakenTimes(), invert);
    } else {
        order.resize(names.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    }
    list.names.reserve(order.size());
    for (std::size_t i : order) list.names.push_back(names[i]);
    // Asked for after the order is made, as DateKeys is what fills the identities. They stay in
    // the order of the listing's names, and positions[k] leads from row k to its own: with order
    // {2, 0, 1}, row 0 has identity 2.
    list.identities = listing.Identities();
    if (list.identities) list.positions = std::move(order);
    return list;
}

}  // namespace quillomate
