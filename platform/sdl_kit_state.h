// The state of the SDL kit, shared by the files that implement it, one
// concern each:
//   sdl_kit_window.cpp  set-up, the window, its events and full screen, the
//                       screen and how it is shown in the window, time
//   sdl_kit_message_box.cpp  message boxes: the system's, or one drawn in
//                       the window
//   sdl_kit_draw.cpp    blending, clipping and every draw call
//   sdl_kit_images.cpp  decoding pictures into sheets and cells
//   sdl_kit_text.cpp    fonts and text (on sdl_text.h)
//   sdl_kit_audio.cpp   sound effects and music (on sdl_audio.h)
//   sdl_kit_input.cpp   keyboard, game pad, mouse and cursors
// Private to platform/: nothing outside the SDL kit includes it.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/circle_raster.h"
#include "platform/message_panel.h"
#include "platform/pending_restore.h"
#include "platform/random.h"
#include "platform/run_strips.h"
#include "platform/screen_changes.h"
#include "platform/sdl_audio.h"
#include "platform/sdl_handles.h"
#include "platform/sdl_kit.h"
#include "platform/sdl_read_ahead.h"
#include "platform/sdl_text.h"
#include "platform/turned_pictures.h"

namespace vertil {

namespace sdl {

// A backdrop drawn for half a second (at 60 frames a second) makes a screen
// of its own; see SdlKit::Impl::note_backdrop.
constexpr std::uint64_t settled_backdrop_flips = 30;

// A picture of at most this many pixels (a strip of cells, a small sign)
// that came back after being let go for being unused waits this many
// times longer before it is let go again. The pieces' pictures come and
// go with the pieces dealt, and a kind not dealt for a few seconds was
// decoded again each time it was: a few per cent of play's processor
// time, to spare memory that the next piece of that kind takes back. A
// screen-sized picture is never kept longer, nor is anything when a new
// screen begins.
constexpr long small_picture_pixels = 64L * 1024L;
constexpr std::uint64_t came_back_wait_factor = 5;

constexpr int blend_none = 0;
constexpr int blend_alpha = 1;
constexpr int blend_subtract = 3;

inline Uint8 red_of(int colour) {
  return static_cast<Uint8>((colour >> 16) & 0xFF);
}
inline Uint8 green_of(int colour) {
  return static_cast<Uint8>((colour >> 8) & 0xFF);
}
inline Uint8 blue_of(int colour) {
  return static_cast<Uint8>(colour & 0xFF);
}

// The whole file at `path` (a kit path); false when it cannot be read.
bool read_whole_file(const std::string& path, std::string& bytes);
// A picture file's bytes decoded, whatever its format (see
// picture_decoding.h for `quiet`).
bool decode_picture(const std::string& bytes, PixelRows& rows, bool quiet);

// One picture file, loaded by its size alone. Its pixels are decoded when a
// draw first needs them, into the one form that draw is made from, and the
// forms a picture has not been drawn from for a while are let go again:
// holding every picture decoded, most of them twice, was nearly all of the
// game's memory and a third of its start-up time.
//
// Drawn with transparency a picture shows its colour-key and file alpha;
// drawn without, every pixel is solid.
struct Sheet {
  enum class Look { unknown, solid, see_through };
  Look look = Look::unknown;     // known once the pixels have been decoded
  Ptr<SDL_Texture> see_through;  // for turned, scaled or blended draws
  Ptr<SDL_Texture> opaque;       // for solid pictures and draws without transparency
  // The see-through pixels run-length coded by the kit: an unturned, unscaled
  // draw at full strength skips the clear runs and copies the solid ones.
  // Large panels are mostly clear, and blending every pixel of them was a
  // good part of a frame; coded, they also take a fraction of the memory.
  std::unique_ptr<RunStrips> runs;
  std::string path;
  int width = 0;
  int height = 0;
  int trans_colour = 0;  // the colour key the pixels are read with
  FileStamp stamp;       // the file as it was when loaded
  // The pixels read while the set-up's message box waited, until its first
  // decoding takes them (or the first flip lets them go): the file's own,
  // as read then.
  std::unique_ptr<WholePicture> read_ahead;
  std::uint64_t last_drawn = 0;  // the flip count of its latest draw
  // Let go for being unused a while, and not decoded since.
  bool let_go_unused = false;
  // Whether it was decoded again after being let go for being unused: a
  // picture that comes back is likely to come back again.
  bool came_back = false;

