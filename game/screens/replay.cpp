/*
 * Encodes and decodes a replay file in little-endian order. The file holds a fixed header of mode,
 * settings, random and bag state, the starting save record, the result and a record group. Then
 * come input runs of 16-bit pad bits and a 16-bit frame count each. It ends with a CRC-32 of every
 * byte before it. Writer appends fields and Reader reads them back in the same order.
 * decode_replay checks size, CRC and versions before any field. It then checks each field and the
 * run totals. It fills a local Replay and replaces the caller's only on success; otherwise it
 * returns the failure kind and the reason text in "why".
 */
#include "game/screens/replay.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/crc32.h"

namespace vertil {

namespace {

constexpr char magic[4] = {'V', 'R', 'P', 'L'};
constexpr std::size_t colour_bag_size = 7;
constexpr std::size_t shape_bag_size = 9;
constexpr std::size_t longest_record = 32;
constexpr std::size_t run_size = 4;
constexpr std::size_t crc_size = 4;
constexpr int modes = 3;
constexpr int difficulties = 4;
constexpr std::uint8_t last_ending = static_cast<std::uint8_t>(GameEnding::cut_off);

// magic, versions, mode, difficulty, ending, record size, random state,
// the two bags with their cursors, the save record, the result, the record
// group, the run count.
constexpr std::size_t header_size = 4 + 2 + 2 + 1 + 1 + 1 + 1 + 8 + (1 + colour_bag_size + 1) +
                                    (1 + shape_bag_size + 1) + SaveRecord::size + 4 * 5 + 8 +
                                    longest_record + 4;

class Writer {
 public:
  explicit Writer(std::string& out) : out_(out) {}
  // Only the low byte is kept. The wider writers build on this one byte at a time.
  void u8(std::uint64_t v) { out_.push_back(static_cast<char>(v & 0xFFU)); }
  void u16(std::uint64_t v) { little(v, 2); }
  void u32(std::uint64_t v) { little(v, 4); }
  void u64(std::uint64_t v) { little(v, 8); }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f64(double v) { u64(std::bit_cast<std::uint64_t>(v)); }
  void raw(const std::uint8_t* bytes, std::size_t n) {
    out_.append(reinterpret_cast<const char*>(bytes), n);
  }

 private:
  void little(std::uint64_t v, int n) {
    // Least significant byte first: u16(0x0102) appends 0x02, then 0x01.
    for (int i = 0; i < n; ++i) u8(v >> (8 * i));
  }
  std::string& out_;
};

// Reads fields in order; the caller has checked the sizes beforehand.
class Reader {
 public:
  explicit Reader(std::string_view in) : in_(in) {}
  // No bounds check; decode_replay has confirmed the exact length before reading any field.
  std::uint64_t u8() { return static_cast<std::uint8_t>(in_[at_++]); }
  std::uint64_t u16() { return little(2); }
  std::uint64_t u32() { return little(4); }
  std::uint64_t u64() { return little(8); }
  std::int32_t i32() { return static_cast<std::int32_t>(static_cast<std::uint32_t>(u32())); }
  double f64() { return std::bit_cast<double>(u64()); }
  void raw(std::uint8_t* bytes, std::size_t n) {
    std::memcpy(bytes, in_.data() + at_, n);
    at_ += n;
  }
  std::size_t at() const { return at_; }

