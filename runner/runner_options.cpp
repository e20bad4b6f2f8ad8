/*
 * Parses the runner's arguments, taken as name and value pairs, into RunnerOptions, and rejects
 * unknown names, repeated names and bad values with a message in error. After the pairs it checks
 * how they combine. --verify or --replay forbid the options a replay supplies itself and default
 * the working directory to ".". Any other run needs --workdir, --seed and --frames, keeps
 * --autoplay, --input and --planner apart, and accepts planner choices only with --planner. Every
 * option takes a value, including --autoplay and --planner, whose value is a seed.
 */
#include <charconv>
#include <limits>
#include <set>

#include "runner/headless_runner.h"

namespace vertil {

namespace {

// True only when the whole text is one number of type T: "12" passes, while "", "12x", " 12" and
// an out-of-range value fail.
template <typename T>
bool to_number(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, out);
  return !text.empty() && result.ec == std::errc() && result.ptr == end;
}

// Splits on commas and appends each frame to out: "3,10" adds 3 and 10. "", "3," and "3,-1" fail
// because an item is empty or negative, and any items before the failing one stay appended.
bool parse_frame_list(const std::string& text, std::vector<long long>& out) {
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    const std::string item =
        text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    long long frame = 0;
    if (!to_number(item, frame) || frame < 0) return false;
    out.push_back(frame);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

}  // namespace

bool parse_runner_options(const std::vector<std::string>& args, RunnerOptions& options,
                          std::string& error) {
  std::set<std::string> seen;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string& name = args[i];
    // An odd count leaves the last name without a value.
    if (i + 1 >= args.size()) {
      error = "option " + name + " needs a value";
      return false;
    }
    const std::string& value = args[i + 1];
    // A name given twice is refused, so each option is set at most once, and seen records which
    // ones were given.
    if (!seen.insert(name).second) {
      error = "option " + name + " is given twice";
      return false;
    }
    bool ok = true;
    if (name == "--workdir") {
      options.workdir = value;
      ok = !value.empty();
    } else if (name == "--seed") {
      ok = to_number(value, options.seed);
    } else if (name == "--frames") {
      ok = to_number(value, options.frames) && options.frames >= 0;
    } else if (name == "--input") {
      options.input_file = value;
    } else if (name == "--dump-every") {
      ok = to_number(value, options.dump_every) && options.dump_every > 0;
    } else if (name == "--dump-at") {
      ok = parse_frame_list(value, options.dump_at);
    } else if (name == "--out") {
      options.out_file = value;
    } else if (name == "--autoplay") {
      // The flag is set before its seed is checked, but a bad seed still fails the whole parse.
      options.autoplay = true;
      ok = to_number(value, options.autoplay_seed);
    } else if (name == "--planner") {
      options.planner = true;
      ok = to_number(value, options.planner_seed);
    } else if (name == "--planner-mode") {
      const std::string modes = "ABC";
      // Only a single letter A, B or C is accepted, giving 0, 1 or 2; "a" or "AB" gives -1 and is
      // rejected.
      options.planner_mode = value.size() == 1 && modes.find(value[0]) != std::string::npos
                                 ? static_cast<int>(modes.find(value[0]))
                                 : -1;
      ok = options.planner_mode >= 0;
    } else if (name == "--planner-difficulty") {
      ok = to_number(value, options.planner_difficulty) && options.planner_difficulty >= 0 &&
           options.planner_difficulty <= 3;
    } else if (name == "--planner-drop-from") {
      ok = to_number(value, options.planner_drop_from) && options.planner_drop_from >= 1;
    } else if (name == "--games") {
      ok = to_number(value, options.games) && options.games > 0;
    } else if (name == "--save-input") {
      options.save_input_file = value;
      ok = !value.empty();
    } else if (name == "--verify") {
      options.verify_file = value;
      ok = !value.empty();
    } else if (name == "--replay") {
      options.replay_file = value;
      ok = !value.empty();
    } else {
      error = "unknown option " + name;
      return false;
    }
    if (!ok) {
      error = "bad value \"" + value + "\" for " + name;
      return false;
    }
  }
  // A replay run returns from this branch, so the --workdir, --seed and --frames requirements
  // below do not apply to it.
  if (!options.verify_file.empty() || !options.replay_file.empty()) {
    // A replay brings its own input, random state and length.
    for (const char* other :
         {"--verify", "--replay", "--seed", "--frames", "--input", "--autoplay", "--save-input"}) {
      // The option in use. If both --verify and --replay are given, own is --verify, and the seen
      // --replay produces the error.
      const std::string own = options.verify_file.empty() ? "--replay" : "--verify";
      if (other != own && seen.count(other) != 0) {
        error = own + " and " + other + " cannot be given together";
        return false;
      }
    }
    // Nothing of the dumps may come with --verify, whose only output is its verdict line.
    if (!options.verify_file.empty() &&
        (seen.count("--dump-every") + seen.count("--dump-at") + seen.count("--out")) != 0) {
      error = "--verify prints one line; dumps come with --replay";
      return false;
    }
    // Appended rather than assigned: GCC 12 reports a false overlap in the
    // assignment of a literal here (-Wrestrict) and would stop Release builds.
    if (options.workdir.empty()) options.workdir.push_back('.');
    return true;
  }
  for (const char* required : {"--workdir", "--seed", "--frames"}) {
    if (seen.count(required) == 0) {
      error = std::string("missing ") + required;
      return false;
    }
  }
  if (options.autoplay && !options.input_file.empty()) {
    error = "--autoplay and --input cannot be given together";
    return false;
  }
  if (options.planner && (options.autoplay || !options.input_file.empty())) {
    error = "--planner cannot be given with --autoplay or --input";
    return false;
  }
  // True when any planner choice was given; without --planner that is an error.
  const bool planner_choices = seen.count("--planner-mode") + seen.count("--games") +
                                   seen.count("--planner-difficulty") +
                                   seen.count("--planner-drop-from") !=
                               0;
  if (!options.planner && planner_choices) {
    error = "--planner-mode, --planner-difficulty, --planner-drop-from and --games need --planner";
    return false;
  }
  return true;
}

}  // namespace vertil
