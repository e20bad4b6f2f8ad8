// One kit font: a handle created from a face, size, thickness and type.
// The kit releases fonts when it ends; a Font never does.
#pragma once

#include <string>

namespace vertil {

class Kit;

class Font {
 public:
  // Creates the kit font (handle -1 when the kit refuses, for example past
  // its font limit; such a font draws nothing). An empty face is the kit's
  // default face, a thickness of -1 its default; type 2 is anti-aliased,
  // 3 anti-aliased with an edge.
  Font(Kit& kit, std::string face, int size, int thickness, int type);
  virtual ~Font() = default;
  Font(const Font&) = default;
  Font& operator=(const Font&) = default;

  virtual int handle() const { return handle_; }
  // Left-top at (x, y), edge colour 0, horizontal.
  virtual int draw_text(Kit& kit, int x, int y, int colour, const std::string& text) const;
  // Width in pixels of the first length bytes of the text.
  virtual int text_width(Kit& kit, const std::string& text, int length) const;
  virtual int size() const { return size_; }

  const std::string& face() const { return face_; }
  int thickness() const { return thickness_; }
  int type() const { return type_; }

 private:
  int handle_ = -1;
  std::string face_;
  int size_ = 0;
  int thickness_ = -1;
  int type_ = 0;
};

}  // namespace vertil
