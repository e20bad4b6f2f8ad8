// Operating-system services the game needs besides the kit: directory
// listing, run-time library loading. Plain functions, the same under every kit.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vertil {

struct DirEntry {
  std::string name;  // file name without directory
  bool is_directory = false;
};

// Entries of `directory` whose names match `pattern` ("*" any run of
// characters, "?" one character; compared case-insensitively, as the
// original file system did), in the order the file system reports them.
// Separators in `directory` may be '\' or '/'. Empty when the directory does
// not exist or nothing matches.
// "." and ".." are never listed. "*.*" matches every name, with or without a
// dot, as it did on the original file system.
std::vector<DirEntry> list_directory(const std::string& directory, const std::string& pattern);

// The name test list_directory applies: "*" any run of characters (also
// none), "?" exactly one, everything else itself ignoring ASCII case.
bool wildcard_match(const std::string& pattern, const std::string& name);

// A shared library opened at run time. Closed when destroyed.
class DynamicLibrary {
 public:
  DynamicLibrary() = default;
  DynamicLibrary(const DynamicLibrary&) = delete;
  DynamicLibrary& operator=(const DynamicLibrary&) = delete;
  DynamicLibrary(DynamicLibrary&& other) noexcept;
  DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
  ~DynamicLibrary();

  // Opens the library by file name (searched like the loader searches) or
  // path. False when it cannot be opened; the object then stays closed.
  bool open(const std::string& file_name);
  void close();
  bool is_open() const { return handle_ != nullptr; }
  // The exported symbol, or null when the library is closed or lacks it.
  void* symbol(const std::string& name) const;

 private:
  void* handle_ = nullptr;
};

// The path of the running program's own file, links resolved; empty when
// the system does not tell.
std::string executable_path();

// Replaces this process by `program` (a path, never searched for) with
// `args` as its arguments after the program itself, keeping the
// environment and the working directory. No shell is involved, so nothing
// in the arguments is interpreted. Returns only when the program could not
// be started, with `error` saying why in the system's words.
void replace_process(const std::string& program, const std::vector<std::string>& args,
                     std::string& error);

// File name of the tune library on this platform.
inline constexpr const char* tune_library_file = "libpxtone.so";

}  // namespace vertil
