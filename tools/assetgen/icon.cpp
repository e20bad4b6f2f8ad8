// The game's icon: three of its pieces stacked in a night-blue tile, drawn
// afresh at each size a desktop asks for rather than scaled, so that the
// small ones stay crisp. Sizes of 48 pixels and more show the pieces as the
// game draws them; below that their bevels and marks would only blur, and
// the pieces are flat colour (with a dark rim where there is room for one).
#include <algorithm>
#include <string>

#include "canvas.h"
#include "image_io.h"
#include "outputs.h"
#include "pieces.h"
#include "theme.h"

namespace assetgen {
namespace {

constexpr int kRed = 0;
constexpr int kYellow = 1;
constexpr int kSky = 3;
constexpr int kDetailedFrom = 48;  // pixels

// `rim`: a dark outline one pixel wide, which only pieces of more than a
// few pixels have room for.
void draw_flat_piece(Canvas& c, PieceShape shape, int cell, float x, float y, float w, float h,
                     bool rim) {
  Sdf sdf;
  switch (shape) {
    case PieceShape::rect:
      sdf = sd_round_rect(x, y, x + w, y + h, 0.5f);
      break;
    case PieceShape::circle:
      sdf = sd_circle(x + w * 0.5f, y + h * 0.5f, w * 0.5f);
      break;
    case PieceShape::tri_up:
      sdf = sd_convex({{x + w * 0.5f, y}, {x + w, y + h}, {x, y + h}});
      break;
  }
  const Rgba body = piece_colour(cell);
  const Rgba edge = darken(body, 0.55f);
  const Rgba light = lighten(body, 0.25f);
  c.fill(sdf, [&](float, float py, float d) {
    if (rim && d > -1.0f) return edge;
    return mix(light, body, clamp01((py - y) / h));
  });
}

void draw_icon(Canvas& c, int size) {
  const float s = static_cast<float>(size);
  // The tile: the night gradient of the game's panels, a lighter rim.
  const float rim = std::max(1.0f, s / 32.0f);
  const Sdf tile = sd_round_rect(0, 0, s, s, s * 0.18f);
  c.fill(tile, [&](float, float y, float d) {
    const Rgba base = mix(theme::kNightLight, theme::kNight, clamp01(y / s));
    return d > -rim ? mix(base, theme::kBlue, 0.75f) : base;
  });

  // A square and a circle side by side on the floor, a triangle on them.
  // Small tiles keep less margin: every pixel of a piece counts there.
  const float margin = s * (size >= kDetailedFrom ? 0.14f : 0.09f);
  const float gap = std::max(1.0f, s * 0.03f);
  const float piece = (s - 2 * margin - gap) / 2;
  const float floor_y = s - margin - piece;
  const float top_y = floor_y - gap - piece;
  const bool detailed = size >= kDetailedFrom;
  const auto draw = [&](PieceShape shape, int cell, float x, float y) {
    if (detailed) {
      draw_piece(c, shape, cell, x, y, piece, piece);
    } else {
      draw_flat_piece(c, shape, cell, x, y, piece, piece, size >= 32);
    }
  };
  draw(PieceShape::rect, kRed, margin, floor_y);
  draw(PieceShape::circle, kYellow, margin + piece + gap, floor_y);
  draw(PieceShape::tri_up, kSky, (s - piece) / 2, top_y);
}

}  // namespace

void add_icon_pictures(std::vector<Output>& out) {
  for (const int size : kIconSizes) {
    const std::string side = std::to_string(size);
    out.push_back({"icon/" + side + "x" + side + "/vertil.png", [size](const std::string& path) {
                     Canvas c(size, size);
                     draw_icon(c, size);
                     write_png(path, c);
                   }});
  }
}

}  // namespace assetgen
