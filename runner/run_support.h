// What the runner's two ways of running the game share: entering the
// working directory, choosing and writing the dumped frames, and telling
// the failures on standard error.
#pragma once

#include <string>

#include "platform/os_files.h"
#include "runner/headless_runner.h"

namespace vertil {

class HeadlessKit;
class Loop;

// Makes DIR the working directory; false, after saying why, when it cannot.
bool enter_workdir(const std::string& dir);

// "vertil-headless: cannot write NAME: WHY" for an output that failed.
void report_failed_write(const OutputFile& file);

// The message boxes the game asked on the headless kit (load errors), one
// line each; the start-up question is left out.
void report_message_boxes(const HeadlessKit& kit);

// Decides which frames are dumped (--dump-every, --dump-at and always the
// last one) and writes them, each frame once.
class Dumper {
 public:
  Dumper(const RunnerOptions& options, OutputFile& out, long long last_frame)
      : options_(options), out_(out), last_frame_(last_frame) {}

  bool wanted(long long frame) const;
  void dump(long long frame, Loop& root);

 private:
  const RunnerOptions& options_;
  OutputFile& out_;
  long long last_frame_;
  std::string line_;
  long long last_dumped_ = -1;
};

}  // namespace vertil
