#include "platform/headless_kit.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "test_images.h"

namespace vertil {
namespace {

using Op = HeadlessKit::DrawOp;

TEST(HeadlessKitClock, MovesOnlyWhenToldAndWaitsJumpForward) {
  HeadlessKit kit;
  EXPECT_EQ(kit.kit_now_ms(0), 0);
  // Reading the time does not move it with no per-read step set.
  EXPECT_EQ(kit.kit_now_ms(0), 0);
  kit.kit_wait_until_ms(33);
  EXPECT_EQ(kit.kit_now_ms(0), 33);
  // Waiting for a time already passed leaves the clock at 33.
  kit.kit_wait_until_ms(10);  // already past: no change
  EXPECT_EQ(kit.kit_now_ms(0), 33);
  kit.advance_ms(17);
  // 33 plus the 17 advanced gives 50.
  EXPECT_EQ(kit.kit_now_ms(1), 50);
  kit.set_now_ms(1000);
  EXPECT_EQ(kit.kit_now_ms(0), 1000);
}

TEST(HeadlessKitClock, PollingLoopEndsWithPerReadStep) {
  HeadlessKit kit;
  // With a 1 ms step each read moves the clock on. The loop reads differences 1 to 32 and stops on
  // the 33rd check: 32 reads, so a polling loop ends.
  kit.set_ms_per_read(1);
  const int start = kit.kit_now_ms(0);
  int reads = 0;
  while (kit.kit_now_ms(0) - start <= 32) ++reads;
  EXPECT_EQ(reads, 32);
}

TEST(HeadlessKitClock, LocalTimeFollowsVirtualClockUntilFixed) {
  HeadlessKit kit;
  // Two days, 3 h 4 min 5 s and 6 ms after clock zero. Year 2000 and day 3 show that zero is the
  // start of 1 January 2000. Day of week 1 for that Monday means Sunday counts as 0.
  kit.set_now_ms(((2 * 24 + 3) * 3600 + 4 * 60 + 5) * 1000 + 6);
  const LocalTime t = kit.kit_local_time();
  EXPECT_EQ(t.year, 2000);
  EXPECT_EQ(t.day, 3);
  EXPECT_EQ(t.day_of_week, 1);  // 1 January 2000 was a Saturday
  EXPECT_EQ(t.hour, 3);
  EXPECT_EQ(t.minute, 4);
  EXPECT_EQ(t.second, 5);
  EXPECT_EQ(t.milliseconds, 6);
  LocalTime fixed;
  fixed.year = 2011;
  fixed.month = 7;
  // After set_local_time the fixed value is returned instead of one derived from the clock.
  kit.set_local_time(fixed);
  EXPECT_EQ(kit.kit_local_time().year, 2011);
  EXPECT_EQ(kit.kit_local_time().month, 7);
}

TEST(HeadlessKitInput, ReturnsScriptedStateAndConsumesWheel) {
  HeadlessKit kit;
  kit.set_pad_bits(pad::left | pad::button1);
  kit.set_mouse_buttons(1 | 4);
  kit.set_mouse_point(320, 17);
  kit.add_mouse_wheel(2);
  kit.add_mouse_wheel(-3);
  EXPECT_EQ(kit.kit_get_pad_state(pad::keyboard_and_pad1), pad::left | pad::button1);
  // The scripted bits belong to keyboard_and_pad1 only; asking for any other pad gives 0.
  EXPECT_EQ(kit.kit_get_pad_state(0x2), 0);  // another pad: nothing
  // Buttons 1 | 4 read back as 5.
  EXPECT_EQ(kit.kit_get_mouse_buttons(), 5);
  int x = -1;
  int y = -1;
  EXPECT_EQ(kit.kit_get_mouse_point(x, y), 0);
  EXPECT_EQ(x, 320);
  EXPECT_EQ(y, 17);
  // The wheel sums to 2 - 3 = -1, and reading consumes it, so the next read gives 0.
  EXPECT_EQ(kit.kit_get_mouse_wheel(), -1);
  EXPECT_EQ(kit.kit_get_mouse_wheel(), 0);
}

TEST(HeadlessKitInput, FrameHookScriptsEachFrame) {
  HeadlessKit kit;
  // The hook gets frame numbers from 0. Frames 0 to 3 return 0 with button9 set only in frame 2;
  // the close asked in frame 4 makes the fifth call return nonzero.
  kit.set_frame_hook([](HeadlessKit& k, long long frame) {
    k.set_pad_bits(frame == 2 ? pad::button9 : 0);
    if (frame == 4) k.request_close();
  });
  std::vector<int> seen;
  while (kit.ProcessMessage() == 0) seen.push_back(kit.kit_get_pad_state(pad::keyboard_and_pad1));
  EXPECT_EQ(seen, (std::vector<int>{0, 0, pad::button9, 0}));
  EXPECT_EQ(kit.process_message_calls(), 5);
}

TEST(HeadlessKitClose, ProcessMessageStaysClosed) {
  HeadlessKit kit;
  ASSERT_EQ(kit.kit_init(), 0);
  EXPECT_EQ(kit.ProcessMessage(), 0);
  kit.request_close();
  // Once closed, every later call keeps returning -1.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(kit.ProcessMessage(), -1);
}

TEST(HeadlessKitDrawing, RecordsArgumentsBlendAndClip) {
  HeadlessKit kit;
  ASSERT_EQ(kit.kit_init(), 0);
  kit.kit_clear_screen();
  kit.kit_set_blend(3, 300);  // level clamps to 255
  kit.kit_set_draw_area(10, 20, 110, 220);
  kit.kit_draw_box(1, 2, 3, 4, 0x123456, 1);
  kit.kit_set_blend(1, 128);
  kit.kit_draw_triangle(1, 2, 3, 4, 5, 6, 7, 0);
  // The line's clip is expected as 0,0,640,480, so an area beyond the screen is cut to a 640 by
  // 480 screen.
  kit.kit_set_draw_area(-5, -5, 9999, 9999);
  kit.kit_set_blend(0, 255);
  kit.kit_draw_line(9, 8, 7, 6, 5, 2);
  kit.kit_draw_circle(50, 60, 7, 0xFF, 0);
  kit.kit_flip_screen();

  const auto& calls = kit.draw_calls();
  // Six calls: clear, box, triangle, line, circle, flip. set_blend and set_draw_area add no
  // record; their state is stamped on each later draw.
  ASSERT_EQ(calls.size(), 6U);
  EXPECT_EQ(calls[0].op, Op::clear);
  EXPECT_EQ(calls[1].op, Op::box);
  EXPECT_EQ(calls[1].args[0], 1);
  EXPECT_EQ(calls[1].args[3], 4);
  EXPECT_EQ(calls[1].args[4], 0x123456);
  EXPECT_EQ(calls[1].args[5], 1);
  EXPECT_EQ(calls[1].blend_mode, 3);
  EXPECT_EQ(calls[1].blend_level, 255);
  EXPECT_EQ(calls[1].clip, (HeadlessKit::ClipArea{10, 20, 110, 220}));
  EXPECT_EQ(calls[2].op, Op::triangle);
  EXPECT_EQ(calls[2].args[5], 6);
  EXPECT_EQ(calls[2].args[6], 7);
  EXPECT_EQ(calls[2].blend_mode, 1);
  EXPECT_EQ(calls[2].blend_level, 128);
  EXPECT_EQ(calls[3].op, Op::line);
  EXPECT_EQ(calls[3].args[5], 2);
  EXPECT_EQ(calls[3].clip, (HeadlessKit::ClipArea{0, 0, 640, 480}));
  EXPECT_EQ(calls[4].op, Op::circle);
  EXPECT_EQ(calls[4].args[2], 7);
  EXPECT_EQ(calls[5].op, Op::flip);
  // Modes 0, 1 and 3 are accepted above, while mode 2 returns -1.
  EXPECT_EQ(kit.kit_set_blend(2, 0), -1);  // not a mode of the kit
}

TEST(HeadlessKitDrawing, RecordingCanBeSwitchedOff) {
  HeadlessKit kit;
  // Nothing is recorded while off; turning recording on again records, and clear_records empties
  // the list.
  kit.set_recording(false);
  for (int i = 0; i < 100; ++i) {
    kit.kit_clear_screen();
    kit.kit_draw_box(0, 0, 1, 1, 0, 1);
    kit.kit_flip_screen();
  }
  EXPECT_TRUE(kit.draw_calls().empty());
  kit.set_recording(true);
  kit.kit_draw_box(0, 0, 1, 1, 0, 1);
  EXPECT_EQ(kit.draw_calls().size(), 1U);
  kit.clear_records();
  EXPECT_TRUE(kit.draw_calls().empty());
}

class HeadlessKitImages : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 96 by 64 sheet whose left 48 columns differ from the right 48.
    test::write_bmp(dir_.path() / "sheet.bmp", 96, 64,
                    [](int x, int) { return x < 48 ? 0xFF0000 : 0x00FF00; });
  }
  test::TempDir dir_{"headless"};
  HeadlessKit kit_;
};

