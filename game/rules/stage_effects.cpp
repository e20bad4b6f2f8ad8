/*
 * Callbacks for short-lived effects that fade through alpha and destroy themselves once alpha
 * drops below zero. fade_effect fades from its first step, while score_popup first holds at full
 * alpha.
 */
#include "game/rules/stage_effects.h"

#include "game/rules/rule_support.h"
#include "game/rules/rule_vars.h"

namespace vertil {

void fade_effect(Obj& effect) {
  switch (effect.phase()) {
    case phase::init:
      effect.set_int(var::alpha, 64);
      break;
    case phase::step:
      // Alpha goes 60, 56 and on down to 0, then -4; the object is destroyed on the step that goes
      // below 0.
      if (effect.add_int(var::alpha, -4) < 0) game_scene(effect).destroy_object(effect);
      break;
    case phase::draw:
      set_blend(effect, blend::alpha, effect.get_int(var::alpha));
      effect.draw_image_rotated();
      reset_blend(effect);
      break;
    default:
      break;
  }
}

void score_popup(Obj& popup) {
  constexpr int opaque_frames = 20;
  switch (popup.phase()) {
    case phase::init:
      popup.set_int(var::alpha, 255);
      break;
    case phase::step:
      // The age test comes first, so alpha drops only from age 20 on: 255 falls by 16 a step and
      // reaches -1 after 16 steps.
      if (popup.age() >= opaque_frames && popup.add_int(var::alpha, -16) < 0) {
        game_scene(popup).destroy_object(popup);
      }
      break;
    case phase::draw:
      set_blend(popup, blend::alpha, popup.get_int(var::alpha));
      popup.font_text_format("12e", game_kit(popup).kit_get_color(255, 255, 255), "%d",
                             popup.get_int("score"));
      reset_blend(popup);
      break;
    default:
      break;
  }
}

}  // namespace vertil
