// The user's language: the program's own translations, Qt's for its own
// texts (a text field's context menu, the standard buttons), and the
// engine's texts through the same translators.
#pragma once

#include <QLocale>
#include <QStringList>

namespace quillomate::ui {

// The languages the program has translations for, besides English.
QStringList ShippedLanguages();

// Takes the translations for `locale` in place of those installed before;
// English, or a language the program has no translation for, keeps the
// program's English texts. Windows built before keep their texts. True
// when the program's own texts are translated.
bool UseLanguage(const QLocale& locale);

}  // namespace quillomate::ui