TEST_F(HeadlessKitImages, SizesComeFromTheFile) {
  const int handle = kit_.kit_load_image(dir_.file("sheet.bmp"), 0);
  // Handles start above 0; a missing file gives -1, and after delete both draw and size fail.
  ASSERT_GT(handle, 0);
  int w = 0;
  int h = 0;
  ASSERT_EQ(kit_.kit_get_image_size(handle, w, h), 0);
  EXPECT_EQ(w, 96);
  EXPECT_EQ(h, 64);
  EXPECT_EQ(kit_.kit_load_image(dir_.file("missing.png"), 0), -1);
  EXPECT_EQ(kit_.kit_draw_image(0, 0, handle, 1), 0);
  EXPECT_EQ(kit_.kit_delete_image(handle, 0), 0);
  EXPECT_EQ(kit_.kit_draw_image(0, 0, handle, 1), -1);
  EXPECT_EQ(kit_.kit_get_image_size(handle, w, h), -1);
}

// What the kit knows of a handle, asked every way a handle is asked: its
// size, the three picture draws (and whether they were recorded), and at
// last its deletion.
struct ImageTableCase {
  const char* name;
  // Loads, deletes and ends as the case needs; returns the handle to ask about.
  int (*make)(HeadlessKit& kit, const std::string& sheet);
  bool present;
  int width;
  int height;
};

