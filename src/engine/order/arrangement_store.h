// Each folder's own order (the names as the user arranged them) kept from one
// start to the next: a file per folder in the "orders" folder beside the
// journals, named by a hash of the folder's path. Only the folders arranged
// last are kept (kKeptArrangements); the oldest file goes first.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/state_files.h"

namespace quillomate {

inline constexpr std::size_t kKeptArrangements = 50;

// The file's text: a heading line, the count of names, the folder's path and
// each name ended by a NUL (which no name or path holds, while "\n" and bytes
// that are not UTF-8 may be in them), and a check sum of all before it, so
// that a file cut short, spoilt or of something else is told from one the
// program wrote.
std::string ArrangementText(std::string_view folder, const std::vector<std::string>& names);
// The names, or nullopt where `text` is no whole arrangement of `folder`.
std::optional<std::vector<std::string>> ReadArrangementText(std::string_view text,
                                                            std::string_view folder);
// The file name of a folder's arrangement.
std::string ArrangementFileName(std::string_view folder);

class ArrangementStore {
  public:
    using Names = std::shared_ptr<const std::vector<std::string>>;

    // With null `files` nothing is kept.
    explicit ArrangementStore(std::unique_ptr<StateFiles> files,
                              std::size_t kept = kKeptArrangements);
    // Writes what is still to be written first.
    ~ArrangementStore();
    ArrangementStore(const ArrangementStore&) = delete;
    ArrangementStore& operator=(const ArrangementStore&) = delete;

    // The arrangement kept for `folder`; null where there is none, or its
    // file cannot be read, is damaged or is another folder's.
    Names Load(const std::string& folder);
    // Kept for `folder`, written off the caller's thread: a window's thread
    // never waits for the disk. A later Save of the folder before the
    // write replaces it.
    void Save(const std::string& folder, Names names);
    // Waits until everything saved is written.
    void Flush();

  private:
    void Run();
    void Write(const std::string& folder, const std::vector<std::string>& names);

    std::unique_ptr<StateFiles> files_;
    std::size_t kept_;
    std::mutex mutex_;
    std::condition_variable wake_, written_;
    std::map<std::string, Names> waiting_;  // by folder
    bool writing_ = false;
    bool stopping_ = false;
    std::thread writer_;  // started by the first Save
};

}  // namespace quillomate
