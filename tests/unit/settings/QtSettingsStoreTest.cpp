/*
 * Pins down how a settings store backed by one INI-style file treats good, damaged, unwritable and
 * outside-edited files. Many tests set values through one store and read them through a second one
 * on the same path, so what is compared has been through the disk. By default a writer thread
 * brings changes to the file; with onSync they wait in memory until sync() writes them as one
 * batch. Tests that look at saved contents therefore sync, end the store's scope or poll first.
 * Others put equalizer profiles on top of the store or check how garbled files become numbered
 * backups.
 */
#include "adapters/SettingsEQProfileStore.h"
#include "platform/qt/CorruptSettingsBackups.h"
#include "platform/qt/QtSettingsStore.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelvane::platform {
namespace {

// A file that cannot be opened gives a null array, which compares equal to an empty one, so
// callers cannot tell a missing file from an empty file. Tests that need the difference ask
// QFile::exists.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE needs a void function and leaves just this helper, so the calling test runs on after
// a failed open. The folder is made first because a fresh test directory has no kelvane folder
// yet. The bytes are flushed when the QFile is destroyed at the closing brace.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// 151 is odd and shares no factor with 256, so the first 256 rounds give each byte value once (7,
// 158, 53 and so on) and the last 44 repeat the start. The bytes are the same on each run and are
// sure to include a NUL, a newline and values above 127.
QByteArray binaryGarbage() {
    QByteArray bytes;
    for (int index = 0; index < 300; ++index) bytes.append(static_cast<char>((index * 151 + 7) % 256));
    return bytes;
}

// Counts newline characters, so text after the last newline is not counted. The tests use it to
// show that a notice was printed once, as one finished line.
int lineCount(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class QtSettingsStoreTest : public ::testing::Test {
protected:
    // Must stay above path, whose initializer calls home.path(). GoogleTest builds a new fixture
    // for each test, so each one starts in its own empty directory, removed again with the
    // fixture.
    QTemporaryDir home;
    QString path = home.path() + QStringLiteral("/kelvane/kelvane.conf");
};

TEST_F(QtSettingsStoreTest, ValuesSurviveIntoANewStoreOnTheSameFile) {
    // A NUL, a byte that is not valid UTF-8, a newline and an equals sign would all be damaged in
    // a key=value text file if written unescaped.
    const SettingsData data{0x00, 0x01, 0x7b, 0xff, '\n', '='};
    {
        QtSettingsStore first(path);
        first.setBool("Kelvane.SetupGuideCompleted", true);
        first.setString("KelvaneLastMediaKey", "F12 volume up");
        // The fraction .125 is a power of two, so the double is exact and can be compared without
        // a tolerance. Writing it with six significant digits would lose the seconds and fail
        // below.
        first.setDouble("KelvaneLastMediaKeyTimestamp", 1765432109.125);
        first.setData("Kelvane.EQ.Profile.YWJj", data);
        first.setString("text with = and [brackets]\nand a newline", "x");
    }
    EXPECT_TRUE(QFile::exists(path)) << "each write reaches the disk";
    // The first store is gone by now, so these values can come from nowhere but the file.
    QtSettingsStore second(path);
    EXPECT_TRUE(second.boolValue("Kelvane.SetupGuideCompleted"));
    EXPECT_EQ(second.stringValue("KelvaneLastMediaKey"), "F12 volume up");
    EXPECT_EQ(second.doubleValue("KelvaneLastMediaKeyTimestamp"), 1765432109.125);
    EXPECT_EQ(second.dataValue("Kelvane.EQ.Profile.YWJj"), data);
    EXPECT_EQ(second.stringValue("text with = and [brackets]\nand a newline"), "x");
    EXPECT_FALSE(second.isMemoryOnly());
}

TEST_F(QtSettingsStoreTest, MissingAndMistypedValues) {
    QtSettingsStore store(path);
    // A missing bool reads as false, just like a stored false, while the other three getters
    // report a missing value as nullopt.
    EXPECT_FALSE(store.boolValue("never written"));
    EXPECT_EQ(store.stringValue("never written"), std::nullopt);
    EXPECT_EQ(store.doubleValue("never written"), std::nullopt);
    EXPECT_EQ(store.dataValue("never written"), std::nullopt);
    EXPECT_FALSE(QFile::exists(path)) << "reads create no file";

    store.setString("text", "hello");
    store.setData("data", SettingsData{'h', 'i'});
    // The kind of a value is kept with it: text is not handed out as bytes or bytes as text, even
    // though these two bytes would make a readable string.
    EXPECT_EQ(store.dataValue("text"), std::nullopt);
    EXPECT_EQ(store.stringValue("data"), std::nullopt);
    EXPECT_FALSE(store.boolValue("text"));
    EXPECT_EQ(store.doubleValue("text"), std::nullopt);
}

TEST_F(QtSettingsStoreTest, DefaultPathFollowsXDGConfigHome) {
    // The environment belongs to the whole process, so the old value is put back at the end. The
    // checks in between are EXPECTs, which do not return early and skip that.
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/somewhere/config");
    EXPECT_EQ(QtSettingsStore::defaultPath(), QStringLiteral("/somewhere/config/kelvane/kelvane.conf"));
    // Empty and relative values count as if the variable were not set: both lead to .config in the
    // home folder.
    qputenv("XDG_CONFIG_HOME", "");
    EXPECT_EQ(QtSettingsStore::defaultPath(), QDir::homePath() + QStringLiteral("/.config/kelvane/kelvane.conf"));
    qputenv("XDG_CONFIG_HOME", "relative/dir");
    EXPECT_EQ(QtSettingsStore::defaultPath(), QDir::homePath() + QStringLiteral("/.config/kelvane/kelvane.conf"));
    // qgetenv gives a null array for an unset variable and an empty one for a variable set to
    // nothing, so isNull restores the right one of the two.
    if (saved.isNull()) {
        qunsetenv("XDG_CONFIG_HOME");
    } else {
        qputenv("XDG_CONFIG_HOME", saved);
    }
}

TEST_F(QtSettingsStoreTest, AGarbledFileReadsAsEmptyAndIsMovedAsideByTheFirstWrite) {
    struct Case {
        const char* name;
        QByteArray contents;
    };
    // Most cases hold a whole SetupGuideCompleted=true line and must still read as false: a file
    // judged garbled is refused as a whole, not picked over for good lines. The NUL is appended as
    // its own array because a QByteArray built from a plain literal ends at the first NUL.
    const std::vector<Case> cases{
        {"binary garbage", binaryGarbage()},
        {"a NUL inside text", QByteArray("[General]\nKelvane.SetupGuideCompleted=true\n") + QByteArray(1, '\0')},
        {"cut inside a key", "[General]\nKelvane.SetupGuideCompleted=true\nKelvane.EQ.Pro"},
        {"a section header cut short", "[General]\nKelvane.SetupGuideCompleted=true\n[Gen"},
        {"some other text", "Kelvane settings\nKelvane.SetupGuideCompleted=true\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the backup of the previous case; otherwise it would be pushed to a numbered name
        // and the cases would no longer be independent.
        QFile::remove(path + QStringLiteral(".corrupt"));
        writeFile(path, c.contents);
        QtSettingsStore store(path);
        EXPECT_FALSE(store.boolValue("Kelvane.SetupGuideCompleted"));
        EXPECT_EQ(store.dataValue("Kelvane.EQ.Profile.YWJj"), std::nullopt);
        // Nothing has been set yet, so this sync has nothing to write and must not touch the
        // garbled bytes.
        store.sync();
        EXPECT_EQ(fileBytes(path), c.contents) << "reads and syncs leave it alone";

        testing::internal::CaptureStderr();
        store.setBool("Kelvane.EQ.SoftwareProcessing.YWJj", true);
        store.setBool("Kelvane.SetupGuideCompleted", false);
        // Taken before any sync, so the move and its notice have to be finished when the setters
        // return, even though the values may reach the file later. Two writes give one line
        // because the file is moved aside once.
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(said), 1) << said;
        EXPECT_FALSE(store.isMemoryOnly());
        EXPECT_EQ(fileBytes(path + QStringLiteral(".corrupt")), c.contents) << "nothing is lost";
        store.sync();
        QtSettingsStore reopened(path);
        EXPECT_TRUE(reopened.boolValue("Kelvane.EQ.SoftwareProcessing.YWJj")) << "a good file now";
        EXPECT_FALSE(fileBytes(path).contains('\0'));
    }
}

// The cut falls after the equals sign, so the last line still has the shape key=value and the file
// is accepted. In the garbled case "cut inside a key" the last line has no equals sign, and the
// whole file is refused.
TEST_F(QtSettingsStoreTest, TruncatedFileKeepsWhatIsWholeAndTheNextSaveRepairsIt) {
    writeFile(path, "[General]\nKelvane.SetupGuideCompleted=true\nKelvane.EQ.Profile.YWJj=@ByteArray({\\\"enab");
    QtSettingsStore store(path);
    EXPECT_TRUE(store.boolValue("Kelvane.SetupGuideCompleted"));
    EXPECT_EQ(store.dataValue("Kelvane.EQ.Profile.YWJj"), std::nullopt) << "the cut value is not data";

    store.setData("Kelvane.EQ.Profile.YWJj", SettingsData{'{', '}'});
    store.sync();
    QtSettingsStore reopened(path);
    // The extra parentheses keep the macro from taking the comma inside the braces as a separator
    // between its arguments.
    EXPECT_EQ(reopened.dataValue("Kelvane.EQ.Profile.YWJj"), (SettingsData{'{', '}'}));
    EXPECT_TRUE(reopened.boolValue("Kelvane.SetupGuideCompleted"));
}

TEST_F(QtSettingsStoreTest, UnwritableLocationRunsOnInMemoryValuesAndSaysSoOnce) {
    // A plain file where the folder should be: no user, root included, can write below it.
    writeFile(home.path() + QStringLiteral("/blocked"), "not a folder");
    QtSettingsStore store(home.path() + QStringLiteral("/blocked/kelvane/kelvane.conf"));
    testing::internal::CaptureStderr();
    store.setBool("Kelvane.SetupGuideCompleted", true);
    store.setString("KelvaneLastMediaKey", "F10 mute");
    store.setData("Kelvane.EQ.Profile.YWJj", SettingsData{'{', '}'});
    // Three changes and this sync all meet the same blocked path, yet one line in total is
    // allowed.
    store.sync();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(said), 1) << said;
    EXPECT_NE(said.find("kelvane.conf"), std::string::npos) << said;
    EXPECT_TRUE(store.isMemoryOnly());
    EXPECT_TRUE(store.boolValue("Kelvane.SetupGuideCompleted"));
    EXPECT_EQ(store.stringValue("KelvaneLastMediaKey"), "F10 mute");
    EXPECT_EQ(store.dataValue("Kelvane.EQ.Profile.YWJj"), (SettingsData{'{', '}'}));
}

TEST_F(QtSettingsStoreTest, AFileThatCannotBeReadIsNeverOverwritten) {
    // A folder where the file should be cannot be read as one, by anybody.
    ASSERT_TRUE(QDir().mkpath(path));
    QtSettingsStore store(path);
    EXPECT_FALSE(store.boolValue("Kelvane.SetupGuideCompleted"));
    testing::internal::CaptureStderr();
    store.setBool("Kelvane.SetupGuideCompleted", true);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(said), 1) << said;
    EXPECT_TRUE(store.boolValue("Kelvane.SetupGuideCompleted"));
    // Still a folder, so the store has neither moved it aside like a garbled file nor put a file
    // in its place. The value read just above comes from memory.
    EXPECT_TRUE(QFileInfo(path).isDir());
}

