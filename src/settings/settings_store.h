#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

namespace quillomate {

// A failed read or write of the store; its message is shown to the user.
class SettingsError : public std::runtime_error {
  public:
    explicit SettingsError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// The per-user store of named text values in sections: the registry key
// HKEY_CURRENT_USER\Software\Quillomate on Windows, the INI file
// Quillomate/Quillomate.ini under the user's configuration folder elsewhere.
// Every operation opens the store, acts and closes it again, so a value
// written is in the store when the write returns.
class SettingsStore {
  public:
    SettingsStore() = default;

    // The stored text, or `fallback` when the value does not exist.
    QString ReadString(const QString& section, const QString& name, const QString& fallback);
    // The stored text as integer text, or `fallback` when it is missing or
    // not an integer.
    std::int32_t ReadInteger(const QString& section, const QString& name, std::int32_t fallback);
    // Read as an integer with 1 or 0 as fallback; true when not 0.
    bool ReadBool(const QString& section, const QString& name, bool fallback);

    // Each write reports only its own failure.
    void WriteString(const QString& section, const QString& name, const QString& value);
    // Writes `values` (name, text) together: one write of the store, which
    // takes them all or none. A failure names the first value.
    void WriteStrings(const QString& section,
                      const std::vector<std::pair<QString, QString>>& values);
    void WriteInteger(const QString& section, const QString& name, std::int32_t value);
    void WriteBool(const QString& section, const QString& name, bool value);

    // The texts WriteInteger and WriteBool store.
    static QString IntegerText(std::int32_t value);
    static QString BoolText(bool value);

    // Writes `values` (name, text) with WriteStrings, and waits for them at
    // most `limit`: a store can hang for good (QSettings waits without end for
    // a lock it cannot take). A failed write's error is thrown. When time runs
    // out the write is left to a thread of its own, and a SettingsError says
    // that the values were not saved. Until that write ends, any other
    // QSettings of the same file in this process waits for it too.
    void WriteAllWithin(const QString& section, std::vector<std::pair<QString, QString>> values,
                        std::chrono::milliseconds limit);

    // Where the values live, for messages and the README.
    static QString Location();
};

}  // namespace quillomate
