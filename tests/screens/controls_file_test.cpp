/*
 * Tests the controls file. parse_controls turns INI-style text with [keys] and [pad] sections into
 * bindings plus a list of problem messages, and ControlsFile loads and stores those bindings in a
 * file on disk. Each table case gives its expected bindings as edits to default_pad_bindings, so
 * it names only what differs from the defaults, and it gives its problems in the order the lines
 * are met. The file tests check that a store writes every line in a fixed order and reads back
 * unchanged, and that an oversized or unreadable file gives the defaults with one problem.
 */
#include "game/screens/controls_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/screens/screen_fixture.h"

namespace vertil::testing {
namespace {

// These are indexes of lines in PadBindings and key codes as the cases use them; button1 here
// picks a line of the table, it is not a pad button number.
constexpr int key_j = 13;
constexpr int key_k = 14;
constexpr int button1 = 4;
constexpr int button2 = 5;
constexpr int button10 = 13;

// A change from the default bindings: a line's key and pad button, -1 for
// the one that stays.
struct Edit {
  // An index into PadBindings; with() uses it as a subscript.
  int line;
  // Only -1 means "leave it": 0 passes the >= 0 test in with() and is written, which is how the
  // "none" cases expect a line with no binding.
  int key;
  int button;
};

PadBindings with(const std::vector<Edit>& edits) {
  PadBindings bindings = default_pad_bindings();
  for (const Edit& e : edits) {
    if (e.key >= 0) bindings[e.line].key = e.key;
    if (e.button >= 0) bindings[e.line].button = e.button;
  }
  return bindings;
}

struct FileCase {
  const char* label;
  std::string text;
  std::vector<Edit> edits;
  // Compared as a whole vector, so one extra, missing or reordered message fails the case.
  std::vector<std::string> problems;
};

// A function-local static builds the strings and vectors on first use, and
// INSTANTIATE_TEST_SUITE_P reads the same vector. In the binary case the length 32 is passed
// because the literal holds NUL bytes that the char* constructor would stop at. In "a key that is
// another line's default", button2 takes Z, so button1 ends with key 0 and a problem naming it.
// "03" is refused though it reads as 3, and a long name is quoted as its first 32 characters plus
// "...".
const std::vector<FileCase>& file_cases() {
  static const std::vector<FileCase> cases = {
      {"a file of good lines",
       "[keys]\nbutton1 = J\nleft = Keypad 4\n[pad]\nbutton1 = 12\n",
       {{button1, key_j, 12}, {1, 92, -1}},
       {}},
      {"Windows line ends and comments",
       "; mine\r\n[keys]\r\n# turn\r\n  button1   =  j \r\n",
       {{button1, key_j, -1}},
       {}},
      {"none leaves a line without a binding",
       "[keys]\nbutton10 = none\n[pad]\nbutton10 = none\n",
       {{button10, 0, 0}},
       {}},
      {"an unknown line name", "[keys]\njump = J\n", {}, {"line 2: unknown name \"jump\""}},
      {"an unknown key",
       "[keys]\nbutton1 = Foo\n",
       {},
       {"line 2: unknown key \"Foo\" for button1, button1 keeps its default"}},
      {"a key bound twice",
       "[keys]\nbutton1 = J\nbutton2 = J\n",
       {{button1, key_j, -1}},
       {"line 3: J is bound to button1 already, button2 keeps its default"}},
      {"a key that is another line's default",
       "[keys]\nbutton2 = Z\n",
       {{button2, 29, -1}, {button1, 0, -1}},
       {"button1: its default Z is bound to button2, so it has no key"}},
      {"a line given twice",
       "[keys]\nbutton1 = J\nbutton1 = K\n",
       {{button1, key_j, -1}},
       {"line 3: button1 is given a second key, the first stays"}},
      {"a key bound to nothing",
       "[keys]\nbutton1 =\n",
       {},
       {"line 2: no key given for button1, button1 keeps its default"}},
      {"pad buttons out of range",
       "[pad]\nbutton1 = 25\nbutton2 = 0\nbutton3 = 03\n",
       {},
       {"line 2: unknown pad button \"25\" for button1, button1 keeps its default",
        "line 3: unknown pad button \"0\" for button2, button2 keeps its default",
        "line 4: unknown pad button \"03\" for button3, button3 keeps its default"}},
      {"an unknown section",
       "[mouse]\nbutton1 = 1\n[keys]\nbutton1 = K\n",
       {{button1, key_k, -1}},
       {"line 1: unknown section \"[mouse]\", its lines are left out"}},
      {"a line before any section",
       "button1 = J\n",
       {},
       {"line 1: \"button1 = J\" comes before [keys] or [pad]"}},
      {"binary bytes",
       std::string("\0\xff[keys\x01\n\x7f=\x80\n[keys]\nbutton1\0= J\n", 32),
       {},
       {"line 1: \"\\x00\\xff[keys\\x01\" is not NAME = VALUE",
        "line 2: \"\\x7f=\\x80\" comes before [keys] or [pad]",
        "line 4: unknown name \"button1\\x00\""}},
      {"a long line is quoted short",
       "[keys]\n" + std::string(100, 'q') + " = J\n",
       {},
       {"line 2: unknown name \"" + std::string(32, 'q') + "...\""}},
  };
  return cases;
}

class ControlsFileCaseTest : public ::testing::TestWithParam<FileCase> {};

// Both results are checked for every case: a right set of bindings with a wrong message list still
// fails.
TEST_P(ControlsFileCaseTest, UsesWhatItCanAndNamesEveryLineItCannot) {
  const FileCase& c = GetParam();
  const ControlsRead read = parse_controls(c.text);
  EXPECT_EQ(read.bindings, with(c.edits));
  EXPECT_EQ(read.problems, c.problems);
}

// gtest accepts only letters, digits and '_' in parameter names, so every other character becomes
// '_': "a key bound twice" becomes "a_key_bound_twice". The cast to unsigned char keeps
// std::isalnum defined for bytes above 127.
INSTANTIATE_TEST_SUITE_P(Cases, ControlsFileCaseTest, ::testing::ValuesIn(file_cases()),
                         [](const ::testing::TestParamInfo<FileCase>& info) {
                           std::string name;
                           for (const char ch : std::string(info.param.label)) {
                             name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                           }
                           return name;
                         });

// Binary mode keeps every byte as written, so the text comparison below is exact.
std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ControlsFileTest, StoresEveryBindingAsTextThatReadsBackTheSame) {
  test::TempDir dir("controls");
  ControlsFile file((dir.path() / "controls.ini").string());
  // With no file on disk, load gives the defaults and, on the next line, no problems.
  EXPECT_EQ(file.load().bindings, default_pad_bindings()) << "no file: the defaults";
  EXPECT_TRUE(file.load().problems.empty());

  const PadBindings mine = with({{button1, key_j, 2}, {button2, 29, 1}, {button10, 0, 0}});
  ASSERT_TRUE(file.store(mine)) << file.reason();
  // The stored text fixes the layout: [keys] then [pad], each listing the four directions and then
  // button1 to button10, with 0 written as "none".
  EXPECT_EQ(read_text(file.path()),
            "# Vertil controls. Keys are named by where they sit on a US QWERTY\n"
            "# keyboard, whatever your layout prints on them; pad buttons by number.\n"
            "[keys]\n"
            "down = Down\nleft = Left\nright = Right\nup = Up\n"
            "button1 = J\nbutton2 = Z\nbutton3 = C\nbutton4 = A\nbutton5 = S\nbutton6 = D\n"
            "button7 = Q\nbutton8 = W\nbutton9 = Escape\nbutton10 = none\n"
            "[pad]\n"
            "down = none\nleft = none\nright = none\nup = none\n"
            "button1 = 2\nbutton2 = 1\nbutton3 = 3\nbutton4 = 4\nbutton5 = 5\nbutton6 = 6\n"
            "button7 = 7\nbutton8 = 8\nbutton9 = 9\nbutton10 = none\n");
  const ControlsRead read = file.load();
  EXPECT_EQ(read.bindings, mine);
  EXPECT_TRUE(read.problems.empty());
  // store is expected to leave no "controls.ini.tmp" beside the file.
  EXPECT_FALSE(fs::exists(dir.path() / "controls.ini.tmp")) << "written through a temporary";
}

TEST(ControlsFileTest, AHugeFileIsNotReadAndAnUnreadableOneIsOneProblem) {
  test::TempDir dir("controls");
  const fs::path path = dir.path() / "controls.ini";
  {
    std::ofstream out(path, std::ios::binary);
    // Good lines all through: only the size stops it.
    std::string line = "[keys]\nbutton1 = J\n";
    // The loop writes while the count is still at most max_size, so the file ends up to one
    // 19-byte line larger than max_size and so just over the limit.
    for (std::size_t written = 0; written <= ControlsFile::max_size; written += line.size()) {
      out << line;
    }
  }
  ControlsRead read = ControlsFile(path.string()).load();
  EXPECT_EQ(read.bindings, default_pad_bindings());
  // The message names 65536, so this expects max_size to be that value.
  EXPECT_EQ(read.problems, std::vector<std::string>{"larger than 65536 bytes, not read"});

  fs::remove(path);
  // A directory at the file's path cannot be read as a file; only the start of the message is
  // checked, because the reason in the brackets comes from the system.
  fs::create_directory(path);
  read = ControlsFile(path.string()).load();
  EXPECT_EQ(read.bindings, default_pad_bindings());
  ASSERT_EQ(read.problems.size(), 1u);
  EXPECT_EQ(read.problems[0].rfind("cannot be read (", 0), 0u) << read.problems[0];
}

}  // namespace
}  // namespace vertil::testing
