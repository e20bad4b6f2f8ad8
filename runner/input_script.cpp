#include "runner/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vertil {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Splits "FRAME BITS" at the run of blanks between them.
bool split_fields(std::string_view line, std::string_view& first, std::string_view& second) {
  const auto gap = line.find_first_of(" \t");
  if (gap == std::string_view::npos) return false;
  first = line.substr(0, gap);
  second = trim(line.substr(gap));
  return !first.empty() && !second.empty() && second.find_first_of(" \t") == std::string_view::npos;
}

template <typename T>
bool parse_number(std::string_view text, int base, T& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, out, base);
  return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

bool InputScript::parse(std::string_view text, std::string& error) {
  changes_.clear();
  long long line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const auto eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    line = trim(line);
    if (line.empty() || line.front() == '#') continue;

    const std::string where = "line " + std::to_string(line_number) + ": ";
    std::string_view frame_text;
    std::string_view bits_text;
    if (!split_fields(line, frame_text, bits_text)) {
      error = where + "expected \"FRAME BITS\", got \"" + std::string(line) + "\"";
      return false;
    }
    InputChange change;
    if (!parse_number(frame_text, 10, change.frame) || change.frame < 0) {
      error = where + "frame \"" + std::string(frame_text) + "\" is not a whole number >= 0";
      return false;
    }
    if (bits_text.size() > 2 && bits_text[0] == '0' && (bits_text[1] == 'x' || bits_text[1] == 'X'))
      bits_text.remove_prefix(2);
    unsigned bits = 0;
    if (!parse_number(bits_text, 16, bits) || bits > 0x7fffffffU) {
      error = where + "bits \"" + std::string(bits_text) + "\" are not a hexadecimal number";
      return false;
    }
    change.bits = static_cast<int>(bits);
    if (!changes_.empty() && change.frame <= changes_.back().frame) {
      error = where + "frame " + std::to_string(change.frame) + " does not come after frame " +
              std::to_string(changes_.back().frame);
      return false;
    }
    changes_.push_back(change);
  }
  return true;
}

int InputScript::bits_at(long long frame) const {
  auto it = std::upper_bound(changes_.begin(), changes_.end(), frame,
                             [](long long f, const InputChange& c) { return f < c.frame; });
  return it == changes_.begin() ? 0 : std::prev(it)->bits;
}

}  // namespace vertil
