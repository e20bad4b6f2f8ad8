// The resource hub: owns every named resource table, knows the drawing
// screen's size, and offers the services the whole program shares (playing
// sounds, tunes and music by name, a log file, a message box).
//
// The tables are held by value and built in member order; they are
// destroyed in reverse (colours first, images last).
#pragma once

#include <string>

#include "resources/colors.h"
#include "resources/cursors.h"
#include "resources/fonts.h"
#include "resources/funcs.h"
#include "resources/gfont.h"
#include "resources/graphs.h"
#include "resources/musics.h"
#include "resources/pxs.h"
#include "resources/sounds.h"

namespace vertil {

class Kit;

class Core {
 public:
  // Text written where each log line's time would stand. A fixed text, so
  // that two runs of the game write the same log.
  static constexpr const char* log_time_text = "21:45:36";
  static constexpr const char* log_file = "core.log";

  explicit Core(Kit& kit);
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;
  virtual ~Core();

  // Plays the effect from its start; an unknown name plays nothing (and is
  // added to the sound table with handle 0). play_type 1 background, 3 loop.
  virtual int play_sound(const std::string& name, int play_type);
  // Loads the tune registered under the name, then, when the tune library is
  // there, sets its looping and starts it from the beginning, whether the
  // load worked or not. Returns the start's result, or 0.
  virtual int play_tune(const std::string& name, bool loop);
  // Replaces the music playing by the file registered under the name (an
  // unknown name only stops the music). play_type 3 loops, 1 once.
  virtual int play_music(const std::string& name, int play_type);
  virtual void set_screen_size(double width, double height);
  virtual double screen_width() const;
  virtual double screen_height() const;
  // Deletes "core.log" from the current directory; the removal's result.
  virtual int clear_log();
  // Appends "21:45:36 [tag\t\t] : text" and a line feed to "core.log". 0
  // without writing when the file cannot be opened; otherwise the result of
  // closing it.
  virtual int write_log(const std::string& tag, const std::string& text);
  // A modal box with the formatted text, caption "MESSAGE" and an OK
  // button, owned by the main window. The text is never cut.
  virtual int show_message(const char* format, ...) __attribute__((format(printf, 2, 3)));

  Kit& kit() { return kit_; }
  Graphs& images() { return images_; }
  Gfont& gfont() { return gfont_; }
  Sounds& sounds() { return sounds_; }
  Musics& musics() { return musics_; }
  Pxs& tunes() { return tunes_; }
  Cursors& cursors() { return cursors_; }
  Funcs& funcs() { return funcs_; }
  Fonts& fonts() { return fonts_; }
  Colors& colors() { return colors_; }

 private:
  Kit& kit_;
  double screen_width_ = 640.0;
  double screen_height_ = 480.0;
  Graphs images_;
  Gfont gfont_;
  Sounds sounds_;
  Musics musics_;
  Pxs tunes_;
  Cursors cursors_;
  Funcs funcs_;
  Fonts fonts_;
  Colors colors_;
};

}  // namespace vertil
