// Obj's drawing operations. They run in the draw phase, when the object
// already stands in screen coordinates (Obj::draw moves it there).
#include <cstdarg>

#include "engine/obj.h"
#include "engine/shape_strokes.h"
#include "geometry/geometry.h"
#include "platform/kit.h"
#include "resources/core.h"
#include "resources/text_format.h"

namespace vertil {

namespace {

int trunc(double v) {
  return static_cast<int>(v);
}

// Read for every text drawn, every frame (see values/var_name.h).
constinit const VarName padding_left{"padding_left"};
constinit const VarName padding_right{"padding_right"};
constinit const VarName padding_top{"padding_top"};
constinit const VarName padding_bottom{"padding_bottom"};

// Where a text of w x h pixels starts inside the object's box, steered by
// the object's "align", "valign" and padding variables. Reading them creates
// any that are missing, so an object without them centres its text.
Point text_origin(Obj& box, double w, double h) {
  const std::string align = box.get_text("align");
  double x = 0;
  if (align == "left") {
    x = box.left();
  } else if (align == "right") {
    x = box.left() + box.width() - w;
  } else {
    x = box.left() + (box.width() - w) * 0.5;
  }
  x = x + box.get_real(padding_left) - box.get_real(padding_right);

  const std::string valign = box.get_text("valign");
  double y = 0;
  if (valign == "top") {
    y = box.top();
  } else if (valign == "bottom") {
    y = box.top() + box.height() - h;
  } else {
    y = box.top() + (box.height() - h) * 0.5;
  }
  y = y + box.get_real(padding_top) - box.get_real(padding_bottom);
  return {x, y};
}

}  // namespace

DivGraph& Obj::picture_in(Graphs& images) {
  // The table's stamp is unique among every table's states, so one kept
  // from another table never matches.
  const std::uint64_t stamp = images.stamp();
  if (stamp != picture_stamp_) {
    picture_ = &images.entry(image_);
    picture_stamp_ = stamp;
  }
  return *picture_;
}

void Obj::draw_shape(int colour, bool fill) {
  draw_shape_as(shape_, colour, fill);
}

void Obj::draw_shape_as(int shape, int colour, bool fill) {
  draw_strokes(hub()->kit(), shape_strokes(box(), shape, fill), colour);
}

void Obj::draw_image_with(Graphs& images) {
  const double l = left();
  const double t = top();
  const double r = right();
  const double b = bottom();
  // The image's top-left, top-right, bottom-right and bottom-left corners
  // land on these points; swapping left and right flips it in place.
  Point corners[4] = {{l, t}, {r, t}, {r, b}, {l, b}};
  if (mirrored_) {
    corners[0] = {r, t};
    corners[1] = {l, t};
    corners[2] = {l, b};
    corners[3] = {r, b};
  }
  for (Point& p : corners) rotate_about(p, position_, angle_);
  hub()->kit().kit_draw_image_quad(trunc(corners[0].real()), trunc(corners[0].imag()),
                                   trunc(corners[1].real()), trunc(corners[1].imag()),
                                   trunc(corners[2].real()), trunc(corners[2].imag()),
                                   trunc(corners[3].real()), trunc(corners[3].imag()),
                                   picture_in(images).cell_handle(cell_), transparent_ ? 1 : 0);
}

void Obj::draw_image() {
  draw_image_with(hub()->images());
}

void Obj::draw_image_rotated_on(Kit& kit, Graphs& images) {
  kit.kit_draw_image_rotated(trunc(x()), trunc(y()), scale_, deg_to_rad(angle_),
                             picture_in(images).cell_handle(cell_), transparent_ ? 1 : 0,
                             mirrored_ ? 1 : 0);
}

void Obj::draw_image_rotated_with(Graphs& images) {
  draw_image_rotated_on(hub()->kit(), images);
}

void Obj::draw_image_rotated() {
  // Every block draws this every frame: the hub is found once for both.
  Core* h = hub();
  draw_image_rotated_on(h->kit(), h->images());
}

void Obj::gfont_text(const std::string& image_name, const std::string& text) {
  gfont_text_with(hub()->images(), image_name, text);
}

void Obj::gfont_text_with(Graphs& images, const std::string& image_name, const std::string& text) {
  // Measured with the given table, drawn by the hub's graphic font; the
  // game passes the hub's table, so both agree.
  const DivGraph& font = images.entry(image_name);
  const double w = static_cast<double>(font.cell_width()) * static_cast<double>(text.size());
  const Point at = text_origin(*this, w, font.cell_height());
  hub()->gfont().draw_text(image_name, text, at.real(), at.imag(), true);
}

void Obj::gfont_text_format(const std::string& image_name, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const std::string text = format_text_v(format, args);
  va_end(args);
  gfont_text(image_name, text);
}

void Obj::gfont_text_format_with(Graphs& images, const std::string& image_name, const char* format,
                                 ...) {
  std::va_list args;
  va_start(args, format);
  const std::string text = format_text_v(format, args);
  va_end(args);
  gfont_text_with(images, image_name, text);
}

void Obj::font_text(const std::string& font_name, int colour, const std::string& text) {
  Fonts& fonts = hub()->fonts();
  const int w = fonts.text_width(font_name, text);
  const int h = fonts.size(font_name);
  const Point at = text_origin(*this, w, h);
  fonts.draw_text(font_name, trunc(at.real()), trunc(at.imag()), colour, text);
}

int Obj::font_text_format(const std::string& font_name, int colour, const char* format, ...) {
  if (hub()->fonts().find_font(font_name) == nullptr) return -1;
  std::va_list args;
  va_start(args, format);
  const std::string text = format_text_v(format, args);
  va_end(args);
  font_text(font_name, colour, text);
  return 0;
}

}  // namespace vertil
