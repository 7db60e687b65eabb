// How a batch makes each row's new name from its old one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/batch/number_readings.h"
#include "engine/batch/rename_rows.h"

namespace quillomate {

// The remove batch keeps at most this many characters of a name.
inline constexpr std::size_t kRemovedNameLimit = 1000;

// The new names of a batch's rows.
struct RenameRule {
    BatchKind kind = BatchKind::kAdd;
    // kAdd: the leading-number text of the mask and start + row in front of
    // the old name.
    std::string mask;
    std::int32_t start = 1;
    // kRemove: the old name after its first `count` characters, at most
    // kRemovedNameLimit characters of it.
    std::int32_t count = 0;
    // kRemove: instead of `count` characters, the number `mask` wrote at the
    // start of the name (LeadingNumberLength); a name without one keeps it.
    // kAdd: the number `mask` wrote at the start of the name is replaced by
    // the new one instead of a second one going in front.
    bool mask_number = false;
    // With `mask_number`: how names whose number runs on into their digits
    // read (ReadNumbers); without it, every name's shortest reading.
    std::shared_ptr<const NumberReadings> readings;
    // kAdd with shots together: element i is the shot ordinal row i's
    // number counts (OrderedList::shots); null: the row's own.
    std::shared_ptr<const std::vector<std::uint32_t>> numbers;

    static RenameRule Add(std::string_view mask, std::int32_t start) {
        return RenameRule{BatchKind::kAdd, std::string(mask), start, 0, false, nullptr, nullptr};
    }
    static RenameRule Remove(std::int32_t count) {
        return RenameRule{BatchKind::kRemove, {}, 1, count, false, nullptr, nullptr};
    }
    static RenameRule RemoveMaskNumber(std::string_view mask) {
        return RenameRule{BatchKind::kRemove, std::string(mask), 1, 0, true, nullptr, nullptr};
    }
    static RenameRule Renumber(std::string_view mask, std::int32_t start) {
        return RenameRule{BatchKind::kAdd, std::string(mask), start, 0, true, nullptr, nullptr};
    }

    // Whether the row of `old_name` is left as it is: its number cannot be
    // told from the digits after it.
    bool Undecided(std::string_view old_name) const {
        return mask_number && readings && readings->Undecided(old_name);
    }

    std::string NewName(std::string_view old_name, std::size_t row) const {
        std::string name;
        NewNameInto(name, old_name, row);
        return name;
    }
    // As NewName, into `name`, whose room a loop over the rows reuses.
    void NewNameInto(std::string& name, std::string_view old_name, std::size_t row) const;

  private:
    std::size_t NumberLength(std::string_view old_name) const;
};

}  // namespace quillomate