// 96/32 = 3 columns and 64/32 = 2 rows, so six 32x32 cells fill the sheet exactly. Slots start at
// -1.
int cut_sheet(HeadlessKit& kit, const std::string& sheet, std::vector<int>& handles) {
  handles.assign(6, -1);
  return kit.kit_load_div_image(sheet, 6, 3, 2, 32, 32, handles.data(), 0);
}

const ImageTableCase image_table_cases[] = {
    {"loaded picture",
     [](HeadlessKit& kit, const std::string& sheet) { return kit.kit_load_image(sheet, 0); }, true,
     96, 64},
    {"cell of a cut picture",
     [](HeadlessKit& kit, const std::string& sheet) {
       std::vector<int> cells;
       cut_sheet(kit, sheet, cells);
       return cells[4];
     },
     true, 32, 32},
    {"deleted picture",
     [](HeadlessKit& kit, const std::string& sheet) {
       const int h = kit.kit_load_image(sheet, 0);
       kit.kit_delete_image(h, 0);
       return h;
     },
     false, 0, 0},
    {"cell beside a deleted one",
     [](HeadlessKit& kit, const std::string& sheet) {
       std::vector<int> cells;
       cut_sheet(kit, sheet, cells);
       // Deleting one cell leaves its neighbours usable.
       kit.kit_delete_image(cells[2], 0);
       return cells[3];
     },
     true, 32, 32},
    {"deleted cell",
     [](HeadlessKit& kit, const std::string& sheet) {
       std::vector<int> cells;
       cut_sheet(kit, sheet, cells);
       kit.kit_delete_image(cells[2], 0);
       return cells[2];
     },
     false, 0, 0},
    {"picture of an ended kit",
     [](HeadlessKit& kit, const std::string& sheet) {
       const int h = kit.kit_load_image(sheet, 0);
       // kit_end invalidates handles loaded before it, yet loading afterwards works, as the next
       // case shows.
       kit.kit_end();
       return h;
     },
     false, 0, 0},
    {"picture loaded after the kit ended",
     [](HeadlessKit& kit, const std::string& sheet) {
       kit.kit_load_image(sheet, 0);
       kit.kit_end();
       std::vector<int> cells;
       cut_sheet(kit, sheet, cells);
       return cells[5];
     },
     true, 32, 32},
    {"handle zero",
     [](HeadlessKit& kit, const std::string& sheet) {
       kit.kit_load_image(sheet, 0);
       return 0;
     },
     false, 0, 0},
    {"negative handle",
     [](HeadlessKit& kit, const std::string& sheet) {
       kit.kit_load_image(sheet, 0);
       return -3;
     },
     false, 0, 0},
    {"one past the last handed out",
     [](HeadlessKit& kit, const std::string& sheet) { return kit.kit_load_image(sheet, 0) + 1; },
     false, 0, 0},
    {"far past the last handed out",
     [](HeadlessKit& kit, const std::string& sheet) {
       kit.kit_load_image(sheet, 0);
       // Far beyond any handle handed out.
       return 1 << 30;
     },
     false, 0, 0},
    {"a load that failed",
     [](HeadlessKit& kit, const std::string& sheet) {
       kit.kit_load_image(sheet, 0);
       // The failed load returns -1, which becomes the handle asked about.
       return kit.kit_load_image(sheet + ".absent", 0);
     },
     false, 0, 0},
};

