#pragma once

// Meters of channels 0 and 1: the largest output magnitude of the last IO
// cycle, a peak that decays by 0.94 per cycle, and whether a sample went
// beyond full scale within the last 0.6 seconds.
struct KVSoftwareLevels {
    float levelL;
    float levelR;
    float peakL;
    float peakR;
    bool clipping;

    bool operator==(const KVSoftwareLevels&) const = default;
};
