/*
 * Finds which files of a folder belong to one shot by cutting extensions off their names, and
 * rearranges sorted positions so that a shot's files stand together. GroupShots gives each name a
 * shot number, pictures first and sidecars after; GroupByShot turns a sorted order of files into
 * an order of shots and hands it to GroupInShotOrder, which lays out the files. Shot numbers index
 * the arrays there, so they must stay below the shot count passed along.
 */
#include "engine/order/shots.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

namespace quillomate {
namespace {

// `name`'s extension (after the last dot), empty where WithoutExtension
// keeps the name whole.
std::string_view ExtensionOf(std::string_view name) {
    const std::string_view stem = WithoutExtension(name);
    // The stem is the front part of the name, so equal sizes mean nothing was cut. For "a." the
    // start is 2, the name's size, which substr accepts and answers with an empty extension.
    return stem.size() == name.size() ? std::string_view() : name.substr(stem.size() + 1);
}

// Whether `extension` looks like one a program writes: a few letters and
// digits ("CR2", "jpeg"), not the rest of a name with dots in it.
bool LooksLikeExtension(std::string_view extension) {
    // all_of holds for an empty range, so emptiness needs its own test.
    return !extension.empty() && extension.size() <= 5 &&
           std::all_of(extension.begin(), extension.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
           });
}

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

}  // namespace

bool IsSidecar(std::string_view name) {
    static constexpr std::array<std::string_view, 5> kSidecars = {"xmp", "aae", "thm", "pp3",
                                                                  "dop"};
    const std::string_view extension = ExtensionOf(name);
    return std::any_of(kSidecars.begin(), kSidecars.end(), [&](std::string_view sidecar) {
        return EqualIgnoringAsciiCase(extension, sidecar);
    });
}

std::string_view WithoutExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return name;
    return name.substr(0, dot);
}

// Only the name is looked at, not what lies beside it: "IMG_1.CR2.xmp" loses both endings, while
// "Trip.morning.xmp" keeps "Trip.morning", as seven letters are too many for an extension.
std::string_view CommonName(std::string_view name) {
    const std::string_view stem = WithoutExtension(name);
    if (!IsSidecar(name) || !LooksLikeExtension(ExtensionOf(stem))) return stem;
    return WithoutExtension(stem);
}

std::string_view ShotNameAt(const OrderedList& list, std::size_t i) {
    const auto [first, end] = list.ShotRows(i);
    for (std::size_t k = first; k < end; ++k)
        if (!IsSidecar(list.names[k])) return CommonName(list.names[k]);
    return CommonName(list.names[first]);
}

ShotGroups GroupShots(const NameList& names, const Directory* fold) {
    const std::size_t size = names.size();
    // Compared as the file system compares them.
    std::vector<std::string> folded;
    if (fold != nullptr) {
        // Sized once, before a view is taken: the map and the set below keep views of these
        // strings, which must not move.
        folded.resize(size);
        for (std::size_t i = 0; i < size; ++i) fold->FoldName(names[i], folded[i]);
    }
    const auto key = [&](std::size_t i) {
        return fold != nullptr ? std::string_view(folded[i]) : names[i];
    };
    ShotGroups groups;
    groups.shot_of.assign(size, 0);
    std::unordered_map<std::string_view, std::uint32_t> shot_named;
    std::unordered_set<std::string_view> pictures;  // the files that are no sidecar
    // The common name may be folded, so the spelling kept is cut from the first file's own name,
    // by a length measured on that name. A shot already in the map keeps its number and spelling.
    const auto shot = [&](std::string_view common, std::size_t first, std::size_t length) {
        const auto [at, added] =
            shot_named.emplace(common, static_cast<std::uint32_t>(groups.names.size()));
        if (added) groups.names.emplace_back(names[first].substr(0, length));
        return at->second;
    };
    std::vector<bool> sidecar(size);
    for (std::size_t i = 0; i < size; ++i) {
        sidecar[i] = IsSidecar(names[i]);
        if (sidecar[i]) continue;
        pictures.insert(key(i));
        const std::string_view common = WithoutExtension(key(i));
        groups.shot_of[i] = shot(common, i, WithoutExtension(names[i]).size());
    }
    // Only now, every picture's shot known, can a sidecar tell where it goes.
    for (std::size_t i = 0; i < size; ++i) {
        if (!sidecar[i]) continue;
        const std::string_view base = WithoutExtension(key(i));
        const std::string_view base_name = WithoutExtension(names[i]);
        const std::string_view base_stem = WithoutExtension(base);
        const std::size_t stem_length = WithoutExtension(base_name).size();
        // For "IMG_1.CR2.xmp" the base is "IMG_1.CR2". If that file exists, or only a shot "IMG_1"
        // does, the sidecar joins "IMG_1"; otherwise, as for "IMG_1.xmp", it takes the shot named
        // by its base, made here if there is none.
        const bool names_file = pictures.contains(base);
        const bool raw_gone = !shot_named.contains(base) && LooksLikeExtension(ExtensionOf(base)) &&
                              shot_named.contains(base_stem);
        if (names_file || raw_gone)
            groups.shot_of[i] = shot(base_stem, i, stem_length);
        else
            groups.shot_of[i] = shot(base, i, base_name.size());
    }
    return groups;
}

