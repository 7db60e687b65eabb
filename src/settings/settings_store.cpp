#include "settings/settings_store.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <memory>
#include <optional>

#include "engine/integer_text.h"

namespace quillomate {
namespace {

// A fresh QSettings for every operation: its status never resets after an
// error, and each write must reach the store before it returns.
std::unique_ptr<QSettings> Open() {
#ifdef Q_OS_WIN
    return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\Quillomate"),
                                       QSettings::NativeFormat);
#else
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                       QStringLiteral("Quillomate"), QStringLiteral("Quillomate"));
#endif
}

// The stored text; nullopt when the value does not exist.
std::optional<QString> Read(const QString& section, const QString& name) {
    auto settings = Open();
    if (settings->status() == QSettings::FormatError)
        throw SettingsError(QStringLiteral("Failed to get data for '%1'").arg(name));
    settings->beginGroup(section);
    const QVariant value = settings->value(name);
    if (!value.isValid()) return std::nullopt;
    // Lists, byte arrays and other types are not texts.
    if (value.typeId() != QMetaType::QString)
        throw SettingsError(QStringLiteral("Invalid data type for '%1'").arg(name));
    return value.toString();
}

}  // namespace

QString SettingsStore::Location() { return Open()->fileName(); }

QString SettingsStore::ReadString(const QString& section, const QString& name,
                                  const QString& fallback) {
    return Read(section, name).value_or(fallback);
}

std::int32_t SettingsStore::ReadInteger(const QString& section, const QString& name,
                                        std::int32_t fallback) {
    const std::optional<QString> text = Read(section, name);
    return text ? IntegerTextOr(text->toStdString(), fallback) : fallback;
}

bool SettingsStore::ReadBool(const QString& section, const QString& name, bool fallback) {
    return ReadInteger(section, name, fallback ? 1 : 0) != 0;
}

void SettingsStore::WriteString(const QString& section, const QString& name, const QString& value) {
    auto settings = Open();
#ifndef Q_OS_WIN
    const QString folder = QFileInfo(settings->fileName()).absolutePath();
    if (!QDir().mkpath(folder))
        throw SettingsError(QStringLiteral("Failed to create key %1").arg(section));
#endif
    settings->beginGroup(section);
    settings->setValue(name, value);
    settings->endGroup();
    settings->sync();
    if (settings->status() != QSettings::NoError)
        throw SettingsError(QStringLiteral("Failed to set data for '%1'").arg(name));
}

void SettingsStore::WriteInteger(const QString& section, const QString& name, std::int32_t value) {
    WriteString(section, name, QString::number(value));
}

void SettingsStore::WriteBool(const QString& section, const QString& name, bool value) {
    WriteString(section, name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

}  // namespace quillomate
