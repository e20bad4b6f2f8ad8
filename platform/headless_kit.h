// The kit without a machine behind it: for tests and the scripted runner.
//
// No window and no audio device. Time is a virtual millisecond clock that only
// moves when told to (kit_wait_until_ms jumps it forward at once), input is
// whatever the test or script has set, and draw, sound and message-box calls
// are recorded for inspection. Images are really decoded, so sizes and cell
// counts come from the files. Fonts are measured with a fixed advance of
// (size + 1) / 2 pixels per byte, independent of the installed fonts.
//
// It is cheap per frame: recording can be switched off, and nothing is
// allocated per call while it is off.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/random.h"

namespace vertil {

class HeadlessKit final : public Kit {
 public:
  // The seed the random source starts from (and returns to on a new kit).
  static constexpr std::uint32_t default_seed = 20240613U;

  enum class DrawOp {
    clear,
    flip,
    image,
    image_rotated,
    image_quad,
    box,
    circle,
    triangle,
    line,
    text,
  };

  struct ClipArea {
    int x1 = 0, y1 = 0, x2 = 640, y2 = 480;
    bool operator==(const ClipArea&) const = default;
  };

  // One recorded drawing call. args holds the call's integer arguments in
  // their order: image x y transparent; image_rotated x y transparent
  // mirrored; image_quad x1 y1 .. x4 y4 (then transparent at [8]); box x1 y1
  // x2 y2 colour fill; circle x y radius colour fill; triangle x1 y1 x2 y2
  // x3 y3 colour fill; line x1 y1 x2 y2 colour thickness; text x y colour
  // edge_colour. Unused slots are 0.
  struct DrawCall {
    DrawOp op = DrawOp::clear;
    std::array<int, 9> args{};
    int handle = -1;     // image or font handle; -1 for primitives
    double scale = 1.0;  // image_rotated only
    double angle = 0.0;  // image_rotated only, radians
    int blend_mode = 0;
    int blend_level = 255;
    ClipArea clip;
    std::string text;  // text only
  };

  struct MessageBoxCall {
    std::string text;
    std::string caption;
    MessageBoxButtons buttons = MessageBoxButtons::ok;
    MessageBoxAnswer answer = MessageBoxAnswer::ok;
  };

  enum class SoundOp { load_sound, play_sound, play_music, stop_music };
  struct SoundCall {
    SoundOp op = SoundOp::play_sound;
    int handle = -1;  // load_sound: the handle given (-1 on failure)
    int play_type = 0;
    std::string path;  // load_sound and play_music
  };

  // Called at the start of every ProcessMessage with the number of earlier
  // ProcessMessage calls; lets a script set input for the coming frame.
  using FrameHook = std::function<void(HeadlessKit& kit, long long call_index)>;

  HeadlessKit();
  ~HeadlessKit() override;
  HeadlessKit(const HeadlessKit&) = delete;
  HeadlessKit& operator=(const HeadlessKit&) = delete;

  // --- test and script hooks ----------------------------------------------
  void advance_ms(int ms) { now_ms_ += ms; }
  void set_now_ms(int ms) { now_ms_ = ms; }
  // Added to the clock after every kit_now_ms read (0 by default), so that a
  // caller polling the clock in a loop still gets out of it.
  void set_ms_per_read(int ms) { ms_per_read_ = ms; }
  void set_pad_bits(int bits) { pad_bits_ = bits; }
  // The keys (pad buttons) held from now on, read through the bindings on
  // top of the pad bits. Like a real machine's key events, the next
  // ProcessMessage takes in those that were not held at the one before as
  // pressed, for kit_take_pressed_key (..._pad_button).
  void set_held_keys(const std::vector<int>& keys) { held_keys_ = keys; }
  void set_held_pad_buttons(const std::vector<int>& buttons) { held_pad_buttons_ = buttons; }
  const PadBindings& pad_bindings() const { return bindings_; }
  void set_mouse_buttons(int bits) { mouse_buttons_ = bits; }
  void set_mouse_point(int x, int y) {
    mouse_x_ = x;
    mouse_y_ = y;
  }
  // Notches handed out (and then reset) by the next kit_get_mouse_wheel.
  void add_mouse_wheel(int notches) { wheel_ += notches; }
  void set_frame_hook(FrameHook hook) { frame_hook_ = std::move(hook); }
  // Called at the end of every kit_flip_screen: once per frame shown.
  using FlipHook = std::function<void(HeadlessKit& kit)>;
  void set_flip_hook(FlipHook hook) { flip_hook_ = std::move(hook); }
  void request_close() { closed_ = true; }
  // From then on kit_local_time answers this; before, it counts the virtual
  // clock from midnight of 1 January 2000 (a Saturday).
  void set_local_time(const LocalTime& time) {
    fixed_time_ = time;
    time_fixed_ = true;
  }

  // Answers handed to the coming message boxes, first in first out; when
  // none is queued a yes/no box answers "no" and an ok box "ok".
  void queue_message_box_answer(MessageBoxAnswer answer) { answers_.push_back(answer); }

  // Switches the recording of draw and sound calls (on by default).
  void set_recording(bool on) { recording_ = on; }
  void clear_records();
  const std::vector<DrawCall>& draw_calls() const { return draw_calls_; }
  const std::vector<SoundCall>& sound_calls() const { return sound_calls_; }
  const std::vector<MessageBoxCall>& message_boxes() const { return message_boxes_; }

