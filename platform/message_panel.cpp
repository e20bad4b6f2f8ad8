/*
 * Lays out a message box as rectangles and text positions on the logical screen, drawing nothing
 * itself. lay_out_message_panel wraps the text by the font's measured widths and cuts it to the
 * lines the screen height allows. It then sizes and centres the panel and places its caption bar,
 * text lines and buttons from the top down. button_at and answer_for turn a pointer position or a
 * PanelEvent into the player's answer.
 */
#include "platform/message_panel.h"

#include <algorithm>

namespace vertil {

namespace {

constexpr int margin = 16;         // inside the panel, around everything
constexpr int screen_margin = 24;  // kept free around the panel
constexpr int max_text_width = 480;
constexpr int min_panel_width = 240;
constexpr int button_padding = 16;  // beside a button's label
constexpr int button_min_width = 88;
constexpr int button_gap = 12;
constexpr const char* ellipsis = "...";

// UTF-8 continuation bytes have the form 10xxxxxx, so every other byte begins a character and cuts
// fall only before such bytes.
bool starts_character(unsigned char byte) {
  return (byte & 0xC0) != 0x80;
}

// The longest start of `word` (at least one character) that fits in width.
std::size_t fitting_prefix(const std::string& word, int width, const PanelFont& font) {
  std::size_t best = 0;
  for (std::size_t end = 1; end <= word.size(); ++end) {
    // Only ends on a character boundary are tried; the word's own end always is one.
    if (end < word.size() && !starts_character(static_cast<unsigned char>(word[end]))) continue;
    // The first character is taken even when it alone is wider than width, so the result is never
    // 0 for a non-empty word and the caller's cutting loop always progresses.
    if (best != 0 && font.width(word.substr(0, end)) > width) break;
    best = end;
  }
  return best;
}

// Greedy fill: space-separated words join the current line while the joined text fits. A word
// wider than width is cut into fitting pieces, each a line of its own, and its rest starts the
// next line.
void wrap_paragraph(const std::string& paragraph, int width, const PanelFont& font,
                    std::vector<std::string>& lines) {
  std::string line;
  std::size_t at = 0;
  bool any = false;
  while (at < paragraph.size()) {
    const std::size_t space = paragraph.find(' ', at);
    std::string word =
        paragraph.substr(at, space == std::string::npos ? std::string::npos : space - at);
    at = space == std::string::npos ? paragraph.size() : space + 1;
    // Runs of spaces give empty words, which are skipped, so extra spaces collapse to one.
    if (word.empty()) continue;
    const std::string joined = line.empty() ? word : line + " " + word;
    if (font.width(joined) <= width) {
      line = joined;
      continue;
    }
    if (!line.empty()) {
      lines.push_back(line);
      any = true;
      line.clear();
    }
    while (font.width(word) > width) {
      const std::size_t cut = fitting_prefix(word, width, font);
      lines.push_back(word.substr(0, cut));
      any = true;
      word.erase(0, cut);
    }
    line = word;
  }
  // An empty or all-space paragraph still adds one empty line, so blank lines in the text keep
  // their height.
  if (!line.empty() || !any) lines.push_back(line);
}

// Each '\n' ends a paragraph, so "a\n" gives the lines "a" and "".
std::vector<std::string> wrap(const std::string& text, int width, const PanelFont& font) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (;;) {
    const std::size_t end = text.find('\n', at);
    wrap_paragraph(text.substr(at, end == std::string::npos ? std::string::npos : end - at), width,
                   font, lines);
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

// Shortens the line until it fits with "..." after it.
std::string with_ellipsis(std::string line, int width, const PanelFont& font) {
  // Drops one whole character at a time from the end. If even "..." alone is too wide, the line
  // empties and only "..." is returned.
  while (!line.empty() && font.width(line + ellipsis) > width) {
    std::size_t cut = line.size() - 1;
    while (cut > 0 && !starts_character(static_cast<unsigned char>(line[cut]))) --cut;
    line.erase(cut);
  }
  return line + ellipsis;
}

}  // namespace

MessagePanel lay_out_message_panel(const std::string& caption, const std::string& text,
                                   MessageBoxButtons buttons, const PanelFont& font,
                                   int screen_width, int screen_height) {
  MessagePanel out;
  const int line_height = std::max(font.line_height, 1);
  // On a 640-wide screen: min(480, 640 - 48 - 32 = 560) = 480. It is never below 1, so wrapping
  // always has room.
  const int text_width =
      std::max(std::min(max_text_width, screen_width - 2 * screen_margin - 2 * margin), 1);

  struct Choice {
    const char* label;
    MessageBoxAnswer answer;
  };
  std::vector<Choice> choices;
  if (buttons == MessageBoxButtons::yes_no) {
    choices = {{"Yes", MessageBoxAnswer::yes}, {"No", MessageBoxAnswer::no}};
  } else {
    choices = {{"OK", MessageBoxAnswer::ok}};
  }
  const int button_height = line_height + 12;
  int buttons_width = 0;
  std::vector<int> button_widths;
  for (const Choice& c : choices) {
    // A button is its label plus 16 on each side, at least 88 wide; yes/no adds one 12-pixel gap.
    button_widths.push_back(std::max(button_min_width, font.width(c.label) + 2 * button_padding));
    buttons_width += button_widths.back();
  }
  buttons_width += button_gap * static_cast<int>(choices.size() - 1);

  const int bar_height = line_height + 12;
  // Room for text lines once the bar, the buttons and the margins are in.
  const int fixed_height = bar_height + margin + margin + button_height + margin;
  const int room = screen_height - 2 * screen_margin - fixed_height;
  // With line_height 20: bar and buttons are 32 each, so fixed_height is 112 and room on 480 is
  // 480 - 48 - 112 = 320, giving 16 lines. At least one line is kept even when room is negative.
  const std::size_t max_lines = static_cast<std::size_t>(std::max(room / line_height, 1));
  std::vector<std::string> lines = wrap(text, text_width, font);
  if (lines.size() > max_lines) {
    lines.resize(max_lines);
    // The last kept line ends in "..." to show the text was cut.
    lines.back() = with_ellipsis(lines.back(), text_width, font);
  }

  int content_width = std::max(font.width(caption), buttons_width);
  for (const std::string& line : lines) content_width = std::max(content_width, font.width(line));
  // At least 240 wide, but clamped to the screen width.
  const int panel_width =
      std::min(std::max(content_width + 2 * margin, min_panel_width), std::max(screen_width, 1));
  const int panel_height = fixed_height + static_cast<int>(lines.size()) * line_height;
  out.panel = {(screen_width - panel_width) / 2, (screen_height - panel_height) / 2, panel_width,
               panel_height};
  out.caption_bar = {out.panel.x, out.panel.y, panel_width, bar_height};
  out.caption = {caption, out.panel.x + margin, out.panel.y + (bar_height - line_height) / 2};

  int y = out.caption_bar.y + bar_height + margin;
  for (const std::string& line : lines) {
    out.lines.push_back({line, out.panel.x + margin, y});
    y += line_height;
  }

  // The button row is centred as one block.
  int x = out.panel.x + (panel_width - buttons_width) / 2;
  const int button_y = out.panel.y + panel_height - margin - button_height;
  for (std::size_t i = 0; i < choices.size(); ++i) {
    PanelButton b;
    b.rect = {x, button_y, button_widths[i], button_height};
    b.label = {choices[i].label, x + (button_widths[i] - font.width(choices[i].label)) / 2,
               button_y + (button_height - line_height) / 2};
    b.answer = choices[i].answer;
    // The first button, Yes or OK, is the default.
    b.is_default = i == 0;
    out.buttons.push_back(b);
    x += button_widths[i] + button_gap;
  }
  return out;
}

// Returns the first button containing the point, or null. The pointer refers into panel.buttons.
const PanelButton* button_at(const MessagePanel& panel, int x, int y) {
  for (const PanelButton& b : panel.buttons) {
    if (b.rect.contains(x, y)) return &b;
  }
  return nullptr;
}

MessageBoxAnswer answer_for(MessageBoxButtons buttons, PanelEvent event) {
  // An OK box answers ok to any event. A yes/no box answers yes only to confirm and no to
  // everything else.
  if (buttons != MessageBoxButtons::yes_no) return MessageBoxAnswer::ok;
  return event == PanelEvent::confirm ? MessageBoxAnswer::yes : MessageBoxAnswer::no;
}

}  // namespace vertil
