// A play mode started on the headless kit the way the menu starts it: the
// hub started up in a working directory that holds the generated data (and
// a save file of its own), a menu scene with "difficulty" set and the save
// record loaded, and the mode scene as its child. Tests feed pad bits frame
// by frame and read the scene's variables and objects between frames.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/rules/landed_block.h"
#include "game/screens/data.h"
#include "game/screens/mode_scenes.h"
#include "platform/headless_kit.h"
#include "shell/loop.h"

namespace vertil::testing {

// A working directory with links to the build's data: the game reads
// ./data, and writes its save file there, away from the build's copy.
class DataDirectory {
 public:
  DataDirectory() {
    namespace fs = std::filesystem;
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Numbered, so that a test may run two games side by side.
    static int made = 0;
    std::string name = std::string("vertil-stage-") + info->test_suite_name() + "-" + info->name() +
                       "-" + std::to_string(++made);
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    root_ = fs::temp_directory_path() / name;
    fs::remove_all(root_);
    fs::create_directories(root_ / "data");
    for (const auto& entry : fs::directory_iterator(fs::path(VERTIL_BINARY_DIR) / "data")) {
      if (entry.path().filename() == "save.dat") continue;
      const fs::path link = root_ / "data" / entry.path().filename();
      if (entry.is_directory()) {
        fs::create_directory_symlink(entry.path(), link);
      } else {
        fs::create_symlink(entry.path(), link);
      }
    }
    previous_ = fs::current_path();
    fs::current_path(root_);
  }
  ~DataDirectory() {
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
    std::filesystem::remove_all(root_, ignored);
  }
  DataDirectory(const DataDirectory&) = delete;
  DataDirectory& operator=(const DataDirectory&) = delete;

 private:
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

class ModeFixture {
 public:
  // Frames of the countdown: the first piece is queued in this step.
  static constexpr int countdown_steps = 96;

  explicit ModeFixture(Callback mode_scene, int difficulty = 0) {
    EXPECT_EQ(data.start_up(), 0);
    for (const auto& call : kit.sound_calls()) {
      if (call.op == HeadlessKit::SoundOp::load_sound) {
        std::string name = call.path.substr(call.path.find_last_of("/\\") + 1);
        sound_names[call.handle] = name.substr(0, name.find_last_of('.'));
      }
    }
    kit.clear_records();
    kit.set_recording(false);
    data.load_save();
    menu = std::make_unique<Loop>(&data, nullptr, nullptr);
    menu->set_int("difficulty", difficulty);
    // An end screen or pause menu that opens ends at once: the tests look
    // at the game, not at the screens around it.
    kit.set_frame_hook([this](HeadlessKit& k, long long) {
      if (scene_ptr != nullptr && scene_ptr->child() != nullptr) {
        ++children_started;
        k.request_close();
      }
    });
    scene_ptr = std::make_unique<Loop>(&data, menu.get(), mode_scene);
    scene_ptr->start();
  }

  Loop& scene() { return *scene_ptr; }

  // One frame of the scene's loop with these pad bits held.
  void frame(int bits = 0) {
    Loop& s = scene();
    kit.set_pad_bits(bits);
    s.flush();
    s.sample_input();
    kit.kit_clear_screen();
    s.draw_window();
    kit.kit_flip_screen();
    s.step();
    s.end_frame();
    ++frames_run;
  }
  void frames(int n, int bits = 0) {
    for (int i = 0; i < n; ++i) frame(bits);
  }
  // Runs the countdown; the first piece is in the table afterwards.
  void skip_countdown() { frames(countdown_steps + 1 - frames_run); }

  // Objects of the stage that are alive, in id order.
  std::vector<Obj*> live(const std::string& label) {
    std::vector<Obj*> found;
    for (int id = 0; id < scene().id(); ++id) {
      Obj& o = scene().object(id);
      if (!o.ended() && o.label() == label) found.push_back(&o);
    }
    return found;
  }
  Obj* piece() {
    auto p = live("player");
    return p.empty() ? nullptr : p.front();
  }

  // The piece that comes next (its shape index and cell).
  void set_next(int shape_index, int cell) {
    scene().set_int("nextblock_no", shape_index);
    scene().set_int("nextblock_color", cell);
  }

  // A landed block with that callback, shape index and cell, top-left at
  // (left, top); flushed in at once. Returns its id.
  int add_block(Callback callback, int shape_index, int cell, double left, double top,
                const std::map<std::string, int>& ints = {}) {
    const Block& block = data.blocks().at(shape_index);
    const double w = data.images().cell_width(block.name(), 0);
    const double h = data.images().cell_height(block.name(), 0);
    Obj o(&scene(), "block", "default", callback, left, top, w, h, 0);
    o.set_image(block.name(), cell);
    o.set_shape(block.shape());
    o.set_int("action_fallFlag", 1);
    for (const auto& [name, value] : ints) o.set_int(name, value);
    o.set_int("test_tag", ++tags);
    scene().window("stage")->add(o);
    scene().flush();
    for (int id = 0; id < scene().id(); ++id) {
      Obj& added = scene().object(id);
      const Value* tag = added.find("test_tag");
      if (!added.ended() && tag != nullptr && tag->get_int() == tags) return id;
    }
    ADD_FAILURE() << "block not found after the flush";
    return -1;
  }

  // Names of the sound effects played while recording was on, in order.
  std::vector<std::string> sounds_played() {
    std::vector<std::string> names;
    for (const auto& call : kit.sound_calls()) {
      if (call.op == HeadlessKit::SoundOp::play_sound) names.push_back(sound_names[call.handle]);
    }
    return names;
  }
  int count_sound(const std::string& name) {
    int n = 0;
    for (const auto& s : sounds_played()) n += s == name ? 1 : 0;
    return n;
  }
  void record_sounds() {
    kit.clear_records();
    kit.set_recording(true);
  }

  int get_int(const char* name) { return scene().get_int(name); }
  double get_real(const char* name) { return scene().get_real(name); }

  DataDirectory directory;
  HeadlessKit kit;
  Data data{kit};
  std::unique_ptr<Loop> menu;
  std::unique_ptr<Loop> scene_ptr;
  std::map<int, std::string> sound_names;
  int frames_run = 0;
  int children_started = 0;
  int tags = 0;
};

}  // namespace vertil::testing
