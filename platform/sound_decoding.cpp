/*
 * Tells a sound file's kind from its first bytes and decodes it into 16-bit samples at device_rate
 * for the mixer. Effects are read whole: WAV through SDL_LoadWAV, Ogg and MP3 through a Decoder
 * read to its end, then passed to convert_into when the rate or channel count differs. Music keeps
 * its Decoder open and is read as it plays, straight through when already at device_rate in
 * stereo, and through an SDL audio stream otherwise. WAV music is decoded whole into a ClipMusic.
 * Each MusicSource's read fills stereo frames, and rewind restarts it for looping.
 */
#include "platform/sound_decoding.h"

#include <SDL.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/sdl_handles.h"

namespace vertil::sound {

namespace {

enum class Kind { unknown, wav, ogg, mp3 };

// Reads at most 12 bytes; a file shorter than a check needs fails that check, and a file that
// cannot be opened is unknown.
Kind kind_of(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return Kind::unknown;
  unsigned char head[12] = {};
  const std::size_t got = std::fread(head, 1, sizeof head, file);
  std::fclose(file);
  if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WAVE", 4) == 0) {
    return Kind::wav;
  }
  if (got >= 4 && std::memcmp(head, "OggS", 4) == 0) return Kind::ogg;
  if (got >= 3 && std::memcmp(head, "ID3", 3) == 0) return Kind::mp3;
  // A frame header: eleven set sync bits, a version other than the reserved
  // one, layer III.
  const int version = (head[1] >> 3) & 3;
  const int layer = (head[1] >> 1) & 3;
  if (got >= 2 && head[0] == 0xFF && (head[1] & 0xE0) == 0xE0 && version != 1 && layer == 1) {
    return Kind::mp3;
  }
  return Kind::unknown;
}

// A compressed file read from the start, as 16-bit samples in its own rate
// and channels.
class Decoder {
 public:
  virtual ~Decoder() = default;
  // Up to `frames` frames of `channels` samples; 0 at the end, -1 on an error.
  virtual long read(std::int16_t* out, long frames) = 0;
  virtual bool rewind() = 0;
  // Set by open; each frame that read fills holds this many samples.
  int channels = 0;
  int rate = 0;
};

class OggDecoder final : public Decoder {
 public:
  bool open(const std::string& path) {
    // open_ is set only once ov_fopen succeeds, so a later failure here still has the destructor
    // call ov_clear.
    if (ov_fopen(path.c_str(), &file_) != 0) return false;
    open_ = true;
    // -1 asks for the current bitstream's info.
    const vorbis_info* info = ov_info(&file_, -1);
    if (info == nullptr || info->channels < 1 || info->rate < 1) return false;
    channels = info->channels;
    rate = static_cast<int>(info->rate);
    return true;
  }
  ~OggDecoder() override {
    if (open_) ov_clear(&file_);
  }
  // Total frames over all bitstreams; vorbisfile's negative error codes become 0.
  long length() { return static_cast<long>(std::max<ogg_int64_t>(0, ov_pcm_total(&file_, -1))); }

  long read(std::int16_t* out, long frames) override {
    // ov_read is told the host's byte order and 2-byte signed words, so out receives native int16
    // samples.
    const int big_endian = std::endian::native == std::endian::big ? 1 : 0;
    const long frame_bytes = 2L * channels;
    for (;;) {
      int section = 0;
      // Each request is capped at 1 MiB so its length fits ov_read's int, and a call may return
      // fewer bytes than asked; callers loop until 0.
      const long got = ov_read(&file_, reinterpret_cast<char*>(out),
                               static_cast<int>(std::min(frames * frame_bytes, 1L << 20)),
                               big_endian, 2, 1, &section);
      // A gap in the stream (a lost page) is skipped, as players do.
      if (got == OV_HOLE) continue;
      if (got < 0) return -1;
      // Bytes become whole frames: 8192 bytes of stereo are 2048 frames.
      return got / frame_bytes;
    }
  }
  // Seeks to the stream's start, for looping music.
  bool rewind() override { return ov_raw_seek(&file_, 0) == 0; }

