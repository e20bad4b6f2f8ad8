/*
 * Forwards calls to an optional tune library. load_library opens it and fills functions_ with one
 * pointer per entry of function_names, in tune_fn order. Each method gets its pointer through
 * function(), which gives null while the library is closed. ready opens the library on first use
 * and release closes it; loading a tune refreshes tune_info_ from the library's query functions.
 */
#include "resources/px.h"

#include <bit>

namespace vertil {

using namespace tune_api;

bool Px::load_library() {
  // Cleared first, so a failed open leaves no pointer from an earlier load.
  functions_.fill(nullptr);
  if (!module_.open(library_file_)) return false;
  for (std::size_t i = 0; i < functions_.size(); ++i) {
    // std::bit_cast turns the symbol address into a plain function pointer; function() later casts
    // it to the real signature.
    functions_[i] = std::bit_cast<void (*)()>(module_.symbol(function_names[i]));
  }
  return true;
}

void Px::read_tune_info() {
  // Each query is used only when present. A missing name or comment becomes empty and a missing
  // measure query gives 0, but the beat fields keep their old values when this query is absent.
  if (auto f = function<TuneGetInformation>(tune_fn::tune_get_information)) {
    f(&tune_info_.beat_count_, &tune_info_.beat_tempo_, &tune_info_.beat_clock_,
      &tune_info_.measure_count_);
  }
  auto repeat = function<TuneGetRepeatMeas>(tune_fn::tune_get_repeat_meas);
  tune_info_.repeat_measure_ = repeat != nullptr ? repeat() : 0;
  auto play = function<TuneGetPlayMeas>(tune_fn::tune_get_play_meas);
  tune_info_.play_measure_ = play != nullptr ? play() : 0;
  auto name = function<TuneGetName>(tune_fn::tune_get_name);
  const char* name_text = name != nullptr ? name() : nullptr;
  // A null name is stored as an empty string, because building a std::string from a null pointer
  // is undefined.
  tune_info_.name_ = name_text != nullptr ? name_text : "";
  auto comment = function<TuneGetComment>(tune_fn::tune_get_comment);
  const char* comment_text = comment != nullptr ? comment() : nullptr;
  tune_info_.comment_ = comment_text != nullptr ? comment_text : "";
}

void Px::store_settings(int channels, int samples_per_second, int bits, float buffer_seconds,
                        int use_direct_sound) {
  settings_.channels_ = channels;
  settings_.samples_per_second_ = samples_per_second;
  settings_.bits_per_sample_ = bits;
  settings_.buffer_seconds_ = buffer_seconds;
  settings_.use_direct_sound_ = use_direct_sound;
}

int Px::ready(WindowHandle window, int channels, int samples_per_second, int bits,
              float buffer_seconds, int use_direct_sound, SampleCallback callback) {
  // A second ready after a successful open does not reload the library; after release it opens the
  // library again.
  if (!module_.is_open()) load_library();
  if (!module_.is_open()) return 0;
  store_settings(channels, samples_per_second, bits, buffer_seconds, use_direct_sound);
  // Only ready stores the callback; reset passes its callback to the library but leaves the stored
  // one unchanged.
  settings_.sample_callback_ = callback;
  auto f = function<Ready>(tune_fn::ready);
  return f != nullptr ? f(window, channels, samples_per_second, bits, buffer_seconds,
                          use_direct_sound, callback)
                      : 0;
}

int Px::reset(WindowHandle window, int channels, int samples_per_second, int bits,
              float buffer_seconds, int use_direct_sound, SampleCallback callback) {
  if (!module_.is_open()) return 0;
  store_settings(channels, samples_per_second, bits, buffer_seconds, use_direct_sound);
  auto f = function<Reset>(tune_fn::reset);
  return f != nullptr ? f(window, channels, samples_per_second, bits, buffer_seconds,
                          use_direct_sound, callback)
                      : 0;
}

int Px::release() {
  if (!module_.is_open()) return 0;
  auto f = function<Release>(tune_fn::release);
  const int result = f != nullptr ? f() : 0;
  // The library is closed after its own release and the table is cleared, so later calls return 0
  // until ready opens it again.
  module_.close();
  functions_.fill(nullptr);
  return result;
}

void* Px::direct_sound() {
  auto f = function<GetDirectSound>(tune_fn::get_direct_sound);
  return f != nullptr ? f() : nullptr;
}

const char* Px::last_error() {
  auto f = function<GetLastError>(tune_fn::get_last_error);
  return f != nullptr ? f() : nullptr;
}

int Px::tune_load(void* module, const char* type_name, const char* file_name) {
  auto f = function<TuneLoad>(tune_fn::tune_load);
  if (f == nullptr) return 0;
  const int result = f(module, type_name, file_name);
  // A failed load leaves tune_info_ describing the previous tune.
  if (result == 1) read_tune_info();
  return result;
}

int Px::tune_read(void* data, int size) {
  auto f = function<TuneRead>(tune_fn::tune_read);
  if (f == nullptr) return 0;
  const int result = f(data, size);
  if (result == 1) read_tune_info();
  return result;
}

int Px::tune_release() {
  auto f = function<TuneRelease>(tune_fn::tune_release);
  return f != nullptr ? f() : 0;
}

int Px::tune_start(int start_sample, int fade_in_ms) {
  auto f = function<TuneStart>(tune_fn::tune_start);
  return f != nullptr ? f(start_sample, fade_in_ms) : 0;
}

int Px::tune_fadeout(int ms) {
  auto f = function<TuneFadeout>(tune_fn::tune_fadeout);
  return f != nullptr ? f(ms) : 0;
}

void Px::tune_set_volume(float volume) {
  if (auto f = function<TuneSetVolume>(tune_fn::tune_set_volume)) f(volume);
}

int Px::tune_stop() {
  auto f = function<TuneStop>(tune_fn::tune_stop);
  return f != nullptr ? f() : 0;
}

int Px::tune_is_streaming() {
  auto f = function<TuneIsStreaming>(tune_fn::tune_is_streaming);
  return f != nullptr ? f() : 0;
}

void Px::tune_set_loop(std::uint8_t loop) {
  if (auto f = function<TuneSetLoop>(tune_fn::tune_set_loop)) f(loop);
}

int Px::tune_vomit(void* buffer, int sample_count) {
  auto f = function<TuneVomit>(tune_fn::tune_vomit);
  return f != nullptr ? f(buffer, sample_count) : 0;
}

}  // namespace vertil
