/*
 * Checks how a file that does not hold settings is put aside: it becomes the .corrupt backup,
 * earlier backups move up one number, and the oldest is dropped once the limit is reached. One
 * test goes through QtSettingsStore and reads the message on stderr; the other prepares a folder
 * and calls moveAside and describe directly.
 */
#include "platform/qt/CorruptSettingsBackups.h"
#include "platform/qt/QtSettingsStore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace kelvane::platform {
namespace {

// A file that cannot be opened reads as empty, which never equals a garbled one, so a missing
// backup fails the comparison.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder is made first, since opening a file for writing does not create its parent folders.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// The number makes each file's content different, so a test can tell which file ended up in which
// backup.
QByteArray garbled(int index) { return QByteArray("not settings, number ") + QByteArray::number(index) + '\0'; }

class CorruptSettingsBackupsTest : public ::testing::Test {
protected:
    // Declared before path, which is initialised from it.
    QTemporaryDir home;
    QString path = home.path() + QStringLiteral("/kelvane/kelvane.conf");
};

// Through the store, as a user meets it: each garbled file is kept, the newest as .corrupt.
TEST_F(CorruptSettingsBackupsTest, ThreeCorruptFilesInARowLeaveThreeBackups) {
    std::string said;
    for (int index = 1; index <= 3; ++index) {
        writeFile(path, garbled(index));
        QtSettingsStore store(path);
        // The capture begins after the store is built, so the message has to come from the write.
        // Only the third round's text is kept for the check.
        testing::internal::CaptureStderr();
        store.setBool("Kelvane.SetupGuideCompleted", true);
        said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(store.isMemoryOnly());
    }
    EXPECT_EQ(fileBytes(path + QStringLiteral(".corrupt")), garbled(3));
    EXPECT_EQ(fileBytes(path + QStringLiteral(".corrupt.1")), garbled(2));
    EXPECT_EQ(fileBytes(path + QStringLiteral(".corrupt.2")), garbled(1));
    EXPECT_EQ(said, QStringLiteral("kelvane: %1 was not a settings file; moved it to %1.corrupt and started afresh; "
                                   "earlier ones are kept as %1.corrupt.1 to .2\n")
                        .arg(path)
                        .toStdString());
}

TEST_F(CorruptSettingsBackupsTest, OnlyTheOldestBeyondTheLimitIsDropped) {
    struct Case {
        const char* name;
        int before;       // backups there already: .corrupt, .corrupt.1, ...
        int earlier;      // kept from before after the move
        bool dropsOldest;
    };
    // With a limit of 3, for example, three backups before the move leave two earlier ones after
    // it, besides the new .corrupt.
    const Case cases[] = {
        {"none before", 0, 0, false},
        {"one before", 1, 1, false},
        {"one short of the limit", CorruptSettingsBackups::kKept - 1, CorruptSettingsBackups::kKept - 1, false},
        {"at the limit", CorruptSettingsBackups::kKept, CorruptSettingsBackups::kKept - 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString file = folder.path() + QStringLiteral("/kelvane.conf");
        // Backup n holds the n-th newest earlier file.
        for (int n = 0; n < c.before; ++n) {
            writeFile(file + QStringLiteral(".corrupt") + (n == 0 ? QString() : QStringLiteral(".%1").arg(n)),
                      garbled(100 + n));
        }
        writeFile(file, garbled(0));
        const auto result = CorruptSettingsBackups::moveAside(file);
        EXPECT_TRUE(result.moved);
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_EQ(result.earlier, c.earlier);
        EXPECT_EQ(!result.dropped.isEmpty(), c.dropsOldest);
        EXPECT_EQ(fileBytes(file + QStringLiteral(".corrupt")), garbled(0));
        // Each backup has moved up by one: what was .corrupt, garbled(100), is now .corrupt.1.
        for (int n = 1; n <= c.earlier; ++n) {
            EXPECT_EQ(fileBytes(file + QStringLiteral(".corrupt.%1").arg(n)), garbled(100 + n - 1)) << n;
        }
        // The numbers end at kKept - 1, because the backup without a number counts towards the
        // limit too.
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".corrupt.%1").arg(CorruptSettingsBackups::kKept)));
        const QString line = CorruptSettingsBackups::describe(file, result);
        EXPECT_EQ(line.contains(QStringLiteral("the oldest")), c.dropsOldest) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    }
}

} // namespace
} // namespace kelvane::platform
