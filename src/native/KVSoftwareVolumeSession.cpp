#include "native/KVSoftwareVolumeSession.h"

#include <cmath>
#include <new>

#include "native/KVClamp.h"

namespace {

constexpr auto kRelaxed = std::memory_order_relaxed;

void storeBand(KVSoftwareEQBank::Band& band, const KVBiquadCoefficients& c) {
    band.b0.store(c.b0, kRelaxed);
    band.b1.store(c.b1, kRelaxed);
    band.b2.store(c.b2, kRelaxed);
    band.a1.store(c.a1, kRelaxed);
    band.a2.store(c.a2, kRelaxed);
}

}  // namespace

KVSoftwareVolumeSession* KVSoftwareVolumeSessionAllocate(float initialGain) {
    // Value-initialised: every field, atomics included, starts at zero.
    auto* session = new (std::nothrow) KVSoftwareVolumeSession{};
    if (session == nullptr) return nullptr;
    session->gain.store(KVClampGain(initialGain), kRelaxed);
    session->preampGain.store(1.0f, kRelaxed);
    for (KVSoftwareEQBank& bank : session->coefficients) {
        for (KVSoftwareEQBank::Band& band : bank.bands) storeBand(band, KVBiquadIdentity);
    }
    session->sampleRate = 48000.0;
    session->channelCount = 2;
    session->nonInterleaved = false;
    session->sampleFormat = KVSampleFormat::float32;
    return session;
}

void KVSoftwareVolumeSessionFree(KVSoftwareVolumeSession* session) { delete session; }

void KVSoftwareVolumeSessionApplyStreamDescription(KVSoftwareVolumeSession* session,
                                                   const kelvane::platform::AudioStreamDescription& description,
                                                   KVSampleFormat format) {
    if (session == nullptr) return;
    session->sampleFormat = format;
    session->sampleRate = description.mSampleRate > 0.0 ? description.mSampleRate : 48000.0;
    session->channelCount = description.mChannelsPerFrame != 0 ? description.mChannelsPerFrame : 2;
    session->nonInterleaved = (description.mFormatFlags & kelvane::platform::kAudioFormatFlagIsNonInterleaved) != 0;
}

KVBiquadCoefficients KVSoftwareVolumeSessionActiveCoefficients(const KVSoftwareVolumeSession* session,
                                                               std::uint32_t band) {
    if (session == nullptr || band >= KVSoftwareEQBandsPerBank) return KVBiquadIdentity;
    const KVSoftwareEQBank::Band& b =
        session->coefficients[session->activeBank.load(std::memory_order_acquire) & 1u].bands[band];
    return {b.b0.load(kRelaxed), b.b1.load(kRelaxed), b.b2.load(kRelaxed), b.a1.load(kRelaxed), b.a2.load(kRelaxed)};
}

void KVSoftwareVolumeSessionSetGain(KVSoftwareVolumeSession* session, float gain) {
    if (session == nullptr) return;
    session->gain.store(KVClampGain(gain), kRelaxed);
}

void KVSoftwareVolumeSessionSetEQProfile(KVSoftwareVolumeSession* session, const KVSoftwareEQProfile* profile) {
    if (session == nullptr || profile == nullptr) return;
    session->preampGain.store(std::pow(10.0f, KVClampDB(profile->preampDB, 6.0f) / 20.0f), kRelaxed);
    session->eqEnabled.store(profile->enabled, kRelaxed);

    const std::uint32_t bandCount =
        profile->bandCount < KVSoftwareEQBandCapacity ? profile->bandCount : KVSoftwareEQBandCapacity;
    const float sampleRate = static_cast<float>(session->sampleRate);
    // Only this thread writes activeBank, so a kRelaxed read of it is current.
    const std::uint32_t next = (session->activeBank.load(kRelaxed) & 1u) ^ 1u;
    KVSoftwareEQBank& bank = session->coefficients[next];
    for (std::uint32_t k = 0; k < KVSoftwareEQBandsPerBank; ++k) {
        KVBiquadCoefficients designed = KVBiquadIdentity;
        if (k < bandCount) {
            const KVSoftwareEQBand& band = profile->bands[k];
            designed = KVDesignPeakingBand(sampleRate, band.frequencyHz, KVClampDB(band.gainDB, 12.0f));
        }
        storeBand(bank.bands[k], designed);
    }
    // Release: an IO cycle that sees the new index sees the whole new bank.
    session->activeBank.store(next, std::memory_order_release);
}

void KVSoftwareVolumeSessionReadLevels(const KVSoftwareVolumeSession* session, KVSoftwareLevels* outLevels) {
    if (outLevels == nullptr) return;
    if (session == nullptr) {
        *outLevels = KVSoftwareLevels{0.0f, 0.0f, 0.0f, 0.0f, false};
        return;
    }
    outLevels->levelL = session->levelL.load(kRelaxed);
    outLevels->levelR = session->levelR.load(kRelaxed);
    outLevels->peakL = session->peakL.load(kRelaxed);
    outLevels->peakR = session->peakR.load(kRelaxed);
    outLevels->clipping = session->clipHoldFrames.load(kRelaxed) > 0;
}
