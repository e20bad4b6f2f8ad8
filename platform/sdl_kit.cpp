#include "platform/sdl_kit.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/circle_raster.h"
#include "platform/random.h"
#include "platform/screen_placement.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_handles.h"
#include "platform/sdl_text.h"

namespace vertil {

namespace {

constexpr int blend_none = 0;
constexpr int blend_alpha = 1;
constexpr int blend_subtract = 3;
// Stick deflection (of 32767) that counts as a direction.
constexpr int stick_threshold = 16000;

Uint8 red_of(int colour) {
  return static_cast<Uint8>((colour >> 16) & 0xFF);
}
Uint8 green_of(int colour) {
  return static_cast<Uint8>((colour >> 8) & 0xFF);
}
Uint8 blue_of(int colour) {
  return static_cast<Uint8>(colour & 0xFF);
}

// Enough of a file's state to tell that it has not been rewritten.
struct FileStamp {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type written{};
  bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stamp_of(const std::string& path) {
  std::error_code error;
  const std::filesystem::path file(native_path(path));
  FileStamp stamp;
  stamp.size = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  stamp.written = std::filesystem::last_write_time(file, error);
  if (error) return std::nullopt;
  return stamp;
}

// One decoded picture. Drawn with transparency it shows its colour-key and
// file alpha; drawn without, every pixel is solid. The game nearly always
// draws with transparency, so the solid copy is only made (by decoding the
// file again) the first time it is asked for: holding both for every
// picture doubled the texture memory.
struct Sheet {
  sdl::Ptr<SDL_Texture> see_through;  // null when every pixel is opaque
  sdl::Ptr<SDL_Texture> opaque;       // made on first use when see_through exists
  // The see-through pixels again, run-length coded by SDL: an unturned,
  // unscaled draw at full strength skips the clear runs and copies the
  // solid ones. Large panels are mostly clear, and blending every pixel of
  // them was a good part of a frame.
  sdl::Ptr<SDL_Surface> runs;
  std::string path;
  int width = 0;
  int height = 0;
  int trans_colour = 0;  // the colour key the pixels were read with
  FileStamp stamp;       // the file as it was when decoded
};

struct Image {
  std::shared_ptr<Sheet> sheet;  // shared by the cells of one file
  SDL_Rect source{};
};

}  // namespace

struct SdlKit::Impl {
  // settings before kit_init
  std::string title = "Vertil";
  int screen_width = 640;
  int screen_height = 480;
  int colour_bits = 16;
  bool full_screen = true;

  // Declared before the textures and fonts, so destroyed after them: a
  // texture must go before the renderer that made it, and the renderer
  // before the surface it draws into.
  bool video_started = false;
  sdl::Ptr<SDL_Window> window;
  sdl::Ptr<SDL_Surface> frame;      // the screen: every draw lands here
  void* own_pixels = nullptr;       // the buffer `frame` was made with
  sdl::Ptr<SDL_Renderer> renderer;  // SDL's software renderer, drawing into `frame`
  std::map<int, Image> images;
  int next_image = 1;
  // The sheet of the picture deleted last, kept for the next load only.
  // Pictures usually arrive by loading a file to learn its size, deleting
  // it and loading it again in cells; decoding it twice was a third of the
  // start-up time.
  std::shared_ptr<Sheet> released;
  sdl::Text text;
  sdl::Audio audio;
  std::map<std::string, sdl::Ptr<SDL_Cursor>> cursors;
  sdl::Ptr<SDL_GameController> controller;
  SDL_JoystickID controller_id = -1;

  bool closed = false;
  int blend_mode = blend_none;
  int blend_level = 255;
  // A clear waits for the next draw: when that draw covers the whole screen
  // with solid pixels (the usual backdrop), the clear is skipped.
  bool clear_pending = false;
  SDL_Rect clip{0, 0, 640, 480};
  int trans_colour = 0x00FF00;
  int wheel = 0;
  int tapped_keys = 0;  // pad bits of keys pressed since the keyboard was last read
  // window point -> screen pixel: screen = (window - origin) * factor
  float mouse_origin_x = 0.0f, mouse_origin_y = 0.0f;
  float mouse_factor_x = 1.0f, mouse_factor_y = 1.0f;

  RandomSource random;

  ~Impl() { shut_down(); }

  void shut_down() {
    audio.close();
    cursors.clear();
    controller.reset();
    controller_id = -1;
    text.release_all();
    images.clear();
    released.reset();
    renderer.reset();
    if (frame) frame->pixels = own_pixels;  // SDL frees the buffer it made, not the window's
    frame.reset();
    own_pixels = nullptr;
    window.reset();
    if (video_started) {
      IMG_Quit();
      SDL_Quit();
      video_started = false;
    }
  }

  bool ready() const { return renderer && frame; }

  void apply_clip() {
    if (ready()) SDL_RenderSetClipRect(renderer.get(), &clip);
  }

  // The SDL blend for the current kit mode. Subtraction is an addition
  // between two inversions of the screen (see `drawing`).
  SDL_BlendMode current_blend() const {
    return blend_mode == blend_subtract ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  }

  // Runs one draw call under the current blend. SDL's software renderer
  // has no subtractive blend, so screen - source is drawn as
  // 255 - ((255 - screen) + source): the clip area is inverted, the source
  // added, and the area inverted back. Pixels the draw does not reach are
  // inverted twice and come back unchanged, and the addition stopping at
  // 255 is the subtraction stopping at 0.
  //
  // `covers_screen`: the draw puts a solid pixel on every pixel of the
  // screen, so a pending clear need not be done.
  template <typename Draw>
  int drawing(Draw&& draw, bool covers_screen = false) {
    take_pending_clear(covers_screen);
    if (blend_mode != blend_subtract) return draw();
    invert_clip_area();
    const int result = draw();
    invert_clip_area();
    return result;
  }

  // Straight into the frame, so the renderer's colour and blend set up for
  // the draw that triggered it stay as they are.
  void clear_now() {
    SDL_RenderFlush(renderer.get());
    // Clearing covers the whole screen, whatever the clip rectangle.
    SDL_SetClipRect(frame.get(), nullptr);
    SDL_FillRect(frame.get(), nullptr, SDL_MapRGBA(frame->format, 0, 0, 0, 255));
  }

