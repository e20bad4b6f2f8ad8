// Graphic-font text: an image whose cells are the characters, cell c being
// the picture of byte c, drawn one cell per byte and advanced by the cell
// width.
#pragma once

#include <string>

namespace vertil {

class Core;
class Graphs;

class Gfont {
 public:
  explicit Gfont(Core& hub) : hub_(&hub) {}
  virtual ~Gfont() = default;

  // draw_text_with the hub's image table.
  virtual int draw_text(const std::string& image_name, const std::string& text, double x, double y,
                        bool transparent);
  // 0, or -1 at the first byte whose cell does not exist or cannot be
  // drawn (the bytes before it stay drawn).
  virtual int draw_text_with(Graphs& images, const std::string& image_name, const std::string& text,
                             double x, double y, bool transparent);

 private:
  Core* hub_;
};

}  // namespace vertil
