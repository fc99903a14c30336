// What one settings write and one read cost on the INI store: every write is
// a whole-file atomic replace, and every read re-checks the file, so an
// equalizer drag or a 10 Hz refresh pays these figures each time.

#include "adapters/SettingsEQProfileStore.h"
#include "platform/qt/QtSettingsStore.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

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

} // namespace
