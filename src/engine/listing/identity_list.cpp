/*
 * Packs file identities by giving each file a one-byte device index: 0 for the expected device, 1
 * to 254 for others met on the way, 255 for a device looked up by file. Calls go in the order Set,
 * Finish, operator[], as the last one searches a list that Finish sorts.
 */
#include "engine/listing/identity_list.h"

#include <algorithm>

namespace quillomate {

IdentityList::IdentityList(std::size_t count, std::uint64_t device)
    : device_(device), stored_(count), device_index_(count, 0) {}

void IdentityList::Set(std::size_t i, const FileIdentity& identity, std::mutex& lock) {
    stored_[i] = Stored{identity.inode, identity.size, identity.modified_ns};
    if (identity.device == device_) {
        device_index_[i] = 0;
        return;
    }
    const std::lock_guard<std::mutex> hold(lock);
    const auto known = std::find(other_devices_.begin(), other_devices_.end(), identity.device);
    if (known != other_devices_.end()) {
        device_index_[i] = static_cast<std::uint8_t>(known - other_devices_.begin() + 1);
    } else if (other_devices_.size() + 1 < kElsewhere) {
        // The 254th other device still gets index 254; the next one fails 254 + 1 < 255 and is
        // stored with its file.
        other_devices_.push_back(identity.device);
        device_index_[i] = static_cast<std::uint8_t>(other_devices_.size());
    } else {
        device_index_[i] = kElsewhere;
        overflow_.emplace_back(i, identity.device);
    }
}

void IdentityList::Finish() { std::sort(overflow_.begin(), overflow_.end()); }

FileIdentity IdentityList::operator[](std::size_t i) const {
    FileIdentity identity{device_, stored_[i].inode, stored_[i].size, stored_[i].modified_ns};
    const std::uint8_t index = device_index_[i];
    if (index == kElsewhere) {
        // Device 0 is the least there is, which makes the search stop at file i's own entry.
        identity.device = std::lower_bound(overflow_.begin(), overflow_.end(),
                                           std::pair<std::size_t, std::uint64_t>{i, 0})
                              ->second;
    } else if (index > 0) {
        identity.device = other_devices_[index - 1];
    }
    return identity;
}

}  // namespace quillomate
