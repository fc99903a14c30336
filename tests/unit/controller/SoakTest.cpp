/*
 * Drives one controller through thousands of random steps against fake ports and tests a set of
 * rules after each step. A step may first change what the fakes report; it then clears the call
 * log, performs one controller operation and passes the returned state to a check together with
 * the kind of operation, since some rules hold only for some kinds. Clearing the log in between
 * lets the check count the port calls of that one operation. The first broken rule ends the run
 * with a message naming the step, while counters gathered along the way let the test require that
 * the rarer paths were reached.
 */
#include "fixtures/RecordingPorts.h"
#include "fixtures/SampleOutputs.h"

#include "core/OutputKey.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kelvane::testing {
namespace {

// Random commands, equalizer edits, switches and port failures against the
// fakes, with the controller's invariants checked after every step.
class Soak {
public:
    // Members are initialised in declaration order, so ports_ exists before makeController() is
    // called on it. Declaring controller_ above ports_ would call it on an object not yet
    // constructed.
    explicit Soak(std::uint32_t seed) : random_(seed), controller_(ports_.makeController()) {}

    // The first broken invariant, or nothing.
    std::optional<std::string> run(int steps) {
        for (step_ = 0; step_ < steps; ++step_) {
            // The controller is not told about a change made here, so its stored state may be out
            // of date when the next operation arrives.
            if (chance(0.35)) {
                changeWorld();
            }
            ports_.clearLog();
            if (const auto broken = operate()) {
                return "step " + std::to_string(step_) + ", " + operation_ + ": " + *broken;
            }
        }
        return std::nullopt;
    }

    // What the run went through, so a change that starves a path shows.
    [[nodiscard]] std::size_t modesSeen() const { return modesSeen_.size(); }
    [[nodiscard]] bool sawFallback() const { return sawFallback_; }
    [[nodiscard]] int hintOffers() const { return hintOffers_; }

private:
    // Groups operations by the extra rules check() applies. refresh, equalizer and dismiss have
    // rules of their own; the other kinds get just the rules that hold after every operation.
    enum class Kind { refresh, command, enabling, equalizer, dismiss, softwareSwitch, other };

    bool chance(double probability) { return std::bernoulli_distribution(probability)(random_); }

    // Both bounds are inclusive, hence count - 1: pick(8) yields 0 to 7. count must be at least 1,
    // because 0 - 1 would wrap to the largest size_t.
    std::size_t pick(std::size_t count) { return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_); }

    double uniform(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }

    // Mostly ordinary values, sometimes out of range or not finite.
    double wildNumber(double low, double high) {
        // One draw in eight is NaN and one in eight is an infinity of either sign. With the bounds
        // -0.5 and 1.5 used for volume levels, about half of the remaining draws also miss the
        // range 0 to 1.
        switch (pick(8)) {
        case 0:
            return std::numeric_limits<double>::quiet_NaN();
        case 1:
            return chance(0.5) ? std::numeric_limits<double>::infinity() : -std::numeric_limits<double>::infinity();
        default:
            return uniform(low, high);
        }
    }

    VolumeSnapshot randomVolume() { return VolumeSnapshot(wildNumber(-0.5, 1.5), chance(0.3)); }

