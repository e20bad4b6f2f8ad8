/*
 * Forwards sound and music calls to the kit's audio object; loading a sound first settles the
 * read-ahead so that a clip it already decoded for this path can be handed to the loader in place
 * of null.
 */
#include "platform/sdl_kit.h"

#include <optional>

#include "platform/sdl_kit_state.h"

namespace vertil {

// --- sound --------------------------------------------------------------------

int SdlKit::kit_load_sound(const std::string& path, int buffers, int) {
  Impl& k = *impl_;
  k.settle_read_ahead();
  sound::Clip clip;
  bool decoded = false;
  if (k.read_ahead.holds_anything()) {
    const std::optional<sdl::FileStamp> stamp = sdl::stamp_of(path);
    // A missing stamp or a refused take leaves decoded false, and the loader gets null.
    decoded = stamp && k.read_ahead.take_sound(path, *stamp, clip);
  }
  return k.audio.load_sound(path, buffers, decoded ? &clip : nullptr);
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

}  // namespace vertil
