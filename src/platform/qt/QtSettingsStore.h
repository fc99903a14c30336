#pragma once

#include "platform/SettingsStore.h"

#include <QHash>
#include <QMetaObject>
#include <QString>
#include <QVariant>

#include <condition_variable>
#include <cstdint>
#include <ctime>
#include <mutex>
#include <optional>
#include <thread>

namespace kelvane::platform {

// The settings as an INI file read and written with QSettings. The file is
// read once and kept in memory; every read answers from there after one
// stat() of the file, which notices a change made from outside (another
// editor, a second store) and reads it again. stat() rather than a
// QFileSystemWatcher: reads come from any thread, most without an event loop,
// an atomic replace (what QSettings itself does) drops a watch on the old
// file, and a watcher tells only later, so a read right after an edit would
// still see the old value. Writes change memory at once and reach the disk on
// the store's writer thread, atomically (QSettings writes a temporary file and
// renames it): at once when it is idle, and writes that come while it writes
// go together in its next write, so a 100 MB file costs its callers nothing
// per change and the disk one rewrite per batch. A garbled file (not text, or lines that are not settings)
// or one that cannot be read reads as empty and is never replaced by a read;
// the first write moves a garbled file aside to "<file>.corrupt" (earlier
// ones kept as "<file>.corrupt.1" and up, CorruptSettingsBackups) and starts a
// fresh one, and leaves one it cannot read alone. When the
// file cannot be written the values live on in memory for the rest of the
// run, said once on standard error. Safe from any thread. The destructor and
// sync() wait for what is pending.
class QtSettingsStore : public SettingsStore {
public:
    // $XDG_CONFIG_HOME/kelvane/kelvane.conf, ~/.config when the variable is unset or empty.
    [[nodiscard]] static QString defaultPath();

    enum class Writing {
        // On the writer thread, as soon as it is free (the program).
        behind,
        // Only by sync() and the destructor: tests that decide what goes together.
        onSync,
    };

    explicit QtSettingsStore(QString path = defaultPath(), Writing writing = Writing::behind);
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

    // How many times the writer has replaced the file since this store began.
    [[nodiscard]] std::uint64_t fileWrites() const;

private:
    enum class FileState { missing, readable, garbled, unreadable };
    // What stat() says of the file; a change of any field is a change of the file.
    struct FileStamp {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::timespec modified{};
        std::timespec changed{};
        bool operator==(const FileStamp& other) const;
    };

    [[nodiscard]] std::optional<QVariant> read(const std::string& key);
    void write(const std::string& key, const QVariant& value);
    [[nodiscard]] FileStamp stamp() const;
    // With mutex_ held: reads the file again when it is not what was read last.
    void reloadIfChanged();
    // With mutex_ held, before `changes` go to the file: false when they stay in
    // memory instead; a garbled file is moved aside first.
    [[nodiscard]] bool prepareFile(const QHash<QString, QVariant>& changes);
    void flushPending();
    void writerLoop();
    [[nodiscard]] bool writeToFile(const QHash<QString, QVariant>& values);
    void keepInMemory(const QHash<QString, QVariant>& values, const QString& reason);

    mutable std::mutex mutex_;
    std::condition_variable pendingChanged_;
    QString path_;
    FileState fileState_ = FileState::missing;
    FileStamp loaded_;
    bool loadedOnce_ = false;
    // The file as last read, with every change made here on top.
    QHash<QString, QVariant> values_;
    // Changes not yet on the disk, in memory only once memoryOnly_.
    QHash<QString, QVariant> pending_;
    QHash<QString, QVariant> memory_;
    bool memoryOnly_ = false;
    // The writer is replacing the file: its stamp is ours once it is done.
    bool writing_ = false;
    bool stopping_ = false;
    std::uint64_t fileWrites_ = 0;
    // One write of the file at a time: the writer thread's or sync()'s.
    std::mutex fileMutex_;
    QMetaObject::Connection quitConnection_;
    std::thread writer_;
};

}  // namespace kelvane::platform