TEST_F(QtSettingsStoreTest, TwoThreadsShareOneStore) {
    // The control thread's equalizer store and the GUI thread's key capture write the same file.
    QtSettingsStore store(path);
    // Each thread uses its own key prefix, so it must read back exactly what it has just set,
    // whatever the other one does. A missing value is caught too, since an empty optional is
    // unequal to any number.
    const auto writer = [&](const std::string& prefix) {
        for (int index = 0; index < 25; ++index) {
            const std::string key = prefix + std::to_string(index);
            store.setDouble(key, index);
            if (store.doubleValue(key) != index) ADD_FAILURE() << key;
        }
    };
    std::thread control(writer, "control.");
    std::thread gui(writer, "gui.");
    // Both threads hold references to store and have to be joined before it is synced and goes out
    // of scope.
    control.join();
    gui.join();
    store.sync();
    QtSettingsStore reopened(path);
    for (int index = 0; index < 25; ++index) {
        EXPECT_EQ(reopened.doubleValue("control." + std::to_string(index)), index);
        EXPECT_EQ(reopened.doubleValue("gui." + std::to_string(index)), index);
    }
}

TEST_F(QtSettingsStoreTest, EQProfilesOnTheFile) {
    // Differs from the default profile in both preset and enabled flag, so reading back a default
    // would not pass.
    const auto music = EQProfile::defaultProfile().selectingPreset(EQPresetName::music).settingEnabled(true);
    {
        // Declared before the profile store built on it, so it is destroyed after it. No sync is
        // called: ending the scope has to be enough to get both values to the file.
        QtSettingsStore settings(path);
        SettingsEQProfileStore store(settings);
        store.saveProfile(music, "alsa_output.hdmi-stereo");
        store.setSoftwareProcessingPreferred(true, "alsa_output.hdmi-stereo");
    }
    QtSettingsStore settings(path);
    SettingsEQProfileStore store(settings);
    EXPECT_EQ(store.profile("alsa_output.hdmi-stereo"), music);
    EXPECT_TRUE(store.softwareProcessingPreferred("alsa_output.hdmi-stereo"));
    // The preference is kept per output, so setting it for one leaves the other at false.
    EXPECT_FALSE(store.softwareProcessingPreferred("alsa_output.analog-stereo"));
}