TEST_F(HeadlessKitImages, EveryWayOfAskingAgreesOnWhatAHandleHolds) {
  for (const ImageTableCase& c : image_table_cases) {
    HeadlessKit kit;
    const int handle = c.make(kit, dir_.file("sheet.bmp"));
    // Every call below is expected to return 0 when the handle holds a picture and -1 otherwise.
    const int drawn = c.present ? 0 : -1;
    int w = -1;
    int h = -1;
    EXPECT_EQ(kit.kit_get_image_size(handle, w, h), drawn) << c.name;
    if (c.present) {
      EXPECT_EQ(w, c.width) << c.name;
      EXPECT_EQ(h, c.height) << c.name;
    }
    // Clears whatever make left recorded, so only the three draws below are counted.
    kit.clear_records();
    EXPECT_EQ(kit.kit_draw_image(1, 2, handle, 1), drawn) << c.name;
    EXPECT_EQ(kit.kit_draw_image_rotated(3, 4, 1.5, 0.25, handle, 0, 1), drawn) << c.name;
    EXPECT_EQ(kit.kit_draw_image_quad(0, 0, 8, 0, 8, 8, 0, 8, handle, 1), drawn) << c.name;
    ASSERT_EQ(kit.draw_calls().size(), c.present ? 3U : 0U) << c.name;
    if (c.present) {
      const HeadlessKit::DrawCall& turned = kit.draw_calls()[1];
      EXPECT_EQ(turned.op, HeadlessKit::DrawOp::image_rotated) << c.name;
      EXPECT_EQ(turned.handle, handle) << c.name;
      // The array zero-fills past the four given values: x, y, then the rotated draw's last two
      // arguments.
      EXPECT_EQ(turned.args, (std::array<int, 9>{3, 4, 0, 1})) << c.name;
      EXPECT_EQ(turned.scale, 1.5) << c.name;
      EXPECT_EQ(turned.angle, 0.25) << c.name;
    }
    EXPECT_EQ(kit.kit_delete_image(handle, 0), drawn) << c.name;
    // Deleted now, whatever it was.
    EXPECT_EQ(kit.kit_delete_image(handle, 0), -1) << c.name;
    EXPECT_EQ(kit.kit_get_image_size(handle, w, h), -1) << c.name;
  }
}

