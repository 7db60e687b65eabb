// Where a mask ends in a digit place, the digits of a number and those of
// the name after it run together: under "0000", "10000IMG.jpg" is 1000
// before "0IMG.jpg" or 10000 before "IMG.jpg". A batch that replaces or
// removes such numbers settles each name's reading from what is known, and
// leaves alone a name it cannot settle rather than guess.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/listing/name_store.h"

namespace quillomate {

class NumberReadings {
  public:
    // The length of the number `mask` wrote at the start of `name`; nullopt
    // where it has none, or where it cannot be told (Undecided).
    std::optional<std::size_t> Length(std::string_view mask, std::string_view name) const;
    // Whether `name` has several readings and none could be settled.
    bool Undecided(std::string_view name) const {
        return !undecided_.empty() && undecided_.contains(name);
    }
    bool empty() const { return decided_.empty() && undecided_.empty(); }
    // `name` reads as `like` does: a file of the same shot, whose number
    // runs on into the same digits.
    void ReadLike(std::string_view name, std::string_view like);

  private:
    friend NumberReadings ReadNumbers(
        std::string_view mask, const NameList& names,
        const std::function<std::unordered_map<std::string, std::string>(
            const std::vector<std::string>&)>& written_from);
    // Looked up by a view: a batch asks for every row it renames.
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    std::unordered_map<std::string, std::size_t, Hash, std::equal_to<>> decided_;
    std::unordered_set<std::string, Hash, std::equal_to<>> undecided_;
};

// For the names given, the name each had before the batch that gave it its
// present name, where that is known (a kept journal of the folder).
using WrittenFrom =
    std::function<std::unordered_map<std::string, std::string>(const std::vector<std::string>&)>;

// The readings of the names of `names` that have more than one under `mask`:
// the one that makes the numbers of `names` a single run of distinct
// numbers, where exactly one reading does; else the one that agrees with
// the name the file had before its number was written (`written_from`).
// The others stay undecided.
NumberReadings ReadNumbers(std::string_view mask, const NameList& names,
                           const WrittenFrom& written_from = {});

}  // namespace quillomate
