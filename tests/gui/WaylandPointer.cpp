// A pointer device for a compositor that has none, as a headless one: it joins the seat
// through the virtual-pointer protocol, prints "ready" and stays until its standard input
// closes, so that the compositor's own cursor commands reach the windows as pointer events.
// The two interfaces are declared here from the protocol's description, whose file Debian
// does not ship; only the requests used are listed.
#include <wayland-client.h>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

extern const wl_interface kVirtualPointer;
const wl_interface* const kCreateTypes[] = {&wl_seat_interface, &kVirtualPointer};
const wl_message kManagerRequests[] = {
    {"create_virtual_pointer", "?on", const_cast<const wl_interface**>(kCreateTypes)},
    {"destroy", "", nullptr},
};
const wl_interface kManager = {
    "zwlr_virtual_pointer_manager_v1", 1, 2, kManagerRequests, 0, nullptr};
const wl_message kPointerRequests[] = {{"motion", "uff", nullptr}};
const wl_interface kVirtualPointer = {"zwlr_virtual_pointer_v1", 1, 1,
                                      kPointerRequests,          0, nullptr};

struct Globals {
    wl_proxy* manager = nullptr;
    wl_seat* seat = nullptr;
};

void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, kManager.name) == 0)
        globals->manager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kManager, 1));
    else if (std::strcmp(interface, "wl_seat") == 0 && !globals->seat)
        globals->seat =
            static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
}
void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener kRegistry = {Global, GlobalRemove};

}  // namespace

int main() {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::cerr << "no Wayland display\n";
        return 1;
    }
    Globals globals;
    wl_registry_add_listener(wl_display_get_registry(display), &kRegistry, &globals);
    wl_display_roundtrip(display);
    if (!globals.manager || !globals.seat) {
        std::cerr << "the compositor offers no virtual pointers\n";
        return 1;
    }
    wl_proxy* pointer =
        wl_proxy_marshal_constructor(globals.manager, 0, &kVirtualPointer, globals.seat, nullptr);
    if (!pointer || wl_display_roundtrip(display) < 0) {
        std::cerr << "no virtual pointer\n";
        return 1;
    }
    std::cout << "ready" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
    }
    wl_display_disconnect(display);
    return 0;
}