struct DivCase {
  const char* name;
  int count, columns, rows, cell_w, cell_h;
  int result;
};

TEST_F(HeadlessKitImages, DivImageChecksTheCellsFit) {
  // Each failing case breaks one bound of the 96x64 sheet: 4*32 = 128 is wider than 96, 3*32 = 96
  // is taller than 64, 65 exceeds 64, or there are no columns. Five cells fit in the six slots of
  // 3 by 2.
  const DivCase cases[] = {
      {"six 32 cells", 6, 3, 2, 32, 32, 0},   {"five cells in two rows", 5, 3, 2, 32, 32, 0},
      {"one whole", 1, 1, 1, 96, 64, 0},      {"row too wide", 4, 4, 1, 32, 32, -1},
      {"too many rows", 7, 3, 3, 32, 32, -1}, {"cell taller than file", 1, 1, 1, 32, 65, -1},
      {"no columns", 2, 0, 1, 32, 32, -1},
  };
  for (const DivCase& c : cases) {
    // Slots start at 12345 so the test sees each one written: -1 on failure, or a handle sized to
    // the cell.
    std::vector<int> handles(static_cast<std::size_t>(c.count), 12345);
    EXPECT_EQ(kit_.kit_load_div_image(dir_.file("sheet.bmp"), c.count, c.columns, c.rows, c.cell_w,
                                      c.cell_h, handles.data(), 0),
              c.result)
        << c.name;
    for (int h : handles) {
      if (c.result != 0) {
        EXPECT_EQ(h, -1) << c.name;
        continue;
      }
      int w = 0;
      int ht = 0;
      ASSERT_EQ(kit_.kit_get_image_size(h, w, ht), 0) << c.name;
      EXPECT_EQ(w, c.cell_w) << c.name;
      EXPECT_EQ(ht, c.cell_h) << c.name;
    }
  }
  std::vector<int> handles(2, 0);
  // A missing file also sets every slot to -1.
  EXPECT_EQ(kit_.kit_load_div_image(dir_.file("nope.png"), 2, 2, 1, 8, 8, handles.data(), 0), -1);
  EXPECT_EQ(handles, (std::vector<int>{-1, -1}));
}

TEST(HeadlessKitFonts, FixedAdvanceAndFortyHandles) {
  HeadlessKit kit;
  const int f12 = kit.kit_create_font("", 12, -1, 2, -1, -1, 0, -1, -1);
  const int f24 = kit.kit_create_font("", 24, -1, 2, -1, -1, 0, -1, -1);
  ASSERT_GT(f12, 0);
  ASSERT_GT(f24, 0);
  EXPECT_NE(f12, f24);
  // The advance is half the font size: 6 per character at 12 and 12 at 24.
  EXPECT_EQ(kit.kit_text_width("SCORE", 5, f12, 0), 5 * 6);
  EXPECT_EQ(kit.kit_text_width("SCORE", 256, f12, 0), 5 * 6);  // stops at the end
  EXPECT_EQ(kit.kit_text_width("SCORE", 2, f24, 0), 2 * 12);
  EXPECT_EQ(kit.kit_text_width("x", 1, 999, 0), -1);
  // Two fonts exist already, so this fills up to max_fonts and the next create returns -1.
  for (int i = 2; i < HeadlessKit::max_fonts; ++i) {
    EXPECT_GT(kit.kit_create_font("", 10, -1, 2, -1, -1, 0, -1, -1), 0);
  }
  EXPECT_EQ(kit.kit_create_font("", 10, -1, 2, -1, -1, 0, -1, -1), -1);
  EXPECT_EQ(kit.kit_draw_text(5, 6, "HI", 0xFFFFFF, f24, 0, 0), 0);
  EXPECT_EQ(kit.kit_draw_text(5, 6, "HI", 0xFFFFFF, 999, 0, 0), -1);
  // Only the draw with a valid font is recorded.
  ASSERT_EQ(kit.draw_calls().size(), 1U);
  EXPECT_EQ(kit.draw_calls()[0].op, Op::text);
  EXPECT_EQ(kit.draw_calls()[0].text, "HI");
  EXPECT_EQ(kit.draw_calls()[0].handle, f24);
}

