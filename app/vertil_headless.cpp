// The scripted-play runner: the real game on the headless kit. See
// runner/headless_runner.h for the interface.
#include <iostream>
#include <string>
#include <vector>

#include "runner/headless_runner.h"

// Builds the argument list without the program name, so it is empty when the runner is started
// with no arguments.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  vertil::RunnerOptions options;
  std::string error;
  // On failure `error` holds the reason; it is printed with the full usage, and the process exits
  // with runner_bad_input without running anything.
  if (!vertil::parse_runner_options(args, options, error)) {
    std::cerr << "vertil-headless: " << error << "\n"
              << "usage: vertil-headless --workdir DIR --seed N --frames N [--input FILE]\n"
              << "       [--dump-every K] [--dump-at F1,F2,...] [--out FILE]\n"
              << "       [--autoplay SEED | --planner SEED [--planner-mode A|B|C] [--games N]\n"
              << "        [--planner-difficulty N] [--planner-drop-from LEVEL]]\n"
              << "       [--save-input FILE]\n"
              << "   or: vertil-headless --verify FILE [--workdir DIR]\n"
              << "   or: vertil-headless --replay FILE [--workdir DIR] [--dump-every K]\n"
              << "       [--dump-at F1,F2,...] [--out FILE]\n";
    return vertil::runner_bad_input;
  }
  // The process exit status is whatever run_headless returns for the parsed options.
  return vertil::run_headless(options);
}
