// The game's persistent state: one 112-byte record, little-endian, kept in
// memory by the hub and mirrored byte for byte in the save file.
//
//   0  u8   music off (non-zero: silent)   1  u8   sound effects off
//   2  2    reserved, kept as read         4  i32  unlocked-mode count
//   8  16   time of the last store
//  24  i32  mode A level   28 i32 blocks   32 i32 score   36 i32 chain
//  40  16   mode A time
//  56  f64  mode B par     64 i32 blocks   68 16  time    84 4 zero
//  88  i32  mode C level   92 i32 blocks   96 16  time
//
// Times are eight unsigned 16-bit fields: year, month, day of week, day,
// hour, minute, second, milliseconds. The bytes may come from a corrupt
// file, so the readers that steer the game have clamped forms.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/kit.h"

namespace vertil {

struct ModeARecord {
  std::int32_t level = 0;
  std::int32_t blocks = 0;
  std::int32_t score = 0;
  std::int32_t chain = 0;
  LocalTime time;
};

struct ModeBRecord {
  double par = 0.0;
  std::int32_t blocks = 0;
  LocalTime time;
};

struct ModeCRecord {
  std::int32_t level = 0;
  std::int32_t blocks = 0;
  LocalTime time;
};

class SaveRecord {
 public:
  static constexpr std::size_t size = 112;
  using Bytes = std::array<std::uint8_t, size>;

  // Byte offsets of the fields.
  static constexpr std::size_t music_off_at = 0;
  static constexpr std::size_t sound_off_at = 1;
  static constexpr std::size_t reserved_at = 2;
  static constexpr std::size_t unlocked_at = 4;
  static constexpr std::size_t last_save_at = 8;
  static constexpr std::size_t mode_a_at = 24;
  static constexpr std::size_t mode_a_size = 32;
  static constexpr std::size_t mode_b_at = 56;
  static constexpr std::size_t mode_b_size = 32;
  static constexpr std::size_t mode_b_zero_at = 84;
  static constexpr std::size_t mode_c_at = 88;
  static constexpr std::size_t mode_c_size = 24;

  // The most modes the menu can offer.
  static constexpr int max_modes = 3;

  // All zero: music and effects on, only mode A playable, no records.
  void clear() { bytes_.fill(0); }
  Bytes& bytes() { return bytes_; }
  const Bytes& bytes() const { return bytes_; }

  bool music_off() const { return bytes_[music_off_at] != 0; }
  void set_music_off(bool off) { bytes_[music_off_at] = off ? 1 : 0; }
  bool sound_off() const { return bytes_[sound_off_at] != 0; }
  void set_sound_off(bool off) { bytes_[sound_off_at] = off ? 1 : 0; }

  // As stored: any value a file held.
  std::int32_t unlocked_mode_count() const { return int32_at(unlocked_at); }
  void set_unlocked_mode_count(std::int32_t count) { set_int32_at(unlocked_at, count); }
  // The count kept within 0..3, for readers that size menus or index by it.
  int choosable_mode_count() const;

  LocalTime last_save() const { return time_at(last_save_at); }
  void set_last_save(const LocalTime& time) { set_time_at(last_save_at, time); }

  ModeARecord mode_a() const;
  void set_mode_a(const ModeARecord& record);
  ModeBRecord mode_b() const;
  // Also zeroes the four bytes after the group's time, as every new mode B
  // record does.
  void set_mode_b(const ModeBRecord& record);
  // The par as a percentage within 0..100; a stored NaN reads as 0. What is
  // shown and compared against, so a corrupt file cannot print hundreds of
  // digits or block every new record.
  double mode_b_par_percent() const;
  ModeCRecord mode_c() const;
  void set_mode_c(const ModeCRecord& record);

 private:
  std::uint16_t uint16_at(std::size_t at) const;
  void set_uint16_at(std::size_t at, std::uint16_t value);
  std::int32_t int32_at(std::size_t at) const;
  void set_int32_at(std::size_t at, std::int32_t value);
  double real64_at(std::size_t at) const;
  void set_real64_at(std::size_t at, double value);
  LocalTime time_at(std::size_t at) const;
  void set_time_at(std::size_t at, const LocalTime& time);

  Bytes bytes_{};
};

}  // namespace vertil
