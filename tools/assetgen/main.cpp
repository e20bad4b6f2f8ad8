// vertil-assetgen: writes the game's data directory (pictures, sound effects
// and music), the same bytes on every run.
//
//   vertil-assetgen OUTPUT_DIR
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "outputs.h"
#include "text.h"

namespace fs = std::filesystem;
using assetgen::Output;

// Exit code 2 means wrong usage. Exit code 1 means set-up failed or any job failed.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
    return 2;
  }
  const fs::path root = argv[1];
  std::vector<Output> outputs;
  assetgen::add_music(outputs);  // the longest jobs first
  assetgen::add_stage_pictures(outputs);
  assetgen::add_screen_pictures(outputs);
  assetgen::add_effect_pictures(outputs);
  assetgen::add_piece_pictures(outputs);
  assetgen::add_icon_pictures(outputs);
  assetgen::add_sound_effects(outputs);
  // Costliest jobs run first so long renders do not finish last on one thread. The stable sort
  // keeps the order in which jobs were added among equal costs.
  std::stable_sort(outputs.begin(), outputs.end(),
                   [](const Output& a, const Output& b) { return a.cost > b.cost; });

  try {
    // All directories exist before any thread starts, so workers only write files. The icon
    // directories match the icon/NxN paths built for the icon jobs.
    for (const char* dir : {"image", "sound", "music"}) fs::create_directories(root / dir);
    for (const int size : assetgen::kIconSizes) {
      const std::string side = std::to_string(size);
      fs::create_directories(root / "icon" / (side + "x" + side));
    }
    // Runs before any job starts. Its failure ends the program before anything is written, and
    // text_quit below runs only after every worker has joined.
    assetgen::text_init();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vertil-assetgen: %s\n", e.what());
    return 1;
  }

  // Jobs are independent and each writes its own file, so the output does
  // not depend on which thread runs what.
  std::atomic<size_t> next{0};
  // Guards errors, the only state the workers write to together.
  std::mutex error_mutex;
  std::vector<std::string> errors;
  auto worker = [&] {
    // Each next++ hands out one index atomically, so every job runs exactly once. next may run
    // past size, which simply ends each worker's loop.
    for (size_t i = next++; i < outputs.size(); i = next++) {
      const Output& o = outputs[i];
      try {
        // A failing job is recorded and the worker moves on, so one failure does not stop the
        // others.
        o.write((root / o.path).string());
      } catch (const std::exception& e) {
        std::lock_guard<std::mutex> lock(error_mutex);
        errors.push_back(o.path + ": " + e.what());
      }
    }
  };
  // hardware_concurrency may return 0 when unknown, and the clamp turns that into one thread. It
  // never starts more than 4 threads.
  unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < n; ++t) threads.emplace_back(worker);
  for (std::thread& t : threads) t.join();
  assetgen::text_quit();

  for (const std::string& e : errors) std::fprintf(stderr, "vertil-assetgen: %s\n", e.c_str());
  // Every error is printed before returning 1, and the success line appears only when none
  // occurred.
  if (!errors.empty()) return 1;
  std::printf("vertil-assetgen: wrote %zu files to %s\n", outputs.size(), root.string().c_str());
  return 0;
}