    // The fakes keep a change until something overwrites it, so conditions drawn in different
    // steps pile up, such as a missing display together with a failing software volume.
    void changeWorld() {
        switch (pick(9)) {
        // Repeated entries act as weights: hdmiMonitor() and displayPortMonitor() each come up in
        // two of eight draws, no device in one of eight.
        case 0: {
            // Weighted towards the monitors the three control paths are about.
            const std::array<std::optional<AudioOutputDevice>, 8> devices{
                std::nullopt,  builtInSpeakers(),       fixedVolumeUSB(),     hdmiMonitor(),
                hdmiMonitor(), hdmiMonitorWithVolume(), displayPortMonitor(), displayPortMonitor()};
            ports_.audioDevices->device = devices[pick(devices.size())];
            break;
        }
        case 1: {
            // The display is drawn independently of the audio device, so the two need not match:
            // an HDMI output can meet no display at all, or one without DDC.
            const std::array<std::optional<DisplayControlTarget>, 5> displays{
                std::nullopt, ddcDisplay(), ddcDisplay(), displayWithoutDDC(),
                DisplayControlTarget{"9", "Half", true, false}};
            ports_.displays->display = displays[pick(displays.size())];
            break;
        }
        case 2: {
            const std::array<PermissionStatus, 4> statuses{PermissionStatus::granted, PermissionStatus::granted,
                                                           PermissionStatus::denied, PermissionStatus::notDetermined};
            // pick(4) repeats the length of the array above by hand, so the two must change
            // together.
            ports_.permissions->permissions = PermissionState{statuses[pick(4)]};
            break;
        }
        case 3:
            ports_.softwareVolume->available = chance(0.8);
            break;
        case 4:
            toggleFailure();
            break;
        case 5:
            // Three separate draws, so the ports normally disagree and moving from one control
            // path to another meets a different volume.
            ports_.systemVolume->volume = randomVolume();
            ports_.ddcVolume->volume = randomVolume();
            ports_.softwareVolume->volume = randomVolume();
            break;
        case 6:
            ports_.softwareVolume->levels = SoundLevelSnapshot(wildNumber(-1, 2), wildNumber(-1, 2),
                                                               wildNumber(-1, 2), wildNumber(-1, 2), chance(0.2));
            break;
        case 7:
            seedRawProfile();
            break;
        default:
            // The core only ever sets the preference; a wiped settings store clears it.
            for (const auto& entry :
                 std::map<std::string, bool>(ports_.eqProfileStore->store.softwarePreferences())) {
                // The loop walks a copy of the preferences, so this call can change the store's
                // own map without disturbing the iteration.
                ports_.eqProfileStore->store.setSoftwareProcessingPreferred(false, entry.first);
            }
            break;
        }
    }

    // Only operations that may fail are made to fail.
    void toggleFailure() {
        // Each call sets or clears one operation: in four draws of ten it starts to fail with this
        // error, otherwise it works again. A failure therefore lasts until the same operation is
        // drawn again, and several can be active at once.
        const KelvaneError error =
            chance(0.5) ? KelvaneError::commandFailed("Soak failure.") : KelvaneError::unsupportedDevice();
        const bool fail = chance(0.4);
        const auto toggle = [&](RecordingPort& port, const char* operation) {
            if (fail) {
                port.failWith(operation, error);
            } else {
                port.succeed(operation);
            }
        };
        switch (pick(8)) {
        case 0:
            toggle(*ports_.systemVolume, "readVolume");
            break;
        case 1:
            toggle(*ports_.systemVolume, "setVolume");
            break;
        case 2:
            toggle(*ports_.ddcVolume, "readVolume");
            break;
        case 3:
            toggle(*ports_.ddcVolume, "setVolume");
            break;
        case 4:
            toggle(*ports_.softwareVolume, "readVolume");
            break;
        case 5:
            toggle(*ports_.softwareVolume, "setVolume");
            break;
        case 6:
            toggle(*ports_.softwareVolume, "setEQProfile");
            break;
        default:
            toggle(*ports_.softwareVolume, "readLevels");
            break;
        }
    }

    // A stored profile as a hand-edited settings file might hold it: any JSON
    // number, so out of range and off the grid but always finite.
    void seedRawProfile() {
        // The profile is saved under a key made from the current device, so without a device there
        // is no key to save it under.
        if (!ports_.audioDevices->device) {
            return;
        }
        EQProfile raw;
        raw.enabled = chance(0.5);
        raw.preset = allEQPresetNames()[pick(allEQPresetNames().size())];
        raw.preampDB = uniform(-30, 30);
        raw.bands.clear();
        // Zero to seven bands, so the stored list can be empty, and with ids drawn from -1 to 5 it
        // can hold repeated or negative ones.
        const std::size_t bandCount = pick(8);
        for (std::size_t index = 0; index < bandCount; ++index) {
            EQBand band;
            // The cast comes before the subtraction so that a draw of 0 gives -1 in signed
            // arithmetic.
            band.id = static_cast<std::int64_t>(pick(7)) - 1;
            band.frequencyHz = uniform(10, 20000);
            band.label = "raw";
            band.gainDB = uniform(-40, 40);
            raw.bands.push_back(band);
        }
        ports_.eqProfileStore->store.saveProfile(raw, outputKey(*ports_.audioDevices->device));
    }

