// A fixture for tests on the system's own file system: a fresh folder of
// their own, the system's file system and the locale's collation.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/listing/listing.h"
#include "platform/file_system.h"
#include "support/temp_folder.h"

namespace quillomate::testing {

class RealFolderTest : public ::testing::Test {
  protected:
    // The names a listing of the folder shows for `pattern_text`.
    std::vector<std::string> List(const std::string& pattern_text) {
        Listing listing(*fs, *collation);
        listing.ApplyFilePath(dir.path());
        listing.SetPatternText(pattern_text);
        return listing.Names().Strings();
    }

    TempFolder dir;
    std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
    std::unique_ptr<Collation> collation = MakeLocaleCollation();
};

}  // namespace quillomate::testing
