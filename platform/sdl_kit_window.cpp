#include "platform/sdl_kit.h"

#include <SDL.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "platform/file_pages.h"
#include "platform/screen_placement.h"
#include "platform/sdl_kit_state.h"
#include "platform/sdl_window_manager.h"
#include "platform/session_bus.h"
#include "platform/whole_scale.h"

namespace vertil {

namespace {

// The icon the window shows: the generated one, in the size window managers
// scale best from for a title bar and a task list.
constexpr const char* icon_path = "data/icon/64x64/vertil.png";

// A picture not drawn for three seconds (at 60 frames a second) lets go of
// its pixels: the screen it belonged to has gone. Coming back to it costs
// one decoding, a few milliseconds in one frame.
constexpr std::uint64_t unused_flips_before_release = 180;
constexpr std::uint64_t sweep_every_flips = 60;
// A second into the game the libraries have started and the first screen
// has drawn: most of the library pages read so far are not needed again.
constexpr std::uint64_t flips_before_dropping_start_pages = 60;

// Blackens what the shown screen leaves of the window: up to four bars.
void fill_bars(SDL_Surface* out, const SDL_Rect& shown) {
  const Uint32 black = SDL_MapRGB(out->format, 0, 0, 0);
  const SDL_Rect bars[4] = {
      {0, 0, out->w, shown.y},
      {0, shown.y + shown.h, out->w, out->h - shown.y - shown.h},
      {0, shown.y, shown.x, shown.h},
      {shown.x + shown.w, shown.y, out->w - shown.x - shown.w, shown.h},
  };
  for (const SDL_Rect& bar : bars) {
    if (bar.w > 0 && bar.h > 0) SDL_FillRect(out, &bar, black);
  }
}

// Pictures are decoded and let go while the game runs, in blocks of up to a
// few megabytes. Left to itself the C library moves its threshold for
// mapping a block on its own up to the largest block freed, after which such
// blocks come from the common heap and what they leave there stays resident
// (megabytes, against a peak of a few tens). Fixed, every large block is
// mapped on its own and returned whole when freed.
void keep_large_blocks_apart() {
  constexpr int own_mapping_from = 256 * 1024;
  mallopt(M_MMAP_THRESHOLD, own_mapping_from);
  // SDL's threads and the faces' look-up would each have a heap of their
  // own, whose freed blocks stay resident apart from the main one's.
  mallopt(M_ARENA_MAX, 1);
}

}  // namespace

void SdlKit::Impl::shut_down() {
  audio.close();
  cursors.clear();
  controller.reset();
  controller_id = -1;
  text.release_all();
  read_ahead.clear();  // its thread, if any, was joined just now
  text_widths.clear();
  turned.clear();
  images.clear();
  released.reset();
  renderer.reset();
  frame.reset();
  own_buffer.reset();
  window.reset();
  covering_display = false;
  devices_open = false;
  box_text.release_all();
  box_font = -1;
  if (video_started) {
    SDL_Quit();
    video_started = false;
  }
}

Uint32 SdlKit::Impl::frame_format() const {
  const SDL_Surface* out = SDL_GetWindowSurface(window.get());
  if (out != nullptr && out->format->BytesPerPixel == 4 && out->format->Rmask == 0xFF0000U &&
      out->format->Gmask == 0xFF00U && out->format->Bmask == 0xFFU) {
    return out->format->format;
  }
  return SDL_PIXELFORMAT_ARGB8888;
}

bool SdlKit::Impl::open_renderer() {
  const Uint32 format = frame_format();
  SDL_Surface* out = SDL_GetWindowSurface(window.get());
  // Drawn straight into the window from the first frame when it can be, so
  // the screen's own buffer is never made while the window keeps its size.
  void* pixels = out != nullptr && out->format->format == format && can_share(out) ? out->pixels
                                                                                   : own_pixels();
  frame.reset(SDL_CreateRGBSurfaceWithFormatFrom(pixels, screen_width, screen_height, 32,
                                                 screen_width * 4, format));
  if (!frame) return false;
  SDL_SetSurfaceBlendMode(frame.get(), SDL_BLENDMODE_NONE);
  renderer.reset(SDL_CreateSoftwareRenderer(frame.get()));
  changes = ScreenChanges(PixelRect{0, 0, screen_width, screen_height});
  return ready();
}

void SdlKit::Impl::set_hints() {
  // SDL turns SIGINT and SIGTERM into a quit event only with its handlers
  // in place; a closing signal must end the game like the close button.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
  // The close button is the window's own event, which a message box on
  // screen answers and the game otherwise ends on; a quit event then only
  // ever means such a signal.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // The finished screen goes to the window as plain pixels (shared memory
  // under X11). Left to itself SDL would route them through an OpenGL
  // texture, which on a machine whose only OpenGL is a software one costs
  // more than all the drawing. The environment variable of the same name
  // still decides when set.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // SDL opens the X input method for typed text, which the game never
  // reads (it reads keys); the method first parses the locale's compose
  // table, some 18 ms of processor time and half a megabyte before the
  // window opens. An empty table leaves every key as it is. A table the
  // player has named stays.
  SDL_setenv("XCOMPOSEFILE", "/dev/null", 0);
  keep_session_bus_from_autolaunching();
}

bool SdlKit::Impl::start_video() {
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

bool SdlKit::Impl::open_window() {
  if (!start_video()) return false;
  // Windowed first, whatever the mode: full screen is entered from a
  // window, which is also the place it goes back to.
  window.reset(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                screen_width, screen_height, SDL_WINDOW_RESIZABLE));
  if (!window || !open_renderer()) {
    std::fprintf(stderr, "vertil: cannot open a window: %s\n", SDL_GetError());
    shut_down();
    return false;
  }
  // Smaller, the screen could only shrink, and lines of one width in the
  // game would come out one or zero pixels wide.
  SDL_SetWindowMinimumSize(window.get(), screen_width, screen_height);
  if (icon_wanted) set_icon();
  SDL_SetRenderDrawColor(renderer.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer.get());
  clip = SDL_Rect{0, 0, screen_width, screen_height};
  apply_clip();
  return true;
}

void SdlKit::Impl::set_icon() {
  const sdl::Ptr<SDL_Surface> icon(sdl::load_picture_surface(icon_path));
  if (!icon) {
    std::fprintf(stderr, "vertil: no window icon: %s\n", icon_path);
    return;
  }
  SDL_SetWindowIcon(window.get(), icon.get());
}

bool SdlKit::Impl::is_shown_full_screen() const {
  return covering_display || (SDL_GetWindowFlags(window.get()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlKit::Impl::set_full_screen(bool on) {
  full_screen = on;
  if (!window || on == is_shown_full_screen()) return;
  stop_sharing();
  if (on) {
    SDL_GetWindowPosition(window.get(), &windowed_place.x, &windowed_place.y);
    SDL_GetWindowSize(window.get(), &windowed_place.w, &windowed_place.h);
    if (sdl::window_manager_does_full_screen(window.get())) {
      SDL_SetWindowFullscreen(window.get(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      cover_display();
    }
    return;
  }
  if (covering_display) {
    covering_display = false;
    SDL_SetWindowBordered(window.get(), SDL_TRUE);
  } else {
    SDL_SetWindowFullscreen(window.get(), 0);
  }
  SDL_SetWindowSize(window.get(), windowed_place.w, windowed_place.h);
  SDL_SetWindowPosition(window.get(), windowed_place.x, windowed_place.y);
}

void SdlKit::Impl::cover_display() {
  SDL_Rect bounds{};
  if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window.get()), 0), &bounds) != 0) {
    std::fprintf(stderr, "vertil: no full screen: %s\n", SDL_GetError());
    return;
  }
  covering_display = true;
  SDL_SetWindowBordered(window.get(), SDL_FALSE);
  SDL_SetWindowPosition(window.get(), bounds.x, bounds.y);
  SDL_SetWindowSize(window.get(), bounds.w, bounds.h);
  SDL_RaiseWindow(window.get());
}

void SdlKit::Impl::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed = true;
      break;
    case SDL_WINDOWEVENT:
      // SDL remakes the window's pixels only for a new size; the events of
      // a window shown, exposed, moved or focused leave them be, and
      // stopping for those made the screen's own buffer at every start.
      if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
          event.window.event == SDL_WINDOWEVENT_RESIZED) {
        stop_sharing();
      }
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
      break;
    case SDL_KEYDOWN:
      if (event.key.repeat != 0) break;
      if (event.key.keysym.sym == SDLK_RETURN && (event.key.keysym.mod & KMOD_ALT) != 0) {
        return_switches_window = true;
        set_full_screen(!full_screen);
        break;
      }
      note_key_down(event.key.keysym.scancode);
      break;
    case SDL_KEYUP:
      if (event.key.keysym.sym == SDLK_RETURN) return_switches_window = false;
      break;
    case SDL_MOUSEWHEEL: {
      const int notches = event.wheel.y;
      wheel += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -notches : notches;
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
      if (event.cbutton.which == controller_id) {
        note_pad_button_down(static_cast<SDL_GameControllerButton>(event.cbutton.button));
      }
      break;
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

void SdlKit::Impl::present() {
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
  fill_bars(out, shown);
  const bool same_layout = out->format->format == frame->format->format;
  if (placed.factor == 1) {
    SDL_BlitSurface(frame.get(), nullptr, out, &shown);
  } else if (placed.factor > 1 && same_layout && SDL_LockSurface(out) == 0) {
    auto* corner = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                             static_cast<std::ptrdiff_t>(shown.y) * out->pitch) +
                   shown.x;
    scale_whole(static_cast<const Uint32*>(frame->pixels), screen_width, screen_height,
                frame->pitch, corner, out->pitch, placed.factor);
    SDL_UnlockSurface(out);
  } else {
    SDL_BlitScaled(frame.get(), nullptr, out, &shown);
  }
  SDL_UpdateWindowSurface(window.get());
  if (out->format->format == frame->format->format && can_share(out)) {
    frame->pixels = out->pixels;  // the same pixels now: share from here on
    own_buffer.reset();           // made again, should the window change
  }
}

bool SdlKit::Impl::can_share(const SDL_Surface* out) const {
  return out->w == screen_width && out->h == screen_height && out->pitch == screen_width * 4 &&
         out->format->BytesPerPixel == 4;
}

void* SdlKit::Impl::own_pixels() {
  if (!own_buffer) {
    own_buffer = std::make_unique_for_overwrite<Uint32[]>(static_cast<std::size_t>(screen_width) *
                                                          static_cast<std::size_t>(screen_height));
  }
  return own_buffer.get();
}

void SdlKit::Impl::stop_sharing() {
  if (!sharing_window_pixels()) return;
  SDL_RenderFlush(renderer.get());
  void* own = own_pixels();
  std::memcpy(own, frame->pixels, static_cast<std::size_t>(frame->pitch) * frame->h);
  frame->pixels = own;
}

SdlKit::SdlKit() : impl_(std::make_unique<Impl>()) {}
SdlKit::~SdlKit() = default;

// --- set-up -----------------------------------------------------------------

int SdlKit::kit_set_window_icon(int) {
  impl_->icon_wanted = true;
  if (impl_->window) impl_->set_icon();
  return 0;
}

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

void SdlKit::kit_expect_files(const ExpectedFiles& files) {
  // The files are read before kit_init, on a thread of their own: their
  // blocks are to be placed as the game's are.
  keep_large_blocks_apart();
  impl_->read_ahead.expect(files);
}

void SdlKit::read_ahead_now() {
  if (const std::function<void()> work = impl_->read_ahead.work()) work();
}

void SdlKit::Impl::settle_read_ahead() {
  if (read_ahead_settled || !read_ahead.handed_out()) return;
  // The reading ran on the faces' look-up thread, if at all.
  text.end_face_look_up();
  read_ahead_settled = true;
}

void SdlKit::Impl::drop_read_ahead() {
  settle_read_ahead();
  read_ahead.clear();
  for (auto& [handle, image] : images) image.sheet->read_ahead.reset();
  if (released) released->read_ahead.reset();
}

int SdlKit::kit_init() {
  Impl& k = *impl_;
  if (k.devices_open) return 0;
  keep_large_blocks_apart();
  // A message box before kit_init may have had to open the window already;
  // a closing signal that came while it waited still counts.
  const bool opened_for_a_box = k.ready();
  if (!opened_for_a_box && !k.open_window()) return -1;
  if (!opened_for_a_box) k.closed = false;
  if (k.full_screen) k.set_full_screen(true);

  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) k.open_any_controller();
  k.audio.open();  // without a device the game runs silent

