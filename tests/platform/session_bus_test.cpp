/*
 * Checks when a process would start its own D-Bus session bus, and the step that sets
 * DBUS_SESSION_BUS_ADDRESS to "disabled:" when no bus can be found. The first test runs a table of
 * address and runtime-directory states through session_bus_would_autolaunch. The second test calls
 * keep_session_bus_from_autolaunching on the real environment three times, changing the variables
 * in between. BusSocket puts a bound Unix socket file named "bus" in a temporary directory, and
 * SavedVariable puts both environment variables back when the test ends.
 */
#include "platform/session_bus.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "test_images.h"

namespace vertil {
namespace {

namespace fs = std::filesystem;

// A listening socket at `path`, as a bus daemon leaves one; closed (the file
// stays) when the test ends.
class BusSocket {
 public:
  // The socket is opened in the initialiser so that fd_ is set before bind is tried. bound_ is
  // true only if both socket and bind succeed, and binding is what makes the socket file appear at
  // `path`.
  explicit BusSocket(const fs::path& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The count is one less than sun_path, so the last byte keeps the zero from the
    // value-initialised address and the path stays terminated; a longer path is cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bound_ =
        fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  }
  ~BusSocket() {
    // Only the descriptor is closed; the socket file is removed with the TempDir that holds it.
    if (fd_ >= 0) ::close(fd_);
  }
  BusSocket(const BusSocket&) = delete;
  BusSocket& operator=(const BusSocket&) = delete;
  bool is_bound() const { return bound_; }

 private:
  int fd_;
  bool bound_ = false;
};

// unset passes null and empty_name passes "". missing names a subdirectory that is never created.
// The other three pass the temporary directory with nothing, a plain file, or a bound socket named
// "bus" in it.
enum class RuntimeDir { unset, empty_name, missing, without_bus, bus_is_a_file, bus_is_a_socket };

struct BusCase {
  const char* name;
  const char* address;  // null: unset
  RuntimeDir runtime;
  bool autolaunch;
};

TEST(SessionBus, AutolaunchesOnlyWhereNoBusIsNamed) {
  // By this table, autolaunch is expected only when the address is null or empty and the runtime
  // directory has no socket named "bus". A plain file named "bus" still counts as no bus, and any
  // non-empty address is enough on its own.
  const BusCase cases[] = {
      {"address given, nothing else", "unix:path=/run/user/1000/bus", RuntimeDir::unset, false},
      {"address given beside a socket", "unix:abstract=/tmp/x", RuntimeDir::bus_is_a_socket, false},
      {"nothing at all", nullptr, RuntimeDir::unset, true},
      {"empty address, nothing else", "", RuntimeDir::unset, true},
      {"runtime directory named empty", nullptr, RuntimeDir::empty_name, true},
      {"runtime directory missing", nullptr, RuntimeDir::missing, true},
      {"runtime directory without a bus", nullptr, RuntimeDir::without_bus, true},
      {"bus that is a plain file", nullptr, RuntimeDir::bus_is_a_file, true},
      {"bus socket in the runtime directory", nullptr, RuntimeDir::bus_is_a_socket, false},
      {"empty address beside a bus socket", "", RuntimeDir::bus_is_a_socket, false},
  };
  for (const BusCase& c : cases) {
    test::TempDir dir("session-bus");
    std::optional<BusSocket> socket;
    std::string runtime = dir.path().string();
    switch (c.runtime) {
      case RuntimeDir::unset:
      case RuntimeDir::empty_name:
        break;
      case RuntimeDir::missing:
        runtime += "/gone";
        break;
      case RuntimeDir::without_bus:
        std::ofstream(dir.path() / "other") << "x";
        break;
      case RuntimeDir::bus_is_a_file:
        std::ofstream(dir.path() / "bus") << "x";
        break;
      case RuntimeDir::bus_is_a_socket:
        // Built in place because BusSocket cannot be copied; the optional keeps the socket file
        // open until this iteration ends, past the check below.
        socket.emplace(dir.path() / "bus");
        ASSERT_TRUE(socket->is_bound()) << c.name;
        break;
    }
    // runtime outlives the call, so its c_str pointer is still valid when
    // session_bus_would_autolaunch reads it.
    const char* runtime_dir = c.runtime == RuntimeDir::unset        ? nullptr
                              : c.runtime == RuntimeDir::empty_name ? ""
                                                                    : runtime.c_str();
    EXPECT_EQ(session_bus_would_autolaunch(c.address, runtime_dir), c.autolaunch) << c.name;
  }
}

// Restores one environment variable when the test ends.
class SavedVariable {
 public:
  explicit SavedVariable(const char* name) : name_(name) {
    const char* value = std::getenv(name);
    // The value is copied into a string because the pointer getenv returns may not survive the
    // setenv and unsetenv calls that follow.
    if (value != nullptr) value_ = value;
  }
  ~SavedVariable() {
    // A variable that was absent at the start is removed again, not set to an empty string.
    if (value_) {
      ::setenv(name_, value_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  SavedVariable(const SavedVariable&) = delete;
  SavedVariable& operator=(const SavedVariable&) = delete;

 private:
  const char* name_;
  std::optional<std::string> value_;
};

TEST(SessionBus, OnlyAnUnknownBusIsReplacedByAnAddressOfNoTransport) {
  // Both variables are saved before anything changes them, so they are restored even when an
  // ASSERT ends the test early.
  const SavedVariable address("DBUS_SESSION_BUS_ADDRESS");
  const SavedVariable runtime("XDG_RUNTIME_DIR");
  test::TempDir dir("session-bus-env");

  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
  // No address and a runtime directory with no bus in it: the address is set to "disabled:".
  keep_session_bus_from_autolaunching();
  ASSERT_NE(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "disabled:");

  ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/run/user/1000/bus", 1);
  // An address that is already set is left as it is.
  keep_session_bus_from_autolaunching();
  EXPECT_STREQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), "unix:path=/run/user/1000/bus");

  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  const BusSocket socket(dir.path() / "bus");
  ASSERT_TRUE(socket.is_bound());
  // With a bound socket named "bus" in the runtime directory, the address stays unset.
  keep_session_bus_from_autolaunching();
  EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr) << "the desktop's bus is found";
}

}  // namespace
}  // namespace vertil
