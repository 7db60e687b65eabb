// The engine's texts for the user go through a hook that a user interface
// with translations installs; without one they stay in English. The engine
// knows no toolkit: lupdate reads Translate() as QCoreApplication::translate
// and QUILLOMATE_TEXT_NOOP as QT_TRANSLATE_NOOP (the build's
// -tr-function-alias), so the texts are found where they are written.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks `text` for translation in `context` where it is not translated yet.
#define QUILLOMATE_TEXT_NOOP(context, text) text

namespace quillomate {

// Writes `source` in the user's language (UTF-8) into `out`, false where
// there is no translation; with `n` >= 0 a translation picks its plural
// form for n and keeps "%n", which Translate() fills. Called from any thread.
using TextHook = bool (*)(const char* context, const char* source, const char* disambiguation,
                          int n, std::string& out);
// Not thread-safe against Translate(): set it before any work starts.
void SetTextHook(TextHook hook);

// Writes `n` as the user's locale groups its digits ("106,550"), so that the
// engine's lines count as the windows do; without one, digits alone.
using NumberHook = void (*)(unsigned long long n, std::string& out);
// Not thread-safe against NumberText(): set it before any work starts.
void SetNumberHook(NumberHook hook);
std::string NumberText(unsigned long long n);

// `source` in the user's language. With `n` >= 0, "%n" becomes NumberText(n)
// and a translation picks its plural form for n.
std::string Translate(const char* context, const char* source, const char* disambiguation = nullptr,
                      long long n = -1);

// `text` with %1, %2, ... replaced by `args`, in one pass: a replacement
// that holds "%2" stays as it is.
std::string Fill(std::string_view text, std::initializer_list<std::string_view> args);

}  // namespace quillomate
