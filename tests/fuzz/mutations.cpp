/*
 * Makes damaged inputs out of valid ones and feeds them to a check until the budget runs out. Run
 * asks Make for each input by its number; Make seeds a generator of its own, copies one of the
 * seeds and passes it through Mutate one to four times, each change working on the result of the
 * last. No state is kept between inputs, so any one can be made without those before it. The order
 * and number of random draws are part of what an iteration means: changing them changes the input
 * behind a reported number.
 */
#include "fuzz/mutations.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace quillomate::fuzz {
namespace {

// A few seconds each in the sanitized test build: long enough to reach past
// the seeds' first checks, short enough for every run of the tests.
constexpr std::uint64_t kIterations = 20000;
constexpr std::chrono::milliseconds kTime{3000};
constexpr std::uint64_t kSeed = 20240612;

// An unset or empty variable gives `otherwise`, and so does one with anything after its digits:
// "12x" is not read as 12.
std::uint64_t FromEnvironment(const char* name, std::uint64_t otherwise) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0') return otherwise;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    return *end == '\0' ? value : otherwise;
}

// Numbers where readers go wrong: the ends of the integer types and one
// past them, as digits.
constexpr std::string_view kExtremeDigits[] = {"0",
                                               "1",
                                               "",
                                               "255",
                                               "65536",
                                               "4294967295",
                                               "4294967296",
                                               "16777216",
                                               "9223372036854775807",
                                               "9223372036854775808",
                                               "-9223372036854775808",
                                               "18446744073709551615",
                                               "18446744073709551616",
                                               "99999999999999999999999999"};

// The same as bytes of a field 1, 2, 4 or 8 bytes wide.
constexpr std::uint64_t kExtremeValues[] = {0,
                                            1,
                                            8,
                                            16,
                                            0x7f,
                                            0x80,
                                            0xff,
                                            0x7fff,
                                            0x8000,
                                            0xffff,
                                            0x7fffffff,
                                            0x80000000,
                                            0xffffffff,
                                            0x7fffffffffffffff,
                                            0x8000000000000000,
                                            0xffffffffffffffff};

// Bytes that mean something to one of the formats: line ends, separators,
// digits, a JPEG marker's first byte.
constexpr std::string_view kTellingBytes{"\n :0-9\xff\0", 8};

template <typename T, std::size_t N>
const T& Pick(const T (&choices)[N], std::mt19937_64& random) {
    return choices[random() % N];
}

// A number from 0 to bound - 1, or 0 when there is nothing to choose from. Callers for whom the
// end is a valid place too pass the size plus one.
std::size_t Below(std::size_t bound, std::mt19937_64& random) {
    return bound == 0 ? 0 : static_cast<std::size_t>(random() % bound);
}

// A run of digits near `at` replaced; false when the input has none.
bool ReplaceDigits(std::string& input, std::size_t at, std::string_view by) {
    // Looks from `at` to the end first, then from the start up to `at`. In "a12b345", an `at` of 3
    // replaces 345; an `at` of 2 lies inside the first run and replaces only its 2, leaving the 1
    // in front.
    const auto is_digit = [&](std::size_t i) { return input[i] >= '0' && input[i] <= '9'; };
    std::size_t start = at;
    while (start < input.size() && !is_digit(start)) ++start;
    if (start == input.size()) {
        start = 0;
        while (start < at && !is_digit(start)) ++start;
        if (start == at) return false;
    }
    std::size_t end = start;
    while (end < input.size() && is_digit(end)) ++end;
    input.replace(start, end - start, by);
    return true;
}

void PutValue(std::string& input, std::size_t at, std::uint64_t value, std::size_t width,
              bool big_endian) {
    for (std::size_t i = 0; i < width; ++i) {
        // The value 0x7fff at width 2 is put as 7f ff in big-endian order and as ff 7f in the
        // other. Bytes beyond the width are dropped, so at width 1 only ff remains. The caller
        // sees to it that at + width stays within the input.
        const std::size_t shift = 8 * (big_endian ? width - 1 - i : i);
        input[at + i] = static_cast<char>((value >> shift) & 0xff);
    }
}

}  // namespace

