// The runner's pad script: any text is parsed; a script that is accepted
// must hold changes in increasing frame order that bits_at gives back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "runner/input_script.h"

namespace {

void fail(const char* what) {
  std::fprintf(stderr, "input_script fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  vertil::InputScript script;
  std::string error;
  if (!script.parse(text, error)) {
    if (error.rfind("line ", 0) != 0) fail("a rejection does not name its line");
    return 0;
  }
  if (!error.empty()) fail("an accepted script left a message");
  const auto& changes = script.changes();
  long long previous = -1;
  for (const auto& change : changes) {
    if (change.frame <= previous) fail("frames do not increase");
    if (change.bits < 0) fail("negative bits");
    if (script.bits_at(change.frame) != change.bits) fail("bits_at misses a change");
    previous = change.frame;
  }
  if (!changes.empty() && changes.front().frame > 0 && script.bits_at(0) != 0)
    fail("bits before the first change");
  if (changes.empty() && script.bits_at(1000) != 0) fail("bits from an empty script");
  return 0;
}
