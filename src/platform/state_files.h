// Small files of the program's own in a folder of the user's state folder
// (beside the journals), each replaced whole. One implementation per OS.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillomate {

class StateFiles {
  public:
    virtual ~StateFiles() = default;

    // The folder, for messages.
    virtual std::string Location() const = 0;

    // The bytes of the file `name`; nullopt when it is missing, is not a
    // plain file, cannot be read or is larger than `limit`.
    virtual std::optional<std::string> Read(const std::string& name, std::uint64_t limit) = 0;

    // Puts `bytes` under `name`, in place of what it held: written to a
    // file of its own, flushed, and renamed over the old one, so that a
    // crash leaves the old file or the new one, never part of one. The
    // folder is made when first written to. False when it cannot be.
    virtual bool Replace(const std::string& name, std::string_view bytes) = 0;

    struct Entry {
        std::string name;
        // The last write, in the system's own units: only compared.
        std::int64_t written = 0;
    };
    // The plain files whose names end in `suffix`, in no particular order.
    virtual std::vector<Entry> Entries(std::string_view suffix) = 0;

    virtual void Remove(const std::string& name) = 0;
};

// The files of `folder`; with an empty `folder` (no state folder) nothing is
// read or written.
std::unique_ptr<StateFiles> MakeStateFilesIn(const std::string& folder);

}  // namespace quillomate
