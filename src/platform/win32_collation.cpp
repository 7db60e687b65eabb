// The Windows collation: the user's default locale through the system's own
// sort keys, as Explorer and the file dialogs order names.
#include <windows.h>

#include "platform/file_system.h"
#include "platform/win32_text.h"

namespace quillomate {
namespace {

class Win32Collation final : public Collation {
  public:
    // Case ignored; digits compared as characters.
    std::string SortKey(std::string_view name) override {
        return KeyOf(name, LCMAP_SORTKEY | NORM_IGNORECASE);
    }

    std::string NaturalSortKey(std::string_view name) override {
        return KeyOf(name, LCMAP_SORTKEY | NORM_IGNORECASE | SORT_DIGITSASNUMBERS);
    }

    char32_t FoldCase(char32_t c) override {
        if (c >= 0x10000 || (c >= 0xD800 && c <= 0xDFFF)) return c;
        const wchar_t in = static_cast<wchar_t>(c);
        wchar_t out[4] = {};
        const int size = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, &in, 1, out, 4,
                                       nullptr, nullptr, 0);
        return size == 1 ? static_cast<char32_t>(static_cast<std::uint16_t>(out[0])) : c;
    }

  private:
    static std::string KeyOf(std::string_view name, DWORD flags) {
        // Bytes that are not UTF-8 cannot come from a Windows name; they sort
        // as U+FFFD, and the listing breaks ties by the bytes themselves.
        std::wstring wide = Utf8ToUtf16(name).value_or(std::wstring());
        if (wide.empty() && !name.empty()) wide = L"\uFFFD";
        if (wide.empty()) return {};
        const int length = static_cast<int>(wide.size());
        int size = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, wide.c_str(), length, nullptr, 0,
                                 nullptr, nullptr, 0);
        if (size <= 0) return std::string(name);
        std::string key(static_cast<std::size_t>(size), '\0');
        size = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, flags, wide.c_str(), length,
                             reinterpret_cast<LPWSTR>(key.data()), size, nullptr, nullptr, 0);
        if (size <= 0) return std::string(name);
        key.resize(static_cast<std::size_t>(size));
        // The key ends in a NUL that adds nothing to the order.
        if (!key.empty() && key.back() == '\0') key.pop_back();
        return key;
    }
};
}  // namespace

std::unique_ptr<Collation> MakeLocaleCollation() { return std::make_unique<Win32Collation>(); }

}  // namespace quillomate
