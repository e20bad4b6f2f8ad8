#include "platform/sdl_text.h"

#include <fontconfig/fontconfig.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <system_error>

#include "platform/fork_hooks.h"
#include "platform/mapped_file.h"

namespace vertil::sdl {

namespace {

// The default faces: bold for the game's own texts (see create_font), plain
// for the rest.
constexpr const char* bold_face = "sans-serif:bold";
constexpr const char* plain_face = "sans-serif";
constexpr const char* default_faces[] = {bold_face, plain_face};

// The file fontconfig gives for `face`; empty when none. Loads
// fontconfig's configuration when it is not loaded.
std::string match_face_file(const std::string& face) {
  std::string file;
  if (FcInit() == FcFalse) return file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(face.c_str()));
  if (pattern == nullptr) return file;
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  if (match != nullptr) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr) {
      file = reinterpret_cast<const char*>(path);
    }
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return file;
}

// Once the files are known, fontconfig's configuration and the caches it
// maps (a few hundred kilobytes) would stay for the rest of the run; nothing
// else in the process uses them.
void let_go_of_fontconfig() {
  FcFini();
}

SDL_Color to_sdl_colour(int colour) {
  return SDL_Color{static_cast<Uint8>((colour >> 16) & 0xFF),
                   static_cast<Uint8>((colour >> 8) & 0xFF), static_cast<Uint8>(colour & 0xFF),
                   255};
}

}  // namespace

Text::~Text() {
  fork_hooks::remove(this);
  release_all();
}

void Text::begin_face_look_up(std::function<void()> also) {
  if (look_up_.joinable()) return;
  const bool faces = face_files_.count(default_faces[0]) == 0;
  if (!faces && !also) return;
  look_up_done_ = false;
  try {
    look_up_ = std::thread([this, faces, also = std::move(also)] {
      // Its work is for after the box: while the box is still being put on
      // the screen, the box's process and the X server go first.
      setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
      if (faces) {
        for (const char* face : default_faces) looked_up_.emplace_back(face, match_face_file(face));
        let_go_of_fontconfig();
      }
      if (also) also();
      look_up_done_ = true;
      look_up_done_.notify_all();
    });
  } catch (const std::system_error&) {
    // No thread: create_font looks the faces up itself.
    look_up_done_ = true;
  }
}

void Text::begin_face_look_up_at_next_fork(std::function<void()> also) {
  also_at_fork_ = std::move(also);
  fork_hooks::Hooks hooks;
  // Before any fork: the look-up, if it runs, ends first.
  hooks.before_fork = [](void* owner) { static_cast<Text*>(owner)->look_up_done_.wait(false); };
  hooks.after_fork = [](void* owner) {
    Text& text = *static_cast<Text*>(owner);
    if (text.look_up_at_fork_.exchange(false))
      text.begin_face_look_up(std::move(text.also_at_fork_));
  };
  hooks.owner = this;
  look_up_at_fork_ = fork_hooks::install(hooks);
}

void Text::stop_face_look_up_at_fork() {
  look_up_at_fork_ = false;
}

void Text::end_face_look_up() {
  if (!look_up_.joinable()) return;
  look_up_.join();
  for (auto& [face, file] : looked_up_) face_files_.emplace(face, std::move(file));
  looked_up_.clear();
}

std::string Text::face_file(const std::string& face) {
  end_face_look_up();
  const auto known = face_files_.find(face);
  if (known != face_files_.end()) return known->second;
  const std::string file = match_face_file(face);
  let_go_of_fontconfig();
  face_files_.emplace(face, file);
  return file;
}

Ptr<TTF_Font> Text::open_face(const std::string& file, int size) {
  // A font opened from its file reads the file through a stream that seeks
  // and reads for each table it looks at, several milliseconds per font
  // (the game makes seven of one face at start); from the file's mapped
  // bytes the same parse takes a tenth of that. The bytes are the file's,
  // so the glyphs are the same.
  auto mapped = face_bytes_.find(file);
  if (mapped == face_bytes_.end()) {
    auto bytes = std::make_unique<MappedFile>(file);
    if (!bytes->ok() || bytes->size() > static_cast<std::size_t>(INT_MAX)) {
      return Ptr<TTF_Font>(TTF_OpenFont(file.c_str(), size));
    }
    mapped = face_bytes_.emplace(file, std::move(bytes)).first;
  }
  const MappedFile& bytes = *mapped->second;
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (source == nullptr) return nullptr;
  return Ptr<TTF_Font>(TTF_OpenFontRW(source, 1, size));
}