  bool holds_pixels() const { return see_through || opaque || runs; }
  void release_pixels() {
    see_through.reset();
    opaque.reset();
    runs.reset();
  }
};

// The forms a sheet is drawn from: the run-length copy, the see-through
// texture (ARGB), the solid texture (the screen's own layout, every pixel
// solid, so that drawing it without blending is a plain copy).
enum class Form { runs, see_through, opaque };

struct Image {
  std::shared_ptr<Sheet> sheet;  // shared by the cells of one file
  SDL_Rect source{};
};

// The picture file (PNG, JPEG or BMP) as an ARGB surface; null when it
// cannot be read or decoded.
Ptr<SDL_Surface> load_picture_surface(const std::string& path);

}  // namespace sdl

struct SdlKit::Impl {
  // settings before kit_init
  std::string title = "Vertil";
  int screen_width = 640;
  int screen_height = 480;
  int colour_bits = 16;
  bool full_screen = true;
  bool icon_wanted = false;  // kit_set_window_icon was called

  // Declared before the textures and fonts, so destroyed after them: a
  // texture must go before the renderer that made it, and the renderer
  // before the surface it draws into.
  bool video_started = false;
  sdl::Ptr<SDL_Window> window;
  // The screen's own pixels, held only while the screen cannot live in the
  // window's (see sharing_window_pixels). Declared before `frame`, which
  // may point into it.
  std::unique_ptr<Uint32[]> own_buffer;
  sdl::Ptr<SDL_Surface> frame;      // the screen: every draw lands here
  sdl::Ptr<SDL_Renderer> renderer;  // SDL's software renderer, drawing into `frame`
  std::map<int, sdl::Image> images;
  int next_image = 1;
  // The sheet of the picture deleted last, kept for the next load only.
  // Pictures usually arrive by loading a file to learn its size, deleting
  // it and loading it again in cells.
  std::shared_ptr<sdl::Sheet> released;
  // Screens shown so far; pictures remember the count of their last draw.
  std::uint64_t flips = 0;
  // Gives back the start's library pages once (see file_pages.h), away from
  // the frame: reading the mappings and unmapping takes tens of milliseconds
  // on a busy machine. Joined when the kit goes.
  std::jthread start_pages_dropper;
  // The files the game said it would load, read while the set-up's message
  // box waited, on the thread of the faces' look-up (see sdl_read_ahead.h).
  // Declared before `text`, whose thread writes into it.
  sdl::ReadAhead read_ahead;
  bool read_ahead_settled = false;
  sdl::Text text;
  // Widths measured, by font handle and text: the game measures its
  // counters and labels every frame to lay them out, and measuring shapes
  // the whole text each time. A font's handle never changes its face, and
  // handles are only made again after every font went (shut_down), so the
  // widths stay right until then; past `most_text_widths` the record starts
  // afresh.
  static constexpr std::size_t most_text_widths = 1024;
  std::unordered_map<std::string, int> text_widths;
  // The message box drawn in the window has fonts of its own, so the
  // game's font handles and their limit stay as they are.
  sdl::Text box_text;
  int box_font = -1;
  bool system_box_failed = false;  // it will not open later either
  sdl::Audio audio;
  std::map<std::string, sdl::Ptr<SDL_Cursor>> cursors;
  sdl::Ptr<SDL_GameController> controller;
  SDL_JoystickID controller_id = -1;

