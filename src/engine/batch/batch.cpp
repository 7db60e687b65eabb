/*
 * Words the lines a batch reports, from the reason for one failed rename to the closing count. For
 * a failure, the folder is first asked for plain facts, and a separate function turns those into
 * text without touching the folder. The finished reason is then set between the row number and the
 * two names. Reasons and closing lines pass through translation, while the frame of the error line
 * is fixed.
 */
#include "engine/batch/batch.h"

#include <optional>
#include <vector>

#include "engine/text/leading_number.h"
#include "engine/text/user_text.h"
#include "engine/text/utf8.h"

namespace quillomate {

// The questions build on each other: a refused name is not measured, and a name refused or over
// the limit is not looked up. At most one of the three facts therefore reaches the composer.
std::string FailureReason(Directory* folder, std::string_view new_name) {
    const bool refused = !new_name.empty() && folder != nullptr && !folder->CanHoldName(new_name);
    const std::optional<NameOverLimit> over_limit =
        refused || folder == nullptr ? std::nullopt : OverLimit(*folder, new_name);
    const bool exists = !refused && !over_limit && folder != nullptr && !new_name.empty() &&
                        folder->FileExists(std::string(new_name));
    return ComposeFailureReason(new_name, refused, exists, over_limit);
}

std::optional<NameOverLimit> OverLimit(const Directory& folder, std::string_view name) {
    if (!folder.NameTooLong(name)) return std::nullopt;
    // Length, limit and unit come from the same folder, so the two numbers compare directly. The
    // unit is a view, so its text must outlive the result.
    return NameOverLimit{folder.NameLength(name), folder.MaxNameBytes(), folder.NameLengthUnit()};
}

std::string ComposeFailureReason(std::string_view new_name, bool refused, bool file_exists,
                                 std::optional<NameOverLimit> over_limit) {
    std::string reason;
    // Refusal wins if a caller passes both flags.
    if (refused && !new_name.empty()) {
        reason = Translate("Batch", "Invalid filename:");
    } else if (file_exists && !new_name.empty()) {
        reason = Translate("Batch", "File with the same name already exists:");
    }
    // The file systems count a name's length in bytes, Windows in characters.
    const auto too_long = [](std::string_view unit, std::size_t length, std::size_t limit) {
        // Any unit other than "chars" gets the bytes wording.
        return Fill(unit == "chars" ? Translate("Batch", "Filename too long, %1 chars (max. %2):")
                                    : Translate("Batch", "Filename too long, %1 bytes (max. %2):"),
                    {std::to_string(length), std::to_string(limit)});
    };
    // Returning here keeps a second length out of the line: 100 characters of 3 bytes each against
    // a limit of 255 reads "300 bytes (max. 255)".
    if (over_limit)
        return reason + too_long(over_limit->unit, over_limit->length, over_limit->limit);
    const std::size_t length = CountCharacters(new_name);
    if (length > kNameLengthLimit) reason += too_long("chars", length, kNameLengthLimit);
    return reason;
}

std::string ErrorLine(std::size_t position, std::string_view reason, std::string_view old_name,
                      std::string_view new_name) {
    std::string line = FormatLeadingNumberWide("000", static_cast<std::int64_t>(position));
    // An empty reason leaves two spaces between the colon and the first quote.
    line += ": ";
    line += reason;
    line += " \"";
    line += EscapeControlCharacters(old_name);
    line += "\" => \"";
    line += EscapeControlCharacters(new_name);
    line += '"';
    return line;
}

// English has its own line for one; a translation's plural forms of the
// line for n cover every count, one included where its language wants.
std::string SummaryLine(std::size_t count) {
    return Translate("Batch", "No errors. %n filenames changed.", nullptr, count);
}

std::string TakenBackLine(std::size_t moved) {
    // Zero takes the counted form, not the singular.
    return moved == 1 ? Translate("Batch", "1 file has its old name again.")
                      : Translate("Batch", "%n files have their old names again.", nullptr, moved);
}

std::string UnaccountedLine(std::size_t count) {
    return count == 1
               ? Translate("Batch",
                           "1 file was found under neither name; the batch is kept, so that an "
                           "undo can try again.")
               : Translate("Batch",
                           "%n files were found under neither name; the batch is kept, so that "
                           "an undo can try again.",
                           nullptr, count);
}

std::string CancelledLine(std::size_t renamed, std::size_t total) {
    // The total fills %n and picks the plural form; the renamed count goes into %1 afterwards.
    return Fill(Translate("Batch", "Cancelled: %1 of %n files renamed.", nullptr, total),
                {NumberText(renamed)});
}

std::string UndecidedNumberReason() {
    // The closing colon leads into the quoted names that follow a reason in an error line.
    return Translate("Batch",
                     "The number at the start can be read in more than one way, the name is "
                     "left as it is:");
}

std::string ChangedSinceReadReason() {
    return Translate("Batch", "Changed since the folder was read, left as it is:");
}

std::string HeldBackReason(std::string_view shot, std::string_view failed) {
    // Both names are escaped before they go in, because the error line adds its reason unescaped
    // and a line break in a name would split it.
    return Fill(
        Translate("Batch", "The shot \"%1\" keeps its names, as \"%2\" could not be renamed:"),
        {EscapeControlCharacters(shot), EscapeControlCharacters(failed)});
}

}  // namespace quillomate
