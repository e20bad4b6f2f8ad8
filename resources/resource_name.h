// How file names become resource names, shared by the image, sound, music and
// tune tables.
#pragma once

#include <string>

namespace vertil {

// The part of the path after its last separator ('\' or '/'), cut before its
// last full stop: ".\data\image\tri_up64x32.png" gives "tri_up64x32". A
// name without a full stop is kept whole.
std::string name_from_path(const std::string& path);

// The file name with as many trailing characters removed as the wildcard
// pattern has after its leading "*" (4 for "*.png", 7 for "*.pttune"). The
// directory scans name their entries this way, not by the path rule.
std::string name_from_pattern(const std::string& file_name, const std::string& pattern);

// The directory with a separator appended unless it already ends with one.
// The empty directory stays empty, so that a scan of "" looks in the current
// directory rather than at the file system's root.
std::string directory_prefix(const std::string& directory);

}  // namespace vertil
