// The Linux collation: ICU, in the locale the C library would collate in.
// Exposed so that tests can try every locale ICU knows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace quillomate {

// The ICU locale id of LC_ALL, else LC_COLLATE, else LANG; empty (the root
// collation) for the C locale or when none is set.
std::string CollationLocaleFromEnvironment();

std::unique_ptr<Collation> MakeIcuCollation(const std::string& icu_locale);

// Every locale ICU has a collation for.
std::vector<std::string> IcuCollationLocales();

}  // namespace quillomate