  bool closed = false;
  bool devices_open = false;  // kit_init has run to its end
  // Full screen without a window manager that does it: the window itself
  // covers the display.
  bool covering_display = false;
  // Where the window was and how large before full screen, to go back there.
  SDL_Rect windowed_place{0, 0, 0, 0};
  int blend_mode = sdl::blend_none;
  int blend_level = 255;
  // A clear waits for the next draw: when that draw covers the whole screen
  // with solid pixels (the usual backdrop), the clear is skipped.
  bool clear_pending = false;
  // What the screen holds since its last full-screen picture (see
  // screen_changes.h): the same picture drawn again at the start of the next
  // frame is then restored only where that frame drew over it. The sheet is
  // that picture's, so that a picture deleted since is never taken for it.
  ScreenChanges changes{PixelRect{0, 0, 640, 480}};
  std::weak_ptr<sdl::Sheet> cover_sheet;
  // The picture last drawn as the backdrop (see draw_image) and the flip
  // count when it took over. A new backdrop starts a new screen: the old
  // screen's pictures are let go at once (see note_backdrop) instead of
  // being held for the usual seconds, which held two whole screens of
  // pictures at once as one screen followed another.
  std::weak_ptr<sdl::Sheet> backdrop_sheet;
  std::uint64_t backdrop_since = 0;
  bool restore_backdrops = true;             // off only in tests comparing both ways
  std::uint64_t backdrops_restored = 0;      // full-screen copies spared, for tests
  std::uint64_t backdrop_pixels_copied = 0;  // by those, for tests
  // The parts of the restored backdrop not copied back yet (see
  // pending_restore.h), the picture they come from (held, so it outlives
  // the frame; copied from its solid form), the texture it was restored
  // with (to tell it from another) and the place in it the screen's
  // corner shows.
  PendingRestore pending_backdrop;
  std::shared_ptr<sdl::Sheet> pending_sheet;
  SDL_Texture* pending_texture = nullptr;
  SDL_Point pending_source{0, 0};
  // The screen parts a panel's draw covers with solid pixels, kept from
  // draw to draw so that none allocates.
  std::vector<PixelRect> covered_parts;
  SDL_Rect clip{0, 0, 640, 480};
  // Turned draws repeated from frame to frame, kept turned (see
  // turned_pictures.h).
  sdl::TurnedPictures turned;
  int trans_colour = 0x00FF00;
  int wheel = 0;
  PadBindings bindings = default_pad_bindings();
  // Keys pressed since the keyboard was last read, held or not any more.
  std::vector<int> tapped_keys;
  // The Return of an Alt+Return switches the window mode and is no key of the
  // game until it is let go, whichever of the two is released first.
  bool return_switches_window = false;
  // Presses not yet taken by kit_take_pressed_key (..._pad_button), oldest
  // first; a few at most are kept.
  std::vector<int> pressed_keys;
  std::vector<int> pressed_pad_buttons;
  // window point -> screen pixel: screen = (window - origin) * factor
  float mouse_origin_x = 0.0f, mouse_origin_y = 0.0f;
  float mouse_factor_x = 1.0f, mouse_factor_y = 1.0f;

  RandomSource random;

  ~Impl() { shut_down(); }

  // --- the window (sdl_kit_window.cpp) -------------------------------------
  void shut_down();
  bool ready() const { return renderer && frame; }
  // The window's own layout when it is 32-bit with red, green and blue in
  // the usual bytes, so that showing the screen is a plain copy; ARGB
  // otherwise. Either way a pixel reads as 0x..RRGGBB.
  Uint32 frame_format() const;
  // The screen is a plain surface in memory drawn by SDL's software
  // renderer: a 640 x 480 game needs no graphics driver, and where the only
  // OpenGL is a software one, compiling its shaders and filling pixels
  // through it cost far more processor time, start-up time and memory than
  // the drawing itself.
  bool open_renderer();
  static void set_hints();
  // Starts SDL's video on a real display. Without one SDL falls back to
  // drivers that draw nowhere; the game must then fail to start rather than
  // run invisibly, unless such a driver was asked for by name. An X server
  // under heavy load can also drop a new connection before it is set up,
  // which looks the same: when a display is named, it is tried a few times.
  bool start_video();
  // Starts video when needed and opens the window, windowed at the screen's
  // size in the middle of the display, with the icon when one was asked
  // for. False (the reason on standard error) when it cannot.
  bool open_window();
  void set_icon();
  // Goes full screen or back to the window the player had. Full screen is
  // the window manager's where it can; otherwise the window moves and grows
  // to cover its display itself.
  void set_full_screen(bool on);
  bool is_shown_full_screen() const;
  void cover_display();
  void handle(const SDL_Event& event);
  // Shows the screen in the window and remembers how window points map back
  // onto the screen for the mouse.
  void present();
  // While the window is exactly the screen's size the screen's pixels are
  // the window's own (X shared memory): every draw lands in the window and
  // the flip copies nothing, which saved a third of the processor time of a
  // frame. The window's pixels stay valid until SDL makes new ones, which
  // it does only after the window changes size; every change of size (the
  // window's event, or a move or switch of full screen asked by the kit)
  // therefore stops the sharing first, taking a copy of the screen back
  // into its own buffer.
  bool sharing_window_pixels() const { return frame && frame->pixels != own_buffer.get(); }
  void stop_sharing();
  // The screen's own buffer, made on first use.
  void* own_pixels();
  // The window's pixels can be the screen's: same size, layout and rows.
  bool can_share(const SDL_Surface* out) const;

