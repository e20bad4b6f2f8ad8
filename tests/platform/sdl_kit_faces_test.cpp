// The SDL kit looks its default faces up on a thread once its window and
// sound device are open, or while its system box waits: fonts made then
// have the very faces of fonts made before (looked up when needed).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl_kit.h"
#include "platform/sdl_text.h"

namespace vertil {
namespace {

struct FontCase {
  const char* name;
  const char* face;
  int size;
  int type;
};

const FontCase font_cases[] = {
    {"game text, bold default", "", 12, 2},
    {"game text, edged", "", 12, 3},
    {"large game text", "", 24, 2},
    {"a named face", "monospace", 14, 2},
};

// What each font measures: the same face at the same size gives the same.
struct Measured {
  int width = -1;
  int part = -1;
};

std::vector<Measured> measure_all(SdlKit& kit) {
  std::vector<Measured> measured;
  for (const FontCase& c : font_cases) {
    const int font = kit.kit_create_font(c.face, c.size, -1, c.type, 0, 0, 0, -1, 0);
    if (font < 0) {
      measured.push_back({});
      continue;
    }
    measured.push_back({kit.kit_text_width("0123456789 Score Level", -1, font, 0),
                        kit.kit_text_width("WWWWiiii", 4, font, 0)});
  }
  return measured;
}

enum class When { before_init, after_init, after_init_twice, after_end_and_init };

TEST(SdlKitFaces, FacesLookedUpAheadAreTheFacesLookedUpWhenNeeded) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY";
  SdlKit plain;
  plain.ChangeWindowMode(1);
  const std::vector<Measured> expected = measure_all(plain);  // before kit_init
  for (const When when : {When::after_init, When::after_init_twice, When::after_end_and_init}) {
    SdlKit kit;
    kit.ChangeWindowMode(1);
    ASSERT_EQ(kit.kit_init(), 0);
    if (when == When::after_init_twice) {
      ASSERT_EQ(kit.kit_init(), 0);
    }
    if (when == When::after_end_and_init) {
      kit.kit_end();  // the look-up may still run: ended with the kit
      ASSERT_EQ(kit.kit_init(), 0);
    }
    const std::vector<Measured> got = measure_all(kit);
    for (std::size_t i = 0; i < got.size(); ++i) {
      ASSERT_GT(expected[i].width, 0) << font_cases[i].name;
      EXPECT_EQ(got[i].width, expected[i].width)
          << font_cases[i].name << ", case " << static_cast<int>(when);
      EXPECT_EQ(got[i].part, expected[i].part)
          << font_cases[i].name << ", case " << static_cast<int>(when);
    }
    kit.kit_end();
  }
}

void fork_and_wait();

TEST(SdlKitFaces, NoLookUpBegunByAForkOnceStopped) {
  sdl::Text text;
  text.begin_face_look_up_at_next_fork();
  text.stop_face_look_up_at_fork();
  fork_and_wait();
  EXPECT_FALSE(text.looking_up_faces());
}

void fork_and_wait() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  ASSERT_GT(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
}

// SDL shows its system box from a forked process: the faces are then looked
// up in the parent while the box waits, and are the same faces. A second
// fork (SDL may try another kind of box first) waits for the look-up and
// leaves it be.
TEST(SdlKitFaces, FacesLookedUpWhileAForkedChildRunsAreTheFacesLookedUpWhenNeeded) {
  struct Made {
    int width = -1;
    int line_height = -1;
  };
  constexpr const char* sample = "0123456789 Score Level";
  constexpr sdl::Text::Sizing sizings[] = {sdl::Text::Sizing::em, sdl::Text::Sizing::digits};
  // Fontconfig serves one thread at a time: these first, with no look-up
  // running.
  sdl::Text plain;
  std::vector<Made> expected;
  for (const FontCase& c : font_cases) {
    for (const sdl::Text::Sizing sizing : sizings) {
      const int font = plain.create_font(c.face, c.size, c.type, 0, false, sizing);
      ASSERT_GT(font, 0) << c.name;
      expected.push_back({plain.width(sample, font), plain.line_height(font)});
    }
  }
  for (const int forks : {1, 2}) {
    sdl::Text ahead;
    ahead.begin_face_look_up_at_next_fork();
    ASSERT_FALSE(ahead.looking_up_faces());
    for (int i = 0; i < forks; ++i) fork_and_wait();
    ahead.stop_face_look_up_at_fork();
    ASSERT_TRUE(ahead.looking_up_faces()) << "begun by the fork";
    std::size_t i = 0;
    for (const FontCase& c : font_cases) {
      for (const sdl::Text::Sizing sizing : sizings) {
        const int font = ahead.create_font(c.face, c.size, c.type, 0, false, sizing);
        ASSERT_GT(font, 0) << c.name << ", forks " << forks;
        EXPECT_EQ(ahead.width(sample, font), expected[i].width) << c.name << ", forks " << forks;
        EXPECT_EQ(ahead.line_height(font), expected[i].line_height)
            << c.name << ", forks " << forks;
        ++i;
      }
    }
  }
}

// Work given with the look-up (the files the game will load) runs on the
// look-up's thread once the fork has come, also when the faces are known
// already, is done when the look-up is ended, and holds a later fork back
// until it is done; none runs once the fork is no longer looked for. The
// thread gives way to everything else (the box's process is being shown
// then), and the game's own thread keeps its priority.
TEST(SdlKitFaces, WorkGivenWithTheLookUpRunsOnItsThreadAfterTheFork) {
  struct Case {
    const char* name;
    bool faces_known;
    bool stopped_before_the_fork;
  };
  const Case cases[] = {
      {"faces to look up", false, false},
      {"faces known already", true, false},
      {"stopped before the fork", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdl::Text text;
    if (c.faces_known) {
      ASSERT_GT(text.create_font("", 12, 2, 0, false), 0);
    }
    std::atomic<bool> done{false};
    std::thread::id ran_on;
    int nice_seen = 0;
    const int own_nice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    text.begin_face_look_up_at_next_fork([&] {
      ran_on = std::this_thread::get_id();
      nice_seen = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      done = true;
    });
    EXPECT_FALSE(done) << "nothing before the fork";
    if (c.stopped_before_the_fork) text.stop_face_look_up_at_fork();
    fork_and_wait();
    // The second fork's child sees the work done, or never begun.
    const pid_t child = fork();
    if (child == 0) _exit(done ? 1 : 0);
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    text.stop_face_look_up_at_fork();
    text.end_face_look_up();
    EXPECT_EQ(WEXITSTATUS(status), c.stopped_before_the_fork ? 0 : 1);
    EXPECT_EQ(done.load(), !c.stopped_before_the_fork);
    if (!c.stopped_before_the_fork) {
      EXPECT_NE(ran_on, std::this_thread::get_id());
      EXPECT_EQ(nice_seen, 19);
    }
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), own_nice);
  }
}

}  // namespace
}  // namespace vertil
