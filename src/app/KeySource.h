#pragma once

namespace kelvane {

// Where the volume keys reach the program from.
enum class KeySource {
    // Our own grab of the keys on the X server.
    x11Grab,
    // The desktop portal's GlobalShortcuts: the compositor hands us the bound keys.
    portal,
    // Neither: the desktop's own shortcuts run `kelvane --volume-up` and the like.
    commands,
};

// On Wayland no client can grab keys, so the portal when it bound our
// shortcuts, else the commands; on X11 the grab.
[[nodiscard]] constexpr KeySource chooseKeySource(bool waylandSession, bool portalBound) noexcept {
    if (!waylandSession) return KeySource::x11Grab;
    return portalBound ? KeySource::portal : KeySource::commands;
}

}  // namespace kelvane
