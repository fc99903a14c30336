// A pointer and a keyboard for a headless compositor that has no input device.
// They stay until the program is ended, so the compositor's seat has both for
// as long: clients bind them once, the compositor's own cursor commands click
// into them, and the keyboard focus stays put while a tool such as wtype adds
// and removes a keyboard of its own for each key it types. Prints "ready" once
// the compositor has both.
#include <stdio.h>
#include <string.h>

#include <wayland-client.h>

#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

static struct zwlr_virtual_pointer_manager_v1* pointers;
static struct zwp_virtual_keyboard_manager_v1* keyboards;
static struct wl_seat* seat;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    (void)data;
    (void)version;
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        pointers = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    } else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        keyboards = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
    } else if (strcmp(interface, wl_seat_interface.name) == 0 && !seat) {
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    }
}

static void globalRemove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "no Wayland display\n");
        return 1;
    }
    static const struct wl_registry_listener listener = {global, globalRemove};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, NULL);
    wl_display_roundtrip(display);
    if (!pointers || !keyboards || !seat) {
        fprintf(stderr, "the compositor offers no virtual pointers or keyboards\n");
        return 2;
    }
    zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointers, seat);
    // A keyboard without a keymap of its own: it types nothing, the compositor gives it its keymap.
    zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboards, seat);
    wl_display_roundtrip(display);
    printf("ready\n");
    fflush(stdout);
    // Until a signal ends it or the compositor goes.
    while (wl_display_dispatch(display) != -1) {
    }
    return 0;
}
