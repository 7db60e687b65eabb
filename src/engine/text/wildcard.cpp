/*
 * Matches names against wildcard patterns after folding both to code points, so "?" consumes a
 * whole character rather than a byte. The pattern is folded once at construction and each name on
 * every Matches() call, into a buffer the object reuses; one object therefore must not serve two
 * threads at once.
 */
#include "engine/text/wildcard.h"

#include "engine/text/utf8.h"

namespace quillomate {
namespace {

bool Match(std::u32string_view pattern, std::u32string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t star = std::u32string_view::npos, resume = 0;
    while (n < name.size()) {
        // A "*" of the pattern is always a wildcard, even against a "*" in
        // the name; taking it as a plain character there loses the backtrack.
        if (p < pattern.size() && pattern[p] == U'*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && (pattern[p] == U'?' || pattern[p] == name[n])) {
            ++p, ++n;
        } else if (star != std::u32string_view::npos) {
            // Lets the last star take one more character and retries from there. For "a*bc"
            // against "abbc", "c" fails on the second "b", so the star takes the first "b" and the
            // rest matches. Earlier stars need no retry, since the last one can absorb whatever
            // they would.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == U'*') ++p;
    return p == pattern.size();
}

}  // namespace

// Keeps a reference to the collation, which must outlive this object.
WildcardPattern::WildcardPattern(std::string_view pattern, Collation& collation)
    : collation_(collation) {
    Fold(pattern, pattern_);
    dos_star_dot_star_ = pattern_.size() >= 2 && pattern_.ends_with(U".*");
}

void WildcardPattern::Fold(std::string_view text, std::u32string& out) {
    out.clear();
    for (std::size_t pos = 0; pos < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[pos]);
        // ASCII is folded here without decoding or a call to the collation.
        if (c < 0x80) {
            out.push_back(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
            ++pos;
            continue;
        }
        const Utf8Unit unit = DecodeUnit(text, pos);
        out.push_back(collation_.FoldCase(unit.value));
        pos += unit.length;
    }
}

bool WildcardPattern::Matches(std::string_view name) {
    if (pattern_.empty()) return false;
    Fold(name, name_);
    if (Match(pattern_, name_)) return true;
    if (!dos_star_dot_star_ || name_.find(U'.') != std::u32string::npos) return false;
    // Drops the ".*", so "*.*" tries "*" against "readme".
    return Match(std::u32string_view(pattern_).substr(0, pattern_.size() - 2), name_);
}

std::vector<std::string> SplitPatternText(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t cut = text.find(';', start);
        // At the last piece the count is oversized and substr() clamps it. "a;;b" yields an empty
        // middle piece, and empty text yields one empty piece.
        pieces.emplace_back(text.substr(start, cut - start));
        if (cut == std::string_view::npos) break;
        start = cut + 1;
    }
    return pieces;
}

}  // namespace quillomate
