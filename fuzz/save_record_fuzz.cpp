// The save file as the game meets it: the fuzz bytes become data/save.dat,
// the real loader reads them, and the title menu runs on the headless kit
// with that record: through every mode's best-record panel (the unlock chord
// opens them all whatever the file says), into the options screen and back
// out through "Back" (which stores), then the three result recorders compare
// new results against the record. The state dump formats what was shown.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "game/screens/data.h"
#include "game/screens/menu_items.h"
#include "game/screens/menu_scene.h"
#include "game/screens/results.h"
#include "game/screens/save_file.h"
#include "platform/headless_kit.h"
#include "runner/state_dump.h"
#include "shell/loop.h"

namespace {

namespace fs = std::filesystem;
using vertil::Data;
using vertil::HeadlessKit;
using vertil::Loop;
using vertil::SaveRecord;
namespace pad = vertil::pad;

// Pad bits held from a frame until the next entry. The menu moves its
// highlight one item per press; the options screen takes no input during
// its 32-frame fade-in (it opens at frame 25).
struct Hold {
  long long frame;
  int bits;
};
constexpr Hold script[] = {
    {2, pad::right},
    {3, 0},
    {4, pad::right},
    {5, 0},
    {6, pad::left},
    {7, 0},
    {8, pad::button5 | pad::button6},
    {10, pad::button5 | pad::button6 | pad::right},
    {11, pad::button5 | pad::button6},
    {12, pad::button5 | pad::button6 | pad::right},
    {13, pad::button5 | pad::button6},
    {14, pad::button5 | pad::button6 | pad::right},
    {15, 0},
    {20, pad::down},
    {21, 0},
    {22, pad::button1},
    {23, 0},
    {60, pad::right},
    {61, 0},
    {62, pad::down},
    {63, 0},
    {64, pad::left},
    {65, 0},
    {66, pad::down},
    {67, 0},
    {68, pad::button1},
    {69, 0},
    {74, pad::right},
    {75, 0},
    {76, pad::right},
    {77, 0},
};
constexpr long long frames = 82;

int bits_at(long long frame) {
  int bits = 0;
  for (const Hold& h : script) {
    if (h.frame <= frame) bits = h.bits;
  }
  return bits;
}

void fail(const char* what) {
  std::fprintf(stderr, "save_record fuzz: %s\n", what);
  std::abort();
}

// A working directory of our own: data/ links to the generated files, and
// the hub is started once (loading every picture per input would be slow).
struct Game {
  Game() {
    std::random_device random;
    dir = fs::temp_directory_path() / ("vertil-fuzz-save-" + std::to_string(random()));
    fs::create_directories(dir / "data");
    const char* from = std::getenv("VERTIL_FUZZ_DATA_DIR");
    const fs::path data_dir = from != nullptr ? fs::path(from) : fs::path(VERTIL_FUZZ_DATA_DIR);
    for (const auto& entry : fs::directory_iterator(data_dir)) {
      if (entry.path().filename() == "save.dat") continue;
      fs::create_symlink(entry.path(), dir / "data" / entry.path().filename());
    }
    fs::current_path(dir);
    kit.set_recording(false);
    if (data.start_up() != 0) fail("the hub did not start");
  }

  fs::path dir;
  HeadlessKit kit;
  Data data{kit};
};

Game& game() {
  static Game* instance = new Game;
  return *instance;
}

void write_save(const fs::path& path, const std::uint8_t* bytes, std::size_t size) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

void run_menu(Game& g) {
  Loop menu(&g.data, nullptr, vertil::menu_scene);
  long long frame = 0;
  std::string dump;
  bool options_opened = false;
  int highest_mode = 0;
  g.kit.set_pad_bits(bits_at(0));
  g.kit.set_flip_hook([&](HeadlessKit& kit) {
    if (frame % 16 == 0) {
      dump.clear();
      vertil::append_frame_dump(dump, frame, menu);
    }
    if (menu.child() != nullptr) options_opened = true;
    if (menu.id() > 0) highest_mode = std::max(highest_mode, menu.object(0).get_int("mode"));
    ++frame;
    kit.set_pad_bits(bits_at(frame));
    if (frame >= frames) {
      // End every running scene, innermost first, so each loop returns.
      for (Loop* scene = &menu; scene != nullptr; scene = scene->child()) scene->set_ended(true);
    }
  });
  menu.run();
  g.kit.set_flip_hook({});
  // The script must reach what it is meant to exercise, whatever the file.
  if (!options_opened) fail("the options screen never opened");
  if (highest_mode != SaveRecord::max_modes - 1) fail("the chord did not reach mode C");
  const SaveRecord& save = g.data.save_record();
  if (save.choosable_mode_count() < 0 || save.choosable_mode_count() > SaveRecord::max_modes)
    fail("mode count out of range");
}

void record_results(Game& g) {
  Loop scene(&g.data, nullptr, nullptr);
  scene.set_int("difficulty", 2);
  scene.set_int("gameclear_flag", 1);
  scene.set_int("level", 50);
  scene.set_int("block", 500);
  scene.set_int("score", 123456);
  scene.set_int("chain", 7);
  scene.set_real("par", 55.5);
  const SaveRecord before = g.data.save_record();
  vertil::record_result_a(scene);
  vertil::record_result_b(scene);
  vertil::record_result_c(scene);
  const SaveRecord& after = g.data.save_record();
  // The results clear mode A at difficulty 2 and cover more than half the
  // well: every mode ends up unlocked, whatever the file held.
  if (after.unlocked_mode_count() < SaveRecord::max_modes) fail("results did not unlock");
  const double par = after.mode_b_par_percent();
  if (!(par >= 0.0 && par <= 100.0)) fail("par percent out of range");
  if (before.mode_b_par_percent() <= 55.5 && after.mode_b().par != 55.5)
    fail("a better par was not kept");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Game& g = game();
  const fs::path save = g.dir / "data" / "save.dat";
  write_save(save, bytes, size);

  // The loader alone: the first 112 bytes, zeros after a short file.
  SaveRecord record;
  if (vertil::SaveFile(save.string()).load(record) != 1) fail("load failed");
  for (std::size_t i = 0; i < SaveRecord::size; ++i) {
    if (record.bytes()[i] != (i < size ? bytes[i] : 0)) fail("loaded bytes differ");
  }

  run_menu(g);
  write_save(save, bytes, size);
  record_results(g);
  return 0;
}
