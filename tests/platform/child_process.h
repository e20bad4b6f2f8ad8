// Runs a piece of a test in a child process of its own, for what a test
// cannot do to itself: be killed half way, hang without hanging the suite,
// meet file permissions as an ordinary user when the tests run as root, or
// write to a disk that is full.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

namespace vertil::test {

struct ChildSetup {
  // When set, a tmpfs of small_disk_bytes is mounted on this directory in a
  // mount namespace of the child's own: nothing outside sees it, and it goes
  // with the child. Needs the right to mount (see can_mount_small_disk).
  std::filesystem::path small_disk;
  std::size_t small_disk_bytes = 0;
  // The child is killed with SIGALRM after this long, so a body that would
  // wait forever fails instead.
  unsigned timeout_seconds = 30;
};

// What the body may do to its own privileges. While dropped, a child of a
// root test runs as "nobody" (group "nogroup", no other groups), so that
// permission bits bind; for any other user dropping changes nothing.
class ChildPrivileges {
 public:
  void drop();
  void restore();
};

struct ChildEnd {
  bool exited = false;  // false: ended by a signal
  int exit_code = -1;
  int signal = 0;
  std::string report;  // what the body returned, when it returned
  // "exit 0", "killed by signal 9 (Killed)", with the set-up failure spelt
  // out when the child could not get ready.
  std::string describe() const;
};

// Exit code of a child whose set-up (mount, privileges) failed.
inline constexpr int child_setup_failed = 97;

// Forks; the child makes the setup, runs body and hands its string back.
ChildEnd run_in_child(const ChildSetup& setup,
                      const std::function<std::string(ChildPrivileges&)>& body);

bool is_root();
// Whether a child may mount its small disk here (root, or a system that
// lets this user make a mount namespace).
bool can_mount_small_disk();

}  // namespace vertil::test
