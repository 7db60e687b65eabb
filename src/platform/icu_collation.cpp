#include <unicode/ucol.h>
#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <cstring>
#include <vector>

#include "platform/file_system.h"

namespace quillomate {
namespace {

class IcuCollation final : public Collation {
public:
    IcuCollation() {
        UErrorCode status = U_ZERO_ERROR;
        const char* locale = uloc_getDefault();
        // ICU maps the C locale to en_US_POSIX, whose tailoring orders by code
        // point and so keeps capitals apart from small letters.
        if (std::strncmp(locale, "en_US_POSIX", 11) == 0 || std::strcmp(locale, "c") == 0)
            locale = "";
        collator_ = ucol_open(locale, &status);
        if (U_FAILURE(status)) {
            status = U_ZERO_ERROR;
            collator_ = ucol_open("", &status);
        }
        // Secondary strength: accents count, case does not.
        ucol_setStrength(collator_, UCOL_SECONDARY);
        status = U_ZERO_ERROR;
        ucol_setAttribute(collator_, UCOL_NUMERIC_COLLATION, UCOL_OFF, &status);
    }
    ~IcuCollation() override { ucol_close(collator_); }
    IcuCollation(const IcuCollation&) = delete;
    IcuCollation& operator=(const IcuCollation&) = delete;

    std::string SortKey(std::string_view name) override {
        utf16_.resize(name.size() + 1);
        std::int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        // Bytes that are not UTF-8 collate as U+FFFD; the listing breaks such
        // ties by the bytes themselves.
        u_strFromUTF8WithSub(utf16_.data(), static_cast<std::int32_t>(utf16_.size()), &length,
                             name.data(), static_cast<std::int32_t>(name.size()), 0xFFFD,
                             nullptr, &status);
        if (U_FAILURE(status)) return std::string(name);
        if (key_.size() < 64) key_.resize(64);
        std::int32_t size = ucol_getSortKey(collator_, utf16_.data(), length, key_.data(),
                                            static_cast<std::int32_t>(key_.size()));
        if (size > static_cast<std::int32_t>(key_.size())) {
            key_.resize(size);
            size = ucol_getSortKey(collator_, utf16_.data(), length, key_.data(), size);
        }
        // The key ends in a NUL that adds nothing to the order.
        if (size > 0 && key_[size - 1] == 0) --size;
        return std::string(reinterpret_cast<const char*>(key_.data()), size);
    }

    char32_t FoldCase(char32_t c) override {
        return static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
    }

private:
    UCollator* collator_ = nullptr;
    std::vector<UChar> utf16_;
    std::vector<std::uint8_t> key_;
};

}  // namespace

std::unique_ptr<Collation> MakeLocaleCollation() { return std::make_unique<IcuCollation>(); }

}  // namespace quillomate
