// Work on every file of a big folder, shared among the cores: a look at each
// file costs a system call (or a file read), and those of different files do
// not wait for one another.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <system_error>
#include <thread>
#include <vector>

namespace quillomate {

// Looks at files' metadata come this many to a run: a folder smaller than
// that is not worth a thread, and its calls stay in order.
inline constexpr std::size_t kFilesPerRun = 4096;

// Calls `work(begin, end)` for runs of up to `run` consecutive items of
// [0, count), handed out from one counter to as many threads as there are
// cores (never more than there are runs), so that a slow item holds up only
// its own run. Fewer than `run` items stay on the calling thread.
template <typename Work>
void ShareAmongCores(std::size_t count, std::size_t run, const Work& work) {
    if (count == 0) return;
    std::atomic<std::size_t> next{0};
    const auto take_runs = [&] {
        for (;;) {
            const std::size_t first = next.fetch_add(run);
            if (first >= count) return;
            work(first, std::min(count, first + run));
        }
    };
    const std::size_t threads = std::min<std::size_t>(
        std::max(1u, std::thread::hardware_concurrency()), (count + run - 1) / run);
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back(take_runs);
        } catch (const std::system_error&) {
            break;  // fewer threads then; this one still takes every run left
        }
    }
    take_runs();
    for (std::thread& helper : helpers) helper.join();
}

}  // namespace quillomate
