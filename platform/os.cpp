/*
 * Implements on POSIX the listing of a directory filtered by a case-insensitive wildcard, a
 * move-only owner of a dlopen handle, the lookup of the running program's path through
 * /proc/self/exe, and the replacement of the process with execv. list_directory converts the path
 * with native_path, trims trailing slashes, then keeps each entry whose name passes
 * wildcard_match. It decides whether an entry is a directory from d_type, or with stat when d_type
 * cannot tell.
 */
#include "platform/os.h"

#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/kit.h"

namespace vertil {

namespace {

// Compares in ASCII case only; the cast to unsigned char keeps bytes above 127 out of tolower's
// undefined range.
bool same_letter(char a, char b) {
  return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

bool is_directory_entry(const std::string& directory, const dirent& entry) {
#ifdef _DIRENT_HAVE_D_TYPE
  if (entry.d_type == DT_DIR) return true;
  // Any other known type needs no stat; unknown entries and links fall through to stat, which
  // follows links.
  if (entry.d_type != DT_UNKNOWN && entry.d_type != DT_LNK) return false;
#endif
  // Some file systems do not fill d_type, and a link counts as what it
  // points to.
  struct stat info {};
  std::string path = directory;
  path += '/';
  path += entry.d_name;
  // A failing stat, such as for a link to nowhere or an entry removed meanwhile, counts as not a
  // directory.
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool wildcard_match(const std::string& pattern, const std::string& name) {
  // Greedy matching with one back-track point: the last star seen. Linear in
  // practice and never recursive, whatever the pattern.
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string::npos;
  std::size_t star_n = 0;
  // For "a*c" against "abxc": 'a' matches, the star is recorded at 1 with star_n 1, then 'c' fails
  // on 'b' and on 'x', each time restarting after the star one name character later, then matches
  // the final 'c'.
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_n = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || same_letter(pattern[p], name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string::npos) {
      p = star + 1;
      // Lets the star swallow one more name character and retries the pattern from just after it.
      n = ++star_n;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<DirEntry> list_directory(const std::string& directory, const std::string& pattern) {
  std::vector<DirEntry> result;
  std::string dir = native_path(directory);
  std::size_t keep = dir.find_last_not_of('/');
  if (keep == std::string::npos) {
    // Empty means the current directory; only slashes means the root.
    dir.assign(1, dir.empty() ? '.' : '/');
  } else {
    dir.resize(keep + 1);
  }
  // Taken literally, "*.*" would need a dot, and names without one would be dropped.
  const bool any_name = pattern == "*.*";

  DIR* stream = ::opendir(dir.c_str());
  // A directory that cannot be opened gives the same empty list as one with no matches.
  if (stream == nullptr) return result;
  while (const dirent* entry = ::readdir(stream)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    if (!any_name && !wildcard_match(pattern, name)) continue;
    result.push_back(DirEntry{name, is_directory_entry(dir, *entry)});
  }
  ::closedir(stream);
  return result;
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
  // Without this check, moving an object onto itself would close its own handle.
  if (this != &other) {
    close();
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

DynamicLibrary::~DynamicLibrary() {
  close();
}

bool DynamicLibrary::open(const std::string& file_name) {
  // An earlier library is closed first, so a failed open leaves the object closed.
  close();
  if (file_name.empty()) return false;
  // RTLD_NOW resolves every symbol at load, so unresolved ones fail here rather than at first
  // call; RTLD_LOCAL keeps its symbols from resolving later loads.
  handle_ = ::dlopen(native_path(file_name).c_str(), RTLD_NOW | RTLD_LOCAL);
  return handle_ != nullptr;
}

void DynamicLibrary::close() {
  if (handle_ != nullptr) {
    ::dlclose(handle_);
    handle_ = nullptr;
  }
}

void* DynamicLibrary::symbol(const std::string& name) const {
  if (handle_ == nullptr) return nullptr;
  return ::dlsym(handle_, name.c_str());
}

std::string executable_path() {
  std::string path(256, '\0');
  for (;;) {
    // readlink neither terminates nor reports truncation, so a result filling the buffer may be
    // cut: 256 bytes back means asking again with 512.
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) return {};
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);  // perhaps cut short: ask again with more room
  }
}

void replace_process(const std::string& program, const std::vector<std::string>& args,
                     std::string& error) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 2);
  // The program path also serves as argv[0]; the const_cast only fits execv's non-const parameter
  // type.
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(program.c_str(), argv.data());
  // execv returns only on failure, so errno still holds its reason.
  error = std::strerror(errno);
}

}  // namespace vertil