  // Does the clear waiting for a draw, unless that draw covers it anyway.
  void take_pending_clear(bool covered) {
    if (!clear_pending) return;
    clear_pending = false;
    if (!covered) clear_now();
  }

  // Everything drawn so far is in `frame`.
  void settle() {
    take_pending_clear(false);
    SDL_RenderFlush(renderer.get());
  }

  bool clip_is_whole_screen() const {
    return clip.x == 0 && clip.y == 0 && clip.w == screen_width && clip.h == screen_height;
  }

  void invert_clip_area() {
    SDL_RenderFlush(renderer.get());
    SDL_Rect area{};
    const SDL_Rect whole{0, 0, frame->w, frame->h};
    if (SDL_IntersectRect(&clip, &whole, &area) == SDL_FALSE) return;
    for (int y = area.y; y < area.y + area.h; ++y) {
      Uint32* row = pixel_row(y) + area.x;
      for (int x = 0; x < area.w; ++x) row[x] ^= 0x00FFFFFFU;
    }
  }

  Uint32* pixel_row(int y) const {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(frame->pixels) + y * frame->pitch);
  }

  Uint8 current_alpha() const {
    return static_cast<Uint8>(blend_mode == blend_none ? 255 : blend_level);
  }

  // `opaque`: every pixel of the texture has full alpha. Drawn at full
  // strength such a texture covers what is under it whatever the blend, and
  // leaving the blend off spares the software rasteriser a read of every
  // covered screen pixel.
  void prepare_texture(SDL_Texture* texture, bool opaque) const {
    SDL_BlendMode mode = current_blend();
    if (opaque && mode == SDL_BLENDMODE_BLEND && current_alpha() == 255) {
      mode = SDL_BLENDMODE_NONE;
    }
    SDL_SetTextureBlendMode(texture, mode);
    SDL_SetTextureAlphaMod(texture, current_alpha());
    SDL_SetTextureColorMod(texture, 255, 255, 255);
  }

  void prepare_colour(int colour) const {
    SDL_SetRenderDrawBlendMode(renderer.get(),
                               blend_mode == blend_none ? SDL_BLENDMODE_NONE : current_blend());
    SDL_SetRenderDrawColor(renderer.get(), red_of(colour), green_of(colour), blue_of(colour),
                           current_alpha());
  }

  SDL_Color vertex_colour(int colour) const {
    return SDL_Color{red_of(colour), green_of(colour), blue_of(colour), current_alpha()};
  }

  const Image* find_image(int handle) const {
    const auto it = images.find(handle);
    return it == images.end() ? nullptr : &it->second;
  }

  // The window's own layout when it is 32-bit with red, green and blue in
  // the usual bytes, so that showing the screen is a plain copy; ARGB
  // otherwise. Either way a pixel reads as 0x..RRGGBB.
  Uint32 frame_format() const {
    const SDL_Surface* out = SDL_GetWindowSurface(window.get());
    if (out != nullptr && out->format->BytesPerPixel == 4 && out->format->Rmask == 0xFF0000U &&
        out->format->Gmask == 0xFF00U && out->format->Bmask == 0xFFU) {
      return out->format->format;
    }
    return SDL_PIXELFORMAT_ARGB8888;
  }

  // The screen is a plain surface in memory drawn by SDL's software
  // renderer: a 640 x 480 game needs no graphics driver, and where the only
  // OpenGL is a software one, compiling its shaders and filling pixels
  // through it cost far more processor time, start-up time and memory than
  // the drawing itself.
  bool open_renderer() {
    frame.reset(SDL_CreateRGBSurfaceWithFormat(0, screen_width, screen_height, 32, frame_format()));
    if (!frame) return false;
    own_pixels = frame->pixels;
    SDL_SetSurfaceBlendMode(frame.get(), SDL_BLENDMODE_NONE);
    renderer.reset(SDL_CreateSoftwareRenderer(frame.get()));
    return ready();
  }

  static void set_hints() {
    // SDL turns SIGINT and SIGTERM into a quit event only with its handlers
    // in place; a closing signal must end the game like the close button.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // The finished screen goes to the window as plain pixels (shared memory
    // under X11). Left to itself SDL would route them through an OpenGL
    // texture, which on a machine whose only OpenGL is a software one costs
    // more than all the drawing. The environment variable of the same name
    // still decides when set.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  }

  // Starts SDL's video on a real display. Without one SDL falls back to
  // drivers that draw nowhere; the game must then fail to start rather than
  // run invisibly, unless such a driver was asked for by name. An X server
  // under heavy load can also drop a new connection before it is set up,
  // which looks the same: when a display is named, it is tried a few times.
  bool start_video() {
    const auto named = [](const char* variable) {
      const char* value = SDL_getenv(variable);
      return value != nullptr && value[0] != '\0';
    };
    const bool display_named = named("DISPLAY") || named("WAYLAND_DISPLAY");
    constexpr int attempts = 4;
    for (int attempt = 1;; ++attempt) {
      set_hints();  // SDL_Quit forgets them
      if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "vertil: cannot open a window: %s\n", SDL_GetError());
        SDL_Quit();
        return false;
      }
      video_started = true;
      const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
      const char* requested = SDL_getenv("SDL_VIDEODRIVER");
      const bool nowhere = (driver == "offscreen" || driver == "dummy") &&
                           (requested == nullptr || driver != requested);
      if (!nowhere) return true;
      shut_down();
      if (!display_named || attempt == attempts) {
        std::fprintf(stderr, "vertil: cannot open a window: no display\n");
        return false;
      }
      SDL_Delay(static_cast<Uint32>(100 * attempt));
    }
  }

  void set_full_screen(bool on) {
    full_screen = on;
    if (!window) return;
    stop_sharing();
    SDL_SetWindowFullscreen(window.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!on) SDL_SetWindowSize(window.get(), screen_width, screen_height);
  }

