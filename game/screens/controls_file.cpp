/*
 * Reads and writes the controls file. parse_controls walks the text line by line, tracking the
 * current section and collecting the key or pad button each named line gives. It records one
 * problem message for each line it leaves out, and settle then merges each section into the
 * default bindings. format_controls writes the same format back, and ControlsFile joins both to
 * the file on disk, loading through read_regular_file and storing through replace_file.
 */
#include "game/screens/controls_file.h"

#include <array>
#include <charconv>
#include <optional>

#include "platform/os_files.h"

namespace vertil {

namespace {

// Index i names binding line i both in the file and in PadBindings, and it is also the order in
// which format_controls writes the lines.
constexpr std::array<std::string_view, pad_line_count> line_names = {
    "down",    "left",    "right",   "up",      "button1", "button2", "button3",
    "button4", "button5", "button6", "button7", "button8", "button9", "button10"};

constexpr std::string_view no_binding = "none";
// Text of the file quoted in a problem is cut to this many bytes.
constexpr std::size_t quoted_max = 32;

// unknown marks an unrecognised section header; its lines are then skipped with no problem beyond
// the one that names the header.
enum class Section { none, keys, pad, unknown };

std::string_view trim(std::string_view s) {
  // Carriage returns are trimmed along with spaces and tabs, so a file with CRLF line ends reads
  // the same as one with LF ends.
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) {
    s.remove_prefix(1);
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

// The text as it can be shown on a terminal: bytes outside printable ASCII
// as \xNN, cut short when long.
std::string quoted(std::string_view text) {
  std::string out = "\"";
  const std::size_t shown = std::min(text.size(), quoted_max);
  for (std::size_t i = 0; i < shown; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // The quote and the backslash are escaped too, so quoted text cannot end early; for example, a
    // tab becomes \x09.
    if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\') {
      out += static_cast<char>(byte);
    } else {
      constexpr char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[byte >> 4];
      out += hex[byte & 0xf];
    }
  }
  // For example, a 40-byte value shows its first 32 bytes followed by "...".
  if (shown < text.size()) out += "...";
  return out + "\"";
}

std::optional<int> line_of(std::string_view name) {
  for (int line = 0; line < pad_line_count; ++line) {
    if (line_names[line] == name) return line;
  }
  return std::nullopt;
}

// The pad button of a value: 1 to last_pad_button in decimal.
int pad_button_of(std::string_view text) {
  int button = 0;
  // from_chars stops at the first character that is not part of the number, so "3a" leaves end
  // short and is refused. A leading '0' is refused as well, so "0" and "01" give 0, which callers
  // treat as unknown.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), button);
  const bool whole = error == std::errc() && end == text.data() + text.size();
  return whole && !text.empty() && text.front() != '0' && button >= 1 && button <= last_pad_button
             ? button
             : 0;
}

// What one section of the file gave: for each line, the value (a key or a
// pad button, 0 for "none") when the file set it.
using Given = std::array<std::optional<int>, pad_line_count>;

std::string describe_value(bool keys, int value) {
  // The wording matches the values the file accepts, so messages quote bindings the way the player
  // writes them.
  if (value == 0) return std::string(no_binding);
  return keys ? key_label(value) : "pad button " + std::to_string(value);
}

// Lines the file did not set take their default, unless a line of the file
// took it.
void settle(const Given& given, bool keys, PadBindings& bindings, ControlsRead& read) {
  const PadBindings defaults = default_pad_bindings();
  // The field chooses the key or the button by section, so one loop serves both sections.
  const auto field = [keys](PadBinding& b) -> int& { return keys ? b.key : b.button; };
  for (int line = 0; line < pad_line_count; ++line) {
    // The file's values are written first so that the default pass below can see which keys or
    // buttons the file took.
    if (given[line]) field(bindings[line]) = *given[line];
  }
  for (int line = 0; line < pad_line_count; ++line) {
    if (given[line]) continue;
    PadBinding fallback = defaults[line];
    const int value = field(fallback);
    int holder = -1;
    // The scan keeps the last line that holds the value. A default of 0 ("none") skips the scan,
    // since any number of lines may be without a binding.
    for (int other = 0; other < pad_line_count && value != 0; ++other) {
      if (given[other] && *given[other] == value) holder = other;
    }
    if (holder < 0) {
      field(bindings[line]) = value;
      continue;
    }
    // If the file gives button2 the value that is button1's default and does not set button1,
    // button1 gets 0 rather than sharing it, and a problem names both lines.
    field(bindings[line]) = 0;
    read.problems.push_back(std::string(line_names[line]) + ": its default " +
                            describe_value(keys, value) + " is bound to " +
                            std::string(line_names[holder]) + ", so it has no " +
                            (keys ? "key" : "pad button"));
  }
}

}  // namespace

std::string_view pad_line_name(int line) {
  // A line outside 0 to pad_line_count - 1 gives an empty view.
  return line >= 0 && line < pad_line_count ? line_names[line] : std::string_view();
}

ControlsRead parse_controls(std::string_view text) {
  ControlsRead read;
  Given keys{};
  Given buttons{};
  Section section = Section::none;
  // Every line is counted, blank and comment lines included, so problem numbers match the lines of
  // the file.
  long long number = 0;
  while (!text.empty()) {
    ++number;
    const auto eol = text.find('\n');
    const std::string_view raw = text.substr(0, eol);
    // A last line without '\n' is still read, and a trailing newline ends the loop without
    // producing an extra empty line.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#' || line.front() == ';') continue;
    const std::string where = "line " + std::to_string(number) + ": ";
    // Any line that starts with '[' is a header, and only an exact "[keys]" or "[pad]" is known,
    // so "[keys] x" opens an unknown section.
    if (line.front() == '[') {
      if (line == "[keys]") {
        section = Section::keys;
      } else if (line == "[pad]") {
        section = Section::pad;
      } else {
        section = Section::unknown;
        read.problems.push_back(where + "unknown section " + quoted(line) +
                                ", its lines are left out");
      }
      continue;
    }
    if (section == Section::unknown) continue;
    const auto equals = line.find('=');
    // The '=' test comes before the section test, so a line without '=' that appears before any
    // header is reported as not NAME = VALUE.
    if (equals == std::string_view::npos) {
      read.problems.push_back(where + quoted(line) + " is not NAME = VALUE");
      continue;
    }
    if (section == Section::none) {
      read.problems.push_back(where + quoted(line) + " comes before [keys] or [pad]");
      continue;
    }
    // The split is at the first '=', so the value may itself contain further '=' characters.
    const std::string_view name = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));
    const std::optional<int> found = line_of(name);
    if (!found) {
      read.problems.push_back(where + "unknown name " + quoted(name));
      continue;
    }
    const int at = *found;
    const bool is_keys = section == Section::keys;
    Given& given = is_keys ? keys : buttons;
    const std::string what = is_keys ? "key" : "pad button";
    const std::string keeps = ", " + std::string(name) + " keeps its default";
    // A line counts as given only after a value for it was accepted, so a later line for the same
    // name is still read after a refused first one.
    if (given[at]) {
      read.problems.push_back(where + std::string(name) + " is given a second " + what +
                              ", the first stays");
      continue;
    }
    if (value.empty()) {
      read.problems.push_back(where + "no " + what + " given for " + std::string(name) + keeps);
      continue;
    }
    int bound = 0;
    // "none" binds 0 and is never checked against other lines.
    if (value != no_binding) {
      // Both lookups return 0 for a value they do not know.
      bound = is_keys ? key_of_label(value) : pad_button_of(value);
      if (bound == 0) {
        read.problems.push_back(where + "unknown " + what + " " + quoted(value) + " for " +
                                std::string(name) + keeps);
        continue;
      }
    }
    int holder = -1;
    // Clashes are checked only within one section, because keys and pad buttons are separate
    // fields.
    for (int other = 0; other < pad_line_count && bound != 0; ++other) {
      if (given[other] && *given[other] == bound) holder = other;
    }
    if (holder >= 0) {
      read.problems.push_back(where + describe_value(is_keys, bound) + " is bound to " +
                              std::string(line_names[holder]) + " already" + keeps);
      continue;
    }
    given[at] = bound;
  }
  // read.bindings starts at the defaults. Keys are settled before buttons, so key problems from
  // settle come before button problems, and all of them come after the problems of the file's
  // lines.
  settle(keys, true, read.bindings, read);
  settle(buttons, false, read.bindings, read);
  return read;
}

