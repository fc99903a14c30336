/*
 * Serves settings from memory and carries changes to an INI file in batches. A read or write first
 * compares the file's stamp with the one last loaded and reloads if they differ; a write then
 * updates values_ and pending_ and wakes the writer thread. That thread, sync() and the destructor
 * share flushPending, which copies pending_, writes the copy without holding mutex_, and then
 * drops what was saved. A failure ends in keepInMemory, after which this store no longer writes
 * the file. Where both locks are needed, fileMutex_ is taken before mutex_.
 */
#include "platform/qt/QtSettingsStore.h"

#include "platform/qt/CorruptSettingsBackups.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

#include <sys/stat.h>

#include <cstdio>
#include <utility>

namespace kelvane::platform {
namespace {

QString keyText(const std::string& key) { return QString::fromStdString(key); }

// What QSettings writes: UTF-8 text without NUL bytes, every line blank, a
// comment, a section header or a key with "=". Anything else is not ours to
// merge into (QSettings itself reports it only to the first reader).
bool isSettingsText(const QByteArray& bytes) {
    // NUL is valid UTF-8, so the decoder below would let it pass.
    if (bytes.contains('\0')) return false;
    // Stateless makes a character cut off at the end of the file an error; otherwise the decoder
    // would hold its bytes back and wait for more.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError()) return false;
    for (const auto& rawLine : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) continue;
        // "[General]" and "volume=3" pass, while a bare "hello" makes the whole file garbled.
        if (!line.contains(QLatin1Char('='))) return false;
    }
    return true;
}

// A value set in this run is still a Bool, but after a reload from the INI file it comes back as
// the text "true" or "false", so both forms are taken. Other text, such as "1" or "True", gives no
// value.
std::optional<bool> boolFrom(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true")) return true;
        if (text == QLatin1String("false")) return false;
    }
    return std::nullopt;
}

// As with booleans, a number read back from the file is text: "0.5" gives 0.5, while "fast" gives
// no value rather than 0.
std::optional<double> doubleFrom(const QVariant& value) {
    if (value.typeId() == QMetaType::Double) return value.toDouble();
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        if (ok) return number;
    }
    return std::nullopt;
}

}  // namespace

QString QtSettingsStore::defaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored too, since it would make the file depend on the
    // working directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/kelvane/kelvane.conf");
}

QtSettingsStore::QtSettingsStore(QString path, Writing writing) : path_(std::move(path)) {
    if (auto* application = QCoreApplication::instance()) {
        // No receiver object limits the life of this connection, so the destructor has to cut it
        // before the captured `this` goes away.
        quitConnection_ = QObject::connect(application, &QCoreApplication::aboutToQuit, [this] { sync(); });
    }
    if (writing == Writing::behind) writer_ = std::thread([this] { writerLoop(); });
}

QtSettingsStore::~QtSettingsStore() {
    QObject::disconnect(quitConnection_);
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the writer cannot check its condition, miss the change and
        // then sleep through the notification.
        stopping_ = true;
    }
    pendingChanged_.notify_all();
    if (writer_.joinable()) writer_.join();
    // The writer leaves without saving once stopping_ is set, so the last changes are written
    // here, after the join. With Writing::onSync there is no thread to join.
    flushPending();
}

bool QtSettingsStore::boolValue(const std::string& key) {
    const auto value = read(key);
    // A missing key and a value that is not a boolean both read as false; callers cannot tell them
    // apart.
    return value ? boolFrom(*value).value_or(false) : false;
}

void QtSettingsStore::setBool(const std::string& key, bool value) { write(key, QVariant(value)); }

std::optional<std::string> QtSettingsStore::stringValue(const std::string& key) {
    const auto value = read(key);
    if (!value || value->typeId() != QMetaType::QString) return std::nullopt;
    return value->toString().toStdString();
}

void QtSettingsStore::setString(const std::string& key, const std::string& value) {
    write(key, QVariant(QString::fromStdString(value)));
}

std::optional<double> QtSettingsStore::doubleValue(const std::string& key) {
    const auto value = read(key);
    return value ? doubleFrom(*value) : std::nullopt;
}