TEST(HeadlessKitDialogs, MessageBoxesAnswerAndAreRecorded) {
  HeadlessKit kit;
  // With nothing queued a yes/no box answers no, and an ok box answers ok. A queued answer is used
  // for the next box; all three boxes are recorded.
  EXPECT_EQ(kit.kit_message_box(nullptr, "Full Screen?", "Vertil", MessageBoxButtons::yes_no),
            MessageBoxAnswer::no);
  kit.queue_message_box_answer(MessageBoxAnswer::yes);
  EXPECT_EQ(kit.kit_message_box(nullptr, "Full Screen?", "Vertil", MessageBoxButtons::yes_no),
            MessageBoxAnswer::yes);
  EXPECT_EQ(kit.kit_message_box(nullptr, "a.png", "GraphLoadError", MessageBoxButtons::ok),
            MessageBoxAnswer::ok);
  ASSERT_EQ(kit.message_boxes().size(), 3U);
  EXPECT_EQ(kit.message_boxes()[1].answer, MessageBoxAnswer::yes);
  EXPECT_EQ(kit.message_boxes()[2].caption, "GraphLoadError");
  EXPECT_EQ(kit.message_boxes()[2].text, "a.png");
}

TEST(HeadlessKitSound, RecordsCallsAndTracksMusic) {
  test::TempDir dir("sound");
  // Sound loads are expected to need only an existing file; its contents are a few bytes.
  std::ofstream(dir.path() / "kati.wav") << "RIFF";
  std::ofstream(dir.path() / "tune.mp3") << "ID3";
  HeadlessKit kit;
  const int kati = kit.kit_load_sound(dir.file("kati.wav"), 3, -1);
  ASSERT_GT(kati, 0);
  // The failed load is recorded too, with handle -1. Loads, plays and music starts make up the
  // five calls; the stop at the end is not among them.
  EXPECT_EQ(kit.kit_load_sound(dir.file("missing.ogg"), 3, -1), -1);
  EXPECT_EQ(kit.kit_play_sound(kati, 1, 1), 0);
  EXPECT_EQ(kit.kit_play_sound(0, 1, 1), -1);
  EXPECT_EQ(kit.kit_play_music(dir.file("tune.mp3"), 3), 0);
  EXPECT_EQ(kit.music_path(), dir.file("tune.mp3"));
  // Play type 3 is expected to loop the music.
  EXPECT_TRUE(kit.music_loops());
  // An empty path stops the music, and the call returns -1.
  EXPECT_EQ(kit.kit_play_music("", 1), -1);  // only stops
  EXPECT_EQ(kit.music_path(), "");
  const auto& calls = kit.sound_calls();
  ASSERT_EQ(calls.size(), 5U);
  EXPECT_EQ(calls[0].op, HeadlessKit::SoundOp::load_sound);
  EXPECT_EQ(calls[1].handle, -1);
  EXPECT_EQ(calls[2].op, HeadlessKit::SoundOp::play_sound);
  EXPECT_EQ(calls[2].handle, kati);
  EXPECT_EQ(calls[3].play_type, 3);
}

}  // namespace
}  // namespace vertil
