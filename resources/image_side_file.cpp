#include "resources/image_side_file.h"

#include <ini.h>

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/kit.h"

namespace vertil {

namespace {

bool same_name(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (std::tolower(static_cast<unsigned char>(*a)) !=
        std::tolower(static_cast<unsigned char>(*b))) {
      return false;
    }
  }
  return *a == *b;
}

// Leading blanks, an optional sign and digits; anything after the digits is
// ignored. No digits at all, or a value outside int, keeps the default.
void parse_int(const char* text, int& out) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || errno == ERANGE || value < INT_MIN || value > INT_MAX) return;
  out = static_cast<int>(value);
}

int on_entry(void* user, const char* section, const char* key, const char* value) {
  auto* size = static_cast<SideFileCellSize*>(user);
  if (same_name(section, "info")) {
    if (same_name(key, "x")) parse_int(value, size->width);
    if (same_name(key, "y")) parse_int(value, size->height);
  }
  // Keep going: a malformed line elsewhere must not hide the keys.
  return 1;
}

}  // namespace

SideFileCellSize read_side_file(const std::string& path) {
  SideFileCellSize size;
  // Profile files know no continuation lines: an indented "  y=16" is the
  // key y, not more of the value before it. Debian's library makes its
  // build-time switch a variable; nothing else in the program parses INI.
  ini_allow_multiline = false;
  // The result only tells whether the file opened and parsed cleanly;
  // whatever was read before a bad line counts, the rest keeps -1.
  ::ini_parse(native_path(path).c_str(), on_entry, &size);
  return size;
}

}  // namespace vertil