void QtSettingsStore::setDouble(const std::string& key, double value) { write(key, QVariant(value)); }

std::optional<SettingsData> QtSettingsStore::dataValue(const std::string& key) {
    const auto value = read(key);
    if (!value || value->typeId() != QMetaType::QByteArray) return std::nullopt;
    const QByteArray bytes = value->toByteArray();
    return SettingsData(bytes.begin(), bytes.end());
}

void QtSettingsStore::setData(const std::string& key, const SettingsData& value) {
    const QByteArray bytes(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size()));
    write(key, QVariant(bytes));
}

void QtSettingsStore::sync() { flushPending(); }

bool QtSettingsStore::isMemoryOnly() const {
    std::lock_guard lock(mutex_);
    return memoryOnly_;
}

std::uint64_t QtSettingsStore::fileWrites() const {
    std::lock_guard lock(mutex_);
    return fileWrites_;
}

bool QtSettingsStore::FileStamp::operator==(const FileStamp& other) const {
    return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec &&
           changed.tv_sec == other.changed.tv_sec && changed.tv_nsec == other.changed.tv_nsec;
}

QtSettingsStore::FileStamp QtSettingsStore::stamp() const {
    struct stat status {};
    // Any failure of stat(), not just an absent file, gives the empty stamp and so counts as
    // missing.
    if (::stat(QFile::encodeName(path_).constData(), &status) != 0) return {};
    return {true,
            static_cast<std::uint64_t>(status.st_dev),
            static_cast<std::uint64_t>(status.st_ino),
            static_cast<std::int64_t>(status.st_size),
            status.st_mtim,
            status.st_ctim};
}

void QtSettingsStore::reloadIfChanged() {
    // The writer's own replace is not a change from outside.
    if (writing_) return;
    // The stamp is taken before the file is read: if the file changes during the read, the next
    // stamp differs and it is loaded again. Taken afterwards, it could hide that change.
    const FileStamp now = stamp();
    if (loadedOnce_ && now == loaded_) return;
    loadedOnce_ = true;
    loaded_ = now;
    values_.clear();
    if (!now.exists) {
        fileState_ = FileState::missing;
    } else {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly)) {
            fileState_ = FileState::unreadable;
        } else if (!isSettingsText(file.readAll())) {
            fileState_ = FileState::garbled;
        } else {
            fileState_ = FileState::readable;
            // QSettings keeps its own copy per file and reads again when size or time (to the
            // millisecond) differ, so an edit of the same size in the same millisecond stays unseen.
            QSettings settings(path_, QSettings::IniFormat);
            for (const QString& key : settings.allKeys()) values_.insert(key, settings.value(key));
        }
    }
    // What was changed here and is not on the disk yet still holds.
    for (auto change = pending_.constBegin(); change != pending_.constEnd(); ++change) {
        values_.insert(change.key(), change.value());
    }
    // These cannot compete with pending_: keepInMemory empties it, and later writes go to memory_
    // alone.
    for (auto kept = memory_.constBegin(); kept != memory_.constEnd(); ++kept)
        values_.insert(kept.key(), kept.value());
}

std::optional<QVariant> QtSettingsStore::read(const std::string& key) {
    const QString name = keyText(key);
    std::lock_guard lock(mutex_);
    reloadIfChanged();
    const auto value = values_.constFind(name);
    if (value == values_.constEnd()) return std::nullopt;
    return *value;
}

void QtSettingsStore::write(const std::string& key, const QVariant& value) {
    const QString name = keyText(key);
    {
        std::lock_guard lock(mutex_);
        reloadIfChanged();
        values_.insert(name, value);
        if (memoryOnly_) {
            memory_.insert(name, value);
            return;
        }
        // On false, prepareFile has already put the value in memory_, so there is nothing to queue
        // or to wake the writer for.
        if (!prepareFile({{name, value}})) return;
        pending_.insert(name, value);
    }
    // Notified after the lock is released, so the woken writer does not at once block on mutex_.
    pendingChanged_.notify_one();
}

