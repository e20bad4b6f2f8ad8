// The runner's own files: every output it cannot write in full and every
// input that is not a regular readable file ends the run with a message
// naming the file and exit code 3 (a failed write) or 2 (bad input), never
// 0. Each case runs vertil-headless under `timeout`, so one that would wait
// forever on a FIFO fails instead of hanging; permission cases run it as the
// user "nobody" when the tests run as root (root reads and writes past mode
// bits); the full disk is a small tmpfs in a mount namespace of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runner/headless_runner.h"
#include "tests/platform/child_process.h"
#include "tests/platform/make_fifo.h"
#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// "{DIR}" in text becomes the case's directory.
std::string in_dir(std::string text, const fs::path& dir) {
  for (std::size_t at = 0; (at = text.find("{DIR}", at)) != std::string::npos;) {
    text.replace(at, 5, dir.string());
    at += dir.string().size();
  }
  return text;
}

// Copies of what an ordinary user must reach: the runner and the leak
// check's suppressions may sit where only root can read.
struct OrdinaryUserCopies {
  explicit OrdinaryUserCopies(const fs::path& dir) : runner(dir / "vertil-headless") {
    fs::copy_file(VERTIL_HEADLESS_PATH, runner);
    fs::copy_file(fs::path(VERTIL_SOURCE_DIR) / "tests" / "lsan.supp", dir / "lsan.supp");
    leak_options = "suppressions=" + (dir / "lsan.supp").string();
  }
  fs::path runner;
  std::string leak_options;
};

struct RunnerCommand {
  bool as_ordinary_user = false;
  std::string arguments;  // after the program name
  std::string standard_output = "/dev/null";
};

// The runner's exit code, or -1 when it did not end by itself in time.
int run_runner_command(const fs::path& dir, const RunnerCommand& run) {
  std::string command = "timeout -s KILL 60 ";
  std::string runner = VERTIL_HEADLESS_PATH;
  if (run.as_ordinary_user && test::is_root()) {
    const OrdinaryUserCopies copies(dir);
    runner = copies.runner.string();
    command = "LSAN_OPTIONS='" + copies.leak_options + "' " + command +
              "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
  }
  command += "'" + runner + "' " + run.arguments + " >" + run.standard_output + " 2>'" +
             (dir / "stderr.txt").string() + "'";
  const int status = std::system(command.c_str());
  if (status == -1) return -1;
  const int code = (status >> 8) & 0xFF;
  return code == 124 || code == 137 ? -1 : code;
}

// --- the table -----------------------------------------------------------------

struct FileCase {
  const char* label;
  void (*lay)(const fs::path& dir);
  const char* options;  // besides --workdir, --seed and --frames; {DIR} is the case's directory
  const char* standard_output;
  bool as_ordinary_user;
  bool on_full_disk;  // {DIR}/small is a small disk, full before the run starts
  int exit_code;
  const char* says;  // on standard error
};

void lay_nothing(const fs::path&) {}
void lay_directory(const fs::path& dir) {
  fs::create_directories(dir / "folder");
}
void lay_fifo(const fs::path& dir) {
  ASSERT_TRUE(test::make_fifo(dir / "pipe"));
}
void lay_locked_files(const fs::path& dir) {
  std::ofstream(dir / "locked.txt") << "0 0\n";
  fs::permissions(dir / "locked.txt", fs::perms::none);
  std::ofstream(dir / "kept.jsonl") << "earlier dumps\n";
  fs::permissions(dir / "kept.jsonl", fs::perms::owner_read | fs::perms::others_read);
}

