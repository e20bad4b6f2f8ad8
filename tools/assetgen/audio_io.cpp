/*
 * Turns synthesized sample buffers into sound files at kRate: a hand-built little-endian 16-bit
 * mono WAV, an Ogg Vorbis stream through libvorbis and libogg, and a stereo MP3 through LAME. Each
 * writer opens its file through a unique_ptr handle that closes it on every exit path, exceptions
 * included. Every byte goes through put, which throws on a short write. The WAV path clamps float
 * samples to [-1, 1], while both encoders are handed the floats as they are.
 */
#include "audio_io.h"

#include <lame/lame.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace assetgen {
namespace {

// Deleter for the unique_ptr; unique_ptr only calls it for a non-null pointer, so fclose never
// sees null.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Returns an owning handle or throws with the path; the default mode truncates, and write_mp3
// passes "w+b" so the file can also be read back.
File open_for_writing(const std::string& path, const char* mode = "wb") {
  File f(std::fopen(path.c_str(), mode));
  if (!f) throw std::runtime_error("cannot write " + path);
  return f;
}

// Writes exactly n bytes or throws; n of 0 skips fwrite, so an empty libogg page body or an empty
// LAME result is not an error.
void put(std::FILE* f, const void* p, size_t n) {
  if (n && std::fwrite(p, 1, n, f) != n) throw std::runtime_error("short write");
}

// Byte order is fixed in code rather than taken from the host: 0x12345678 goes out as 78 56 34 12.
void put_u32(std::FILE* f, std::uint32_t v) {
  unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                        static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  put(f, b, 4);
}

void put_u16(std::FILE* f, std::uint16_t v) {
  unsigned char b[2] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)};
  put(f, b, 2);
}

// Clamps, scales by 32767 and rounds half away from zero, so -1 maps to -32767 and 0.5 (16383.5)
// to 16384.
std::int16_t to_pcm16(float v) {
  return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

// A fixed stream serial number keeps the Ogg bytes the same on every run.
constexpr int kOggSerial = 0x56657274;

}  // namespace

void write_wav(const std::string& path, const Mono& m) {
  File f = open_for_writing(path);
  // Two bytes per 16-bit mono sample.
  std::uint32_t data_bytes = static_cast<std::uint32_t>(m.size() * 2);
  put(f.get(), "RIFF", 4);
  // The RIFF size counts everything after this field: 4 for "WAVE", 24 for the fmt chunk and 8 for
  // the data chunk header, plus the data.
  put_u32(f.get(), 36 + data_bytes);
  put(f.get(), "WAVEfmt ", 8);
  // Length of the fmt chunk body for plain PCM.
  put_u32(f.get(), 16);
  put_u16(f.get(), 1);  // PCM
  put_u16(f.get(), 1);  // mono
  put_u32(f.get(), kRate);
  // Byte rate is the rate times the block align of 1 channel × 2 bytes; the next two fields are
  // that block align and the bits per sample.
  put_u32(f.get(), kRate * 2);
  put_u16(f.get(), 2);
  put_u16(f.get(), 16);
  put(f.get(), "data", 4);
  put_u32(f.get(), data_bytes);
  std::vector<std::int16_t> pcm(m.size());
  std::transform(m.begin(), m.end(), pcm.begin(), to_pcm16);
  // The int16 to uint16 conversion is modular, so put_u16 emits each sample's two's-complement
  // bytes, low byte first.
  for (std::int16_t s : pcm) put_u16(f.get(), static_cast<std::uint16_t>(s));
}

void write_ogg(const std::string& path, const Mono& m, float quality) {
  File f = open_for_writing(path);
  vorbis_info vi;
  vorbis_info_init(&vi);
  // quality goes straight to libvorbis VBR mode; a value it rejects throws before anything is
  // written.
  if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) throw std::runtime_error("vorbis init");
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, kOggSerial);

  ogg_packet header, header_comm, header_code;
  // The three Vorbis headers must precede all audio, and flushing forces them onto their own pages
  // before the first audio packet is added.
  vorbis_analysis_headerout(&vd, &vc, &header, &header_comm, &header_code);
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &header_comm);
  ogg_stream_packetin(&os, &header_code);
  ogg_page og;
  while (ogg_stream_flush(&os, &og) != 0) {
    put(f.get(), og.header, og.header_len);
    put(f.get(), og.body, og.body_len);
  }

  // Feeds samples in chunks of 4096. Once input runs out, each pass reports 0 samples to signal
  // the end and keeps draining until libogg writes the page flagged end-of-stream. An empty Mono
  // takes that path on the first pass.
  const size_t chunk = 4096;
  size_t pos = 0;
  bool eos = false;
  while (!eos) {
    size_t n = std::min(chunk, m.size() - pos);
    if (n == 0) {
      vorbis_analysis_wrote(&vd, 0);
    } else {
      float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
      // Only buf[0] exists, because the encoder was set up for one channel.
      std::copy_n(m.begin() + static_cast<long>(pos), n, buf[0]);
      vorbis_analysis_wrote(&vd, static_cast<int>(n));
      pos += n;
    }
    // Splits buffered input into blocks, analyses each and pulls out every packet the bitrate
    // manager has ready.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        // pageout returns only full pages, except at the end of the stream, where the last page
        // carries the eos flag that stops the outer loop.
        while (ogg_stream_pageout(&os, &og) != 0) {
          put(f.get(), og.header, og.header_len);
          put(f.get(), og.body, og.body_len);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // Teardown runs in the reverse order of set-up.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
}

void write_mp3(const std::string& path, const Stereo& s, int kbps) {
  // Read-write: LAME goes back to the first frame to fill in its info tag.
  File f = open_for_writing(path, "w+b");
  lame_global_flags* gf = lame_init();
  if (!gf) throw std::runtime_error("lame init");
  lame_set_num_channels(gf, 2);
  lame_set_in_samplerate(gf, kRate);
  lame_set_out_samplerate(gf, kRate);
  lame_set_brate(gf, kbps);
  lame_set_mode(gf, JOINT_STEREO);
  lame_set_quality(gf, 5);
  lame_set_write_id3tag_automatic(gf, 0);  // no tag, so no dates or versions in the file
  lame_set_bWriteVbrTag(gf, 1);            // the info frame lets players trim padding
  if (lame_init_params(gf) < 0) throw std::runtime_error("lame params");

  const int chunk = 8192;
  // Sized as 1.25 × chunk + 7200, LAME's worst case for one call's output: 17440 bytes for 8192
  // samples. The flush below reuses the same buffer.
  std::vector<unsigned char> out(static_cast<size_t>(1.25 * chunk + 7200));
  for (size_t pos = 0; pos < s.size(); pos += chunk) {
    // The last chunk may be short: 20000 samples are sent as 8192, 8192 and 3616.
    int n = static_cast<int>(std::min<size_t>(chunk, s.size() - pos));
    int bytes = lame_encode_buffer_ieee_float(gf, s.l.data() + pos, s.r.data() + pos, n, out.data(),
                                              static_cast<int>(out.size()));
    if (bytes < 0) throw std::runtime_error("lame encode");
    put(f.get(), out.data(), static_cast<size_t>(bytes));
  }
  int bytes = lame_encode_flush(gf, out.data(), static_cast<int>(out.size()));
  if (bytes < 0) throw std::runtime_error("lame flush");
  put(f.get(), out.data(), static_cast<size_t>(bytes));
  // Goes back to the frame LAME reserved at the start and fills in the info tag. This is why the
  // file is read-write, and it has to come after the flush.
  lame_mp3_tags_fid(gf, f.get());
  lame_close(gf);
}

}  // namespace assetgen