TEST_F(QtSettingsStoreTest, EQProfileOverAGarbledFileReadsAsNoneThenSavesAGoodFile) {
    struct Case {
        const char* name;
        QByteArray contents;
    };
    // The damage sits at different levels: the file, one value's encoding, the JSON inside a
    // well-formed value, and no contents at all. Each has to read as no profile and must not stop
    // the next save.
    const std::vector<Case> cases{
        {"binary garbage", binaryGarbage()},
        {"cut mid-value", "[General]\nKelvane.EQ.Profile.aw=@ByteArray({\\\"enabled\\\":true,\\\"pres"},
        {"cut JSON inside a whole value", "[General]\nKelvane.EQ.Profile.aw=@ByteArray({\\\"enabled\\\":true})\n"},
        {"empty", ""},
    };
    const auto night = EQProfile::defaultProfile().selectingPreset(EQPresetName::night);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path + QStringLiteral(".corrupt"));
        writeFile(path, c.contents);
        QtSettingsStore settings(path);
        SettingsEQProfileStore store(settings);
        EXPECT_EQ(store.profile("k"), std::nullopt);
        // The output is caught and dropped. Unlike the tests above, this one makes no claim about
        // whether a notice appears.
        testing::internal::CaptureStderr();
        store.saveProfile(night, "k");
        testing::internal::GetCapturedStderr();
        settings.sync();
        QtSettingsStore reopenedSettings(path);
        EXPECT_EQ(SettingsEQProfileStore(reopenedSettings).profile("k"), night);
    }
}

