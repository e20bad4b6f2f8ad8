#include <SDL.h>

#include <cstdio>
#include <optional>

#include "platform/message_panel.h"
#include "platform/sdl_kit.h"
#include "platform/sdl_kit_state.h"

namespace vertil {

namespace {

// The panel's look: plain, light on dark, in the game's default face.
constexpr int box_font_size = 16;
constexpr int dim_alpha = 150;  // over what the screen showed
constexpr int panel_colour = 0x22263A;
constexpr int panel_edge = 0x9AA0B4;
constexpr int bar_colour = 0x384262;
constexpr int text_colour = 0xF0F0F4;
constexpr int button_colour = 0x3C4460;
constexpr int button_pressed = 0x5A6690;
constexpr int default_edge = 0xE6E6F0;
// How long the box waits for an event before it shows itself again (a
// window uncovered without telling is then repaired within this time).
constexpr int repaint_ms = 250;

void fill(SDL_Renderer* renderer, const PanelRect& r, int colour) {
  SDL_SetRenderDrawColor(renderer, sdl::red_of(colour), sdl::green_of(colour), sdl::blue_of(colour),
                         255);
  const SDL_Rect rect{r.x, r.y, r.w, r.h};
  SDL_RenderFillRect(renderer, &rect);
}

void outline(SDL_Renderer* renderer, const PanelRect& r, int colour, int thickness) {
  SDL_SetRenderDrawColor(renderer, sdl::red_of(colour), sdl::green_of(colour), sdl::blue_of(colour),
                         255);
  for (int i = 0; i < thickness; ++i) {
    const SDL_Rect rect{r.x + i, r.y + i, r.w - 2 * i, r.h - 2 * i};
    SDL_RenderDrawRect(renderer, &rect);
  }
}

const char* answer_name(MessageBoxAnswer answer) {
  switch (answer) {
    case MessageBoxAnswer::yes:
      return "Yes";
    case MessageBoxAnswer::no:
      return "No";
    case MessageBoxAnswer::ok:
      break;
  }
  return "OK";
}

}  // namespace

std::optional<MessageBoxAnswer> SdlKit::Impl::ask_system_box(WindowHandle owner,
                                                             const std::string& text,
                                                             const std::string& caption,
                                                             MessageBoxButtons buttons) {
  if (system_box_failed) return std::nullopt;
  // SDL shows the box from a forked process and waits for it: the default
  // faces are looked up meanwhile, once that process is made.
  // So are the files the game said it would load next (once: the first box
  // is the set-up's).
  this->text.end_face_look_up();
  this->text.begin_face_look_up_at_next_fork(read_ahead.work());
  constexpr int id_yes = 1;
  constexpr int id_no = 2;
  constexpr int id_ok = 3;
  const bool yes_no = buttons == MessageBoxButtons::yes_no;
  const SDL_MessageBoxButtonData yes_no_buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, id_yes, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, id_no, "No"},
  };
  const SDL_MessageBoxButtonData ok_button[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, id_ok,
       "OK"},
  };
  SDL_MessageBoxData data{};
  data.flags = SDL_MESSAGEBOX_INFORMATION;
  // A box without an owner still belongs to the game's window when there is
  // one, so that a window manager keeps it above a full-screen game.
  data.window = static_cast<SDL_Window*>(owner != nullptr ? owner : window.get());
  data.title = caption.c_str();
  data.message = text.c_str();
  data.numbuttons = yes_no ? 2 : 1;
  data.buttons = yes_no ? yes_no_buttons : ok_button;

  int pressed = -1;
  const int shown = SDL_ShowMessageBox(&data, &pressed);
  this->text.stop_face_look_up_at_fork();
  if (shown != 0) {
    // The box may be drawn in the window instead, with a font of its own:
    // fontconfig serves one thread at a time.
    this->text.end_face_look_up();
    // Missing fonts or helpers do not come back while the game runs.
    system_box_failed = true;
    std::fprintf(stderr, "vertil: the system message box did not open: %s\n", SDL_GetError());
    return std::nullopt;
  }
  switch (pressed) {
    case id_yes:
      return MessageBoxAnswer::yes;
    case id_no:
      return MessageBoxAnswer::no;
    case id_ok:
      return MessageBoxAnswer::ok;
    default:  // closed without a button
      return answer_for(buttons, PanelEvent::close);
  }
}