 private:
  OggVorbis_File file_{};
  bool open_ = false;
};

class Mp3Decoder final : public Decoder {
 public:
  bool open(const std::string& path) {
    mpg123_init();
    handle_ = mpg123_new(nullptr, nullptr);
    if (handle_ == nullptr) return false;
    // Damaged files are answered by the return codes; nothing on standard error.
    mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clearing every format and then allowing signed 16-bit mono or stereo at each rate fixes the
    // output encoding while keeping the file's own rate.
    mpg123_format_none(handle_);
    const long* rates = nullptr;
    std::size_t rate_count = 0;
    mpg123_rates(&rates, &rate_count);
    for (std::size_t i = 0; i < rate_count; ++i) {
      mpg123_format(handle_, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    // An early return leaves handle_ set, so the destructor still deletes it.
    if (mpg123_open(handle_, path.c_str()) != MPG123_OK) return false;
    long file_rate = 0;
    int file_channels = 0;
    int encoding = 0;
    if (mpg123_getformat(handle_, &file_rate, &file_channels, &encoding) != MPG123_OK) return false;
    channels = file_channels == MPG123_STEREO ? 2 : 1;
    rate = static_cast<int>(file_rate);
    // Rejects any encoding but the signed 16-bit one asked for, and a zero rate.
    return encoding == MPG123_ENC_SIGNED_16 && rate > 0;
  }
  ~Mp3Decoder() override {
    if (handle_ != nullptr) mpg123_delete(handle_);  // closes the file too
  }
  // An error from mpg123_length (negative) counts as 0.
  long length() { return std::max<long>(0, static_cast<long>(mpg123_length(handle_))); }

  long read(std::int16_t* out, long frames) override {
    const long frame_bytes = 2L * channels;
    // The format was fixed before the first read: a new one announced later
    // (with no samples) reads on, a few times at most.
    for (int attempt = 0; attempt < 4; ++attempt) {
      std::size_t done = 0;
      const int result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out),
                                     static_cast<std::size_t>(frames * frame_bytes), &done);
      // Samples received are returned before the result code is looked at.
      if (done > 0) return static_cast<long>(done) / frame_bytes;
      if (result == MPG123_DONE) return 0;
      if (result != MPG123_NEW_FORMAT && result != MPG123_OK) break;
    }
    // Four results in a row without samples and without the end count as an error.
    return -1;
  }
  // mpg123_seek gives the new offset, negative on failure.
  bool rewind() override { return mpg123_seek(handle_, 0, SEEK_SET) >= 0; }

 private:
  mpg123_handle* handle_ = nullptr;
};

template <typename D>
std::unique_ptr<Decoder> open_decoder(const std::string& path) {
  // On failure the half-open decoder is destroyed here, and its destructor releases whatever it
  // had opened.
  auto decoder = std::make_unique<D>();
  if (!decoder->open(path)) return nullptr;
  return decoder;
}

// `bytes` of `format` at `rate` and `channels`, to 16 bits at the device's
// rate in at most two channels.
bool convert_into(SDL_AudioFormat format, int channels, int rate, const Uint8* bytes,
                  std::size_t size, Clip& clip) {
  // At most two channels: 6-channel input at 48 kHz comes out as stereo at device_rate.
  const int target = std::min(channels, 2);
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                        static_cast<Uint8>(target), device_rate) < 0) {
    return false;
  }
  std::vector<std::int16_t> samples;
  // With no conversion needed the bytes are already 16-bit samples in the wanted layout and are
  // copied as they are; an odd last byte is dropped.
  if (cvt.needed == 0) {
    samples.resize(size / 2);
    std::memcpy(samples.data(), bytes, samples.size() * 2);
  } else {
    // SDL converts in place and may grow the data up to len_mult times, so the work buffer has
    // that room; len_cvt is the size after conversion.
    std::vector<Uint8> work(size * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(work.data(), bytes, size);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(size);
    if (SDL_ConvertAudio(&cvt) != 0) return false;
    samples.resize(static_cast<std::size_t>(cvt.len_cvt) / 2);
    std::memcpy(samples.data(), work.data(), samples.size() * 2);
  }
  clip.channels = target;
  clip.samples = std::move(samples);
  return true;
}

