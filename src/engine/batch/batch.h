// The lines a batch writes: an error line for each failed rename with the
// reason it failed, and what the batch came to (summary, cancelled, taken
// back).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace quillomate {

// A failed rename's explanation is given in characters over this.
inline constexpr std::size_t kNameLengthLimit = 160;

using LineSink = std::function<void(const std::string& line)>;

// Why the rename to `new_name` failed, as far as it can be told; may be empty.
std::string FailureReason(Directory* folder, std::string_view new_name);

// A name longer than its folder's file system takes: its length and the
// limit, both in the file system's measure (`unit`).
struct NameOverLimit {
    std::size_t length = 0;
    std::size_t limit = 0;
    std::string_view unit = "bytes";
};

// The file system's limit on the length of `name` in `folder`, where the name
// is over it.
std::optional<NameOverLimit> OverLimit(const Directory& folder, std::string_view name);

// The reason's text from what the folder told: the system refused the name,
// a file (not a folder) of that name exists, or the name is longer than the
// file system takes. Only a name within the file system's limit is measured
// against kNameLengthLimit: over the real limit, that limit is the reason.
std::string ComposeFailureReason(std::string_view new_name, bool refused, bool file_exists,
                                 std::optional<NameOverLimit> over_limit = std::nullopt);

// "003: <reason> "old" => "new"", the names with their control characters
// escaped so that the line stays one line.
std::string ErrorLine(std::size_t position, std::string_view reason, std::string_view old_name,
                      std::string_view new_name);

// "No errors. 3 filenames changed."
std::string SummaryLine(std::size_t count);

// What an undo or a take-back came to: "3 files have their old names again."
std::string TakenBackLine(std::size_t moved);

// Why a taken-back batch stays undoable: `count` of its files were found
// under neither of their names.
std::string UnaccountedLine(std::size_t count);

// A batch stopped by the user: "Cancelled: 3 of 10 files renamed."
std::string CancelledLine(std::size_t renamed, std::size_t total);

// Why an undecided row (RenameRule::Undecided) is left as it is.
std::string UndecidedNumberReason();

// Why a file keeps its name: it is not the file the batch planned for (it
// was replaced or edited after the folder was read).
std::string ChangedSinceReadReason();

// Why a file keeps its name with its shot (shots.h): `failed`, a file of
// the shot `shot`, could not be renamed.
std::string HeldBackReason(std::string_view shot, std::string_view failed);

}  // namespace quillomate
