/*
 * Keeps software levels in memory until saving pauses, then writes them to the settings.
 * saveSoftwareLevel puts a level in pending_ and wakes the writer thread in run(), which calls
 * flush() once the quiet time is over; flush() moves the batch to writing_ and writes it without
 * holding mutex_. softwareLevel looks through both maps before the settings.
 */
#include "adapters/SettingsSoftwareLevelStore.h"

#include "adapters/URLSafeBase64.h"

#include <cmath>
#include <utility>

namespace kelvane {
namespace {

std::string levelSettingsKey(const std::string& key) { return "Kelvane.SoftwareVolume.Level." + urlSafeBase64(key); }

std::string mutedSettingsKey(const std::string& key) { return "Kelvane.SoftwareVolume.Muted." + urlSafeBase64(key); }

}  // namespace

// writer_ is declared last, so the mutexes, maps and flags are initialised before run() uses them
// on the new thread.
SettingsSoftwareLevelStore::SettingsSoftwareLevelStore(platform::SettingsStore& settings,
                                                       std::chrono::milliseconds quiet)
    : settings_(settings), quiet_(quiet), writer_([this] { run(); }) {}

SettingsSoftwareLevelStore::~SettingsSoftwareLevelStore() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    writer_.join();
    // After the join, this writes what run() left pending when stopping_ ended its loop before the
    // quiet time was over.
    flush();
}

std::optional<VolumeSnapshot> SettingsSoftwareLevelStore::softwareLevel(const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        // pending_ is the newer map: with 0.4 being written and 0.6 just saved, the answer is 0.6.
        if (const auto found = pending_.find(key); found != pending_.end()) return found->second;
        if (const auto found = writing_.find(key); found != writing_.end()) return found->second;
    }
    const std::optional<double> level = settings_.doubleValue(levelSettingsKey(key));
    // A level that is no number counts as none; one out of range is clamped.
    if (!level || !std::isfinite(*level)) return std::nullopt;
    return VolumeSnapshot(*level, settings_.boolValue(mutedSettingsKey(key)));
}

void SettingsSoftwareLevelStore::saveSoftwareLevel(const VolumeSnapshot& level, const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        pending_.insert_or_assign(key, level);
        lastSave_ = std::chrono::steady_clock::now();
    }
    changed_.notify_all();
}

void SettingsSoftwareLevelStore::flush() {
    // One writer at a time, so an older level never lands after a newer one.
    std::lock_guard writing(writeMutex_);
    {
        std::lock_guard lock(mutex_);
        writing_ = std::move(pending_);
        pending_.clear();
    }
    // Read without mutex_: writing_ changes only in flush(), which holds writeMutex_ throughout,
    // and softwareLevel only reads it.
    for (const auto& [key, level] : writing_) {
        settings_.setBool(mutedSettingsKey(key), level.isMuted);
        settings_.setDouble(levelSettingsKey(key), level.level);
    }
    std::lock_guard lock(mutex_);
    writing_.clear();
}

void SettingsSoftwareLevelStore::run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (pending_.empty()) {
            changed_.wait(lock);
            continue;
        }
        // Worked out anew after each wake, so a save postpones the write: with 500 ms of quiet,
        // saves at 0, 300 and 600 ms lead to one write at about 1100 ms.
        const auto due = lastSave_ + quiet_;
        if (std::chrono::steady_clock::now() < due) {
            changed_.wait_until(lock, due);
            continue;
        }
        // flush() locks mutex_ itself, and a std::mutex must not be locked twice by one thread.
        lock.unlock();
        flush();
        lock.lock();
    }
}

}  // namespace kelvane
