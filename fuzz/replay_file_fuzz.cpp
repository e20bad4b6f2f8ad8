// The replay reader: any bytes are read without a crash, a hang or a leak;
// each input is read as it is and once more with its CRC-32 made right, so
// that the checks behind the CRC see the mutations too;
// a refusal says why and leaves the replay alone; a file that is accepted is
// exactly what the writer makes of what was read, and its runs hand out as
// many frames as the game it names, through the player the game uses.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/screens/replay.h"
#include "game/screens/replay_feeds.h"
#include "platform/crc32.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "replay_file fuzz: %s\n", what);
  std::abort();
}

void read_one(std::string_view file) {
  vertil::Replay replay;
  replay.mode = 2;
  replay.difficulty = 3;
  std::string why;
  if (vertil::decode_replay(file, replay, why) != vertil::ReplayRead::read) {
    if (why.empty()) fail("a refusal without a reason");
    if (replay.mode != 2 || replay.difficulty != 3 || !replay.runs.empty()) {
      fail("a refused file changed the replay");
    }
    return;
  }
  if (vertil::encode_replay(replay) != file) fail("an accepted file is not what is written back");
  vertil::ReplayPlayer player(replay, vertil::ReplayPlayer::Audience::machine);
  for (std::uint32_t f = 0; f < replay.result.frames; ++f) {
    if (player.is_stopped()) fail("the player stopped inside the recording");
    player.next_frame_bits(0);
  }
  if (player.ran_out() || player.frames_played() != replay.result.frames) {
    fail("the runs do not hold the game's frames");
  }
  player.next_frame_bits(0);
  if (!player.is_stopped()) fail("the player goes on past the recording");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(bytes), size);
  read_one(file);
  if (size >= 4) {
    std::string fixed(file);
    const std::uint32_t crc = vertil::crc32_of(file.substr(0, size - 4));
    for (std::size_t i = 0; i < 4; ++i) fixed[size - 4 + i] = static_cast<char>(crc >> (8 * i));
    read_one(fixed);
  }
  return 0;
}
