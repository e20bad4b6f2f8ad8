// The ".ini" file that may sit beside an image found by a directory scan and
// give its cell size: section "info", integer keys "x" (cell width) and "y"
// (cell height).
#pragma once

#include <string>

namespace vertil {

struct SideFileCellSize {
  int width = -1;
  int height = -1;
};

// Reads the side file at path. A missing file, section or key, or a value
// that is not an integer, leaves -1 for that key (below 1 means "the whole
// image"). Section and key names ignore ASCII case and lines may be
// indented, like the profile files this format comes from; a line never
// continues the one before it. Never fails.
SideFileCellSize read_side_file(const std::string& path);

}  // namespace vertil
