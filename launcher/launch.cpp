/*
 * Turns the launcher's arguments into a Launch: "--headless" passes everything after it to the
 * runner, but not "--workdir"; "--help", "-h" and "--version" must stand alone; anything else is
 * bad.
 */
#include "launcher/launch.h"

namespace vertil {

namespace fs = std::filesystem;

Launch parse_launch(const std::vector<std::string>& args) {
  Launch launch;
  if (args.empty()) return launch;
  const std::string& first = args.front();
  if (first == "--headless") {
    launch.kind = LaunchKind::headless;
    launch.runner_args.assign(args.begin() + 1, args.end());
    // The runner's options come in pairs, a name and its value.
    for (std::size_t i = 0; i < launch.runner_args.size(); i += 2) {
      // Only the even positions are checked as names, so "--workdir" given as another option's
      // value passes; for example, {"--headless", "--out", "--workdir"} is accepted.
      if (launch.runner_args[i] == "--workdir") {
        launch.kind = LaunchKind::bad;
        launch.error = "--workdir is not taken: the runner plays in your own directory";
        return launch;
      }
    }
    return launch;
  }
  const bool alone = args.size() == 1;
  const bool known = first == "--help" || first == "-h" || first == "--version";
  if (known && alone) {
    launch.kind = first == "--version" ? LaunchKind::version : LaunchKind::help;
  } else {
    launch.kind = LaunchKind::bad;
    // args[1] exists here, since a known argument that is not alone means at least two.
    launch.error = known ? "unexpected argument \"" + args[1] + "\" after " + first
                         : "unknown argument \"" + first + "\"";
  }
  return launch;
}

std::string launch_usage() {
  return "usage: vertil                 start the game\n"
         "       vertil --headless ARGS start vertil-headless with ARGS (see vertil(6))\n"
         "       vertil --help | --version\n";
}

InstalledPaths find_installed(const fs::path& launcher) {
  const fs::path bin = launcher.parent_path();
  // lexically_normal folds any ".." in the relative layout without touching the disk.
  return InstalledPaths{(bin / VERTIL_PROGRAMS_FROM_BIN).lexically_normal(),
                        (bin / VERTIL_DATA_FROM_BIN).lexically_normal()};
}

}  // namespace vertil
