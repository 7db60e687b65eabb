// The check sum the program's own state files end with (journals, kept
// arrangements): the same on every system and build, unlike std::hash.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillomate {

inline constexpr std::uint64_t kFnvBasis = 14695981039346656037ull;

// FNV-1a, 64 bits, continued from `hash` over `bytes`: a long text can be
// summed piece by piece.
inline std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = kFnvBasis) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// `value` as sixteen lower-case hexadecimal digits.
inline std::string Hex16(std::uint64_t value) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

}  // namespace quillomate
