/*
 * Carries out the hub's shared services by passing names through its tables to the kit: sounds by
 * handle, music by path, and tunes through the tune table. The log file is opened and closed again
 * on each write, so nothing stays open between calls.
 */
#include "resources/core.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

#include "platform/kit.h"

namespace vertil {

// gfont_ receives this Core while the tables declared after it are not yet built.
Core::Core(Kit& kit)
    : kit_(kit),
      images_(kit),
      gfont_(*this),
      sounds_(kit),
      tunes_(kit),
      cursors_(kit),
      fonts_(kit),
      colors_(kit) {}

Core::~Core() = default;

int Core::play_sound(const std::string& name, int play_type) {
  // The kit's result is dropped, so 0 is returned whatever happens.
  kit_.kit_play_sound(sounds_.handle(name), play_type, 1);
  return 0;
}

int Core::play_tune(const std::string& name, bool loop) {
  tunes_.load_tune(name);
  if (!tunes_.library_loaded()) return 0;
  tunes_.tune_set_loop(loop ? 1 : 0);
  return tunes_.tune_start(0, 0);
}

int Core::play_music(const std::string& name, int play_type) {
  return kit_.kit_play_music(musics_.path(name), play_type);
}

void Core::set_screen_size(double width, double height) {
  screen_width_ = width;
  screen_height_ = height;
}

double Core::screen_width() const {
  return screen_width_;
}

double Core::screen_height() const {
  return screen_height_;
}

int Core::clear_log() {
  return std::remove(log_file);
}

int Core::write_log(const std::string& tag, const std::string& text) {
  std::FILE* file = std::fopen(log_file, "a");
  if (file == nullptr) return 0;
  std::fprintf(file, "%s [%s\t\t] : ", log_time_text, tag.c_str());
  std::fwrite(text.data(), 1, text.size(), file);
  std::fputc('\n', file);
  return std::fclose(file);
}

int Core::show_message(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list measure;
  va_copy(measure, args);
  // vsnprintf with no buffer only measures the text. Measuring uses up a va_list, so it works on
  // the copy and leaves args for the real write.
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  // One byte more for the terminator. A failed measure (negative) leaves an empty string, so the
  // box still shows.
  std::vector<char> buffer(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, '\0');
  if (length > 0) std::vsnprintf(buffer.data(), buffer.size(), format, args);
  va_end(args);
  kit_.kit_message_box(kit_.kit_main_window(), buffer.data(), "MESSAGE", MessageBoxButtons::ok);
  return 0;
}

}  // namespace vertil
