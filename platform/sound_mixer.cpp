/*
 * Mixes music and sound-effect voices into interleaved stereo 16-bit buffers. play takes a voice
 * slot for a clip, first cutting the oldest voice of the same effect when that effect already has
 * its allowed number sounding. mix writes the music first, then adds each voice with saturation,
 * freeing voices whose clip has ended. Voices hold pointers to clips, so a clip must outlive any
 * voice playing it.
 */
#include "platform/sound_mixer.h"

#include <algorithm>
#include <limits>

namespace vertil::sound {

namespace {

// Clamped rather than wrapped: 30000 + 10000 gives 32767, not a negative sample.
std::int16_t saturated_sum(std::int16_t a, std::int16_t b) {
  const int sum = static_cast<int>(a) + static_cast<int>(b);
  return static_cast<std::int16_t>(std::clamp(sum, int{std::numeric_limits<std::int16_t>::min()},
                                              int{std::numeric_limits<std::int16_t>::max()}));
}

}  // namespace

int Mixer::play(int effect, const Clip& clip, int voices, bool loop) {
  int sounding = 0;
  Voice* oldest = nullptr;
  for (Voice& voice : voices_) {
    if (voice.clip == nullptr || voice.effect != effect) continue;
    ++sounding;
    if (oldest == nullptr || voice.started < oldest->started) oldest = &voice;
  }
  // A voices value below 1 counts as 1; with voices 2 and two already sounding, the one with the
  // smallest start number is cut to make room.
  if (oldest != nullptr && sounding >= std::max(1, voices)) *oldest = Voice{};
  for (int i = 0; i < voice_count; ++i) {
    if (voices_[i].clip != nullptr) continue;
    // starts_ only grows, so a larger started value means a later voice.
    voices_[i] = Voice{&clip, 0, loop, effect, ++starts_};
    return i;
  }
  // When every slot is busy with other effects, nothing plays.
  return -1;
}

void Mixer::stop_all() {
  for (Voice& voice : voices_) voice = Voice{};
}

std::unique_ptr<MusicSource> Mixer::set_music(std::unique_ptr<MusicSource> music, bool loop) {
  std::unique_ptr<MusicSource> before = std::move(music_);
  music_ = std::move(music);
  music_loop_ = loop;
  music_ended_ = false;
  return before;
}

void Mixer::mix(std::int16_t* out, int frames) {
  // Music is written into the buffer rather than added, so it must come after the zeroing and
  // before the voices.
  std::fill_n(out, static_cast<std::size_t>(frames) * 2, std::int16_t{0});
  mix_music(out, frames);
  for (Voice& voice : voices_) {
    if (voice.clip != nullptr) add_voice(voice, out, frames);
  }
}

void Mixer::mix_music(std::int16_t* out, int frames) {
  if (!is_music_playing()) return;
  int done = 0;
  // A looping piece that gives nothing right after going back (empty, or
  // unreadable from then on) ends instead of spinning.
  bool rewound_without_frames = false;
  while (done < frames) {
    const int got = music_->read(out + static_cast<std::size_t>(done) * 2, frames - done);
    if (got > 0) {
      done += got;
      rewound_without_frames = false;
      continue;
    }
    // A non-looping piece, a second empty read after a rewind, or a failed rewind all end the
    // music; the rest of the buffer stays silent.
    if (!music_loop_ || rewound_without_frames || !music_->rewind()) {
      music_ended_ = true;
      return;
    }
    rewound_without_frames = true;
  }
}

void Mixer::add_voice(Voice& voice, std::int16_t* out, int frames) {
  const Clip& clip = *voice.clip;
  const std::size_t length = clip.frames();
  const std::int16_t* samples = clip.samples.data();
  for (int frame = 0; frame < frames; ++frame) {
    if (voice.position >= length) {
      // A looping empty clip would never advance, so it is freed as well.
      if (!voice.loop || length == 0) {
        voice = Voice{};
        return;
      }
      voice.position = 0;
    }
    std::int16_t* pair = out + static_cast<std::size_t>(frame) * 2;
    if (clip.channels == 1) {
      const std::int16_t s = samples[voice.position];
      pair[0] = saturated_sum(pair[0], s);
      pair[1] = saturated_sum(pair[1], s);
    } else {
      pair[0] = saturated_sum(pair[0], samples[voice.position * 2]);
      pair[1] = saturated_sum(pair[1], samples[voice.position * 2 + 1]);
    }
    ++voice.position;
  }
  // Ended exactly at the buffer's end: free the voice now, as a voice that
  // has nothing left to play no longer counts against its effect.
  if (voice.position >= length && !voice.loop) voice = Voice{};
}

}  // namespace vertil::sound
