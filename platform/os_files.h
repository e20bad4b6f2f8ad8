// File services of the operating system for the game's own files: reading a
// small file without ever waiting on it, replacing a file so that a crash or
// a full disk leaves the old one whole, and output that reports every failed
// write. The save file and the runner's scripts and dumps go through here.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace vertil {

// What read_regular_file found at a path.
enum class FileRead {
  read,        // a regular file, read up to the limit
  missing,     // nothing there: no such file, a link to nowhere, no such directory
  unreadable,  // something there that cannot be read: not a regular file
               // (directory, FIFO, device, socket), permission refused, a
               // link loop, a read error
};

// Reads at most `limit` bytes of the regular file at `path` (links followed)
// into `bytes`. The type is checked before the file is opened and the open
// never waits, so a FIFO or a device is reported, never read. For anything
// but `read`, `bytes` is empty and `error` says why in the system's words.
FileRead read_regular_file(const std::string& path, std::size_t limit, std::string& bytes,
                           std::string& error);

// The steps of replace_file, in the order they happen.
enum class ReplaceStep {
  temporary_created,  // the temporary file exists, empty
  temporary_written,  // it holds the new bytes
  temporary_flushed,  // they are on the disk and the file is closed
  renamed,            // the temporary has taken the file's place
  directory_flushed,  // the rename is on the disk
};

// Puts `bytes` in place of the file at `path` in one step. When `path` is a
// symbolic link (or a chain of them) the file it leads to is replaced, in
// that file's directory, and the links stay links; a link to nowhere gets
// its file created. The bytes go to a temporary file beside that file
// (temporary_path_for), are flushed to the disk, and the temporary is renamed
// over the file; the directory is flushed after. A replaced file keeps its
// permission bits (and its owner when the process may set it).
//
// Refused, with nothing touched: the file is not a regular file, or it is
// read-only (no write permission for this process, or no write bit at all,
// which is respected even where the process could override it). Failed,
// with the old file whole and the temporary removed: the temporary cannot be
// created, written, flushed or renamed (missing or read-only directory, full
// disk). `error` then says why. `after_step`, when given, is called after
// each step that succeeded.
bool replace_file(const std::string& path, std::string_view bytes, std::string& error,
                  const std::function<void(ReplaceStep)>& after_step = nullptr);

// The temporary file replace_file uses for `path`: the file the links lead
// to with ".tmp" appended. A leftover from an interrupted replacement is
// taken over by the next one.
std::string temporary_path_for(const std::string& path);

// Output written in order and checked at every write. Buffered; the first
// failure stops all later writes and is kept in error().
class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes without reporting; call close() to learn whether all was written.
  ~OutputFile();

  // Creates or empties the file at `path` for writing. Never waits: a FIFO
  // that nobody reads fails at once. False with error() set when it cannot
  // be opened.
  bool open(const std::string& path);
  // Writes to the process's standard output (which close() leaves open).
  void open_standard_output();
  bool is_open() const { return fd_ >= 0; }

  // False once any write has failed, this one or an earlier one.
  bool write(std::string_view bytes);
  // Writes what is buffered and closes. False when any write, the last
  // flush or the close failed (a short write counts as failed).
  bool close();

  // "standard output" or the path given to open().
  const std::string& name() const { return name_; }
  // Why the output failed, in the system's words; empty while it has not.
  const std::string& error() const { return error_; }

 private:
  bool flush();

  int fd_ = -1;
  bool owns_fd_ = false;
  std::string name_;
  std::string buffer_;
  std::string error_;
};

}  // namespace vertil
