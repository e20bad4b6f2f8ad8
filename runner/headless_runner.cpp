#include "runner/headless_runner.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/loop.h"
#include "engine/startup.h"
#include "game/screens/menu_scene.h"
#include "platform/headless_kit.h"
#include "runner/autoplay.h"
#include "runner/input_script.h"
#include "runner/planner.h"
#include "runner/state_dump.h"

namespace vertil {

namespace {

bool read_file(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream buffer;
  buffer << in.rdbuf();
  text = buffer.str();
  return !in.bad();
}

// Decides which frames are dumped and writes them.
class Dumper {
 public:
  Dumper(const RunnerOptions& options, std::ostream& out) : options_(options), out_(out) {}

  bool wanted(long long frame) const {
    if (options_.dump_every > 0 && frame % options_.dump_every == 0) return true;
    if (frame == options_.frames - 1) return true;
    return std::find(options_.dump_at.begin(), options_.dump_at.end(), frame) !=
           options_.dump_at.end();
  }

  void dump(long long frame, Loop& root) {
    if (frame == last_dumped_) return;
    line_.clear();
    append_frame_dump(line_, frame, root);
    out_ << line_;
    last_dumped_ = frame;
  }

  long long last_dumped() const { return last_dumped_; }

 private:
  const RunnerOptions& options_;
  std::ostream& out_;
  std::string line_;
  long long last_dumped_ = -1;
};

void report_planner(const Planner& planner, long long frames) {
  std::cerr << "vertil-headless: planner entered " << planner.games(0) << " mode A, "
            << planner.games(1) << " mode B and " << planner.games(2) << " mode C games in "
            << frames << " frames; " << planner.pieces_planned() << " pieces planned, "
            << planner.plans_broken() << " plans broken, " << planner.thinking_seconds()
            << " s thinking, " << planner.longest_thought() * 1000 << " ms at most\n";
  constexpr const char* mode_names[] = {"A", "B", "C"};
  int game = 0;
  for (const GameResult& r : planner.results()) {
    std::cerr << "vertil-headless: game " << ++game << ": mode " << mode_names[r.mode];
    if (r.end_frame == 0) {
      std::cerr << " still running at the end, frames " << r.start_frame << "-\n";
      continue;
    }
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
  InputScript script;
  if (!options.input_file.empty()) {
    std::string text;
    if (!read_file(options.input_file, text)) {
      std::cerr << "vertil-headless: cannot read input script " << options.input_file << "\n";
      return runner_bad_input;
    }
    std::string error;
    if (!script.parse(text, error)) {
      std::cerr << "vertil-headless: " << options.input_file << ": " << error << "\n";
      return runner_bad_input;
    }
  }

  std::ofstream file;
  if (!options.out_file.empty()) {
    file.open(options.out_file, std::ios::binary | std::ios::trunc);
    if (!file) {
      std::cerr << "vertil-headless: cannot write " << options.out_file << "\n";
      return runner_bad_input;
    }
  }
  std::ostream& out = options.out_file.empty() ? std::cout : file;

  std::ofstream played;
  if (!options.save_input_file.empty()) {
    played.open(options.save_input_file, std::ios::binary | std::ios::trunc);
    if (!played) {
      std::cerr << "vertil-headless: cannot write " << options.save_input_file << "\n";
      return runner_bad_input;
    }
    played << "# frame bits\n";
  }

  std::error_code ec;
  std::filesystem::current_path(options.workdir, ec);
  if (ec) {
    std::cerr << "vertil-headless: cannot enter " << options.workdir << ": " << ec.message()
              << "\n";
    return runner_bad_input;
  }

  HeadlessKit kit;
  kit.set_recording(false);
  kit.kit_seed_rand(options.seed);
  Dumper dumper(options, out);
  Loop* root = nullptr;
  long long frame = 0;  // the frame about to be shown
  Autoplay autoplay(options.autoplay_seed);
  Planner planner(options.planner_seed);
  int last_bits = 0;
  // Written as a change, in the input script's format, so the file replays.
  const auto set_bits = [&](long long at, int bits) {
    kit.set_pad_bits(bits);
    if (played.is_open() && bits != last_bits) {
      played << at << ' ' << std::hex << bits << std::dec << '\n';
    }
    last_bits = bits;
  };

  set_bits(0, script.bits_at(0));
  kit.set_flip_hook([&](HeadlessKit& k) {
    if (root != nullptr && dumper.wanted(frame)) dumper.dump(frame, *root);
    int chosen = 0;
    if (root != nullptr && options.autoplay) chosen = autoplay.next(*root);
    if (root != nullptr && options.planner) chosen = planner.next(*root);
    ++frame;
    if (frame >= options.frames) {
      k.request_close();
    } else {
      set_bits(frame, options.autoplay || options.planner ? chosen : script.bits_at(frame));
    }
  });
  // A root scene that ends by itself before the last frame: dump the state
  // it ends in as its last frame.
  kit.set_frame_hook([&](HeadlessKit&, long long) {
    if (root != nullptr && root->ended() && frame > 0) dumper.dump(frame - 1, *root);
  });
  if (options.frames == 0) kit.request_close();

  run_program(kit, menu_scene, [&](Loop& scene) { root = &scene; });
  root = nullptr;

  for (const auto& box : kit.message_boxes()) {
    if (box.caption != "Vertil") std::cerr << box.caption << ": " << box.text << "\n";
  }
  out.flush();
  if (options.autoplay) {
    std::cerr << "vertil-headless: autoplay entered " << autoplay.games(0) << " mode A, "
              << autoplay.games(1) << " mode B and " << autoplay.games(2)
              << " mode C games and opened the options " << autoplay.option_visits() << " times in "
              << frame << " frames\n";
  }
  if (options.planner) report_planner(planner, frame);
  return runner_ok;
}

}  // namespace vertil
