// What the folder tree takes from the system it runs on: the places its
// desktop node holds besides the desktop's own folders, and how that
// system writes and resolves folder paths. One file per system.
#pragma once

#include <QString>
#include <string>
#include <vector>

namespace quillomate::ui {

struct FolderPlace {
    QString label;
    std::string path;
};

// After the desktop's folders, in this order. `home` is the user's folder.
std::vector<FolderPlace> PlacesBesideDesktop(const std::string& home);

// The folder `name` inside `folder`.
std::string JoinFolderPath(const std::string& folder, const std::string& name);

// The tree's label for the folder `path` when it is the tree's top.
QString FolderLabel(const std::string& path);

// The path the file system is to enter for a typed folder path; `current` is
// the process's current directory, against which relative paths count.
std::string TypedFolderPath(const std::string& typed, const std::string& current);

}  // namespace quillomate::ui