void SdlKit::Impl::draw_box_text(const PanelText& line, int colour) {
  const sdl::Text::Rendered shown = box_text.render(renderer.get(), line.text, colour, box_font, 0);
  if (shown.texture == nullptr) return;
  SDL_SetTextureBlendMode(shown.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(shown.texture, 255);
  SDL_SetTextureColorMod(shown.texture, 255, 255, 255);
  const SDL_Rect target{line.x - shown.offset, line.y - shown.offset, shown.width, shown.height};
  SDL_RenderCopy(renderer.get(), shown.texture, nullptr, &target);
}

void SdlKit::Impl::draw_panel(const MessagePanel& panel, SDL_Surface* backdrop,
                              const PanelButton* pressed) {
  SDL_Renderer* r = renderer.get();
  SDL_RenderFlush(r);
  changes.forget();  // the panel is drawn past the kit's own calls
  SDL_SetClipRect(frame.get(), nullptr);
  SDL_BlitSurface(backdrop, nullptr, frame.get(), nullptr);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r, 0, 0, 0, dim_alpha);
  SDL_RenderFillRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);

  fill(r, panel.panel, panel_colour);
  fill(r, panel.caption_bar, bar_colour);
  outline(r, panel.panel, panel_edge, 1);
  draw_box_text(panel.caption, text_colour);
  for (const PanelText& line : panel.lines) draw_box_text(line, text_colour);
  for (const PanelButton& b : panel.buttons) {
    fill(r, b.rect, &b == pressed ? button_pressed : button_colour);
    outline(r, b.rect, b.is_default ? default_edge : panel_edge, b.is_default ? 2 : 1);
    draw_box_text(b.label, text_colour);
  }
  SDL_RenderFlush(r);
}

std::optional<MessageBoxAnswer> SdlKit::Impl::ask_in_window(const std::string& text,
                                                            const std::string& caption,
                                                            MessageBoxButtons buttons) {
  if (!ready() && !open_window()) return std::nullopt;
  if (box_font < 0) box_font = box_text.create_font("", box_font_size, 2, 0, false);
  if (box_font < 0) {
    std::fprintf(stderr, "vertil: no font to show a message box with\n");
    return std::nullopt;
  }
  const PanelFont font{[this](const std::string& s) { return box_text.width(s, box_font); },
                       box_text.line_height(box_font)};
  const MessagePanel panel =
      lay_out_message_panel(caption, text, buttons, font, screen_width, screen_height);

  // What the screen showed, to draw the box over and to give back after.
  settle();
  const sdl::Ptr<SDL_Surface> backdrop(SDL_DuplicateSurface(frame.get()));
  if (!backdrop) return std::nullopt;
  SDL_SetSurfaceBlendMode(backdrop.get(), SDL_BLENDMODE_NONE);

  std::optional<MessageBoxAnswer> answer;
  const PanelButton* pressed = nullptr;
  bool stale = true;
  while (!answer) {
    if (stale) {
      draw_panel(panel, backdrop.get(), pressed);
      present();
      stale = false;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, repaint_ms) == 0) {
      stale = true;
      continue;
    }
    do {
      switch (event.type) {
        case SDL_QUIT:  // a closing signal: answer as closed, then end
          closed = true;
          answer = answer_for(buttons, PanelEvent::close);
          break;
        case SDL_WINDOWEVENT:
          stop_sharing();
          stale = true;
          if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            answer = answer_for(buttons, PanelEvent::close);
          }
          break;
        case SDL_KEYDOWN: {
          const SDL_Keycode key = event.key.keysym.sym;
          const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
          if ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && alt) {
            if (event.key.repeat == 0) set_full_screen(!full_screen);
            stale = true;
          } else if (key == SDLK_RETURN || key == SDLK_KP_ENTER) {
            answer = answer_for(buttons, PanelEvent::confirm);
          } else if (key == SDLK_ESCAPE) {
            answer = answer_for(buttons, PanelEvent::cancel);
          }
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          if (event.button.button != SDL_BUTTON_LEFT) break;
          int x = 0;
          int y = 0;
          screen_point(event.button.x, event.button.y, x, y);
          const PanelButton* under = button_at(panel, x, y);
          // A button answers when it is pressed and let go over it.
          if (event.type == SDL_MOUSEBUTTONDOWN) {
            pressed = under;
          } else {
            if (under != nullptr && under == pressed) answer = under->answer;
            pressed = nullptr;
          }
          stale = true;
          break;
        }
        case SDL_CONTROLLERDEVICEADDED:
        case SDL_CONTROLLERDEVICEREMOVED:
          handle(event);
          break;
        default:
          break;
      }
    } while (!answer && SDL_PollEvent(&event) != 0);
  }

  // The screen as it was, shown at once: the box goes before the game goes
  // on (loading may take a while before the next frame).
  SDL_RenderFlush(renderer.get());
  SDL_SetClipRect(frame.get(), nullptr);
  SDL_BlitSurface(backdrop.get(), nullptr, frame.get(), nullptr);
  apply_clip();
  present();
  return answer;
}

MessageBoxAnswer SdlKit::kit_message_box(WindowHandle owner, const std::string& text,
                                         const std::string& caption, MessageBoxButtons buttons) {
  Impl& k = *impl_;
  if (const auto answer = k.ask_system_box(owner, text, caption, buttons)) return *answer;
  if (const auto answer = k.ask_in_window(text, caption, buttons)) return *answer;
  const MessageBoxAnswer taken = answer_for(buttons, PanelEvent::close);
  std::fprintf(stderr, "vertil: could not show the message box \"%s: %s\"; taken as %s\n",
               caption.c_str(), text.c_str(), answer_name(taken));
  return taken;
}

}  // namespace vertil
