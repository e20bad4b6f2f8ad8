// The platform kit: the one door between the game and the machine.
//
// Everything above platform/ draws, plays, reads input and keeps time only
// through this interface. Two implementations exist: SdlKit (a real window,
// sound and devices) and HeadlessKit (no window, a virtual clock, scripted
// input, recorded draw calls). Neither exposes a library type here.
//
// Conventions shared by every operation, kept from the kit the game was
// designed against so the callers stay simple:
//  - Results are ints: 0 means success and -1 failure unless stated.
//  - Handles are positive ints; -1 is "no handle". Drawing with an unknown
//    handle draws nothing and returns -1.
//  - Paths may use '\' or '/' as separators; the kit turns '\' into '/'
//    before it opens a file.
//  - Colours are 0xRRGGBB values made by kit_get_color.
//  - Coordinates are pixels of the 640 x 480 logical screen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pad_bindings.h"

namespace vertil {

// Opaque handle of the kit's main window (null before the window opens, in
// kit_init or for a message box that had to be asked in it, and always in
// the headless kit). Used as the owner of message boxes and by the tune
// library.
using WindowHandle = void*;

enum class MessageBoxButtons { ok, yes_no };

// Files the game is about to load, told ahead (see kit_expect_files), by
// the paths it will load them with.
struct ExpectedFiles {
  std::vector<std::string> pictures;        // kit_load_image, kit_load_div_image
  std::vector<std::string> first_pictures;  // those of them the first frame draws
  std::vector<std::string> sounds;          // kit_load_sound
};
enum class MessageBoxAnswer { ok, yes, no };

// Wall-clock date and time, laid out like the fields the save record keeps.
struct LocalTime {
  std::uint16_t year = 0;
  std::uint16_t month = 0;        // 1..12
  std::uint16_t day_of_week = 0;  // 0 = Sunday
  std::uint16_t day = 0;          // 1..31
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t milliseconds = 0;
};

// Pad bits of the combined keyboard and pad 1 (kit_get_pad_state(0x1001)).
namespace pad {
inline constexpr int down = 0x1;
inline constexpr int left = 0x2;
inline constexpr int right = 0x4;
inline constexpr int up = 0x8;
inline constexpr int button1 = 0x10;              // Z
inline constexpr int button2 = 0x20;              // X
inline constexpr int button3 = 0x40;              // C
inline constexpr int button4 = 0x80;              // A
inline constexpr int button5 = 0x100;             // S
inline constexpr int button6 = 0x200;             // D
inline constexpr int button7 = 0x400;             // Q
inline constexpr int button8 = 0x800;             // W
inline constexpr int button9 = 0x1000;            // Escape
inline constexpr int button10 = 0x2000;           // Space
inline constexpr int keyboard_and_pad1 = 0x1001;  // the input type the game reads
// Added to the input type by a menu: the fixed menu keys count (see
// pad_bindings.h).
inline constexpr int menu_keys = 0x10000;
}  // namespace pad

class Kit {
 public:
  virtual ~Kit() = default;

  // --- set-up before kit_init -------------------------------------------
  virtual int kit_set_window_icon(int resource_id) = 0;
  virtual int kit_set_window_text(const std::string& title) = 0;
  virtual int kit_set_graph_mode(int width, int height, int colour_bits, int refresh_hz) = 0;
  // 1 = windowed, 0 = full screen (the default).
  virtual int ChangeWindowMode(int windowed) = 0;
  virtual int kit_set_log_enabled(int on) = 0;
  virtual int kit_set_always_run(int on) = 0;
  virtual int kit_set_archive_enabled(int on) = 0;
  virtual int kit_set_archive_extension(const std::string& extension) = 0;
  virtual int kit_set_archive_key(const std::string& key) = 0;
  // The files the game will load once kit_init has run, told before the
  // set-up's message box so that the kit may read them while the box waits
  // for its answer. Every load has the same result, and every damaged or
  // missing file the same error at the same moment, as without it: what
  // was read ahead is used only for the same file, unchanged and read
  // whole, and anything else is read when it is loaded. Told once; later
  // calls change nothing.
  virtual void kit_expect_files(const ExpectedFiles& files) = 0;

  // Opens the window and the devices. 0, or -1 when that is impossible (for
  // example no display); the reason then goes to standard error.
  virtual int kit_init() = 0;
  // Closes everything kit_init opened and releases every image, sound and
  // font. Safe to call when kit_init failed.
  virtual int kit_end() = 0;

  virtual WindowHandle kit_main_window() = 0;

  // Pumps window events. 0 while the window is open; -1 once it has been
  // closed (also after a termination signal), and on every later call.
  virtual int ProcessMessage() = 0;

  // A modal box: it is on screen until the player answers, and the call
  // returns the answer. Closing it without a button answers "no" (yes/no
  // boxes) or "ok". Allowed before kit_init. Only without any display does
  // the text go to standard error instead, with the same "no" or "ok".
  virtual MessageBoxAnswer kit_message_box(WindowHandle owner, const std::string& text,
                                           const std::string& caption,
                                           MessageBoxButtons buttons) = 0;

