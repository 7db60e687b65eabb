#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace quillomate {

// One directory-search pattern: "*" any run of characters, "?" one
// character, letters without regard to case. A pattern that ends in ".*"
// also matches names without that dot, so "*.*" matches every name. An empty
// pattern matches nothing.
class WildcardPattern {
  public:
    WildcardPattern(std::string_view pattern, Collation& collation);

    bool Matches(std::string_view name);

  private:
    void Fold(std::string_view text, std::u32string& out);

    Collation& collation_;
    std::u32string pattern_;
    bool dos_star_dot_star_ = false;
    std::u32string name_;  // scratch, kept to spare an allocation per name
};

// The photos and videos of phones and cameras, whose capture times "Date
// taken" reads: one pattern text for them all.
inline constexpr std::string_view kPhotosAndVideosPattern =
    "*.jpg;*.jpeg;*.heic;*.heif;*.avif;*.png;*.tif;*.tiff;*.dng;*.cr2;*.cr3;*.nef;*.arw;*.orf;"
    "*.rw2;*.raf;*.mov;*.mp4;*.m4v;*.3gp";

// Cuts a pattern text at every ";"; pieces stay exactly as they stand.
std::vector<std::string> SplitPatternText(std::string_view text);

}  // namespace quillomate
