// The SDL kit's text: faces looked up ahead on a thread give the fonts the
// same faces as faces looked up when needed.
#include "platform/sdl_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vertil::sdl {
namespace {

struct FontCase {
  const char* name;
  const char* face;
  int size;
  int type;
  Text::Sizing sizing;
};

const FontCase font_cases[] = {
    {"game text, bold default", "", 12, 2, Text::Sizing::digits},
    {"game text, edged", "", 12, 3, Text::Sizing::digits},
    {"large game text", "", 24, 2, Text::Sizing::digits},
    {"box text, plain default", "", 16, 2, Text::Sizing::em},
    {"a named face", "monospace", 14, 2, Text::Sizing::em},
};

// What a font measures: the same face at the same size gives the same.
struct Measured {
  int width = -1;
  int line = -1;
};

Measured measure(Text& text, const FontCase& c) {
  const int font = text.create_font(c.face, c.size, c.type, 0, false, c.sizing);
  if (font < 0) return {};
  return {text.width("0123456789 Score Level", font), text.line_height(font)};
}

enum class Ahead { none, begun, begun_twice, begun_and_ended_unused };

TEST(SdlText, FacesLookedUpAheadAreTheFacesLookedUpWhenNeeded) {
  Text plain;
  for (const Ahead ahead : {Ahead::begun, Ahead::begun_twice, Ahead::begun_and_ended_unused}) {
    Text text;
    text.begin_face_look_up();
    if (ahead == Ahead::begun_twice) text.begin_face_look_up();
    if (ahead == Ahead::begun_and_ended_unused) {
      text.release_all();
      text.begin_face_look_up();
    }
    for (const FontCase& c : font_cases) {
      const Measured expected = measure(plain, c);
      const Measured got = measure(text, c);
      ASSERT_GT(expected.width, 0) << c.name;
      EXPECT_EQ(got.width, expected.width) << c.name << ", look-up " << static_cast<int>(ahead);
      EXPECT_EQ(got.line, expected.line) << c.name << ", look-up " << static_cast<int>(ahead);
    }
    // Known faces are not looked up again; the text still works after.
    text.begin_face_look_up();
    EXPECT_EQ(measure(text, font_cases[0]).width, measure(plain, font_cases[0]).width);
  }
}

TEST(SdlText, EndingALookUpNeverBegunChangesNothing) {
  Text text;
  text.end_face_look_up();
  EXPECT_GT(measure(text, font_cases[0]).width, 0);
  text.end_face_look_up();
  EXPECT_GT(measure(text, font_cases[3]).width, 0);
}

}  // namespace
}  // namespace vertil::sdl
