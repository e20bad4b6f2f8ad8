// Writing sounds: 16-bit PCM WAV, Ogg Vorbis and MP3.
#pragma once

#include <string>

#include "synth.h"

namespace assetgen {

// Throw std::runtime_error on failure. All at kRate.
void write_wav(const std::string& path, const Mono& m);
void write_ogg(const std::string& path, const Mono& m, float quality);
void write_mp3(const std::string& path, const Stereo& s, int kbps);

}  // namespace assetgen
