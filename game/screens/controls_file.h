// The player's controls: which key and pad button give each pad bit, kept
// in "controls.ini" beside the save file.
//
// The file is text, one binding a line, keys by the name of their position
// on a US QWERTY keyboard (key_label: "Z", "Left", "Keypad 2", "Key 100")
// and pad buttons by number; "none" for a line left without one:
//
//   [keys]
//   down = Down
//   button1 = Z
//   [pad]
//   button1 = 1
//
// The lines are down, left, right, up and button1 to button10. Reading
// never fails as a whole: a line that cannot be used (an unknown section,
// line name or key, a line given twice, a key or button another line
// already has, an empty value, bytes that are not text) is left out and
// named in a problem; a binding the file does not give (or gives badly)
// keeps its default, unless a line of the file took that key or button,
// which leaves it without one (also named). Without the file, or with one
// larger than max_size, every binding is its default.
//
// A store writes the whole file anew through replace_file, like the save
// file: a crash during it leaves the old file whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kit.h"

namespace vertil {

// The name of binding line i in the file ("down" ... "button10").
std::string_view pad_line_name(int line);

struct ControlsRead {
  PadBindings bindings = default_pad_bindings();
  // One sentence per line of the file (or binding) that could not be used,
  // in file order: "line 3: unknown key \"Foo\" for button1".
  std::vector<std::string> problems;
};

ControlsRead parse_controls(std::string_view text);
// The text a store writes: every binding, keys then pad buttons.
std::string format_controls(const PadBindings& bindings);

class ControlsFile {
 public:
  static constexpr const char* default_path = ".\\data\\controls.ini";
  // Larger files are not read at all (no one writes that much by hand).
  static constexpr std::size_t max_size = 64 * 1024;

  explicit ControlsFile(std::string path = default_path) : path_(std::move(path)) {}

  // The bindings of the file; defaults without one. A file that is there
  // but cannot be read, or is too large, is one problem.
  ControlsRead load() const;
  // Writes the bindings in place of the file. True on success; false, with
  // the file as it was, when replace_file fails (reason() says why).
  bool store(const PadBindings& bindings);

  const std::string& path() const { return path_; }
  const std::string& reason() const { return reason_; }

 private:
  std::string path_;
  std::string reason_;
};

}  // namespace vertil