  void open_controller(int device_index) {
    if (controller || !SDL_IsGameController(device_index)) return;
    controller.reset(SDL_GameControllerOpen(device_index));
    if (controller) {
      controller_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller.get()));
    }
  }

  void open_any_controller() {
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count && !controller; ++i) open_controller(i);
  }

  void handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        closed = true;
        break;
      case SDL_WINDOWEVENT:
        stop_sharing();
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
        break;
      case SDL_KEYDOWN:
        if (event.key.repeat == 0) tapped_keys |= key_bit(event.key.keysym.scancode);
        if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0 &&
            event.key.repeat == 0) {
          set_full_screen(!full_screen);
        }
        break;
      case SDL_MOUSEWHEEL: {
        const int notches = event.wheel.y;
        wheel += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        open_controller(event.cdevice.which);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        if (event.cdevice.which == controller_id) {
          controller.reset();
          controller_id = -1;
          open_any_controller();
        }
        break;
      default:
        break;
    }
  }

  // The pad bit of a key, or 0 for keys the game does not read.
  static int key_bit(SDL_Scancode key) {
    switch (key) {
      case SDL_SCANCODE_DOWN:
      case SDL_SCANCODE_KP_2:
        return pad::down;
      case SDL_SCANCODE_LEFT:
      case SDL_SCANCODE_KP_4:
        return pad::left;
      case SDL_SCANCODE_RIGHT:
      case SDL_SCANCODE_KP_6:
        return pad::right;
      case SDL_SCANCODE_UP:
      case SDL_SCANCODE_KP_8:
        return pad::up;
      case SDL_SCANCODE_Z:
        return pad::button1;
      case SDL_SCANCODE_X:
        return pad::button2;
      case SDL_SCANCODE_C:
        return pad::button3;
      case SDL_SCANCODE_A:
        return pad::button4;
      case SDL_SCANCODE_S:
        return pad::button5;
      case SDL_SCANCODE_D:
        return pad::button6;
      case SDL_SCANCODE_Q:
        return pad::button7;
      case SDL_SCANCODE_W:
        return pad::button8;
      case SDL_SCANCODE_ESCAPE:
        return pad::button9;
      case SDL_SCANCODE_SPACE:
        return pad::button10;
      default:
        return 0;
    }
  }

  // Keys held now, plus keys pressed since the last reading even if already
  // released: the game reads the keyboard once a frame, and a quick tap that
  // falls between two readings would otherwise be lost.
  int keyboard_bits() {
    int numkeys = 0;
    const Uint8* keys = SDL_GetKeyboardState(&numkeys);
    int bits = tapped_keys;
    tapped_keys = 0;
    for (int key = 0; key < numkeys; ++key) {
      if (keys[key] != 0) bits |= key_bit(static_cast<SDL_Scancode>(key));
    }
    return bits;
  }

  int controller_bits() const {
    SDL_GameController* pad = controller.get();
    if (pad == nullptr) return 0;
    const auto held = [pad](SDL_GameControllerButton b) {
      return SDL_GameControllerGetButton(pad, b) != 0;
    };
    const int x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
    const int y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
    int bits = 0;
    if (y > stick_threshold || held(SDL_CONTROLLER_BUTTON_DPAD_DOWN)) bits |= pad::down;
    if (x < -stick_threshold || held(SDL_CONTROLLER_BUTTON_DPAD_LEFT)) bits |= pad::left;
    if (x > stick_threshold || held(SDL_CONTROLLER_BUTTON_DPAD_RIGHT)) bits |= pad::right;
    if (y < -stick_threshold || held(SDL_CONTROLLER_BUTTON_DPAD_UP)) bits |= pad::up;
    // Button n of the pad sets bit 1 << (n + 3).
    const struct {
      SDL_GameControllerButton button;
      int number;
    } buttons[] = {
        {SDL_CONTROLLER_BUTTON_A, 1},
        {SDL_CONTROLLER_BUTTON_B, 2},
        {SDL_CONTROLLER_BUTTON_X, 3},
        {SDL_CONTROLLER_BUTTON_Y, 4},
        {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 5},
        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 6},
        {SDL_CONTROLLER_BUTTON_BACK, 7},
        {SDL_CONTROLLER_BUTTON_START, 9},
    };
    for (const auto& b : buttons) {
      if (held(b.button)) bits |= 1 << (b.number + 3);
    }
    return bits;
  }

  // Shows the screen in the window and remembers how window points map back
  // onto the screen for the mouse.
  void present() {
    settle();
    if (sharing_window_pixels()) {
      SDL_UpdateWindowSurface(window.get());
      return;
    }
    SDL_Surface* out = SDL_GetWindowSurface(window.get());
    if (out == nullptr) return;
    const ScreenPlacement placed = place_screen(out->w, out->h, screen_width, screen_height);
    SDL_Rect shown{placed.x, placed.y, placed.width, placed.height};
    mouse_origin_x = static_cast<float>(shown.x);
    mouse_origin_y = static_cast<float>(shown.y);
    mouse_factor_x = static_cast<float>(screen_width) / static_cast<float>(shown.w);
    mouse_factor_y = static_cast<float>(screen_height) / static_cast<float>(shown.h);
    // The bars beside a screen that does not fill the window must be black.
    if (shown.w != out->w || shown.h != out->h) {
      SDL_FillRect(out, nullptr, SDL_MapRGB(out->format, 0, 0, 0));
    }
    if (shown.w == screen_width && shown.h == screen_height) {
      SDL_BlitSurface(frame.get(), nullptr, out, &shown);
    } else {
      SDL_BlitScaled(frame.get(), nullptr, out, &shown);
    }
    SDL_UpdateWindowSurface(window.get());
    if (out->w == screen_width && out->h == screen_height &&
        out->format->format == frame->format->format && out->pitch == frame->pitch) {
      frame->pixels = out->pixels;  // the same pixels now: share from here on
    }
  }

  // While the window is exactly the screen's size the screen's pixels are
  // the window's own (X shared memory): every draw lands in the window and
  // the flip copies nothing, which saved a third of the processor time of a
  // frame. The window's pixels stay valid until SDL makes new ones, which
  // it does only after the window changes; every window event and every
  // switch of full screen therefore stops the sharing first, taking a copy
  // of the screen back into its own buffer.
  bool sharing_window_pixels() const { return frame && frame->pixels != own_pixels; }

  void stop_sharing() {
    if (!sharing_window_pixels()) return;
    SDL_RenderFlush(renderer.get());
    std::memcpy(own_pixels, frame->pixels, static_cast<std::size_t>(frame->pitch) * frame->h);
    frame->pixels = own_pixels;
  }

  int draw_texture(SDL_Texture* texture, bool opaque, const SDL_Rect& source,
                   const SDL_FRect& target, double degrees = 0.0,
                   SDL_RendererFlip flip = SDL_FLIP_NONE, bool covers_screen = false) {
    prepare_texture(texture, opaque);
    return drawing(
        [&] {
          return SDL_RenderCopyExF(renderer.get(), texture, &source, &target, degrees, nullptr,
                                   flip) == 0
                     ? 0
                     : -1;
        },
        covers_screen);
  }

  // One image cell drawn into `target` (screen pixels), turned by `degrees`
  // clockwise about its centre, flipped as asked.
  int draw_image(const Image& image, bool transparent, const SDL_FRect& target, double degrees,
                 SDL_RendererFlip flip) {
    Sheet& sheet = *image.sheet;
    SDL_Texture* texture = texture_of(sheet, transparent);
    if (texture == nullptr) return -1;
    const bool opaque = is_opaque(sheet, texture);
    const bool full_strength = blend_mode != blend_subtract && current_alpha() == 255;
    const bool plain = degrees == 0.0 && flip == SDL_FLIP_NONE &&
                       target.w == static_cast<float>(image.source.w) &&
                       target.h == static_cast<float>(image.source.h) &&
                       target.x == std::floor(target.x) && target.y == std::floor(target.y);
    if (plain && full_strength && texture == sheet.see_through.get() && sheet.runs) {
      return drawing([&] {
        SDL_RenderFlush(renderer.get());
        SDL_SetClipRect(frame.get(), &clip);
        SDL_Rect source = image.source;
        SDL_Rect place{static_cast<int>(target.x), static_cast<int>(target.y), 0, 0};
        return SDL_BlitSurface(sheet.runs.get(), &source, frame.get(), &place) == 0 ? 0 : -1;
      });
    }
    const bool covers_screen = opaque && full_strength && degrees == 0.0 &&
                               clip_is_whole_screen() && target.x <= 0.0f && target.y <= 0.0f &&
                               target.x + target.w >= static_cast<float>(screen_width) &&
                               target.y + target.h >= static_cast<float>(screen_height);
    return draw_texture(texture, opaque, image.source, target, degrees, flip, covers_screen);
  }

  int fill_spans(const std::vector<Span>& spans) {
    std::vector<SDL_Rect> rects;
    rects.reserve(spans.size());
    for (const Span& s : spans) {
      if (s.x2 >= s.x1) rects.push_back(SDL_Rect{s.x1, s.y, s.x2 - s.x1 + 1, 1});
    }
    if (rects.empty()) return 0;
    return SDL_RenderFillRects(renderer.get(), rects.data(), static_cast<int>(rects.size())) == 0
               ? 0
               : -1;
  }

  int load_sheet(const std::string& path, std::shared_ptr<Sheet>& sheet);
  // A texture of solid pixels in the screen's own layout, so that drawing it
  // without blending is a plain copy.
  sdl::Ptr<SDL_Texture> make_solid_texture(SDL_Surface* pixels);
  // The texture to draw the sheet with; null when it cannot be made.
  SDL_Texture* texture_of(Sheet& sheet, bool transparent);
  static bool is_opaque(const Sheet& sheet, const SDL_Texture* texture) {
    return texture != nullptr && texture == sheet.opaque.get();
  }
};

