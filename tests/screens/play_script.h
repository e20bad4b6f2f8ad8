// Pad scripts for played games: the runner's input text, and sideways and
// down moves decided by a small generator so that a pattern number always
// gives the same game.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/kit.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {

// Moves from frame `from` until `to`: a key held for 10 to 50 frames, then
// 5 to 40 frames of nothing.
inline void add_moves(Input& input, std::uint32_t pattern, long long from, long long to) {
  std::uint32_t state = pattern * 2654435761U + 1U;
  const auto next = [&](std::uint32_t n) {
    state = state * 1664525U + 1013904223U;
    return static_cast<long long>((state >> 8) % n);
  };
  const int keys[] = {pad::left, pad::right, 0, pad::left, pad::right, pad::down};
  for (long long f = from; f < to;) {
    input[f] = keys[next(6)];
    f += 10 + next(41);
    input[f] = 0;
    f += 5 + next(36);
  }
}

// The runner's input text: "FRAME BITS" lines, bits in hex.
inline std::string script_text(const Input& input) {
  std::string text = "# frame bits\n";
  for (const auto& [frame, bits] : input) {
    char line[48];
    std::snprintf(line, sizeof line, "%lld %x\n", frame, static_cast<unsigned>(bits));
    text += line;
  }
  return text;
}

// From the menu into mode A at difficulty 1: confirm play, then confirm the
// difficulty screen's first offer.
inline Input start_mode_a() {
  Input input;
  press(input, 2, pad::button1);
  press(input, 5, pad::button1);
  return input;
}

}  // namespace vertil::testing
