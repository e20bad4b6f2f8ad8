// Comparing screens drawn two ways, frame by frame and pixel for pixel, for
// the kit tests that prove a faster way of drawing changes nothing.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/sdl_kit.h"

namespace vertil::test {

// A kit running in a window of the test's X display, silent; skipped where
// there is no display.
class KitOnScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    kit_.ChangeWindowMode(1);
    kit_.kit_set_window_text("Vertil");
    ASSERT_EQ(kit_.kit_init(), 0);
  }
  void TearDown() override { kit_.kit_end(); }

  SdlKit kit_;
};

using Screens = std::vector<std::vector<std::uint32_t>>;

// Expects `got` to hold as many 640 x 480 frames as `want`, each the same
// pixel for pixel; a frame that differs is reported with how many pixels
// differ and where the first one is.
inline void expect_same_screens(const Screens& got, const Screens& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t f = 0; f < want.size(); ++f) {
    ASSERT_EQ(got[f].size(), 640u * 480u) << "frame " << f;
    std::size_t differ = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < want[f].size(); ++i) {
      if (got[f][i] != want[f][i] && differ++ == 0) first = i;
    }
    EXPECT_EQ(differ, 0u) << "frame " << f << ": " << differ << " pixels differ, the first at "
                          << first % 640 << "," << first / 640;
  }
}

}  // namespace vertil::test
