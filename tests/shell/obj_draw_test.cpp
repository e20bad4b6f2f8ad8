/*
 * Checks how an object draws itself through the headless kit: plain and turned rectangles,
 * circles, triangles, stretched and rotated images, and text placed with fonts and graphic fonts.
 * Each test builds a callback-free object on a scene with no callback, using the fixture's `box`
 * or `centred` helpers, and calls one draw method. It then filters the kit's recorded draw calls
 * by operation and compares their leading integer arguments. Pictures are written as PNG files
 * into a temporary directory and loaded into the core's image table before drawing. Tests that
 * draw twice clear the kit's records in between, so each check sees only its own calls.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/obj.h"
#include "geometry/geometry.h"
#include "platform/headless_kit.h"
#include "resources/core.h"
#include "shell/loop.h"
#include "tests/platform/test_images.h"
#include "tests/resources/fixture_files.h"

namespace vertil {
namespace {

using DrawOp = HeadlessKit::DrawOp;

class ObjDrawTest : public ::testing::Test {
 protected:
  // Members are built before this body runs, so anything the kit recorded while building them is
  // dropped and every test starts from an empty record.
  ObjDrawTest() { kit.clear_records(); }

  // An object whose top-left corner is at (left, top).
  Obj box(double left, double top, double width, double height, double angle = 0) {
    // Empty label and layer and no callback, so the object draws only through the calls each test
    // makes.
    return Obj(&scene, "", "", nullptr, left, top, width, height, angle);
  }
  // An object centred on (x, y).
  Obj centred(double x, double y, double width, double height, double angle = 0) {
    // For example, centred(100, 100, 40, 20) gives left 80 and top 90, the first image corner
    // expected below.
    return box(x - width / 2, y - height / 2, width, height, angle);
  }
  // Keeps the kit's recording order, so index 0 is the first call of that operation.
  std::vector<HeadlessKit::DrawCall> calls(DrawOp op) const {
    std::vector<HeadlessKit::DrawCall> out;
    for (const auto& c : kit.draw_calls()) {
      if (c.op == op) out.push_back(c);
    }
    return out;
  }
  // Only the first n arguments are compared; n must not exceed the number the call recorded.
  static std::vector<int> args(const HeadlessKit::DrawCall& call, std::size_t n) {
    return std::vector<int>(call.args.begin(), call.args.begin() + static_cast<std::ptrdiff_t>(n));
  }

  HeadlessKit kit;
  Core data{kit};
  // A scene with no callback, there only to own the objects under test.
  Loop scene{&data, nullptr, nullptr};
  // Holds the PNG files the image and graphic-font tests write and load.
  test::TempDir dir{"objdraw"};
};

// --- shapes --------------------------------------------------------------------

TEST_F(ObjDrawTest, RectangleAtAngleZeroIsOneBox) {
  Obj o = box(10.9, 20.2, 30.5, 40.0);
  o.draw_shape(0xFF0000, true);
  ASSERT_EQ(kit.draw_calls().size(), 1U);
  ASSERT_EQ(kit.draw_calls()[0].op, DrawOp::box);
  // Each edge is computed first and then truncated: 10.9 + 30.5 = 41.4 gives right 41, and 20.2 +
  // 40 = 60.2 gives bottom 60, so the box gets edges, not a width and height.
  EXPECT_EQ(args(kit.draw_calls()[0], 6), (std::vector<int>{10, 20, 41, 60, 0xFF0000, 1}));
}

TEST_F(ObjDrawTest, TurnedRectangleIsTwoTrianglesFilledOrFourLinesOutlined) {
  Obj o = centred(100, 100, 40, 20, 45);
  o.draw_shape(7, true);
  // Worked corner: (R,B) lies at offset (20, 10) from the centre, and turning it 45 degrees gives
  // (7.07, 21.21). So (107.07, 121.21) truncates to (107, 121).
  const auto triangles = calls(DrawOp::triangle);
  ASSERT_EQ(triangles.size(), 2U);
  EXPECT_EQ(kit.draw_calls().size(), 2U);
  // The outline's corners (R,B) (L,B) (L,T) (R,T) turned 45 degrees.
  EXPECT_EQ(args(triangles[0], 8), (std::vector<int>{107, 121, 78, 92, 92, 78, 7, 1}));
  // The second triangle reuses the diagonal (L,T) to (R,B) and adds (R,T), covering the other half
  // of the rectangle.
  EXPECT_EQ(args(triangles[1], 8), (std::vector<int>{92, 78, 121, 107, 107, 121, 7, 1}));

  kit.clear_records();
  o.draw_shape(7, false);
  const auto lines = calls(DrawOp::line);
  ASSERT_EQ(lines.size(), 4U);
  EXPECT_EQ(kit.draw_calls().size(), 4U);
  // The four edges follow the outline order, and the last one closes back on (R,B).
  EXPECT_EQ(args(lines[0], 6), (std::vector<int>{107, 121, 78, 92, 7, 1}));
  EXPECT_EQ(args(lines[1], 6), (std::vector<int>{78, 92, 92, 78, 7, 1}));
  EXPECT_EQ(args(lines[2], 6), (std::vector<int>{92, 78, 121, 107, 7, 1}));
  EXPECT_EQ(args(lines[3], 6), (std::vector<int>{121, 107, 107, 121, 7, 1}));
}

// radius is the expected value: half of width times scale, truncated. The first case gives a
// different height to show that it plays no part.
struct CircleCase {
  const char* label;
  double width, height, scale;
  int radius;
};

class ObjCircleTest : public ObjDrawTest, public ::testing::WithParamInterface<CircleCase> {};

TEST_P(ObjCircleTest, RadiusComesFromTheWidthAlone) {
  const CircleCase& c = GetParam();
  Obj o = centred(50.7, 60.2, c.width, c.height);
  o.set_scale(c.scale);
  o.set_shape(1);
  o.draw_shape(3, false);
  ASSERT_EQ(kit.draw_calls().size(), 1U);
  ASSERT_EQ(kit.draw_calls()[0].op, DrawOp::circle);
  // The centre (50.7, 60.2) truncates to (50, 60); the trailing 0 matches filled being false.
  EXPECT_EQ(args(kit.draw_calls()[0], 5), (std::vector<int>{50, 60, c.radius, 3, 0}));
}

// The last argument names each generated test after its label.
INSTANTIATE_TEST_SUITE_P(Sizes, ObjCircleTest,
                         ::testing::Values(CircleCase{"width_40_height_10", 40, 10, 1.0, 20},
                                           CircleCase{"scaled", 40, 40, 1.5, 30},
                                           CircleCase{"odd_width_truncates", 33, 33, 1.0, 16}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(ObjDrawTest, TriangleShapesDrawTheFirstThreeOutlineVertices) {
  Obj o = centred(50, 50, 32, 32);
  o.set_shape(7);  // pointing up: (R,B) (L,B) (CX,T)
  o.draw_shape(9, true);
  const auto triangles = calls(DrawOp::triangle);
  ASSERT_EQ(triangles.size(), 1U);
  // The edges are 50 ± 16, so (R,B) is (66, 66), (L,B) is (34, 66) and the apex (CX,T) is (50,
  // 34). The trailing 1 is the filled flag.
  EXPECT_EQ(args(triangles[0], 8), (std::vector<int>{66, 66, 34, 66, 50, 34, 9, 1}));

  kit.clear_records();
  o.draw_shape_as(2, 9, false);  // the object's own outline, drawn as a triangle
  ASSERT_EQ(calls(DrawOp::triangle).size(), 1U);
  // The vertices come from the object's shape-7 outline, unchanged, and only the filled flag drops
  // to 0.
  EXPECT_EQ(args(calls(DrawOp::triangle)[0], 8), (std::vector<int>{66, 66, 34, 66, 50, 34, 9, 0}));
}

TEST_F(ObjDrawTest, UnknownShapesDrawNothing) {
  Obj o = centred(50, 50, 32, 32);
  // One emptiness check below covers all three calls, so a call recorded by any of them fails the
  // test.
  o.draw_shape_as(10, 1, true);
  o.draw_shape_as(-1, 1, true);
  // A turned rectangle of an object whose outline is empty.
  o.set_shape(12);
  o.set_angle(30);
  o.draw_shape_as(0, 1, true);
  EXPECT_TRUE(kit.draw_calls().empty());
}

// --- images --------------------------------------------------------------------

TEST_F(ObjDrawTest, ImageIsStretchedOntoTheRectangleAndMirroredBySwappingSides) {
  test::write_png(dir.file("pic.png"), 64, 32);
  // With 32 x 32 cells, the 64 x 32 picture holds cells 0 and 1; cell 1 is drawn.
  data.images().load_file(dir.file("pic.png"), 32, 32);
  Obj o = centred(100, 100, 40, 20);
  o.set_image("pic", 1);
  o.draw_image();
  o.set_mirrored(true);
  o.set_transparent(false);
  o.draw_image();
  const auto quads = calls(DrawOp::image_quad);
  ASSERT_EQ(quads.size(), 2U);
  EXPECT_EQ(quads[0].handle, data.images().handle("pic", 1));
  EXPECT_EQ(args(quads[0], 9), (std::vector<int>{80, 90, 120, 90, 120, 110, 80, 110, 1}));
  // Mirroring keeps the corner order (top-left, top-right, bottom-right, bottom-left) but swaps
  // each left and right x. The last argument follows set_transparent, which defaults to true.
  EXPECT_EQ(args(quads[1], 9), (std::vector<int>{120, 90, 80, 90, 80, 110, 120, 110, 0}));
}

TEST_F(ObjDrawTest, TurnedImageCornersTurnAboutTheCentreAndTruncate) {
  test::write_png(dir.file("pic.png"), 32, 32);
  data.images().load_file(dir.file("pic.png"), 0, 0);
  Obj o = centred(100.5, 50.25, 40, 20, 30);
  o.set_scale(1.5);
  o.set_image("pic", 0);
  o.draw_image();
  const auto quads = calls(DrawOp::image_quad);
  ASSERT_EQ(quads.size(), 1U);
  const Point centre(100.5, 50.25);
  // Scale 1.5 makes the 40 x 20 box 60 x 30, so the corners sit 30 and 15 from the centre (100.5,
  // 50.25).
  std::array<Point, 4> corners = {Point(70.5, 35.25), Point(130.5, 35.25), Point(130.5, 65.25),
                                  Point(70.5, 65.25)};
  std::vector<int> expected;
  for (Point& p : corners) {
    // Each corner turns about the centre and is then cast to int, which truncates, e.g. 82.02
    // becomes 82 and 22.26 becomes 22.
    rotate_about(p, centre, 30);
    expected.push_back(static_cast<int>(p.real()));
    expected.push_back(static_cast<int>(p.imag()));
  }
  expected.push_back(1);
  EXPECT_EQ(args(quads[0], 9), expected);
  // The top-left corner swings down and right of (70.5, 35.25).
  EXPECT_EQ(expected[0], 82);
  EXPECT_EQ(expected[1], 22);
}

TEST_F(ObjDrawTest, MissingImageOrCellDrawsNothing) {
  Obj o = centred(100, 100, 40, 20);
  o.set_image("nothing", 0);
  o.draw_image();
  o.draw_image_rotated();
  EXPECT_TRUE(kit.draw_calls().empty());
}

TEST_F(ObjDrawTest, RotatedImageIsCentredScaledAndTurnedInRadians) {
  test::write_png(dir.file("pic.png"), 32, 32);
  data.images().load_file(dir.file("pic.png"), 0, 0);
  Obj o = centred(100.9, 50.6, 32, 32, 30);
  o.set_scale(2.0);
  o.set_image("pic", 0);
  o.set_mirrored(true);
  o.draw_image_rotated();
  const auto drawn = calls(DrawOp::image_rotated);
  ASSERT_EQ(drawn.size(), 1U);
  // The centre (100.9, 50.6) truncates to (100, 50). Scale and angle travel as doubles, the angle
  // converted from 30 degrees to radians.
  EXPECT_EQ(args(drawn[0], 4), (std::vector<int>{100, 50, 1, 1}));
  EXPECT_EQ(drawn[0].scale, 2.0);
  EXPECT_DOUBLE_EQ(drawn[0].angle, deg_to_rad(30));
  EXPECT_EQ(drawn[0].handle, data.images().handle("pic", 0));
}

// --- text placement ------------------------------------------------------------

struct PlacementCase {
  const char* label;
  const char* align;  // null: not set
  const char* valign;
  double padding_left, padding_right, padding_top, padding_bottom;
  double scale;
  int x, y;
};

class ObjTextPlacementTest : public ObjDrawTest,
                             public ::testing::WithParamInterface<PlacementCase> {};

// The expected y values treat the text as 12 high: centred, y = 200 + (32 - 12) / 2 = 210 and x =
// 100 + (80 - 30) / 2 = 125.
TEST_P(ObjTextPlacementTest, PlacesAThirtyPixelTextInAnEightyByThirtyTwoBox) {
  const PlacementCase& c = GetParam();
  data.fonts().create("12", "", 12, -1, 2);
  ASSERT_EQ(data.fonts().text_width("12", "hello"), 30);
  Obj o = box(100, 200, 80, 32);
  o.set_scale(c.scale);
  if (c.align != nullptr) o.set_text("align", c.align);
  if (c.valign != nullptr) o.set_text("valign", c.valign);
  // A zero padding is left unset, which places the text as a zero value would, since font text
  // creates these variables with 0.
  if (c.padding_left != 0) o.set_real("padding_left", c.padding_left);
  if (c.padding_right != 0) o.set_real("padding_right", c.padding_right);
  if (c.padding_top != 0) o.set_real("padding_top", c.padding_top);
  if (c.padding_bottom != 0) o.set_real("padding_bottom", c.padding_bottom);
  o.font_text("12", 0xFFFFFF, "hello");
  const auto texts = calls(DrawOp::text);
  ASSERT_EQ(texts.size(), 1U);
  EXPECT_EQ(texts[0].text, "hello");
  EXPECT_EQ(texts[0].args[0], c.x);
  EXPECT_EQ(texts[0].args[1], c.y);
  EXPECT_EQ(texts[0].args[2], 0xFFFFFF);
}

// Worked cases: for right with padding_right 4, x = 180 - 30 - 4 = 146. For
// padding_moves_both_ways, left padding still adds, so x = 180 - 30 - 1 + 6 = 155 and y = 232 - 12
// - 4 + 3 = 219. For scaled_box, the edges are left 60 and top 184, so 60 + (80 - 30) / 2 = 85 and
// 184 + (32 - 12) / 2 = 194.
INSTANTIATE_TEST_SUITE_P(
    Cases, ObjTextPlacementTest,
    ::testing::Values(
        PlacementCase{"centred_by_default", nullptr, nullptr, 0, 0, 0, 0, 1.0, 125, 210},
        PlacementCase{"right_with_padding_right_4", "right", nullptr, 0, 4, 0, 0, 1.0, 146, 210},
        PlacementCase{"left", "left", nullptr, 0, 0, 0, 0, 1.0, 100, 210},
        PlacementCase{"left_padding_truncates", "left", nullptr, 3.7, 0, 0, 0, 1.0, 103, 210},
        PlacementCase{"unknown_align_centres", "centre", "middle", 0, 0, 0, 0, 1.0, 125, 210},
        PlacementCase{"top", nullptr, "top", 0, 0, 5, 0, 1.0, 125, 205},
        PlacementCase{"bottom", nullptr, "bottom", 0, 0, 0, 2, 1.0, 125, 218},
        PlacementCase{"padding_moves_both_ways", "right", "bottom", 6, 1, 3, 4, 1.0, 155, 219},
        // The scaled edges with the unscaled size: centre (140, 216).
        PlacementCase{"scaled_box", nullptr, nullptr, 0, 0, 0, 0, 2.0, 85, 194}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ObjDrawTest, TextOperationsCreateThePlacementVariables) {
  data.fonts().create("12", "", 12, -1, 2);
  Obj o = box(0, 0, 80, 32);
  for (const char* name :
       {"align", "valign", "padding_left", "padding_right", "padding_top", "padding_bottom"}) {
    EXPECT_FALSE(o.has(name)) << name;
  }
  o.font_text("12", 0, "x");
  for (const char* name :
       {"align", "valign", "padding_left", "padding_right", "padding_top", "padding_bottom"}) {
    EXPECT_TRUE(o.has(name)) << name;
  }
  // The created variables start empty or zero, which gives the centred placement.
  EXPECT_EQ(o.get_text("align"), "");
  EXPECT_EQ(o.get_real("padding_bottom"), 0.0);
}

TEST_F(ObjDrawTest, FontTextFormatNeedsARegisteredFont) {
  data.fonts().create("12", "", 12, -1, 2);
  Obj o = box(100, 200, 80, 32);
  // An unknown font makes the call return -1 before anything is placed or drawn.
  EXPECT_EQ(o.font_text_format("none", 0, "%d", 5), -1);
  EXPECT_TRUE(kit.draw_calls().empty());
  EXPECT_FALSE(o.has("align")) << "nothing was placed";
  EXPECT_EQ(o.font_text_format("12", 0, "%05d", 42), 0);
  const auto texts = calls(DrawOp::text);
  ASSERT_EQ(texts.size(), 1U);
  EXPECT_EQ(texts[0].text, "00042");
  // This x equals the centred hello case, so the five-character 00042 also measures 30 wide.
  EXPECT_EQ(texts[0].args[0], 125);
}

TEST_F(ObjDrawTest, FormattedTextsAreCutAt255Bytes) {
  data.fonts().create("12", "", 12, -1, 2);
  Obj o = box(0, 0, 80, 32);
  const std::string long_text(600, 'z');
  o.font_text_format("12", 0, "%s", long_text.c_str());
  const auto texts = calls(DrawOp::text);
  ASSERT_EQ(texts.size(), 1U);
  EXPECT_EQ(texts[0].text, std::string(255, 'z'));
}

TEST_F(ObjDrawTest, GraphicFontTextIsMeasuredInCellsAndDrawnCellByCell) {
  // 16 columns x 8 rows of 8 x 8 cells: characters 0 to 127.
  test::write_png(dir.file("small.png"), 128, 64);
  data.images().load_file(dir.file("small.png"), 8, 8);
  Obj o = box(100, 200, 80, 32);
  o.gfont_text("small", "AB");
  auto images = calls(DrawOp::image);
  ASSERT_EQ(images.size(), 2U);
  // w = 2 cells x 8 = 16, h = 8: x = 100 + (80 - 16) / 2, y = 200 + (32 - 8) / 2.
  EXPECT_EQ(args(images[0], 2), (std::vector<int>{132, 212}));
  EXPECT_EQ(images[0].handle, data.images().handle("small", 'A'));
  EXPECT_EQ(args(images[1], 2), (std::vector<int>{140, 212}));
  EXPECT_EQ(images[1].handle, data.images().handle("small", 'B'));

  kit.clear_records();
  o.set_text("align", "right");
  o.gfont_text_format("small", "%d", 7);
  images = calls(DrawOp::image);
  ASSERT_EQ(images.size(), 1U);
  // Right-aligned, the one 8-wide cell ends on the box's right edge: 180 - 8 = 172. The y value
  // stays at 212 because only align changed.
  EXPECT_EQ(args(images[0], 3), (std::vector<int>{172, 212, 1}));
  EXPECT_EQ(images[0].handle, data.images().handle("small", '7'));

  kit.clear_records();
  // Same drawing with the image table passed in explicitly; the character code again picks the
  // cell.
  o.gfont_text_format_with(data.images(), "small", "%s", "C");
  ASSERT_EQ(calls(DrawOp::image).size(), 1U);
  EXPECT_EQ(calls(DrawOp::image)[0].handle, data.images().handle("small", 'C'));
}

}  // namespace
}  // namespace vertil