bool decode_wav(const std::string& path, Clip& clip) {
  SDL_AudioSpec form;
  Uint8* bytes = nullptr;
  Uint32 size = 0;
  if (SDL_LoadWAV(path.c_str(), &form, &bytes, &size) == nullptr) return false;
  // The WAV buffer is freed whether or not the conversion worked.
  const bool converted = convert_into(form.format, form.channels, form.freq, bytes, size, clip);
  SDL_FreeWAV(bytes);
  return converted;
}

template <typename D>
bool decode_whole(const std::string& path, Clip& clip) {
  D decoder;
  if (!decoder.open(path)) return false;
  const long channels = decoder.channels;
  std::vector<std::int16_t> samples;
  // The length the file states, so one block is enough; read on past it if
  // the stated length is short.
  samples.resize(static_cast<std::size_t>((decoder.length() + 4096) * channels));
  std::size_t filled = 0;
  for (;;) {
    // Doubling keeps at least 4096 frames of room for each read, even when the stated length is
    // short or 0.
    if (samples.size() - filled < static_cast<std::size_t>(4096 * channels)) {
      samples.resize(samples.size() * 2);
    }
    const long room = static_cast<long>(samples.size() - filled) / channels;
    const long got = decoder.read(samples.data() + filled, room);
    // A read error anywhere fails the whole effect, and clip is left as it was.
    if (got < 0) return false;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got * channels);
  }
  samples.resize(filled);
  // Audio already in the device's form is kept without a second copy; otherwise convert_into
  // resamples it and mixes it down.
  if (decoder.rate == device_rate && channels <= 2) {
    samples.shrink_to_fit();
    clip.channels = static_cast<int>(channels);
    clip.samples = std::move(samples);
    return true;
  }
  return convert_into(AUDIO_S16SYS, static_cast<int>(channels), decoder.rate,
                      reinterpret_cast<const Uint8*>(samples.data()), samples.size() * 2, clip);
}

// Music whose file is in the device's form already: read straight through.
class DirectMusic final : public MusicSource {
 public:
  explicit DirectMusic(std::unique_ptr<Decoder> decoder) : decoder_(std::move(decoder)) {}
  int read(std::int16_t* out, int frames) override {
    // A read error is passed on as 0 frames, which the mixer takes as the end of the piece.
    return static_cast<int>(std::max(0L, decoder_->read(out, frames)));
  }
  bool rewind() override { return decoder_->rewind(); }

 private:
  std::unique_ptr<Decoder> decoder_;
};

// Music in another rate or channel count, converted by SDL as it is read.
class ConvertedMusic final : public MusicSource {
 public:
  ConvertedMusic(std::unique_ptr<Decoder> decoder, sdl::Ptr<SDL_AudioStream> stream)
      : decoder_(std::move(decoder)), stream_(std::move(stream)) {}

