/*
 * Turns a finished listing into the texts the window shows. MakePreview settles an unreadable
 * folder first and an empty listing second, each with a warning and no example, so what follows
 * can rely on there being a first name. From there the count line grows by wrapping and appending,
 * and the example is built from that one name.
 */
#include "engine/batch/refresh.h"

#include "engine/text/leading_number.h"
#include "engine/text/user_text.h"

namespace quillomate {

Preview MakePreview(const NameList& names, std::string_view pattern_text, std::string_view mask,
                    std::int32_t start, std::size_t failures, bool unreadable, bool replace,
                    const NumberReadings* readings, std::optional<std::size_t> shots) {
    Preview preview;
    const std::string pattern(pattern_text);
    if (unreadable) {
        preview.count_line = Translate("Preview", "This directory cannot be read.");
        preview.nothing_matches = true;
        return preview;
    }
    if (names.empty()) {
        preview.count_line =
            Fill(Translate("Preview", "No file with type %1 in this directory."), {pattern});
        preview.nothing_matches = true;
        return preview;
    }
    // "files" also for one file, as the program always said; a translation
    // has its plural forms.
    preview.count_line =
        Fill(Translate("Preview", "%n files( with type %1)", nullptr, names.size()), {pattern});
    // English has its own line for one shot, as for one file taken back.
    if (shots)
        preview.count_line =
            Fill(*shots == 1 ? Translate("Preview", "1 shot, %1")
                             : Translate("Preview", "%n shots, %1", nullptr, *shots),
                 {preview.count_line});
    // Added after the shots have wrapped the line, so the failures stand at its end.
    if (failures > 0)
        preview.count_line += Translate("Preview", ", %n cannot be renamed", nullptr, failures);
    const std::string_view first = names[0];
    if (replace && readings != nullptr && readings->Undecided(first)) {
        preview.example = first;  // left as it is
        return preview;
    }
    const auto number =
        readings != nullptr ? readings->Length(mask, first) : LeadingNumberLength(mask, first);
    // With replace, a number of 5 bytes costs the name its first 5 bytes, and a name without a
    // number loses nothing; without replace the whole old name stays behind the new number.
    preview.example = FormatLeadingNumber(mask, start) +
                      std::string(first.substr(replace ? number.value_or(0) : 0));
    return preview;
}

std::optional<std::size_t> FirstForbiddenInMask(std::string_view mask) {
    const std::size_t at = mask.find_first_of("\\/:*?\"<>|");
    if (at == std::string_view::npos) return std::nullopt;
    return at;
}

}  // namespace quillomate
