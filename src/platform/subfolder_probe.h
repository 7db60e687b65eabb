// Whether a folder has a subfolder worth an expand arrow in the folder tree.
#pragma once

#include <string>

namespace quillomate {

// True when `path` holds at least one folder that FileSystem::Subfolders
// would list (not hidden; links to folders included). Reads the folder's
// names only up to the first such folder, and stats only entries whose kind
// the directory itself does not tell. False when the folder cannot be read.
bool HasVisibleSubfolder(const std::string& path);

}  // namespace quillomate
