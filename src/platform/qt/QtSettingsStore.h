#pragma once

#include "platform/SettingsStore.h"

#include <QHash>
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include <mutex>
#include <optional>

namespace kelvane::platform {

// The settings as an INI file read and written with QSettings. Each write
// reaches the disk at once and atomically (QSettings writes a temporary file
// and renames it). A garbled file (not text, or lines that are not settings)
// or one that cannot be read reads as empty and is never replaced by a read;
// the first write moves a garbled file aside to "<file>.corrupt" (earlier
// ones kept as "<file>.corrupt.1" and up, CorruptSettingsBackups) and starts a
// fresh one, and leaves one it cannot read alone. When the
// file cannot be written the values live on in memory for the rest of the
// run, said once on standard error. Safe from any thread: every call opens
// its own QSettings, which Qt allows across threads.
class QtSettingsStore : public SettingsStore {
public:
    // $XDG_CONFIG_HOME/kelvane/kelvane.conf, ~/.config when the variable is unset or empty.
    [[nodiscard]] static QString defaultPath();

    explicit QtSettingsStore(QString path = defaultPath());
    ~QtSettingsStore() override;
    QtSettingsStore(const QtSettingsStore&) = delete;
    QtSettingsStore& operator=(const QtSettingsStore&) = delete;

    bool boolValue(const std::string& key) override;
    void setBool(const std::string& key, bool value) override;
    std::optional<std::string> stringValue(const std::string& key) override;
    void setString(const std::string& key, const std::string& value) override;
    std::optional<double> doubleValue(const std::string& key) override;
    void setDouble(const std::string& key, double value) override;
    std::optional<SettingsData> dataValue(const std::string& key) override;
    void setData(const std::string& key, const SettingsData& value) override;
    void sync() override;

    [[nodiscard]] const QString& path() const { return path_; }
    // The file could not be written; values since then are in memory only.
    [[nodiscard]] bool isMemoryOnly() const;

private:
    enum class FileState { missing, readable, garbled, unreadable };

    [[nodiscard]] std::optional<QVariant> read(const std::string& key);
    void write(const std::string& key, const QVariant& value);
    [[nodiscard]] FileState inspect() const;
    [[nodiscard]] bool writeToFile(const QString& key, const QVariant& value);
    void keepInMemory(const QString& key, const QVariant& value, const QString& reason);

    mutable std::mutex mutex_;
    QString path_;
    bool memoryOnly_ = false;
    QHash<QString, QVariant> memory_;
    QMetaObject::Connection quitConnection_;
};

} // namespace kelvane::platform
