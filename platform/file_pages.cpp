/*
 * Reads this process's /proc/self/smaps, splits it into mappings and gives back the resident pages
 * of those that qualify. parse_mappings walks the text line by line: a line that parses as a
 * header opens a new FileMapping, and the Rss, Anonymous and Locked lines after it fill that
 * mapping's counters. can_drop_pages then filters the list, and drop_read_only_file_pages calls
 * madvise on each mapping left, summing the kilobytes it held.
 */
#include "file_pages.h"

#include <sys/mman.h>

#include <charconv>
#include <fstream>
#include <sstream>

namespace vertil {
namespace {

// Returns the next space-separated field and moves `line` past it, skipping leading spaces; once
// only spaces remain, `line` is emptied and an empty field comes back.
std::string_view next_field(std::string_view& line) {
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    line = {};
    return {};
  }
  line.remove_prefix(start);
  const std::size_t end = std::min(line.find(' '), line.size());
  const std::string_view field = line.substr(0, end);
  line.remove_prefix(end);
  return field;
}

// Succeeds only when the whole text is a number, so "124kB" or "12 " fails; base 16 reads the
// address range.
template <typename T>
bool parse_number(std::string_view text, T& out, int base = 10) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out, base);
  return error == std::errc{} && end == text.data() + text.size();
}

// "7f12a000-7f12c000 r-xp 00000000 08:01 1234   /usr/lib/libc.so.6"
bool parse_header(std::string_view line, FileMapping& out) {
  // A field line such as "Rss:" has no dash in its first field, so it fails here and is never
  // taken for a header.
  const std::string_view range = next_field(line);
  const std::size_t dash = range.find('-');
  if (dash == std::string_view::npos) return false;
  FileMapping m;
  if (!parse_number(range.substr(0, dash), m.begin, 16) ||
      !parse_number(range.substr(dash + 1), m.end, 16)) {
    return false;
  }
  m.permissions = std::string(next_field(line));
  if (m.permissions.size() != 4) return false;
  const std::string_view offset = next_field(line);
  const std::string_view device = next_field(line);
  // Offset and device are only checked for presence, never parsed.
  if (offset.empty() || device.find(':') == std::string_view::npos) return false;
  if (!parse_number(next_field(line), m.inode)) return false;
  // The path is all the rest of the line, spaces included, so a " (deleted)" suffix stays on it;
  // with no path it stays empty.
  const std::size_t path_start = line.find_first_not_of(' ');
  if (path_start != std::string_view::npos) m.path = std::string(line.substr(path_start));
  out = std::move(m);
  return true;
}

// "Rss:                 124 kB"
bool parse_kb_field(std::string_view line, std::string_view name, std::uint64_t& out) {
  // The value is the first field after the name; the "kB" after it is not read.
  if (line.substr(0, name.size()) != name) return false;
  line.remove_prefix(name.size());
  return parse_number(next_field(line), out);
}

}  // namespace

std::vector<FileMapping> parse_mappings(std::string_view smaps) {
  std::vector<FileMapping> mappings;
  while (!smaps.empty()) {
    const std::size_t end = std::min(smaps.find('\n'), smaps.size());
    const std::string_view line = smaps.substr(0, end);
    // The last line may lack a newline; the min keeps remove_prefix within the text.
    smaps.remove_prefix(std::min(end + 1, smaps.size()));
    FileMapping header;
    if (parse_header(line, header)) {
      mappings.push_back(std::move(header));
      continue;
    }
    if (mappings.empty()) continue;
    FileMapping& m = mappings.back();
    // The chain stops at the first name that matches; its result is not needed.
    parse_kb_field(line, "Rss:", m.resident_kb) ||
        parse_kb_field(line, "Anonymous:", m.anonymous_kb) ||
        parse_kb_field(line, "Locked:", m.locked_kb);
  }
  return mappings;
}

bool can_drop_pages(const FileMapping& mapping) {
  constexpr std::string_view deleted = " (deleted)";
  const std::string& path = mapping.path;
  // Indexes permissions[0] and [1], which relies on the four characters parse_header requires.
  return mapping.inode != 0 && !path.empty() && path.front() == '/' &&
         !(path.size() >= deleted.size() &&
           path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0) &&
         mapping.permissions[0] == 'r' && mapping.permissions[1] != 'w' &&
         mapping.anonymous_kb == 0 && mapping.locked_kb == 0 && mapping.end > mapping.begin;
}

std::uint64_t drop_read_only_file_pages() {
  std::ifstream file("/proc/self/smaps");
  if (!file) return 0;
  std::ostringstream text;
  text << file.rdbuf();
  std::uint64_t dropped_kb = 0;
  for (const FileMapping& m : parse_mappings(text.str())) {
    if (!can_drop_pages(m) || m.resident_kb == 0) continue;
    // Only mappings whose madvise succeeded add their resident kilobytes to the sum.
    if (madvise(reinterpret_cast<void*>(m.begin), m.end - m.begin, MADV_DONTNEED) == 0) {
      dropped_kb += m.resident_kb;
    }
  }
  return dropped_kb;
}

}  // namespace vertil