// Garbled files moved aside, one after another.
QByteArray garbled(int index) { return QByteArray("not settings, number ") + QByteArray::number(index) + '\0'; }

class CorruptSettingsBackupsTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QString path = home.path() + QStringLiteral("/kelvane/kelvane.conf");
};

// Through the store, as a user meets it: each garbled file is kept, the newest as .corrupt.
TEST_F(CorruptSettingsBackupsTest, ThreeCorruptFilesInARowLeaveThreeBackups) {
    // Lives outside the loop so that the check at the end sees the notice of the third round, the
    // one that mentions earlier backups.
    std::string said;
    // Round 1 leaves file 1 as .corrupt. Round 2 shifts it to .corrupt.1 and puts file 2 in its
    // place. Round 3 shifts both again, giving 3, 2, 1 from newest to oldest. Each round's store
    // is destroyed before the next garbled file is written, so no writer thread is left to replace
    // it.
    for (int index = 1; index <= 3; ++index) {
        writeFile(path, garbled(index));
        QtSettingsStore store(path);
        testing::internal::CaptureStderr();
        store.setBool("Kelvane.SetupGuideCompleted", true);
        said = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(store.isMemoryOnly());
    }
    EXPECT_EQ(fileBytes(path + QStringLiteral(".corrupt")), garbled(3));
    EXPECT_EQ(fileBytes(path + QStringLiteral(".corrupt.1")), garbled(2));
    EXPECT_EQ(fileBytes(path + QStringLiteral(".corrupt.2")), garbled(1));
    // One arg() call is enough because it replaces each occurrence of %1.
    EXPECT_EQ(said, QStringLiteral("kelvane: %1 was not a settings file; moved it to %1.corrupt and started afresh; "
                                   "earlier ones are kept as %1.corrupt.1 to .2\n")
                        .arg(path)
                        .toStdString());
}