  bool initialised() const { return initialised_; }
  bool windowed() const { return windowed_; }
  int blend_mode() const { return blend_mode_; }
  int blend_level() const { return blend_level_; }
  ClipArea clip_area() const { return clip_; }
  int trans_color() const { return trans_color_; }
  const std::string& window_text() const { return window_text_; }
  const std::string& archive_key() const { return archive_key_; }
  // The files told by kit_expect_files (nothing read ahead here), and how
  // many times they were told.
  const ExpectedFiles& expected_files() const { return expected_files_; }
  int expect_files_calls() const { return expect_files_calls_; }
  long long process_message_calls() const { return process_calls_; }
  // Path of the music playing ("" when none); looping per the last play type.
  const std::string& music_path() const { return music_path_; }
  bool music_loops() const { return music_loops_; }
  // The cursor value of the last successful kit_set_cursor (0 at first).
  std::intptr_t current_cursor() const { return cursor_; }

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
  WindowHandle kit_main_window() override { return nullptr; }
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
  int kit_get_mouse_buttons() override { return mouse_buttons_; }
  int kit_get_mouse_point(int& x, int& y) override;
  int kit_get_mouse_wheel() override;
  void kit_set_pad_bindings(const PadBindings& bindings) override;
  std::string kit_key_name(int key) override;
  int kit_take_pressed_key() override;
  int kit_take_pressed_pad_button() override;

  int kit_now_ms(int precise) override;
  void kit_wait_until_ms(int until_ms) override;
  int kit_get_rand(int max) override { return random_.below_or_equal(max); }
  void kit_seed_rand(std::uint32_t seed) override { random_.seed_with(seed); }
  std::uint64_t kit_get_rand_state() override { return random_.state(); }
  void kit_set_rand_state(std::uint64_t state) override { random_.set_state(state); }
  LocalTime kit_local_time() override;

  int kit_load_sound(const std::string& path, int buffers, int union_handle) override;
  int kit_play_sound(int handle, int play_type, int from_start) override;
  int kit_play_music(const std::string& path, int play_type) override;
  int kit_stop_music() override;

  std::intptr_t kit_system_cursor(const std::string& name) override;
  int kit_set_cursor(std::intptr_t cursor) override;

  // Maximum number of fonts, as in the real kit.
  static constexpr int max_fonts = 40;

 private:
  void take_in_presses();
  // Sixteen bytes, so that a handle's place is a shift away.
  struct alignas(16) Image {
    int width = 0;
    int height = 0;
    bool loaded = false;
  };
  struct Font {
    int size = 0;
  };

  void record(DrawCall&& call);
  // Out of line: every block draws a turned picture every frame, and with
  // recording off the call must not pay for building a record.
  // Returns 0, as the call it records.
  [[gnu::noinline]] int record_image_rotated(int x, int y, double scale, double angle, int handle,
                                             int transparent, int mirrored);
  DrawCall make_call(DrawOp op, int handle) const;
  // Every drawing of a picture asks this first: a look at one place.
  bool has_image(int handle) const {
    return handle >= 0 && static_cast<std::size_t>(handle) < images_.size() &&
           images_[static_cast<std::size_t>(handle)].loaded;
  }
  void add_image(int handle, Image image);

  // clock and input
  int now_ms_ = 0;
  int ms_per_read_ = 0;
  int pad_bits_ = 0;
  PadBindings bindings_ = default_pad_bindings();
  std::vector<int> held_keys_;
  std::vector<int> held_pad_buttons_;
  std::vector<int> seen_keys_;  // held at the last ProcessMessage
  std::vector<int> seen_pad_buttons_;
  std::deque<int> pressed_keys_;
  std::deque<int> pressed_pad_buttons_;
  int mouse_buttons_ = 0;
  int mouse_x_ = 0;
  int mouse_y_ = 0;
  int wheel_ = 0;
  FrameHook frame_hook_;
  FlipHook flip_hook_;
  bool closed_ = false;
  long long process_calls_ = 0;
  LocalTime fixed_time_{};
  bool time_fixed_ = false;

  // set-up
  bool initialised_ = false;
  bool windowed_ = false;
  std::string window_text_;
  std::string archive_key_;
  ExpectedFiles expected_files_;
  int expect_files_calls_ = 0;
  int screen_width_ = 640;
  int screen_height_ = 480;
  int colour_bits_ = 16;

  // drawing state
  int blend_mode_ = 0;
  int blend_level_ = 255;
  ClipArea clip_;
  int trans_color_ = 0x00FF00;

  // Indexed by handle. Handles are handed out in rising order from 1 and
  // never reused, so the table is no longer than the number of loads.
  std::vector<Image> images_;
  int next_image_ = 1;
  std::map<int, Font> fonts_;
  int next_font_ = 1;
  std::map<int, std::string> sounds_;
  int next_sound_ = 1;
  std::string music_path_;
  bool music_loops_ = false;
  std::intptr_t cursor_ = 0;

  RandomSource random_{default_seed};

  bool recording_ = true;
  std::vector<DrawCall> draw_calls_;
  std::vector<SoundCall> sound_calls_;
  std::vector<MessageBoxCall> message_boxes_;
  std::deque<MessageBoxAnswer> answers_;
};

}  // namespace vertil