namespace {

// The file's pixels as ARGB8888, or null.
sdl::Ptr<SDL_Surface> decode_argb(const std::string& path) {
  sdl::Ptr<SDL_Surface> loaded(IMG_Load(native_path(path).c_str()));
  if (!loaded) return nullptr;
  return sdl::Ptr<SDL_Surface>(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ARGB8888, 0));
}

sdl::Ptr<SDL_Texture> make_texture(SDL_Renderer* renderer, SDL_Surface* pixels) {
  sdl::Ptr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer, pixels));
  if (texture) SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeNearest);
  return texture;
}

void make_solid(SDL_Surface* pixels) {
  for (int y = 0; y < pixels->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) + y * pixels->pitch);
    for (int x = 0; x < pixels->w; ++x) row[x] |= 0xFF000000U;
  }
}

}  // namespace

sdl::Ptr<SDL_Texture> SdlKit::Impl::make_solid_texture(SDL_Surface* pixels) {
  if (pixels->format->format == frame->format->format) return make_texture(renderer.get(), pixels);
  const sdl::Ptr<SDL_Surface> same(SDL_ConvertSurface(pixels, frame->format, 0));
  return same ? make_texture(renderer.get(), same.get()) : nullptr;
}

// Decodes the file and builds its texture, turning the colour-key colour
// into transparent pixels.
int SdlKit::Impl::load_sheet(const std::string& path, std::shared_ptr<Sheet>& sheet) {
  if (!ready()) return -1;
  const std::optional<FileStamp> stamp = stamp_of(path);
  std::shared_ptr<Sheet> kept = std::move(released);
  if (kept && stamp && kept->path == path && kept->trans_colour == trans_colour &&
      kept->stamp == *stamp) {
    sheet = std::move(kept);
    return 0;
  }
  sdl::Ptr<SDL_Surface> pixels = decode_argb(path);
  if (!pixels) return -1;
  const Uint32 key = static_cast<Uint32>(trans_colour & 0xFFFFFF);
  bool see_through = false;
  for (int y = 0; y < pixels->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels->pixels) + y * pixels->pitch);
    for (int x = 0; x < pixels->w; ++x) {
      if ((row[x] & 0xFFFFFFU) == key) row[x] = key;  // alpha 0
      if ((row[x] >> 24) != 0xFFU) see_through = true;
    }
  }
  auto made = std::make_shared<Sheet>();
  made->path = path;
  made->width = pixels->w;
  made->height = pixels->h;
  made->trans_colour = trans_colour;
  if (stamp) made->stamp = *stamp;
  if (see_through) {
    made->see_through = make_texture(renderer.get(), pixels.get());
    if (!made->see_through) return -1;
    SDL_SetSurfaceBlendMode(pixels.get(), SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceRLE(pixels.get(), 1);
    made->runs = std::move(pixels);
  } else {
    made->opaque = make_solid_texture(pixels.get());
    if (!made->opaque) return -1;
  }
  sheet = std::move(made);
  return 0;
}

