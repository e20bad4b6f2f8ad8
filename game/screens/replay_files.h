// Where the replays live and how they are read and stored: beside the save
// file, in data/replays/, one file per game: last-a.replay (b, c) for the
// last game of each mode, best-a.replay (b, c) for the game that made the
// mode's best record. They are written as the save file is, through a
// temporary file renamed into place, so a crash or a full disk leaves the
// previous replay whole.
//
// The demos come with the game's data instead, in data/demos/: demo-a.replay
// (b, c), one game of each mode made when the game was built. The game only
// ever reads them.
#pragma once

#include <string>

#include "game/screens/replay.h"

namespace vertil {

inline constexpr const char* replay_directory = ".\\data\\replays";
inline constexpr const char* demo_directory = ".\\data\\demos";

// ".\data\replays\last-a.replay" for mode 0, -b for 1, -c for 2.
std::string last_replay_path(int mode);
std::string best_replay_path(int mode);
// ".\data\demos\demo-a.replay" for mode 0, -b for 1, -c for 2.
std::string demo_replay_path(int mode);

// What loading a replay file found.
enum class ReplayLoad {
  loaded,
  missing,     // no file there
  unreadable,  // something there that cannot be read (see read_regular_file)
  refused,     // read, but not a replay this game can play (decode_replay)
};

// Reads and checks the file; never reads more than a replay can be. On
// anything but `loaded`, `replay` is unchanged and `why` says why.
ReplayLoad load_replay(const std::string& path, Replay& replay, std::string& why);

// Makes data/replays when it is missing (data itself must exist) and puts
// the replay in place of the file. False, with `error` set and every other
// file as it was, when it cannot.
bool store_replay(const std::string& path, const Replay& replay, std::string& error);

}  // namespace vertil
