/*
 * Gives user-facing texts: Translate asks the installed hook first and falls back to the source
 * text with its count filled in; Fill then puts arguments into numbered places.
 */
#include "engine/user_text.h"

#include <atomic>
#include <climits>

namespace quillomate {
namespace {
std::atomic<TextHook> text_hook{nullptr};
}  // namespace

void SetTextHook(TextHook hook) { text_hook.store(hook); }

std::string Translate(const char* context, const char* source, const char* disambiguation,
                      long long n) {
    std::string text;
    // Counts beyond an int are no plural form of any language's own.
    const int count = n < 0 ? -1 : static_cast<int>(n > INT_MAX ? INT_MAX : n);
    // Loaded once, so the null test and the call see the same pointer even if SetTextHook runs
    // between them.
    const TextHook hook = text_hook.load();
    // A text the hook accepts is returned as is, any "%n" included.
    if (hook != nullptr && hook(context, source, disambiguation, count, text)) return text;
    // Also discards whatever a declining hook wrote.
    text = source;
    if (n < 0) return text;
    const std::string number = std::to_string(n);
    for (std::size_t at = text.find("%n"); at != std::string::npos;
         at = text.find("%n", at + number.size()))
        text.replace(at, 2, number);
    return text;
}

std::string Fill(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string filled;
    filled.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        const std::size_t index = static_cast<std::size_t>(next - '1');
        // One pass, so a "%2" inside an argument stays literal; with two arguments "%3" is kept,
        // and "%10" reads as "%1" then "0".
        if (text[i] == '%' && next >= '1' && next <= '9' && index < args.size()) {
            filled += args.begin()[index];
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

}  // namespace quillomate