TEST_F(CorruptSettingsBackupsTest, OnlyTheOldestBeyondTheLimitIsDropped) {
    struct Case {
        const char* name;
        int before;   // backups there already: .corrupt, .corrupt.1, ...
        int earlier;  // kept from before after the move
        bool dropsOldest;
    };
    // kKept counts all backups, the unnumbered one included, so the highest number in use is kKept
    // - 1. With kKept files already there, the new one takes a place and kKept - 1 earlier ones
    // remain; with one fewer, all of them still fit.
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
            // The newest backup has no number; the ones after it are .corrupt.1, .corrupt.2 and so
            // on.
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
        for (int n = 1; n <= c.earlier; ++n) {
            // Each old backup moves up one number: with one before, garbled(100) goes from
            // .corrupt to .corrupt.1, which is 100 + 1 - 1.
            EXPECT_EQ(fileBytes(file + QStringLiteral(".corrupt.%1").arg(n)), garbled(100 + n - 1)) << n;
        }
        // The first number beyond the limit must stay unused, also when the set was full before
        // the move.
        EXPECT_FALSE(QFile::exists(file + QStringLiteral(".corrupt.%1").arg(CorruptSettingsBackups::kKept)));
        const QString line = CorruptSettingsBackups::describe(file, result);
        EXPECT_EQ(line.contains(QStringLiteral("the oldest")), c.dropsOldest) << line.toStdString();
        EXPECT_FALSE(line.contains(QLatin1Char('\n')));
    }
}

// Waits for what a bounded wait can see: the writer thread is told, not slept on.
template <typename Condition>
bool eventually(Condition condition) {
    // The steady clock is not moved by changes to the system time. The condition is tested before
    // the deadline, so one that already holds returns at once, and the ten seconds are spent in
    // full only on a failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::yield();
    }
    return true;
}

TEST_F(QtSettingsStoreTest, AChangeReachesTheFileWithoutASync) {
    QtSettingsStore store(path);
    store.setString("KelvaneLastMediaKey", "Volume Up key");
    EXPECT_EQ(store.stringValue("KelvaneLastMediaKey"), "Volume Up key") << "memory has it at once";
    EXPECT_TRUE(eventually([&] {
        // Each poll opens a new store, so it reads the file and not the first store's memory. In
        // onSync mode with no change of its own it has nothing to write and cannot disturb the
        // count below.
        return QtSettingsStore(path, QtSettingsStore::Writing::onSync).stringValue("KelvaneLastMediaKey") ==
               "Volume Up key";
    })) << "the writer thread writes it through";
    // Polled as well, because the new contents may be visible in the file a moment before the
    // counter goes up.
    EXPECT_TRUE(eventually([&] { return store.fileWrites() == 1; }));
}

TEST_F(QtSettingsStoreTest, ChangesThatWaitTogetherAreWrittenTogetherAndNoneIsLost) {
    writeFile(path, "[General]\nKelvane.SetupGuideCompleted=true\nother=kept\n");
    QtSettingsStore store(path, QtSettingsStore::Writing::onSync);
    store.setString("KelvaneLastMediaKey", "Volume Up key");
    store.setDouble("KelvaneLastMediaKeyTimestamp", 1.5);
    store.setString("KelvaneLastMediaKey", "Mute key");  // the same key again: the later one counts
    store.setBool("Kelvane.SetupGuideCompleted", false);
    // Four changes are waiting for three keys, and in this mode none of them may reach the file
    // before sync().
    EXPECT_EQ(store.fileWrites(), 0u);
    store.sync();
    EXPECT_EQ(store.fileWrites(), 1u) << "one replace for the batch";
    store.sync();
    EXPECT_EQ(store.fileWrites(), 1u) << "nothing left to write";
    QtSettingsStore reopened(path, QtSettingsStore::Writing::onSync);
    EXPECT_EQ(reopened.stringValue("KelvaneLastMediaKey"), "Mute key");
    EXPECT_EQ(reopened.doubleValue("KelvaneLastMediaKeyTimestamp"), 1.5);
    EXPECT_FALSE(reopened.boolValue("Kelvane.SetupGuideCompleted"));
    EXPECT_EQ(reopened.stringValue("other"), "kept") << "what was there stays";
}

