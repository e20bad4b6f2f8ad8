// Runs the real game from its entry routine on the headless kit, as fast as
// the machine allows, with scripted input and JSON dumps of chosen frames.
//
//   vertil-headless --workdir DIR --seed N --frames N [--input FILE]
//                   [--dump-every K] [--dump-at F1,F2,...] [--out FILE]
//                   [--autoplay SEED] [--planner SEED] [--save-input FILE]
//                   [--planner-mode A|B|C] [--planner-difficulty 0-3]
//                   [--planner-drop-from LEVEL] [--games N]
//   vertil-headless --verify FILE [--workdir DIR]
//   vertil-headless --replay FILE [--workdir DIR] [--dump-every K]
//                   [--dump-at F1,F2,...] [--out FILE]
//
// Frames are counted from 0 over every frame any scene shows. A frame's dump
// is the state at the moment it is shown (after its draw, before its step);
// the last frame is always dumped: when the root scene ends before --frames,
// that last dump shows the state after the final step.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vertil {

struct RunnerOptions {
  std::string workdir;
  std::uint32_t seed = 0;
  long long frames = 0;
  std::string input_file;
  long long dump_every = 0;
  std::vector<long long> dump_at;
  std::string out_file;
  // The pad from runner/autoplay.h instead of a script; the pad bits it
  // chose can be written out as a script that replays the run.
  bool autoplay = false;
  std::uint32_t autoplay_seed = 0;
  // The planning player of runner/planner.h instead of a script. It plays
  // the modes in turn (passing over those whose goal the run has met), or
  // only planner_mode (0, 1, 2 for A, B, C) when that is not -1; a run
  // given `games` ends once that many of its games have been played and
  // left through their end screen, their results stored (0: it plays on to
  // --frames). Modes A and C are played at planner_difficulty; below the
  // level planner_drop_from, pieces fall at their own speed.
  bool planner = false;
  std::uint32_t planner_seed = 0;
  int planner_mode = -1;
  int planner_difficulty = 1;
  int planner_drop_from = 1;
  long long games = 0;
  std::string save_input_file;
  // A replay file to verify, or to play with dumps (frames counted from the
  // replay's first); neither goes with --seed, --frames, --input, --autoplay
  // or --save-input, and --workdir defaults to the current directory. The
  // file's path is taken before the working directory changes.
  std::string verify_file;
  std::string replay_file;
};

// Reads the command line (without the program name). False with a message
// when an option is unknown, repeated, missing its value or malformed, or a
// required one is absent.
bool parse_runner_options(const std::vector<std::string>& args, RunnerOptions& options,
                          std::string& error);

// Exit codes of the runner.
inline constexpr int runner_ok = 0;
// --verify and --replay: the replay did not play as it was recorded.
inline constexpr int runner_mismatch = 1;
inline constexpr int runner_bad_input = 2;
inline constexpr int runner_write_failed = 3;

// Runs the game; messages go to standard error and name the file.
// runner_ok when the run completed and everything was written;
// runner_bad_input for an input script that is not a regular readable file
// or is malformed, or a working directory that cannot be entered;
// runner_write_failed when the dumps (the out file or standard output) or
// the played script cannot be opened or a write to them fails or falls
// short: the run ends at the frame it failed in.
int run_headless(const RunnerOptions& options);

// --verify and --replay: plays the replay on the headless kit as fast as the
// machine allows and prints one line to standard output (to standard error
// with --replay, whose dumps may take standard output): mode, difficulty,
// the recorded result and the replayed one, then "verified" or "mismatch".
// runner_ok when it played as recorded, runner_mismatch when it did not,
// runner_bad_input for a file that cannot be read or is no replay this game
// can play (the message says why) or a working directory that cannot be
// entered, runner_write_failed as above.
int run_replay(const RunnerOptions& options);

}  // namespace vertil
