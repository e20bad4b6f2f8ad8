// The desktop's session bus, as SDL finds it while it starts its video.
//
// SDL asks libdbus for the session bus (for the screen saver and input
// methods, neither of which the game needs to run). Where no bus is known
// (no DBUS_SESSION_BUS_ADDRESS and no bus socket in XDG_RUNTIME_DIR, as
// under Xvfb, over ssh, in a bare X session) libdbus forks and runs
// `dbus-launch --autolaunch` to find or start one: a process made on every
// start, during which any other thread's locks are copied into the child.
// A desktop that has a bus names it in one of those two places, and is left
// alone.
#pragma once

namespace vertil {

// Whether libdbus, asked for the session bus, would have to launch one:
// `address` is DBUS_SESSION_BUS_ADDRESS (null or empty when unset) and
// `runtime_dir` XDG_RUNTIME_DIR (null when unset). False when the address is
// given, or when `runtime_dir`/bus is a socket owned by this user (libdbus's
// own default).
bool session_bus_would_autolaunch(const char* address, const char* runtime_dir);

// When the above holds for this process's environment, sets
// DBUS_SESSION_BUS_ADDRESS to an address of no transport, which libdbus
// refuses at once: SDL then does without the bus, as it does where there is
// none. Otherwise changes nothing.
void keep_session_bus_from_autolaunching();

}  // namespace vertil
