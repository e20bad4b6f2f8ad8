// The installed `vertil` command: gives the game the player's own working
// directory and becomes the game (or the scripted-play runner) there. See
// launcher/launch.h and launcher/player_dir.h.
#include <cstdlib>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "launcher/launch.h"
#include "launcher/player_dir.h"
#include "platform/os.h"
#include "platform/sdl_kit.h"

namespace {

bool has_display() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

// Says why the game cannot start: on standard error, and for the game in a
// message box as the game shows its load errors, when there is a display.
int report(const std::string& message, bool windowed) {
  std::cerr << "vertil: " << message << "\n";
  if (windowed && has_display()) {
    vertil::SdlKit kit;
    kit.kit_set_window_text("Vertil");
    kit.kit_set_graph_mode(640, 480, 16, 60);
    kit.kit_message_box(nullptr, message, "Vertil", vertil::MessageBoxButtons::ok);
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const vertil::Launch launch =
      vertil::parse_launch(std::vector<std::string>(argv + 1, argv + argc));
  switch (launch.kind) {
    case vertil::LaunchKind::help:
      std::cout << vertil::launch_usage();
      return 0;
    case vertil::LaunchKind::version:
      std::cout << "vertil " << VERTIL_VERSION << "\n";
      return 0;
    case vertil::LaunchKind::bad:
      std::cerr << "vertil: " << launch.error << "\n" << vertil::launch_usage();
      return 2;
    case vertil::LaunchKind::game:
    case vertil::LaunchKind::headless:
      break;
  }
  const bool windowed = launch.kind == vertil::LaunchKind::game;

  const std::string self = vertil::executable_path();
  if (self.empty()) return report("cannot find where the game is installed", windowed);
  const vertil::InstalledPaths installed = vertil::find_installed(self);
  std::string error;
  const std::filesystem::path player =
      vertil::find_player_dir(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"), error);
  if (player.empty()) return report(error, windowed);
  if (!vertil::prepare_player_dir(player, installed.data, error)) return report(error, windowed);
  std::error_code code;
  std::filesystem::current_path(player, code);
  if (code)
    return report(std::string("cannot enter \"") + player.string() + "\": " + code.message(),
                  windowed);

  std::vector<std::string> args;
  std::filesystem::path program = installed.programs / "vertil";
  if (!windowed) {
    program = installed.programs / "vertil-headless";
    args = {"--workdir", player.string()};
    args.insert(args.end(), launch.runner_args.begin(), launch.runner_args.end());
  }
  vertil::replace_process(program.string(), args, error);
  return report(std::string("cannot start \"") + program.string() + "\": " + error, windowed);
}
