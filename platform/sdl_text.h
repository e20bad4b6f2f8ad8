// Fonts and text of the SDL kit, on SDL2_ttf with faces found through
// fontconfig. Rendered strings are kept as textures, so a label drawn every
// frame is rendered once; the cache is bounded and drops the least recently
// drawn string first.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/mapped_file.h"
#include "platform/sdl_handles.h"

namespace vertil::sdl {

class Text {
 public:
  static constexpr int max_fonts = 40;
  static constexpr std::size_t cache_capacity = 256;

  Text() = default;
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text();

  // Looks the default faces up through fontconfig on a thread of its own
  // (reading its configuration takes tens of milliseconds), so that the
  // first create_font finds them known. A process forked while the thread
  // runs would copy whatever lock it holds into the child, so the caller
  // starts it only where nothing forks until end_face_look_up (SDL forks
  // while it opens the display and the sound device, and for a system
  // message box). Does nothing while a look-up runs or once the default
  // faces are known; without a thread the faces are looked up when needed.
  // `also`, when given, runs on the same thread after the faces (even when
  // they are known already); it must not use fontconfig nor this Text. When
  // no thread can be had, neither the look-up nor `also` runs.
  void begin_face_look_up(std::function<void()> also = {});
  // The same look-up (and `also`), begun in the parent right after the next
  // fork of the process, once the child is made: SDL forks to show its
  // system message box and waits there for the answer, and the look-up
  // then runs while the player reads the box. From now on until the Text
  // goes, every fork first waits for a look-up that runs (see
  // fork_hooks.h); one Text at a time (the last to ask) has its look-up
  // begun and waited for so. Call stop_face_look_up_at_fork when the fork
  // looked for has come or will not.
  void begin_face_look_up_at_next_fork(std::function<void()> also = {});
  void stop_face_look_up_at_fork();
  // Waits for the look-up begun, if any, and keeps what it found. Every
  // member that uses fontconfig, and release_all, call it first.
  void end_face_look_up();
  // Whether a look-up was begun and its findings not yet taken in.
  bool looking_up_faces() const { return look_up_.joinable(); }

  // How a font's size is read. `em`: the face's em, as fonts usually are.
  // `digits`, the game's own texts, laid out in boxes `size` pixels high:
  // the height of the face's digits and capitals, so text drawn at y has
  // them between y and y + size; the default face is then bold and the
  // default edge 2 pixels.
  enum class Sizing { em, digits };

  // Handle, or -1 when the face cannot be found or 40 fonts exist. An empty
  // face is the default sans face. Type 2 anti-aliased, 3 anti-aliased with
  // an edge of edge_size pixels (1, or 2 with `digits`, when not given);
  // other types are drawn without anti-aliasing. Stroke thickness is left to
  // the face.
  int create_font(const std::string& face, int size, int type, int edge_size, bool italic,
                  Sizing sizing = Sizing::em);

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
  // The distance from one line of text to the next; -1 for an unknown font.
  int line_height(int font);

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
  // The face in `file` at `size`, read from the file's mapped bytes (kept
  // in face_bytes_ until release_all) or, when it cannot be mapped, from
  // the file itself; null when it cannot be opened.
  Ptr<TTF_Font> open_face(const std::string& file, int size);
  Ptr<SDL_Surface> render_surface(const Font& font, const std::string& text, int colour,
                                  int edge_colour) const;

  bool ttf_started_ = false;
  // Declared before fonts_, which read them: fonts go first.
  std::map<std::string, std::unique_ptr<MappedFile>> face_bytes_;
  std::map<int, Font> fonts_;
  std::map<std::string, std::string> face_files_;
  // Written only by look_up_ until it is joined.
  std::thread look_up_;
  // Set by look_up_ once it has done its work; a fork waits for it.
  std::atomic<bool> look_up_done_{true};
  // A fork begins the look-up (begin_face_look_up_at_next_fork), with this
  // work after it.
  std::atomic<bool> look_up_at_fork_{false};
  std::function<void()> also_at_fork_;
  std::vector<std::pair<std::string, std::string>> looked_up_;
  std::list<Cached> lru_;  // most recently drawn first
  std::unordered_map<std::string, std::list<Cached>::iterator> index_;
};

}  // namespace vertil::sdl
