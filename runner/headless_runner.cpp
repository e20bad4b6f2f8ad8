/*
 * run_headless drives a whole session on HeadlessKit for up to options.frames frames, unless a
 * replay or verification file sends it to run_replay instead. The pad bits for each next frame
 * come from the input script, the autoplay player or the planner, chosen inside the kit's flip
 * hook after the shown frame is dumped, and changed bits can be saved as a replayable script. The
 * hooks share root, frame and the output files with run_program's scene callback, so root is null
 * until the menu scene exists and again after run_program returns.
 */
#include "runner/headless_runner.h"

#include <algorithm>
#include <charconv>
#include <iostream>
#include <limits>

#include "game/screens/menu_scene.h"
#include "game/screens/startup.h"
#include "platform/headless_kit.h"
#include "platform/os_files.h"
#include "runner/autoplay.h"
#include "runner/input_script.h"
#include "runner/planner.h"
#include "runner/run_support.h"
#include "runner/state_dump.h"
#include "shell/loop.h"

namespace vertil {

namespace {

// "FRAME BITS" with the bits in hexadecimal: a line of the input script.
std::string script_line(long long frame, int bits) {
  // Sixteen characters hold any int in base 16 with its sign. Frame 120 with bits 0x30 gives "120
  // 30\n", in lowercase and without "0x".
  char hex[16];
  const auto end = std::to_chars(hex, hex + sizeof hex, bits, 16).ptr;
  return std::to_string(frame) + ' ' + std::string(hex, end) + '\n';
}

void report_planner(const Planner& planner, long long frames) {
  std::cerr << "vertil-headless: planner entered " << planner.games(0) << " mode A, "
            << planner.games(1) << " mode B and " << planner.games(2) << " mode C games in "
            << frames << " frames; " << planner.pieces_planned() << " pieces planned, "
            << planner.plans_broken() << " plans broken, " << planner.thinking_seconds()
            << " s thinking, " << planner.longest_thought() * 1000 << " ms at most\n";
  constexpr const char* mode_names[] = {"A", "B", "C"};
  int game = 0;
  for (const PlannedGame& r : planner.results()) {
    std::cerr << "vertil-headless: game " << ++game << ": mode " << mode_names[r.mode];
    // An end_frame of 0 marks the game that was still going when the run stopped.
    if (r.end_frame == 0) {
      std::cerr << " still running at the end, frames " << r.start_frame << "-\n";
      continue;
    }
    // Mode B reports par and blocks. Modes A and C report the level, and mode A adds difficulty
    // and score.
    if (r.mode == 1) {
      std::cerr << ", par " << r.par << " %, " << r.blocks << " blocks";
    } else {
      if (r.mode == 0) std::cerr << " difficulty " << r.difficulty;
      std::cerr << ", level " << r.level << (r.cleared ? " (cleared)" : "") << ", " << r.blocks
                << " blocks";
      if (r.mode == 0) std::cerr << ", score " << r.score;
    }
    std::cerr << ", frames " << r.start_frame << "-" << r.end_frame << "\n";
  }
}

}  // namespace

int run_headless(const RunnerOptions& options) {
  if (!options.verify_file.empty() || !options.replay_file.empty()) return run_replay(options);
  InputScript script;
  if (!options.input_file.empty()) {
    std::string text;
    std::string error;
    // No size cap applies, so the whole script is read.
    if (read_regular_file(options.input_file, std::numeric_limits<std::size_t>::max(), text,
                          error) != FileRead::read) {
      std::cerr << "vertil-headless: cannot read input script " << options.input_file << ": "
                << error << "\n";
      return runner_bad_input;
    }
    if (!script.parse(text, error)) {
      std::cerr << "vertil-headless: " << options.input_file << ": " << error << "\n";
      return runner_bad_input;
    }
  }

  OutputFile out;
  // With no out file, the dumps go to standard output.
  if (options.out_file.empty()) {
    out.open_standard_output();
  } else if (!out.open(options.out_file)) {
    report_failed_write(out);
    return runner_write_failed;
  }
  OutputFile played;
  if (!options.save_input_file.empty()) {
    if (!played.open(options.save_input_file)) {
      report_failed_write(played);
      return runner_write_failed;
    }
    played.write("# frame bits\n");
  }

  // The workdir is entered only after both outputs are open, so their relative paths resolve
  // against the starting directory.
  if (!enter_workdir(options.workdir)) return runner_bad_input;

  HeadlessKit kit;
  kit.set_recording(false);
  kit.kit_seed_rand(options.seed);
  Dumper dumper(options, out, options.frames - 1);
  Loop* root = nullptr;
  long long frame = 0;  // the frame about to be shown
  Autoplay autoplay(options.autoplay_seed);
  Planner planner(options.planner_seed,
                  {options.planner_mode, options.planner_difficulty, options.planner_drop_from});
  // Because last_bits starts at 0, a frame-0 value of 0 writes no line; only changes are written.
  int last_bits = 0;
  // Written as a change, in the input script's format, so the file replays.
  const auto set_bits = [&](long long at, int bits) {
    // Held keys and pad buttons always follow the script, even when autoplay or the planner picks
    // the bits.
    kit.set_pad_bits(bits);
    kit.set_held_keys(script.keys_at(at));
    kit.set_held_pad_buttons(script.pad_buttons_at(at));
    if (played.is_open() && bits != last_bits) played.write(script_line(at, bits));
    last_bits = bits;
  };

  set_bits(0, script.bits_at(0));
  // Runs once a frame at the flip: the frame just drawn is dumped, then the bits for the next
  // frame are chosen.
  kit.set_flip_hook([&](HeadlessKit& k) {
    if (root != nullptr && dumper.wanted(frame)) dumper.dump(frame, *root);
    int chosen = 0;
    if (root != nullptr && options.autoplay) chosen = autoplay.next(*root);
    // With both players on, autoplay still advances its state, but the planner's bits win.
    if (root != nullptr && options.planner) chosen = planner.next(*root);
    ++frame;
    // A lost dump or script line ends the run: what follows could not be
    // trusted to be complete.
    const bool write_failed = !out.error().empty() || !played.error().empty();
    const bool games_done = options.games > 0 && planner.games_ended() >= options.games;
    // When closing, no bits are set for a further frame.
    if (frame >= options.frames || write_failed || games_done) {
      k.request_close();
    } else {
      set_bits(frame, options.autoplay || options.planner ? chosen : script.bits_at(frame));
    }
  });
  // A root scene that ends by itself before the last frame: dump the state
  // it ends in as its last frame.
  kit.set_frame_hook([&](HeadlessKit&, long long) {
    // The check on frame keeps the dumped index from being -1.
    if (root != nullptr && root->ended() && frame > 0) dumper.dump(frame - 1, *root);
  });
  // Zero frames asks the kit to close before run_program starts.
  if (options.frames == 0) kit.request_close();

  // The callback hands over the root scene, which the hooks need; until then they do nothing.
  run_program(kit, menu_scene, [&](Loop& scene) { root = &scene; });
  root = nullptr;

  report_message_boxes(kit);
  // Both are closed, so that each failure is reported.
  const bool dumps_written = out.close();
  const bool script_written = played.close();
  if (!dumps_written) report_failed_write(out);
  if (!script_written) report_failed_write(played);
  if (options.autoplay) {
    std::cerr << "vertil-headless: autoplay entered " << autoplay.games(0) << " mode A, "
              << autoplay.games(1) << " mode B and " << autoplay.games(2)
              << " mode C games and opened the options " << autoplay.option_visits() << " times in "
              << frame << " frames\n";
  }
  if (options.planner) report_planner(planner, frame);
  // Any write failure turns an otherwise complete run into runner_write_failed.
  return dumps_written && script_written ? runner_ok : runner_write_failed;
}

}  // namespace vertil
