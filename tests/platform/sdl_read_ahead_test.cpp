// Files read while the set-up's message box waits (platform/sdl_read_ahead.h):
// what was read is taken only for the same file unchanged and read whole,
// and a kit that read ahead loads, draws and fails exactly as one that
// did not.
#include "platform/sdl_read_ahead.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl_kit.h"
#include "platform/sound_decoding.h"
#include "tests/damage/damage.h"
#include "tests/platform/test_images.h"
#include "tests/resources/fixture_files.h"

namespace vertil::testing {
namespace {

namespace fs = std::filesystem;

// The data built under VERTIL_BINARY_DIR. Each test copies its files from here into a fresh
// temporary directory, so damage only ever reaches the copies.
const fs::path generated = VERTIL_BINARY_DIR "/data";

// Reads the file whole, as raw bytes, so it can be decoded the way a load without reading ahead
// would.
std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Puts other bytes in the file, of another length, with a later time.
void rewrite(const fs::path& file, const fs::path& from) {
  fs::copy_file(from, file, fs::copy_options::overwrite_existing);
  // The time is set two seconds past the file's own time, so it differs from the time seen when
  // the file was read, even if the copy lands within the same second.
  fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(2));
}

// Cut short: the picture is not whole, and its load fails.
void cut_in_half(const fs::path& file) {
  // The length is halved and rounded down: a 1001-byte file keeps 500 bytes.
  fs::resize_file(file, fs::file_size(file) / 2);
}

// The compressed pixels of a PNG spoiled under a matching check: the file
// looks whole and loads, and its first draw cannot decode it.
void spoil_pixels(const fs::path& file) {
  std::vector<unsigned char> bytes = test::read_bytes(file);
  const std::string text(bytes.begin(), bytes.end());
  // Finds the first IDAT chunk. Its type is the four bytes found here, its length the four bytes
  // before them, and its data the bytes after them.
  const std::size_t type = text.find("IDAT");
  ASSERT_NE(type, std::string::npos) << file;
  std::size_t length = 0;
  // The length is stored big-endian: the bytes 00 00 01 2C give 300.
  for (std::size_t i = type - 4; i < type; ++i) length = length << 8 | bytes[i];
  // The 16 flipped bytes start at the middle of the data, so the data needs at least 32 bytes for
  // them to stay inside it. Above 40 leaves room.
  ASSERT_GT(length, 40u) << file;
  // XOR with 0xA5 flips the 16 bytes starting at half the length. With a length of 300, these are
  // data bytes 150 to 165.
  for (std::size_t i = type + 4 + length / 2; i < type + 4 + length / 2 + 16; ++i) bytes[i] ^= 0xA5;
  // A chunk's check covers its type and its data, not its length: the bytes from type up to type +
  // 4 + length.
  const std::vector<unsigned char> body(
      bytes.begin() + static_cast<std::ptrdiff_t>(type),
      bytes.begin() + static_cast<std::ptrdiff_t>(type + 4 + length));
  std::vector<unsigned char> check;
  // The new CRC is written big-endian over the old one, right after the data. The chunk then
  // checks out, and only decoding its compressed data fails.
  test::put_be32(check, test::crc32(body, 0));
  std::copy(check.begin(), check.end(),
            bytes.begin() + static_cast<std::ptrdiff_t>(type + 4 + length));
  test::write_bytes(file, bytes);
}

// --- what is read and taken ---------------------------------------------------

struct PictureCase {
  // Shown by SCOPED_TRACE, so a failed expectation names its case.
  const char* name;
  const char* file;  // under the generated data's image/
  bool first;        // among the first frame's pictures
  // before_reading changes the copy before it is read ahead. after_reading changes it after the
  // reading, but before the take.
  std::function<void(const fs::path&)> before_reading;
  std::function<void(const fs::path&)> after_reading;
  // size_taken tells whether take_picture gives anything at all. pixels_taken tells whether
  // decoded pixels come with it, and it is only checked when something was taken.
  bool size_taken;
  bool pixels_taken;
};

// Used where a case leaves the file as it is at that point.
void nothing(const fs::path&) {}

// Only pictures listed as first get their pixels read ahead. title.png is not, so only its size
// comes back. In the last case the file is read whole and then given title.png's bytes and a later
// time, so its stamp no longer matches and nothing is taken.
const PictureCase picture_cases[] = {
    {"first frame's picture", "menu.png", true, nothing, nothing, true, true},
    {"another picture: its size only", "title.png", false, nothing, nothing, true, false},
    {"a cell sheet of the first frame", "cursor.png", true, nothing, nothing, true, true},
    {"missing", "menu.png", true, [](const fs::path& f) { fs::remove(f); }, nothing, false, false},
    {"cut short: nothing (its load fails)", "menu.png", true, cut_in_half, nothing, false, false},
    {"pixels spoiled: the size, no pixels", "menu.png", true, spoil_pixels, nothing, true, false},
    {"garbled", "menu.png", true, [](const fs::path& f) { damage(f, Damage::garbled); }, nothing,
     false, false},
    {"rewritten after it was read", "menu.png", true, nothing,
     [](const fs::path& f) { rewrite(f, generated / "image" / "title.png"); }, false, false},
};

TEST(ReadAhead, TakesWhatWasReadOfAnUnchangedFileOnly) {
  for (const PictureCase& c : picture_cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir("read-ahead");
    const fs::path file = dir.path() / c.file;
    // Each case works on its own copy in its own directory, so the damage of one case never
    // reaches the next.
    fs::copy_file(generated / "image" / c.file, file);
    c.before_reading(file);
    sdl::ReadAhead ahead;
    ExpectedFiles files;
    // Every picture goes in pictures. Those of the first frame are also put in first_pictures.
    files.pictures = {file.string()};
    if (c.first) files.first_pictures = {file.string()};
    ahead.expect(files);
    // The reading is handed out as a function and run here directly, so it has finished before
    // anything is taken.
    const std::function<void()> work = ahead.work();
    ASSERT_TRUE(work);
    ::testing::internal::CaptureStderr();
    work();
    // Reading a damaged file must stay silent. Its complaint belongs to its load, so it is told
    // there, and told once.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "a damaged file is told at its load";
    c.after_reading(file);
    // The stamp is taken after after_reading, so a rewritten file shows its new stamp. A removed
    // file has no stamp, and then nothing is asked for.
    const std::optional<sdl::FileStamp> now = sdl::stamp_of(file.string());
    std::optional<sdl::ReadAhead::Picture> taken;
    if (now) taken = ahead.take_picture(file.string(), *now);
    ASSERT_EQ(taken.has_value(), c.size_taken);
    if (!taken) continue;
    // As the file reads now.
    WholePicture straight;
    // Decodes the bytes as they are now, the way a load without reading ahead would. decodes is
    // only required when pixels were taken.
    const bool decodes = decode_png(bytes_of(file), straight, true);
    EXPECT_EQ(taken->width, straight.width());
    EXPECT_EQ(taken->height, straight.height());
    ASSERT_EQ(taken->pixels != nullptr, c.pixels_taken);
    if (taken->pixels) {
      ASSERT_TRUE(decodes);
      // Forwards each PixelRows call to a WholePicture, so the handed-over pixels can be compared
      // row by row.
      struct Rows final : public PixelRows {
        bool start(int w, int h) override { return picture.start(w, h); }
        std::uint32_t* row(int y) override { return picture.row(y); }
        bool finished(int y) override { return picture.finished(y); }
        WholePicture picture;
      } handed;
      ASSERT_TRUE(taken->pixels->hand_over(handed));
      std::vector<std::uint32_t> a;
      std::vector<std::uint32_t> b;
      // Flattens both pictures into one vector each, width pixels per row, so one comparison
      // covers every pixel.
      for (int y = 0; y < straight.height(); ++y) {
        a.insert(a.end(), straight.row(y), straight.row(y) + straight.width());
        b.insert(b.end(), handed.picture.row(y), handed.picture.row(y) + straight.width());
      }
      EXPECT_TRUE(a == b) << "the file's own pixels";
    }
    // Taking gives up what was read: a second take, even with the same stamp, gives nothing.
    EXPECT_FALSE(ahead.take_picture(file.string(), *now)) << "taken once";
  }
}

struct SoundCase {
  const char* name;
  const char* file;  // under the generated data's sound/
  std::function<void(const fs::path&)> before_reading;
  std::function<void(const fs::path&)> after_reading;
  bool taken;
};

const SoundCase sound_cases[] = {
    {"Ogg Vorbis", "ef_kon.ogg", nothing, nothing, true},
    {"WAV", "kati.wav", nothing, nothing, true},
    {"truncated", "kati.wav", [](const fs::path& f) { damage(f, Damage::truncated); }, nothing,
     false},
    {"garbled", "ready.ogg", [](const fs::path& f) { damage(f, Damage::garbled); }, nothing, false},
    {"rewritten after it was read", "kati.wav", nothing,
     [](const fs::path& f) { rewrite(f, generated / "sound" / "exploser1.wav"); }, false},
};

TEST(ReadAhead, EffectsDecodedWholeAsTheirLoadWouldDecodeThem) {
  for (const SoundCase& c : sound_cases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir("read-ahead-sound");
    const fs::path file = dir.path() / c.file;
    fs::copy_file(generated / "sound" / c.file, file);
    c.before_reading(file);
    sdl::ReadAhead ahead;
    ExpectedFiles files;
    files.sounds = {file.string()};
    ahead.expect(files);
    // Called without a check, since a sound is always expected here and so the work is always
    // handed out.
    ahead.work()();
    c.after_reading(file);
    const std::optional<sdl::FileStamp> now = sdl::stamp_of(file.string());
    // No sound case removes its file, so a stamp always exists.
    ASSERT_TRUE(now);
    sound::Clip clip;
    // take_sound fills clip only when it returns true.
    ASSERT_EQ(ahead.take_sound(file.string(), *now, clip), c.taken);
    if (!c.taken) {
      // A refused take must leave clip as it was, with no samples.
      EXPECT_TRUE(clip.samples.empty()) << "untouched";
      continue;
    }
    sound::Clip straight;
    // decode_effect is what a load without reading ahead uses. The channels and every sample must
    // match, not just the length.
    ASSERT_TRUE(sound::decode_effect(file.string(), straight));
    EXPECT_EQ(clip.channels, straight.channels);
    EXPECT_TRUE(clip.samples == straight.samples);
    EXPECT_FALSE(ahead.take_sound(file.string(), *now, clip)) << "taken once";
  }
}

TEST(ReadAhead, TheWorkIsHandedOutOnceAndOnlyWithFilesToRead) {
  sdl::ReadAhead none;
  // With nothing expected there is no work to hand out. The ReadAhead still counts as handed out,
  // so a later call gives nothing either.
  EXPECT_FALSE(none.work()) << "nothing expected";
  EXPECT_TRUE(none.handed_out());

  test::TempDir dir("read-ahead-once");
  const fs::path first = dir.path() / "menu.png";
  const fs::path later = dir.path() / "title.png";
  fs::copy_file(generated / "image" / "menu.png", first);
  fs::copy_file(generated / "image" / "title.png", later);
  sdl::ReadAhead ahead;
  // The fields are pictures, first_pictures and sounds, in that order. menu.png is here a picture,
  // but not one of the first frame.
  ahead.expect(ExpectedFiles{{first.string()}, {}, {}});
  const std::function<void()> work = ahead.work();
  ASSERT_TRUE(work);
  // Only the first caller gets the work.
  EXPECT_FALSE(ahead.work()) << "a second box reads nothing";
  // The work was already handed out, so this list is not read.
  ahead.expect(ExpectedFiles{{later.string()}, {}, {}});  // too late: changes nothing
  work();
  EXPECT_TRUE(ahead.take_picture(first.string(), *sdl::stamp_of(first.string())));
  EXPECT_FALSE(ahead.take_picture(later.string(), *sdl::stamp_of(later.string())));
  // Once the one picture that was read has been taken, nothing is held any more.
  EXPECT_FALSE(ahead.holds_anything());
}

// --- the kit that read ahead against the kit that did not ---------------------

// The start of the game in small: its first frame's pictures (one of them in
// cells), another picture, two effects; what each load gave, what the
// screen shows after drawing them, and what went to standard error.
struct KitRun {
  // Holds the returns of menu's load, the cut sheet, its two cells and title, in that order, with
  // -1 for a failed load.
  std::vector<int> image_results;
  // Width and height pairs for menu, the second cell and title, left at -1 if nothing was filled.
  std::vector<int> sizes;
  std::vector<int> sound_results;
  // The screen is read before the flip, after the three draws.
  std::vector<std::uint32_t> screen;
  std::string errors;
};

struct KitFiles {
  fs::path menu, cursor, title, click, count;
  // Lists all three pictures, with menu and cursor as the first frame's, and both effects.
  ExpectedFiles expected() const {
    return ExpectedFiles{{menu.string(), cursor.string(), title.string()},
                         {menu.string(), cursor.string()},
                         {click.string(), count.string()}};
  }
};

// `between` runs after the files were read ahead (or would have been),
// `after_loads` once they are loaded, before they are drawn.
KitRun run_kit(
    const KitFiles& f, bool read_ahead, const std::function<void()>& between,
    const std::function<void()>& after_loads = [] {}) {
  KitRun run;
  ::testing::internal::CaptureStderr();
  {
    // The kit lives in its own block, so whatever it writes to standard error, up to its
    // destruction, is captured.
    SdlKit kit;
    kit.ChangeWindowMode(1);
    // Both runs give the same files. Only read_ahead_now differs, so any difference in the results
    // comes from reading ahead.
    kit.kit_expect_files(f.expected());
    if (read_ahead) kit.read_ahead_now();
    // Damage done here falls after the reading and before kit_init and every load.
    between();
    EXPECT_EQ(kit.kit_init(), 0);
    kit.kit_set_trans_color(0, 255, 0);
    const int menu = kit.kit_load_image(f.menu.string(), 0);
    // Starts the cells at -1, so a failed cut leaves the same values in both runs.
    int cells[2] = {-1, -1};
    const int cut = kit.kit_load_div_image(f.cursor.string(), 2, 2, 1, 32, 32, cells, 0);
    const int title = kit.kit_load_image(f.title.string(), 0);
    run.image_results = {menu, cut, cells[0], cells[1], title};
    // Asks the size of menu, of the second cell and of title.
    for (int handle : {menu, cells[1], title}) {
      int w = -1;
      int h = -1;
      kit.kit_get_image_size(handle, w, h);
      run.sizes.push_back(w);
      run.sizes.push_back(h);
    }
    run.sound_results = {kit.kit_load_sound(f.click.string(), 3, -1),
                         kit.kit_load_sound(f.count.string(), 3, -1)};
    // Runs after every load and before the first draw, so a change here reaches only what the
    // draws still read.
    after_loads();
    kit.kit_draw_image(0, 0, menu, 1);
    kit.kit_draw_image(100, 100, cells[1], 1);
    kit.kit_draw_image_rotated(300, 200, 0.5, 0.3, title, 1, 0);
    run.screen = kit.read_screen();
    kit.kit_flip_screen();
    kit.kit_end();
  }
  run.errors = ::testing::internal::GetCapturedStderr();
  return run;
}

struct KitCase {
  const char* name;
  std::function<void(const KitFiles&)> before;   // before reading ahead
  std::function<void(const KitFiles&)> between;  // after reading, before the loads
  // after the loads, before the draws
  std::function<void(const KitFiles&)> after_loads = [](const KitFiles&) {};
};

// Each case runs twice on fresh copies, once without reading ahead and once with it. before
// changes the copies first, between after the reading, after_loads after the loads.
const KitCase kit_cases[] = {
    {"all whole", [](const KitFiles&) {}, [](const KitFiles&) {}},
    {"first picture cut inside its data", [](const KitFiles& f) { cut_in_half(f.menu); },
     [](const KitFiles&) {}},
    {"first picture missing", [](const KitFiles& f) { fs::remove(f.menu); },
     [](const KitFiles&) {}},
    {"first picture's pixels spoiled", [](const KitFiles& f) { spoil_pixels(f.menu); },
     [](const KitFiles&) {}},
    {"cell sheet's pixels spoiled", [](const KitFiles& f) { spoil_pixels(f.cursor); },
     [](const KitFiles&) {}},
    {"effect garbled", [](const KitFiles& f) { damage(f.click, Damage::garbled); },
     [](const KitFiles&) {}},
    {"effect truncated", [](const KitFiles& f) { damage(f.count, Damage::truncated); },
     [](const KitFiles&) {}},
    {"first picture rewritten after reading", [](const KitFiles&) {},
     [](const KitFiles& f) { rewrite(f.menu, generated / "image" / "option.png"); }},
    {"first picture cut after reading", [](const KitFiles&) {},
     [](const KitFiles& f) { cut_in_half(f.menu); }},
    {"first picture's pixels spoiled after reading", [](const KitFiles&) {},
     [](const KitFiles& f) { spoil_pixels(f.menu); }},
    {"effect garbled after reading", [](const KitFiles&) {},
     [](const KitFiles& f) { damage(f.click, Damage::garbled); }},
    {"first picture's pixels spoiled between its load and its draw", [](const KitFiles&) {},
     [](const KitFiles&) {}, [](const KitFiles& f) { spoil_pixels(f.menu); }},
    {"first picture rewritten between its load and its draw", [](const KitFiles&) {},
     [](const KitFiles&) {},
     [](const KitFiles& f) { rewrite(f.menu, generated / "image" / "option.png"); }},
};

TEST(SdlKitReadAhead, LoadsDrawsAndFailsAsWithoutReadingAhead) {
  // Skipped without a display, since the kit opens a window.
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  // The driver in use is kept, so it can be put back once every case has run.
  const std::string previous_driver = driver == nullptr ? "" : driver;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // effects are decoded only with a device
  for (const KitCase& c : kit_cases) {
    SCOPED_TRACE(c.name);
    // runs[0] is the kit without reading ahead, runs[1] the kit with it.
    KitRun runs[2];
    for (const bool ahead : {false, true}) {
      // A fresh directory for each run, so damage done in the first run never reaches the second.
      test::TempDir dir("kit-read-ahead");
      KitFiles f{dir.path() / "menu.png", dir.path() / "cursor.png", dir.path() / "title.png",
                 dir.path() / "kati.wav", dir.path() / "ready.ogg"};
      fs::copy_file(generated / "image" / "menu.png", f.menu);
      fs::copy_file(generated / "image" / "cursor.png", f.cursor);
      fs::copy_file(generated / "image" / "title.png", f.title);
      fs::copy_file(generated / "sound" / "kati.wav", f.click);
      fs::copy_file(generated / "sound" / "ready.ogg", f.count);
      c.before(f);
      runs[ahead ? 1 : 0] = run_kit(
          f, ahead, [&] { c.between(f); }, [&] { c.after_loads(f); });
    }
    const KitRun& plain = runs[0];
    const KitRun& ahead = runs[1];
    EXPECT_EQ(ahead.image_results, plain.image_results);
    EXPECT_EQ(ahead.sizes, plain.sizes);
    EXPECT_EQ(ahead.sound_results, plain.sound_results);
    ASSERT_EQ(ahead.screen.size(), plain.screen.size());
    EXPECT_TRUE(ahead.screen == plain.screen) << "the same pixels";
    // The complaints must match too, so a read ahead that also complained would show them twice.
    EXPECT_EQ(ahead.errors, plain.errors) << "the same complaints, once each";
  }
  // Puts the driver back as it was, or unsets it if there was none.
  if (driver == nullptr) {
    ::unsetenv("SDL_AUDIODRIVER");
  } else {
    ::setenv("SDL_AUDIODRIVER", previous_driver.c_str(), 1);
  }
}

// The cases above must load something and fail somewhere, or they prove
// little: the first case loads everything, the damaged ones do not.
TEST(SdlKitReadAhead, TheCasesLoadAndFail) {
  // Skipped without a display. The audio driver is then set to dummy only if none is set, as the
  // third argument is 0.
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  test::TempDir dir("kit-read-ahead-check");
  KitFiles f{dir.path() / "menu.png", dir.path() / "cursor.png", dir.path() / "title.png",
             dir.path() / "kati.wav", dir.path() / "ready.ogg"};
  fs::copy_file(generated / "image" / "menu.png", f.menu);
  fs::copy_file(generated / "image" / "cursor.png", f.cursor);
  fs::copy_file(generated / "image" / "title.png", f.title);
  fs::copy_file(generated / "sound" / "kati.wav", f.click);
  fs::copy_file(generated / "sound" / "ready.ogg", f.count);
  // Everything whole and read ahead: each load must give something other than -1.
  const KitRun whole = run_kit(f, true, [] {});
  for (int result : whole.image_results) EXPECT_NE(result, -1);
  for (int result : whole.sound_results) EXPECT_NE(result, -1);
  // All damage falls after the reading and before the loads.
  const KitRun damaged = run_kit(f, true, [&] {
    spoil_pixels(f.menu);
    cut_in_half(f.title);
    damage(f.click, Damage::garbled);
  });
  // Index 0 is menu: its header and checks are whole, so its load succeeds.
  EXPECT_NE(damaged.image_results[0], -1) << "the spoiled picture loads";
  // Index 4 is title, cut in half, so its load fails.
  EXPECT_EQ(damaged.image_results[4], -1) << "the cut one does not";
  // Index 0 of the sounds is click, the garbled effect.
  EXPECT_EQ(damaged.sound_results[0], -1);
  // The complaint names libpng, from the draw that decodes menu's spoiled pixels.
  EXPECT_NE(damaged.errors.find("libpng"), std::string::npos) << "the menu's draw failed";
  // The damaged run must show other pixels, or the screen comparison above would prove nothing.
  EXPECT_FALSE(damaged.screen == whole.screen);
}

}  // namespace
}  // namespace vertil::testing
