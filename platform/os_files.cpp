#include "platform/os_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/kit.h"

namespace vertil {

namespace {

// Enough to hold a frame's dump without a flush in the middle of most lines.
constexpr std::size_t output_buffer_size = 64 * 1024;
// As many links as the system itself follows before it gives up.
constexpr int max_link_hops = 40;

std::string system_error(int code) {
  return std::strerror(code);
}

// "data/" for "data/save.dat", "" for "save.dat", "/" for "/save.dat".
std::string directory_of(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool read_link(const std::string& path, std::string& target) {
  std::string buffer(256, '\0');
  while (true) {
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return false;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      target.assign(buffer.data(), static_cast<std::size_t>(n));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The path the chain of links starting at `path` ends in; that path itself
// need not exist. False (error set) on a link loop or an unreadable link.
bool follow_links(const std::string& path, std::string& target, std::string& error) {
  std::string at = path;
  for (int hop = 0; hop <= max_link_hops; ++hop) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      target = at;
      return true;
    }
    std::string next;
    if (!read_link(at, next)) {
      error = system_error(errno);
      return false;
    }
    // A relative link is relative to the directory the link sits in.
    at = !next.empty() && next.front() == '/' ? next : directory_of(at) + next;
  }
  error = system_error(ELOOP);
  return false;
}

bool write_all(int fd, std::string_view bytes, int& error_code) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error_code = n < 0 ? errno : EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool is_read_only(const std::string& path, const struct stat& info) {
  return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
         ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

// The rename is already visible; flushing the directory only makes it
// survive a power loss, and some file systems cannot flush a directory at
// all, so a failure here does not undo the replacement.
void flush_directory(const std::string& directory) {
  const int fd =
      ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

FileRead read_regular_file(const std::string& path, std::size_t limit, std::string& bytes,
                           std::string& error) {
  bytes.clear();
  error.clear();
  const std::string native = native_path(path);
  const auto failed = [&](int code) {
    error = system_error(code);
    bytes.clear();
    return code == ENOENT || code == ENOTDIR ? FileRead::missing : FileRead::unreadable;
  };
  // Looked at before opening: opening a device or a FIFO can wait or do
  // something by itself.
  struct stat info {};
  if (::stat(native.c_str(), &info) != 0) return failed(errno);
  if (!S_ISREG(info.st_mode)) {
    error = "not a regular file";
    return FileRead::unreadable;
  }
  // Non-blocking in case the file was swapped for a FIFO since the look.
  const int fd = ::open(native.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return failed(errno);
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    error = "not a regular file";
    return FileRead::unreadable;
  }
  char chunk[4096];
  while (bytes.size() < limit) {
    const std::size_t want = std::min(sizeof chunk, limit - bytes.size());
    const ssize_t n = ::read(fd, chunk, want);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = system_error(errno);
      ::close(fd);
      bytes.clear();
      return FileRead::unreadable;
    }
    if (n == 0) break;
    bytes.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return FileRead::read;
}

std::string temporary_path_for(const std::string& path) {
  std::string target;
  std::string ignored;
  if (!follow_links(native_path(path), target, ignored)) target = native_path(path);
  return target + ".tmp";
}

bool replace_file(const std::string& path, std::string_view bytes, std::string& error,
                  const std::function<void(ReplaceStep)>& after_step) {
  error.clear();
  const auto step_done = [&](ReplaceStep step) {
    if (after_step) after_step(step);
  };
  std::string target;
  if (!follow_links(native_path(path), target, error)) return false;

  struct stat old {};
  const bool exists = ::lstat(target.c_str(), &old) == 0;
  if (!exists && errno != ENOENT) {
    error = system_error(errno);
    return false;
  }
  if (exists && !S_ISREG(old.st_mode)) {
    error = "not a regular file";
    return false;
  }
  if (exists && is_read_only(target, old)) {
    error = "the file is read-only";
    return false;
  }

  // A leftover of an interrupted replacement is taken over; anything that
  // cannot be removed makes the exclusive creation below fail.
  const std::string temporary = target + ".tmp";
  ::unlink(temporary.c_str());
  const mode_t mode = exists ? (old.st_mode & 07777) : 0666;
  const int fd =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) {
    error = system_error(errno);
    return false;
  }
  const auto abandon = [&](int code) {
    if (fd >= 0) ::close(fd);
    ::unlink(temporary.c_str());
    error = system_error(code);
    return false;
  };
  if (exists) {
    // The creation mode went through the umask; the replaced file had its own.
    if (::fchmod(fd, mode) != 0) return abandon(errno);
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) {
      // Only a privileged process may give the file back to its owner; the
      // replacement is still right without it.
      [[maybe_unused]] const int ignored = ::fchown(fd, old.st_uid, old.st_gid);
    }
  }
  step_done(ReplaceStep::temporary_created);

  int code = 0;
  if (!write_all(fd, bytes, code)) return abandon(code);
  step_done(ReplaceStep::temporary_written);

  if (::fsync(fd) != 0) return abandon(errno);
  const int closed = ::close(fd);
  if (closed != 0) {
    code = errno;
    ::unlink(temporary.c_str());
    error = system_error(code);
    return false;
  }
  step_done(ReplaceStep::temporary_flushed);

  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    code = errno;
    ::unlink(temporary.c_str());
    error = system_error(code);
    return false;
  }
  step_done(ReplaceStep::renamed);

  flush_directory(directory_of(target));
  step_done(ReplaceStep::directory_flushed);
  return true;
}

OutputFile::~OutputFile() {
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
}

bool OutputFile::open(const std::string& path) {
  name_ = path;
  error_.clear();
  buffer_.clear();
  // Non-blocking for the open only: a FIFO without a reader fails at once
  // instead of waiting for one.
  const int fd = ::open(native_path(path).c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (fd < 0) {
    error_ = errno == ENXIO ? "nothing is reading from it" : system_error(errno);
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error_ = system_error(errno);
    ::close(fd);
    return false;
  }
  fd_ = fd;
  owns_fd_ = true;
  return true;
}

void OutputFile::open_standard_output() {
  name_ = "standard output";
  error_.clear();
  buffer_.clear();
  fd_ = STDOUT_FILENO;
  owns_fd_ = false;
}

bool OutputFile::write(std::string_view bytes) {
  if (!error_.empty()) return false;
  if (fd_ < 0) {
    error_ = system_error(EBADF);
    return false;
  }
  if (buffer_.size() + bytes.size() > output_buffer_size && !flush()) return false;
  if (bytes.size() >= output_buffer_size) {
    int code = 0;
    if (!write_all(fd_, bytes, code)) {
      error_ = system_error(code);
      return false;
    }
    return true;
  }
  buffer_.append(bytes);
  return true;
}

bool OutputFile::flush() {
  if (buffer_.empty()) return error_.empty();
  int code = 0;
  const bool written = write_all(fd_, buffer_, code);
  buffer_.clear();
  if (!written) error_ = system_error(code);
  return written;
}

bool OutputFile::close() {
  if (fd_ < 0) return error_.empty();
  bool ok = error_.empty() && flush();
  if (owns_fd_ && ::close(fd_) != 0 && ok) {
    error_ = system_error(errno);
    ok = false;
  }
  fd_ = -1;
  owns_fd_ = false;
  return ok;
}

}  // namespace vertil
