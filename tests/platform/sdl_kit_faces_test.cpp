// The SDL kit looks its default faces up on a thread once its window and
// sound device are open: fonts made then have the very faces of fonts made
// before (looked up when needed).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl_kit.h"

namespace vertil {
namespace {

struct FontCase {
  const char* name;
  const char* face;
  int size;
  int type;
};

const FontCase font_cases[] = {
    {"game text, bold default", "", 12, 2},
    {"game text, edged", "", 12, 3},
    {"large game text", "", 24, 2},
    {"a named face", "monospace", 14, 2},
};

// What each font measures: the same face at the same size gives the same.
struct Measured {
  int width = -1;
  int part = -1;
};

std::vector<Measured> measure_all(SdlKit& kit) {
  std::vector<Measured> measured;
  for (const FontCase& c : font_cases) {
    const int font = kit.kit_create_font(c.face, c.size, -1, c.type, 0, 0, 0, -1, 0);
    if (font < 0) {
      measured.push_back({});
      continue;
    }
    measured.push_back({kit.kit_text_width("0123456789 Score Level", -1, font, 0),
                        kit.kit_text_width("WWWWiiii", 4, font, 0)});
  }
  return measured;
}

enum class When { before_init, after_init, after_init_twice, after_end_and_init };

TEST(SdlKitFaces, FacesLookedUpAheadAreTheFacesLookedUpWhenNeeded) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  SdlKit plain;
  plain.ChangeWindowMode(1);
  const std::vector<Measured> expected = measure_all(plain);  // before kit_init
  for (const When when : {When::after_init, When::after_init_twice, When::after_end_and_init}) {
    SdlKit kit;
    kit.ChangeWindowMode(1);
    ASSERT_EQ(kit.kit_init(), 0);
    if (when == When::after_init_twice) {
      ASSERT_EQ(kit.kit_init(), 0);
    }
    if (when == When::after_end_and_init) {
      kit.kit_end();  // the look-up may still run: ended with the kit
      ASSERT_EQ(kit.kit_init(), 0);
    }
    const std::vector<Measured> got = measure_all(kit);
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_GT(expected[i].width, 0) << font_cases[i].name;
      EXPECT_EQ(got[i].width, expected[i].width)
          << font_cases[i].name << ", case " << static_cast<int>(when);
      EXPECT_EQ(got[i].part, expected[i].part)
          << font_cases[i].name << ", case " << static_cast<int>(when);
    }
    kit.kit_end();
  }
}

}  // namespace
}  // namespace vertil