int Text::create_font(const std::string& face, int size, int type, int edge_size, bool italic,
                      Sizing sizing) {
  if (static_cast<int>(fonts_.size()) >= max_fonts) return -1;
  if (!ttf_started_) {
    if (TTF_Init() != 0) {
      std::fprintf(stderr, "vertil: no fonts: %s\n", TTF_GetError());
      return -1;
    }
    ttf_started_ = true;
  }
  const bool digits = sizing == Sizing::digits;
  // The game's default face is bold: its texts are short numbers on small
  // wells and over moving pieces, where a heavier stroke reads better.
  const std::string default_face = digits ? bold_face : plain_face;
  const std::string file = face_file(face.empty() ? default_face : face);
  if (file.empty()) return -1;
  const int point_size = size > 0 ? size : 16;

  Font font;
  int open_size = point_size;
  font.face = open_face(file, open_size);
  if (!font.face) return -1;
  int min_y = 0;
  int max_y = 0;
  if (digits &&
      TTF_GlyphMetrics(font.face.get(), '0', nullptr, nullptr, &min_y, &max_y, nullptr) == 0 &&
      max_y - min_y > 0 && max_y - min_y < point_size) {
    // A face's em is larger than its digits: open it larger and raise it.
    open_size = point_size * point_size / (max_y - min_y);
    font.face = open_face(file, open_size);
    if (!font.face) return -1;
    TTF_GlyphMetrics(font.face.get(), '0', nullptr, nullptr, &min_y, &max_y, nullptr);
    font.rise = TTF_FontAscent(font.face.get()) - max_y;
  }
  font.smooth = type == 2 || type == 3;
  if (italic) TTF_SetFontStyle(font.face.get(), TTF_STYLE_ITALIC);
  if (type == 3) {
    // The game's edged text is drawn over anything (score pop-ups over
    // bright blocks): its edge must be wide enough to stand out.
    font.edge_size = edge_size > 0 ? edge_size : (digits ? 2 : 1);
    font.edge = open_face(file, open_size);
    if (!font.edge) return -1;
    if (italic) TTF_SetFontStyle(font.edge.get(), TTF_STYLE_ITALIC);
    TTF_SetFontOutline(font.edge.get(), font.edge_size);
  }
  // The smallest free handle, so handles stay within 1..max_fonts.
  int handle = 1;
  while (fonts_.count(handle) != 0) ++handle;
  fonts_.emplace(handle, std::move(font));
  return handle;
}

Ptr<SDL_Surface> Text::render_surface(const Font& font, const std::string& text, int colour,
                                      int edge_colour) const {
  const SDL_Color fore = to_sdl_colour(colour);
  Ptr<SDL_Surface> body(font.smooth ? TTF_RenderUTF8_Blended(font.face.get(), text.c_str(), fore)
                                    : TTF_RenderUTF8_Solid(font.face.get(), text.c_str(), fore));
  if (!body || !font.edge) return body;

  Ptr<SDL_Surface> edge(
      TTF_RenderUTF8_Blended(font.edge.get(), text.c_str(), to_sdl_colour(edge_colour)));
  if (!edge) return body;
  // The outlined rendering is larger by the edge on every side; the body
  // goes on top of it, centred.
  SDL_Rect place{font.edge_size, font.edge_size, body->w, body->h};
  SDL_SetSurfaceBlendMode(body.get(), SDL_BLENDMODE_BLEND);
  SDL_BlitSurface(body.get(), nullptr, edge.get(), &place);
  return edge;
}

Text::Rendered Text::render(SDL_Renderer* renderer, const std::string& text, int colour,
                            int font_handle, int edge_colour) {
  const auto font = fonts_.find(font_handle);
  if (font == fonts_.end() || text.empty()) return {};
  const int offset = font->second.edge_size;
  const int rise = font->second.rise;

  std::string key = std::to_string(font_handle);
  key += ':';
  key += std::to_string(colour);
  key += ':';
  key += std::to_string(font->second.edge ? edge_colour : 0);
  key += ':';
  key += text;

  const auto hit = index_.find(key);
  if (hit != index_.end()) {
    lru_.splice(lru_.begin(), lru_, hit->second);
    const Cached& cached = *hit->second;
    return Rendered{cached.texture.get(), cached.width, cached.height, offset, rise};
  }

  Ptr<SDL_Surface> surface = render_surface(font->second, text, colour, edge_colour);
  if (!surface) return {};
  Ptr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer, surface.get()));
  if (!texture) return {};

  if (lru_.size() >= cache_capacity) {
    index_.erase(lru_.back().key);
    lru_.pop_back();
  }
  lru_.push_front(Cached{key, std::move(texture), surface->w, surface->h});
  index_.emplace(std::move(key), lru_.begin());
  const Cached& cached = lru_.front();
  return Rendered{cached.texture.get(), cached.width, cached.height, offset, rise};
}

int Text::width(const std::string& text, int font_handle) {
  const auto font = fonts_.find(font_handle);
  if (font == fonts_.end()) return -1;
  if (text.empty()) return 0;
  int w = 0;
  int h = 0;
  if (TTF_SizeUTF8(font->second.face.get(), text.c_str(), &w, &h) != 0) return 0;
  return w;
}

int Text::line_height(int font_handle) {
  const auto font = fonts_.find(font_handle);
  if (font == fonts_.end()) return -1;
  return TTF_FontLineSkip(font->second.face.get());
}

void Text::release_all() {
  end_face_look_up();
  index_.clear();
  lru_.clear();
  fonts_.clear();
  face_bytes_.clear();  // after the fonts reading them
  if (ttf_started_) {
    TTF_Quit();
    ttf_started_ = false;
  }
}

}  // namespace vertil::sdl
