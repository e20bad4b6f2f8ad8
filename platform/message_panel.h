// The message box the SDL kit draws inside its own window when the system's
// box cannot open: a plain panel in the middle of the screen with the
// caption on a bar at the top, the text below it and one button per answer
// along the bottom. This file holds the layout and the rules that turn a
// key, a click or a closed window into an answer; no drawing, so tests can
// check them without a display.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/kit.h"
#include "platform/pixel_rect.h"

namespace vertil {

using PanelRect = PixelRect;

struct PanelText {
  std::string text;
  int x = 0;  // top-left of the text in screen pixels
  int y = 0;
};

struct PanelButton {
  PanelRect rect;
  PanelText label;  // centred in rect
  MessageBoxAnswer answer = MessageBoxAnswer::ok;
  bool is_default = false;  // the one Return presses
};

struct MessagePanel {
  PanelRect panel;
  PanelRect caption_bar;  // the top of the panel
  PanelText caption;
  std::vector<PanelText> lines;      // the text, wrapped
  std::vector<PanelButton> buttons;  // left to right
};

// How wide a text is in pixels, and how far apart lines are.
struct PanelFont {
  std::function<int(const std::string&)> width;
  int line_height = 16;
};

// Lays the box out in the middle of a screen of the given size. The text is
// wrapped at spaces to fit the panel (a word too long for a line is broken
// between characters, never inside one UTF-8 sequence) and breaks at each
// '\n'; lines that do not fit on the screen are dropped, the last one shown
// then ending in "...". Yes / No boxes get the buttons "Yes" (the default)
// and "No"; OK boxes one "OK".
MessagePanel lay_out_message_panel(const std::string& caption, const std::string& text,
                                   MessageBoxButtons buttons, const PanelFont& font,
                                   int screen_width, int screen_height);

// The button under the screen point, or null.
const PanelButton* button_at(const MessagePanel& panel, int x, int y);

// What the player did to the box without pointing at a button.
enum class PanelEvent {
  confirm,  // Return (or keypad Enter)
  cancel,   // Escape
  close,    // the window's close button
};

// Return answers the default button (Yes, or OK); Escape and closing the
// window answer No, or OK in an OK box.
MessageBoxAnswer answer_for(MessageBoxButtons buttons, PanelEvent event);

}  // namespace vertil
