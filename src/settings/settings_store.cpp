#include "settings/settings_store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/text/integer_text.h"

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
        throw SettingsError(
            QCoreApplication::translate("quillomate::SettingsStore", "Failed to get data for '%1'")
                .arg(name));
    settings->beginGroup(section);
    const QVariant value = settings->value(name);
    if (!value.isValid()) return std::nullopt;
    // Lists, byte arrays and other types are not texts.
    if (value.typeId() != QMetaType::QString)
        throw SettingsError(
            QCoreApplication::translate("quillomate::SettingsStore", "Invalid data type for '%1'")
                .arg(name));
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
    WriteStrings(section, {{name, value}});
}

void SettingsStore::WriteStrings(const QString& section,
                                 const std::vector<std::pair<QString, QString>>& values) {
    if (values.empty()) return;
    auto settings = Open();
#ifndef Q_OS_WIN
    const QString folder = QFileInfo(settings->fileName()).absolutePath();
    if (!QDir().mkpath(folder))
        throw SettingsError(
            QCoreApplication::translate("quillomate::SettingsStore", "Failed to create key %1")
                .arg(section));
#endif
    // status() keeps the first error for good: a file that could not be
    // read leaves one that would be taken for this write's.
    const bool read_failed = settings->status() != QSettings::NoError;
    settings->beginGroup(section);
    for (const auto& [name, value] : values) settings->setValue(name, value);
    settings->endGroup();
    settings->sync();
    bool written = settings->status() == QSettings::NoError;
    if (read_failed) {
        // Then only the store itself can tell whether the values got there.
        auto check = Open();
        check->beginGroup(section);
        written = check->status() == QSettings::NoError;
        for (const auto& [name, value] : values)
            written = written && check->value(name) == QVariant(value);
    }
    // One file written whole: where it fails, it fails for the first value.
    if (!written)
        throw SettingsError(
            QCoreApplication::translate("quillomate::SettingsStore", "Failed to set data for '%1'")
                .arg(values.front().first));
}

void SettingsStore::WriteInteger(const QString& section, const QString& name, std::int32_t value) {
    WriteString(section, name, IntegerText(value));
}

void SettingsStore::WriteBool(const QString& section, const QString& name, bool value) {
    WriteString(section, name, BoolText(value));
}

QString SettingsStore::IntegerText(std::int32_t value) { return QString::number(value); }

QString SettingsStore::BoolText(bool value) {
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

void SettingsStore::WriteAllWithin(const QString& section,
                                   std::vector<std::pair<QString, QString>> values,
                                   std::chrono::milliseconds limit) {
    // Shared with the writing thread, which may outlive this call.
    struct Progress {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::optional<QString> error;
    };
    // Asked first: a write that hangs holds QSettings' lock on the file, and
    // every later QSettings of that file waits for it.
    const QString location = Location();
    auto progress = std::make_shared<Progress>();
    std::thread([progress, section, values = std::move(values)] {
        std::optional<QString> error;
        try {
            SettingsStore().WriteStrings(section, values);
        } catch (const SettingsError& failed) {
            error = QString::fromStdString(failed.what());
        }
        const std::lock_guard lock(progress->mutex);
        progress->done = true;
        progress->error = std::move(error);
        progress->ended.notify_all();
    }).detach();

    std::unique_lock lock(progress->mutex);
    if (!progress->ended.wait_for(lock, limit, [&] { return progress->done; })) {
        throw SettingsError(QCoreApplication::translate(
                                "quillomate::SettingsStore",
                                "The options were not saved: %1 could not be written in time")
                                .arg(location));
    }
    if (progress->error) throw SettingsError(*progress->error);
}

}  // namespace quillomate