SDL_Texture* SdlKit::Impl::texture_of(Sheet& sheet, bool transparent) {
  if (transparent && sheet.see_through) return sheet.see_through.get();
  if (!sheet.opaque) {
    sdl::Ptr<SDL_Surface> pixels = decode_argb(sheet.path);
    if (pixels) {
      make_solid(pixels.get());
      sheet.opaque = make_solid_texture(pixels.get());
    }
  }
  return sheet.opaque ? sheet.opaque.get() : sheet.see_through.get();
}

SdlKit::SdlKit() : impl_(std::make_unique<Impl>()) {}
SdlKit::~SdlKit() = default;

// --- set-up -----------------------------------------------------------------

int SdlKit::kit_set_window_icon(int) {
  return 0;
}  // the desktop file supplies the icon

int SdlKit::kit_set_window_text(const std::string& title) {
  impl_->title = title;
  if (impl_->window) SDL_SetWindowTitle(impl_->window.get(), title.c_str());
  return 0;
}

int SdlKit::kit_set_graph_mode(int width, int height, int colour_bits, int) {
  if (impl_->ready() || width <= 0 || height <= 0) return -1;
  impl_->screen_width = width;
  impl_->screen_height = height;
  impl_->colour_bits = colour_bits;
  impl_->clip = SDL_Rect{0, 0, width, height};
  return 0;
}

int SdlKit::ChangeWindowMode(int windowed) {
  impl_->set_full_screen(windowed == 0);
  return 0;
}

// Stored only: the kit keeps no log, always runs, and reads loose files.
int SdlKit::kit_set_log_enabled(int) {
  return 0;
}
int SdlKit::kit_set_always_run(int) {
  return 0;
}
int SdlKit::kit_set_archive_enabled(int) {
  return 0;
}
int SdlKit::kit_set_archive_extension(const std::string&) {
  return 0;
}
int SdlKit::kit_set_archive_key(const std::string&) {
  return 0;
}

int SdlKit::kit_init() {
  Impl& k = *impl_;
  if (k.ready()) return 0;
  if (!k.start_video()) return -1;
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (k.full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  k.window.reset(SDL_CreateWindow(k.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  k.screen_width, k.screen_height, flags));
  if (!k.window || !k.open_renderer()) {
    std::fprintf(stderr, "vertil: cannot open a window: %s\n", SDL_GetError());
    k.shut_down();
    return -1;
  }
  SDL_SetRenderDrawColor(k.renderer.get(), 0, 0, 0, 255);
  SDL_RenderClear(k.renderer.get());
  k.clip = SDL_Rect{0, 0, k.screen_width, k.screen_height};
  k.apply_clip();
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);

  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) k.open_any_controller();
  k.audio.open();  // without a device the game runs silent

  const auto clock = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  // VERTIL_SEED makes a game repeatable, for tests that photograph it.
  const char* seed = SDL_getenv("VERTIL_SEED");
  k.random.seed_with(seed != nullptr ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10))
                                     : static_cast<std::uint32_t>(clock ^ (clock >> 32)));
  k.closed = false;
  return 0;
}

int SdlKit::kit_end() {
  impl_->shut_down();
  impl_->closed = true;
  return 0;
}

WindowHandle SdlKit::kit_main_window() {
  return impl_->window.get();
}

int SdlKit::ProcessMessage() {
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) k.handle(event);
  return k.closed ? -1 : 0;
}

MessageBoxAnswer SdlKit::kit_message_box(WindowHandle owner, const std::string& text,
                                         const std::string& caption, MessageBoxButtons buttons) {
  constexpr int id_yes = 1;
  constexpr int id_no = 2;
  constexpr int id_ok = 3;
  const bool yes_no = buttons == MessageBoxButtons::yes_no;
  const SDL_MessageBoxButtonData yes_no_buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, id_yes, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, id_no, "No"},
  };
  const SDL_MessageBoxButtonData ok_button[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, id_ok,
       "OK"},
  };
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION;
  data.window = static_cast<SDL_Window*>(owner);
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = yes_no ? 2 : 1;
  data.buttons = yes_no ? yes_no_buttons : ok_button;

  const MessageBoxAnswer fallback = yes_no ? MessageBoxAnswer::no : MessageBoxAnswer::ok;
  int pressed = -1;
  if (SDL_ShowMessageBox(&data, &pressed) != 0) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return fallback;
  }
  switch (pressed) {
    case id_yes:
      return MessageBoxAnswer::yes;
    case id_no:
      return MessageBoxAnswer::no;
    case id_ok:
      return MessageBoxAnswer::ok;
    default:  // closed without a button
      return fallback;
  }
}

// --- screen -------------------------------------------------------------------

int SdlKit::kit_set_draw_screen(int) {
  return 0;
}  // always the back buffer

int SdlKit::kit_get_screen_state(int& width, int& height, int& colour_bits) {
  width = impl_->screen_width;
  height = impl_->screen_height;
  colour_bits = impl_->colour_bits;
  return 0;
}

int SdlKit::kit_clear_screen() {
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  k.clear_pending = true;
  return 0;
}

int SdlKit::kit_flip_screen() {
  if (!impl_->ready()) return -1;
  impl_->present();
  return 0;
}

int SdlKit::kit_set_draw_area(int x1, int y1, int x2, int y2) {
  Impl& k = *impl_;
  const int left = std::clamp(x1, 0, k.screen_width);
  const int top = std::clamp(y1, 0, k.screen_height);
  const int right = std::clamp(x2, left, k.screen_width);
  const int bottom = std::clamp(y2, top, k.screen_height);
  k.clip = SDL_Rect{left, top, right - left, bottom - top};
  if (k.clip.w == 0 || k.clip.h == 0) {
    // SDL reads an empty rectangle as "no clipping"; a one-pixel area off
    // the screen clips everything instead.
    k.clip = SDL_Rect{k.screen_width, k.screen_height, 1, 1};
  }
  k.apply_clip();
  return 0;
}

