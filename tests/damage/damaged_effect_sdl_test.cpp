// A damaged sound effect given to the real kit. The headless kit only checks
// that an effect's file can be opened; the real kit decodes it, and a file it
// cannot decode is the one the "SoundLoadError" box names. Built into the
// SDL kit's test binary (a real window, on the dummy audio device).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/sdl_kit.h"
#include "tests/damage/damage.h"
#include "tests/platform/test_images.h"

namespace vertil::testing {
namespace {

namespace fs = std::filesystem;

// The headless kit only checks that an effect's file can be opened; the
// real kit decodes it, and a file it cannot decode is the one the
// "SoundLoadError" box names. So the effects cut short or overwritten are
// given to the real kit (on the dummy audio device).
struct EffectCase {
  const char* name;
  const char* file;
  Damage how;
};

class DamagedEffectTest : public ::testing::TestWithParam<EffectCase> {};

TEST_P(DamagedEffectTest, RealKitCannotLoadIt) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  const EffectCase& c = GetParam();
  test::TempDir dir("damaged-effect");
  const fs::path file = dir.path() / fs::path(c.file).filename();
  fs::copy_file(fs::path(VERTIL_BINARY_DIR "/data") / c.file, file);
  const char* driver = std::getenv("SDL_AUDIODRIVER");
  const std::string previous_driver = driver == nullptr ? "" : driver;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlKit kit;
  kit.ChangeWindowMode(1);
  ASSERT_EQ(kit.kit_init(), 0);
  const int intact = kit.kit_load_sound(file.string(), 3, -1);
  damage(file, c.how);
  const int damaged = kit.kit_load_sound(file.string(), 3, -1);
  kit.kit_end();
  if (driver == nullptr) {
    ::unsetenv("SDL_AUDIODRIVER");
  } else {
    ::setenv("SDL_AUDIODRIVER", previous_driver.c_str(), 1);
  }
  EXPECT_NE(intact, -1) << "the generated effect loads";
  EXPECT_EQ(damaged, -1);
}

const EffectCase effect_cases[] = {
    {"WavTruncated", "sound/kati.wav", Damage::truncated},
    {"WavGarbled", "sound/exploser1.wav", Damage::garbled},
    {"OggTruncated", "sound/ef_kon.ogg", Damage::truncated},
    {"OggGarbled", "sound/levelup.ogg", Damage::garbled},
};

INSTANTIATE_TEST_SUITE_P(Effects, DamagedEffectTest, ::testing::ValuesIn(effect_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vertil::testing
