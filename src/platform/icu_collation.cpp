#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/ucoleitr.h>
#include <unicode/uloc.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/icu_collation.h"

namespace quillomate {
namespace {

class IcuCollation final : public Collation {
  public:
    explicit IcuCollation(const std::string& icu_locale) {
        UErrorCode status = U_ZERO_ERROR;
        collator_ = ucol_open(icu_locale.c_str(), &status);
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            collator_ = ucol_open("", &status);
        }
        // Secondary strength: accents count, case does not.
        ucol_setStrength(collator_, UCOL_SECONDARY);
        status = U_ZERO_ERROR;
        ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
        fast_ascii_ = RankPrintableAscii();
        status = U_ZERO_ERROR;
        numeric_ = ucol_clone(collator_, &status);
        ucol_setAttribute(numeric_, UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
        if (U_FAILURE(status)) {
            ucol_close(numeric_);
            numeric_ = nullptr;
        }
    }
    ~IcuCollation() override {
        ucol_close(numeric_);
        ucol_close(collator_);
    }
    IcuCollation(const IcuCollation&) = delete;
    IcuCollation& operator=(const IcuCollation&) = delete;

    std::string SortKey(std::string_view name) override { return KeyOf(collator_, name); }

    std::string NaturalSortKey(std::string_view name) override {
        return KeyOf(numeric_ != nullptr ? numeric_ : collator_, name);
    }

    const std::uint8_t* ByteKeys(
        std::size_t count, const std::function<std::string_view(std::size_t)>& name) override {
        if (!fast_ascii_) return nullptr;
        for (std::size_t i = 0; i < count; ++i) {
            const std::string_view n = name(i);
            if (!std::all_of(n.begin(), n.end(), [](char c) { return c >= 0x20 && c <= 0x7E; }))
                return nullptr;
        }
        return rank_;
    }

    char32_t FoldCase(char32_t c) override {
        return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
    }

  private:
    std::string KeyOf(const UCollator* collator, std::string_view name) {
        utf16_.resize(name.size() + 1);
        std::int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        // Bytes that are not UTF-8 collate as U+FFFD; the listing breaks such
        // ties by the bytes themselves.
        u_strFromUTF8WithSub(utf16_.data(), static_cast<std::int32_t>(utf16_.size()), &length,
                             name.data(), static_cast<std::int32_t>(name.size()), 0xFFFD, nullptr,
                             &status);
        if (U_FAILURE(status)) return std::string(name);
        if (key_.size() < 64) key_.resize(64);
        std::int32_t size = ucol_getSortKey(collator, utf16_.data(), length, key_.data(),
                                            static_cast<std::int32_t>(key_.size()));
        if (size > static_cast<std::int32_t>(key_.size())) {
            key_.resize(size);
            size = ucol_getSortKey(collator, utf16_.data(), length, key_.data(), size);
        }
        // The key ends in a NUL that adds nothing to the order.
        if (size > 0 && key_[size - 1] == 0) --size;
        return std::string(reinterpret_cast<const char*>(key_.data()), size);
    }