 private:
  std::uint64_t little(int n) {
    std::uint64_t v = 0;
    // u8 returns a 64-bit value, so shifting it by up to 56 bits loses nothing.
    for (int i = 0; i < n; ++i) v |= u8() << (8 * i);
    return v;
  }
  std::string_view in_;
  std::size_t at_ = 0;
};

void write_bag(Writer& w, const Randbox::State& bag) {
  // The length is stored as one byte.
  w.u8(bag.items.size());
  for (const int item : bag.items) w.u8(static_cast<std::uint64_t>(item));
  w.u8(static_cast<std::uint64_t>(bag.cursor));
}

// A bag of `size` items: a permutation of 0..size-1 and its cursor below
// the size.
bool read_bag(Reader& r, std::size_t size, Randbox::State& bag) {
  // A stored length other than the expected size is rejected.
  if (r.u8() != size) return false;
  bag.items.clear();
  std::vector<bool> seen(size, false);
  for (std::size_t i = 0; i < size; ++i) {
    const auto item = static_cast<std::size_t>(r.u8());
    // The seen flags reject repeats. For example, a 7-item bag reading 0,1,1,... fails at the
    // second 1.
    if (item >= size || seen[item]) return false;
    seen[item] = true;
    bag.items.push_back(static_cast<int>(item));
  }
  const auto cursor = static_cast<std::size_t>(r.u8());
  if (cursor >= size) return false;
  bag.cursor = static_cast<int>(cursor);
  return true;
}

// Stores the message and passes the kind through, so each check is a single return.
ReplayRead refuse(ReplayRead kind, std::string& why, const std::string& text) {
  why = text;
  return kind;
}

}  // namespace

std::size_t max_replay_file_size() {
  // This is 104 bytes plus SaveRecord::size for the header, then 4 bytes per frame if every run
  // lasts one frame, then the 4-byte CRC.
  return header_size + run_size * max_replay_frames + crc_size;
}

const char* ending_name(GameEnding ending) {
  switch (ending) {
    case GameEnding::game_over:
      return "game over";
    case GameEnding::clear:
      return "clear";
    case GameEnding::quit:
      return "quit";
    case GameEnding::cut_off:
      return "cut off";
  }
  return "?";
}

bool GameResult::same_as(const GameResult& other) const {
  // par is compared bit for bit. So 0.0 and -0.0 differ, and a NaN matches only an identical NaN.
  return ending == other.ending && frames == other.frames && level == other.level &&
         block == other.block && score == other.score && chain == other.chain &&
         std::bit_cast<std::uint64_t>(par) == std::bit_cast<std::uint64_t>(other.par);
}

std::string describe_result(const GameResult& result) {
  char text[200];
  // snprintf truncates anything past 199 characters instead of overflowing.
  std::snprintf(text, sizeof text, "level %d block %d score %d chain %d par %.2f %s in %u frames",
                result.level, result.block, result.score, result.chain, result.par,
                ending_name(result.ending), result.frames);
  return text;
}

int Replay::bits_at(std::uint32_t frame) const {
  std::uint64_t start = 0;
  for (const PadRun& run : runs) {
    // Linear scan. With runs of 3 frames and then 2, frame 3 falls in the second run, and frames 5
    // and later give 0.
    if (frame < start + run.frames) return run.bits;
    start += run.frames;
  }
  return 0;
}

std::size_t record_group_size(int mode) {
  switch (mode) {
    case 0:
      return SaveRecord::mode_a_size;
    case 1:
      return SaveRecord::mode_b_size;
    // Any mode other than 0 or 1 gets mode C's size. The same holds for the offset below.
    default:
      return SaveRecord::mode_c_size;
  }
}

std::size_t record_group_offset(int mode) {
  switch (mode) {
    case 0:
      return SaveRecord::mode_a_at;
    case 1:
      return SaveRecord::mode_b_at;
    default:
      return SaveRecord::mode_c_at;
  }
}

std::string encode_replay(const Replay& replay) {
  std::string out;
  out.reserve(header_size + run_size * replay.runs.size() + crc_size);
  Writer w(out);
  out.append(magic, sizeof magic);
  w.u16(replay_format_version);
  w.u16(replay_game_version);
  w.u8(static_cast<std::uint64_t>(replay.mode));
  w.u8(static_cast<std::uint64_t>(replay.difficulty));
  w.u8(static_cast<std::uint64_t>(replay.result.ending));
  // The record's length is stored as one byte. decode_replay accepts only 0 or the mode's group
  // size.
  w.u8(replay.record.size());
  w.u64(replay.random_state);
  write_bag(w, replay.colour_bag);
  write_bag(w, replay.shape_bag);
  w.raw(replay.start_record.bytes().data(), SaveRecord::size);
  w.u32(replay.result.frames);
  w.i32(replay.result.level);
  w.i32(replay.result.block);
  w.i32(replay.result.score);
  w.i32(replay.result.chain);
  w.f64(replay.result.par);
  // The record is zero-padded to 32 bytes and cut at 32. decode_replay requires the padding to be
  // zero.
  std::uint8_t record[longest_record] = {};
  if (!replay.record.empty()) {
    std::memcpy(record, replay.record.data(), std::min(replay.record.size(), longest_record));
  }
  w.raw(record, longest_record);
  w.u32(replay.runs.size());
  for (const PadRun& run : replay.runs) {
    w.u16(run.bits);
    w.u16(run.frames);
  }
  // The CRC covers every byte before it, magic included.
  w.u32(crc32_of(out));
  return out;
}

ReplayRead decode_replay(std::string_view bytes, Replay& replay, std::string& why) {
  // The order of checks sets the reported reason. A wrong magic wins over size, and an oversized
  // file is reported before a short one.
  if (bytes.size() < sizeof magic || std::memcmp(bytes.data(), magic, sizeof magic) != 0) {
    return refuse(ReplayRead::not_a_replay, why, "not a replay (no \"VRPL\" at the start)");
  }
  if (bytes.size() > max_replay_file_size()) {
    return refuse(ReplayRead::too_large, why,
                  "too large for a replay (" + std::to_string(bytes.size()) + " bytes, at most " +
                      std::to_string(max_replay_file_size()) + ")");
  }
  if (bytes.size() < header_size + crc_size) {
    return refuse(ReplayRead::damaged, why,
                  "damaged: cut short at " + std::to_string(bytes.size()) + " bytes");
  }
  // The body is everything except the trailing 4-byte CRC, which is read on its own.
  const std::string_view body = bytes.substr(0, bytes.size() - crc_size);
  Reader tail(bytes.substr(body.size()));
  if (tail.u32() != crc32_of(body)) {
    return refuse(ReplayRead::crc_wrong, why, "damaged: the CRC-32 does not match the bytes");
  }
  // Reading starts after the magic.
  Reader r(body.substr(sizeof magic));
  const auto format = r.u16();
  if (format != replay_format_version) {
    return refuse(ReplayRead::other_format, why,
                  "made in replay format " + std::to_string(format) + ", this game reads " +
                      std::to_string(replay_format_version));
  }
  const auto game = r.u16();
  if (game != replay_game_version) {
    return refuse(ReplayRead::other_game, why,
                  "made by another version of the rules (game version " + std::to_string(game) +
                      ", this is " + std::to_string(replay_game_version) + ")");
  }
  const auto damaged = [&](const std::string& field) {
    return refuse(ReplayRead::damaged, why, "damaged: " + field);
  };
  Replay read;
  const auto mode = r.u8();
  if (mode >= modes) return damaged("mode " + std::to_string(mode));
  read.mode = static_cast<int>(mode);
  const auto difficulty = r.u8();
  if (difficulty >= difficulties) return damaged("difficulty " + std::to_string(difficulty));
  read.difficulty = static_cast<int>(difficulty);
  const auto ending = r.u8();
  if (ending > last_ending) return damaged("ending " + std::to_string(ending));
  read.result.ending = static_cast<GameEnding>(ending);
  const auto record_size = static_cast<std::size_t>(r.u8());
  // 0 means the replay carries no record group.
  if (record_size != 0 && record_size != record_group_size(read.mode)) {
    return damaged("record size " + std::to_string(record_size));
  }
  read.random_state = r.u64();
  if (!read_bag(r, colour_bag_size, read.colour_bag)) return damaged("colour bag");
  if (!read_bag(r, shape_bag_size, read.shape_bag)) return damaged("shape bag");
  r.raw(read.start_record.bytes().data(), SaveRecord::size);
  const auto frames = r.u32();
  if (frames > max_replay_frames) return damaged("frames " + std::to_string(frames));
  read.result.frames = static_cast<std::uint32_t>(frames);
  read.result.level = r.i32();
  read.result.block = r.i32();
  read.result.score = r.i32();
  read.result.chain = r.i32();
  read.result.par = r.f64();
  std::uint8_t record[longest_record];
  r.raw(record, longest_record);
  // Bytes past the record length must be the zero padding that encode_replay writes.
  for (std::size_t i = record_size; i < longest_record; ++i) {
    if (record[i] != 0) return damaged("bytes after the record");
  }
  read.record.assign(record, record + record_size);
  const auto run_count = r.u32();
  // Each run lasts at least one frame, so there can be no more runs than frames.
  if (run_count > frames) return damaged("run count " + std::to_string(run_count));
  // The length must match exactly. Example: 10 runs need a body of header_size plus 40 bytes. The
  // message adds the 4 CRC bytes to give the full file size.
  if (body.size() != header_size + run_size * run_count) {
    return damaged(std::to_string(body.size()) + " bytes where " + std::to_string(run_count) +
                   " runs make " + std::to_string(header_size + run_size * run_count + crc_size));
  }
  read.runs.reserve(run_count);
  std::uint64_t total = 0;
  for (std::uint64_t i = 0; i < run_count; ++i) {
    PadRun run;
    run.bits = static_cast<std::uint16_t>(r.u16());
    run.frames = static_cast<std::uint16_t>(r.u16());
    if (run.frames == 0) return damaged("run " + std::to_string(i) + " of no frames");
    total += run.frames;
    read.runs.push_back(run);
  }
  // The runs must account for every frame of the game, no more and no fewer.
  if (total != frames) {
    return damaged("runs of " + std::to_string(total) + " frames for a game of " +
                   std::to_string(frames));
  }
  replay = std::move(read);
  why.clear();
  return ReplayRead::read;
}

}  // namespace vertil
