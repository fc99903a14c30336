/*
 * Holds the English text for each message id and fills numbered placeholders such as {0} in it.
 * The table is built at compile time and indexed directly by id, which works because a static
 * assertion proves that row and id agree. Both formatters go through expand, which looks the text
 * up, splits it into literal runs and arguments, and hands each piece to a callback: one appends
 * to a string, the other copies into a caller's fixed buffer. The data is constant, so the
 * functions need no set-up and no order of calls.
 */
#include "messages/MessageTable.h"

#include <array>
#include <cstring>

namespace kelvane {

namespace {

using enum MessageID;

// Each row holds the id, its name as text, the message, and the number of arguments the message
// takes: outputSummary uses {0} and {1}, so it ends in 2. Rows must stand in the numeric order of
// the ids, since messageText uses the id as an index. The size comes from count, so one row too
// many does not compile. Change a text's placeholders together with its last number and the
// callers that pass the arguments, since expand matches arguments by position.
constexpr std::array<MessageEntry, static_cast<std::size_t>(count)> table{{
    {noOutputDevice, "noOutputDevice", "No output device is selected.", 0},
    {noOutputDeviceSuggestion, "noOutputDeviceSuggestion", "Choose an audio output device in the sound settings.", 0},
    {volumeKeysNotCaptured, "volumeKeysNotCaptured", "Keyboard volume keys cannot be captured yet.", 0},
    {volumeKeysNotCapturedSuggestion, "volumeKeysNotCapturedSuggestion",
     "Free the volume keys for Kelvane in the keyboard shortcut settings.", 0},
    {softwareProcessingActive, "softwareProcessingActive",
     "Software processing is active for this HDMI or DisplayPort output.", 0},
    {softwareProcessingRoutingSuggestion, "softwareProcessingRoutingSuggestion",
     "Kelvane is routing audio through its software processing pipeline.", 0},
    {ddcUnavailable, "ddcUnavailable", "This display does not expose DDC/CI volume control.", 0},
    {ddcUnavailableSuggestion, "ddcUnavailableSuggestion", "Kelvane will try software volume instead.", 0},
    // The monitor bus access diagnostic: {0} is the README section that says
    // how to grant it.
    {i2cAccessMissing, "i2cAccessMissing",
     "Monitor hardware volume needs /dev/i2c-*, which is missing or not readable.", 0},
    {i2cAccessMissingSuggestion, "i2cAccessMissingSuggestion", "See the README section \"{0}\".", 1},
    {i2cAccessReadmeSection, "i2cAccessReadmeSection", "Letting Kelvane reach your monitor (I2C access)", 0},
    {softwareFallbackActive, "softwareFallbackActive",
     "Software volume fallback is active for this HDMI or DisplayPort output.", 0},
    {softwareFallbackUnavailable, "softwareFallbackUnavailable",
     "Software volume fallback is not available for this output.", 0},
    {softwareFallbackUnavailableSuggestion, "softwareFallbackUnavailableSuggestion",
     "Reconnect the display or choose another output device.", 0},
    {fixedVolumeUnsupported, "fixedVolumeUnsupported",
     "This fixed-volume output is not an HDMI or DisplayPort monitor.", 0},
    {fixedVolumeUnsupportedSuggestion, "fixedVolumeUnsupportedSuggestion",
     "Choose a built-in, USB, Bluetooth, HDMI, or DisplayPort output.", 0},
    {commandNotControllable, "commandNotControllable",
     "Volume command ignored because this output is not controllable.", 0},
    {commandFailed, "commandFailed", "Volume command failed.", 0},
    {ddcFallback, "ddcFallback", "Monitor hardware volume failed, so Kelvane switched to software volume.", 0},
    {ddcFallbackSuggestion, "ddcFallbackSuggestion",
     "Check whether the monitor supports DDC/CI volume over this cable.", 0},
    {softwareRestoreFailed, "softwareRestoreFailed", "Software volume could not be restored after enabling Kelvane.",
     0},
    {audioProcessingEnabled, "audioProcessingEnabled", "Audio processing is enabled with {0} EQ.", 1},
    {audioProcessingAvailable, "audioProcessingAvailable", "Audio processing is available with {0} EQ.", 1},
    {eqApplyingSuggestion, "eqApplyingSuggestion", "Kelvane is applying EQ in the software audio pipeline.", 0},
    {eqEnableSuggestion, "eqEnableSuggestion", "Enable EQ to apply the saved profile.", 0},
    {eqSwitchToSoftwareSuggestion, "eqSwitchToSoftwareSuggestion",
     "Switch this HDMI or DisplayPort output to software processing to use EQ.", 0},
    {eqUnavailable, "eqUnavailable", "EQ is unavailable in {0}.", 1},
    {eqSoftwareStartFailed, "eqSoftwareStartFailed", "Software processing could not be started for EQ.", 0},
    {reasonDDCHardwareMode, "reasonDDCHardwareMode", "DDC/CI hardware mode", 0},
    {reasonSystemVolumeMode, "reasonSystemVolumeMode", "system volume mode", 0},
    {reasonOutputUnsupported, "reasonOutputUnsupported", "the current output does not support software processing",
     0},
    {reasonUnknownMode, "reasonUnknownMode", "an unknown mode", 0},

    {modeSystemVolume, "modeSystemVolume", "System volume", 0},
    {modeMonitorHardware, "modeMonitorHardware", "Monitor hardware", 0},
    {modeSoftwareVolume, "modeSoftwareVolume", "Software volume", 0},
    {modeUnavailable, "modeUnavailable", "Unavailable", 0},
    {modeDisabled, "modeDisabled", "Disabled", 0},
    {presetFlat, "presetFlat", "Flat", 0},
    {presetVoice, "presetVoice", "Voice", 0},
    {presetMovie, "presetMovie", "Movie", 0},
    {presetMusic, "presetMusic", "Music", 0},
    {presetNight, "presetNight", "Night", 0},
    {presetCustom, "presetCustom", "Custom", 0},
    {bandLow, "bandLow", "LOW", 0},
    {bandLowMid, "bandLowMid", "L-MID", 0},
    {bandMid, "bandMid", "MID", 0},
    {bandHighMid, "bandHighMid", "H-MID", 0},
    {bandHigh, "bandHigh", "HIGH", 0},
    {keyMute, "keyMute", "Mute key", 0},
    {keyVolumeDown, "keyVolumeDown", "Volume Down key", 0},
    {keyVolumeUp, "keyVolumeUp", "Volume Up key", 0},
    {keyOther, "keyOther", "Other media key", 0},

    {statusOff, "statusOff", "Off", 0},
    {statusMuted, "statusMuted", "Muted", 0},
    {statusPercent, "statusPercent", "{0}%", 1},
    {noOutputTitle, "noOutputTitle", "No Output", 0},
    {noOutputName, "noOutputName", "No output", 0},
    {unknownOutput, "unknownOutput", "Unknown Output", 0},
    {externalDisplay, "externalDisplay", "External Display", 0},
    {eqChipUnavailable, "eqChipUnavailable", "-", 0},
    {eqChipOff, "eqChipOff", "Off", 0},
    {productDescription, "productDescription",
     "Kelvane lets your keyboard control HDMI and DisplayPort monitor audio.", 0},
    {outputSummary, "outputSummary", "{0} - {1}", 2},
    {guideDDCExposed, "guideDDCExposed", "This display exposes DDC/CI hardware volume.", 0},
    {guideDDCMaybe, "guideDDCMaybe", "This display may not expose DDC/CI volume.", 0},
    {guideSystemVolume, "guideSystemVolume",
     "Built-in, USB, Bluetooth, and AirPlay outputs use normal system volume.", 0},
    {guideSoftwareAvailable, "guideSoftwareAvailable", "Software volume and EQ are available for this output.", 0},
    {guideSoftwareDDCHardwareMode, "guideSoftwareDDCHardwareMode",
     "EQ needs software mode; hardware volume can still be used without EQ.", 0},
    {guideSoftwareNotNeeded, "guideSoftwareNotNeeded", "Software mode is not needed for this output.", 0},
    {guideSoftwareUnsupported, "guideSoftwareUnsupported",
     "Software mode is used only for supported HDMI/DisplayPort outputs.", 0},
    {guideVolumeKeysFree, "guideVolumeKeysFree", "Volume keys free, waiting for a key press", 0},
    {guideVolumeKeysNeeded, "guideVolumeKeysNeeded", "Needed for the volume keys", 0},
    {guideKeyboardShortcutsAction, "guideKeyboardShortcutsAction", "Keyboard Shortcuts", 0},
    {guideAudioNotNeeded, "guideAudioNotNeeded", "Not needed for this output", 0},
    {guideAudioActive, "guideAudioActive", "Active", 0},
    {guideAudioReady, "guideAudioReady", "Ready when software mode starts", 0},
    {guideTrySoftwareModeAction, "guideTrySoftwareModeAction", "Try Software Mode", 0},
    {guideOpenSoundSettingsAction, "guideOpenSoundSettingsAction", "Open Sound Settings", 0},
    {guideTitle, "guideTitle", "Setup Guide", 0},
    {guideSubtitle, "guideSubtitle", "First-run essentials", 0},
    {guideHardwareRowTitle, "guideHardwareRowTitle", "Hardware mode", 0},
    {guideSoftwareRowTitle, "guideSoftwareRowTitle", "Software mode", 0},
    {guideKeyboardRowTitle, "guideKeyboardRowTitle", "Keyboard keys", 0},
    {guideAudioRowTitle, "guideAudioRowTitle", "Software / EQ", 0},
    {guideKeysOffWhileDisabled, "guideKeysOffWhileDisabled", "Off while Kelvane is disabled", 0},
    // {0} the last captured key and its time.
    {guideKeysListening, "guideKeysListening", "Listening - {0}", 1},
    {guideKeysThroughPortal, "guideKeysThroughPortal", "Bound through the desktop's shortcuts", 0},
    // The shortcuts as the desktop's shortcut settings list them (the portal on Wayland).
    {shortcutVolumeUp, "shortcutVolumeUp", "Volume up", 0},
    {shortcutVolumeDown, "shortcutVolumeDown", "Volume down", 0},
    {shortcutMute, "shortcutMute", "Mute or unmute", 0},
    {shortcutTogglePanel, "shortcutTogglePanel", "Show or hide the Kelvane panel", 0},
    {guideKeysHint, "guideKeysHint",
     "If the volume keys do nothing, turn off the desktop's own volume shortcuts, or bind kelvane --volume-up, "
     "--volume-down and --toggle-mute as shortcuts.",
     0},
    {guideShortcutCommandsHint, "guideShortcutCommandsHint",
     "On Wayland, bind kelvane --volume-up, --volume-down and --toggle-mute as custom shortcuts in the desktop's "
     "keyboard settings; they work like the keys.",
     0},
    {guideSoundSettingsAction, "guideSoundSettingsAction", "Sound Settings", 0},
    {guideDone, "guideDone", "Done", 0},
    {guideI2CAccessSteps, "guideI2CAccessSteps",
     "To let Kelvane reach the monitor: sudo modprobe i2c-dev, then sudo usermod -aG i2c $USER, log out and in "
     "again, and turn DDC/CI on in the monitor's own menu. The README section \"Letting Kelvane reach your monitor "
     "(I2C access)\" has every step.",
     0},
    {eqResetQuestion, "eqResetQuestion", "Reset equalizer?", 0},
    {eqResetExplanation, "eqResetExplanation", "This restores the Flat preset for the current output.", 0},
    {eqResetConfirm, "eqResetConfirm", "Reset", 0},
    {eqResetCancel, "eqResetCancel", "Cancel", 0},
    {eqScreenTitle, "eqScreenTitle", "Equalizer", 0},
    {eqSwitchOn, "eqSwitchOn", "ON", 0},
    {eqSwitchOff, "eqSwitchOff", "OFF", 0},
    {eqBack, "eqBack", "Back", 0},
    {eqPreampCaption, "eqPreampCaption", "PREAMP", 0},
    {eqPreampName, "eqPreampName", "EQ preamp", 0},
    {eqOutputLevelCaption, "eqOutputLevelCaption", "OUTPUT LEVEL", 0},
    {eqMeterName, "eqMeterName", "Output level", 0},
    {eqClip, "eqClip", "CLIP", 0},
    {eqScaleTop, "eqScaleTop", "+12", 0},
    {eqScaleBottom, "eqScaleBottom", "-12", 0},
    {eqLeftChannel, "eqLeftChannel", "L", 0},
    {eqRightChannel, "eqRightChannel", "R", 0},
    {eqProfileSavedFor, "eqProfileSavedFor", "Profile saved for ", 0},
    {eqReset, "eqReset", "Reset", 0},
    {eqBoostHint, "eqBoostHint", "Positive gain may clip - Kelvane applied -2 dB preamp.", 0},
    {eqUnavailableTitle, "eqUnavailableTitle", "EQ unavailable", 0},
    {eqUnavailableLead, "eqUnavailableLead", "Kelvane is in ", 0},
    {eqUnavailableTail, "eqUnavailableTail", ". EQ requires the software audio pipeline.", 0},
    {eqSwitchToSoftware, "eqSwitchToSoftware", "Switch to software mode", 0},
    {eqProcessingNote, "eqProcessingNote", "Audio will pass through Kelvane's processing.", 0},
    // {0} a number of decibels as the screen prints it ("+2", "-1.5").
    {eqDecibels, "eqDecibels", "{0} dB", 1},
    {eqDecibelsSpoken, "eqDecibelsSpoken", "{0} decibels", 1},
    // {0} the band's label, {1} its frequency label ("EQ band MID at 1k").
    {eqBandName, "eqBandName", "EQ band {0} at {1}", 2},
    // {0} the higher held peak in percent, {1} eqClipping or eqNoClipping.
    {eqMeterSpoken, "eqMeterSpoken", "{0} percent, {1}", 2},
    {eqClipping, "eqClipping", "clipping", 0},
    {eqNoClipping, "eqNoClipping", "no clipping", 0},
    // Our volume level window's title, {0} the percent.
    {levelWindowTitle, "levelWindowTitle", "Kelvane volume {0}%", 1},
    {controlNotRunning, "controlNotRunning", "kelvane: Kelvane is not running, so there is nothing to control.", 0},
    {controlNotAnswering, "controlNotAnswering",
     "kelvane: the running Kelvane does not answer, so the command was dropped.", 0},
    {commandLineUsage, "commandLineUsage",
     "Usage: kelvane [OPTION]\n"
     "Volume keys and a dial for monitors with built-in speakers, from the tray.\n"
     "Without an option Kelvane starts, or opens the running instance's panel.\n"
     "\n"
     "Commands for the running instance (exit status 1 when none answers):\n"
     "  --volume-up      raise the volume one step\n"
     "  --volume-down    lower the volume one step\n"
     "  --toggle-mute    mute or unmute\n"
     "  --toggle-panel   open or close the panel\n"
     "\n"
     "  -h, --help       show this text and exit\n"
     "      --version    show the version and exit\n"
     "\n"
     "See kelvane(1) for the files and the session D-Bus interface.",
     0},
    // {0} the argument as given.
    {commandLineUnknownOption, "commandLineUnknownOption", "kelvane: unknown option {0} (kelvane --help lists them)",
     1},
    {commandLineUnexpectedArgument, "commandLineUnexpectedArgument",
     "kelvane: unexpected argument {0} (kelvane --help lists the options)", 1},
    {commandLineOneCommand, "commandLineOneCommand", "kelvane: one command at a time, not also {0}", 1},
    {commandLineMissingValue, "commandLineMissingValue", "kelvane: option {0} needs a value", 1},
    // The dial screen and its tray of more actions.
    {dialAppName, "dialAppName", "Kelvane", 0},
    {dialSwitchOn, "dialSwitchOn", "ON", 0},
    {dialSwitchOff, "dialSwitchOff", "OFF", 0},
    // {0} the output, {1} its control mode.
    {dialOutputLine, "dialOutputLine", "{0} - {1}", 2},
    {dialBridging, "dialBridging", "BRIDGING", 0},
    {dialBypassed, "dialBypassed", "BYPASSED", 0},
    {dialMuteReadout, "dialMuteReadout", "Mute", 0},
    {dialPercentSign, "dialPercentSign", "%", 0},
    {dialAccessibilityName, "dialAccessibilityName", "Kelvane volume", 0},
    // {0} the volume in percent, as assistive technology reads the dial.
    {dialAccessibilityValue, "dialAccessibilityValue", "{0} percent", 1},
    {dialDDCBanner, "dialDDCBanner", "Display has no DDC/CI - using software volume", 0},
    {dialI2CAccessBanner, "dialI2CAccessBanner", "No access to /dev/i2c-* - using software volume", 0},
    {chipMute, "chipMute", "Mute", 0},
    {chipMuted, "chipMuted", "Muted", 0},
    {chipEqualizer, "chipEqualizer", "EQ", 0},
    {chipRefresh, "chipRefresh", "Refresh", 0},
    {chipMore, "chipMore", "More", 0},
    {traySetupGuide, "traySetupGuide", "Setup Guide", 0},
    {trayCopyLogs, "trayCopyLogs", "Copy Logs", 0},
    {traySoundSettings, "traySoundSettings", "Sound Settings", 0},
    {trayQuit, "trayQuit", "Quit Kelvane", 0},
    {trayStartAtLoginOn, "trayStartAtLoginOn", "Start at Login: On", 0},
    {trayStartAtLoginOff, "trayStartAtLoginOff", "Start at Login: Off", 0},
    // The panel's short notice after an action.
    {noticeLogsCopied, "noticeLogsCopied", "Logs copied to the clipboard", 0},
    {noticeNoSoundSettings, "noticeNoSoundSettings", "No sound settings program found", 0},
    {noticeNoShortcutSettings, "noticeNoShortcutSettings", "No keyboard settings program found", 0},

    {keyCaptureNone, "keyCaptureNone", "No volume key events captured yet", 0},
    // {0} a key's label, {1} the time as HH:MM:SS.
    {keyCaptureAt, "keyCaptureAt", "{0} at {1}", 2},
    {reportVolumeKeys, "reportVolumeKeys", "[info] volumeKeys: Kelvane sees the volume keys as {0}.", 1},
    {reportVolumeKeysFree, "reportVolumeKeysFree", "free", 0},
    {reportVolumeKeysTaken, "reportVolumeKeysTaken", "taken by another program", 0},
    {reportKeyCapture, "reportKeyCapture", "[info] mediaKeyCapture: volume key listener is {0}. Last event: {1}.", 2},
    {reportKeyCaptureActive, "reportKeyCaptureActive", "active", 0},
    {reportKeyCaptureInactive, "reportKeyCaptureInactive", "inactive", 0},
    {reportKeyTroubleshooting, "reportKeyTroubleshooting",
     "[info] mediaKeyTroubleshooting: If the volume keys do not work, turn off the desktop's own volume shortcuts in "
     "its keyboard settings, or bind kelvane --volume-up, --volume-down and --toggle-mute as custom shortcuts.",
     0},
    {reportSystemHeader, "reportSystemHeader", "System:", 0},
    // {0} the version, "0.1.0".
    {reportSystemVersion, "reportSystemVersion", "  Kelvane {0}", 1},
    // {0} the server's name, {1} its version, as the server gives them.
    {reportSystemSoundServer, "reportSystemSoundServer", "  Sound server: {0} {1}", 2},
    {reportSystemSoundServerUnreachable, "reportSystemSoundServerUnreachable", "  Sound server: not reachable", 0},
    // {0} the session type (X11, Wayland), {1} the desktop.
    {reportSystemSession, "reportSystemSession", "  Desktop session: {0}, {1}", 2},
    {reportSystemUnknown, "reportSystemUnknown", "unknown", 0},
    {reportSystemI2CNotLoaded, "reportSystemI2CNotLoaded", "  i2c-dev: not loaded, so no /dev/i2c-* exists", 0},
    {reportSystemI2CNoNodes, "reportSystemI2CNoNodes", "  i2c-dev: loaded, but no /dev/i2c-* exists", 0},
    // {0} the readable /dev/i2c-* nodes, {1} the others (each a list or reportSystemNone).
    {reportSystemI2CNodes, "reportSystemI2CNodes", "  i2c-dev: loaded; readable: {0}; not readable: {1}", 2},
    {reportSystemNone, "reportSystemNone", "none", 0},
    // {0} the monitors by name, or reportSystemNone.
    {reportSystemMonitors, "reportSystemMonitors", "  Monitors: {0}", 1},
    // {0} reportSystemStartAtLoginOn or ...Off.
    {reportSystemStartAtLogin, "reportSystemStartAtLogin", "  Start at login: {0}", 1},
    {reportSystemStartAtLoginOn, "reportSystemStartAtLoginOn", "on", 0},
    {reportSystemStartAtLoginOff, "reportSystemStartAtLoginOff", "off", 0},
    // {0} reportSoftwarePathGraph, ...Bridge, ...BridgeOtherDaemon or ...BridgeNoLibrary.
    {reportSystemSoftwarePath, "reportSystemSoftwarePath", "  Software volume: {0}", 1},
    {reportSoftwarePathGraph, "reportSoftwarePathGraph", "PipeWire graph (a filter node in the device's cycle)", 0},
    {reportSoftwarePathBridge, "reportSoftwarePathBridge", "pulse bridge", 0},
    {reportSoftwarePathBridgeOtherDaemon, "reportSoftwarePathBridgeOtherDaemon",
     "pulse bridge (libpipewire does not reach the PipeWire behind the pulse server)", 0},
    {reportSoftwarePathBridgeNoLibrary, "reportSoftwarePathBridgeNoLibrary",
     "pulse bridge (libpipewire-0.3 is not installed)", 0},
    // The DDC/CI line where no I2C device node exists at all: the monitor was never asked.
    {reportDDCNoNodes, "reportDDCNoNodes",
     "No /dev/i2c-* exists (the i2c-dev module is not loaded), so no monitor could be asked for DDC/CI volume "
     "control.",
     0},

    // {0} one of the operation texts below, {1} the sound server's own words
    // for the status.
    {statusFailure, "statusFailure", "{0} failed: {1}.", 2},
    // A call that succeeded but gave nothing back.
    {statusNoResult, "statusNoResult", "No result was returned", 0},
    // What a status means when the layer has no words of its own for it.
    {statusUnknownProperty, "statusUnknownProperty", "No such property", 0},
    {statusBadValue, "statusBadValue", "Value of the wrong kind", 0},
    {statusNotSupported, "statusNotSupported", "Not supported", 0},
    {statusNoSuchObject, "statusNoSuchObject", "No such device or stream", 0},
    {statusUnsupportedFormat, "statusUnsupportedFormat", "Unsupported format", 0},
    {statusNotPermitted, "statusNotPermitted", "Access denied", 0},
    {statusNotRunning, "statusNotRunning", "Sound server not reachable", 0},
    {statusUnspecified, "statusUnspecified", "Unknown error", 0},
    {operationVolumeSet, "operationVolumeSet", "Sound server volume set", 0},
    {operationTapCreation, "operationTapCreation", "Sound server process tap creation", 0},
    {operationStringRead, "operationStringRead", "Sound server string property read", 0},
    {operationFormatRead, "operationFormatRead", "Sound server stream format read", 0},
    {operationAggregateCreation, "operationAggregateCreation", "Sound server aggregate device creation", 0},
    {operationIOCallbackCreation, "operationIOCallbackCreation", "Sound server IO callback creation", 0},
    {operationSoftwareVolumeStart, "operationSoftwareVolumeStart", "Sound server software volume start", 0},
    {deviceUIDMissing, "deviceUIDMissing", "Sound server device UID is missing.", 0},
    {sessionOutputMissing, "sessionOutputMissing", "No software volume session output pointer was supplied.", 0},
    {sessionAllocationFailed, "sessionAllocationFailed", "Could not allocate a software volume session.", 0},
    {sessionCreationFailed, "sessionCreationFailed", "Sound server software volume session could not be created.", 0},
    {tapFormatUnsupported, "tapFormatUnsupported", "Software volume does not support this tap sample format.", 0},
    {tapFormatNotLinearPCM, "tapFormatNotLinearPCM", "Software volume only supports linear PCM audio taps.", 0},
    {ddcVolumeWriteFailed, "ddcVolumeWriteFailed", "DDC/CI VCP 0x62 write failed.", 0},
    {soundServerUnreachable, "soundServerUnreachable", "The sound server is not reachable; Kelvane is reconnecting.",
     0},
    {soundServerUnreachableSuggestion, "soundServerUnreachableSuggestion",
     "Start the sound server (PulseAudio or PipeWire), or wait: Kelvane reconnects on its own.", 0},
    // {0} soundServerUnreachable.
    {reportSoundServerUnreachable, "reportSoundServerUnreachable", "[error] soundServer: {0}", 1},
}};

// Compares each row's id, as a number, with the row's index and stops at the first difference.
// With the rows at 3 and 4 swapped, table[3].id is 4, so the result is false. Passing also rules
// out duplicates, because one id cannot equal two indexes.
constexpr bool inIDOrder() {
    for (std::size_t index = 0; index < table.size(); ++index) {
        if (static_cast<std::size_t>(table[index].id) != index) return false;
    }
    return true;
}
// Stops the build when a row is doubled or out of place. Without it such a table would still
// compile, and messageText would return another message's text.
static_assert(inIDOrder(), "the message table lists every MessageID once, in order");

// The two overloads let expand serve both formatters: each turns its argument type into a
// string_view, chosen by the list's element type. Nothing is copied, so the caller's characters
// must stay alive until the formatting call returns.
std::string_view argumentText(std::string_view argument) { return argument; }
std::string_view argumentText(const char* argument) {
    // Building a string_view from a null pointer is undefined behaviour, so null becomes an empty
    // view. emitText then drops it: statusPercent with a null argument gives just "%".
    return argument != nullptr ? std::string_view(argument) : std::string_view();
}

// Calls emit(pointer, length) for each non-empty literal run and argument of
// the text, in order.
template <class Argument, class Emit>
void expand(MessageID id, std::initializer_list<Argument> arguments, Emit&& emit) {
    // The view is over the table's own literal, so the pieces cut from it below need no copy. An
    // id outside the table gives an empty text; the loop is then skipped and emit is not called.
    const std::string_view text = messageText(id);
    // Each piece passes this filter, so emit gets a length of at least 1. That matters to
    // formatMessageInto: an empty view may hold a null pointer, which should not reach memcpy even
    // for zero bytes.
    const auto emitText = [&emit](std::string_view piece) {
        if (!piece.empty()) emit(piece.data(), piece.size());
    };
    // The index of the first character not yet dealt with. It never passes text.size(), which
    // keeps the substr calls below in range, and each turn of the loop either leaves or moves it
    // forward, so the loop ends.
    std::size_t at = 0;
    while (at < text.size()) {
        // For keyCaptureAt, "{0} at {1}", the first turn finds braces at 0 and 2, emits the first
        // argument and sets at to 3. The second finds them at 7 and 9, emits " at " and the second
        // argument, and sets at to 10, the end of the text.
        const std::size_t open = text.find('{', at);
        if (open == std::string_view::npos) break;
        const std::size_t close = text.find('}', open);
        // Without a closing brace after this point no later opening brace can form a placeholder
        // either. The remainder, brace included, is therefore emitted as it stands: "50 {x" comes
        // out unchanged.
        if (close == std::string_view::npos) break;
        // The characters between the braces, both excluded: for "{12}", open is 0 and close is 3,
        // so the length is 3 - 0 - 1 = 2.
        const std::string_view digits = text.substr(open + 1, close - open - 1);
        std::size_t index = 0;
        // Empty braces hold no number, so "{}" stays in the output as text and is not read as {0}.
        bool numeric = !digits.empty();
        for (const char digit : digits) {
            // A sign or a space is enough to make the braces literal: "{-1}" and "{ 0}" are
            // printed as written.
            if (digit < '0' || digit > '9') {
                numeric = false;
                break;
            }
            // Builds the decimal value from the left: for 12, 0 * 10 + 1 = 1, then 1 * 10 + 2 =
            // 12. Leading zeros do not change it, so {01} means the same argument as {1}.
            index = index * 10 + static_cast<std::size_t>(digit - '0');
        }
        if (!numeric) {
            emitText(text.substr(at, open + 1 - at));
            // Resumes just after the opening brace, not the closing one, since a real placeholder
            // may lie between them. In "{x{0}" the first brace pairs with the only closing one and
            // encloses "x{0", which is no number; going on from index 1 finds {0} at index 2 and
            // fills it.
            at = open + 1;
            continue;
        }
        // The literal run goes out before the argument, to keep the order of the text. It is empty
        // when a placeholder starts the text or directly follows another.
        emitText(text.substr(at, open - at));
        // An index with no argument vanishes together with its braces: outputSummary given only
        // "Speakers" yields "Speakers - ". An argument is not searched for braces, so a device
        // name containing {1} stays unchanged. Placeholders may repeat or come in any order, as
        // each looks up its own argument, and surplus arguments are ignored.
        if (index < arguments.size()) emitText(argumentText(arguments.begin()[index]));
        at = close + 1;
    }
    // Emits what follows the last placeholder, such as the "%" of statusPercent, or the whole text
    // if it has none. When at equals text.size(), substr still accepts it and returns an empty
    // view.
    emitText(text.substr(at));
}

}  // namespace

// The span refers to the table itself, which lives as long as the program, so callers may keep it.
// A row's position in the span is its id's number.
std::span<const MessageEntry> messageTable() noexcept { return table; }

// Looks the text up by position, with no search. The pointer is to a string literal, so it stays
// valid and must not be freed. Placeholders are still unfilled: statusPercent comes back as
// "{0}%".
const char* messageText(MessageID id) noexcept {
    const auto index = static_cast<std::size_t>(id);
    // The check covers count itself and any larger number cast to an id. The answer is then an
    // empty string and not null, because expand builds a string_view from it.
    return index < table.size() ? table[index].text : "";
}

// Returns the text in a new string of whatever length it needs, so it may allocate and, unlike
// formatMessageInto, may throw. With statusPercent and "40" the callback gets "40" and then "%",
// giving "40%".
std::string formatMessage(MessageID id, std::initializer_list<std::string_view> arguments) {
    std::string result;
    expand(id, arguments, [&result](const char* data, std::size_t length) { result.append(data, length); });
    return result;
}

// Writes into the caller's buffer without allocating. capacity counts the terminator, so at most
// capacity - 1 characters of text fit, and longer text is cut without telling the caller. An
// argument must not point into buffer, because memcpy requires areas that do not overlap.
void formatMessageInto(char* buffer, std::size_t capacity, MessageID id,
                       std::initializer_list<const char*> arguments) noexcept {
    // The test for 0 also protects the subtraction below: capacity - 1 is unsigned and would wrap
    // to a huge value, and the copy would run past the buffer.
    if (buffer == nullptr || capacity == 0) return;
    std::size_t used = 0;
    expand(id, arguments, [&](const char* data, std::size_t length) {
        // Cannot wrap, since used is never above capacity - 1. With capacity 8, levelWindowTitle
        // first offers "Kelvane volume ", 15 characters, for a room of 7: "Kelvane" is copied and
        // used becomes 7. Later pieces find a room of 0 and copy nothing.
        const std::size_t room = capacity - 1 - used;
        const std::size_t copied = length < room ? length : room;
        // With the buffer full this copies 0 bytes, and buffer + used still points inside it, at
        // the place kept for the terminator.
        std::memcpy(buffer + used, data, copied);
        used += copied;
    });
    // Runs even if no piece was emitted, so an unknown id leaves an empty string and not the
    // buffer's old contents. In the example above it writes buffer[7], the last of the 8.
    buffer[used] = '\0';
}

}  // namespace kelvane