const FileCase file_cases[] = {
    // Outputs: exit 3.
    {"dumps_to_a_full_device", lay_nothing, "--dump-every 1 --out /dev/full", "/dev/null", false,
     false, 3, "cannot write /dev/full: No space left on device"},
    {"dumps_to_a_full_disk", lay_nothing, "--dump-every 1 --out {DIR}/small/dumps.jsonl",
     "/dev/null", false, true, 3, "cannot write {DIR}/small/dumps.jsonl: No space left on device"},
    {"dumps_to_a_directory", lay_directory, "--out {DIR}/folder", "/dev/null", false, false, 3,
     "cannot write {DIR}/folder: Is a directory"},
    {"dumps_to_a_fifo_nobody_reads", lay_fifo, "--out {DIR}/pipe", "/dev/null", false, false, 3,
     "cannot write {DIR}/pipe: nothing is reading from it"},
    {"dumps_to_a_file_that_is_not_ours", lay_locked_files, "--out {DIR}/kept.jsonl", "/dev/null",
     true, false, 3, "cannot write {DIR}/kept.jsonl: Permission denied"},
    {"dumps_on_a_full_standard_output", lay_nothing, "--dump-every 1", "/dev/full", false, false, 3,
     "cannot write standard output: No space left on device"},
    {"played_script_to_a_full_device", lay_nothing,
     "--out {DIR}/dumps.jsonl --save-input /dev/full", "/dev/null", false, false, 3,
     "cannot write /dev/full: No space left on device"},
    {"played_script_to_a_full_disk", lay_nothing,
     "--out /dev/null --autoplay 3 --save-input {DIR}/small/played.txt", "/dev/null", false, true,
     3, "cannot write {DIR}/small/played.txt: No space left on device"},
    {"played_script_to_a_fifo_nobody_reads", lay_fifo, "--save-input {DIR}/pipe", "/dev/null",
     false, false, 3, "cannot write {DIR}/pipe: nothing is reading from it"},
    // Inputs: exit 2.
    {"script_missing", lay_nothing, "--input {DIR}/none.txt", "/dev/null", false, false, 2,
     "cannot read input script {DIR}/none.txt: No such file or directory"},
    {"script_is_a_directory", lay_directory, "--input {DIR}/folder", "/dev/null", false, false, 2,
     "cannot read input script {DIR}/folder: not a regular file"},
    {"script_is_a_fifo", lay_fifo, "--input {DIR}/pipe", "/dev/null", false, false, 2,
     "cannot read input script {DIR}/pipe: not a regular file"},
    {"script_unreadable", lay_locked_files, "--input {DIR}/locked.txt", "/dev/null", true, false, 2,
     "cannot read input script {DIR}/locked.txt: Permission denied"},
};

class RunnerFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(RunnerFileTest, EndsWithAMessageNamingTheFileAndNeverZero) {
  const FileCase& c = GetParam();
  if (c.on_full_disk && !test::can_mount_small_disk()) {
    GTEST_SKIP() << "no small disk can be mounted here (needs root or a mount namespace)";
  }
  GameDirectory game;
  const fs::path dir = game.path();
  fs::permissions(dir, fs::perms::all);
  c.lay(dir);
  RunnerCommand run;
  run.as_ordinary_user = c.as_ordinary_user;
  run.standard_output = c.standard_output;
  run.arguments =
      "--workdir '" + dir.string() + "' --seed 1 --frames 300 " + in_dir(c.options, dir);

