// Work on every file of a big folder, shared among the cores: a look at each
// file costs a system call, and the calls of different files do not wait for
// one another.
#pragma once

#include <algorithm>
#include <cstddef>
#include <thread>
#include <vector>

namespace quillomate {

// Calls `work(begin, end)` on consecutive shares of [0, count), at the same
// time on up to four threads; on the calling thread alone below 4096 (not
// worth a thread, and a small folder's calls stay in order).
template <typename Work>
void ShareAmongCores(std::size_t count, const Work& work) {
    const std::size_t threads =
        count < 4096 ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4);
    const std::size_t share = (count + threads - 1) / threads;
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back(work, std::min(count, t * share), std::min(count, (t + 1) * share));
    work(0, std::min(count, share));
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace quillomate