    VolumeCommand randomCommand() {
        switch (pick(5)) {
        case 0:
            // The level may be NaN, infinite or outside 0 to 1, so bad command input is mixed in
            // with ordinary levels.
            return VolumeCommand::setLevel(wildNumber(-0.5, 1.5));
        case 1:
            return VolumeCommand::setMuted(chance(0.5));
        case 2:
            return VolumeCommand::stepUp();
        case 3:
            return VolumeCommand::stepDown();
        default:
            return VolumeCommand::toggleMute();
        }
    }

    std::optional<std::string> operate() {
        KelvaneState returned;
        Kind kind = Kind::other;
        // Several labels on one branch act as weights: refresh gets 2 of 14 draws, while volume
        // commands get 3 plus half of case 6, which is 3.5 of 14 or a quarter.
        switch (pick(14)) {
        case 0:
        case 1:
            operation_ = "refresh";
            kind = Kind::refresh;
            returned = controller_.refresh();
            break;
        case 2:
        case 3:
        case 4:
            operation_ = "handle";
            kind = Kind::command;
            returned = controller_.handle(randomCommand()).state();
            break;
        case 5:
            operation_ = "setEnabled";
            kind = Kind::enabling;
            returned = controller_.setEnabled(chance(0.8));
            break;
        case 6:
            if (chance(0.5)) {
                operation_ = "toggleEnabled";
                kind = Kind::enabling;
                returned = controller_.toggleEnabled();
            } else {
                operation_ = "handle";
                kind = Kind::command;
                returned = controller_.handle(randomCommand()).state();
            }
            break;
        case 7:
            operation_ = "updateEQBand";
            kind = Kind::equalizer;
            // Band ids run from -1 to 6, and the gain can be non-finite or beyond the 12 dB that
            // normalisationProblem() accepts, so the profile has to come out normalised whatever
            // is passed.
            returned = controller_.updateEQBand(static_cast<std::int64_t>(pick(8)) - 1, wildNumber(-20, 20));
            break;
        case 8:
            operation_ = "updateEQPreamp";
            kind = Kind::equalizer;
            returned = controller_.updateEQPreamp(wildNumber(-20, 20));
            break;
        case 9:
            operation_ = "selectEQPreset";
            kind = Kind::equalizer;
            returned = controller_.selectEQPreset(allEQPresetNames()[pick(allEQPresetNames().size())]);
            break;
        case 10:
            operation_ = chance(0.5) ? "setEQEnabled" : "resetEQProfile";
            kind = Kind::equalizer;
            // The call follows the label drawn above rather than a second draw, so a failure
            // message names the operation that really ran.
            returned =
                operation_ == "setEQEnabled" ? controller_.setEQEnabled(chance(0.5)) : controller_.resetEQProfile();
            break;
        case 11:
            operation_ = "dismissEQBoostHint";
            kind = Kind::dismiss;
            returned = controller_.dismissEQBoostHint();
            break;
        case 12:
            operation_ = "switchCurrentOutputToSoftwareProcessing";
            kind = Kind::softwareSwitch;
            returned = controller_.switchCurrentOutputToSoftwareProcessing();
            break;
        default:
            // Neither call supplies a state to compare, so the stored one is read back afterwards.
            // The run continues with the same controller after shutdown(), so later operations
            // must still keep the rules.
            operation_ = chance(0.5) ? "exportedDiagnostics" : "shutdown";
            if (operation_ == "shutdown") {
                controller_.shutdown();
            } else {
                static_cast<void>(controller_.exportedDiagnostics());
            }
            returned = controller_.state();
            break;
        }
        return check(kind, returned);
    }

