#include "platform/qt/QtSettingsStore.h"

#include "platform/qt/CorruptSettingsBackups.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

#include <cstdio>

namespace kelvane::platform {
namespace {

QString keyText(const std::string& key) { return QString::fromStdString(key); }

// What QSettings writes: UTF-8 text without NUL bytes, every line blank, a
// comment, a section header or a key with "=". Anything else is not ours to
// merge into (QSettings itself reports it only to the first reader).
bool isSettingsText(const QByteArray& bytes) {
    if (bytes.contains('\0')) return false;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    if (decoder.hasError()) return false;
    for (const auto& rawLine : QStringView(text).split(QLatin1Char('\n'))) {
        const QStringView line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) continue;
        if (!line.contains(QLatin1Char('='))) return false;
    }
    return true;
}

std::optional<bool> boolFrom(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true")) return true;
        if (text == QLatin1String("false")) return false;
    }
    return std::nullopt;
}

std::optional<double> doubleFrom(const QVariant& value) {
    if (value.typeId() == QMetaType::Double) return value.toDouble();
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().toDouble(&ok);
        if (ok) return number;
    }
    return std::nullopt;
}

} // namespace

QString QtSettingsStore::defaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/kelvane/kelvane.conf");
}

QtSettingsStore::QtSettingsStore(QString path) : path_(std::move(path)) {
    if (auto* application = QCoreApplication::instance()) {
        quitConnection_ = QObject::connect(application, &QCoreApplication::aboutToQuit, [this] { sync(); });
    }
}

QtSettingsStore::~QtSettingsStore() { QObject::disconnect(quitConnection_); }

bool QtSettingsStore::boolValue(const std::string& key) {
    const auto value = read(key);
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

void QtSettingsStore::sync() {
    std::lock_guard lock(mutex_);
    if (memoryOnly_ || inspect() != FileState::readable) return;
    QSettings settings(path_, QSettings::IniFormat);
    settings.sync();
}

bool QtSettingsStore::isMemoryOnly() const {
    std::lock_guard lock(mutex_);
    return memoryOnly_;
}

QtSettingsStore::FileState QtSettingsStore::inspect() const {
    QFile file(path_);
    if (!file.exists()) return FileState::missing;
    if (!file.open(QIODevice::ReadOnly)) return FileState::unreadable;
    return isSettingsText(file.readAll()) ? FileState::readable : FileState::garbled;
}

std::optional<QVariant> QtSettingsStore::read(const std::string& key) {
    const QString name = keyText(key);
    std::lock_guard lock(mutex_);
    if (memoryOnly_) {
        const auto kept = memory_.constFind(name);
        if (kept != memory_.constEnd()) return *kept;
    }
    if (inspect() != FileState::readable) return std::nullopt;
    QSettings settings(path_, QSettings::IniFormat);
    if (!settings.contains(name)) return std::nullopt;
    return settings.value(name);
}

void QtSettingsStore::write(const std::string& key, const QVariant& value) {
    const QString name = keyText(key);
    std::lock_guard lock(mutex_);
    if (memoryOnly_) {
        memory_.insert(name, value);
        return;
    }
    switch (inspect()) {
    case FileState::unreadable:
        // Writing would replace settings we could not read.
        keepInMemory(name, value, QStringLiteral("the file cannot be read"));
        return;
    case FileState::garbled: {
        const auto aside = CorruptSettingsBackups::moveAside(path_);
        if (!aside.moved) {
            keepInMemory(name, value, QStringLiteral("the unreadable file cannot be moved aside"));
            return;
        }
        std::fprintf(stderr, "%s\n", qPrintable(CorruptSettingsBackups::describe(path_, aside)));
        break;
    }
    case FileState::missing:
    case FileState::readable:
        break;
    }
    if (!writeToFile(name, value)) keepInMemory(name, value, QStringLiteral("the file cannot be written"));
}

bool QtSettingsStore::writeToFile(const QString& key, const QVariant& value) {
    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) return false;
    QSettings settings(path_, QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
    // A FormatError here comes from re-reading a file someone else changed meanwhile; the write happened.
    return settings.status() != QSettings::AccessError;
}

void QtSettingsStore::keepInMemory(const QString& key, const QVariant& value, const QString& reason) {
    memoryOnly_ = true;
    memory_.insert(key, value);
    std::fprintf(stderr, "kelvane: cannot save settings to %s (%s); changes last until Kelvane quits\n",
                 qPrintable(QDir::toNativeSeparators(path_)), qPrintable(reason));
}

} // namespace kelvane::platform
