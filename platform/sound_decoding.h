// Reading sound files for the mixer (platform/sound_mixer.h): WAV through
// SDL, Ogg Vorbis through libvorbisfile, MP3 through libmpg123. The kind is
// told by the file's first bytes, not its name: "RIFF....WAVE", "OggS", and
// "ID3" or an MPEG layer III frame header. Anything else does not load.
//
// Output is 16-bit at the device's rate (44.1 kHz). An effect keeps one or
// two channels (more are mixed down to two); music comes out in stereo.
#pragma once

#include <memory>
#include <string>

#include "platform/sound_mixer.h"

namespace vertil::sound {

constexpr int device_rate = 44100;

// Decodes the whole file at `path` (a native path) into `clip`. False, with
// `clip` untouched, when the file is missing, of no kind above, damaged
// before its first sound, or holds a read error.
bool decode_effect(const std::string& path, Clip& clip);

// Opens the file at `path` (a native path) to be read as it plays: MP3 and
// Ogg Vorbis stream from the file, WAV is decoded whole. Null when it cannot
// be opened or decoded.
std::unique_ptr<MusicSource> open_music(const std::string& path);

}  // namespace vertil::sound