    static bool inUnitRange(double value) { return std::isfinite(value) && value >= 0.0 && value <= 1.0; }

    // Doubling turns half steps into whole numbers: 2.5 becomes 5 with remainder 0 and passes,
    // while 2.3 becomes 4.6 and fails. Negative values work too, since the remainder of -5 is
    // -0.0, which equals 0.0.
    static bool onHalfDecibelGrid(double value, double lower, double upper) {
        return std::isfinite(value) && value >= lower && value <= upper && std::fmod(value * 2.0, 1.0) == 0.0;
    }

    static std::optional<std::string> normalisationProblem(const EQProfile& profile) {
        const std::vector<EQBand>& defaults = EQBand::defaults();
        // The size is compared first because the loop below indexes profile.bands by the positions
        // of the defaults.
        if (profile.bands.size() != defaults.size()) {
            return "profile has " + std::to_string(profile.bands.size()) + " bands";
        }
        for (std::size_t index = 0; index < defaults.size(); ++index) {
            const EQBand& band = profile.bands[index];
            // Id, frequency and label must equal the default at the same position exactly, so the
            // order of the bands matters as well. Only the gain may differ, within -12 to 12 dB.
            if (band.id != defaults[index].id || band.frequencyHz != defaults[index].frequencyHz ||
                band.label != defaults[index].label || !onHalfDecibelGrid(band.gainDB, -12, 12)) {
                return "band " + std::to_string(index) + " is not normalised";
            }
        }
        if (!onHalfDecibelGrid(profile.preampDB, -12, 6)) {
            return "preamp " + std::to_string(profile.preampDB) + " is not normalised";
        }
        return std::nullopt;
    }

    // Coverage is recorded before the first rule is tested, so a step that fails still counts. The
    // rules run in order and the first broken one is returned, so a message also tells that the
    // rules above it held.
    std::optional<std::string> check(Kind kind, const KelvaneState& returned) {
        const KelvaneState state = controller_.state();
        modesSeen_.insert(state.mode.kind());
        for (const DiagnosticIssue& issue : state.diagnostics) {
            sawFallback_ = sawFallback_ || issue.code == DiagnosticCode::ddcCommandFailed;
        }
        if (returned != state) {
            return "the returned state is not the stored state";
        }
        if (state.isEnabled != controller_.isEnabled()) {
            return "the state's switch differs from the controller's";
        }
        // Works in both directions: the disabled mode while switched on fails, and so does any
        // other mode while switched off.
        if ((state.mode.kind() == ControlMode::Kind::disabled) != !controller_.isEnabled()) {
            return "mode " + std::string(state.mode.userFacingName()) + " while enabled is " +
                   (controller_.isEnabled() ? "true" : "false");
        }
        if (!controller_.isEnabled() && ports_.softwareVolume->running) {
            return "a software pipeline runs while disabled";
        }
        // The draws fed in include NaN, infinities and numbers such as 1.4, so this holds only if
        // they are brought into range on their way to the state.
        if (!inUnitRange(state.volume.level)) {
            return "volume level " + std::to_string(state.volume.level);
        }
        const SoundLevelSnapshot& levels = state.audioProcessing.levels;
        if (!inUnitRange(levels.levelL) || !inUnitRange(levels.levelR) || !inUnitRange(levels.peakL) ||
            !inUnitRange(levels.peakR)) {
            return "meter outside [0, 1]";
        }
        // Counts issues whose text is in commandMessages_. The same message appearing twice counts
        // as two, so a command issue must replace the previous one rather than add to it.
        std::size_t commandDiagnostics = 0;
        for (const DiagnosticIssue& issue : state.diagnostics) {
            commandDiagnostics += commandMessages_.count(issue.message);
        }
        if (commandDiagnostics > 1) {
            return std::to_string(commandDiagnostics) + " command diagnostics";
        }
        // Limited to equalizer operations with an output present; after other kinds the profile is
        // not examined here.
        if (kind == Kind::equalizer && state.outputDevice) {
            if (const auto problem = normalisationProblem(state.audioProcessing.profile)) {
                return *problem;
            }
        }
        // Counts changes from hidden to visible, not steps on which the hint shows. The sequence
        // hidden, visible, visible, hidden, visible makes two offers and fails, so one run allows
        // a single offer even across different outputs.
        const bool hintAppeared = state.audioProcessing.boostHintVisible && !hintVisible_;
        hintVisible_ = state.audioProcessing.boostHintVisible;
        if (hintAppeared && ++hintOffers_ > 1) {
            return "the boost hint was offered twice";
        }
        const std::size_t pushes = ports_.log->count("softwareVolume.setEQProfile(");
        const bool softwareMode = state.mode.kind() == ControlMode::Kind::softwareTap && state.outputDevice;
        // A refresh or equalizer edit must push the profile in software mode with an output, and
        // must not push it otherwise. Zero pushes in software mode is as wrong as one push in
        // another mode; more than one is accepted.
        if ((kind == Kind::refresh || kind == Kind::equalizer) && (pushes > 0) != softwareMode) {
            return std::to_string(pushes) + " profile pushes in mode " + std::string(state.mode.userFacingName());
        }
        // These kinds may read volumes but must not set one on any of the three volume ports.
        // Commands, enabling and the software switch are exempt.
        if ((kind == Kind::refresh || kind == Kind::equalizer || kind == Kind::dismiss) &&
            ports_.log->count("softwareVolume.setVolume(") + ports_.log->count("systemVolume.setVolume(") +
                    ports_.log->count("ddcVolume.setVolume(") >
                0) {
            return "a volume was written";
        }
        // Caps the cost of a refresh by counting every logged call, whichever port it went to.
        if (kind == Kind::refresh && ports_.calls().size() > 9) {
            return std::to_string(ports_.calls().size()) + " port calls in one refresh";
        }
        return std::nullopt;
    }

