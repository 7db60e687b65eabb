/*
 * Makes one row's new name by trying the cases in order: a name left as it is, a mask number
 * removed, a count removed, and last a number put in front.
 */
#include "engine/batch/rename_rule.h"

#include "engine/text/leading_number.h"
#include "engine/text/utf8.h"

namespace quillomate {

std::size_t RenameRule::NumberLength(std::string_view old_name) const {
    return (readings ? readings->Length(mask, old_name) : LeadingNumberLength(mask, old_name))
        .value_or(0);
}

// old_name must not point into name, which the add case overwrites before it reads old_name.
void RenameRule::NewNameInto(std::string& name, std::string_view old_name, std::size_t row) const {
    if (Undecided(old_name)) {
        name.assign(old_name);
        return;
    }
    if (kind == BatchKind::kRemove && mask_number) {
        name.assign(old_name.substr(NumberLength(old_name)));
        return;
    }
    if (kind == BatchKind::kRemove) {
        const std::size_t skip = count > 0 ? static_cast<std::size_t>(count) : 0;
        name.assign(SliceCharacters(old_name, skip, kRemovedNameLimit));
        return;
    }
    const std::size_t counted = numbers ? (*numbers)[row] : row;
    // Widened before the sum: start 2147483647 with counted 1 gives 2147483648 instead of
    // overflowing.
    name.assign(
        FormatLeadingNumberWide(mask, std::int64_t{start} + static_cast<std::int64_t>(counted)));
    name.append(mask_number ? old_name.substr(NumberLength(old_name)) : old_name);
}

}  // namespace quillomate
