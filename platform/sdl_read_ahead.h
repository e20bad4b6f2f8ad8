// Files read while the set-up's message box waits for its answer.
//
// SDL shows its system box from a forked process and waits for it; the
// game has told the kit beforehand which pictures and sound effects it will
// load once the box is answered (Kit::kit_expect_files). A thread begun in
// the parent right after the fork (see sdl::Text::begin_face_look_up_at_next_fork)
// reads them then: each picture's size, the pixels of those the first
// frame draws, and each effect decoded whole. The loads after the answer
// take what was read, each only for the same file unchanged since and read
// whole; any other file, or one that could not be read, is read again at
// its load, which then fails (or not) exactly as it would have, with its
// complaints told then and only then.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/kit.h"
#include "platform/picture_decoding.h"
#include "platform/sound_mixer.h"

namespace vertil::sdl {

// Enough of a file's state to tell that it has not been rewritten.
struct FileStamp {
  std::uintmax_t size = 0;
  std::filesystem::file_time_type written{};
  bool operator==(const FileStamp&) const = default;
};

// The stamp of the file now (a kit path); nothing when it cannot be read.
std::optional<FileStamp> stamp_of(const std::string& path);

class ReadAhead {
 public:
  // The files to read. Only before the work is handed out (work()); later
  // calls change nothing.
  void expect(const ExpectedFiles& files);
  // The reading, to run on a thread of its own: once, for the first caller
  // only (empty for later ones, and when nothing is expected). Until the
  // thread that runs it has been joined, nothing else of this object may
  // be used but handed_out().
  std::function<void()> work();
  bool handed_out() const { return handed_out_; }

  // Reads every expected file. Pictures are decoded without a word on
  // standard error: a damaged one is told of when it is loaded or drawn.
  void read_all();

  struct Picture {
    int width = 0;
    int height = 0;
    // The pixels, for a picture the first frame draws; null otherwise.
    std::unique_ptr<WholePicture> pixels;
  };
  // What was read of the file at `path` when it is unchanged since (its
  // stamp now `now`), taken out; nothing otherwise.
  std::optional<Picture> take_picture(const std::string& path, const FileStamp& now);
  // The effect at `path` decoded, when the file is unchanged since; moved
  // into `clip`. False (clip untouched) otherwise.
  bool take_sound(const std::string& path, const FileStamp& now, sound::Clip& clip);
  // Lets go of everything read and not taken.
  void clear();
  bool holds_anything() const { return !pictures_.empty() || !sounds_.empty(); }

 private:
  template <typename T>
  struct Read {
    FileStamp stamp;
    T what;
  };
  ExpectedFiles expected_;
  bool handed_out_ = false;
  std::map<std::string, Read<Picture>> pictures_;
  std::map<std::string, Read<sound::Clip>> sounds_;
};

}  // namespace vertil::sdl
