#include "engine/batch/number_readings.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "engine/text/leading_number.h"

namespace quillomate {

std::optional<std::size_t> NumberReadings::Length(std::string_view mask,
                                                  std::string_view name) const {
    if (!empty()) {
        if (undecided_.contains(name)) return std::nullopt;
        if (const auto found = decided_.find(name); found != decided_.end()) return found->second;
    }
    return LeadingNumberLength(mask, name);
}

void NumberReadings::ReadLike(std::string_view name, std::string_view like) {
    if (empty()) return;
    if (undecided_.contains(like)) undecided_.emplace(name);
    if (const auto found = decided_.find(like); found != decided_.end())
        decided_.emplace(std::string(name), found->second);
}

namespace {

// The readings of `name` that agree with `old_name`, the name it had before
// its number was written: put in front of that name, or in place of a
// number the mask wrote there.
std::vector<std::size_t> AgreeingReadings(std::string_view mask, std::string_view name,
                                          const std::vector<std::size_t>& lengths,
                                          std::string_view old_name) {
    const std::vector<std::size_t> old_lengths = LeadingNumberReadings(mask, old_name);
    std::vector<std::size_t> agreeing;
    for (const std::size_t length : lengths) {
        const std::string_view rest = name.substr(length);
        bool agrees = rest == old_name;
        for (const std::size_t old_length : old_lengths)
            agrees = agrees || rest == old_name.substr(old_length);
        if (agrees) agreeing.push_back(length);
    }
    return agreeing;
}

// A name whose number can be read more than one way, and those ways.
struct OpenName {
    std::uint32_t row;
    std::vector<std::size_t> lengths;
};

// The names whose number can be read more than one way; `numbered` hears
// how many have a number at all.
std::vector<OpenName> OpenNames(std::string_view mask, const NameList& names,
                                std::size_t& numbered) {
    std::vector<OpenName> open;
    numbered = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Most names have one reading or none: the first one found tells.
        const auto first = LeadingNumberLength(mask, names[i]);
        if (!first) continue;
        ++numbered;
        const std::string_view name = names[i];
        if (*first < name.size() && name[*first] >= '0' && name[*first] <= '9') {
            std::vector<std::size_t> lengths = LeadingNumberReadings(mask, name);
            if (lengths.size() > 1)
                open.push_back(OpenName{static_cast<std::uint32_t>(i), std::move(lengths)});
        }
    }
    return open;
}

// A number a numbered name may hold.
struct Candidate {
    std::uint64_t value;
    std::uint32_t name;  // numbered names first, then the open ones
    std::uint32_t length;
};

// Every numbered name's possible numbers, sorted by value; `first_open`
// hears the first open name's number among the names.
std::vector<Candidate> Candidates(std::string_view mask, const NameList& names,
                                  const std::vector<OpenName>& open, const NumberReadings& readings,
                                  std::uint32_t& first_open) {
    std::vector<Candidate> candidates;
    std::vector<bool> is_open(names.size(), false);
    for (const OpenName& name : open) is_open[name.row] = true;
    std::uint32_t next = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (is_open[i]) continue;
        const std::string_view name = names[i];
        const auto length = readings.Length(mask, name);
        if (!length) continue;
        const auto value = LeadingNumberValue(mask, name, *length);
        if (value)
            candidates.push_back(Candidate{*value, next, static_cast<std::uint32_t>(*length)});
        ++next;
    }
    first_open = next;
    for (const OpenName& name : open) {
        for (const std::size_t length : name.lengths) {
            const auto value = LeadingNumberValue(mask, names[name.row], length);
            if (value)
                candidates.push_back(Candidate{*value, next, static_cast<std::uint32_t>(length)});
        }
        ++next;
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.value < b.value; });
    return candidates;
}

// The run: a window [v, v + numbered) of the sorted `candidates` in which
// each name has exactly one number and no two names share one. Where
// exactly one such window exists, where it begins; else nullopt.
std::optional<std::size_t> OnlyRun(const std::vector<Candidate>& candidates, std::size_t numbered) {
    const std::uint64_t span = numbered;
    std::vector<std::uint32_t> in_window(numbered, 0);
    std::size_t covered = 0;  // names with a number in the window
    std::size_t end = 0;
    std::optional<std::size_t> run_begin;
    for (std::size_t begin = 0; begin < candidates.size(); ++begin) {
        if (begin > 0 && --in_window[candidates[begin - 1].name] == 0) --covered;
        const std::uint64_t last = candidates[begin].value + (span - 1);
        for (; end < candidates.size() && candidates[end].value <= last; ++end)
            if (in_window[candidates[end].name]++ == 0) ++covered;
        if (begin > 0 && candidates[begin].value == candidates[begin - 1].value) continue;
        if (covered != numbered || end - begin != numbered) continue;
        bool distinct = true;
        for (std::size_t k = begin + 1; k < end && distinct; ++k)
            distinct = candidates[k].value != candidates[k - 1].value;
        if (!distinct) continue;
        if (run_begin) return std::nullopt;  // several
        run_begin = begin;
    }
    return run_begin;
}

// The journal of the batch that wrote a number, where it is still kept,
// tells how that batch read it: `decide(name, length)` hears the open names
// it settles, which leave `open`.
template <typename Decide>
void ReadAsWritten(std::string_view mask, const NameList& names, const WrittenFrom& written_from,
                   std::vector<OpenName>& open, Decide&& decide) {
    std::vector<std::string> asked;
    for (const OpenName& name : open) asked.emplace_back(names[name.row]);
    const auto known = written_from(asked);
    std::erase_if(open, [&](const OpenName& name) {
        const auto old = known.find(std::string(names[name.row]));
        if (old == known.end()) return false;
        const auto agreeing = AgreeingReadings(mask, names[name.row], name.lengths, old->second);
        if (agreeing.size() != 1) return false;
        decide(name, agreeing.front());
        return true;
    });
}

}  // namespace

NumberReadings ReadNumbers(std::string_view mask, const NameList& names,
                           const WrittenFrom& written_from) {
    NumberReadings readings;
    // Only a mask that ends in a place lets digits run on into the name.
    if (!mask.empty() && mask.back() != '0') return readings;
    std::size_t numbered = 0;
    std::vector<OpenName> open = OpenNames(mask, names, numbered);
    if (open.empty()) return readings;

    const auto decide = [&](const OpenName& name, std::size_t length) {
        readings.decided_.emplace(std::string(names[name.row]), length);
    };
    std::uint32_t first_open = 0;
    const std::vector<Candidate> candidates = Candidates(mask, names, open, readings, first_open);
    if (const std::optional<std::size_t> run = OnlyRun(candidates, numbered)) {
        for (std::size_t k = *run; k < *run + numbered; ++k) {
            const Candidate& c = candidates[k];
            if (c.name >= first_open) decide(open[c.name - first_open], c.length);
        }
        return readings;
    }
    // No run. The journals are asked only here, as a big batch's journal is
    // long and the window plans at every keystroke.
    if (written_from) ReadAsWritten(mask, names, written_from, open, decide);
    for (const OpenName& name : open) readings.undecided_.emplace(names[name.row]);
    return readings;
}

}  // namespace quillomate
