// Names whose order by value is easy to get wrong, for each system's
// collation: every row is one folder's names in the order they must be
// listed under "Alphabetical, numbers by value".
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace quillomate::testing {

inline const std::vector<std::vector<std::string>>& NaturalOrderCases() {
    static const std::vector<std::vector<std::string>> cases = {
        {"a1", "a2", "a10", "a100"},
        // Leading zeros add nothing to the value; names of one value keep
        // their alphabetical order.
        {"a001", "a01", "a1", "a2", "a010", "a11"},
        // Runs past 64 and 128 bits.
        {"x18446744073709551615", "x18446744073709551616", "x99999999999999999999",
         "x100000000000000000000", "x340282366920938463463374607431768211457"},
        {"2.jpg", "10.jpg", "100a.jpg", "a.jpg"},
        {"photo", "photo2", "photo10", "photo10b"},
        {"A10", "a10", "B2", "b10"},
        {"IMG2.jpg", "img10.JPG", "Img11.jpg"},
        // Accents count after the numbers.
        {"\xc3\xa9"
         "2",
         "e10",
         "\xc3\xa9"
         "10"},
        {"a1b2", "a1b10", "a2b1", "a10b1"},
        // Latin, Greek, Cyrillic, each with its numbers by value.
        {"a2", "a10",
         "\xce\xb1"
         "2",
         "\xce\xb1"
         "10",
         "\xd1\x8f"
         "2",
         "\xd1\x8f"
         "10"},
    };
    return cases;
}

// `names` as the listing orders them by NaturalOrder: by the natural key,
// ties by the alphabetical key, then by bytes.
inline std::vector<std::string> InNaturalOrder(Collation& collation,
                                               std::vector<std::string> names) {
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const std::string na = collation.NaturalSortKey(a), nb = collation.NaturalSortKey(b);
        if (na != nb) return na < nb;
        const std::string sa = collation.SortKey(a), sb = collation.SortKey(b);
        if (sa != sb) return sa < sb;
        return a < b;
    });
    return names;
}

}  // namespace quillomate::testing
