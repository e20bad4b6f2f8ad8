/*
 * Tests the named resource tables over a HeadlessKit: format_text's 255-byte cut, Fonts, Colors,
 * Cursors and Funcs, and the graphic font that draws text from cells of a loaded image. Each table
 * is looked up by name. In these tests, adding a name that already exists keeps the first entry,
 * and an unknown name yields -1, 0 or a null pointer without drawing. The kit records draw, cursor
 * and colour requests, so each test compares those records with what the table should have asked
 * for.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/headless_kit.h"
#include "resources/colors.h"
#include "resources/core.h"
#include "resources/cursors.h"
#include "resources/fonts.h"
#include "resources/funcs.h"
#include "resources/text_format.h"
#include "tests/platform/test_images.h"
#include "tests/resources/fixture_files.h"

namespace vertil {
namespace {

// Keeps only text draws, since the kit also records other draw operations.
std::vector<HeadlessKit::DrawCall> texts(const HeadlessKit& kit) {
  std::vector<HeadlessKit::DrawCall> out;
  for (const auto& call : kit.draw_calls()) {
    if (call.op == HeadlessKit::DrawOp::text) out.push_back(call);
  }
  return out;
}

// --- the formatting buffer ---------------------------------------------------

struct FormatCase {
  const char* label;
  int length;  // of the text formatted with "%s"
  // Expected length of the result.
  std::size_t kept;
};

class FormatBufferTest : public ::testing::TestWithParam<FormatCase> {};

// A 256-byte argument leaves 255 bytes, which must be the first 255 of the input.
TEST_P(FormatBufferTest, KeepsAtMost255Bytes) {
  const std::string text(static_cast<std::size_t>(GetParam().length), 'x');
  const std::string out = format_text("%s", text.c_str());
  EXPECT_EQ(out.size(), GetParam().kept);
  EXPECT_EQ(out, text.substr(0, GetParam().kept));
}

// Cases on both sides of the 255-byte limit, named by their label.
INSTANTIATE_TEST_SUITE_P(Lengths, FormatBufferTest,
                         ::testing::Values(FormatCase{"empty", 0, 0}, FormatCase{"short", 10, 10},
                                           FormatCase{"exactly_255", 255, 255},
                                           FormatCase{"256_cut", 256, 255},
                                           FormatCase{"long_cut", 5000, 255}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(FormatBufferTest, HugeNumbersAreCutNotWrittenPastTheBuffer) {
  // A corrupt record's real can print hundreds of digits with "%.2f".
  const std::string out = format_text("%.2f", 1e300);
  // "%.2f" of 1e300 gives 301 integer digits plus ".00", 304 bytes in all, so the result is cut to
  // 255 and still starts with the leading "10".
  EXPECT_EQ(out.size(), 255U);
  EXPECT_EQ(out.substr(0, 2), "10");
}

// --- fonts -------------------------------------------------------------------

TEST(FontsTest, CreatingANameTwiceMakesOneKitFont) {
  HeadlessKit kit;
  Fonts fonts(kit);
  // The later create with another face, size and type returns this same Font unchanged and gets no
  // new kit font.
  Font& first = fonts.create("12", "", 12, -1, 2);
  const int handle = first.handle();
  EXPECT_GT(handle, 0);
  Font& second = fonts.create("12", "Other", 30, 4, 3);
  EXPECT_EQ(&second, &first);
  EXPECT_EQ(second.handle(), handle);
  EXPECT_EQ(second.size(), 12);
  EXPECT_EQ(second.type(), 2);
  EXPECT_EQ(fonts.count(), 1);
  // The kit would have given the next handle to a second font.
  EXPECT_EQ(fonts.create("24", "", 24, -1, 2).handle(), handle + 1);
}

TEST(FontsTest, DrawFormatDrawsTheFormattedTextAtThePoint) {
  HeadlessKit kit;
  Fonts fonts(kit);
  fonts.create("12", "", 12, -1, 2);
  // The colour comes from the kit, so it matches the value draw_format passes on.
  const int colour = kit.kit_get_color(255, 255, 255);
  EXPECT_EQ(fonts.draw_format("12", 10, 20, colour, "%d", 42), 0);
  const auto drawn = texts(kit);
  ASSERT_EQ(drawn.size(), 1U);
  EXPECT_EQ(drawn[0].text, "42");
  EXPECT_EQ(drawn[0].args[0], 10);
  EXPECT_EQ(drawn[0].args[1], 20);
  EXPECT_EQ(drawn[0].args[2], colour);
  EXPECT_EQ(drawn[0].args[3], 0) << "edge colour 0";
  // An unknown font returns -1 and records no draw.
  EXPECT_EQ(fonts.draw_format("none", 10, 20, colour, "%d", 42), -1);
  EXPECT_EQ(texts(kit).size(), 1U);
}

TEST(FontsTest, UnknownNamesDrawNothingAndMeasureZero) {
  HeadlessKit kit;
  Fonts fonts(kit);
  EXPECT_EQ(fonts.draw_text("x", 0, 0, 0, "abc"), -1);
  EXPECT_EQ(fonts.text_width("x", "abc"), 0);
  EXPECT_EQ(fonts.size("x"), 0);
  EXPECT_EQ(fonts.width_format("x", "%d", 5), 0);
  EXPECT_EQ(fonts.find_font("x"), nullptr);
  EXPECT_EQ(fonts.count(), 0);
  EXPECT_TRUE(kit.draw_calls().empty());
}

TEST(FontsTest, WidthFormatMeasuresTheFormattedTextOnly) {
  HeadlessKit kit;
  Fonts fonts(kit);
  fonts.create("12", "", 12, -1, 2);
  // The kit's width grows by the same amount for each byte, so any text's width is its byte count
  // times this value.
  const int per_byte = fonts.text_width("12", "a");
  ASSERT_GT(per_byte, 0);
  // "123-ab" is 6 bytes.
  EXPECT_EQ(fonts.width_format("12", "%d-%s", 123, "ab"), 6 * per_byte);
  // The buffer holds 256 bytes including the terminator, which is why at most 255 are measured.
  EXPECT_EQ(fonts.format_length(), 256);
  const std::string long_text(400, 'w');
  // The 400-byte text is cut to 255 bytes before it is measured.
  EXPECT_EQ(fonts.width_format("12", "%s", long_text.c_str()), 255 * per_byte);
}

TEST(FontsTest, AFontPastTheKitLimitHasNoHandleAndDrawsNothing) {
  HeadlessKit kit;
  Fonts fonts(kit);
  // Fills every font slot the kit has, so the next create gets no kit font.
  for (int i = 0; i < HeadlessKit::max_fonts; ++i) fonts.create(std::to_string(i), "", 12, -1, 2);
  Font& extra = fonts.create("extra", "", 12, -1, 2);
  // The entry is still added, with handle -1, and draw_text refuses to draw with it.
  EXPECT_EQ(extra.handle(), -1);
  EXPECT_EQ(fonts.draw_text("extra", 0, 0, 0, "a"), -1);
  EXPECT_TRUE(texts(kit).empty());
}

// --- colours -------------------------------------------------------------------

TEST(ColorsTest, AddsOnceAndReadsZeroForUnknownNamesWithoutAddingThem) {
  HeadlessKit kit;
  Colors colors(kit);
  // add_rgb stores the kit's colour value; a later add_rgb or add_value for the same name leaves
  // it as it is.
  colors.add_rgb("amode1", 207, 143, 79);
  EXPECT_EQ(colors.value("amode1"), kit.kit_get_color(207, 143, 79));
  colors.add_rgb("amode1", 1, 2, 3);
  colors.add_value("amode1", 5);
  EXPECT_EQ(colors.value("amode1"), kit.kit_get_color(207, 143, 79));
  // add_value stores the number unchanged.
  colors.add_value("plain", 0x123456);
  EXPECT_EQ(colors.value("plain"), 0x123456);
  EXPECT_EQ(colors.value("unknown"), 0);
  EXPECT_EQ(colors.find_color("unknown"), nullptr);
  EXPECT_EQ(colors.count(), 2);
}

// --- cursors -------------------------------------------------------------------

TEST(CursorsTest, SharedCursorsByNameAndSelection) {
  HeadlessKit kit;
  Cursors cursors(kit);
  // Without a key, a cursor is stored under its own name; a name the kit has no system cursor for
  // is refused.
  EXPECT_TRUE(cursors.add("hand"));
  EXPECT_TRUE(cursors.add("arrow", "pointer"));
  EXPECT_FALSE(cursors.add("wait", "pointer")) << "the key is taken";
  EXPECT_FALSE(cursors.add("no-such-cursor"));
  EXPECT_EQ(cursors.count(), 2);

  // An unknown key returns 0 and leaves the window cursor alone.
  EXPECT_EQ(cursors.select("unknown"), 0);
  EXPECT_EQ(kit.current_cursor(), 0);
  EXPECT_EQ(cursors.select("hand"), 1);
  EXPECT_EQ(cursors.current(), "hand");
  const std::intptr_t hand = kit.current_cursor();
  EXPECT_EQ(hand, kit.kit_system_cursor("hand"));
  // The key "pointer" selects the system cursor "arrow".
  EXPECT_EQ(cursors.select("pointer"), 1);
  EXPECT_EQ(kit.current_cursor(), kit.kit_system_cursor("arrow"));
}

// select compares the key with the current name and skips the kit when they match, so the cursor
// set directly stays.
TEST(CursorsTest, SelectingTheCurrentCursorDoesNotTouchTheWindow) {
  HeadlessKit kit;
  Cursors cursors(kit);
  cursors.add("hand");
  cursors.add("wait");
  ASSERT_EQ(cursors.select("hand"), 1);
  // Behind the table's back: the window now shows another cursor.
  kit.kit_set_cursor(kit.kit_system_cursor("wait"));
  EXPECT_EQ(cursors.select("hand"), 1);
  EXPECT_EQ(kit.current_cursor(), kit.kit_system_cursor("wait"));
}

// --- functions -------------------------------------------------------------------

void handler_a(Obj&) {}
// Two distinct functions, so the stored handler's address shows which Func was kept.
void handler_b(Obj&) {}

// add keeps the first Func for a name, and find_func returns it with its int values.
TEST(FuncsTest, HandlersByNameFirstEntryKept) {
  Funcs funcs;
  Func a;
  a.set_handler(handler_a);
  a.set_int("uses", 3);
  funcs.add("tick", a);
  Func b;
  b.set_handler(handler_b);
  funcs.add("tick", b);
  EXPECT_EQ(funcs.handler("tick"), &handler_a);
  EXPECT_EQ(funcs.handler("missing"), nullptr);
  ASSERT_NE(funcs.find_func("tick"), nullptr);
  EXPECT_EQ(funcs.find_func("tick")->get_int("uses"), 3);
  EXPECT_EQ(funcs.find_func("missing"), nullptr);
}

// --- graphic font ---------------------------------------------------------------

TEST(GfontTest, DrawsOneCellPerByteAdvancingByTheCellWidth) {
  // A 512 x 160 image cut into 32 x 32 cells gives 16 x 5 = 80 cells, numbered row by row.
  test::TempDir dir("gfont");
  // 16 columns x 5 rows of 32 x 32 cells: characters 0 to 79.
  test::write_png(dir.file("font.png"), 16 * 32, 5 * 32);
  HeadlessKit kit;
  Core core(kit);
  core.images().load_file(dir.file("font.png"), 32, 32);
  // 'A' and 'B' pick cells 65 and 66; x and y are truncated to 10 and 20, the flag arrives as 1,
  // and the second cell is drawn 32 pixels further right, at 42.
  EXPECT_EQ(core.gfont().draw_text("font", "AB", 10.7, 20.2, true), 0);
  ASSERT_EQ(kit.draw_calls().size(), 2U);
  const auto& a = kit.draw_calls()[0];
  const auto& b = kit.draw_calls()[1];
  EXPECT_EQ(a.handle, core.images().handle("font", 65));
  EXPECT_EQ(a.args[0], 10);
  EXPECT_EQ(a.args[1], 20);
  EXPECT_EQ(a.args[2], 1);
  EXPECT_EQ(b.handle, core.images().handle("font", 66));
  EXPECT_EQ(b.args[0], 42);
  EXPECT_EQ(b.args[1], 20);
}

TEST(GfontTest, StopsWithMinusOneAtAByteWithoutACell) {
  test::TempDir dir("gfont2");
  // A 128 x 32 image in 8 x 8 cells gives 64 cells, so '1' and '2' are cells 49 and 50 and 'A'
  // (65) has no cell.
  test::write_png(dir.file("digits.png"), 16 * 8, 4 * 8);  // characters 0 to 63
  HeadlessKit kit;
  Core core(kit);
  core.images().load_file(dir.file("digits.png"), 8, 8);
  EXPECT_EQ(core.gfont().draw_text("digits", "12A3", 0, 0, false), -1);
  EXPECT_EQ(kit.draw_calls().size(), 2U) << "'1' and '2' were drawn before 'A'";
  // Empty text draws nothing and returns 0; an unknown image name returns -1.
  EXPECT_EQ(core.gfont().draw_text("digits", "", 0, 0, false), 0);
  EXPECT_EQ(core.gfont().draw_text("nofont", "1", 0, 0, false), -1);
  // Bytes above 127 pick cells 128 to 255, not negative ones.
  EXPECT_EQ(core.gfont().draw_text("digits", "\xC8", 0, 0, false), -1);
}

}  // namespace
}  // namespace vertil
