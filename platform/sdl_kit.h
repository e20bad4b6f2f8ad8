// The kit on a real machine: an SDL2 window with a 640 x 480 picture scaled
// to it, PNG and JPEG pictures read by libpng and libjpeg (BMP by SDL),
// sound mixed by the kit on SDL's audio device, SDL2_ttf text, keyboard,
// mouse and the first game controller.
//
// Everything is drawn into a 640 x 480 screen in memory by SDL's software
// renderer (no OpenGL is needed); kit_flip_screen copies it into the window
// enlarged by the largest whole factor that fits, centred with black bars
// (see screen_placement.h), so every line of the picture keeps one width.
// Drawing, read-back and the mouse all use screen pixels whatever the window
// size. The window cannot be made smaller than the screen.
//
// Full screen (the default, ChangeWindowMode, and Alt+Enter at any time)
// covers the window's display, through the window manager where one does it
// and by moving and growing the window otherwise; leaving it puts the window
// back where it was, at the size it had.
//
// Message boxes are the system's where it can open one. Where it cannot (no
// X core fonts, no helper program, any error) the box is drawn in the
// game's window with the game's default face, on a plain panel over the
// dimmed screen, and answered there: Return = Yes (or OK), Escape = No (or
// OK), a click on a button, closing the window = No (or OK). A box asked
// before kit_init opens the window first (windowed; kit_init then goes full
// screen if still asked to). Only without any display does the text go to
// standard error, answered No (or OK).
//
// kit_set_window_icon (any resource number) gives the window the generated
// icon, data/icon/64x64/vertil.png under the working directory; without
// that file the window has none.
//
// Game pads: the first one attached is read (see controller_bits); another
// is ignored while it stays, and takes over when it is removed. Pads can come
// and go at any time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit.h"

namespace vertil {

class SdlKit final : public Kit {
 public:
  SdlKit();
  ~SdlKit() override;
  SdlKit(const SdlKit&) = delete;
  SdlKit& operator=(const SdlKit&) = delete;

  // --- for tests and tools ------------------------------------------------
  // The colour now at screen pixel (x, y) of what has been drawn (before or
  // after the flip). False before kit_init or outside the screen.
  bool read_pixel(int x, int y, int& red, int& green, int& blue);
  // Every screen pixel as 0xRRGGBB, row by row. Empty before kit_init.
  std::vector<std::uint32_t> read_screen();
  // A frame that starts with the full-screen picture the last one started
  // with restores it only where the last frame drew over it (on by
  // default); the count of frames that did so.
  void set_backdrop_restoring(bool on);
  std::uint64_t backdrops_restored() const;
  // Pixels of restored backdrops copied back so far (overlaps counted
  // twice), for tests.
  std::uint64_t backdrop_pixels_copied() const;
  // Turned draws repeated from frame to frame are turned once and then
  // copied (on by default); the draws so copied, and the bytes of pixels
  // held for them.
  void set_turned_keeping(bool on);
  std::uint64_t turned_draws_copied() const;
  std::size_t turned_bytes_held() const;
  // What the window shows at window pixel (x, y) after the last flip, and
  // the window's size in pixels. False before kit_init or outside it.
  bool read_window_pixel(int x, int y, int& red, int& green, int& blue);
  bool window_pixel_size(int& width, int& height);
  // Where the window is on the display and its size, as the player left it
  // or full screen made it. False while there is no window.
  bool get_window_place(int& x, int& y, int& width, int& height);
  // Moves and resizes the window the way a player would (as a request to
  // the window manager, if any; the window's events then follow). False
  // while there is no window.
  bool set_window_place(int x, int y, int width, int height);
  // Writes the screen as a PNG file. 0, or -1.
  int save_screen_png(const std::string& path);
  bool is_full_screen() const;
  // Number of rendered strings kept for reuse.
  std::size_t cached_text_count() const;
  // Reads the files told by kit_expect_files now, on this thread, as the
  // wait of the set-up's message box would have.
  void read_ahead_now();
  // Number of picture files whose pixels are held now, in any form. A
  // picture's pixels are decoded at its first draw and let go once it has
  // not been drawn for a while (see sdl_kit_window.cpp).
  std::size_t pictures_holding_pixels() const;