  // What was read ahead may be taken from here on: the first call after the
  // reading was handed out waits for the thread that did it.
  void settle_read_ahead();
  // Lets go of whatever was read ahead and not taken.
  void drop_read_ahead();

  // --- input (sdl_kit_input.cpp) -------------------------------------------
  void open_controller(int device_index);
  void open_any_controller();
  // A key went down (not by auto-repeat), or a pad button.
  void note_key_down(SDL_Scancode key);
  void note_pad_button_down(SDL_GameControllerButton button);
  // Keys held now, plus keys pressed since the last reading even if already
  // released: the game reads the keyboard once a frame, and a quick tap that
  // falls between two readings would otherwise be lost.
  int keyboard_bits(bool menu);
  int controller_bits() const;
  // The screen pixel under a window point, clamped to the screen.
  void screen_point(int window_x, int window_y, int& x, int& y) const;

  // --- message boxes (sdl_kit_message_box.cpp) -----------------------------
  // The system's box; nothing when it cannot open.
  std::optional<MessageBoxAnswer> ask_system_box(WindowHandle owner, const std::string& text,
                                                 const std::string& caption,
                                                 MessageBoxButtons buttons);
  // The same box drawn in the window (opened first when there is none) and
  // answered there; nothing when no window or no font can be had.
  std::optional<MessageBoxAnswer> ask_in_window(const std::string& text, const std::string& caption,
                                                MessageBoxButtons buttons);
  void draw_panel(const MessagePanel& panel, SDL_Surface* backdrop, const PanelButton* pressed);
  void draw_box_text(const PanelText& text, int colour);

  // --- blending and drawing (sdl_kit_draw.cpp) -----------------------------
  void apply_clip();

  // The SDL blend for the current kit mode. Subtraction is an addition
  // between two inversions of the screen (see `drawing`).
  SDL_BlendMode current_blend() const {
    return blend_mode == sdl::blend_subtract ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
  }

  // Runs one draw call under the current blend, after a pending clear,
  // noting what it changes.
  //
  // `reach`: every screen pixel the draw can change lies in it (a larger
  // rectangle is safe, a smaller one is a fault: see `changes`).
  //
  // `covers_screen`: the draw puts a solid pixel on every pixel of the
  // screen, so a pending clear need not be done.
  template <typename Draw>
  int drawing(const SDL_Rect& reach, Draw&& draw, bool covers_screen = false) {
    take_pending_clear(covers_screen);
    restore_waiting(reach);
    note_change(reach);
    return blended(reach, std::forward<Draw>(draw));
  }

  // SDL's software renderer has no subtractive blend, so screen - source is
  // drawn as 255 - ((255 - screen) + source): the draw's reach (within the
  // clip) is inverted, the source added, and the area inverted back. Pixels
  // the draw does not change are inverted twice and come back unchanged,
  // and the addition stopping at 255 is the subtraction stopping at 0.
  template <typename Draw>
  int blended(const SDL_Rect& reach, Draw&& draw) {
    if (blend_mode != sdl::blend_subtract) return draw();
    invert_area(reach);
    const int result = draw();
    invert_area(reach);
    return result;
  }

  // Straight into the frame, so the renderer's colour and blend set up for
  // the draw that triggered it stay as they are.
  void clear_now();
  // Does the clear waiting for a draw, unless that draw covers it anyway.
  void take_pending_clear(bool covered);
  // The pixels in `reach` (and the clip) may change now.
  void note_change(const SDL_Rect& reach);
  // Draws the full-screen `image` the screen held at the start of this
  // frame again only where it has been drawn over since; false (nothing
  // drawn) when the screen does not hold it.
  bool restore_backdrop(const sdl::Image& image, SDL_Texture* texture);
  // Copies the waiting parts of the backdrop inside `reach` (cut to the
  // clip) but those in `covered` (screen pixels the coming draw sets solid).
  void restore_waiting(const SDL_Rect& reach, const std::vector<PixelRect>& covered = {});
  // Copies every waiting part of the backdrop.
  void restore_all_waiting();
  // Nothing of the backdrop waits any more, without a copy.
  void drop_waiting();
  // Copies these screen parts of the backdrop picture that waits.
  void copy_backdrop_parts(const std::vector<PixelRect>& parts);
  // The same straight from the rows of `texture`, the backdrop's solid
  // form, into the frame; false (nothing copied) when its pixels are not
  // laid out as the frame's or cannot be reached.
  bool copy_rows(SDL_Texture* texture, const std::vector<PixelRect>& parts);
  // Everything drawn so far is in `frame`.
  void settle();

