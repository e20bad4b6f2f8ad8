// Screens on the headless kit with the game's real pictures and sounds: a
// working directory whose data/ links to the generated data files (so a
// stored save.dat stays in the test's own directory), a started hub, and a
// frame runner with scripted pad bits and a per-frame watch.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/screens/data.h"
#include "platform/headless_kit.h"
#include "shell/loop.h"
#include "tests/platform/test_images.h"
#include "tests/resources/fixture_files.h"

namespace vertil::testing {

namespace fs = std::filesystem;

// A fresh working directory holding data/ with a link to every generated
// data file except a save file.
class GameDirectory {
 public:
  GameDirectory() : dir_("screens") {
    fs::create_directories(data());
    for (const auto& entry : fs::directory_iterator(VERTIL_BINARY_DIR "/data")) {
      if (entry.path().filename() == "save.dat") continue;
      fs::create_symlink(entry.path(), data() / entry.path().filename());
    }
  }
  const fs::path& path() const { return dir_.path(); }
  fs::path data() const { return dir_.path() / "data"; }
  fs::path save_file() const { return data() / "save.dat"; }

 private:
  test::TempDir dir_;
};

// Pad bits by frame: each entry holds from its frame until the next one.
using Input = std::map<long long, int>;

inline int bits_at(const Input& input, long long frame) {
  auto it = input.upper_bound(frame);
  return it == input.begin() ? 0 : std::prev(it)->second;
}

// A press of the given bits for one frame at that frame, released after.
inline void press(Input& input, long long frame, int bits) {
  input[frame] = bits;
  if (input.find(frame + 1) == input.end()) input[frame + 1] = 0;
}

inline Loop& innermost(Loop& root) {
  Loop* scene = &root;
  while (scene->child() != nullptr) scene = scene->child();
  return *scene;
}

// How deep the running scenes nest: 1 for the root alone.
inline int depth(Loop& root) {
  int n = 1;
  for (Loop* s = &root; s->child() != nullptr; s = s->child()) ++n;
  return n;
}

class ScreenTest : public ::testing::Test {
 protected:
  ScreenTest() : cwd_(game_.path()) {}

  void SetUp() override {
    ASSERT_EQ(data_.start_up(), 0);
    kit_.clear_records();
  }
  void TearDown() override {
    root_.reset();
    data_.shut_down();
  }

  // Writes the 112-byte save file before the scene starts.
  void write_save(const SaveRecord& record) {
    test::write_bytes(game_.save_file(),
                      std::vector<unsigned char>(record.bytes().begin(), record.bytes().end()));
  }
  std::vector<unsigned char> saved_bytes() const { return test::read_bytes(game_.save_file()); }
  SaveRecord saved_record() const {
    SaveRecord record;
    const auto bytes = saved_bytes();
    std::copy_n(bytes.begin(), std::min(bytes.size(), SaveRecord::size), record.bytes().begin());
    return record;
  }

  // The root scene, built before it runs so a test can set its variables.
  Loop& root(Callback callback) {
    root_ = std::make_unique<Loop>(&data_, nullptr, callback);
    return *root_;
  }

  // Runs the root scene until it ends or `frames` frames have been shown.
  // watch(frame, root) is called as each frame is shown, after its draw and
  // before its step. Returns the number of frames shown.
  long long run(long long frames, const Input& input = {},
                const std::function<void(long long, Loop&)>& watch = {}) {
    long long frame = 0;
    Loop& scene = *root_;
    kit_.set_pad_bits(bits_at(input, 0));
    kit_.set_flip_hook([&](HeadlessKit& k) {
      if (watch) watch(frame, scene);
      ++frame;
      if (frame >= frames) {
        k.request_close();
      } else {
        k.set_pad_bits(bits_at(input, frame));
      }
    });
    scene.run();
    kit_.set_flip_hook({});
    return frame;
  }

  // How often the effect was started since the records were last cleared.
  int plays_of(const std::string& sound) {
    const int handle = data_.sounds().handle(sound);
    return static_cast<int>(std::count_if(
        kit_.sound_calls().begin(), kit_.sound_calls().end(), [&](const HeadlessKit::SoundCall& c) {
          return c.op == HeadlessKit::SoundOp::play_sound && c.handle == handle;
        }));
  }

  int image_handle(const std::string& name, int cell) { return data_.images().handle(name, cell); }

  // The recorded draw calls of one kind with that image handle.
  std::vector<HeadlessKit::DrawCall> draws_of(HeadlessKit::DrawOp op, int handle) const {
    std::vector<HeadlessKit::DrawCall> found;
    for (const auto& call : kit_.draw_calls()) {
      if (call.op == op && call.handle == handle) found.push_back(call);
    }
    return found;
  }
  std::vector<HeadlessKit::DrawCall> draws_of(HeadlessKit::DrawOp op) const {
    std::vector<HeadlessKit::DrawCall> found;
    for (const auto& call : kit_.draw_calls()) {
      if (call.op == op) found.push_back(call);
    }
    return found;
  }

  GameDirectory game_;
  test::WorkingDirectory cwd_;
  HeadlessKit kit_;
  Data data_{kit_};
  std::unique_ptr<Loop> root_;
};

}  // namespace vertil::testing