TEST_F(QtSettingsStoreTest, AChangeMadeFromOutsideIsNoticedByTheNextRead) {
    struct Case {
        const char* name;
        QByteArray contents;
        std::optional<std::string> expected;
    };
    // The order matters, as one store lives through all cases. The second text is as long as the
    // first, so size alone cannot reveal it. The last one shows that a garbled file met by a read
    // does not stop the store from picking up a good one later.
    const std::vector<Case> cases{
        {"edited", "[General]\nKelvaneLastMediaKey=edited\n", "edited"},
        {"the same length", "[General]\nKelvaneLastMediaKey=EDITED\n", "EDITED"},
        {"removed", "[General]\nsomething=else\n", std::nullopt},
        {"garbled", binaryGarbage(), std::nullopt},
        {"back", "[General]\nKelvaneLastMediaKey=back\n", "back"},
    };
    QtSettingsStore store(path, QtSettingsStore::Writing::onSync);
    store.setString("KelvaneLastMediaKey", "ours");
    store.sync();
    // Starts at the time of the store's own write and grows by one second per case, so no two
    // versions share a time even when the loop runs within one clock tick.
    QDateTime edited = QFileInfo(path).lastModified();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Replaced as an editor or QSettings would: a new file renamed over the old one.
        const QString fresh = path + QStringLiteral(".new");
        writeFile(fresh, c.contents);
        {
            // Edits come apart in time; QSettings itself tells files apart by size and time.
            QFile file(fresh);
            // setFileTime needs an open file, and ReadWrite opens it without emptying it. The
            // scope closes it before the rename.
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            edited = edited.addSecs(1);
            ASSERT_TRUE(file.setFileTime(edited, QFileDevice::FileModificationTime));
        }
        // QFile::rename does not replace an existing target, so the old file has to go first.
        QFile::remove(path);
        ASSERT_TRUE(QFile::rename(fresh, path));
        EXPECT_EQ(store.stringValue("KelvaneLastMediaKey"), c.expected);
    }
    // Rewritten in place by another store on the same file.
    QtSettingsStore other(path, QtSettingsStore::Writing::onSync);
    other.setString("KelvaneLastMediaKey", "from the other store");
    other.sync();
    EXPECT_EQ(store.stringValue("KelvaneLastMediaKey"), "from the other store");
}

TEST_F(QtSettingsStoreTest, AnOutsideEditWhileAChangeWaitsKeepsBoth) {
    writeFile(path, "[General]\nKelvane.SetupGuideCompleted=false\n");
    QtSettingsStore store(path, QtSettingsStore::Writing::onSync);
    EXPECT_FALSE(store.boolValue("Kelvane.SetupGuideCompleted"));
    store.setString("KelvaneLastMediaKey", "Mute key");
    // The new text is one byte shorter than the old, so the edit shows in the size even if both
    // writes get the same time.
    writeFile(path, "[General]\nKelvane.SetupGuideCompleted=true\n");
    EXPECT_TRUE(store.boolValue("Kelvane.SetupGuideCompleted")) << "the edit is read";
    EXPECT_EQ(store.stringValue("KelvaneLastMediaKey"), "Mute key") << "the waiting change still holds";
    // The waiting key has to be merged into the file as it is now; writing back what was read at
    // the start would undo the edit to the other key.
    store.sync();
    QtSettingsStore reopened(path, QtSettingsStore::Writing::onSync);
    EXPECT_TRUE(reopened.boolValue("Kelvane.SetupGuideCompleted"));
    EXPECT_EQ(reopened.stringValue("KelvaneLastMediaKey"), "Mute key");
}

TEST_F(QtSettingsStoreTest, AFileGarbledFromOutsideWhileAChangeWaitsIsMovedAsideNotMergedInto) {
    QtSettingsStore store(path, QtSettingsStore::Writing::onSync);
    store.setString("KelvaneLastMediaKey", "Mute key");
    // The garbage arrives after the change was made, so the file has to be judged again when the
    // batch is written, not just when the store is opened. The waiting change then goes into a
    // fresh file.
    writeFile(path, binaryGarbage());
    testing::internal::CaptureStderr();
    store.sync();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(lineCount(said), 1) << said;
    EXPECT_EQ(fileBytes(path + QStringLiteral(".corrupt")), binaryGarbage());
    EXPECT_EQ(QtSettingsStore(path, QtSettingsStore::Writing::onSync).stringValue("KelvaneLastMediaKey"), "Mute key");
}

}  // namespace
}  // namespace kelvane::platform
