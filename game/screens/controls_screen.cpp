/*
 * Runs the controls screen as a scene. The init phase sets the backdrop and the scene's integers
 * "select", "select_max" and "waiting". The step phase either settles a pending wait or moves the
 * highlight and acts on button 1, and the draw phase paints the rows over the parent's window.
 * Binding changes go through the hub's pad_bindings and set_pad_bindings, so each one reaches the
 * kit at once, while the file is written only on leaving. "waiting" is the state step and draw
 * share: nonzero means the selected binding row waits for a key or pad button, and draw shows the
 * blinking prompt there.
 */
#include "game/screens/controls_screen.h"

#include <array>
#include <string>

#include "game/screens/screen_support.h"

namespace vertil {

namespace {

// The two rows after the binding rows: Default at index pad_line_count and Back one past it.
// row_count is handed to the scene as select_max.
constexpr int default_row = pad_line_count;
constexpr int back_row = pad_line_count + 1;
constexpr int row_count = pad_line_count + 2;

// The rows sit on the backdrop's lines ("controls" picture): binding rows
// from y 92, 22 pixels apart, Default and Back below the second rule.
constexpr int first_row_top = 92;
constexpr int row_height = 22;
constexpr int last_rows_top = 408;
constexpr int last_row_height = 26;
constexpr int highlight_left = 52;
constexpr int highlight_right = 588;
constexpr int name_x = 64;
constexpr int key_x = 330;
constexpr int pad_x = 470;
constexpr int text_drop = 5;  // from a row's top to its text's top
constexpr int highlight_alpha = 96;
// The wait's prompt blinks: shown for half of every this many frames.
constexpr int blink_frames = 16;

constexpr std::array<const char*, pad_line_count> line_captions = {"Down (speed up)",
                                                                   "Left",
                                                                   "Right",
                                                                   "Up (drop)",
                                                                   "Button 1 (turn, confirm)",
                                                                   "Button 2 (turn back)",
                                                                   "Button 3 (options: controls)",
                                                                   "Button 4",
                                                                   "Button 5",
                                                                   "Button 6",
                                                                   "Button 7",
                                                                   "Button 8",
                                                                   "Button 9 (pause, back)",
                                                                   "Button 10"};

// The first four lines, Down, Left, Right and Up in line_captions' order, are the directions.
bool is_direction(int line) {
  return line < 4;
}

// Binding rows stack from first_row_top, row_height apart, and the last two rows restart at
// last_rows_top. For example, row 3 is at 92 + 3 * 22 = 158, and the Back row is at 408 + 26 =
// 434.
int row_top(int row) {
  if (row < pad_line_count) return first_row_top + row * row_height;
  return last_rows_top + (row - pad_line_count) * last_row_height;
}

// The bottom uses the height of the row's own kind, so the highlight box of Default spans 408 to
// 434.
int row_bottom(int row) {
  return row_top(row) + (row < pad_line_count ? row_height : last_row_height);
}

// A zero button means none is bound. The four direction lines still answer the stick and D-pad, so
// they show that instead of "none".
std::string pad_caption(int line, int button) {
  if (button != 0) return "Button " + std::to_string(button);
  return is_direction(line) ? "Stick, D-pad" : "none";
}

// Stores the bindings before ending the scene. A failed store is reported by store_controls, and
// the screen closes anyway.
void leave(Loop& screen) {
  play_effect(screen, "kati");
  app_hub(screen).store_controls();
  screen.set_ended(true);
}

// The first key or pad button pressed since the wait began settles it.
void step_wait(Loop& screen) {
  // Both the key and the pad button are taken before choosing, and the key is checked first, so a
  // key wins over a pad button in the same frame. Escape ends the wait with no change. A frame
  // with neither returns before "waiting" is cleared, so the wait goes on.
  Kit& kit = game_kit(screen);
  Data& hub = app_hub(screen);
  const int line = screen.get_int("select");
  const int key = kit.kit_take_pressed_key();
  const int button = kit.kit_take_pressed_pad_button();
  if (key == key::escape) {
    play_effect(screen, "ef_kpon");
  } else if (key != key::none) {
    // Works on a copy, lets bind_key do the swap, then sets the copy back so the hub hands the new
    // set to the kit.
    PadBindings bindings = hub.pad_bindings();
    bind_key(bindings, line, key);
    hub.set_pad_bindings(bindings);
    play_effect(screen, "kati");
  } else if (button != 0) {
    PadBindings bindings = hub.pad_bindings();
    bind_pad_button(bindings, line, button);
    hub.set_pad_bindings(bindings);
    play_effect(screen, "kati");
  } else {
    return;
  }
  screen.set_int("waiting", 0);
}

void step_controls(Loop& screen) {
  // While waiting, neither leaving nor the highlight is handled; every frame goes to step_wait.
  if (screen.get_int("waiting") != 0) {
    step_wait(screen);
    return;
  }
  Pad& pad = pad_of(screen);
  if (pad.is_pressed(pad::button9)) {
    leave(screen);
    return;
  }
  step_highlight(screen);
  if (!pad.is_pressed(pad::button1)) return;
  const int row = screen.get_int("select");
  if (row == back_row) {
    leave(screen);
  } else if (row == default_row) {
    play_effect(screen, "kati");
    // Replaces every binding at once; nothing reaches the file until leaving.
    app_hub(screen).set_pad_bindings(default_pad_bindings());
  } else {
    play_effect(screen, "kati");
    // Presses from before the wait, the one that began it among them, are
    // not answers.
    Kit& kit = game_kit(screen);
    // Each loop empties one queue by taking until it yields 0.
    while (kit.kit_take_pressed_key() != 0) {
    }
    while (kit.kit_take_pressed_pad_button() != 0) {
    }
    screen.set_int("waiting", 1);
  }
}

void draw_rows(Loop& screen) {
  Kit& kit = game_kit(screen);
  Data& hub = app_hub(screen);
  const int select = screen.get_int("select");
  const bool waiting = screen.get_int("waiting") != 0;
  const int white = kit.kit_get_color(255, 255, 255);
  const int dim = kit.kit_get_color(170, 166, 190);
  const int amber = kit.kit_get_color(255, 201, 143);
  // A translucent amber box across the whole selected row, drawn before the text so the captions
  // stay on top.
  set_blend(screen, blend::alpha, highlight_alpha);
  kit.kit_draw_box(highlight_left, row_top(select), highlight_right, row_bottom(select), amber, 1);
  reset_blend(screen);
  const PadBindings& bindings = hub.pad_bindings();
  for (int line = 0; line < pad_line_count; ++line) {
    const int y = row_top(line) + text_drop;
    hub.fonts().draw_text("12", name_x, y, white, line_captions[line]);
    if (waiting && line == select) {
      // With blink_frames at 16, the prompt shows for ages 0 to 7 of every 16 frames and hides for
      // 8 to 15. The key and pad columns of that row are skipped throughout the wait.
      if (screen.age() % blink_frames < blink_frames / 2) {
        hub.fonts().draw_text("12", key_x, y, amber, "Press a key or pad button (Escape: keep)");
      }
      continue;
    }
    const int key = bindings[line].key;
    hub.fonts().draw_text("12", key_x, y, key != key::none ? white : dim,
                          key != key::none ? kit.kit_key_name(key) : "none");
    const int button = bindings[line].button;
    hub.fonts().draw_text("12", pad_x, y, button != 0 || is_direction(line) ? white : dim,
                          pad_caption(line, button));
  }
  // Default and Back sit 2 pixels lower than binding-row text, in their taller rows.
  hub.fonts().draw_text("12", name_x, row_top(default_row) + text_drop + 2, white, "Default");
  hub.fonts().draw_text("12", name_x, row_top(back_row) + text_drop + 2, white, "Back");
}

template <typename Field>
void bind(PadBindings& bindings, int line, int value, Field field) {
  if (line < 0 || line >= pad_line_count) return;
  const int previous = bindings[line].*field;
  for (PadBinding& other : bindings) {
    if (other.*field == value) other.*field = previous;
  }
  bindings[line].*field = value;
}

}  // namespace

// Dispatched by phase. The draw phase first redraws the parent's window, so the controls picture
// lies over whatever opened it.
void controls_scene(Obj& scene) {
  Loop& screen = game_scene(scene);
  switch (scene.phase()) {
    case phase::init:
      screen.set_image("controls", 0);
      // Each opening starts on the first binding row and outside a wait.
      screen.set_int("select", 0);
      screen.set_int("select_max", row_count);
      screen.set_int("waiting", 0);
      break;
    case phase::step:
      step_controls(screen);
      break;
    case phase::draw:
      if (screen.parent() != nullptr) screen.parent()->draw_window();
      screen.draw_image();
      draw_rows(screen);
      break;
    default:
      break;
  }
}

void bind_key(PadBindings& bindings, int line, int key) {
  bind(bindings, line, key, &PadBinding::key);
}

void bind_pad_button(PadBindings& bindings, int line, int button) {
  bind(bindings, line, button, &PadBinding::button);
}

}  // namespace vertil
