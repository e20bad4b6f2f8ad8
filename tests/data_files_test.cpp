// The data directory the generator writes into the build: every file the game
// loads at start-up exists, and each picture cuts into the cells the game
// draws from it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Every test reads from the generated data copied into the build tree, so these checks hold only
// after the generator has run there.
const fs::path kData = fs::path(VERTIL_BINARY_DIR) / "data";

// Reads the whole file as raw bytes; every caller first checks that the path is a regular file.
std::vector<std::uint8_t> read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Big-endian 32-bit read with no bounds check; callers make sure `at + 3` lies inside the buffer.
// Example: bytes 00 00 02 80 give 640.
std::uint32_t be32(const std::vector<std::uint8_t>& b, size_t at) {
  return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) |
         (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
}
// Little-endian counterpart, as RIFF and Vorbis store their fields: bytes 80 02 00 00 give 640.
std::uint32_t le32(const std::vector<std::uint8_t>& b, size_t at) {
  return b[at] | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
         (std::uint32_t{b[at + 3]} << 24);
}
std::uint16_t le16(const std::vector<std::uint8_t>& b, size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

struct Size {
  int width = 0, height = 0;
};

// Width and height from a PNG's IHDR chunk.
std::optional<Size> png_size(const std::vector<std::uint8_t>& b) {
  static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 33 bytes is the smallest PNG holding a whole first chunk: an 8-byte signature, then a 4-byte
  // length, a 4-byte type, 13 bytes of IHDR data and a 4-byte CRC.
  if (b.size() < 33 || !std::equal(sig, sig + 8, b.begin())) return std::nullopt;
  // PNG requires IHDR to be the first chunk, so its type sits at bytes 12 to 15, right after that
  // chunk's length.
  if (std::string(b.begin() + 12, b.begin() + 16) != "IHDR") return std::nullopt;
  // IHDR data starts at byte 16, with the width at 16 and the height at 20, both big-endian.
  return Size{static_cast<int>(be32(b, 16)), static_cast<int>(be32(b, 20))};
}

// Width and height from a JPEG's first start-of-frame marker.
std::optional<Size> jpeg_size(const std::vector<std::uint8_t>& b) {
  if (b.size() < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
  size_t i = 2;
  // The `i + 9` bound keeps `b[i + 8]`, the last byte a start-of-frame read needs, inside the
  // buffer.
  while (i + 9 < b.size()) {
    // The walk steps only from one segment header to the next, so it relies on the start-of-frame
    // coming before any scan data.
    if (b[i] != 0xFF) return std::nullopt;
    std::uint8_t marker = b[i + 1];
    // A segment's length counts its own two bytes but not the two-byte marker, hence the `2 + len`
    // step below. For example, an APP0 segment at 2 with length 16 puts the next marker at 20.
    size_t len = (size_t{b[i + 2]} << 8) | b[i + 3];
    // In C0 to CF, C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) are not
    // frame headers.
    bool sof =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    // After the marker and length comes one precision byte, then the height at `i + 5` and the
    // width at `i + 7`, so the two reads are swapped to fill `Size` as width then height.
    if (sof) return Size{(b[i + 7] << 8) | b[i + 8], (b[i + 5] << 8) | b[i + 6]};
    i += 2 + len;
  }
  return std::nullopt;
}

struct ImageCase {
  const char* name;
  const char* path;
  int cell_width, cell_height;  // 0 x 0: the whole picture is one cell
  int cells_used;               // the game draws cells 0 .. cells_used - 1
  int width, height;            // exact size where the layout needs one, else 0
};

void PrintTo(const ImageCase& c, std::ostream* os) {
  *os << c.path;
}

// Cell sizes are the ones the game registers; the counts are the highest cell
// any screen or rule draws, plus one.
const ImageCase kImages[] = {
    {"back", "back.jpg", 0, 0, 1, 0, 0},
    {"aback", "image/aback.png", 0, 0, 1, 640, 480},
    {"bback", "image/bback.png", 0, 0, 1, 640, 480},
    {"cback", "image/cback.png", 0, 0, 1, 640, 480},
    {"astageinfo", "image/astageinfo.png", 0, 0, 1, 640, 480},
    {"cstageinfo", "image/cstageinfo.png", 0, 0, 1, 640, 480},
    {"apause", "image/apause.png", 0, 0, 1, 640, 480},
    {"bpause", "image/bpause.png", 0, 0, 1, 640, 480},
    {"cpause", "image/cpause.png", 0, 0, 1, 640, 480},
    {"ascore", "image/ascore.png", 0, 0, 1, 640, 480},
    {"bscore", "image/bscore.png", 0, 0, 1, 640, 480},
    {"cscore", "image/cscore.png", 0, 0, 1, 640, 480},
    {"asetting", "image/asetting.png", 0, 0, 1, 640, 480},
    {"option", "image/option.png", 0, 0, 1, 640, 480},
    {"controls", "image/controls.png", 0, 0, 1, 640, 480},
    {"menu", "image/menu.png", 0, 0, 1, 640, 480},
    {"title", "image/title.png", 0, 0, 1, 640, 480},
    {"gameover", "image/gameover.png", 0, 0, 1, 192, 32},
    {"ready", "image/ready.png", 0, 0, 1, 128, 32},
    {"arcade", "image/arcade.png", 224, 32, 3, 0, 0},
    {"arrow", "image/arrow.png", 32, 32, 2, 0, 0},
    {"clock", "image/clock.png", 32, 32, 1, 0, 0},
    {"count", "image/count.png", 32, 32, 4, 0, 0},
    {"cursor", "image/cursor.png", 32, 32, 4, 0, 0},
    {"difficulty", "image/difficulty.png", 160, 32, 8, 0, 0},
    {"exploser1", "image/exploser1.png", 48, 48, 12, 0, 0},
    {"exploser2", "image/exploser2.png", 96, 96, 12, 0, 0},
    {"exploser3", "image/exploser3.png", 144, 144, 12, 0, 0},
    {"gameclear", "image/gameclear.png", 384, 32, 6, 0, 0},
    {"hiscore", "image/hiscore.png", 192, 32, 3, 0, 0},
    {"onoff", "image/onoff.png", 80, 32, 2, 0, 0},
    {"ring", "image/ring.png", 32, 32, 7, 0, 0},
    {"target", "image/target.png", 32, 32, 5, 0, 0},
    {"square32x32", "image/square32x32.png", 32, 32, 10, 0, 0},
    {"square32x64", "image/square32x64.png", 32, 64, 10, 0, 0},
    {"square64x64", "image/square64x64.png", 64, 64, 10, 0, 0},
    {"circle32x32", "image/circle32x32.png", 32, 32, 10, 0, 0},
    {"circle64x64", "image/circle64x64.png", 64, 64, 10, 0, 0},
    {"tri_up32x32", "image/tri_up32x32.png", 32, 32, 10, 0, 0},
    {"tri_up32x64", "image/tri_up32x64.png", 32, 64, 10, 0, 0},
    {"tri_up64x32", "image/tri_up64x32.png", 64, 32, 10, 0, 0},
    {"tri_up64x64", "image/tri_up64x64.png", 64, 64, 10, 0, 0},
};

class DataImage : public ::testing::TestWithParam<ImageCase> {};

TEST_P(DataImage, ExistsAndCutsIntoTheCellsTheGameDraws) {
  const ImageCase& c = GetParam();
  fs::path p = kData / c.path;
  ASSERT_TRUE(fs::is_regular_file(p)) << p;
  std::vector<std::uint8_t> bytes = read_all(p);
  // Only the extension picks the parser, so a JPEG saved under `.png` fails the header check.
  std::optional<Size> size =
      fs::path(c.path).extension() == ".jpg" ? jpeg_size(bytes) : png_size(bytes);
  ASSERT_TRUE(size.has_value()) << "not a readable picture header: " << p;
  ASSERT_GT(size->width, 0);
  ASSERT_GT(size->height, 0);
  // The height is checked only together with a nonzero width, because the table gives both or
  // neither.
  if (c.width != 0) {
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
  // A cell size of 0 falls back to the whole picture, giving exactly one cell. With 48 x 48 cells,
  // a 96 x 144 picture would hold 2 x 3 = 6 cells, fewer than the 12 that `exploser1` needs.
  int cw = c.cell_width > 0 ? c.cell_width : size->width;
  int ch = c.cell_height > 0 ? c.cell_height : size->height;
  EXPECT_EQ(size->width % cw, 0) << "width is not a whole number of cells";
  EXPECT_EQ(size->height % ch, 0) << "height is not a whole number of cells";
  EXPECT_GE((size->width / cw) * (size->height / ch), c.cells_used);
}

INSTANTIATE_TEST_SUITE_P(AllPictures, DataImage, ::testing::ValuesIn(kImages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataImage, ModeCBackdropIsLargerThanTheScreenSoItCanScroll) {
  std::optional<Size> size = jpeg_size(read_all(kData / "back.jpg"));
  ASSERT_TRUE(size.has_value());
  // It must exceed the 640 x 480 layout of the screens in both directions.
  EXPECT_GT(size->width, 640);
  EXPECT_GT(size->height, 480);
}

// The window's icon and the desktop's: one square picture with alpha for
// each size of the icon theme, in a folder named like the theme's.
TEST(DataIcon, OneSquarePictureWithAlphaPerSize) {
  for (const int side : {16, 32, 48, 64, 128, 256}) {
    const std::string folder = std::to_string(side) + "x" + std::to_string(side);
    const fs::path p = kData / "icon" / folder / "vertil.png";
    ASSERT_TRUE(fs::is_regular_file(p)) << p;
    const std::vector<std::uint8_t> bytes = read_all(p);
    const std::optional<Size> size = png_size(bytes);
    ASSERT_TRUE(size.has_value()) << p;
    EXPECT_EQ(size->width, side) << p;
    EXPECT_EQ(size->height, side) << p;
    // IHDR's data runs width (16 to 19), height (20 to 23), bit depth (24), then colour type at
    // byte 25.
    EXPECT_EQ(bytes[25], 6) << p << ": colour type 6 (red, green, blue and alpha)";
  }
}

// --- sound effects ----------------------------------------------------------

struct SoundCase {
  const char* name;
  const char* path;
};
void PrintTo(const SoundCase& c, std::ostream* os) {
  *os << c.path;
}

const SoundCase kSounds[] = {
    {"ef_kon", "sound/ef_kon.ogg"},       {"ef_kpon", "sound/ef_kpon.ogg"},
    {"levelup", "sound/levelup.ogg"},     {"ready", "sound/ready.ogg"},
    {"exploser1", "sound/exploser1.wav"}, {"exploser2", "sound/exploser2.wav"},
    {"exploser3", "sound/exploser3.wav"}, {"kati", "sound/kati.wav"},
};

class DataSound : public ::testing::TestWithParam<SoundCase> {};

TEST_P(DataSound, IsAWellFormedNonEmptyStream) {
  fs::path p = kData / GetParam().path;
  ASSERT_TRUE(fs::is_regular_file(p)) << p;
  std::vector<std::uint8_t> b = read_all(p);
  if (p.extension() == ".ogg") {
    // 64 bytes covers the 28-byte page header with its segment table and the identification fields
    // read below.
    ASSERT_GE(b.size(), 64u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "OggS");
    // The first packet is the Vorbis identification header.
    EXPECT_EQ(b[28], 0x01);
    // Reading the packet at byte 28 assumes the first page's segment table has one entry, at byte
    // 27.
    EXPECT_EQ(std::string(b.begin() + 29, b.begin() + 35), "vorbis");
    // The identification packet holds its type, "vorbis", a 4-byte version and 1 channel byte, so
    // its sample rate begins 12 bytes into the packet.
    EXPECT_GE(le32(b, 40), 8000u) << "sample rate";
    // Audio pages follow the three header packets.
    size_t pages = 0;
    // Every occurrence of the capture pattern counts as a page. Three or more means at least one
    // page beyond the header pages.
    for (size_t i = 0; i + 4 <= b.size(); ++i)
      if (b[i] == 'O' && b[i + 1] == 'g' && b[i + 2] == 'g' && b[i + 3] == 'S') ++pages;
    EXPECT_GE(pages, 3u);
  } else {
    // 44 bytes is the plain layout, with "fmt " at 12 and "data" at 36. The fixed offsets below
    // assume there are no other chunks.
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    // RIFF's size excludes the 8 bytes of "RIFF" and the size field itself.
    EXPECT_EQ(le32(b, 4), b.size() - 8) << "RIFF size";
    EXPECT_EQ(le16(b, 20), 1) << "PCM";
    std::uint16_t channels = le16(b, 22), bits = le16(b, 34);
    EXPECT_GE(channels, 1);
    // Byte rate = sample rate x channels x bytes per sample. For example, 22050 x 1 x 2 = 44100.
    EXPECT_EQ(le32(b, 28), le32(b, 24) * channels * bits / 8) << "byte rate";
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    std::uint32_t data = le32(b, 40);
    EXPECT_EQ(data, b.size() - 44);
    // Short but not empty: a tenth of a second to a few seconds.
    double seconds = static_cast<double>(data) / le32(b, 28);
    EXPECT_GT(seconds, 0.05);
    EXPECT_LT(seconds, 4.0);
  }
}

INSTANTIATE_TEST_SUITE_P(AllEffects, DataSound, ::testing::ValuesIn(kSounds),
                         [](const auto& info) { return std::string(info.param.name); });

// --- music --------------------------------------------------------------------

struct Mp3Scan {
  size_t frames = 0;
  int sample_rate = 0;
  bool ok = false;
  std::string error;
};

// Walks MPEG-1 Layer III frames from the start of the file to its end.
Mp3Scan scan_mp3(const std::vector<std::uint8_t>& b) {
  // MPEG-1 Layer III bitrates in kbit/s, indexed by the top four bits of the third header byte.
  // Index 0 (free format) and index 15 (invalid) are both rejected as 0.
  static const int kBitrates[16] = {0,   32,  40,  48,  56,  64,  80,  96,
                                    112, 128, 160, 192, 224, 256, 320, 0};
  // MPEG-1 sampling rates; index 3 is reserved, so it is 0 and rejected.
  static const int kRates[4] = {44100, 48000, 32000, 0};
  Mp3Scan s;
  size_t i = 0;
  while (i + 4 <= b.size()) {
    // Masking off the protection bit, 0xFA is sync plus version bits 11 (MPEG-1) plus layer bits
    // 01 (Layer III). Any other stream stops the walk.
    if (b[i] != 0xFF || (b[i + 1] & 0xFE) != 0xFA) {
      s.error = "no frame sync at byte " + std::to_string(i);
      return s;
    }
    // Example: a third byte of 0x90 gives bitrate index 9 (128 kbit/s), rate index 0 (44100) and
    // no padding.
    int bitrate = kBitrates[b[i + 2] >> 4];
    int rate = kRates[(b[i + 2] >> 2) & 3];
    int padding = (b[i + 2] >> 1) & 1;
    if (bitrate == 0 || rate == 0) {
      s.error = "bad frame header at byte " + std::to_string(i);
      return s;
    }
    // The first frame fixes the rate, and every later frame must match it.
    if (s.sample_rate == 0) s.sample_rate = rate;
    if (rate != s.sample_rate) {
      s.error = "sample rate changes";
      return s;
    }
    // Frame length in bytes = 144 x bitrate / rate + padding, with integer division. At 128 kbit/s
    // and 44100 Hz that is 18432000 / 44100 = 417, or 418 when padded.
    i += static_cast<size_t>(144 * bitrate * 1000 / rate + padding);
    ++s.frames;
  }
  // The walk must land exactly on the file's end. A cut final frame leaves `i` past the end, and
  // fewer than 4 leftover bytes leave it short.
  s.ok = i == b.size();
  if (!s.ok) s.error = "trailing bytes after the last frame";
  return s;
}

struct MusicCase {
  const char* name;
  const char* path;
};
void PrintTo(const MusicCase& c, std::ostream* os) {
  *os << c.path;
}

const MusicCase kMusic[] = {
    {"downtown_nightlife", "music/zt-downtown_nightlife.mp3"},
    {"fuckin_up", "music/zt-fuckin_up.mp3"},
    {"sci_fi2", "music/zt-sci-fi2.mp3"},
    {"tranx", "music/zt-tranx.mp3"},
};

class DataMusic : public ::testing::TestWithParam<MusicCase> {};

TEST_P(DataMusic, IsAnUntaggedMp3LoopOfOneToTwoMinutes) {
  fs::path p = kData / GetParam().path;
  ASSERT_TRUE(fs::is_regular_file(p)) << p;
  std::vector<std::uint8_t> b = read_all(p);
  ASSERT_GT(b.size(), 4u);
  // An ID3v2 tag begins with "ID3" and would fail the frame sync at byte 0.
  EXPECT_NE(std::string(b.begin(), b.begin() + 3), "ID3") << "no tag expected";
  Mp3Scan s = scan_mp3(b);
  ASSERT_TRUE(s.ok) << s.error;
  // Each MPEG-1 Layer III frame decodes to 1152 samples, so 2584 frames at 44100 Hz last about
  // 67.5 s.
  double seconds = static_cast<double>(s.frames) * 1152 / s.sample_rate;
  EXPECT_GE(seconds, 60.0);
  EXPECT_LE(seconds, 121.0);
}

INSTANTIATE_TEST_SUITE_P(AllPieces, DataMusic, ::testing::ValuesIn(kMusic),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
