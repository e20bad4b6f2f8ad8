// Data paths are written with Windows separators throughout the game; the
// kit converts them once here, before any file is opened.
#include "platform/kit.h"

#include <algorithm>

namespace vertil {

std::string native_path(const std::string& path) {
  std::string result = path;
  std::replace(result.begin(), result.end(), '\\', '/');
  return result;
}

}  // namespace vertil
