// The scripted-play input: one line per change, "FRAME BITS" with BITS the
// pad bits in hexadecimal, held from that frame until the next line. Blank
// lines and lines starting with '#' are ignored.
//
// Keys and pad buttons go through the kit's bindings instead: "FRAME key
// NAME" (NAME a key_label, "Z" or "Keypad 2") and "FRAME button N" (pad
// button 1 to 24) hold that key or button down in that one frame only, a
// tap the game reads as a press. Their frames do not go back either, among
// themselves; several may share one.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vertil {

struct InputChange {
  long long frame = 0;
  int bits = 0;
};

struct InputTap {
  long long frame = 0;
  int key = 0;         // a key number, or 0
  int pad_button = 0;  // a pad button, or 0
};

class InputScript {
 public:
  // Parses the whole text. False with a message naming the line ("line 3:
  // ...") when a line is malformed or frames do not increase.
  bool parse(std::string_view text, std::string& error);
  // The bits held in that frame (0 before the first change).
  int bits_at(long long frame) const;
  const std::vector<InputChange>& changes() const { return changes_; }
  // The keys (pad buttons) tapped in that frame.
  std::vector<int> keys_at(long long frame) const;
  std::vector<int> pad_buttons_at(long long frame) const;
  const std::vector<InputTap>& taps() const { return taps_; }

 private:
  static bool is_tap(std::string_view line);
  std::vector<int> taps_at(long long frame, int InputTap::*field) const;
  bool parse_tap(std::string_view line, const std::string& where, std::string& error);

  std::vector<InputChange> changes_;
  std::vector<InputTap> taps_;
};

}  // namespace vertil
