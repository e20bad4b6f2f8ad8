/*
 * Turns the scripted-input text into two frame-sorted lists, bit changes that hold until the next
 * change and one-frame key or pad-button taps, which the lookups then search by binary search.
 * parse empties both lists, reads line by line, skips blank and '#' lines, and sends lines whose
 * second field starts with "key" or "button" to parse_tap, all others down the FRAME BITS path.
 * Change frames must strictly increase; tap frames only must not go back, so taps may share a
 * frame.
 */
#include "runner/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/pad_bindings.h"

namespace vertil {

namespace {

// Whitespace is judged on the byte as unsigned char, so bytes above 127 cannot reach isspace as
// negative values.
std::string_view trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Splits "FRAME BITS" at the run of blanks between them.
bool split_fields(std::string_view line, std::string_view& first, std::string_view& second) {
  // The line is already trimmed, so a gap means two fields; the trimmed second field may hold no
  // further blank, so "5 1 2" is rejected.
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
  // The whole text must be consumed, so "12x" fails, and an out-of-range value fails through ec.
  return result.ec == std::errc() && result.ptr == end;
}

}  // namespace

bool InputScript::parse(std::string_view text, std::string& error) {
  changes_.clear();
  taps_.clear();
  long long line_number = 0;
  while (!text.empty()) {
    ++line_number;
    const auto eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // A last line without a newline takes the rest of the text.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    line = trim(line);
    if (line.empty() || line.front() == '#') continue;

    // line_number also counts skipped lines, so the number in a message is the line's place in the
    // file.
    const std::string where = "line " + std::to_string(line_number) + ": ";
    if (is_tap(line)) {
      if (!parse_tap(line, where, error)) return false;
      continue;
    }
    std::string_view frame_text;
    std::string_view bits_text;
    if (!split_fields(line, frame_text, bits_text)) {
      error = where + "expected \"FRAME BITS\", got \"" + std::string(line) + "\"";
      return false;
    }
    InputChange change;
    // from_chars accepts a minus sign for this signed type, hence the check for < 0.
    if (!parse_number(frame_text, 10, change.frame) || change.frame < 0) {
      error = where + "frame \"" + std::string(frame_text) + "\" is not a whole number >= 0";
      return false;
    }
    // Only strips a prefix with digits after it; a bare "0x" is left whole and fails to parse.
    if (bits_text.size() > 2 && bits_text[0] == '0' && (bits_text[1] == 'x' || bits_text[1] == 'X'))
      bits_text.remove_prefix(2);
    unsigned bits = 0;
    // The cap keeps the value inside int: "80000000" is rejected, "7fffffff" accepted.
    if (!parse_number(bits_text, 16, bits) || bits > 0x7fffffffU) {
      error = where + "bits \"" + std::string(bits_text) + "\" are not a hexadecimal number";
      return false;
    }
    change.bits = static_cast<int>(bits);
    // A repeated frame is an error too, so each frame has at most one change.
    if (!changes_.empty() && change.frame <= changes_.back().frame) {
      error = where + "frame " + std::to_string(change.frame) + " does not come after frame " +
              std::to_string(changes_.back().frame);
      return false;
    }
    changes_.push_back(change);
  }
  return true;
}

bool InputScript::is_tap(std::string_view line) {
  const auto gap = line.find_first_of(" \t");
  if (gap == std::string_view::npos) return false;
  const std::string_view rest = trim(line.substr(gap));
  // The word must be followed by a blank, so "keyZ" goes down the FRAME BITS path and fails there.
  return rest.rfind("key ", 0) == 0 || rest.rfind("key\t", 0) == 0 ||
         rest.rfind("button ", 0) == 0 || rest.rfind("button\t", 0) == 0;
}

bool InputScript::parse_tap(std::string_view line, const std::string& where, std::string& error) {
  const auto gap = line.find_first_of(" \t");
  const std::string_view frame_text = line.substr(0, gap);
  std::string_view rest = trim(line.substr(gap));
  const bool is_key = rest.front() == 'k';
  // Skips the 3 or 6 letters of the word; the name may keep inner blanks, as in "Keypad 2".
  rest = trim(rest.substr(is_key ? 3 : 6));
  InputTap tap;
  if (!parse_number(frame_text, 10, tap.frame) || tap.frame < 0) {
    error = where + "frame \"" + std::string(frame_text) + "\" is not a whole number >= 0";
    return false;
  }
  if (is_key) {
    tap.key = key_of_label(rest);
    if (tap.key == 0) {
      error = where + "no key is named \"" + std::string(rest) + "\"";
      return false;
    }
  } else if (!parse_number(rest, 10, tap.pad_button) || tap.pad_button < 1 ||
             tap.pad_button > last_pad_button) {
    error = where + "pad button \"" + std::string(rest) + "\" is not 1 to " +
            std::to_string(last_pad_button);
    return false;
  }
  // Equal frames are allowed here, unlike for changes.
  if (!taps_.empty() && tap.frame < taps_.back().frame) {
    error = where + "frame " + std::to_string(tap.frame) + " comes before frame " +
            std::to_string(taps_.back().frame);
    return false;
  }
  taps_.push_back(tap);
  return true;
}

// The member pointer picks key or pad_button; zero fields are skipped, so a key tap adds nothing
// to the button list.
std::vector<int> InputScript::taps_at(long long frame, int InputTap::*field) const {
  std::vector<int> tapped;
  auto it = std::lower_bound(taps_.begin(), taps_.end(), frame,
                             [](const InputTap& t, long long f) { return t.frame < f; });
  for (; it != taps_.end() && it->frame == frame; ++it) {
    if ((*it).*field != 0) tapped.push_back((*it).*field);
  }
  return tapped;
}

std::vector<int> InputScript::keys_at(long long frame) const {
  return taps_at(frame, &InputTap::key);
}

std::vector<int> InputScript::pad_buttons_at(long long frame) const {
  return taps_at(frame, &InputTap::pad_button);
}

// upper_bound finds the first change after the frame, and the one before it holds. With changes at
// 0 and 10, frame 9 gets frame 0's bits and frame 10 its own.
int InputScript::bits_at(long long frame) const {
  auto it = std::upper_bound(changes_.begin(), changes_.end(), frame,
                             [](long long f, const InputChange& c) { return f < c.frame; });
  return it == changes_.begin() ? 0 : std::prev(it)->bits;
}

}  // namespace vertil