    // Most folders hold only printable ASCII names, and building the
    // collator's keys for them is most of a listing's time. Where the locale
    // orders such names as sequences of single-character weights (no
    // contractions, one collation element per character, case and accents not
    // mixing with the base order), a character's rank among the 95 is a key
    // that orders exactly like the collator. Returns whether that holds.
    bool RankPrintableAscii() {
        UErrorCode status = U_ZERO_ERROR;
        // Where punctuation is ignorable (Thai shifts it) or case forms a
        // level of its own, a character has no single weight to rank by.
        if (ucol_getAttribute(collator_, UCOL_ALTERNATE_HANDLING, &status) != UCOL_NON_IGNORABLE ||
            ucol_getAttribute(collator_, UCOL_CASE_LEVEL, &status) != UCOL_OFF || U_FAILURE(status))
            return false;
        std::vector<UChar> chars;
        for (UChar c = 0x20; c <= 0x7E; ++c) chars.push_back(c);
        for (UChar c : chars) {
            UCollationElements* elements = ucol_openElements(collator_, &c, 1, &status);
            if (U_FAILURE(status)) return false;
            int count = 0;
            std::int32_t element = 0;
            bool simple = true;
            while ((element = ucol_next(elements, &status)) != UCOL_NULLORDER) {
                if (U_FAILURE(status)) break;
                if (ucol_primaryOrder(element) == 0) simple = false;
                ++count;
            }
            ucol_closeElements(elements);
            if (U_FAILURE(status) || !simple || count != 1) return false;
        }
        USet* contractions = uset_openEmpty();
        ucol_getContractionsAndExpansions(collator_, contractions, nullptr, false, &status);
        bool ascii_contraction = false;
        UChar buffer[64];
        for (std::int32_t i = 0; U_SUCCESS(status) && i < uset_getItemCount(contractions); ++i) {
            UChar32 start = 0, end = 0;
            UErrorCode item_status = U_ZERO_ERROR;
            const std::int32_t length =
                uset_getItem(contractions, i, &start, &end, buffer, 64, &item_status);
            if (length <= 0) continue;  // a range of single code points
            if (std::all_of(buffer, buffer + std::min<std::int32_t>(length, 64),
                            [](UChar c) { return c >= 0x20 && c <= 0x7E; }))
                ascii_contraction = true;
        }
        uset_close(contractions);
        if (U_FAILURE(status) || ascii_contraction) return false;

        std::stable_sort(chars.begin(), chars.end(), [&](UChar a, UChar b) {
            return ucol_strcoll(collator_, &a, 1, &b, 1) == UCOL_LESS;
        });
        // Characters equal at this strength must be equal at primary
        // strength too, or the ranks would lose a later difference.
        UCollator* primary = ucol_clone(collator_, &status);
        if (U_FAILURE(status)) return false;
        ucol_setStrength(primary, UCOL_PRIMARY);
        int rank = 1;
        bool consistent = true;
        for (std::size_t i = 0; i < chars.size(); ++i) {
            if (i > 0) {
                const UCollationResult full =
                    ucol_strcoll(collator_, &chars[i - 1], 1, &chars[i], 1);
                const UCollationResult base = ucol_strcoll(primary, &chars[i - 1], 1, &chars[i], 1);
                if (full != base) consistent = false;
                if (full != UCOL_EQUAL) ++rank;
            }
            rank_[chars[i]] = static_cast<std::uint8_t>(rank);
        }
        ucol_close(primary);
        return consistent;
    }

    bool fast_ascii_ = false;
    std::uint8_t rank_[256] = {};
    UCollator* collator_ = nullptr;
    // The same order with digit runs compared by their value.
    UCollator* numeric_ = nullptr;
    std::vector<UChar> utf16_;
    std::vector<std::uint8_t> key_;
};

}  // namespace

std::string CollationLocaleFromEnvironment() {
    // The C library's own order of precedence for LC_COLLATE.
    const char* posix_id = nullptr;
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0') {
            posix_id = value;
            break;
        }
    }
    if (posix_id == nullptr) return {};
    char id[ULOC_FULLNAME_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_canonicalize(posix_id, id, sizeof id, &status);
    if (U_FAILURE(status) || status == U_STRING_NOT_TERMINATED_WARNING) return {};
    // The C locale's own order is by code point, which keeps capitals apart
    // from small letters: it takes the root collation instead.
    const std::string canonical = id;
    if (canonical == "c" || canonical == "posix" || canonical.starts_with("en_US_POSIX")) return {};
    return canonical;
}

std::unique_ptr<Collation> MakeIcuCollation(const std::string& icu_locale) {
    return std::make_unique<IcuCollation>(icu_locale);
}

std::vector<std::string> IcuCollationLocales() {
    std::vector<std::string> locales;
    for (std::int32_t i = 0; i < ucol_countAvailable(); ++i)
        locales.emplace_back(ucol_getAvailable(i));
    return locales;
}

std::unique_ptr<Collation> MakeLocaleCollation() {
    return MakeIcuCollation(CollationLocaleFromEnvironment());
}

}  // namespace quillomate