  const auto clock = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  // VERTIL_SEED makes a game repeatable, for tests that photograph it.
  const char* seed = SDL_getenv("VERTIL_SEED");
  k.random.seed_with(seed != nullptr ? static_cast<std::uint32_t>(std::strtoul(seed, nullptr, 10))
                                     : static_cast<std::uint32_t>(clock ^ (clock >> 32)));
  k.devices_open = true;
  k.text.begin_face_look_up();  // nothing forks from here until a system message box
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
  Impl& k = *impl_;
  if (!k.ready()) return -1;
  k.present();
  // The first frame has drawn what it was to draw: whatever was read ahead
  // and is still not taken was read for nothing.
  if (k.flips == 0) k.drop_read_ahead();
  ++k.flips;
  if (k.flips == flips_before_dropping_start_pages) {
    k.start_pages_dropper = std::jthread([] { drop_read_only_file_pages(); });
  }
  k.turned.next_frame();
  if (k.flips % sweep_every_flips == 0) {
    k.release_unused_pixels(unused_flips_before_release);
    // A picture let go and decoded again may come back at the same address.
    k.changes.forget();
  }
  return 0;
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

std::uint64_t SdlKit::kit_get_rand_state() {
  return impl_->random.state();
}

void SdlKit::kit_set_rand_state(std::uint64_t state) {
  impl_->random.set_state(state);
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

// --- test hooks ---------------------------------------------------------------

bool SdlKit::read_window_pixel(int x, int y, int& red, int& green, int& blue) {
  Impl& k = *impl_;
  if (!k.ready()) return false;
  // Asking for the window's pixels makes new ones after a change of the
  // window whose event has not been read yet: the screen leaves the old
  // ones first.
  k.stop_sharing();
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
  k.stop_sharing();  // as in read_window_pixel
  SDL_Surface* out = k.ready() ? SDL_GetWindowSurface(k.window.get()) : nullptr;
  if (out == nullptr) return false;
  width = out->w;
  height = out->h;
  return true;
}

bool SdlKit::get_window_place(int& x, int& y, int& width, int& height) {
  SDL_Window* window = impl_->window.get();
  if (window == nullptr) return false;
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &width, &height);
  return true;
}

bool SdlKit::set_window_place(int x, int y, int width, int height) {
  SDL_Window* window = impl_->window.get();
  if (window == nullptr) return false;
  impl_->stop_sharing();  // the window's pixels may be remade at once
  SDL_SetWindowSize(window, width, height);
  SDL_SetWindowPosition(window, x, y);
  return true;
}

bool SdlKit::is_full_screen() const {
  return impl_->full_screen;
}

}  // namespace vertil
