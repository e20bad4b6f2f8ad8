// The output settings last handed to the tune library's set-up, and what
// the library reported about the tune loaded last.
#pragma once

#include <string>

#include "resources/tune_library_api.h"

namespace vertil {

// The fields start at zero with a null callback, and only Px, as a friend, writes them; the
// virtual getters just return them.
class Pxtone {
 public:
  virtual ~Pxtone() = default;
  virtual int channels() const { return channels_; }
  virtual int samples_per_second() const { return samples_per_second_; }
  virtual int bits_per_sample() const { return bits_per_sample_; }
  virtual float buffer_seconds() const { return buffer_seconds_; }
  virtual int use_direct_sound() const { return use_direct_sound_; }
  virtual tune_api::SampleCallback sample_callback() const { return sample_callback_; }

 private:
  friend class Px;
  int channels_ = 0;
  int samples_per_second_ = 0;
  int bits_per_sample_ = 0;
  float buffer_seconds_ = 0.0F;
  int use_direct_sound_ = 0;
  tune_api::SampleCallback sample_callback_ = nullptr;
};

// Same arrangement as Pxtone. The first four fields have the names and types of
// tune_api::TuneGetInformation's out-parameters.
class Pxtune {
 public:
  virtual ~Pxtune() = default;
  virtual int beat_count() const { return beat_count_; }
  virtual float beat_tempo() const { return beat_tempo_; }
  virtual int beat_clock() const { return beat_clock_; }
  virtual int measure_count() const { return measure_count_; }
  virtual int repeat_measure() const { return repeat_measure_; }
  virtual int play_measure() const { return play_measure_; }
  // Empty until Px stores text; the returned reference belongs to this object.
  virtual const std::string& name() const { return name_; }
  virtual const std::string& comment() const { return comment_; }

 private:
  friend class Px;
  int beat_count_ = 0;
  float beat_tempo_ = 0.0F;
  int beat_clock_ = 0;
  int measure_count_ = 0;
  int repeat_measure_ = 0;
  int play_measure_ = 0;
  std::string name_;
  std::string comment_;
};

}  // namespace vertil
