// A seeded mutation loop over valid inputs, for the readers of bytes the
// program did not write itself (or wrote and may find damaged): every input
// is made again from the seed and its number alone, so a failure names the
// two and can be replayed. Bounded in count and time, so that it runs in
// every test run; QUILLOMATE_FUZZ_ITERATIONS, QUILLOMATE_FUZZ_SECONDS and
// QUILLOMATE_FUZZ_SEED make a longer or another run.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace quillomate::fuzz {

// How long a run goes on: `iterations` inputs, or `time`, whichever ends
// first.
struct Budget {
    std::uint64_t iterations = 0;
    std::chrono::milliseconds time{0};
    std::uint64_t seed = 0;
};

// The budget of a test run, or what the environment asks for.
Budget BudgetFromEnvironment();

// Inputs made from `seeds` by a few mutations each: bit flips, bytes put in
// or taken out, a cut, a splice of two seeds, a number replaced by an
// extreme (as digits, and as 1 to 8 bytes either way round).
class Mutator {
  public:
    explicit Mutator(std::vector<std::string> seeds) : seeds_(std::move(seeds)) {}

    // Input `iteration` of the run with `seed`: the same every time.
    std::string Make(std::uint64_t seed, std::uint64_t iteration) const;

  private:
    void Mutate(std::string& input, std::mt19937_64& random) const;

    std::vector<std::string> seeds_;
};

// `input` with its bytes outside printable ASCII as \xHH: a failing input,
// told so that it can be copied into a test.
std::string Escaped(std::string_view input);

// Calls `check(input, iteration)` on the mutated inputs of `budget`;
// returns how many were checked. `check` reports its own failures and
// returns false to end the run.
std::uint64_t Run(
    const Mutator& mutator, const Budget& budget,
    const std::function<bool(const std::string& input, std::uint64_t iteration)>& check);

}  // namespace quillomate::fuzz
