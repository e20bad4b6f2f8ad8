// The launcher's arguments and where it finds the installed pieces.
#include "launcher/launch.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vertil {
namespace {

// One command line as handed to the parser, without the program name, and the expected outcome.
// `runner_args` holds what is kept for the headless runner. `error_has` is a substring the error
// must contain.
struct Arguments {
  const char* name;
  std::vector<std::string> args;
  LaunchKind kind;
  std::vector<std::string> runner_args;
  const char* error_has;  // empty: no error
};

void PrintTo(const Arguments& arguments, std::ostream* out) {
  *out << arguments.name;
}

class ParseLaunchTest : public ::testing::TestWithParam<Arguments> {};

TEST_P(ParseLaunchTest, ReadsTheArguments) {
  const Arguments& a = GetParam();
  const Launch launch = parse_launch(a.args);
  EXPECT_EQ(launch.kind, a.kind);
  EXPECT_EQ(launch.runner_args, a.runner_args);
  // The first character is tested because `error_has` is a C string. An empty one demands an empty
  // error.
  if (*a.error_has == '\0') {
    EXPECT_EQ(launch.error, "");
  } else {
    EXPECT_NE(launch.error.find(a.error_has), std::string::npos) << launch.error;
  }
}

// The cases show that after a leading --headless every later word, even another option, passes on
// in order. They also show that a refused --workdir still leaves the passed-on words filled in.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseLaunchTest,
    ::testing::Values(
        Arguments{"none_starts_the_game", {}, LaunchKind::game, {}, ""},
        Arguments{"headless_passes_the_rest_on",
                  {"--headless", "--seed", "1", "--frames", "--workdir"},
                  LaunchKind::headless,
                  {"--seed", "1", "--frames", "--workdir"},
                  ""},
        Arguments{"headless_alone", {"--headless"}, LaunchKind::headless, {}, ""},
        Arguments{"headless_refuses_workdir",
                  {"--headless", "--seed", "1", "--workdir", "/tmp"},
                  LaunchKind::bad,
                  {"--seed", "1", "--workdir", "/tmp"},
                  "--workdir"},
        Arguments{"help", {"--help"}, LaunchKind::help, {}, ""},
        Arguments{"short_help", {"-h"}, LaunchKind::help, {}, ""},
        Arguments{"version", {"--version"}, LaunchKind::version, {}, ""},
        Arguments{"version_with_more", {"--version", "x"}, LaunchKind::bad, {}, "\"x\""},
        Arguments{"unknown", {"--fullscreen"}, LaunchKind::bad, {}, "\"--fullscreen\""},
        Arguments{"headless_not_first", {"x", "--headless"}, LaunchKind::bad, {}, "\"x\""}),
    [](const ::testing::TestParamInfo<Arguments>& info) { return std::string(info.param.name); });

// The two install paths are derived from the launcher's path alone, by replacing bin/vertil under
// the prefix. Three prefixes, one a staging tree, check that the prefix itself is never assumed.
TEST(FindInstalledTest, ThePiecesLieBesideTheLauncherWhateverThePrefix) {
  // Each string literal in the braced list is converted into the `const std::string` loop
  // variable, so `+` with another literal works.
  for (const std::string prefix : {"/usr", "/usr/local", "/tmp/stage/usr"}) {
    const InstalledPaths paths = find_installed(prefix + "/bin/vertil");
    EXPECT_EQ(paths.programs, prefix + "/libexec/vertil") << prefix;
    EXPECT_EQ(paths.data, prefix + "/share/vertil/data") << prefix;
  }
}

}  // namespace
}  // namespace vertil
