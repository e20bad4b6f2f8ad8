/*
 * Implements the headless kit as plain member state that each kit call reads or updates. Drawing
 * calls are stamped by make_call with the blend and clip in force at that moment and appended only
 * while recording is on. ProcessMessage runs the frame hook, then turns keys newly held into
 * queued presses. Images, fonts and sounds get handles from counters that start at 1 and are never
 * reset, not even by kit_end, so a handle is never handed out twice.
 */
#include "platform/headless_kit.h"

#include <SDL.h>

#include "platform/os_files.h"
#include "platform/picture_header.h"

#include <algorithm>
#include <cstdio>

namespace vertil {

namespace {

// Used for blend levels and colour components: 300 gives 255, -5 gives 0.
int clamp_level(int level) {
  return std::clamp(level, 0, 255);
}

// Larger than any picture the game ships; a file cut at this size is not
// whole, so it fails to load rather than load wrong.
constexpr std::size_t picture_limit = 64u << 20;

// The size a PNG or JPEG declares, read from its header as the real kit
// does, so a headless load costs no decoding; other formats (BMP) are decoded for
// their size and their pixels let go.
bool read_image_size(const std::string& path, int& width, int& height) {
  std::string bytes;
  std::string error;
  // Any result other than a whole read (a missing file, one over the limit) fails the load.
  if (read_regular_file(native_path(path), picture_limit, bytes, error) != FileRead::read) {
    return false;
  }
  const PictureHeader header = read_picture_header(bytes);
  if (header.whole) {
    width = header.width;
    height = header.height;
    return true;
  }
  // A PNG or JPEG whose header is not whole fails here; only other formats are decoded, and
  // SDL_LoadBMP fails on anything but a BMP.
  if (header.format != PictureFormat::other) return false;
  SDL_Surface* surface = SDL_LoadBMP(native_path(path).c_str());
  if (surface == nullptr) return false;
  width = surface->w;
  height = surface->h;
  SDL_FreeSurface(surface);
  return true;
}

// Only opening is tried; nothing is read.
bool file_readable(const std::string& path) {
  std::FILE* file = std::fopen(native_path(path).c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

}  // namespace

HeadlessKit::HeadlessKit() = default;
HeadlessKit::~HeadlessKit() = default;

// Queued message-box answers and all kit state are kept.
void HeadlessKit::clear_records() {
  draw_calls_.clear();
  sound_calls_.clear();
  message_boxes_.clear();
}

// --- set-up -----------------------------------------------------------------

int HeadlessKit::kit_set_window_icon(int) {
  return 0;
}

int HeadlessKit::kit_set_window_text(const std::string& title) {
  window_text_ = title;
  return 0;
}

int HeadlessKit::kit_set_graph_mode(int width, int height, int colour_bits, int) {
  // A non-positive size fails and leaves the old mode; a new mode resets the clip to the whole
  // screen.
  if (width <= 0 || height <= 0) return -1;
  screen_width_ = width;
  screen_height_ = height;
  colour_bits_ = colour_bits;
  clip_ = ClipArea{0, 0, width, height};
  return 0;
}

int HeadlessKit::ChangeWindowMode(int windowed) {
  windowed_ = windowed != 0;
  return 0;
}

int HeadlessKit::kit_set_log_enabled(int) {
  return 0;
}
int HeadlessKit::kit_set_always_run(int) {
  return 0;
}
int HeadlessKit::kit_set_archive_enabled(int) {
  return 0;
}
int HeadlessKit::kit_set_archive_extension(const std::string&) {
  return 0;
}
int HeadlessKit::kit_set_archive_key(const std::string& key) {
  archive_key_ = key;
  return 0;
}

void HeadlessKit::kit_expect_files(const ExpectedFiles& files) {
  // Only the first call's files are kept; later calls are only counted.
  if (expect_files_calls_++ == 0) expected_files_ = files;
}

int HeadlessKit::kit_init() {
  initialised_ = true;
  return 0;
}

// Counters are kept, so handles after a new kit_init follow on from the old ones; records stay
// too, and fonts_ being emptied lets max_fonts new fonts be made again.
int HeadlessKit::kit_end() {
  images_.clear();
  fonts_.clear();
  sounds_.clear();
  music_path_.clear();
  initialised_ = false;
  return 0;
}

int HeadlessKit::ProcessMessage() {
  // The hook sees the count before this call (0 on the first), and presses are taken in after it,
  // so keys it holds count for this frame. Returns -1 from the frame request_close was called on.
  if (frame_hook_) frame_hook_(*this, process_calls_);
  ++process_calls_;
  take_in_presses();
  return closed_ ? -1 : 0;
}

MessageBoxAnswer HeadlessKit::kit_message_box(WindowHandle, const std::string& text,
                                              const std::string& caption,
                                              MessageBoxButtons buttons) {
  MessageBoxAnswer answer =
      buttons == MessageBoxButtons::yes_no ? MessageBoxAnswer::no : MessageBoxAnswer::ok;
  // A queued answer is used whatever the buttons, even "yes" for an ok box.
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  message_boxes_.push_back(MessageBoxCall{text, caption, buttons, answer});
  return answer;
}

// --- screen -------------------------------------------------------------------

int HeadlessKit::kit_set_draw_screen(int) {
  return 0;
}

int HeadlessKit::kit_get_screen_state(int& width, int& height, int& colour_bits) {
  width = screen_width_;
  height = screen_height_;
  colour_bits = colour_bits_;
  return 0;
}

// Captures blend and clip at the time of the call; args start at zero.
HeadlessKit::DrawCall HeadlessKit::make_call(DrawOp op, int handle) const {
  DrawCall call;
  call.op = op;
  call.handle = handle;
  call.blend_mode = blend_mode_;
  call.blend_level = blend_level_;
  call.clip = clip_;
  return call;
}

void HeadlessKit::record(DrawCall&& call) {
  draw_calls_.push_back(std::move(call));
}

int HeadlessKit::kit_clear_screen() {
  if (recording_) record(make_call(DrawOp::clear, -1));
  return 0;
}

int HeadlessKit::kit_flip_screen() {
  if (recording_) record(make_call(DrawOp::flip, -1));
  if (flip_hook_) flip_hook_(*this);
  return 0;
}

int HeadlessKit::kit_set_draw_area(int x1, int y1, int x2, int y2) {
  // Kept within the screen, as the real kit's clip rectangle is.
  clip_.x1 = std::clamp(x1, 0, screen_width_);
  clip_.y1 = std::clamp(y1, 0, screen_height_);
  // Each far edge is kept at or beyond its near edge, so the area is never inverted: on a 640-wide
  // screen, x1 700 and x2 100 give x1 = x2 = 640, an empty area.
  clip_.x2 = std::clamp(x2, clip_.x1, screen_width_);
  clip_.y2 = std::clamp(y2, clip_.y1, screen_height_);
  return 0;
}

int HeadlessKit::kit_set_blend(int mode, int level) {
  // Any other mode fails and leaves blend mode and level as they were.
  if (mode != 0 && mode != 1 && mode != 3) return -1;
  blend_mode_ = mode;
  blend_level_ = clamp_level(level);
  return 0;
}

int HeadlessKit::kit_set_trans_color(int red, int green, int blue) {
  trans_color_ = kit_get_color(red, green, blue);
  return 0;
}

int HeadlessKit::kit_get_color(int red, int green, int blue) {
  // Packs 0xRRGGBB: (255, 128, 0) gives 0xFF8000.
  return (clamp_level(red) << 16) | (clamp_level(green) << 8) | clamp_level(blue);
}

// --- images -------------------------------------------------------------------

int HeadlessKit::kit_load_image(const std::string& path, int) {
  Image image;
  if (!read_image_size(path, image.width, image.height)) return -1;
  // A handle is taken only after the size is read, so a failed load uses none.
  const int handle = next_image_++;
  add_image(handle, image);
  return handle;
}

int HeadlessKit::kit_load_div_image(const std::string& path, int count, int columns, int,
                                    int cell_width, int cell_height, int* handles, int) {
  if (handles == nullptr || count <= 0) return -1;
  // Every slot is -1 before the other checks, so a failure past here leaves all of them -1.
  std::fill(handles, handles + count, -1);
  if (columns <= 0 || cell_width <= 0 || cell_height <= 0) return -1;
  int width = 0;
  int height = 0;
  if (!read_image_size(path, width, height)) return -1;
  // The rows argument is not used; rows come from count: 10 cells in 4 columns need 3 rows, 4
  // columns wide.
  const int rows_needed = (count + columns - 1) / columns;
  const int columns_needed = std::min(count, columns);
  if (columns_needed * cell_width > width || rows_needed * cell_height > height) return -1;
  for (int i = 0; i < count; ++i) {
    handles[i] = next_image_++;
    add_image(handles[i], Image{cell_width, cell_height});
  }
  return 0;
}

void HeadlessKit::add_image(int handle, Image image) {
  const auto place = static_cast<std::size_t>(handle);
  // Grows the table to handle + 1; the slots skipped stay unloaded.
  if (place >= images_.size()) images_.resize(place + 1);
  image.loaded = true;
  images_[place] = image;
}

int HeadlessKit::kit_get_image_size(int handle, int& width, int& height) {
  if (!has_image(handle)) return -1;
  const Image& image = images_[static_cast<std::size_t>(handle)];
  width = image.width;
  height = image.height;
  return 0;
}

int HeadlessKit::kit_delete_image(int handle, int) {
  if (!has_image(handle)) return -1;
  // The slot stays with loaded false, so the handle fails has_image from now on and is not reused.
  images_[static_cast<std::size_t>(handle)].loaded = false;
  return 0;
}

// --- drawing ------------------------------------------------------------------

int HeadlessKit::kit_draw_image(int x, int y, int handle, int transparent) {
  if (!has_image(handle)) return -1;
  if (recording_) {
    DrawCall call = make_call(DrawOp::image, handle);
    call.args = {x, y, transparent};
    record(std::move(call));
  }
  return 0;
}

int HeadlessKit::kit_draw_image_rotated(int x, int y, double scale, double angle, int handle,
                                        int transparent, int mirrored) {
  // A bad handle fails even while recording is off; with recording off nothing is built.
  if (!has_image(handle)) return -1;
  if (!recording_) return 0;
  return record_image_rotated(x, y, scale, angle, handle, transparent, mirrored);
}

int HeadlessKit::record_image_rotated(int x, int y, double scale, double angle, int handle,
                                      int transparent, int mirrored) {
  DrawCall call = make_call(DrawOp::image_rotated, handle);
  call.args = {x, y, transparent, mirrored};
  call.scale = scale;
  call.angle = angle;
  record(std::move(call));
  return 0;
}

int HeadlessKit::kit_draw_image_quad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4,
                                     int handle, int transparent) {
  if (!has_image(handle)) return -1;
  if (recording_) {
    DrawCall call = make_call(DrawOp::image_quad, handle);
    call.args = {x1, y1, x2, y2, x3, y3, x4, y4, transparent};
    record(std::move(call));
  }
  return 0;
}

// Primitives check nothing and always return 0.
int HeadlessKit::kit_draw_box(int x1, int y1, int x2, int y2, int colour, int fill) {
  if (recording_) {
    DrawCall call = make_call(DrawOp::box, -1);
    call.args = {x1, y1, x2, y2, colour, fill};
    record(std::move(call));
  }
  return 0;
}

int HeadlessKit::kit_draw_circle(int x, int y, int radius, int colour, int fill) {
  if (recording_) {
    DrawCall call = make_call(DrawOp::circle, -1);
    call.args = {x, y, radius, colour, fill};
    record(std::move(call));
  }
  return 0;
}

int HeadlessKit::kit_draw_triangle(int x1, int y1, int x2, int y2, int x3, int y3, int colour,
                                   int fill) {
  if (recording_) {
    DrawCall call = make_call(DrawOp::triangle, -1);
    call.args = {x1, y1, x2, y2, x3, y3, colour, fill};
    record(std::move(call));
  }
  return 0;
}

int HeadlessKit::kit_draw_line(int x1, int y1, int x2, int y2, int colour, int thickness) {
  if (recording_) {
    DrawCall call = make_call(DrawOp::line, -1);
    call.args = {x1, y1, x2, y2, colour, thickness};
    record(std::move(call));
  }
  return 0;
}

// --- fonts --------------------------------------------------------------------

int HeadlessKit::kit_create_font(const std::string&, int size, int, int, int, int, int, int, int) {
  // Counts the fonts made since the last kit_end; a size of 0 or below becomes 16.
  if (static_cast<int>(fonts_.size()) >= max_fonts) return -1;
  const int handle = next_font_++;
  fonts_.emplace(handle, Font{size > 0 ? size : 16});
  return handle;
}

int HeadlessKit::kit_draw_text(int x, int y, const std::string& text, int colour, int font,
                               int edge_colour, int) {
  // An unknown font fails whether or not recording is on.
  if (fonts_.count(font) == 0) return -1;
  if (recording_) {
    DrawCall call = make_call(DrawOp::text, font);
    call.args = {x, y, colour, edge_colour};
    call.text = text;
    record(std::move(call));
  }
  return 0;
}

int HeadlessKit::kit_text_width(const std::string& text, int length, int font, int) {
  const auto it = fonts_.find(font);
  if (it == fonts_.end()) return -1;
  // A negative length means the whole text; a longer one is cut to it. Size 16 gives 8 pixels a
  // byte: "hello" is 40, with length 3 it is 24.
  const int bytes =
      length < 0 ? static_cast<int>(text.size()) : std::min(length, static_cast<int>(text.size()));
  return bytes * ((it->second.size + 1) / 2);
}

// --- input --------------------------------------------------------------------

namespace {

// Presses kept untaken, as many as the SDL kit keeps.
constexpr std::size_t pressed_kept = 8;

// What is held now and was not at the last look is pressed.
void take_in(const std::vector<int>& held, std::vector<int>& seen, std::deque<int>& pressed) {
  for (const int press : held) {
    // A key held at the last look is not pressed again; a key listed twice in `held` and absent
    // from `seen` is queued twice.
    if (std::find(seen.begin(), seen.end(), press) != seen.end()) continue;
    // With eight presses untaken, the oldest is dropped for the new one.
    if (pressed.size() >= pressed_kept) pressed.pop_front();
    pressed.push_back(press);
  }
  seen = held;
}

int take(std::deque<int>& pressed) {
  // 0 means no press is waiting.
  if (pressed.empty()) return 0;
  const int press = pressed.front();
  pressed.pop_front();
  return press;
}

}  // namespace

void HeadlessKit::take_in_presses() {
  take_in(held_keys_, seen_keys_, pressed_keys_);
  take_in(held_pad_buttons_, seen_pad_buttons_, pressed_pad_buttons_);
}

int HeadlessKit::kit_get_pad_state(int input_type) {
  // Both bits of keyboard_and_pad1 must be set, or nothing is read.
  if ((input_type & pad::keyboard_and_pad1) != pad::keyboard_and_pad1) return 0;
  const bool menu = (input_type & pad::menu_keys) != 0;
  int bits = pad_bits_;
  // Held keys and pad buttons are ORed through the bindings onto the bits set directly; the menu
  // flag selects the keys' menu bindings.
  for (const int key : held_keys_) bits |= key_bits(bindings_, key, menu);
  for (const int button : held_pad_buttons_) bits |= pad_button_bits(bindings_, button);
  return bits;
}

void HeadlessKit::kit_set_pad_bindings(const PadBindings& bindings) {
  bindings_ = bindings;
}

std::string HeadlessKit::kit_key_name(int key) {
  return key_label(key);
}

int HeadlessKit::kit_take_pressed_key() {
  return take(pressed_keys_);
}

int HeadlessKit::kit_take_pressed_pad_button() {
  return take(pressed_pad_buttons_);
}

int HeadlessKit::kit_get_mouse_point(int& x, int& y) {
  x = mouse_x_;
  y = mouse_y_;
  return 0;
}

int HeadlessKit::kit_get_mouse_wheel() {
  // Notches are handed out once, then reset.
  const int notches = wheel_;
  wheel_ = 0;
  return notches;
}

// --- time ---------------------------------------------------------------------

int HeadlessKit::kit_now_ms(int) {
  // Returns the clock before the step: with 5 per read from 100, reads give 100, 105, 110.
  const int now = now_ms_;
  now_ms_ += ms_per_read_;
  return now;
}

// Only moves forward: with the clock at 1000, waiting until 900 leaves it.
void HeadlessKit::kit_wait_until_ms(int until_ms) {
  // Compared as a difference so that the clock may wrap like a real tick
  // counter does.
  if (until_ms - now_ms_ > 0) now_ms_ = until_ms;
}

LocalTime HeadlessKit::kit_local_time() {
  if (time_fixed_) return fixed_time_;
  // A negative clock counts as 0. 90061000 ms gives day 2, 01:01:01 and a day of week of 0, since
  // day 0 is 6.
  const long long total_ms = now_ms_ < 0 ? 0 : now_ms_;
  const long long seconds = total_ms / 1000;
  const long long days = seconds / 86400;
  LocalTime time;
  time.milliseconds = static_cast<std::uint16_t>(total_ms % 1000);
  time.second = static_cast<std::uint16_t>(seconds % 60);
  time.minute = static_cast<std::uint16_t>(seconds / 60 % 60);
  time.hour = static_cast<std::uint16_t>(seconds / 3600 % 24);
  time.day_of_week = static_cast<std::uint16_t>((6 + days) % 7);
  // Within January 2000 for the first 31 days of virtual time, which is all
  // a run ever covers; beyond that the day keeps counting within the month.
  time.year = 2000;
  time.month = 1;
  time.day = static_cast<std::uint16_t>(1 + days % 31);
  return time;
}

// --- sound --------------------------------------------------------------------

int HeadlessKit::kit_load_sound(const std::string& path, int, int) {
  // Handles start at 1, so handle > 0 means the file opened; a failed load is still recorded, with
  // -1, and uses no handle.
  const int handle = file_readable(path) ? next_sound_++ : -1;
  if (handle > 0) sounds_.emplace(handle, path);
  if (recording_) sound_calls_.push_back(SoundCall{SoundOp::load_sound, handle, 0, path});
  return handle;
}

int HeadlessKit::kit_play_sound(int handle, int play_type, int) {
  // An unknown handle fails and is not recorded.
  if (sounds_.count(handle) == 0) return -1;
  if (recording_) sound_calls_.push_back(SoundCall{SoundOp::play_sound, handle, play_type, {}});
  return 0;
}

int HeadlessKit::kit_play_music(const std::string& path, int play_type) {
  // Recorded before the check, so failed plays appear too; a failed play also stops the music that
  // was on. Only play type 3 loops.
  if (recording_) sound_calls_.push_back(SoundCall{SoundOp::play_music, -1, play_type, path});
  if (path.empty() || !file_readable(path)) {
    music_path_.clear();
    music_loops_ = false;
    return -1;
  }
  music_path_ = path;
  music_loops_ = play_type == 3;
  return 0;
}

int HeadlessKit::kit_stop_music() {
  if (recording_) sound_calls_.push_back(SoundCall{SoundOp::stop_music, -1, 0, {}});
  music_path_.clear();
  music_loops_ = false;
  return 0;
}

// --- cursors ------------------------------------------------------------------

std::intptr_t HeadlessKit::kit_system_cursor(const std::string& name) {
  // Names map to 1 to 5 in list order; an unknown name gives 0.
  static const char* const known[] = {"arrow", "hand", "ibeam", "wait", "crosshair"};
  for (std::intptr_t i = 0; i < static_cast<std::intptr_t>(std::size(known)); ++i) {
    if (name == known[i]) return i + 1;
  }
  return 0;
}

int HeadlessKit::kit_set_cursor(std::intptr_t cursor) {
  // Accepts only the values kit_system_cursor hands out; anything else fails and keeps the cursor.
  if (cursor <= 0 || cursor > 5) return -1;
  cursor_ = cursor;
  return 0;
}

}  // namespace vertil
