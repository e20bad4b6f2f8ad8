/*
 * Implements the save record's typed field accessors. Every getter and setter reads or writes its
 * bytes little-endian through at(), so an offset past the 112 bytes throws std::out_of_range
 * instead of touching other memory. Times and the three mode groups are built from these
 * primitives at fixed offsets from each group's start. The clamped readers keep corrupt stored
 * values within the ranges the menu and the game compare against.
 */
#include "game/screens/save_record.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vertil {

std::uint16_t SaveRecord::uint16_at(std::size_t at) const {
  // The low byte comes first, so bytes 0x34, 0x12 read as 0x1234; both bytes promote to int before
  // the shift, so nothing is lost before the narrowing cast.
  return static_cast<std::uint16_t>(bytes_.at(at) | (bytes_.at(at + 1) << 8));
}

void SaveRecord::set_uint16_at(std::size_t at, std::uint16_t value) {
  bytes_.at(at) = static_cast<std::uint8_t>(value & 0xFF);
  bytes_.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

std::int32_t SaveRecord::int32_at(std::size_t at) const {
  std::uint32_t value = 0;
  // Each byte is widened to 32 bits before shifting, so byte 3 lands in bits 24..31; the final
  // cast reinterprets the bits, so stored bytes FF FF FF FF read as -1.
  for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t{bytes_.at(at + i)} << (8 * i);
  return static_cast<std::int32_t>(value);
}

void SaveRecord::set_int32_at(std::size_t at, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (std::size_t i = 0; i < 4; ++i)
    bytes_.at(at + i) = static_cast<std::uint8_t>(bits >> (8 * i));
}

double SaveRecord::real64_at(std::size_t at) const {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < 8; ++i) bits |= std::uint64_t{bytes_.at(at + i)} << (8 * i);
  // The eight bytes become the double's bit pattern unchanged, so any pattern a file holds, NaN
  // and infinities included, comes back as it was; mode_b_par_percent is the reader that tames it.
  return std::bit_cast<double>(bits);
}

void SaveRecord::set_real64_at(std::size_t at, double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  for (std::size_t i = 0; i < 8; ++i)
    bytes_.at(at + i) = static_cast<std::uint8_t>(bits >> (8 * i));
}

// A time spans 16 bytes from `at`, two per field in this order; set_time_at writes the same order
// back.
LocalTime SaveRecord::time_at(std::size_t at) const {
  LocalTime t;
  t.year = uint16_at(at);
  t.month = uint16_at(at + 2);
  t.day_of_week = uint16_at(at + 4);
  t.day = uint16_at(at + 6);
  t.hour = uint16_at(at + 8);
  t.minute = uint16_at(at + 10);
  t.second = uint16_at(at + 12);
  t.milliseconds = uint16_at(at + 14);
  return t;
}

void SaveRecord::set_time_at(std::size_t at, const LocalTime& t) {
  set_uint16_at(at, t.year);
  set_uint16_at(at + 2, t.month);
  set_uint16_at(at + 4, t.day_of_week);
  set_uint16_at(at + 6, t.day);
  set_uint16_at(at + 8, t.hour);
  set_uint16_at(at + 10, t.minute);
  set_uint16_at(at + 12, t.second);
  set_uint16_at(at + 14, t.milliseconds);
}

int SaveRecord::choosable_mode_count() const {
  // A stored count of -5 gives 0 and 7 gives 3, so a menu sized or indexed by it never goes
  // negative or past max_modes.
  return std::clamp(unlocked_mode_count(), std::int32_t{0}, std::int32_t{max_modes});
}

ModeARecord SaveRecord::mode_a() const {
  return ModeARecord{int32_at(mode_a_at), int32_at(mode_a_at + 4), int32_at(mode_a_at + 8),
                     int32_at(mode_a_at + 12), time_at(mode_a_at + 16)};
}

// The counters go to offsets 0, 4, 8 and 12 of the group and the time to 16, so the group ends at
// byte 55, just before mode B's group at 56.
void SaveRecord::set_mode_a(const ModeARecord& r) {
  set_int32_at(mode_a_at, r.level);
  set_int32_at(mode_a_at + 4, r.blocks);
  set_int32_at(mode_a_at + 8, r.score);
  set_int32_at(mode_a_at + 12, r.chain);
  set_time_at(mode_a_at + 16, r.time);
}

ModeBRecord SaveRecord::mode_b() const {
  return ModeBRecord{real64_at(mode_b_at), int32_at(mode_b_at + 8), time_at(mode_b_at + 12)};
}

void SaveRecord::set_mode_b(const ModeBRecord& r) {
  set_real64_at(mode_b_at, r.par);
  set_int32_at(mode_b_at + 8, r.blocks);
  set_time_at(mode_b_at + 12, r.time);
  // Bytes 84..87 follow the 16-byte time at 68 and are cleared on every write, whatever a loaded
  // file held there.
  set_int32_at(mode_b_zero_at, 0);
}

double SaveRecord::mode_b_par_percent() const {
  const double par = real64_at(mode_b_at);
  // NaN is tested first because every comparison inside std::clamp is false for it, so the clamp
  // would hand it back unchanged.
  if (std::isnan(par)) return 0.0;
  return std::clamp(par, 0.0, 100.0);
}

ModeCRecord SaveRecord::mode_c() const {
  return ModeCRecord{int32_at(mode_c_at), int32_at(mode_c_at + 4), time_at(mode_c_at + 8)};
}

void SaveRecord::set_mode_c(const ModeCRecord& r) {
  set_int32_at(mode_c_at, r.level);
  set_int32_at(mode_c_at + 4, r.blocks);
  set_time_at(mode_c_at + 8, r.time);
}

}  // namespace vertil
