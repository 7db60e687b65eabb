#include "ui/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

#include "engine/text/user_text.h"

namespace quillomate::ui {
namespace {

std::unique_ptr<QTranslator> own_translator;
std::unique_ptr<QTranslator> qt_translator;

// The engine's texts are looked up as the windows' are. "%n" is left for the
// engine to fill: Qt would write it without the locale's grouping, which the
// windows' own counts have.
bool TranslateEngineText(const char* context, const char* source, const char* disambiguation, int n,
                         std::string& out) {
    const QString translated =
        own_translator ? own_translator->translate(context, source, disambiguation, n) : QString();
    if (translated.isEmpty()) return false;
    out = translated.toStdString();
    return true;
}

void GroupedNumber(unsigned long long n, std::string& out) {
    out = QLocale().toString(static_cast<qulonglong>(n)).toStdString();
}

void Remove(std::unique_ptr<QTranslator>& translator) {
    if (!translator) return;
    QCoreApplication::removeTranslator(translator.get());
    translator.reset();
}

// Loads the best match of `locale`'s languages for "<name>_<language>.qm"
// in `folder`.
std::unique_ptr<QTranslator> Load(const QLocale& locale, const QString& name,
                                  const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(locale, name, QStringLiteral("_"), folder)) return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

}  // namespace

QStringList ShippedLanguages() {
    return {QStringLiteral("de"), QStringLiteral("fr"), QStringLiteral("es")};
}

bool UseLanguage(const QLocale& locale) {
    Remove(own_translator);
    Remove(qt_translator);
    SetTextHook(&TranslateEngineText);
    SetNumberHook(&GroupedNumber);
    // The build puts the program's translations into the program itself,
    // so that a build folder's program speaks the user's language too.
    own_translator = Load(locale, QStringLiteral("quillomate"), QStringLiteral(":/i18n"));
    qt_translator =
        Load(locale, QStringLiteral("qtbase"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Where Qt came without them, the program may carry them itself.
    if (!qt_translator)
        qt_translator = Load(locale, QStringLiteral("qtbase"), QStringLiteral(":/i18n"));
    return own_translator != nullptr;
}

}  // namespace quillomate::ui
