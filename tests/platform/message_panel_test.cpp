/*
 * Tests lay_out_message_panel, button_at and answer_for with a fixed-width font of 8 pixels per
 * character and 20-pixel lines on a 640×480 screen. Each layout is first checked by
 * expect_well_formed, which requires every part to nest inside its container and to stack top to
 * bottom in order; the texts, buttons and position are then checked. A parameterised suite checks
 * how text wraps into lines of at most 480 pixels, and another test checks that text too tall for
 * the screen is cut and ends in an ellipsis. button_at is probed at corners, edges and gaps, and
 * answer_for is checked for each event with both button sets.
 */
#include "platform/message_panel.h"

#include <gtest/gtest.h>

#include <string>

namespace vertil {
namespace {

// Eight pixels per character (not per byte), lines 20 apart.
int characters(const std::string& s) {
  // Counts code points rather than bytes: a UTF-8 continuation byte has 10 as its top two bits
  // (0x80 under the mask 0xC0) and is skipped, so "é", stored as C3 A9, counts once.
  int n = 0;
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}
// Widths are 8 pixels per counted character, and lines are 20 pixels high.
const PanelFont mono{[](const std::string& s) { return 8 * characters(s); }, 20};

// Edges count as inside, so a box that exactly fills its container passes; x + w and y + h are the
// first pixel past each box.
bool inside(const PanelRect& outer, const PanelRect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

// The box a text takes up under the mono font, from its top-left origin.
PanelRect text_box(const PanelText& t) {
  return {t.x, t.y, mono.width(t.text), mono.line_height};
}

// Joins the line texts with a separator, so a test can compare the start of the wrapped text with
// its input.
std::string joined(const MessagePanel& p, const char* between) {
  std::string all;
  for (std::size_t i = 0; i < p.lines.size(); ++i) {
    if (i > 0) all += between;
    all += p.lines[i].text;
  }
  return all;
}

// Everything of the panel lies on the screen, inside the panel, and apart.
void expect_well_formed(const MessagePanel& p, int screen_w, int screen_h) {
  EXPECT_TRUE(inside({0, 0, screen_w, screen_h}, p.panel));
  EXPECT_TRUE(inside(p.panel, p.caption_bar));
  EXPECT_TRUE(inside(p.caption_bar, text_box(p.caption)));
  // below starts at the bottom of the caption bar and moves to the bottom of each line, so every
  // line must begin at or under the one before it, and every button must sit under the last line.
  int below = p.caption_bar.y + p.caption_bar.h;
  for (const PanelText& line : p.lines) {
    EXPECT_TRUE(inside(p.panel, text_box(line))) << line.text;
    EXPECT_GE(line.y, below) << line.text;
    below = line.y + mono.line_height;
  }
  for (std::size_t i = 0; i < p.buttons.size(); ++i) {
    const PanelButton& b = p.buttons[i];
    EXPECT_TRUE(inside(p.panel, b.rect)) << b.label.text;
    EXPECT_TRUE(inside(b.rect, text_box(b.label))) << b.label.text;
    EXPECT_GE(b.rect.y, below) << "buttons under the text";
    if (i > 0) {
      // Buttons run left to right, each starting strictly right of the previous one's end, so
      // adjacent buttons never touch.
      EXPECT_GT(b.rect.x, p.buttons[i - 1].rect.x + p.buttons[i - 1].rect.w);
    }
  }
}

TEST(MessagePanel, TheStartQuestion) {
  const MessagePanel p =
      lay_out_message_panel("Vertil", "Full Screen?", MessageBoxButtons::yes_no, mono, 640, 480);
  expect_well_formed(p, 640, 480);
  EXPECT_EQ(p.caption.text, "Vertil");
  ASSERT_EQ(p.lines.size(), 1U);
  EXPECT_EQ(p.lines[0].text, "Full Screen?");
  ASSERT_EQ(p.buttons.size(), 2U);
  EXPECT_EQ(p.buttons[0].label.text, "Yes");
  EXPECT_EQ(p.buttons[0].answer, MessageBoxAnswer::yes);
  EXPECT_TRUE(p.buttons[0].is_default);
  EXPECT_EQ(p.buttons[1].label.text, "No");
  EXPECT_EQ(p.buttons[1].answer, MessageBoxAnswer::no);
  EXPECT_FALSE(p.buttons[1].is_default);
  // Centred on the screen.
  EXPECT_NEAR(p.panel.x * 2 + p.panel.w, 640, 1);
  EXPECT_NEAR(p.panel.y * 2 + p.panel.h, 480, 1);
}

TEST(MessagePanel, ALoadErrorHasOneOkButton) {
  const MessagePanel p = lay_out_message_panel("GraphLoadError", ".\\data\\image\\menu.png",
                                               MessageBoxButtons::ok, mono, 640, 480);
  expect_well_formed(p, 640, 480);
  ASSERT_EQ(p.buttons.size(), 1U);
  EXPECT_EQ(p.buttons[0].label.text, "OK");
  EXPECT_EQ(p.buttons[0].answer, MessageBoxAnswer::ok);
  EXPECT_TRUE(p.buttons[0].is_default);
  ASSERT_EQ(p.lines.size(), 1U);
  EXPECT_EQ(p.lines[0].text, ".\\data\\image\\menu.png");
}

struct WrapCase {
  const char* name;
  std::string text;
  std::vector<std::string> lines;
};

class MessagePanelWrap : public ::testing::TestWithParam<WrapCase> {};

TEST_P(MessagePanelWrap, LinesFitAndKeepTheText) {
  const WrapCase& c = GetParam();
  const MessagePanel p =
      lay_out_message_panel("MESSAGE", c.text, MessageBoxButtons::ok, mono, 640, 480);
  expect_well_formed(p, 640, 480);
  std::vector<std::string> lines;
  for (const PanelText& line : p.lines) {
    // 480 pixels is 60 characters of the mono font, the widest any line may be.
    EXPECT_LE(mono.width(line.text), 480) << line.text;
    lines.push_back(line.text);
  }
  EXPECT_EQ(lines, c.lines);
}

const std::string sixty_a(60, 'a');  // exactly one line of 480 pixels
const std::string word_of_70 = std::string(70, 'b');

// Worked cases: 50 a's, a space and ccccc make 56 characters, which fit, while adding "
// dddddddddd" would make 67, so the d's begin the next line. A 70-character word is cut after 60.
// In the last case, 59 f's plus one é make 60 characters (61 bytes), so the second é moves down
// instead of splitting its two bytes.
INSTANTIATE_TEST_SUITE_P(
    Texts, MessagePanelWrap,
    ::testing::Values(
        WrapCase{"Empty", "", {""}}, WrapCase{"ExactlyOneLine", sixty_a, {sixty_a}},
        WrapCase{"WordsMoveToTheNextLine",
                 sixty_a.substr(0, 50) + " " + "ccccc dddddddddd eeee",
                 {sixty_a.substr(0, 50) + " ccccc", "dddddddddd eeee"}},
        WrapCase{"ALongWordIsCut", word_of_70, {word_of_70.substr(0, 60), word_of_70.substr(60)}},
        WrapCase{"ALongWordAfterAShortOne",
                 "x " + word_of_70,
                 {"x", word_of_70.substr(0, 60), word_of_70.substr(60)}},
        WrapCase{"NewlinesBreakAndEmptyLinesStay", "one\n\ntwo words", {"one", "", "two words"}},
        WrapCase{"SpacesCollapseAtBreaks", "a   b", {"a b"}},
        WrapCase{"NoCutInsideACharacter",
                 std::string(59, 'f') + "\xC3\xA9\xC3\xA9",
                 {std::string(59, 'f') + "\xC3\xA9", "\xC3\xA9"}}),
    [](const ::testing::TestParamInfo<WrapCase>& info) { return info.param.name; });

// A hundred short words followed by 2000 z's need far more rows than 480 pixels hold at 20 pixels
// each. The layout must stop early, end its last line in "..." that still fits, and keep the
// text's opening words.
TEST(MessagePanel, TextTooLongForTheScreenEndsInEllipsis) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "word" + std::to_string(i) + " ";
  text += std::string(2000, 'z');
  const MessagePanel p =
      lay_out_message_panel("MESSAGE", text, MessageBoxButtons::ok, mono, 640, 480);
  expect_well_formed(p, 640, 480);
  ASSERT_FALSE(p.lines.empty());
  const std::string& last = p.lines.back().text;
  ASSERT_GE(last.size(), 3U);
  EXPECT_EQ(last.substr(last.size() - 3), "...");
  EXPECT_LE(mono.width(last), 480);
  EXPECT_EQ(joined(p, " ").substr(0, 12), "word0 word1 ");
}

TEST(MessagePanel, AWideCaptionWidensThePanel) {
  const std::string caption(40, 'C');
  const MessagePanel p =
      lay_out_message_panel(caption, "short", MessageBoxButtons::yes_no, mono, 640, 480);
  expect_well_formed(p, 640, 480);
  // 40 captions characters need 320 pixels, far more than "short" does, so the panel's width must
  // come from the caption.
  EXPECT_GE(p.panel.w, 8 * 40);
}

TEST(MessagePanel, ButtonsAreFoundWhereTheyAre) {
  const MessagePanel p =
      lay_out_message_panel("Vertil", "Full Screen?", MessageBoxButtons::yes_no, mono, 640, 480);
  ASSERT_EQ(p.buttons.size(), 2U);
  for (const PanelButton& b : p.buttons) {
    // Each button is hit at its centre, its top-left pixel and its bottom-right pixel (x + w − 1,
    // y + h − 1); the row at y + h misses, so a button covers its rectangle without the far edges.
    const PanelButton* centre = button_at(p, b.rect.x + b.rect.w / 2, b.rect.y + b.rect.h / 2);
    ASSERT_NE(centre, nullptr);
    EXPECT_EQ(centre->answer, b.answer);
    EXPECT_EQ(button_at(p, b.rect.x, b.rect.y), &b) << "top-left corner";
    EXPECT_EQ(button_at(p, b.rect.x + b.rect.w - 1, b.rect.y + b.rect.h - 1), &b);
    EXPECT_EQ(button_at(p, b.rect.x + b.rect.w / 2, b.rect.y + b.rect.h), nullptr) << "below";
  }
  const PanelButton& yes = p.buttons[0];
  const PanelButton& no = p.buttons[1];
  // The middle of the gap between the end of Yes and the start of No belongs to neither button.
  EXPECT_EQ(button_at(p, (yes.rect.x + yes.rect.w + no.rect.x) / 2, yes.rect.y + 1), nullptr)
      << "between the buttons";
  EXPECT_EQ(button_at(p, p.lines[0].x, p.lines[0].y), nullptr) << "on the text";
  EXPECT_EQ(button_at(p, 0, 0), nullptr) << "outside the panel";
}

struct AnswerCase {
  const char* name;
  MessageBoxButtons buttons;
  PanelEvent event;
  MessageBoxAnswer expected;
};

class PanelAnswer : public ::testing::TestWithParam<AnswerCase> {};

// With yes_no, confirm gives yes while cancel and close give no; with ok, every event gives ok.
TEST_P(PanelAnswer, KeysAndClosing) {
  const AnswerCase& c = GetParam();
  EXPECT_EQ(answer_for(c.buttons, c.event), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Events, PanelAnswer,
                         ::testing::Values(AnswerCase{"ReturnIsYes", MessageBoxButtons::yes_no,
                                                      PanelEvent::confirm, MessageBoxAnswer::yes},
                                           AnswerCase{"EscapeIsNo", MessageBoxButtons::yes_no,
                                                      PanelEvent::cancel, MessageBoxAnswer::no},
                                           AnswerCase{"ClosingIsNo", MessageBoxButtons::yes_no,
                                                      PanelEvent::close, MessageBoxAnswer::no},
                                           AnswerCase{"ReturnDismissesOk", MessageBoxButtons::ok,
                                                      PanelEvent::confirm, MessageBoxAnswer::ok},
                                           AnswerCase{"EscapeDismissesOk", MessageBoxButtons::ok,
                                                      PanelEvent::cancel, MessageBoxAnswer::ok},
                                           AnswerCase{"ClosingDismissesOk", MessageBoxButtons::ok,
                                                      PanelEvent::close, MessageBoxAnswer::ok}),
                         [](const ::testing::TestParamInfo<AnswerCase>& info) {
                           // Each instance is named after its case, so a failure reads as, for
                           // example, ReturnIsYes.
                           return info.param.name;
                         });

}  // namespace
}  // namespace vertil