    // Every draw comes from this one generator, so adding, removing or reordering a draw changes
    // the rest of the sequence for a given seed. The standard leaves the distributions' algorithms
    // open, so a step number carries over only between builds with the same library.
    std::mt19937 random_;
    RecordingPorts ports_;
    // Declared after ports_, so it is also destroyed first, while the ports still exist.
    KelvaneController controller_;
    int step_ = 0;
    std::string operation_;
    // Visibility at the previous check, needed to tell a new offer from a hint that is still
    // showing.
    bool hintVisible_ = false;
    int hintOffers_ = 0;
    std::set<ControlMode::Kind> modesSeen_;
    bool sawFallback_ = false;
    // Matched as whole strings. If the wording of one of these issues changes elsewhere, it is no
    // longer counted and the limit in check() passes without testing it.
    const std::set<std::string> commandMessages_{
        "Volume command ignored because this output is not controllable.",
        "Volume command failed.",
        "Monitor hardware volume failed, so Kelvane switched to software volume.",
        "Software volume could not be restored after enabling Kelvane.",
        "Software processing could not be started for EQ.",
    };
};

TEST(ControllerSoak, RandomOperationsKeepTheInvariants) {
    // Each seed gets a new Soak, so ports, stored preferences and the hint count do not carry
    // over.
    for (const std::uint32_t seed : {1U, 7U, 424242U}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Soak soak(seed);
        const std::optional<std::string> broken = soak.run(4000);
        EXPECT_FALSE(broken.has_value()) << broken.value_or("");
        // Guards against a run that passes because it never got anywhere. A broken rule stops the
        // run early, so these expectations can fail as a consequence; read the message above
        // first. As run() already rejects a second hint, the last one effectively demands that at
        // least one was offered.
        EXPECT_EQ(soak.modesSeen(), 5U);
        EXPECT_TRUE(soak.sawFallback());
        EXPECT_EQ(soak.hintOffers(), 1);
    }
}

}  // namespace
}  // namespace kelvane::testing