  int exit_code = -1;
  if (c.on_full_disk) {
    fs::create_directories(dir / "small");
    test::ChildSetup setup;
    setup.small_disk = dir / "small";
    setup.small_disk_bytes = 256 * 1024;
    setup.timeout_seconds = 90;
    const test::ChildEnd end = test::run_in_child(setup, [&](test::ChildPrivileges&) {
      std::ofstream filler(dir / "small" / "filler", std::ios::binary);
      const std::string block(4096, 'x');
      for (int i = 0; i < 1024 && filler; ++i) filler.write(block.data(), block.size());
      filler.close();
      return std::to_string(run_runner_command(dir, run));
    });
    ASSERT_TRUE(end.exited && end.exit_code == 0) << end.describe();
    exit_code = std::stoi(end.report);
  } else {
    exit_code = run_runner_command(dir, run);
  }
  const std::string said = read_text(dir / "stderr.txt");
  EXPECT_EQ(exit_code, c.exit_code) << said;
  EXPECT_NE(said.find("vertil-headless: " + in_dir(c.says, dir) + "\n"), std::string::npos) << said;
  if (c.lay == lay_locked_files) {
    EXPECT_EQ(read_text(dir / "kept.jsonl"), "earlier dumps\n") << "a refused file was emptied";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerFileTest, ::testing::ValuesIn(file_cases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(RunnerFileTest, AFullRunWritesEverythingAndSaysSo) {
  GameDirectory game;
  const fs::path dir = game.path();
  RunnerCommand run;
  run.arguments = "--workdir '" + dir.string() + "' --seed 1 --frames 300 --dump-every 1 --out '" +
                  (dir / "dumps.jsonl").string() + "' --autoplay 3 --save-input '" +
                  (dir / "played.txt").string() + "'";
  ASSERT_EQ(run_runner_command(dir, run), 0) << read_text(dir / "stderr.txt");
  const std::string written = read_text(dir / "dumps.jsonl");
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 300);
  EXPECT_EQ(read_text(dir / "played.txt").rfind("# frame bits\n", 0), 0u);
}

// --- the save file, end to end ----------------------------------------------------

// Into the options screen, music off, down to "Back" and out: one store.
constexpr const char* options_and_back =
    "2 1\n3 0\n4 10\n5 0\n38 4\n39 0\n40 1\n41 0\n42 1\n43 0\n44 10\n45 0\n";

// A game directory an ordinary user can run in: its own copy of the data.
void copy_data_for_an_ordinary_user(const fs::path& dir) {
  fs::remove_all(dir / "data");
  fs::copy(VERTIL_BINARY_DIR "/data", dir / "data", fs::copy_options::recursive);
  fs::remove(dir / "data" / "save.dat");
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    fs::permissions(entry.path(),
                    entry.is_directory()
                        ? fs::perms::all
                        : fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read,
                    fs::perm_options::replace);
  }
  fs::permissions(dir, fs::perms::all);
}

std::string old_save() {
  std::string bytes(112, '\0');
  bytes[4] = 3;     // every mode unlocked
  bytes[92] = 100;  // a mode C best of 100 blocks
  return bytes;
}

TEST(RunnerSaveFileTest, TheOptionsScreenStoresWhatItChanged) {
  GameDirectory game;
  const fs::path dir = game.path();
  std::ofstream(game.save_file(), std::ios::binary) << old_save();
  std::ofstream(dir / "in.txt") << options_and_back;
  RunnerCommand run;
  run.arguments = "--workdir '" + dir.string() + "' --seed 1 --frames 80 --input '" +
                  (dir / "in.txt").string() + "'";
  ASSERT_EQ(run_runner_command(dir, run), 0) << read_text(dir / "stderr.txt");
  const std::string expected = old_save();
  const std::string stored = read_text(game.save_file());
  ASSERT_EQ(stored.size(), 112u);
  EXPECT_EQ(stored[0], 1) << "music off";
  EXPECT_EQ(stored.substr(24), expected.substr(24)) << "the records kept";
  EXPECT_EQ(read_text(dir / "stderr.txt"), "");
}

TEST(RunnerSaveFileTest, ASaveFileTheGameCannotReadIsLeftAsItIsAndReportedOnce) {
  GameDirectory game;
  const fs::path dir = game.path();
  copy_data_for_an_ordinary_user(dir);
  std::ofstream(game.save_file(), std::ios::binary) << old_save();
  fs::permissions(game.save_file(), fs::perms::none);
  std::ofstream(dir / "in.txt") << options_and_back;
  fs::permissions(dir / "in.txt", fs::perms::owner_all | fs::perms::others_read);
  RunnerCommand run;
  run.as_ordinary_user = true;
  run.arguments = "--workdir '" + dir.string() + "' --seed 1 --frames 80 --input '" +
                  (dir / "in.txt").string() + "'";
  ASSERT_EQ(run_runner_command(dir, run), 0) << read_text(dir / "stderr.txt");
  EXPECT_EQ(read_text(dir / "stderr.txt"),
            "vertil: ./data/save.dat could not be read (Permission denied): it is left untouched "
            "and nothing is saved in this run\n");
  fs::permissions(game.save_file(), fs::perms::owner_read);
  EXPECT_EQ(read_text(game.save_file()), old_save());
}

TEST(RunnerSaveFileTest, AFifoSaveFileNeitherHangsTheGameNorIsReplaced) {
  GameDirectory game;
  const fs::path dir = game.path();
  ASSERT_TRUE(test::make_fifo(game.save_file()));
  std::ofstream(dir / "in.txt") << options_and_back;
  RunnerCommand run;
  run.arguments = "--workdir '" + dir.string() + "' --seed 1 --frames 80 --input '" +
                  (dir / "in.txt").string() + "'";
  ASSERT_EQ(run_runner_command(dir, run), 0) << read_text(dir / "stderr.txt");
  EXPECT_TRUE(fs::is_fifo(game.save_file()));
  EXPECT_NE(read_text(dir / "stderr.txt").find("could not be read (not a regular file)"),
            std::string::npos);
}

}  // namespace
}  // namespace vertil::testing
