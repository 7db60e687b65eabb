#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/file_system.h"

namespace quillomate {

// The identities of a folder's files in 25 bytes each instead of 32: the
// devices are held apart, as the files of one folder share one or a few
// (overlay file systems report the layer a file comes from).
class IdentityList {
  public:
    // `device`: the one most files are expected on.
    IdentityList(std::size_t count, std::uint64_t device);

    // Safe from several threads at once for different files; `lock` guards
    // the devices other than the expected one.
    void Set(std::size_t i, const FileIdentity& identity, std::mutex& lock);
    // After the last Set, before the first look.
    void Finish();

    FileIdentity operator[](std::size_t i) const;
    std::size_t size() const { return stored_.size(); }

  private:
    static constexpr std::uint8_t kElsewhere = 255;  // in overflow_

    struct Stored {
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modified_ns = 0;
    };

    std::uint64_t device_;  // index 0, read without the lock
    std::vector<Stored> stored_;
    std::vector<std::uint8_t> device_index_;
    std::vector<std::uint64_t> other_devices_;                     // indices 1..254
    std::vector<std::pair<std::size_t, std::uint64_t>> overflow_;  // file, device; sorted
};

}  // namespace quillomate
