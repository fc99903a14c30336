// What one settings write and one read cost on the INI store: reads answer
// from memory after a stat() of the file, writes change memory and leave the
// whole-file atomic replace to the store's writer thread, so an equalizer
// drag or a 10 Hz refresh pays only these figures. BM_KeyPress is what a
// volume key asks of the settings (two writes of the captured key, the
// controller's reads of the output's profile and preference), on a small file
// and on a valid file of 100 MB: the same bound for both.

#include "adapters/SettingsEQProfileStore.h"
#include "platform/qt/QtSettingsStore.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <string>

namespace {

using kelvane::EQPresetName;
using kelvane::EQProfile;
using kelvane::SettingsEQProfileStore;
using kelvane::platform::QtSettingsStore;

// A file as a user with a few outputs would have it.
void fill(SettingsEQProfileStore& store) {
    for (int output = 0; output < 6; ++output) {
        store.saveProfile(EQProfile::defaultProfile().selectingPreset(EQPresetName::music),
                          "alsa_output.pci-0000_0" + std::to_string(output) + ".hdmi-stereo");
        store.setSoftwareProcessingPreferred(output % 2 == 0, "output " + std::to_string(output));
    }
}

void BM_SaveProfile(benchmark::State& state) {
    QTemporaryDir folder;
    QtSettingsStore settings(folder.path() + QStringLiteral("/kelvane/kelvane.conf"));
    SettingsEQProfileStore store(settings);
    fill(store);
    auto profile = EQProfile::defaultProfile().settingEnabled(true);
    double gain = 0.0;
    for (auto _ : state) {
        gain = gain >= 12.0 ? -12.0 : gain + 0.5;
        store.saveProfile(profile.settingBand(2, gain), "alsa_output.pci-0000_01.hdmi-stereo");
    }
}
BENCHMARK(BM_SaveProfile)->Unit(benchmark::kMicrosecond);

void BM_ReadProfile(benchmark::State& state) {
    QTemporaryDir folder;
    QtSettingsStore settings(folder.path() + QStringLiteral("/kelvane/kelvane.conf"));
    SettingsEQProfileStore store(settings);
    fill(store);
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.profile("alsa_output.pci-0000_01.hdmi-stereo"));
        benchmark::DoNotOptimize(store.softwareProcessingPreferred("output 1"));
    }
}
BENCHMARK(BM_ReadProfile)->Unit(benchmark::kMicrosecond);

// A valid settings file of about `megabytes` MB: many outputs' profiles.
void writeLargeFile(const QString& path, int megabytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    file.write("[General]\n");
    const QByteArray value = "@ByteArray(" + QByteArray(1000, 'x') + ")\n";
    const qsizetype lines = qsizetype{megabytes} * 1024 * 1024 / (value.size() + 30);
    for (qsizetype line = 0; line < lines; ++line) {
        file.write("Kelvane.EQ.Profile.padding" + QByteArray::number(line) + "=" + value);
    }
}

void BM_KeyPress(benchmark::State& state) {
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/kelvane.conf");
    if (state.range(0) > 0) writeLargeFile(path, static_cast<int>(state.range(0)));
    QtSettingsStore settings(path);
    SettingsEQProfileStore store(settings);
    fill(store);
    settings.sync();  // the file read and written once, as at start-up
    double now = 1765432109.0;
    for (auto _ : state) {
        settings.setString("KelvaneLastMediaKey", "Volume Up key");
        settings.setDouble("KelvaneLastMediaKeyTimestamp", now += 0.03);
        benchmark::DoNotOptimize(store.profile("alsa_output.pci-0000_01.hdmi-stereo"));
        benchmark::DoNotOptimize(store.softwareProcessingPreferred("alsa_output.pci-0000_01.hdmi-stereo"));
    }
    state.counters["file_writes"] = static_cast<double>(settings.fileWrites());
}
// 0: the small file of a user with a few outputs; 100: a valid 100 MB file.
BENCHMARK(BM_KeyPress)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