int SdlKit::kit_set_blend(int mode, int level) {
  if (mode != blend_none && mode != blend_alpha && mode != blend_subtract) return -1;
  impl_->blend_mode = mode;
  impl_->blend_level = std::clamp(level, 0, 255);
  return 0;
}

int SdlKit::kit_set_trans_color(int red, int green, int blue) {
  impl_->trans_colour = kit_get_color(red, green, blue);
  return 0;
}

int SdlKit::kit_get_color(int red, int green, int blue) {
  return (std::clamp(red, 0, 255) << 16) | (std::clamp(green, 0, 255) << 8) |
         std::clamp(blue, 0, 255);
}

// --- images -------------------------------------------------------------------

int SdlKit::kit_load_image(const std::string& path, int) {
  Impl& k = *impl_;
  std::shared_ptr<Sheet> sheet;
  if (k.load_sheet(path, sheet) != 0) return -1;
  const int handle = k.next_image++;
  const SDL_Rect whole{0, 0, sheet->width, sheet->height};
  k.images.emplace(handle, Image{std::move(sheet), whole});
  return handle;
}

int SdlKit::kit_load_div_image(const std::string& path, int count, int columns, int, int cell_width,
                               int cell_height, int* handles, int) {
  Impl& k = *impl_;
  if (handles == nullptr || count <= 0) return -1;
  std::fill(handles, handles + count, -1);
  if (columns <= 0 || cell_width <= 0 || cell_height <= 0) return -1;
  std::shared_ptr<Sheet> sheet;
  if (k.load_sheet(path, sheet) != 0) return -1;
  const int rows_needed = (count + columns - 1) / columns;
  if (std::min(count, columns) * cell_width > sheet->width ||
      rows_needed * cell_height > sheet->height) {
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    const SDL_Rect cell{(i % columns) * cell_width, (i / columns) * cell_height, cell_width,
                        cell_height};
    handles[i] = k.next_image++;
    k.images.emplace(handles[i], Image{sheet, cell});
  }
  return 0;
}

int SdlKit::kit_get_image_size(int handle, int& width, int& height) {
  const Image* image = impl_->find_image(handle);
  if (image == nullptr) return -1;
  width = image->source.w;
  height = image->source.h;
  return 0;
}

int SdlKit::kit_delete_image(int handle, int) {
  Impl& k = *impl_;
  const auto it = k.images.find(handle);
  if (it == k.images.end()) return -1;
  if (it->second.sheet.use_count() == 1) k.released = std::move(it->second.sheet);
  k.images.erase(it);
  return 0;
}

// --- drawing ------------------------------------------------------------------

int SdlKit::kit_draw_image(int x, int y, int handle, int transparent) {
  Impl& k = *impl_;
  const Image* image = k.find_image(handle);
  if (image == nullptr || !k.ready()) return -1;
  const SDL_FRect target{static_cast<float>(x), static_cast<float>(y),
                         static_cast<float>(image->source.w), static_cast<float>(image->source.h)};
  return k.draw_image(*image, transparent != 0, target, 0.0, SDL_FLIP_NONE);
}

int SdlKit::kit_draw_image_rotated(int x, int y, double scale, double angle, int handle,
                                   int transparent, int mirrored) {
  Impl& k = *impl_;
  const Image* image = k.find_image(handle);
  if (image == nullptr || !k.ready()) return -1;
  const auto w = static_cast<float>(image->source.w * scale);
  const auto h = static_cast<float>(image->source.h * scale);
  const SDL_FRect target{static_cast<float>(x) - w / 2.0f, static_cast<float>(y) - h / 2.0f, w, h};
  const double degrees = angle * 180.0 / std::numbers::pi;
  return k.draw_image(*image, transparent != 0, target, degrees,
                      mirrored != 0 ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
}

int SdlKit::kit_draw_image_quad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                                int handle, int transparent) {
  Impl& k = *impl_;
  const Image* image = k.find_image(handle);
  if (image == nullptr || !k.ready()) return -1;
  // Most quads are unturned rectangles (screens, panels, unrotated pieces):
  // a plain copy fills the same pixels and is far cheaper than triangles.
  if (x1 == x4 && x2 == x3 && y1 == y2 && y3 == y4 && x1 != x2 && y1 != y4) {
    const int flip = (x2 < x1 ? SDL_FLIP_HORIZONTAL : 0) | (y4 < y1 ? SDL_FLIP_VERTICAL : 0);
    const SDL_FRect target{
        static_cast<float>(std::min(x1, x2)), static_cast<float>(std::min(y1, y4)),
        static_cast<float>(std::abs(x2 - x1)), static_cast<float>(std::abs(y4 - y1))};
    return k.draw_image(*image, transparent != 0, target, 0.0, static_cast<SDL_RendererFlip>(flip));
  }
  SDL_Texture* texture = k.texture_of(*image->sheet, transparent != 0);
  if (texture == nullptr) return -1;
  k.prepare_texture(texture, Impl::is_opaque(*image->sheet, texture));
  const float tw = static_cast<float>(image->sheet->width);
  const float th = static_cast<float>(image->sheet->height);
  const float u0 = static_cast<float>(image->source.x) / tw;
  const float v0 = static_cast<float>(image->source.y) / th;
  const float u1 = static_cast<float>(image->source.x + image->source.w) / tw;
  const float v1 = static_cast<float>(image->source.y + image->source.h) / th;
  const SDL_Color c{255, 255, 255, k.current_alpha()};
  const auto f = [](int v) { return static_cast<float>(v); };
  const SDL_Vertex corners[4] = {
      {{f(x1), f(y1)}, c, {u0, v0}},
      {{f(x2), f(y2)}, c, {u1, v0}},
      {{f(x3), f(y3)}, c, {u1, v1}},
      {{f(x4), f(y4)}, c, {u0, v1}},
  };
  const int order[6] = {0, 1, 2, 0, 2, 3};
  return k.drawing([&] {
    return SDL_RenderGeometry(k.renderer.get(), texture, corners, 4, order, 6) == 0 ? 0 : -1;
  });
}

