// --verify and --replay of vertil-headless (see headless_runner.h).
#include <iostream>

#include "game/screens/data.h"
#include "game/screens/replay_files.h"
#include "game/screens/replay_games.h"
#include "platform/headless_kit.h"
#include "platform/os_files.h"
#include "runner/headless_runner.h"
#include "runner/run_support.h"
#include "shell/loop.h"

namespace vertil {

namespace {

// Builds the one-line verdict. For example, mode 1 and difficulty 2 give "mode B difficulty 2:
// recorded ...". The line always ends in "verified" or "mismatch" and a line feed.
std::string verdict_line(const Replay& replay, const ReplayOutcome& outcome, bool reproduced) {
  std::string line = "mode ";
  line += static_cast<char>('A' + replay.mode);
  line += " difficulty " + std::to_string(replay.difficulty);
  line += ": recorded " + describe_result(replay.result);
  // When play_replay did not play, only the recorded result appears; ran_out is noted only for a
  // replay that was played.
  if (!outcome.played) {
    line += "; not played (the piece bags do not fit this game)";
  } else {
    line += "; replayed " + describe_result(outcome.result);
    if (outcome.ran_out) line += " (wanted more frames than recorded)";
  }
  // Checked only when the replay names a best record.
  if (!replay.record.empty() && !record_matches_result(replay)) {
    line += "; the best record it names differs from its result";
  }
  line += reproduced ? "; verified\n" : "; mismatch\n";
  return line;
}

}  // namespace

int run_replay(const RunnerOptions& options) {
  // A non-empty --verify file chooses verifying; otherwise the --replay file is played, with
  // dumps.
  const bool verifying = !options.verify_file.empty();
  const std::string& path = verifying ? options.verify_file : options.replay_file;
  Replay replay;
  std::string why;
  switch (load_replay(path, replay, why)) {
    case ReplayLoad::loaded:
      break;
    case ReplayLoad::missing:
      std::cerr << "vertil-headless: cannot read replay " << path << ": no such file\n";
      return runner_bad_input;
    case ReplayLoad::unreadable:
      std::cerr << "vertil-headless: cannot read replay " << path << ": " << why << "\n";
      return runner_bad_input;
    case ReplayLoad::refused:
      std::cerr << "vertil-headless: " << path << ": " << why << "\n";
      return runner_bad_input;
  }

  OutputFile out;
  // Only --replay writes dumps, and with no --out they go to standard output.
  if (!verifying) {
    const bool opened =
        options.out_file.empty() ? (out.open_standard_output(), true) : out.open(options.out_file);
    if (!opened) {
      report_failed_write(out);
      return runner_write_failed;
    }
  }
  // The working directory is entered only after the replay is loaded and the output opened, so
  // those two paths are taken relative to the starting directory.
  if (!enter_workdir(options.workdir)) return runner_bad_input;

  HeadlessKit kit;
  kit.set_recording(false);
  Data data(kit);
  if (data.start_up() != 0) {
    std::cerr << "vertil-headless: the game could not start\n";
    return runner_bad_input;
  }
  // The host stands where the menu stood; it never runs frames of its own,
  // so every frame shown is one of the replay's.
  Loop host(&data, nullptr, nullptr);
  long long frame = 0;
  // Frames count from 0, so the last frame is the recorded length minus one: a 500-frame replay
  // always dumps frame 499.
  Dumper dumper(options, out, static_cast<long long>(replay.result.frames) - 1);
  kit.set_flip_hook([&](HeadlessKit& k) {
    if (!verifying) {
      if (dumper.wanted(frame)) dumper.dump(frame, host);
      // After a write error the hook asks the kit to close rather than go on dumping into a failed
      // output.
      if (!out.error().empty()) k.request_close();
    }
    // Counted after the dump, so the first frame shown is frame 0.
    ++frame;
  });
  const ReplayOutcome outcome = play_replay(host, replay, ReplayPlayer::Audience::machine);
  data.shut_down();

  report_message_boxes(kit);
  const bool reproduced = replay_reproduced(replay, outcome);
  const std::string verdict = verdict_line(replay, outcome, reproduced);
  if (verifying) {
    // Verifying prints the verdict on standard output. Replaying sends it to standard error, since
    // standard output may be carrying the dumps.
    std::cout << verdict << std::flush;
  } else {
    std::cerr << verdict;
    if (!out.close()) {
      report_failed_write(out);
      return runner_write_failed;
    }
  }
  return reproduced ? runner_ok : runner_mismatch;
}

}  // namespace vertil