std::vector<std::uint32_t> GroupInShotOrder(const std::vector<std::uint32_t>& shot_order,
                                            const std::vector<std::uint32_t>& shot_of,
                                            std::size_t shot_count,
                                            std::vector<std::uint32_t>& row_shots) {
    // Each shot's files in the listing's order: a counting sort.
    std::vector<std::uint32_t> first(shot_count + 1, 0);
    // Counts go one slot up so that the running sums give each shot's start, with its end in the
    // next slot. For shot_of 0, 1, 0 first becomes 0, 2, 3 and members 0, 2, 1; the shot order 1,
    // 0 then gives positions 1, 0, 2 and row_shots 0, 1, 1.
    for (const std::uint32_t shot : shot_of) ++first[shot + 1];
    for (std::uint32_t s = 0; s < shot_count; ++s) first[s + 1] += first[s];
    std::vector<std::uint32_t> members(shot_of.size());
    {
        // A copy advances as files are written, since first is read again below.
        std::vector<std::uint32_t> next(first.begin(), first.end() - 1);
        for (std::size_t p = 0; p < shot_of.size(); ++p)
            members[next[shot_of[p]]++] = static_cast<std::uint32_t>(p);
    }
    std::vector<std::uint32_t> positions;
    positions.reserve(shot_of.size());
    row_shots.clear();
    row_shots.reserve(shot_of.size());
    std::uint32_t ordinal = 0;
    for (const std::uint32_t shot : shot_order) {
        // An empty shot is skipped before the ordinal rises, which keeps the ordinals without
        // gaps.
        if (first[shot] == first[shot + 1]) continue;
        for (std::uint32_t k = first[shot]; k < first[shot + 1]; ++k) {
            positions.push_back(members[k]);
            row_shots.push_back(ordinal);
        }
        ++ordinal;
    }
    return positions;
}

std::vector<std::uint32_t> GroupByShot(const std::vector<std::uint32_t>& order,
                                       const std::vector<std::uint32_t>& shot_of,
                                       std::size_t shot_count, const NameList& listed,
                                       ShotPlace place, bool reverse,
                                       std::vector<std::uint32_t>& row_shots) {
    constexpr std::uint32_t kUnplaced = static_cast<std::uint32_t>(-1);
    // Each shot's rank: where its first picture comes, else its first file.
    std::vector<std::uint32_t> rank(shot_count, kUnplaced), any_rank(shot_count, kUnplaced);
    // Here r is a place in the sorted order and p a position in the listing. For the order x.xmp,
    // b.jpg, x.jpg, kFirstPicture ranks x at 2, behind b, and kFirstFile ranks it at 0.
    for (std::size_t r = 0; r < order.size(); ++r) {
        const std::uint32_t p = order[r];
        const std::uint32_t shot = shot_of[p];
        if (any_rank[shot] == kUnplaced) any_rank[shot] = static_cast<std::uint32_t>(r);
        if (rank[shot] == kUnplaced && (place == ShotPlace::kFirstFile || !IsSidecar(listed[p])))
            rank[shot] = static_cast<std::uint32_t>(r);
    }
    std::vector<std::uint32_t> shot_order;
    shot_order.reserve(shot_count);
    for (std::uint32_t s = 0; s < shot_count; ++s) {
        // A shot with no file in the order is left out; one with a file there brings all its
        // files, as the layout goes by shot_of.
        if (any_rank[s] == kUnplaced) continue;
        if (rank[s] == kUnplaced) rank[s] = any_rank[s];
        shot_order.push_back(s);
    }
    // Ranks are places in the order and each place has one shot, so no two are equal and an
    // unstable sort is enough.
    std::sort(shot_order.begin(), shot_order.end(),
              [&](std::uint32_t a, std::uint32_t b) { return rank[a] < rank[b]; });
    if (reverse) std::reverse(shot_order.begin(), shot_order.end());
    return GroupInShotOrder(shot_order, shot_of, shot_count, row_shots);
}

}  // namespace quillomate
