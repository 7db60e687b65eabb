// A journal's list of renames as read back, and what it says of the files
// a renumber moved aside on the way to their new names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/batch/rename_rows.h"
#include "platform/file_system.h"

namespace quillomate {

// A journal's items as read back, their names end to end: a batch of a
// million files comes back in little more than its names' bytes.
class JournalItems {
  public:
    std::size_t size() const { return identities_.size(); }
    bool empty() const { return identities_.empty(); }
    // Room for `count` items of `name_bytes` bytes of names in all; room
    // never written takes no memory.
    void reserve(std::size_t count, std::size_t name_bytes) {
        identities_.reserve(count);
        starts_.reserve(count);
        names_.reserve(name_bytes);
    }
    void clear() { *this = JournalItems{}; }
    void push_back(const JournalItem& item) {
        starts_.push_back({static_cast<std::uint64_t>(names_.size()),
                           static_cast<std::uint32_t>(item.old_name.size())});
        names_ += item.old_name;
        names_ += item.new_name;
        identities_.push_back(item.identity);
    }
    std::string_view OldName(std::size_t i) const {
        return std::string_view(names_).substr(starts_[i].at, starts_[i].old_size);
    }
    std::string_view NewName(std::size_t i) const {
        const std::size_t end = i + 1 < starts_.size() ? starts_[i + 1].at : names_.size();
        const std::size_t at = starts_[i].at + starts_[i].old_size;
        return std::string_view(names_).substr(at, end - at);
    }
    const FileIdentity& Identity(std::size_t i) const { return identities_[i]; }
    // Item i into `item`, whose room a loop over the items reuses.
    void Get(std::size_t i, JournalItem& item) const {
        item.old_name.assign(OldName(i));
        item.new_name.assign(NewName(i));
        item.identity = identities_[i];
    }
    JournalItem operator[](std::size_t i) const {
        JournalItem item;
        Get(i, item);
        return item;
    }
    // Items first .. first + count - 1 are the files of one shot, kept
    // together by the batch: a take-back moves them all or none. Shots of
    // one file are not told.
    struct Shot {
        std::size_t first = 0;
        std::size_t count = 0;
    };
    void AddShot(Shot shot) { shots_.push_back(shot); }
    const std::vector<Shot>& Shots() const { return shots_; }

  private:
    struct Start {
        std::uint64_t at : 40;  // a journal is smaller than a terabyte
        std::uint64_t old_size : 24;
    };
    std::string names_;
    std::vector<Start> starts_;
    std::vector<FileIdentity> identities_;
    std::vector<Shot> shots_;  // in the items' order
};

// The pairs of items (aside, on) where item `on` takes on the file that item
// `aside` moved: its old name is the name `aside` gave that same file. A
// renumber's cycle goes through a temporary name so.
std::vector<std::pair<std::size_t, std::size_t>> MovesAside(const JournalItems& items);

// Whether each item only moves a file aside for a later one.
std::vector<bool> ItemsAside(const JournalItems& items);

}  // namespace quillomate
