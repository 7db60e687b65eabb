/*
 * Holds two process-wide hooks and builds user-facing text through them, falling back to the
 * source text and plain digits when they are unset. Translate() obtains the text first and then
 * puts NumberText()'s result into it, so translation and digit grouping stay independent. Fill()
 * uses neither hook.
 */
#include "engine/text/user_text.h"

#include <atomic>
#include <climits>

namespace quillomate {
namespace {
std::atomic<TextHook> text_hook{nullptr};
std::atomic<NumberHook> number_hook{nullptr};
}  // namespace

void SetTextHook(TextHook hook) { text_hook.store(hook); }
void SetNumberHook(NumberHook hook) { number_hook.store(hook); }

std::string NumberText(unsigned long long n) {
    std::string text;
    const NumberHook hook = number_hook.load();
    if (hook == nullptr) return std::to_string(n);
    hook(n, text);
    return text;
}

std::string Translate(const char* context, const char* source, const char* disambiguation,
                      long long n) {
    std::string text;
    // Counts beyond an int are no plural form of any language's own.
    const int count = n < 0 ? -1 : static_cast<int>(n > INT_MAX ? INT_MAX : n);
    const TextHook hook = text_hook.load();
    // Assigning the source also discards anything a hook wrote before returning false.
    if (hook == nullptr || !hook(context, source, disambiguation, count, text)) text = source;
    if (n < 0) return text;
    const std::string number = NumberText(static_cast<unsigned long long>(n));
    // The search resumes after the inserted number, so its own characters are not scanned again.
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
        // Below '1' the subtraction wraps to a huge index. "%3" with two arguments gives index 2
        // and is copied unchanged, and "%10" is "%1" followed by "0".
        const std::size_t index = static_cast<std::size_t>(next - '1');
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
