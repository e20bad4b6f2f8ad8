/*
 * Checks how image files become named, cell-cut entries. name_from_path and name_from_pattern
 * derive the registry key from a file path, and Graphs loads one file, a pattern or a whole
 * directory into named DivGraph entries through a HeadlessKit. read_side_file gives a per-image
 * cell size from an .ini beside each picture. Each test writes its own PNG, BMP or text files into
 * a TempDir and builds a fresh kit and registry. It then checks counts, handles, cell sizes and
 * the message boxes the kit recorded. The parameterised suites list each input once, and each
 * case's label becomes the generated test name.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/headless_kit.h"
#include "resources/div_graph.h"
#include "resources/graphs.h"
#include "resources/image_side_file.h"
#include "resources/resource_name.h"
#include "tests/platform/test_images.h"
#include "tests/resources/fixture_files.h"

namespace vertil {
namespace {

using test::TempDir;
using test::write_png;
using test::write_text;

// --- file names ----------------------------------------------------------

struct NameCase {
  // label names the generated test, path is the input and name is the expected base name.
  const char* label;
  const char* path;
  const char* name;
};

class NameFromPathTest : public ::testing::TestWithParam<NameCase> {};

// The cases show that either separator ends the directory part and that only the last dot of the
// final segment starts the extension, so a dot that appears only in a directory leaves the file
// name whole.
TEST_P(NameFromPathTest, CutsDirectoryAndExtension) {
  EXPECT_EQ(name_from_path(GetParam().path), GetParam().name);
}

// The lambda turns each case's label into its test name, so labels must be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, NameFromPathTest,
    ::testing::Values(NameCase{"backslashes", ".\\data\\image\\tri_up64x32.png", "tri_up64x32"},
                      NameCase{"slashes", "./data/music/zt-sci-fi2.mp3", "zt-sci-fi2"},
                      NameCase{"mixed", "data\\sound/kati.wav", "kati"},
                      NameCase{"last_dot_only", ".\\a\\name.with.dots.png", "name.with.dots"},
                      NameCase{"no_directory", "ring.png", "ring"},
                      NameCase{"no_dot_kept_whole", ".\\data\\README", "README"},
                      NameCase{"dot_in_directory_only", ".\\data.d\\file", "file"}),
    [](const auto& info) { return std::string(info.param.label); });

// Only the pattern's length after its star matters: "*.png" removes four characters, so "ring.png"
// gives "ring" and ".png" gives an empty name.
TEST(NameFromPatternTest, RemovesAsManyCharactersAsThePatternHasAfterItsStar) {
  EXPECT_EQ(name_from_pattern("ring.png", "*.png"), "ring");
  EXPECT_EQ(name_from_pattern("photo.jpeg", "*.jpeg"), "photo");
  EXPECT_EQ(name_from_pattern("song.pttune", "*.pttune"), "song");
  // The scan matches case-insensitively; the name keeps the file's case.
  EXPECT_EQ(name_from_pattern("Ring.PNG", "*.png"), "Ring");
  EXPECT_EQ(name_from_pattern(".png", "*.png"), "");
}

// A trailing forward slash also counts as already ending the directory, and an empty directory
// gets no separator at all.
TEST(DirectoryPrefixTest, AppendsABackslashUnlessOneIsThere) {
  EXPECT_EQ(directory_prefix("pxtone"), "pxtone\\");
  EXPECT_EQ(directory_prefix("pxtone\\"), "pxtone\\");
  EXPECT_EQ(directory_prefix("/tmp/x/"), "/tmp/x/");
  EXPECT_EQ(directory_prefix(""), "");
}

// --- cells -------------------------------------------------------------------

struct CellCase {
  const char* label;
  int image_width, image_height;
  int cell_width, cell_height;
  // count, columns and rows are the expected grid of whole cells; cell_w and cell_h are zero when
  // no cell is cut.
  int count, columns, rows;
  int cell_w, cell_h;  // size of every cell
};

class LoadFileCellsTest : public ::testing::TestWithParam<CellCase> {};

// Loads one file at the case's cell size and checks the grid and every cell's handle and size. An
// index equal to count, or below zero, must give handle -1 and size 0.
TEST_P(LoadFileCellsTest, CutsTheImageRowByRow) {
  const CellCase& c = GetParam();
  TempDir dir("graphs");
  const std::string path = dir.file("pic.png");
  write_png(path, c.image_width, c.image_height);
  HeadlessKit kit;
  Graphs images(kit);

  // load_file returns 0 even when no cell could be cut, so the result alone does not signal that
  // case.
  EXPECT_EQ(images.load_file(path, c.cell_width, c.cell_height), 0);
  EXPECT_EQ(images.count(), 1);
  EXPECT_EQ(images.cell_count("pic"), c.count);
  EXPECT_EQ(images.columns("pic"), c.columns);
  EXPECT_EQ(images.rows("pic"), c.rows);
  for (int i = 0; i < c.count; ++i) {
    EXPECT_GT(images.handle("pic", i), 0) << "cell " << i;
    EXPECT_EQ(images.cell_width("pic", i), c.cell_w);
    EXPECT_EQ(images.cell_height("pic", i), c.cell_h);
  }
  EXPECT_EQ(images.handle("pic", c.count), -1);
  EXPECT_EQ(images.cell_width("pic", c.count), 0);
  EXPECT_EQ(images.cell_height("pic", -1), 0);
  // Cells that cannot be cut are reported; all others load silently.
  EXPECT_EQ(kit.message_boxes().size(), c.count == 0 ? 1U : 0U);
}

// Only whole cells are cut. For example, 100 x 40 at 32 x 32 gives 100/32 = 3 columns and 40/32 =
// 1 row, dropping the 4- and 8-pixel remainders. A cell side of zero or below takes the whole
// image side, so -5 x 10 on 50 x 30 gives 1 column of 3 rows of 50 x 10. An image narrower than
// its cell gives 0 columns and so 0 cells, yet rows still reads 1.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LoadFileCellsTest,
    ::testing::Values(CellCase{"strip_224x96_at_224x32", 224, 96, 224, 32, 3, 1, 3, 224, 32},
                      CellCase{"whole_image_at_0x0", 50, 30, 0, 0, 1, 1, 1, 50, 30},
                      CellCase{"negative_means_whole", 50, 30, -5, 10, 3, 1, 3, 50, 10},
                      CellCase{"grid_5x2", 160, 64, 32, 32, 10, 5, 2, 32, 32},
                      CellCase{"partial_cells_dropped", 100, 40, 32, 32, 3, 3, 1, 32, 32},
                      CellCase{"narrower_than_cell", 20, 32, 32, 32, 0, 0, 1, 0, 0}),
    [](const auto& info) { return std::string(info.param.label); });

// An 80 x 32 image at 16 x 16 gives 5 columns and 2 rows, and index 7 = 1 * 5 + 2 is row 1, column
// 2.
TEST(DivGraphTest, CellSevenOfFiveColumnsIsRowOneColumnTwo) {
  TempDir dir("divgraph");
  const std::string path = dir.file("grid.png");
  write_png(path, 5 * 16, 2 * 16);
  HeadlessKit kit;
  DivGraph grid;
  ASSERT_EQ(grid.load_auto(kit, path, 16, 16), 0);
  ASSERT_EQ(grid.count(), 10);
  EXPECT_EQ(grid.columns(), 5);
  EXPECT_EQ(grid.rows(), 2);
  // The cells keep the kit's order, row by row, so cell 7 is the eighth
  // handle the kit cut: row 1, column 2 of five columns.
  const int first = grid.handle(0);
  // The ten handles are consecutive from the first one, which is what lets first + 7 name cell 7
  // below.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(grid.handle(i), first + i);

  Graph* cell = grid.cell_ref(7);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->handle(), first + 7);
  // cell_ref returns null past the end, while cell() below always returns some cell.
  EXPECT_EQ(grid.cell_ref(10), nullptr);
  // An invalid index hands back the cell fetched before.
  EXPECT_EQ(grid.cell(99).handle(), first + 7);
  // A valid index replaces the remembered cell.
  EXPECT_EQ(grid.cell(3).handle(), first + 3);
}

// After release_all the entry reads as never loaded, and the kit no longer knows the old handle.
TEST(DivGraphTest, ReleaseAllEmptiesTheEntryAndFreesTheKitImages) {
  TempDir dir("release");
  const std::string path = dir.file("pic.png");
  write_png(path, 64, 32);
  HeadlessKit kit;
  DivGraph image;
  ASSERT_EQ(image.load_auto(kit, path, 32, 32), 0);
  const int handle = image.handle(1);
  int w = 0;
  int h = 0;
  // Zero here means the kit still knows the handle; the nonzero check after the release shows it
  // was freed.
  ASSERT_EQ(kit.kit_get_image_size(handle, w, h), 0);
  image.release_all(kit);
  EXPECT_EQ(image.count(), 0);
  EXPECT_EQ(image.handle(0), -1);
  EXPECT_NE(kit.kit_get_image_size(handle, w, h), 0);
}

// The drawers' handle lookup, which reads the cells in place, against the
// plain one, for every cell number near and past each end, in every state an
// entry can be in.
TEST(DivGraphTest, CellHandleAnswersAsHandleInEveryState) {
  TempDir dir("cellhandle");
  const std::string six = dir.file("six.png");
  const std::string two = dir.file("two.png");
  write_png(six, 3 * 16, 2 * 16);
  write_png(two, 2 * 16, 16);
  HeadlessKit kit;

  struct State {
    const char* name;
    DivGraph graph;
  };
  std::vector<State> states;
  states.push_back({"never loaded", DivGraph()});
  DivGraph loaded;
  ASSERT_EQ(loaded.load_auto(kit, six, 16, 16), 0);
  states.push_back({"six cells", loaded});
  // A second load counts only its own cells but keeps the first ones.
  DivGraph reloaded = loaded;
  ASSERT_EQ(reloaded.load_auto(kit, two, 16, 16), 0);
  states.push_back({"loaded again with fewer cells", reloaded});
  DivGraph grown;
  ASSERT_EQ(grown.load_auto(kit, two, 16, 16), 0);
  // grown is first cut into two cells and then into six.
  ASSERT_EQ(grown.load_auto(kit, six, 16, 16), 0);
  states.push_back({"loaded again with more cells", grown});
  DivGraph failed;
  // A file that does not exist makes load_auto return nonzero.
  EXPECT_NE(failed.load_auto(kit, dir.file("absent.png"), 16, 16), 0);
  states.push_back({"a file that failed", failed});
  DivGraph released = loaded;
  released.release_all(kit);
  states.push_back({"released", released});

  for (const State& s : states) {
    // The indices cover both int limits, small negatives, the last cell of the two- and six-cell
    // images (1 and 5), the first index past each (2 and 6), and far past both.
    for (int i : {std::numeric_limits<int>::min(), -7, -1, 0, 1, 2, 5, 6, 7, 8, 9, 100,
                  std::numeric_limits<int>::max()}) {
      EXPECT_EQ(s.graph.cell_handle(i), s.graph.handle(i)) << s.name << ", cell " << i;
    }
  }
  // Not all -1: the loaded states hand out their kit handles.
  EXPECT_EQ(states[1].graph.cell_handle(5), loaded.handle(5));
  EXPECT_GT(states[1].graph.cell_handle(5), 0);
  // After the second load with two cells, index 1 still gives a kit handle.
  EXPECT_GT(states[2].graph.cell_handle(1), 0);
}

// A missing file shows one OK box with the path as its text and GraphLoadError as its caption.
// load_file still returns 0 and registers the name with no cells.
TEST(GraphsTest, MissingFileShowsOneBoxAndStillRegistersTheName) {
  TempDir dir("missing");
  const std::string path = dir.file("nothere.png");
  HeadlessKit kit;
  Graphs images(kit);
  EXPECT_EQ(images.load_file(path, 32, 32), 0);
  ASSERT_EQ(kit.message_boxes().size(), 1U);
  EXPECT_EQ(kit.message_boxes()[0].text, path);
  EXPECT_EQ(kit.message_boxes()[0].caption, "GraphLoadError");
  EXPECT_EQ(kit.message_boxes()[0].buttons, MessageBoxButtons::ok);
  EXPECT_EQ(images.count(), 1);
  EXPECT_EQ(images.cell_count("nothere"), 0);
  EXPECT_EQ(images.handle("nothere", 0), -1);
  EXPECT_EQ(images.cell_width("nothere", 0), 0);
}

// Entries are keyed by base name, so a.png from another directory maps to the same "a". The first
// entry, 64 pixels wide with two cells, stays instead of the 96-pixel one.
TEST(GraphsTest, SecondLoadOfANameKeepsTheFirstEntry) {
  TempDir dir("twice");
  write_png(dir.file("a.png"), 64, 32);
  std::filesystem::create_directories(dir.path() / "other");
  write_png(dir.path() / "other" / "a.png", 96, 32);
  HeadlessKit kit;
  Graphs images(kit);
  images.load_file(dir.file("a.png"), 32, 32);
  const int first = images.handle("a", 0);
  images.load_file((dir.path() / "other" / "a.png").string(), 32, 32);
  EXPECT_EQ(images.count(), 1);
  EXPECT_EQ(images.cell_count("a"), 2);
  EXPECT_EQ(images.handle("a", 0), first);
}

// Each read accessor inserts an empty entry for an unknown name and shows no box, so four distinct
// names raise count from 0 to 4.
TEST(GraphsTest, LookupsOfUnknownNamesInsertEmptyEntries) {
  HeadlessKit kit;
  Graphs images(kit);
  EXPECT_EQ(images.handle("nobody", 0), -1);
  EXPECT_EQ(images.count(), 1);
  EXPECT_EQ(images.cell_width("other", 0), 0);
  EXPECT_EQ(images.rows("third"), 0);
  EXPECT_EQ(images.entry_copy("fourth").count(), 0);
  EXPECT_EQ(images.count(), 4);
  EXPECT_TRUE(kit.message_boxes().empty());
}

// --- directory scans and side files ---------------------------------------

TEST(GraphsTest, SideFileRingGivesFourCellsInOneRow) {
  TempDir dir("ring");
  write_png(dir.file("ring.png"), 128, 32);
  write_text(dir.file("ring.ini"), "[info]\nx=32\ny=32\n");
  HeadlessKit kit;
  Graphs images(kit);
  // A pattern that matched files returns 0; one that matched nothing returns -1, as the test below
  // shows.
  EXPECT_EQ(images.load_pattern(dir.path().string(), "*.png"), 0);
  EXPECT_EQ(images.cell_count("ring"), 4);
  EXPECT_EQ(images.columns("ring"), 4);
  EXPECT_EQ(images.rows("ring"), 1);
  EXPECT_EQ(images.cell_width("ring", 3), 32);
}

struct SideFileCase {
  const char* label;
  const char* contents;  // null: no side file
  int width, height;     // what the reader gives
  int cells;             // cells of a 128 x 64 image
};

class SideFileTest : public ::testing::TestWithParam<SideFileCase> {};

// Reads the side file directly, then checks that a pattern load of the 128 x 64 image cuts it with
// those sizes. A side of -1 or 0 takes the whole image side, and no case shows a box.
TEST_P(SideFileTest, ReadsTheKeysOrFallsBackToTheWholeImage) {
  const SideFileCase& c = GetParam();
  TempDir dir("side");
  write_png(dir.file("pic.png"), 128, 64);
  if (c.contents != nullptr) write_text(dir.file("pic.ini"), c.contents);
  const SideFileCellSize size = read_side_file(dir.file("pic.ini"));
  EXPECT_EQ(size.width, c.width);
  EXPECT_EQ(size.height, c.height);

  HeadlessKit kit;
  Graphs images(kit);
  ASSERT_EQ(images.load_pattern(dir.path().string(), "*.png"), 0);
  EXPECT_EQ(images.cell_count("pic"), c.cells);
  EXPECT_TRUE(kit.message_boxes().empty());
}

// For example, -1 x 32 gives 1 column of 64/32 = 2 rows, and 32 x 16 gives 4 x 4 = 16 cells. A
// value that does not parse or does not fit an int leaves the key at -1. Digits followed by other
// text still read as the number. Keys count only under an [info] section, matched without regard
// to case.
INSTANTIATE_TEST_SUITE_P(
    Contents, SideFileTest,
    ::testing::Values(
        SideFileCase{"absent", nullptr, -1, -1, 1},
        SideFileCase{"both_keys", "[info]\nx=32\ny=16\n", 32, 16, 16},
        SideFileCase{"x_zero_means_whole_width", "[info]\nx=0\ny=32\n", 0, 32, 2},
        SideFileCase{"only_y", "[info]\ny=32\n", -1, 32, 2},
        SideFileCase{"other_section", "[size]\nx=32\ny=32\n", -1, -1, 1},
        SideFileCase{"names_ignore_case", "[INFO]\nX=64\nY=64\n", 64, 64, 2},
        SideFileCase{"garbage_values", "[info]\nx=wide\ny=\n", -1, -1, 1},
        SideFileCase{"binary_garbage", "\x01\x02[[[\n=\n\xff\xfe\n", -1, -1, 1},
        SideFileCase{"bad_line_then_keys", "junk line\n[info]\nx=64\ny=32\n", 64, 32, 4},
        SideFileCase{"out_of_range_number", "[info]\nx=99999999999999\ny=32\n", -1, 32, 2},
        SideFileCase{"trailing_text_after_digits", "[info]\nx=32px\ny=64 ; cell\n", 32, 64, 4},
        // Indented lines are lines of their own, never more of the value above.
        SideFileCase{"indented_key", "[info]\nx=32\n  y=16\n", 32, 16, 16},
        SideFileCase{"indented_section_and_keys", "  [info]\n\tx=64\n  y=32\n", 64, 32, 4},
        SideFileCase{"indented_line_after_other_section", "[size]\nx=8\n  [info]\n  x=64\n", 64, -1,
                     2}),
    [](const auto& info) { return std::string(info.param.label); });

// An empty directory and a missing one both return -1, register nothing and show no box.
TEST(GraphsTest, LoadPatternWithoutMatchesIsMinusOneAndSilent) {
  TempDir dir("empty");
  HeadlessKit kit;
  Graphs images(kit);
  EXPECT_EQ(images.load_pattern(dir.path().string(), "*.png"), -1);
  EXPECT_EQ(images.load_pattern(dir.file("does-not-exist"), "*.png"), -1);
  EXPECT_EQ(images.count(), 0);
  EXPECT_TRUE(kit.message_boxes().empty());
}

TEST(GraphsTest, LoadDirectoryScansBitmapsFirstAndSkipsSubdirectories) {
  TempDir dir("scan");
  // Same base name: the bitmap (scanned first) wins over the PNG.
  test::write_bmp(dir.file("logo.bmp"), 96, 32, [](int, int) { return 0x00FF00; });
  write_png(dir.file("logo.png"), 32, 32);
  write_png(dir.file("title.png"), 40, 20);
  std::filesystem::create_directories(dir.path() / "folder.png");
  write_text(dir.file("notes.txt"), "not an image");
  write_text(dir.file("logo.ini"), "[info]\nx=32\n");
  HeadlessKit kit;
  Graphs images(kit);
  EXPECT_EQ(images.load_directory(dir.path().string()), 2);
  EXPECT_EQ(images.cell_count("logo"), 3);
  EXPECT_EQ(images.cell_count("title"), 1);
  EXPECT_EQ(images.cell_width("title", 0), 40);
}

}  // namespace
}  // namespace vertil
