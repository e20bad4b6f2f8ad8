// Giving back the resident pages of the program's read-only file mappings
// (its own code and its libraries' code and constants). Most of those pages
// are touched once, while the libraries start, and then only count against
// the resident set. Letting them go unmaps them from this process alone: the
// file's pages stay in the system's page cache, so a page used again comes
// back with a minor fault, without reading the disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vertil {

// One mapping of /proc/<pid>/smaps, what deciding whether it may be dropped
// needs.
struct FileMapping {
  std::uintptr_t begin = 0;
  std::uintptr_t end = 0;
  std::string permissions;  // "r-xp", "rw-p", ...
  std::uint64_t inode = 0;
  std::string path;  // empty for anonymous memory; "[heap]" and the like
  std::uint64_t resident_kb = 0;
  std::uint64_t anonymous_kb = 0;  // pages copied on write: not in the file
  std::uint64_t locked_kb = 0;
};

// The mappings listed in `smaps` (the text of /proc/<pid>/smaps), in order.
// A line that is neither a mapping's header nor one of the fields read is
// skipped; fields before the first header are ignored.
std::vector<FileMapping> parse_mappings(std::string_view smaps);

// Whether dropping the mapping's pages loses nothing: a private or shared
// mapping of a file still on disk, that cannot be written (so no page can be
// copied on write from now on) and has no copied page now, and is not
// locked. Anonymous memory, the heap, stacks, "[vdso]" and the like, files
// deleted since they were mapped, and writable mappings never qualify.
bool can_drop_pages(const FileMapping& mapping);

// Drops the resident pages of every mapping of this process that
// can_drop_pages allows. Returns the resident kilobytes those mappings held
// before; 0 when /proc/self/smaps cannot be read or nothing qualified.
std::uint64_t drop_read_only_file_pages();

}  // namespace vertil