std::string format_controls(const PadBindings& bindings) {
  // Every line is written in both sections, even one left at its default, so the file states all
  // bindings.
  std::string out =
      "# Vertil controls. Keys are named by where they sit on a US QWERTY\n"
      "# keyboard, whatever your layout prints on them; pad buttons by number.\n"
      "[keys]\n";
  for (int line = 0; line < pad_line_count; ++line) {
    out += std::string(line_names[line]) + " = " + describe_value(true, bindings[line].key) + "\n";
  }
  out += "[pad]\n";
  for (int line = 0; line < pad_line_count; ++line) {
    const int button = bindings[line].button;
    out += std::string(line_names[line]) + " = " +
           (button == 0 ? std::string(no_binding) : std::to_string(button)) + "\n";
  }
  return out;
}

ControlsRead ControlsFile::load() const {
  std::string bytes;
  std::string error;
  // The limit passed is one byte above max_size, so the size test below can tell a file that
  // exceeds max_size.
  const FileRead found = read_regular_file(path_, max_size + 1, bytes, error);
  ControlsRead read;
  // A missing file is not a problem: it gives the defaults and an empty list of problems.
  if (found == FileRead::missing) return read;
  if (found == FileRead::unreadable) {
    read.problems.push_back("cannot be read (" + error + ")");
    return read;
  }
  // Nothing of an oversized file is parsed, and every binding keeps its default.
  if (bytes.size() > max_size) {
    read.problems.push_back("larger than " + std::to_string(max_size) + " bytes, not read");
    return read;
  }
  return parse_controls(bytes);
}

bool ControlsFile::store(const PadBindings& bindings) {
  // replace_file is handed reason_, which is what reason() reports after a failed store.
  return replace_file(path_, format_controls(bindings), reason_);
}

}  // namespace vertil