bool QtSettingsStore::prepareFile(const QHash<QString, QVariant>& changes) {
    switch (fileState_) {
    case FileState::unreadable:
        // Writing would replace settings we could not read.
        keepInMemory(changes, QStringLiteral("the file cannot be read"));
        return false;
    case FileState::garbled: {
        const auto aside = CorruptSettingsBackups::moveAside(path_);
        if (!aside.moved) {
            keepInMemory(changes, QStringLiteral("the unreadable file cannot be moved aside"));
            return false;
        }
        std::fprintf(stderr, "%s\n", qPrintable(CorruptSettingsBackups::describe(path_, aside)));
        fileState_ = FileState::missing;
        // Taking the new stamp here keeps the next reloadIfChanged from treating our own move as
        // an outside change.
        loaded_ = stamp();
        break;
    }
    case FileState::missing:
    case FileState::readable:
        break;
    }
    return true;
}

void QtSettingsStore::writerLoop() {
    // The writer thread: wakes for each change and writes what has gathered meanwhile.
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            // The condition is checked before sleeping, so a change queued while the writer was
            // busy is picked up without another notification.
            pendingChanged_.wait(lock, [this] { return stopping_ || !pending_.isEmpty(); });
            if (stopping_) return;
        }
        flushPending();
    }
}

void QtSettingsStore::flushPending() {
    // Held for the whole flush, so sync() also waits for a batch the writer thread has already
    // begun.
    const std::lock_guard file(fileMutex_);
    QHash<QString, QVariant> batch;
    {
        std::lock_guard lock(mutex_);
        reloadIfChanged();
        if (pending_.isEmpty() || memoryOnly_) return;
        // The file may have been made garbled or unreadable from outside since the change.
        if (!prepareFile(pending_)) return;
        batch = pending_;
        // From here until the write ends, reads and writes go on from memory, and reloadIfChanged
        // leaves the half-finished state of the file alone.
        writing_ = true;
    }
    const bool written = writeToFile(batch);
    std::lock_guard lock(mutex_);
    writing_ = false;
    // A change made while this batch was written stays for the next one.
    for (auto change = batch.constBegin(); change != batch.constEnd(); ++change) {
        const auto newer = pending_.constFind(change.key());
        // The values are compared, not just the keys: if the batch wrote volume=3 and it was set
        // to 4 meanwhile, the 4 stays pending. Removing by key would lose it.
        if (newer != pending_.constEnd() && *newer == change.value()) pending_.remove(change.key());
    }
    if (!written) {
        keepInMemory(batch, QStringLiteral("the file cannot be written"));
        return;
    }
    ++fileWrites_;
    // Our own replace: what the file holds is what values_ holds. (An edit from
    // outside in the same instant is merged into the file by QSettings, but is
    // read here only after its next change.)
    fileState_ = FileState::readable;
    loaded_ = stamp();
}

bool QtSettingsStore::writeToFile(const QHash<QString, QVariant>& values) {
    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) return false;
    QSettings settings(path_, QSettings::IniFormat);
    for (auto value = values.constBegin(); value != values.constEnd(); ++value) {
        settings.setValue(value.key(), value.value());
    }
    // Forces the write now, so that status() can report its failure; left to the QSettings
    // destructor, the result would come too late to return.
    settings.sync();
    // A FormatError here comes from re-reading a file someone else changed meanwhile; the write happened.
    return settings.status() != QSettings::AccessError;
}

void QtSettingsStore::keepInMemory(const QHash<QString, QVariant>& values, const QString& reason) {
    const bool first = !memoryOnly_;
    memoryOnly_ = true;
    for (auto value = values.constBegin(); value != values.constEnd(); ++value) {
        memory_.insert(value.key(), value.value());
    }
    // Pending changes go in after `values`, so for a key in both the newer value wins.
    for (auto change = pending_.constBegin(); change != pending_.constEnd(); ++change) {
        memory_.insert(change.key(), change.value());
    }
    // Emptied so that the writer thread sleeps again; entries left here would keep its wait
    // condition true and make it loop without pause.
    pending_.clear();
    if (!first) return;
    std::fprintf(stderr, "kelvane: cannot save settings to %s (%s); changes last until Kelvane quits\n",
                 qPrintable(QDir::toNativeSeparators(path_)), qPrintable(reason));
}

}  // namespace kelvane::platform