int SdlKit::kit_draw_box(int x1, int y1, int x2, int y2, int colour, int fill) {
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  k.prepare_colour(colour);
  const int left = std::min(x1, x2);
  const int right = std::max(x1, x2);
  const int top = std::min(y1, y2);
  const int bottom = std::max(y1, y2);
  const int w = right - left;
  const int h = bottom - top;
  if (w <= 0 || h <= 0) return 0;
  if (fill != 0 || w <= 2 || h <= 2) {
    const SDL_Rect box{left, top, w, h};
    return k.drawing([&] { return SDL_RenderFillRect(k.renderer.get(), &box) == 0 ? 0 : -1; });
  }
  // Four edges that do not overlap, so a blended outline touches each
  // pixel once.
  const SDL_Rect edges[4] = {
      {left, top, w, 1},
      {left, bottom - 1, w, 1},
      {left, top + 1, 1, h - 2},
      {right - 1, top + 1, 1, h - 2},
  };
  return k.drawing([&] { return SDL_RenderFillRects(k.renderer.get(), edges, 4) == 0 ? 0 : -1; });
}

int SdlKit::kit_draw_circle(int x, int y, int radius, int colour, int fill) {
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  k.prepare_colour(colour);
  const std::vector<Span> spans =
      fill != 0 ? filled_circle_spans(x, y, radius) : circle_outline_spans(x, y, radius);
  return k.drawing([&] { return k.fill_spans(spans); });
}

int SdlKit::kit_draw_triangle(int x1, int y1, int x2, int y2, int x3, int y3, int colour,
                              int fill) {
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  k.prepare_colour(colour);
  if (fill == 0) {
    const SDL_Point corners[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x1, y1}};
    return k.drawing(
        [&] { return SDL_RenderDrawLines(k.renderer.get(), corners, 4) == 0 ? 0 : -1; });
  }
  const SDL_Color c = k.vertex_colour(colour);
  const auto f = [](int v) { return static_cast<float>(v); };
  const SDL_Vertex corners[3] = {
      {{f(x1), f(y1)}, c, {0, 0}}, {{f(x2), f(y2)}, c, {0, 0}}, {{f(x3), f(y3)}, c, {0, 0}}};
  return k.drawing([&] {
    return SDL_RenderGeometry(k.renderer.get(), nullptr, corners, 3, nullptr, 0) == 0 ? 0 : -1;
  });
}

int SdlKit::kit_draw_line(int x1, int y1, int x2, int y2, int colour, int thickness) {
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  k.prepare_colour(colour);
  if (thickness <= 1) {
    return k.drawing(
        [&] { return SDL_RenderDrawLine(k.renderer.get(), x1, y1, x2, y2) == 0 ? 0 : -1; });
  }
  // A thick line is a quad around the segment, half the thickness on each
  // side, drawn through the pixel centres.
  const double dx = x2 - x1;
  const double dy = y2 - y1;
  const double length = std::hypot(dx, dy);
  if (length == 0.0) return 0;
  const auto nx = static_cast<float>(-dy / length * thickness / 2.0);
  const auto ny = static_cast<float>(dx / length * thickness / 2.0);
  const SDL_Color c = k.vertex_colour(colour);
  const float ax = static_cast<float>(x1) + 0.5f, ay = static_cast<float>(y1) + 0.5f;
  const float bx = static_cast<float>(x2) + 0.5f, by = static_cast<float>(y2) + 0.5f;
  const SDL_Vertex corners[4] = {{{ax + nx, ay + ny}, c, {0, 0}},
                                 {{bx + nx, by + ny}, c, {0, 0}},
                                 {{bx - nx, by - ny}, c, {0, 0}},
                                 {{ax - nx, ay - ny}, c, {0, 0}}};
  const int order[6] = {0, 1, 2, 0, 2, 3};
  return k.drawing([&] {
    return SDL_RenderGeometry(k.renderer.get(), nullptr, corners, 4, order, 6) == 0 ? 0 : -1;
  });
}

// --- fonts --------------------------------------------------------------------

int SdlKit::kit_create_font(const std::string& face, int size, int, int type, int, int edge_size,
                            int italic, int, int) {
  return impl_->text.create_font(face, size, type, edge_size, italic != 0);
}

int SdlKit::kit_draw_text(int x, int y, const std::string& text, int colour, int font,
                          int edge_colour, int) {
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  const sdl::Text::Rendered shown =
      k.text.render(k.renderer.get(), text, colour, font, edge_colour);
  if (shown.texture == nullptr) return text.empty() && k.text.width(text, font) == 0 ? 0 : -1;
  const SDL_Rect source{0, 0, shown.width, shown.height};
  const SDL_FRect target{static_cast<float>(x - shown.offset),
                         static_cast<float>(y - shown.offset - shown.rise),
                         static_cast<float>(shown.width), static_cast<float>(shown.height)};
  return k.draw_texture(shown.texture, false, source, target);
}

int SdlKit::kit_text_width(const std::string& text, int length, int font, int) {
  const std::size_t bytes =
      length < 0 ? text.size() : std::min(text.size(), static_cast<std::size_t>(length));
  return impl_->text.width(text.substr(0, bytes), font);
}

// --- input --------------------------------------------------------------------

int SdlKit::kit_get_pad_state(int input_type) {
  Impl& k = *impl_;
  if (!k.ready()) return 0;
  int bits = 0;
  if ((input_type & 0x1000) != 0) bits |= k.keyboard_bits();
  if ((input_type & 0x1) != 0) bits |= k.controller_bits();
  return bits;
}

int SdlKit::kit_get_mouse_buttons() {
  if (!impl_->ready()) return 0;
  const Uint32 state = SDL_GetMouseState(nullptr, nullptr);
  int bits = 0;
  if ((state & SDL_BUTTON_LMASK) != 0) bits |= 1;
  if ((state & SDL_BUTTON_RMASK) != 0) bits |= 2;
  if ((state & SDL_BUTTON_MMASK) != 0) bits |= 4;
  return bits;
}