  bool clip_is_whole_screen() const {
    return clip.x == 0 && clip.y == 0 && clip.w == screen_width && clip.h == screen_height;
  }

  // Inverts the colours of the pixels in `reach`, the clip and the screen.
  void invert_area(const SDL_Rect& reach);

  Uint32* pixel_row(int y) const {
    return reinterpret_cast<Uint32*>(static_cast<Uint8*>(frame->pixels) + y * frame->pitch);
  }

  Uint8 current_alpha() const {
    return static_cast<Uint8>(blend_mode == sdl::blend_none ? 255 : blend_level);
  }

  // `opaque`: every pixel of the texture has full alpha. Drawn at full
  // strength such a texture covers what is under it whatever the blend, and
  // leaving the blend off spares the software rasteriser a read of every
  // covered screen pixel.
  void prepare_texture(SDL_Texture* texture, bool opaque) const;
  void prepare_colour(int colour) const;
  SDL_Color vertex_colour(int colour) const;
  int draw_texture(SDL_Texture* texture, bool opaque, const SDL_Rect& source,
                   const SDL_FRect& target, double degrees = 0.0,
                   SDL_RendererFlip flip = SDL_FLIP_NONE, bool covers_screen = false);
  // One image cell drawn into `target` (screen pixels), turned by `degrees`
  // clockwise about its centre, flipped as asked.
  int draw_image(const sdl::Image& image, bool transparent, const SDL_FRect& target, double degrees,
                 SDL_RendererFlip flip);
  int fill_spans(const std::vector<Span>& spans);

  // --- pictures (sdl_kit_images.cpp) ---------------------------------------
  const sdl::Image* find_image(int handle) const {
    const auto it = images.find(handle);
    return it == images.end() ? nullptr : &it->second;
  }
  // Reads the file's size (decoding formats other than PNG and JPEG to
  // learn it); -1 when the file is missing or broken.
  int load_sheet(const std::string& path, std::shared_ptr<sdl::Sheet>& sheet);
  // Decodes the file straight into a form: `wanted` when the look is known;
  // otherwise the solid texture, or `wanted` if the picture turns out
  // see-through and `wanted` is a see-through form. Sets the look. False
  // when the file cannot be decoded.
  bool make_form(sdl::Sheet& sheet, sdl::Form wanted);
  // Marks the sheet drawn now and, when its look is not known yet, decodes
  // it (see make_form) for the form the draw would want. False when its
  // pixels cannot be had.
  bool use_sheet(sdl::Sheet& sheet, sdl::Form wanted);
  // The texture to draw the sheet with; null when it cannot be made.
  SDL_Texture* texture_of(sdl::Sheet& sheet, bool transparent);
  // The run-length coded form of a see-through sheet; null when it cannot
  // be made.
  const sdl::RunStrips* runs_of(sdl::Sheet& sheet);
  static bool is_opaque(const sdl::Sheet& sheet, const SDL_Texture* texture) {
    return texture != nullptr && texture == sheet.opaque.get();
  }
  // Lets go of the pixels of every picture not drawn in the last
  // `unused_flips` flips. Called as screens are shown.
  void release_unused_pixels(std::uint64_t unused_flips);
  // `sheet` was drawn as the backdrop. When it replaces another that had
  // been the backdrop for `settled_flips` flips or more and is not drawn in
  // this frame, every picture not drawn in this frame so far lets go of its
  // pixels now: the old screen has gone.
  void note_backdrop(const std::shared_ptr<sdl::Sheet>& sheet, std::uint64_t settled_flips);
  // Whether a backdrop other than `next` has been the backdrop for
  // `settled_flips` flips or more and is not drawn in this frame.
  bool old_screen_gone(const sdl::Sheet* next, std::uint64_t settled_flips) const;
  // `sheet`, drawn in this frame, is about to be decoded. When it has the
  // screen's size and the backdrop of `settled_flips` flips or more is not
  // drawn in this frame, it is most likely the next screen's backdrop: the
  // pictures note_backdrop would let go after its draw are let go before its
  // decoding, so the two screens' pictures are never held at once. Should it
  // not become the backdrop after all, what was let go is decoded again when
  // drawn.
  void make_way_for(const sdl::Sheet& sheet, std::uint64_t settled_flips);
};

}  // namespace vertil
