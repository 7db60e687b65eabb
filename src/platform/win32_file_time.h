// FILETIME as one signed count, for arithmetic on Windows' file times.
#pragma once

#include <windows.h>

#include <cstdint>

namespace quillomate {

// FILETIME counts 100 ns from 1601; this is 1970 in those units.
inline constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;

inline std::int64_t Ticks(const FILETIME& time) {
    return static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) |
                                     time.dwLowDateTime);
}

inline FILETIME FileTime(std::int64_t ticks) {
    const auto bits = static_cast<std::uint64_t>(ticks);
    return FILETIME{static_cast<DWORD>(bits), static_cast<DWORD>(bits >> 32)};
}

}  // namespace quillomate
