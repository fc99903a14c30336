// Whatever bytes the settings file holds (a crash mid-write of another tool,
// a disk error, a user's edit), reading it never crashes, and the next save
// leaves a file that gives back exactly what was saved.
#include "adapters/SettingsEQProfileStore.h"
#include "platform/qt/QtSettingsStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/kelvane.conf");
    QFile::remove(path + QStringLiteral(".corrupt"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const auto saved = kelvane::EQProfile::defaultProfile().selectingPreset(kelvane::EQPresetName::night);
    {
        kelvane::platform::QtSettingsStore settings(path);
        kelvane::SettingsEQProfileStore store(settings);
        (void)store.profile("alsa_output.hdmi-stereo");
        (void)store.softwareProcessingPreferred("alsa_output.hdmi-stereo");
        (void)settings.stringValue("KelvaneLastMediaKey");
        (void)settings.doubleValue("KelvaneLastMediaKeyTimestamp");
        store.saveProfile(saved, "alsa_output.hdmi-stereo");
        store.setSoftwareProcessingPreferred(true, "alsa_output.hdmi-stereo");
        settings.sync();
        if (settings.isMemoryOnly()) std::abort();
    }
    kelvane::platform::QtSettingsStore reopened(path);
    kelvane::SettingsEQProfileStore store(reopened);
    if (store.profile("alsa_output.hdmi-stereo") != saved) std::abort();
    if (!store.softwareProcessingPreferred("alsa_output.hdmi-stereo")) std::abort();
    return 0;
}