  // --- screen -------------------------------------------------------------
  virtual int kit_set_draw_screen(int screen) = 0;
  virtual int kit_get_screen_state(int& width, int& height, int& colour_bits) = 0;
  virtual int kit_clear_screen() = 0;
  virtual int kit_flip_screen() = 0;
  // Clipping rectangle for every later draw: [x1, x2) x [y1, y2).
  virtual int kit_set_draw_area(int x1, int y1, int x2, int y2) = 0;
  // Mode 0 none, 1 alpha (level/255 of the drawn colour over the screen),
  // 3 subtractive (drawn colour times level/255 taken off the screen,
  // each channel stopping at 0). Level is clamped to 0..255.
  virtual int kit_set_blend(int mode, int level) = 0;
  // Colour-key colour of the images loaded after this call.
  virtual int kit_set_trans_color(int red, int green, int blue) = 0;
  virtual int kit_get_color(int red, int green, int blue) = 0;

  // --- images -------------------------------------------------------------
  // Handle, or -1 when the file cannot be read.
  virtual int kit_load_image(const std::string& path, int flags) = 0;
  // Cuts an image into count cells of width x height, row by row, columns
  // across; writes count handles. 0, or -1 (all handles -1) on failure.
  virtual int kit_load_div_image(const std::string& path, int count, int columns, int rows,
                                 int cell_width, int cell_height, int* handles, int flags) = 0;
  virtual int kit_get_image_size(int handle, int& width, int& height) = 0;
  virtual int kit_delete_image(int handle, int flags) = 0;

  // --- drawing ------------------------------------------------------------
  virtual int kit_draw_image(int x, int y, int handle, int transparent) = 0;
  // The image at its size times scale, centred on (x, y), turned by angle
  // radians clockwise (y grows downward), mirrored left to right on request.
  virtual int kit_draw_image_rotated(int x, int y, double scale, double angle, int handle,
                                     int transparent, int mirrored) = 0;
  // The image's top-left, top-right, bottom-right, bottom-left corners
  // mapped onto the four points.
  virtual int kit_draw_image_quad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                                  int handle, int transparent) = 0;
  virtual int kit_draw_box(int x1, int y1, int x2, int y2, int colour, int fill) = 0;
  virtual int kit_draw_circle(int x, int y, int radius, int colour, int fill) = 0;
  virtual int kit_draw_triangle(int x1, int y1, int x2, int y2, int x3, int y3, int colour,
                                int fill) = 0;
  virtual int kit_draw_line(int x1, int y1, int x2, int y2, int colour, int thickness) = 0;

  // --- fonts --------------------------------------------------------------
  // An empty face is the default sans face. Type 2 anti-aliased, 3 with an
  // edge. Handle, or -1.
  virtual int kit_create_font(const std::string& face, int size, int thickness, int type,
                              int char_set, int edge_size, int italic, int handle_hint,
                              int reserved) = 0;
  virtual int kit_draw_text(int x, int y, const std::string& text, int colour, int font,
                            int edge_colour, int vertical) = 0;
  // Width in pixels of the first length bytes of text (up to its end).
  virtual int kit_text_width(const std::string& text, int length, int font, int vertical) = 0;

  // --- input --------------------------------------------------------------
  virtual int kit_get_pad_state(int input_type) = 0;
  virtual int kit_get_mouse_buttons() = 0;
  virtual int kit_get_mouse_point(int& x, int& y) = 0;
  // Wheel notches since the previous call.
  virtual int kit_get_mouse_wheel() = 0;
  // The keys and pad buttons kit_get_pad_state reads from now on
  // (default_pad_bindings until then).
  virtual void kit_set_pad_bindings(const PadBindings& bindings) = 0;
  // The key's name as the player's keyboard layout labels it; key_label
  // where the layout gives none. "" for 0.
  virtual std::string kit_key_name(int key) = 0;
  // The key (pad button) pressed first since the previous call, whether a
  // line holds it or not, and forgotten then; 0 when none was. Auto-repeat
  // is not a press.
  virtual int kit_take_pressed_key() = 0;
  virtual int kit_take_pressed_pad_button() = 0;

  // --- time and chance ----------------------------------------------------
  virtual int kit_now_ms(int precise) = 0;
  // Gives up the processor until kit_now_ms has reached at least until_ms
  // (or returns at once when it already has).
  virtual void kit_wait_until_ms(int until_ms) = 0;
  // Uniform over 0..max inclusive (0 for max <= 0).
  virtual int kit_get_rand(int max) = 0;
  virtual void kit_seed_rand(std::uint32_t seed) = 0;
  // The random source's whole state, and setting it back: after
  // kit_set_rand_state(s) the draws are those that followed when
  // kit_get_rand_state() gave s. Every value is a state.
  virtual std::uint64_t kit_get_rand_state() = 0;
  virtual void kit_set_rand_state(std::uint64_t state) = 0;
  virtual LocalTime kit_local_time() = 0;

  // --- sound --------------------------------------------------------------
  // Handle, or -1. buffers = how many times the effect can sound at once.
  virtual int kit_load_sound(const std::string& path, int buffers, int union_handle) = 0;
  // play_type 1 background, 3 loop; from_start 1 restarts the effect.
  virtual int kit_play_sound(int handle, int play_type, int from_start) = 0;
  // Replaces any music playing. play_type 3 loops, 1 once. An empty or
  // unreadable path only stops the music.
  virtual int kit_play_music(const std::string& path, int play_type) = 0;
  virtual int kit_stop_music() = 0;

  // --- cursors ------------------------------------------------------------
  // A shared system cursor by name ("arrow", "hand", "ibeam", "wait",
  // "crosshair"); 0 when there is none.
  virtual std::intptr_t kit_system_cursor(const std::string& name) = 0;
  virtual int kit_set_cursor(std::intptr_t cursor) = 0;
};

// Turns the Windows-style separators of a data path into this platform's.
std::string native_path(const std::string& path);

}  // namespace vertil