Budget BudgetFromEnvironment() {
    Budget budget;
    budget.iterations = FromEnvironment("QUILLOMATE_FUZZ_ITERATIONS", kIterations);
    budget.time = std::chrono::milliseconds(FromEnvironment("QUILLOMATE_FUZZ_SECONDS", 0) * 1000);
    // Zero stands for both an unset variable and one set to 0, so neither gives a run without
    // time.
    if (budget.time.count() == 0) budget.time = kTime;
    budget.seed = FromEnvironment("QUILLOMATE_FUZZ_SEED", kSeed);
    return budget;
}

std::string Mutator::Make(std::uint64_t seed, std::uint64_t iteration) const {
    // The factor is odd, so different iterations never come to the same generator seed under one
    // `seed`.
    std::mt19937_64 random(seed ^ (iteration * 0x9e3779b97f4a7c15ull));
    std::string input = seeds_.empty() ? std::string() : seeds_[Below(seeds_.size(), random)];
    const int mutations = 1 + static_cast<int>(random() % 4);
    for (int m = 0; m < mutations; ++m) Mutate(input, random);
    return input;
}

void Mutator::Mutate(std::string& input, std::mt19937_64& random) const {
    // kKinds counts the kinds before it and bounds the draw below; a new kind goes in front of it.
    enum { kFlipBit, kInsertByte, kDeleteBytes, kCut, kSplice, kDigits, kBytes, kKinds };
    const std::size_t at = Below(input.size(), random);
    switch (random() % kKinds) {
        case kFlipBit:
            // For an empty input `at` is 0 and no valid index, hence the check.
            if (!input.empty()) input[at] = static_cast<char>(input[at] ^ (1 << (random() % 8)));
            return;
        case kInsertByte:
            input.insert(
                input.begin() + static_cast<std::ptrdiff_t>(Below(input.size() + 1, random)),
                random() % 2 ? kTellingBytes[Below(kTellingBytes.size(), random)]
                             : static_cast<char>(random()));
            return;
        case kDeleteBytes:
            // Takes out 1 to 16 bytes, fewer when the end comes first; on an empty input it does
            // nothing.
            input.erase(at, 1 + Below(16, random));
            return;
        case kCut:
            input.resize(Below(input.size() + 1, random));
            return;
        case kSplice: {
            if (seeds_.empty()) return;
            const std::string& other = seeds_[Below(seeds_.size(), random)];
            // Either side may come out empty, so the result can be just a head of this input or a
            // tail of the other.
            input = input.substr(0, at) + other.substr(Below(other.size() + 1, random));
            return;
        }
        case kDigits:
            // Without a digit to replace, the input gets an extreme value as bytes instead.
            if (ReplaceDigits(input, at, Pick(kExtremeDigits, random))) return;
            [[fallthrough]];
        case kBytes: {
            // 1, 2, 4 or 8 bytes. An input shorter than that stays as it is, which also keeps the
            // subtraction below from wrapping.
            const std::size_t width = std::size_t{1} << (random() % 4);
            if (input.size() < width) return;
            PutValue(input, Below(input.size() - width + 1, random), Pick(kExtremeValues, random),
                     width, random() % 2 == 0);
            return;
        }
    }
}

std::string Escaped(std::string_view input) {
    std::string text;
    for (const char c : input) {
        // Where char is signed, a byte such as 0xff would be negative and print with more than two
        // digits. The backslash is escaped as well, so that one in the input is not taken for the
        // start of an escape.
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '\\') {
            text += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            text += hex;
        }
    }
    return text;
}

std::uint64_t Run(
    const Mutator& mutator, const Budget& budget,
    const std::function<bool(const std::string& input, std::uint64_t iteration)>& check) {
    const auto until = std::chrono::steady_clock::now() + budget.time;
    std::uint64_t i = 0;
    // The clock is also read before the first input, so a time of zero checks none; a run may go
    // up to 64 inputs past its time.
    for (; i < budget.iterations; ++i) {
        // The clock is asked now and then: it costs more than a small input.
        if (i % 64 == 0 && std::chrono::steady_clock::now() >= until) break;
        // The failing input counts as checked: a failure at number 0 returns 1.
        if (!check(mutator.Make(budget.seed, i), i)) return i + 1;
    }
    return i;
}

}  // namespace quillomate::fuzz
