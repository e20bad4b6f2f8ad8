// What the installed `vertil` command starts, and where the installed
// pieces are. The command is a launcher: it gives the game the player's own
// working directory (player_dir.h) and then becomes the game program, or
// the scripted-play runner, installed beside it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vertil {

enum class LaunchKind {
  game,      // no arguments: the game on the real window
  headless,  // "--headless ARGS...": vertil-headless in the player's directory
  help,      // "--help"
  version,   // "--version"
  bad,       // anything else; `error` says what
};

struct Launch {
  LaunchKind kind = LaunchKind::game;
  std::vector<std::string> runner_args;  // after "--headless", passed on as they are
  std::string error;
};

// Reads the launcher's arguments (without the program name). The runner's
// own arguments are not checked here, but "--workdir" is refused: the
// player's directory is the runner's working directory.
Launch parse_launch(const std::vector<std::string>& args);

// The usage text of the launcher, ending in a newline.
std::string launch_usage();

// Where an installation's pieces are, found from the launcher's own path
// (links resolved), so a staged copy under a DESTDIR finds its own.
struct InstalledPaths {
  std::filesystem::path programs;  // holds "vertil" and "vertil-headless"
  std::filesystem::path data;      // the read-only data directory
};

// `launcher` is the absolute path of the launcher's file; the result is in
// normal form. The layout below the prefix is the one the build installs.
InstalledPaths find_installed(const std::filesystem::path& launcher);

}  // namespace vertil
