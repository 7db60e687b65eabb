// How the process holds its memory. The listing of a big folder makes arrays
// of megabytes that live for one step (the sort, the plan's table).
#pragma once

#include <cstddef>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace quillomate {

// glibc keeps the memory of such an array once it is freed (its threshold for
// giving a block a mapping of its own rises to the largest block freed), and
// a big folder would hold on to its peak: a fixed threshold gives them back.
inline void ReturnBigBlocksAtOnce() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
}

}  // namespace quillomate
