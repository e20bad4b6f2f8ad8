/*
 * Checks Pxs, which loads a tune library at run time and forwards calls to it, and Core::play_tune
 * built on top of it. FakeTuneLibrary opens the library file the player is given and reaches its
 * logging and control exports. Each test can then clear the call log, pick the load result and
 * streaming flag, and compare the logged lines with what the player should have sent. Other tests
 * give the player no usable library and check that its operations return zero or null without a
 * box.
 */
#include <gtest/gtest.h>

#include <bit>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/headless_kit.h"
#include "platform/os.h"
#include "resources/core.h"
#include "resources/pxs.h"
#include "tests/platform/test_images.h"
#include "tests/resources/fixture_files.h"

namespace vertil {
namespace {

using test::TempDir;

// The stand-in library's own controls, reached through a second handle on
// the same loaded file.
class FakeTuneLibrary {
 public:
  // Throws unless the file opens and exports both the log and clear functions, then clears the log
  // so each test starts from an empty one.
  explicit FakeTuneLibrary(const std::string& path) {
    if (!library_.open(path)) throw std::runtime_error("cannot open " + path);
    // std::bit_cast turns each symbol address into a typed function pointer, which requires both
    // to have the same size.
    log_ = std::bit_cast<const char* (*)()>(library_.symbol("fake_tune_log"));
    clear_ = std::bit_cast<void (*)()>(library_.symbol("fake_tune_clear"));
    set_load_result_ = std::bit_cast<void (*)(int)>(library_.symbol("fake_tune_set_load_result"));
    set_streaming_ = std::bit_cast<void (*)(int)>(library_.symbol("fake_tune_set_streaming"));
    if (log_ == nullptr || clear_ == nullptr) throw std::runtime_error("not the fake: " + path);
    clear_();
  }
  // Splits the log text at newlines, one entry per forwarded call; an empty log gives no entries.
  std::vector<std::string> calls() const {
    std::vector<std::string> lines;
    std::istringstream in(log_());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  void clear() { clear_(); }
  void set_load_result(int r) { set_load_result_(r); }
  void set_streaming(int on) { set_streaming_(on); }

 private:
  DynamicLibrary library_;
  const char* (*log_)() = nullptr;
  void (*clear_)() = nullptr;
  void (*set_load_result_)(int) = nullptr;
  void (*set_streaming_)(int) = nullptr;
};

using Calls = std::vector<std::string>;

// With no path given, the player picks the shared-object name for this platform.
TEST(PxTest, LooksUpTheLibraryByTheNameOfThisPlatform) {
  HeadlessKit kit;
  Pxs player(kit);
  EXPECT_EQ(player.library_file(), "libpxtone.so");
}

// start_player calls Ready once for mono, 44100 Hz, 16-bit output with a 0.10 s buffer and direct
// sound on, passing null for the window and callback. It keeps those values as settings.
// end_player sends Release and unloads the library.
TEST(PxTest, StartPlayerReadiesTheLibraryForMonoSixteenBitOutput) {
  FakeTuneLibrary fake(VERTIL_FAKE_TUNE_LIBRARY);
  HeadlessKit kit;
  Pxs player(kit, VERTIL_FAKE_TUNE_LIBRARY);
  EXPECT_EQ(player.start_player(), 1);
  EXPECT_TRUE(player.library_loaded());
  EXPECT_EQ(fake.calls(), Calls({"Ready null 1 44100 16 0.10 1 null"}));
  EXPECT_EQ(player.settings().channels(), 1);
  EXPECT_EQ(player.settings().samples_per_second(), 44100);
  EXPECT_EQ(player.settings().bits_per_sample(), 16);
  EXPECT_FLOAT_EQ(player.settings().buffer_seconds(), 0.1F);
  EXPECT_EQ(player.settings().use_direct_sound(), 1);
  EXPECT_EQ(player.settings().sample_callback(), nullptr);

  EXPECT_EQ(player.end_player(), 1);
  EXPECT_FALSE(player.library_loaded());
  EXPECT_EQ(fake.calls().back(), "Release");
  // Once released the player counts as absent.
  fake.clear();
  // Once the library is released, the calls return 0 and nothing reaches the library.
  EXPECT_EQ(player.tune_start(0, 0), 0);
  EXPECT_EQ(player.end_player(), 0);
  EXPECT_TRUE(fake.calls().empty());
}

// Because the library reports a streaming tune, load_tune asks, stops it, then loads the
// registered path. A result of 1 reads back the tune information.
TEST(PxTest, LoadTuneStopsAStreamingTuneAndRefreshesTheInformation) {
  FakeTuneLibrary fake(VERTIL_FAKE_TUNE_LIBRARY);
  TempDir dir("tunes");
  test::write_text(dir.file("song.pttune"), "x");
  HeadlessKit kit;
  Pxs player(kit, VERTIL_FAKE_TUNE_LIBRARY);
  ASSERT_EQ(player.load_directory(dir.path().string()), 1);
  player.start_player();
  fake.clear();
  fake.set_streaming(1);

  EXPECT_EQ(player.load_tune("song"), 1);
  const Calls calls = fake.calls();
  ASSERT_GE(calls.size(), 3U);
  EXPECT_EQ(calls[0], "Tune_IsStreaming");
  EXPECT_EQ(calls[1], "Tune_Stop");
  // The library opens the file itself, so it gets this platform's path.
  EXPECT_EQ(calls[2], "Tune_Load null (null) " + dir.path().string() + "/song.pttune");
  EXPECT_EQ(player.tune_info().beat_count(), 4);
  EXPECT_FLOAT_EQ(player.tune_info().beat_tempo(), 128.5F);
  EXPECT_EQ(player.tune_info().beat_clock(), 480);
  EXPECT_EQ(player.tune_info().measure_count(), 16);
  EXPECT_EQ(player.tune_info().repeat_measure(), 2);
  EXPECT_EQ(player.tune_info().play_measure(), 18);
  EXPECT_EQ(player.tune_info().name(), "fake tune");
  EXPECT_EQ(player.tune_info().comment(), "") << "a null comment reads as empty";
  player.end_player();
}

TEST(PxTest, AnyLoadResultButOneLeavesTheInformationAlone) {
  FakeTuneLibrary fake(VERTIL_FAKE_TUNE_LIBRARY);
  HeadlessKit kit;
  Pxs player(kit, VERTIL_FAKE_TUNE_LIBRARY);
  player.start_player();
  for (int result : {0, 2, -1}) {
    fake.clear();
    fake.set_load_result(result);
    EXPECT_EQ(player.load_tune(std::string("unregistered")), result);
    // The tune is not streaming here, so no Tune_Stop comes before the load; the unregistered name
    // loads with an empty path.
    EXPECT_EQ(fake.calls(), Calls({"Tune_IsStreaming", "Tune_Load null (null) "}));
    char data[4] = {};
    // tune_read passes through the same chosen result and, unless it is 1, leaves the information
    // empty as well.
    EXPECT_EQ(player.tune_read(data, 4), result);
    EXPECT_EQ(player.tune_info().name(), "") << "result " << result;
    EXPECT_EQ(player.tune_info().beat_count(), 0);
  }
  EXPECT_EQ(player.count(), 1) << "the unknown name was inserted with an empty path";
  player.end_player();
}

// Each wrapper sends one log line with its arguments, floats printed to two places. A tune_read
// that returns 1 is followed by the five information queries, as after a load.
TEST(PxTest, ForwardsEveryCallWithItsArguments) {
  FakeTuneLibrary fake(VERTIL_FAKE_TUNE_LIBRARY);
  HeadlessKit kit;
  Pxs player(kit, VERTIL_FAKE_TUNE_LIBRARY);
  player.start_player();
  fake.clear();
  EXPECT_EQ(player.reset(nullptr, 2, 22050, 8, 0.5F, 0, nullptr), 1);
  EXPECT_EQ(player.settings().channels(), 2);
  EXPECT_NE(player.direct_sound(), nullptr);
  EXPECT_STREQ(player.last_error(), "no error");
  char data[8] = {};
  EXPECT_EQ(player.tune_read(data, 8), 1);
  EXPECT_EQ(player.tune_release(), 1);
  EXPECT_EQ(player.tune_start(100, 20), 1);
  EXPECT_EQ(player.tune_fadeout(300), 1);
  player.tune_set_volume(0.25F);
  EXPECT_EQ(player.tune_is_streaming(), 1);
  EXPECT_EQ(player.tune_stop(), 1);
  player.tune_set_loop(1);
  short samples[16] = {};
  // The returned count equals the 16 samples asked for.
  EXPECT_EQ(player.tune_vomit(samples, 16), 16);
  const Calls calls = fake.calls();
  const Calls expected = {
      "Reset 2 22050 8 0.50 0", "GetDirectSound",     "GetLastError",      "Tune_Read 8",
      "Tune_GetInformation",    "Tune_GetRepeatMeas", "Tune_GetPlayMeas",  "Tune_GetName",
      "Tune_GetComment",        "Tune_Release",       "Tune_Start 100 20", "Tune_Fadeout 300",
      "Tune_SetVolume 0.25",    "Tune_IsStreaming",   "Tune_Stop",         "Tune_SetLoop 1",
      "Tune_Vomit 16"};
  EXPECT_EQ(calls, expected);
  player.end_player();
}

// The library path names a file that was never written, so start_player fails while tune
// registration still works.
TEST(PxTest, WithoutTheLibraryEveryOperationReturnsZero) {
  TempDir dir("notunelib");
  test::write_text(dir.file("a.pttune"), "x");
  HeadlessKit kit;
  Pxs player(kit, dir.file("libpxtone.so"));
  EXPECT_EQ(player.start_player(), 0);
  EXPECT_FALSE(player.library_loaded());
  EXPECT_EQ(player.load_directory(dir.path().string()), 1) << "tunes are still registered";
  EXPECT_EQ(player.load_tune("a"), 0);
  EXPECT_EQ(player.ready(nullptr, 1, 44100, 16, 0.1F, 1, nullptr), 0);
  EXPECT_EQ(player.reset(nullptr, 1, 44100, 16, 0.1F, 1, nullptr), 0);
  EXPECT_EQ(player.direct_sound(), nullptr);
  EXPECT_EQ(player.last_error(), nullptr);
  EXPECT_EQ(player.tune_load(nullptr, nullptr, "a"), 0);
  EXPECT_EQ(player.tune_read(nullptr, 0), 0);
  EXPECT_EQ(player.tune_release(), 0);
  EXPECT_EQ(player.tune_start(0, 0), 0);
  EXPECT_EQ(player.tune_fadeout(10), 0);
  player.tune_set_volume(1.0F);
  EXPECT_EQ(player.tune_stop(), 0);
  EXPECT_EQ(player.tune_is_streaming(), 0);
  player.tune_set_loop(1);
  EXPECT_EQ(player.tune_vomit(nullptr, 0), 0);
  EXPECT_EQ(player.end_player(), 0);
  // Ready never ran, so the settings keep their zero values.
  EXPECT_EQ(player.settings().channels(), 0) << "nothing was stored";
  EXPECT_TRUE(kit.message_boxes().empty());
}

// Against a library lacking some exports, the player skips them. tune_start returns 0,
// tune_set_loop and last_error send nothing, and without a name query the name reads empty while
// the other information still arrives. tune_load, unlike load_tune, sends no streaming check
// first.
TEST(PxTest, FunctionsTheLibraryLacksDoNothing) {
  FakeTuneLibrary fake(VERTIL_FAKE_TUNE_LIBRARY_PARTIAL);
  HeadlessKit kit;
  Pxs player(kit, VERTIL_FAKE_TUNE_LIBRARY_PARTIAL);
  EXPECT_EQ(player.start_player(), 1);
  fake.clear();
  EXPECT_EQ(player.tune_start(0, 0), 0);
  player.tune_set_loop(1);
  EXPECT_EQ(player.last_error(), nullptr);
  EXPECT_EQ(player.tune_load(nullptr, nullptr, "x"), 1);
  EXPECT_EQ(player.tune_info().name(), "") << "no name function: empty";
  EXPECT_EQ(player.tune_info().play_measure(), 18);
  EXPECT_EQ(fake.calls(), Calls({"Tune_Load null (null) x", "Tune_GetInformation",
                                 "Tune_GetRepeatMeas", "Tune_GetPlayMeas", "Tune_GetComment"}));
  EXPECT_EQ(player.end_player(), 1);
}

// Both tune extensions register by base name, with the .pttune path kept for theme. The missing
// directory returns 2 again, matching the entries already registered.
TEST(PxsTest, RegistersTunesByBaseNameWithPttuneWinningOverPtcop) {
  TempDir dir("tunescan");
  std::filesystem::create_directories(dir.path() / "pxtone");
  test::write_text(dir.path() / "pxtone" / "theme.pttune", "x");
  test::write_text(dir.path() / "pxtone" / "theme.ptcop", "x");
  test::write_text(dir.path() / "pxtone" / "boss.ptcop", "x");
  test::write_text(dir.path() / "pxtone" / "readme.txt", "x");
  // The scan path is relative, so the test runs from inside the temporary directory, and the
  // stored paths keep the backslash join.
  test::WorkingDirectory here(dir.path());
  HeadlessKit kit;
  Pxs player(kit, "missing-library.so");
  EXPECT_EQ(player.load_directory("pxtone"), 2);
  EXPECT_EQ(player.path("theme"), "pxtone\\theme.pttune");
  EXPECT_EQ(player.path("boss"), "pxtone\\boss.ptcop");
  EXPECT_EQ(player.load_pattern("pxtone", "*.mid"), -1);
  EXPECT_EQ(player.load_directory("no-such-directory"), 2);
}

// play_tune loads the tune, sets looping to 1 or 0 from the flag, then starts at 0 0, even when
// the load returns 0. A streaming tune is stopped before the load.
TEST(CoreTuneTest, PlayTuneLoadsThenLoopsAndStartsEvenWhenTheLoadFails) {
  FakeTuneLibrary fake(VERTIL_FAKE_TUNE_LIBRARY);
  HeadlessKit kit;
  Core core(kit);
  core.tunes().set_library_file(VERTIL_FAKE_TUNE_LIBRARY);
  core.tunes().start_player();
  fake.clear();
  fake.set_load_result(0);
  EXPECT_EQ(core.play_tune("nothing", true), 1);
  EXPECT_EQ(fake.calls(), Calls({"Tune_IsStreaming", "Tune_Load null (null) ", "Tune_SetLoop 1",
                                 "Tune_Start 0 0"}));
  fake.clear();
  fake.set_load_result(0);
  fake.set_streaming(1);
  core.play_tune("nothing", false);
  EXPECT_EQ(fake.calls(), Calls({"Tune_IsStreaming", "Tune_Stop", "Tune_Load null (null) ",
                                 "Tune_SetLoop 0", "Tune_Start 0 0"}));
  core.tunes().end_player();
}

TEST(CoreTuneTest, PlayTuneWithoutTheLibraryDoesNothing) {
  HeadlessKit kit;
  Core core(kit);
  core.tunes().set_library_file("no-such-library.so");
  EXPECT_EQ(core.tunes().start_player(), 0);
  // Without the library, play_tune returns 0.
  EXPECT_EQ(core.play_tune("any", true), 0);
}

}  // namespace
}  // namespace vertil
