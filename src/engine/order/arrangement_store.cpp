/*
 * Turns a folder's names into a checksummed text and back, and keeps these texts on disk through
 * one background thread. Save leaves the latest list of each folder in a map, and Run takes the
 * entries out one by one and writes them with the mutex released. Load looks in the map before the
 * disk, so a list still waiting is found without a read. The mutex guards the map and the two
 * flags, while files_ is used outside it by callers and writer alike.
 */
#include "engine/order/arrangement_store.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "engine/journal/checksum.h"

namespace quillomate {
namespace {

constexpr std::string_view kHeading = "Quillomate own order 1\n";
constexpr std::string_view kSumWord = "sum ";
constexpr std::size_t kSumLength = 4 + 16 + 1;  // "sum " hex "\n"
// A million names of 255 bytes; a larger file is none of ours.
constexpr std::uint64_t kLargest = 256ull << 20;
constexpr std::string_view kSuffix = ".order";

}  // namespace

std::string ArrangementText(std::string_view folder, const std::vector<std::string>& names) {
    // The 21 is the count at its longest, 20 digits for 64 bits, and its newline; the 1 is the NUL
    // after the folder. The text therefore never outgrows its reserve.
    std::size_t size = kHeading.size() + 21 + folder.size() + 1 + kSumLength;
    for (const std::string& name : names) size += name.size() + 1;
    std::string text;
    text.reserve(size);
    text += kHeading;
    text += std::to_string(names.size());
    text += '\n';
    text += folder;
    text += '\0';
    for (const std::string& name : names) {
        text += name;
        text += '\0';
    }
    // Taken before the sum line is added, so it covers the heading and all fields; the reader has
    // to cut that line off before it compares.
    const std::string sum = Hex16(Fnv1a(text));
    text += kSumWord;
    text += sum;
    text += '\n';
    return text;
}

std::optional<std::vector<std::string>> ReadArrangementText(std::string_view text,
                                                            std::string_view folder) {
    // The length test keeps the subtraction below from wrapping and leaves the whole heading in
    // place once the sum line is cut.
    if (!text.starts_with(kHeading) || text.size() < kHeading.size() + kSumLength)
        return std::nullopt;
    const std::string_view sum = text.substr(text.size() - kSumLength);
    text.remove_suffix(kSumLength);
    if (!sum.starts_with(kSumWord) || !sum.ends_with('\n') ||
        sum.substr(kSumWord.size(), 16) != Hex16(Fnv1a(text)))
        return std::nullopt;
    text.remove_prefix(kHeading.size());
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    // The end is tested before `*end` is read, since a text that stops right after the digits has
    // no byte there.
    if (error != std::errc() || end == text.data() || end == text.data() + text.size() ||
        *end != '\n')
        return std::nullopt;
    text.remove_prefix(static_cast<std::size_t>(end - text.data()) + 1);
    // Every field ends in a NUL: the path, then `count` names.
    const auto next = [&]() -> std::optional<std::string_view> {
        const std::size_t cut = text.find('\0');
        if (cut == std::string_view::npos) return std::nullopt;
        const std::string_view field = text.substr(0, cut);
        text.remove_prefix(cut + 1);
        return field;
    };
    const std::optional<std::string_view> path = next();
    // Another folder's whose name has the same hash.
    if (!path || *path != folder) return std::nullopt;
    // No more names than the bytes left could hold.
    if (count > text.size()) return std::nullopt;
    std::vector<std::string> names;
    names.reserve(count);
    while (names.size() < count) {
        const std::optional<std::string_view> name = next();
        if (!name || name->empty()) return std::nullopt;
        names.emplace_back(*name);
    }
    // Bytes left over mean that the count and the fields disagree, so the whole text is refused.
    if (!text.empty()) return std::nullopt;
    return names;
}

std::string ArrangementFileName(std::string_view folder) {
    return Hex16(Fnv1a(folder)) + std::string(kSuffix);
}

// At least one file is kept even when `kept` is 0, so that pruning spares the one just written.
ArrangementStore::ArrangementStore(std::unique_ptr<StateFiles> files, std::size_t kept)
    : files_(std::move(files)), kept_(std::max<std::size_t>(kept, 1)) {}

ArrangementStore::~ArrangementStore() {
    {
        // Set under the mutex, or the writer could test its condition, miss the wake and sleep on
        // while the join waits for it.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
}

ArrangementStore::Names ArrangementStore::Load(const std::string& folder) {
    if (!files_) return nullptr;
    {
        std::lock_guard lock(mutex_);
        const auto waiting = waiting_.find(folder);
        if (waiting != waiting_.end()) return waiting->second;
    }
    // While a write of it may be under way the file is the old one or the
    // new one, each whole.
    const std::optional<std::string> text = files_->Read(ArrangementFileName(folder), kLargest);
    if (!text) return nullptr;
    std::optional<std::vector<std::string>> names = ReadArrangementText(*text, folder);
    if (!names) return nullptr;
    return std::make_shared<const std::vector<std::string>>(std::move(*names));
}

void ArrangementStore::Save(const std::string& folder, Names names) {
    // Null names stop here because Run dereferences what it finds in the map.
    if (!files_ || !names) return;
    {
        std::lock_guard lock(mutex_);
        waiting_[folder] = std::move(names);
        // Started under the mutex, so two first Saves cannot both start a thread; the new one
        // waits in Run until the lock is released.
        if (!writer_.joinable()) writer_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
}

void ArrangementStore::Flush() {
    std::unique_lock lock(mutex_);
    // An empty map is not enough: Run takes an entry out before writing it, and writing_ covers
    // that gap.
    written_.wait(lock, [&] { return waiting_.empty() && !writing_; });
}

void ArrangementStore::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
        if (waiting_.empty()) return;  // stopping, with everything written
        // The lowest path goes first, not the folder saved earliest.
        auto first = waiting_.begin();
        // A copy, as the erase below destroys the key.
        const std::string folder = first->first;
        const Names names = std::move(first->second);
        // Erased before the write, so a Save of the same folder meanwhile makes a new entry for
        // the next round instead of being lost with this one.
        waiting_.erase(first);
        writing_ = true;
        lock.unlock();
        Write(folder, *names);
        lock.lock();
        writing_ = false;
        written_.notify_all();
    }
}

void ArrangementStore::Write(const std::string& folder, const std::vector<std::string>& names) {
    const std::string file = ArrangementFileName(folder);
    // Nothing to tell the user where it fails: the arrangement is still
    // kept while the program runs, only not for the next start.
    if (!files_->Replace(file, ArrangementText(folder, names))) return;
    std::vector<StateFiles::Entry> entries = files_->Entries(kSuffix);
    if (entries.size() <= kept_) return;
    // The newest first; the one just written stays whatever its time says.
    std::sort(entries.begin(), entries.end(), [&](const auto& a, const auto& b) {
        // Puts the file just written at index 0, which the removal below never reaches as kept_ is
        // at least 1. Equal times fall back on the name, so the order is definite.
        if ((a.name == file) != (b.name == file)) return a.name == file;
        if (a.written != b.written) return a.written > b.written;
        return a.name < b.name;
    });
    // With 50 kept and 52 files, those at 50 and 51 go.
    for (std::size_t i = kept_; i < entries.size(); ++i) files_->Remove(entries[i].name);
}

}  // namespace quillomate
