/*
 * Implements the hub's start-up and shut-down, loading images, sounds, music, fonts and colours
 * from the fixed tables below, and the save and controls records the screens read and write
 * through it. start_up must run first: it configures the window and graphics mode, tells the kit
 * which files to expect and starts the kit. Only then does it register resources and read the
 * controls file. The save record in save_ has two sources: the save file, or a replay's start
 * record. Between begin_replay_record and end_replay_record, loading returns the replay record and
 * storing writes nothing.
 */
#include "game/screens/data.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

#include "game/screens/save_file.h"
#include "platform/kit.h"

namespace vertil {

namespace {

// Key of the kit's packed data archives: a setting, read from the environment
// variable VERTIL_ARCHIVE_KEY, so that a build that packs its data can use
// its own key without it living in the program. Without the variable the
// default below applies; the game reads loose files, so it rarely matters.
constexpr const char* default_archive_key = "vertil-data-pack-1";

// An unset variable and an empty one both fall back to the default.
std::string archive_key() {
  const char* set = std::getenv("VERTIL_ARCHIVE_KEY");
  return set != nullptr && *set != '\0' ? std::string(set) : std::string(default_archive_key);
}
constexpr int window_icon_resource = 101;
// The kit's back buffer; the frame loop presents it with kit_flip_screen.
constexpr int back_buffer = -2;

struct ImageFile {
  const char* path;
  int cell_width;  // 0: the whole image
  int cell_height;
};

// Loaded in this order by load_images, and listed in the same order by expected_files. Paths are
// backslash-separated and relative to the working directory.
constexpr ImageFile image_files[] = {
    {".\\data\\back.jpg", 0, 0},
    {".\\data\\image\\aback.png", 0, 0},
    {".\\data\\image\\apause.png", 0, 0},
    {".\\data\\image\\arcade.png", 224, 32},
    {".\\data\\image\\arrow.png", 32, 32},
    {".\\data\\image\\ascore.png", 0, 0},
    {".\\data\\image\\asetting.png", 0, 0},
    {".\\data\\image\\astageinfo.png", 0, 0},
    {".\\data\\image\\bback.png", 0, 0},
    {".\\data\\image\\bpause.png", 0, 0},
    {".\\data\\image\\bscore.png", 0, 0},
    {".\\data\\image\\cback.png", 0, 0},
    {".\\data\\image\\circle32x32.png", 32, 32},
    {".\\data\\image\\circle64x64.png", 64, 64},
    {".\\data\\image\\clock.png", 32, 32},
    {".\\data\\image\\count.png", 32, 32},
    {".\\data\\image\\cpause.png", 0, 0},
    {".\\data\\image\\cscore.png", 0, 0},
    {".\\data\\image\\cstageinfo.png", 0, 0},
    {".\\data\\image\\cursor.png", 32, 32},
    {".\\data\\image\\difficulty.png", 160, 32},
    {".\\data\\image\\exploser1.png", 48, 48},
    {".\\data\\image\\exploser2.png", 96, 96},
    {".\\data\\image\\exploser3.png", 144, 144},
    {".\\data\\image\\gameclear.png", 384, 32},
    {".\\data\\image\\gameover.png", 0, 0},
    {".\\data\\image\\hiscore.png", 192, 32},
    {".\\data\\image\\menu.png", 0, 0},
    {".\\data\\image\\onoff.png", 80, 32},
    {".\\data\\image\\option.png", 0, 0},
    {".\\data\\image\\ready.png", 0, 0},
    {".\\data\\image\\ring.png", 32, 32},
    {".\\data\\image\\square32x32.png", 32, 32},
    {".\\data\\image\\square32x64.png", 32, 64},
    {".\\data\\image\\square64x64.png", 64, 64},
    {".\\data\\image\\target.png", 32, 32},
    {".\\data\\image\\title.png", 0, 0},
    {".\\data\\image\\tri_up32x32.png", 32, 32},
    {".\\data\\image\\tri_up32x64.png", 32, 64},
    {".\\data\\image\\tri_up64x32.png", 64, 32},
    {".\\data\\image\\tri_up64x64.png", 64, 64},
    // Added after the original set, so the handles of those stay as they were.
    {".\\data\\image\\controls.png", 0, 0},
};

// expected_files lists these as sounds; the music files are not in the expected list.
constexpr const char* sound_files[] = {
    ".\\data\\sound\\ef_kon.ogg",    ".\\data\\sound\\ef_kpon.ogg",
    ".\\data\\sound\\levelup.ogg",   ".\\data\\sound\\ready.ogg",
    ".\\data\\sound\\exploser1.wav", ".\\data\\sound\\exploser2.wav",
    ".\\data\\sound\\exploser3.wav", ".\\data\\sound\\kati.wav",
};

// The pictures the menu's first frame draws: read with the rest while the
// "Full Screen?" box waits, so that the first frame need not decode them.
constexpr const char* first_frame_images[] = {
    ".\\data\\image\\menu.png",
    ".\\data\\image\\cursor.png",
    ".\\data\\image\\arcade.png",
};

constexpr const char* music_files[] = {
    ".\\data\\music\\zt-downtown_nightlife.mp3",
    ".\\data\\music\\zt-fuckin_up.mp3",
    ".\\data\\music\\zt-sci-fi2.mp3",
    ".\\data\\music\\zt-tranx.mp3",
};

constexpr const char* tune_directory = "pxtone";

struct PieceShape {
  const char* name;  // also the name of its image
  int shape;         // outline kind: 0 rectangle, 1 circle, 7 upward triangle
};

// Registered into blocks() in this order. The shape bag is filled with blocks().size(), so an
// added entry also widens the shape bag.
constexpr PieceShape piece_shapes[] = {
    {"square32x32", 0}, {"square32x64", 0}, {"square64x64", 0},
    {"circle32x32", 1}, {"circle64x64", 1}, {"tri_up32x32", 7},
    {"tri_up32x64", 7}, {"tri_up64x32", 7}, {"tri_up64x64", 7},
};

constexpr int piece_colors = 7;

struct StartUpFont {
  const char* name;
  int size;
  int type;  // 2 anti-aliased, 3 anti-aliased with an edge
};

// The screens draw with these names, for example "12" for every row of the controls screen.
constexpr StartUpFont start_up_fonts[] = {{"12", 12, 2}, {"12e", 12, 3}, {"24", 24, 2}};

struct StartUpColor {
  const char* name;
  int red;
  int green;
  int blue;
};

// Named colours with red, green and blue from 0 to 255, looked up by name after add_colors.
constexpr StartUpColor start_up_colors[] = {
    {"amode1", 207, 143, 79}, {"amode2", 239, 175, 111}, {"amode3", 255, 201, 143},
    {"bmode1", 0, 64, 128},   {"bmode2", 63, 111, 159},  {"bmode3", 127, 159, 191},
};

}  // namespace

// Order matters. The icon, title, graphics mode, expected files and window-mode answer come before
// kit_init; archives, transparency and every load come after it. A kit_init failure returns -1
// before any resource is registered.
int Data::start_up() {
  Kit& k = kit();
  k.kit_set_window_icon(window_icon_resource);
  k.kit_set_window_text("Vertil");
  k.kit_set_graph_mode(static_cast<int>(screen_width()), static_cast<int>(screen_height()), 16, 60);
  k.kit_expect_files(expected_files());
  // Only a No answer calls ChangeWindowMode(1); any other answer leaves the mode as set.
  if (k.kit_message_box(nullptr, "Full Screen?", "Vertil", MessageBoxButtons::yes_no) ==
      MessageBoxAnswer::no) {
    k.ChangeWindowMode(1);
  }
  k.kit_set_log_enabled(0);
  k.kit_set_always_run(1);
  if (k.kit_init() != 0) return -1;

  k.kit_set_archive_enabled(1);
  k.kit_set_archive_extension("dat");
  k.kit_set_archive_key(archive_key());
  set_up_piece_tables();
  // Pure green is the colour key of every image loaded from here on.
  k.kit_set_trans_color(0, 255, 0);
  load_images();
  load_sounds();
  load_music();
  // The tune player is started before its directory is loaded.
  tunes().start_player();
  tunes().load_directory(tune_directory);
  // Set only after all loading, so every later draw goes to the back buffer.
  k.kit_set_draw_screen(back_buffer);
  k.kit_set_trans_color(0, 255, 0);
  create_fonts();
  add_colors();
  // Read last, once the kit runs, because set_pad_bindings passes the bindings straight to the
  // kit.
  load_controls();
  return 0;
}

// Static, so start_up can call it before kit_init. It gives every image path, the first-frame
// subset and the sounds, but no music.
ExpectedFiles Data::expected_files() {
  ExpectedFiles files;
  for (const ImageFile& file : image_files) files.pictures.emplace_back(file.path);
  files.first_pictures.assign(std::begin(first_frame_images), std::end(first_frame_images));
  files.sounds.assign(std::begin(sound_files), std::end(sound_files));
  return files;
}

void Data::load_controls() {
  // The bindings in read are used whatever problems it lists; the problem lines are only reported.
  const ControlsRead read = controls_file_.load();
  // A file of garbage has a problem on nearly every line; the first ones
  // say enough.
  constexpr std::size_t told_at_most = 20;
  // With 25 problems, the first 20 are printed, then one line says 5 more lines could not be used.
  const std::size_t told = std::min(read.problems.size(), told_at_most);
  for (std::size_t i = 0; i < told; ++i) {
    std::cerr << "vertil: " << native_path(controls_file_.path()) << ": " << read.problems[i]
              << "\n";
  }
  if (read.problems.size() > told) {
    std::cerr << "vertil: " << native_path(controls_file_.path()) << ": "
              << read.problems.size() - told << " more lines could not be used\n";
  }
  if (!read.problems.empty()) {
    std::cerr << "vertil: the defaults stand for what could not be used\n";
  }
  set_pad_bindings(read.bindings);
}

// Keeps a copy and hands the kit that copy, so pad_bindings returns what was last given to the
// kit.
void Data::set_pad_bindings(const PadBindings& bindings) {
  bindings_ = bindings;
  kit().kit_set_pad_bindings(bindings_);
}

// Returns 1 on success. On failure it prints the reason and returns 0, leaving the bindings in
// memory as they are.
int Data::store_controls() {
  if (controls_file_.store(bindings_)) return 1;
  std::cerr << "vertil: cannot write " << native_path(controls_file_.path()) << ": "
            << controls_file_.reason() << "\n";
  return 0;
}

void Data::set_up_piece_tables() {
  for (const PieceShape& piece : piece_shapes) blocks().add(piece.name, piece.shape);
  color_bag().fill(kit(), piece_colors);
  shape_bag().fill(kit(), blocks().size());
}

void Data::load_images() {
  for (const ImageFile& file : image_files) {
    images().load_file(file.path, file.cell_width, file.cell_height);
  }
}

void Data::load_sounds() {
  for (const char* path : sound_files) sounds().load_file(path);
}

void Data::load_music() {
  for (const char* path : music_files) musics().load_file(path);
}

void Data::create_fonts() {
  for (const StartUpFont& font : start_up_fonts)
    fonts().create(font.name, "", font.size, -1, font.type);
}

void Data::add_colors() {
  for (const StartUpColor& c : start_up_colors) colors().add_rgb(c.name, c.red, c.green, c.blue);
}

int Data::shut_down() {
  tunes().end_player();
  return kit().kit_end();
}

// 0 while music is off; otherwise play_music's result.
int Data::play_music_if_on(const std::string& name, int play_type) {
  if (save_.music_off()) return 0;
  return play_music(name, play_type);
}

int Data::play_sound_if_on(const std::string& name, int play_type) {
  if (save_.sound_off()) return 0;
  return play_sound(name, play_type);
}

// During a replay the file is not read; the replay's record is given back with 1, as if it had
// been loaded.
int Data::load_save() {
  if (replaying_) {
    save_ = replay_record_;
    return 1;
  }
  return save_file_.load(save_);
}

// record_before_replay_ is taken only on the first begin, so a second begin during a replay keeps
// the record from before the first one. The replay record then takes the player's music and sound
// options from that record, byte for byte at the SaveRecord offsets.
void Data::begin_replay_record(const SaveRecord& start) {
  if (!replaying_) record_before_replay_ = save_;
  replaying_ = true;
  replay_record_ = start;
  for (const std::size_t option : {SaveRecord::music_off_at, SaveRecord::sound_off_at}) {
    replay_record_.bytes()[option] = record_before_replay_.bytes()[option];
  }
  save_ = replay_record_;
}

// Does nothing outside a replay; otherwise restores the record as it was before the first begin.
void Data::end_replay_record() {
  if (!replaying_) return;
  replaying_ = false;
  save_ = record_before_replay_;
}

// During a replay nothing is stamped or stored, and 0 is returned. The unreadable-file message
// goes out once per run, guarded by told_save_file_unreadable_, whatever the store returned.
int Data::store_save() {
  if (replaying_) return 0;
  save_.set_last_save(kit().kit_local_time());
  const int stored = save_file_.store(save_);
  if (save_file_.is_unreadable() && !told_save_file_unreadable_) {
    told_save_file_unreadable_ = true;
    const std::string text = native_path(save_file_.path()) + " could not be read (" +
                             save_file_.reason() +
                             "): it is left untouched and nothing is saved in this run";
    std::cerr << "vertil: " << text << "\n";
    write_log("save", text);
  }
  return stored;
}

}  // namespace vertil
