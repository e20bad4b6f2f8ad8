// The player's controls file: any bytes must give bindings the game can
// use (no key or pad button on two lines, every one in range), and those
// bindings, written back, must read again as themselves without a problem.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "game/screens/controls_file.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::abort();
}

void check_usable(const vertil::PadBindings& bindings) {
  for (int line = 0; line < vertil::pad_line_count; ++line) {
    const vertil::PadBinding& b = bindings[line];
    if (b.key < 0 || b.key > vertil::key::last) fail("a key out of range");
    if (b.button < 0 || b.button > vertil::last_pad_button) fail("a pad button out of range");
    for (int other = line + 1; other < vertil::pad_line_count; ++other) {
      if (b.key != 0 && bindings[other].key == b.key) fail("a key on two lines");
      if (b.button != 0 && bindings[other].button == b.button) fail("a pad button on two lines");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  const vertil::ControlsRead read = vertil::parse_controls(text);
  check_usable(read.bindings);
  const vertil::ControlsRead again = vertil::parse_controls(vertil::format_controls(read.bindings));
  if (!again.problems.empty()) fail("the written file has a problem");
  if (again.bindings != read.bindings) fail("the written file reads as other bindings");
  return 0;
}
