/*
 * Holds the helpers both runs share: entering the working directory, reporting failures on
 * standard error, and the Dumper. The flip hook asks the Dumper, frame by frame, whether that
 * frame is wanted, and then has it write the frame's JSON line to its output.
 */
#include "runner/run_support.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "platform/headless_kit.h"
#include "runner/state_dump.h"

namespace vertil {

bool enter_workdir(const std::string& dir) {
  std::error_code ec;
  std::filesystem::current_path(dir, ec);
  if (!ec) return true;
  std::cerr << "vertil-headless: cannot enter " << dir << ": " << ec.message() << "\n";
  return false;
}

void report_failed_write(const OutputFile& file) {
  std::cerr << "vertil-headless: cannot write " << file.name() << ": " << file.error() << "\n";
}

void report_message_boxes(const HeadlessKit& kit) {
  for (const auto& box : kit.message_boxes()) {
    if (box.caption != "Vertil") std::cerr << box.caption << ": " << box.text << "\n";
  }
}

bool Dumper::wanted(long long frame) const {
  // With --dump-every 10, frames 0, 10, 20 and so on are wanted; a dump_every of 0 or less turns
  // this test off.
  if (options_.dump_every > 0 && frame % options_.dump_every == 0) return true;
  if (frame == last_frame_) return true;
  return std::find(options_.dump_at.begin(), options_.dump_at.end(), frame) !=
         options_.dump_at.end();
}

void Dumper::dump(long long frame, Loop& root) {
  // A repeated call for the frame just written adds nothing.
  if (frame == last_dumped_) return;
  line_.clear();
  append_frame_dump(line_, frame, root);
  out_.write(line_);
  last_dumped_ = frame;
}

}  // namespace vertil
