/*
 * Names the replay files by kind and mode, and moves replays between those files and encode_replay
 * or decode_replay, turning file-read outcomes into ReplayLoad.
 */
#include "game/screens/replay_files.h"

#include "platform/os_files.h"

namespace vertil {

namespace {

std::string replay_path(const char* directory, const char* kind, int mode) {
  // A mode outside 0..2 falls back to the letter a, so mode 5 names the same file as mode 0.
  const char letter = static_cast<char>('a' + (mode >= 0 && mode < 3 ? mode : 0));
  return std::string(directory) + "\\" + kind + "-" + letter + ".replay";
}

}  // namespace

std::string last_replay_path(int mode) {
  return replay_path(replay_directory, "last", mode);
}

std::string best_replay_path(int mode) {
  return replay_path(replay_directory, "best", mode);
}

std::string demo_replay_path(int mode) {
  return replay_path(demo_directory, "demo", mode);
}

ReplayLoad load_replay(const std::string& path, Replay& replay, std::string& why) {
  std::string bytes;
  // One byte more than a replay can be, so that a larger file is told apart.
  switch (read_regular_file(path, max_replay_file_size() + 1, bytes, why)) {
    case FileRead::read:
      break;
    case FileRead::missing:
      return ReplayLoad::missing;
    case FileRead::unreadable:
      return ReplayLoad::unreadable;
  }
  // Every decode failure, whichever ReplayRead it is, becomes refused; only `why` keeps the
  // detail.
  return decode_replay(bytes, replay, why) == ReplayRead::read ? ReplayLoad::loaded
                                                               : ReplayLoad::refused;
}

bool store_replay(const std::string& path, const Replay& replay, std::string& error) {
  // When the directory cannot be made, nothing is encoded or written.
  if (!make_directory(replay_directory, error)) return false;
  return replace_file(path, encode_replay(replay), error);
}

}  // namespace vertil