int SdlKit::kit_get_mouse_point(int& x, int& y) {
  Impl& k = *impl_;
  if (!k.ready()) {
    x = 0;
    y = 0;
    return -1;
  }
  int wx = 0;
  int wy = 0;
  SDL_GetMouseState(&wx, &wy);
  const float sx = (static_cast<float>(wx) - k.mouse_origin_x) * k.mouse_factor_x;
  const float sy = (static_cast<float>(wy) - k.mouse_origin_y) * k.mouse_factor_y;
  x = std::clamp(static_cast<int>(std::floor(sx)), 0, k.screen_width - 1);
  y = std::clamp(static_cast<int>(std::floor(sy)), 0, k.screen_height - 1);
  return 0;
}

int SdlKit::kit_get_mouse_wheel() {
  const int notches = impl_->wheel;
  impl_->wheel = 0;
  return notches;
}

// --- time and chance ------------------------------------------------------------

int SdlKit::kit_now_ms(int) {
  return static_cast<int>(SDL_GetTicks());
}

void SdlKit::kit_wait_until_ms(int until_ms) {
  for (;;) {
    const int left = until_ms - static_cast<int>(SDL_GetTicks());
    if (left <= 0) return;
    SDL_Delay(static_cast<Uint32>(left));
  }
}

int SdlKit::kit_get_rand(int max) {
  return impl_->random.below_or_equal(max);
}

void SdlKit::kit_seed_rand(std::uint32_t seed) {
  impl_->random.seed_with(seed);
}

LocalTime SdlKit::kit_local_time() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm parts{};
  localtime_r(&seconds, &parts);
  LocalTime time;
  time.year = static_cast<std::uint16_t>(parts.tm_year + 1900);
  time.month = static_cast<std::uint16_t>(parts.tm_mon + 1);
  time.day_of_week = static_cast<std::uint16_t>(parts.tm_wday);
  time.day = static_cast<std::uint16_t>(parts.tm_mday);
  time.hour = static_cast<std::uint16_t>(parts.tm_hour);
  time.minute = static_cast<std::uint16_t>(parts.tm_min);
  time.second = static_cast<std::uint16_t>(std::min(parts.tm_sec, 59));
  time.milliseconds = static_cast<std::uint16_t>(ms.count());
  return time;
}

// --- sound --------------------------------------------------------------------

int SdlKit::kit_load_sound(const std::string& path, int buffers, int) {
  return impl_->audio.load_sound(path, buffers);
}

int SdlKit::kit_play_sound(int handle, int play_type, int) {
  return impl_->audio.play_sound(handle, play_type);
}

int SdlKit::kit_play_music(const std::string& path, int play_type) {
  return impl_->audio.play_music(path, play_type);
}

int SdlKit::kit_stop_music() {
  return impl_->audio.stop_music();
}

// --- cursors ------------------------------------------------------------------

std::intptr_t SdlKit::kit_system_cursor(const std::string& name) {
  Impl& k = *impl_;
  if (!k.ready()) return 0;
  const auto known = k.cursors.find(name);
  if (known != k.cursors.end()) return reinterpret_cast<std::intptr_t>(known->second.get());
  static const std::map<std::string, SDL_SystemCursor> kinds = {
      {"arrow", SDL_SYSTEM_CURSOR_ARROW},
      {"hand", SDL_SYSTEM_CURSOR_HAND},
      {"ibeam", SDL_SYSTEM_CURSOR_IBEAM},
      {"wait", SDL_SYSTEM_CURSOR_WAIT},
      {"crosshair", SDL_SYSTEM_CURSOR_CROSSHAIR}};
  const auto kind = kinds.find(name);
  if (kind == kinds.end()) return 0;
  sdl::Ptr<SDL_Cursor> cursor(SDL_CreateSystemCursor(kind->second));
  if (!cursor) return 0;
  const auto value = reinterpret_cast<std::intptr_t>(cursor.get());
  k.cursors.emplace(name, std::move(cursor));
  return value;
}

int SdlKit::kit_set_cursor(std::intptr_t cursor) {
  Impl& k = *impl_;
  for (const auto& [name, owned] : k.cursors) {
    if (reinterpret_cast<std::intptr_t>(owned.get()) == cursor) {
      SDL_SetCursor(owned.get());
      return 0;
    }
  }
  return -1;
}

// --- test hooks ---------------------------------------------------------------

bool SdlKit::read_pixel(int x, int y, int& red, int& green, int& blue) {
  Impl& k = *impl_;
  if (!k.ready() || x < 0 || y < 0 || x >= k.screen_width || y >= k.screen_height) return false;
  k.settle();
  const Uint32 pixel = k.pixel_row(y)[x];
  red = static_cast<int>((pixel >> 16) & 0xFF);
  green = static_cast<int>((pixel >> 8) & 0xFF);
  blue = static_cast<int>(pixel & 0xFF);
  return true;
}

bool SdlKit::read_window_pixel(int x, int y, int& red, int& green, int& blue) {
  Impl& k = *impl_;
  if (!k.ready()) return false;
  SDL_Surface* out = SDL_GetWindowSurface(k.window.get());
  if (out == nullptr || x < 0 || y < 0 || x >= out->w || y >= out->h) return false;
  if (out->format->BytesPerPixel != 4) return false;
  const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(out->pixels) +
                                                    static_cast<std::ptrdiff_t>(y) * out->pitch);
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(row[x], out->format, &r, &g, &b);
  red = r;
  green = g;
  blue = b;
  return true;
}

bool SdlKit::window_pixel_size(int& width, int& height) {
  Impl& k = *impl_;
  SDL_Surface* out = k.ready() ? SDL_GetWindowSurface(k.window.get()) : nullptr;
  if (out == nullptr) return false;
  width = out->w;
  height = out->h;
  return true;
}

int SdlKit::save_screen_png(const std::string& path) {
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  k.settle();
  sdl::Ptr<SDL_Surface> shot(SDL_DuplicateSurface(k.frame.get()));
  if (!shot) return -1;
  make_solid(shot.get());
  return IMG_SavePNG(shot.get(), native_path(path).c_str()) == 0 ? 0 : -1;
}

bool SdlKit::is_full_screen() const {
  return impl_->full_screen;
}

std::size_t SdlKit::cached_text_count() const {
  return impl_->text.cached_strings();
}

}  // namespace vertil