  int read(std::int16_t* out, int frames) override {
    // Bytes of stereo 16-bit output, 4 per frame: 512 frames want 2048 bytes.
    const int wanted = frames * 4;
    // Feeds 4096-frame blocks until the stream holds enough converted bytes or the decoder is
    // done.
    while (!drained_ && SDL_AudioStreamAvailable(stream_.get()) < wanted) {
      constexpr long block = 4096;
      input_.resize(static_cast<std::size_t>(block * decoder_->channels));
      const long got = decoder_->read(input_.data(), block);
      // At the end, or on an error, the stream is flushed so the samples SDL still holds come out,
      // and nothing more is read until rewind.
      if (got <= 0) {
        SDL_AudioStreamFlush(stream_.get());
        drained_ = true;
      } else if (SDL_AudioStreamPut(stream_.get(), input_.data(),
                                    static_cast<int>(got * decoder_->channels * 2)) != 0) {
        drained_ = true;
      }
    }
    // A short count once drained tells the mixer the piece has ended; a negative result from SDL
    // counts as none.
    return std::max(0, SDL_AudioStreamGet(stream_.get(), out, wanted)) / 4;
  }
  bool rewind() override {
    // Cleared so that converted audio from before the rewind is not played after it.
    SDL_AudioStreamClear(stream_.get());
    drained_ = false;
    return decoder_->rewind();
  }

 private:
  std::unique_ptr<Decoder> decoder_;
  sdl::Ptr<SDL_AudioStream> stream_;
  std::vector<std::int16_t> input_;
  bool drained_ = false;
};

// A WAV piece, decoded whole.
class ClipMusic final : public MusicSource {
 public:
  explicit ClipMusic(Clip clip) : clip_(std::move(clip)) {}
  int read(std::int16_t* out, int frames) override {
    const std::size_t left = clip_.frames() - position_;
    const int count =
        static_cast<int>(std::min<std::size_t>(left, static_cast<std::size_t>(frames)));
    for (int i = 0; i < count; ++i, ++position_) {
      const std::size_t at = position_ * static_cast<std::size_t>(clip_.channels);
      // Output is always stereo: for a mono clip channels - 1 is 0, so both sides read the same
      // sample, while a stereo clip gives left and right.
      out[i * 2] = clip_.samples[at];
      out[i * 2 + 1] = clip_.samples[at + static_cast<std::size_t>(clip_.channels) - 1];
    }
    return count;
  }
  bool rewind() override {
    position_ = 0;
    return true;
  }

 private:
  Clip clip_;
  std::size_t position_ = 0;
};

std::unique_ptr<MusicSource> stream_music(std::unique_ptr<Decoder> decoder) {
  if (decoder == nullptr) return nullptr;
  // Only stereo at device_rate goes straight through; mono at device_rate still needs the stream
  // to become two channels.
  if (decoder->rate == device_rate && decoder->channels == 2) {
    return std::make_unique<DirectMusic>(std::move(decoder));
  }
  sdl::Ptr<SDL_AudioStream> stream(SDL_NewAudioStream(AUDIO_S16SYS,
                                                      static_cast<Uint8>(decoder->channels),
                                                      decoder->rate, AUDIO_S16SYS, 2, device_rate));
  if (stream == nullptr) return nullptr;
  return std::make_unique<ConvertedMusic>(std::move(decoder), std::move(stream));
}

}  // namespace

bool decode_effect(const std::string& path, Clip& clip) {
  switch (kind_of(path)) {
    case Kind::wav:
      return decode_wav(path, clip);
    case Kind::ogg:
      return decode_whole<OggDecoder>(path, clip);
    case Kind::mp3:
      return decode_whole<Mp3Decoder>(path, clip);
    case Kind::unknown:
      break;
  }
  return false;
}

std::unique_ptr<MusicSource> open_music(const std::string& path) {
  switch (kind_of(path)) {
    case Kind::wav: {
      Clip clip;
      if (!decode_wav(path, clip)) return nullptr;
      // WAV music is held fully decoded in memory and played from there.
      return std::make_unique<ClipMusic>(std::move(clip));
    }
    case Kind::ogg:
      return stream_music(open_decoder<OggDecoder>(path));
    case Kind::mp3:
      return stream_music(open_decoder<Mp3Decoder>(path));
    case Kind::unknown:
      break;
  }
  return nullptr;
}

}  // namespace vertil::sound
