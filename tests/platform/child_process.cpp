/*
 * Runs a test body in a forked child and brings back what it returns. The child may first get its
 * own mount namespace with a size-limited tmpfs. It then arms an alarm, runs the body with a
 * ChildPrivileges handle, writes the body's string to a pipe and leaves with _exit. The parent
 * reads the pipe to end of file, then reaps the child and turns its wait status into a ChildEnd.
 * Set-up failure exits with child_setup_failed, a throwing body with one more, and a failed write
 * with two more.
 */
#include "tests/platform/child_process.h"

#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "tests/platform/test_images.h"

namespace vertil::test {

namespace {

// Looks the user up by name and falls back to 65534 when there is no passwd entry; nobody_group
// does the same with the group.
uid_t nobody_user() {
  const passwd* entry = ::getpwnam("nobody");
  return entry != nullptr ? entry->pw_uid : 65534;
}

gid_t nobody_group() {
  const group* entry = ::getgrnam("nogroup");
  return entry != nullptr ? entry->gr_gid : 65534;
}

// Runs in the child only. unshare comes first so that the tmpfs exists in the child's namespace
// alone. Any failing step returns false, which the caller turns into child_setup_failed.
bool mount_small_disk(const ChildSetup& setup) {
  if (::unshare(CLONE_NEWNS) != 0) return false;
  // Keep the mount from spreading back to the parent's namespace.
  if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  // For example, small_disk_bytes 65536 gives the option string "size=65536".
  const std::string options = "size=" + std::to_string(setup.small_disk_bytes);
  return ::mount("tmpfs", setup.small_disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                 options.c_str()) == 0;
}

// Loops because write may accept fewer bytes than asked; a zero or negative return ends it with
// false.
bool write_all(int fd, const std::string& bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (n <= 0) return false;
    at += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

void ChildPrivileges::drop() {
  // Only a process whose real uid is root changes anything. Groups are cleared and the gid is set
  // before the uid, because once the effective uid is nobody the gids can no longer be changed.
  if (::getuid() != 0) return;
  // The saved ids stay root so that restore() can come back.
  if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody_group(), nobody_group(), 0) != 0 ||
      ::setresuid(nobody_user(), nobody_user(), 0) != 0) {
    ::_exit(child_setup_failed);
  }
}

void ChildPrivileges::restore() {
  // Acts only after drop(): effective uid not root and real uid nobody. The uid comes back first,
  // since only an effective root may then reset the gids.
  if (::geteuid() == 0 || ::getuid() != nobody_user()) return;
  if (::setresuid(0, 0, 0) != 0 || ::setresgid(0, 0, 0) != 0) ::_exit(child_setup_failed);
}

std::string ChildEnd::describe() const {
  // The set-up code is checked before the plain exit text, so 97 is spelt out while 98 and 99 read
  // as "exit 98" and "exit 99".
  if (exited && exit_code == child_setup_failed) return "the child could not be set up";
  if (exited) return "exit " + std::to_string(exit_code);
  std::string text =
      "killed by signal " + std::to_string(signal) + " (" + ::strsignal(signal) + ")";
  // SIGALRM is the signal of the alarm armed in run_in_child, so it is reported as a timeout.
  if (signal == SIGALRM) text += ": timed out";
  return text;
}

ChildEnd run_in_child(const ChildSetup& setup,
                      const std::function<std::string(ChildPrivileges&)>& body) {
  // Returned unchanged when pipe or fork fails: exited false, signal 0, empty report.
  ChildEnd end;
  int channel[2];
  if (::pipe(channel) != 0) return end;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(channel[0]);
    ::close(channel[1]);
    return end;
  }
  if (pid == 0) {
    ::close(channel[0]);
    // The mount happens before the alarm and the body, so the body sees the small disk from its
    // start.
    if (!setup.small_disk.empty() && !mount_small_disk(setup)) ::_exit(child_setup_failed);
    ::alarm(setup.timeout_seconds);
    ChildPrivileges privileges;
    std::string report;
    try {
      report = body(privileges);
    } catch (...) {
      ::_exit(child_setup_failed + 1);
    }
    // _exit: the parent's test framework and leak check must not run again
    // in the child.
    ::_exit(write_all(channel[1], report) ? 0 : child_setup_failed + 2);
  }
  ::close(channel[1]);
  char chunk[4096];
  ssize_t n = 0;
  // Reads to end of file, which comes when the child's write end closes at its exit; the parent
  // closed its own write end above so it cannot hold the pipe open. EINTR retries, and any other
  // error keeps what was read so far.
  while ((n = ::read(channel[0], chunk, sizeof chunk)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    end.report.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(channel[0]);
  int status = 0;
  // Reaping comes after draining: a child writing more than the pipe holds blocks until read, so
  // waiting first could hang both.
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  end.exited = WIFEXITED(status);
  // -1 and 0 mark the fields that do not apply to how the child ended.
  end.exit_code = end.exited ? WEXITSTATUS(status) : -1;
  end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return end;
}

bool is_root() {
  return ::geteuid() == 0;
}

bool can_mount_small_disk() {
  // The static initialiser runs the probe once per process. The body only returns "ok", so the
  // report matches only when the mount succeeded and the child got as far as writing.
  static const bool can = [] {
    TempDir dir("mount-probe");
    ChildSetup setup;
    setup.small_disk = dir.path();
    setup.small_disk_bytes = 64 * 1024;
    return run_in_child(setup, [](ChildPrivileges&) { return std::string("ok"); }).report == "ok";
  }();
  return can;
}

}  // namespace vertil::test
