// Real disk access: each test gets its own folder under the system's temporary
// directory, removed again afterwards.
#pragma once

#include <cstdint>
#include <string>

namespace quillomate::testing {

class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Creates an empty file; `local` is a local time "YYYY-MM-DD HH:MM:SS" for
    // its last-write time, or empty to keep the time of creation.
    void Touch(const std::string& name, const std::string& local = {}) const;
    void MakeFolder(const std::string& name) const;
    bool Exists(const std::string& name) const;

  private:
    std::string path_;
};

// The DOS date key of a local time "YYYY-MM-DD HH:MM:SS".
std::int32_t DosKey(const std::string& local);

}  // namespace quillomate::testing
