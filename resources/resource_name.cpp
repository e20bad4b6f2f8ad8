/*
 * Turns paths and directory-listing entries into resource names, and a directory into a path
 * prefix, using string operations alone.
 */
#include "resources/resource_name.h"

namespace vertil {

std::string name_from_path(const std::string& path) {
  const std::size_t separator = path.find_last_of("\\/");
  std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
  // The full stop is sought only after the last separator, so "x.tar.gz" becomes "x.tar".
  const std::size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  return name;
}

std::string name_from_pattern(const std::string& file_name, const std::string& pattern) {
  const std::size_t suffix = pattern.empty() ? 0 : pattern.size() - 1;
  // For example, ".png" with "*.png" has suffix 4, which is not below its size of 4, so the name
  // is empty.
  if (suffix >= file_name.size()) return {};
  return file_name.substr(0, file_name.size() - suffix);
}

std::string directory_prefix(const std::string& directory) {
  if (directory.empty() || directory.back() == '\\' || directory.back() == '/') {
    return directory;
  }
  return directory + '\\';
}

}  // namespace vertil
