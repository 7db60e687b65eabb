// Real disk access: each test gets its own folder under the system's temporary
// directory, removed again afterwards. One implementation per OS
// (temp_folder_posix.cpp, temp_folder_win32.cpp), names in UTF-8 on both.
#pragma once

#include <cstdint>
#include <ctime>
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

    // Creates (or overwrites) a file with these bytes.
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    // Gives a file a last-write time, seconds since 1970 UTC and a part of a
    // second (Windows keeps it to 100 ns).
    void SetModified(const std::string& name, std::time_t utc, long nanoseconds = 0) const;
    void Delete(const std::string& name) const;
    // A hidden file the system lists as such: on Linux ".<name>", on Windows
    // <name> with the hidden attribute. Returns the name made.
    std::string TouchHidden(const std::string& name) const;
    // An entry that takes a name yet is neither a plain file nor a folder:
    // on Linux a link to nowhere (`variant` 0) or a FIFO, on Windows a file
    // with the system attribute.
    void MakeOther(const std::string& name, int variant = 0) const;

  private:
    std::string path_;
};

// The DOS date key of a local time "YYYY-MM-DD HH:MM:SS".
std::int32_t DosKey(const std::string& local);

// Makes `path` the process's current directory; false when it cannot.
bool ChangeDirectory(const std::string& path);

// Whether the tests run on Windows, and whether that Windows is wine, which
// differs in a few things the tests then skip or adapt.
bool OnWindows();
bool UnderWine();

}  // namespace quillomate::testing
