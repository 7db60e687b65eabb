// What a refresh of the main window shows, decided without the window: the
// count line, the example name, and the mask's first forbidden character.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/batch/number_readings.h"
#include "engine/listing/name_store.h"

namespace quillomate {

struct Preview {
    std::string count_line;
    bool nothing_matches = false;  // the count line is a warning, and there is no example
    std::string example;           // empty when nothing matches
};

// `names` is the listing in its alphabetical order: the example is the new
// name of its first file, whatever order the batch numbers in. `failures`,
// the renames the plan says will fail, is named in the count line when any.
// A folder whose listing failed (`unreadable`) says so instead of counting.
// With `replace`, the example's number takes the place of one the mask wrote,
// read as `readings` settled it. With shots together, `shots` is how many
// shots the names are, which the count line names before the files.
Preview MakePreview(const NameList& names, std::string_view pattern_text, std::string_view mask,
                    std::int32_t start, std::size_t failures = 0, bool unreadable = false,
                    bool replace = false, const NumberReadings* readings = nullptr,
                    std::optional<std::size_t> shots = std::nullopt);

// The byte position of the first character of `mask` that a file name cannot
// hold (\ / : * ? " < > |), if any. They are all ASCII, so removing that one
// byte never cuts a multi-byte character.
std::optional<std::size_t> FirstForbiddenInMask(std::string_view mask);

}  // namespace quillomate
