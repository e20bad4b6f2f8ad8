// The scripted runner's view of a running game: one JSON object per frame,
// on one line, listing every running scene from the root to the innermost
// child with its variables, windows and objects. Reals are written with 17
// significant digits so they read back exactly; texts as JSON strings with
// bytes outside printable ASCII escaped.
#pragma once

#include <string>

namespace vertil {

class Loop;

// Appends the dump of the scenes from root down its children, and a line
// feed, to out.
void append_frame_dump(std::string& out, long long frame, Loop& root);

}  // namespace vertil
