// Fonts and text of the SDL kit, on SDL2_ttf with faces found through
// fontconfig. Rendered strings are kept as textures, so a label drawn every
// frame is rendered once; the cache is bounded and drops the least recently
// drawn string first.
#pragma once

#include <list>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/sdl_handles.h"

namespace vertil::sdl {

class Text {
 public:
  static constexpr int max_fonts = 40;
  static constexpr std::size_t cache_capacity = 256;

  Text() = default;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() { release_all(); }

  // Handle, or -1 when the face cannot be found or 40 fonts exist. An empty
  // face is the default sans face. Type 2 anti-aliased, 3 anti-aliased with
  // an edge of edge_size pixels (2 when not given); other types are drawn
  // without anti-aliasing. Stroke thickness is left to the face. The size is
  // the height of the face's digits: text drawn at y has its digits and
  // capitals between y and y + size.
  int create_font(const std::string& face, int size, int type, int edge_size, bool italic);

  // The texture showing text in colour (with the edge in edge_colour for
  // edged fonts), owned by the cache and valid until the next call. Its top
  // left goes offset pixels left of the text position and offset + rise
  // pixels up. Null for an unknown font or empty text.
  struct Rendered {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    int offset = 0;
    int rise = 0;
  };
  Rendered render(SDL_Renderer* renderer, const std::string& text, int colour, int font,
                  int edge_colour);

  // Width of the text in pixels; -1 for an unknown font.
  int width(const std::string& text, int font);

  std::size_t cached_strings() const { return lru_.size(); }
  void release_all();

 private:
  struct Font {
    Ptr<TTF_Font> face;
    Ptr<TTF_Font> edge;  // the same face with an outline; edged fonts only
    int edge_size = 0;
    int rise = 0;  // pixels from the face's top to the top of its digits
    bool smooth = true;
  };
  struct Cached {
    std::string key;
    Ptr<SDL_Texture> texture;
    int width = 0;
    int height = 0;
  };

  std::string face_file(const std::string& face);
  Ptr<SDL_Surface> render_surface(const Font& font, const std::string& text, int colour,
                                  int edge_colour) const;

  bool ttf_started_ = false;
  std::map<int, Font> fonts_;
  std::map<std::string, std::string> face_files_;
  std::list<Cached> lru_;  // most recently drawn first
  std::unordered_map<std::string, std::list<Cached>::iterator> index_;
};

}  // namespace vertil::sdl
