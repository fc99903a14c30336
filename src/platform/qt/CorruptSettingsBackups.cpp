/*
 * Renames an unreadable settings file to a numbered backup and words the message about it.
 * moveAside() makes room from the oldest backup down, then moves the file itself, and returns at
 * the first step that fails with `moved` still false. describe() turns a successful Result into
 * one line.
 */
#include "platform/qt/CorruptSettingsBackups.h"

#include <QDir>
#include <QFile>

namespace kelvane::platform {
namespace {

// Number 0 gives "<path>.corrupt" and number 2 gives "<path>.corrupt.2".
QString backup(const QString& path, int number) {
    return path + QStringLiteral(".corrupt") + (number == 0 ? QString() : QStringLiteral(".%1").arg(number));
}

}  // namespace

CorruptSettingsBackups::Result CorruptSettingsBackups::moveAside(const QString& path, int kept) {
    Result result;
    // Numbers start at 0, so keeping 5 means 0 to 4: number 4 is removed, then 3 becomes 4, 2
    // becomes 3, 1 becomes 2 and 0 becomes 1.
    const int oldest = kept - 1;
    if (oldest >= 0 && QFile::exists(backup(path, oldest))) {
        if (!QFile::remove(backup(path, oldest))) return result;
        result.dropped = backup(path, oldest);
    }
    // Oldest first, so each rename finds its target free.
    for (int number = oldest - 1; number >= 0; --number) {
        // Gaps in the numbering are allowed and simply move up with the rest.
        if (!QFile::exists(backup(path, number))) continue;
        if (!QFile::rename(backup(path, number), backup(path, number + 1))) return result;
    }
    for (int number = 1; number <= oldest; ++number) {
        // Ends as the highest number in use, not as a count of files.
        if (QFile::exists(backup(path, number))) result.earlier = number;
    }
    result.aside = backup(path, 0);
    // QFile::rename() does not overwrite, so this fails if the target still exists.
    result.moved = QFile::rename(path, result.aside);
    return result;
}

QString CorruptSettingsBackups::describe(const QString& path, const Result& result) {
    QString line = QStringLiteral("kelvane: %1 was not a settings file; moved it to %2 and started afresh")
                       .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(result.aside));
    if (result.earlier > 0) {
        line += QStringLiteral("; earlier ones are kept as %1.1 to .%2")
                    .arg(QDir::toNativeSeparators(result.aside))
                    .arg(result.earlier);
    }
    if (!result.dropped.isEmpty()) {
        line += QStringLiteral(", the oldest (%1) was removed").arg(QDir::toNativeSeparators(result.dropped));
    }
    return line;
}

}  // namespace kelvane::platform
