// The scripted-play input: one line per change, "FRAME BITS" with BITS the
// pad bits in hexadecimal, held from that frame until the next line. Blank
// lines and lines starting with '#' are ignored.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vertil {

struct InputChange {
  long long frame = 0;
  int bits = 0;
};

class InputScript {
 public:
  // Parses the whole text. False with a message naming the line ("line 3:
  // ...") when a line is malformed or frames do not increase.
  bool parse(std::string_view text, std::string& error);
  // The bits held in that frame (0 before the first change).
  int bits_at(long long frame) const;
  const std::vector<InputChange>& changes() const { return changes_; }

 private:
  std::vector<InputChange> changes_;
};

}  // namespace vertil