  // --- Kit ----------------------------------------------------------------
  int kit_set_window_icon(int resource_id) override;
  int kit_set_window_text(const std::string& title) override;
  int kit_set_graph_mode(int width, int height, int colour_bits, int refresh_hz) override;
  int ChangeWindowMode(int windowed) override;
  int kit_set_log_enabled(int on) override;
  int kit_set_always_run(int on) override;
  int kit_set_archive_enabled(int on) override;
  int kit_set_archive_extension(const std::string& extension) override;
  int kit_set_archive_key(const std::string& key) override;
  void kit_expect_files(const ExpectedFiles& files) override;
  int kit_init() override;
  int kit_end() override;
  WindowHandle kit_main_window() override;
  int ProcessMessage() override;
  MessageBoxAnswer kit_message_box(WindowHandle owner, const std::string& text,
                                   const std::string& caption, MessageBoxButtons buttons) override;

  int kit_set_draw_screen(int screen) override;
  int kit_get_screen_state(int& width, int& height, int& colour_bits) override;
  int kit_clear_screen() override;
  int kit_flip_screen() override;
  int kit_set_draw_area(int x1, int y1, int x2, int y2) override;
  int kit_set_blend(int mode, int level) override;
  int kit_set_trans_color(int red, int green, int blue) override;
  int kit_get_color(int red, int green, int blue) override;

  int kit_load_image(const std::string& path, int flags) override;
  int kit_load_div_image(const std::string& path, int count, int columns, int rows, int cell_width,
                         int cell_height, int* handles, int flags) override;
  int kit_get_image_size(int handle, int& width, int& height) override;
  int kit_delete_image(int handle, int flags) override;

  int kit_draw_image(int x, int y, int handle, int transparent) override;
  int kit_draw_image_rotated(int x, int y, double scale, double angle, int handle, int transparent,
                             int mirrored) override;
  int kit_draw_image_quad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                          int handle, int transparent) override;
  int kit_draw_box(int x1, int y1, int x2, int y2, int colour, int fill) override;
  int kit_draw_circle(int x, int y, int radius, int colour, int fill) override;
  int kit_draw_triangle(int x1, int y1, int x2, int y2, int x3, int y3, int colour,
                        int fill) override;
  int kit_draw_line(int x1, int y1, int x2, int y2, int colour, int thickness) override;

  int kit_create_font(const std::string& face, int size, int thickness, int type, int char_set,
                      int edge_size, int italic, int handle_hint, int reserved) override;
  int kit_draw_text(int x, int y, const std::string& text, int colour, int font, int edge_colour,
                    int vertical) override;
  int kit_text_width(const std::string& text, int length, int font, int vertical) override;

  int kit_get_pad_state(int input_type) override;
  int kit_get_mouse_buttons() override;
  int kit_get_mouse_point(int& x, int& y) override;
  int kit_get_mouse_wheel() override;
  void kit_set_pad_bindings(const PadBindings& bindings) override;
  std::string kit_key_name(int key) override;
  int kit_take_pressed_key() override;
  int kit_take_pressed_pad_button() override;

  int kit_now_ms(int precise) override;
  void kit_wait_until_ms(int until_ms) override;
  int kit_get_rand(int max) override;
  void kit_seed_rand(std::uint32_t seed) override;
  std::uint64_t kit_get_rand_state() override;
  void kit_set_rand_state(std::uint64_t state) override;
  LocalTime kit_local_time() override;

  int kit_load_sound(const std::string& path, int buffers, int union_handle) override;
  int kit_play_sound(int handle, int play_type, int from_start) override;
  int kit_play_music(const std::string& path, int play_type) override;
  int kit_stop_music() override;

  std::intptr_t kit_system_cursor(const std::string& name) override;
  int kit_set_cursor(std::intptr_t cursor) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vertil
