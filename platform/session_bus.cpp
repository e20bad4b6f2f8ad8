/*
 * Judges from the bus address and runtime directory whether libdbus would autolaunch a bus, and if
 * so sets the address to "disabled:" so that it cannot.
 */
#include "platform/session_bus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace vertil {

bool session_bus_would_autolaunch(const char* address, const char* runtime_dir) {
  if (address != nullptr && address[0] != '\0') return false;
  if (runtime_dir == nullptr || runtime_dir[0] == '\0') return true;
  const std::string socket = std::string(runtime_dir) + "/bus";
  struct stat found {};
  if (::stat(socket.c_str(), &found) != 0) return true;
  // A bus entry that is missing, is not a socket, or belongs to another user counts as no bus.
  return !(S_ISSOCK(found.st_mode) && found.st_uid == ::getuid());
}

void keep_session_bus_from_autolaunching() {
  if (!session_bus_would_autolaunch(std::getenv("DBUS_SESSION_BUS_ADDRESS"),
                                    std::getenv("XDG_RUNTIME_DIR"))) {
    return;
  }
  ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
}

}  // namespace vertil
