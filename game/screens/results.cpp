#include "game/screens/results.h"

#include "game/screens/screen_support.h"

namespace vertil {

namespace {

// Unlocked-mode counts: clearing mode A above the lowest difficulty opens
// mode B, covering half the well in mode B opens mode C.
constexpr int modes_a_and_b = 2;
constexpr int all_modes = 3;
constexpr double par_unlocking_c = 50.0;

void unlock(Obj& scene, int count) {
  SaveRecord& save = save_of(scene);
  if (save.unlocked_mode_count() >= count) return;
  play_effect(scene, "levelup");
  save.set_unlocked_mode_count(count);
}

LocalTime now(Obj& scene) {
  return game_kit(scene).kit_local_time();
}

}  // namespace

ModeARecord make_result(Obj& scene) {
  ModeARecord record{};
  record.level = scene.get_int("level");
  record.blocks = scene.get_int("block");
  record.score = scene.get_int("score");
  record.chain = scene.get_int("chain");
  record.time = game_kit(scene).kit_local_time();
  return record;
}

// The saved records are reloaded first so that what another screen stored
// meanwhile is kept; equal results replace the older record.
void record_result_a(Obj& scene) {
  Data& hub = app_hub(scene);
  hub.load_save();
  if (scene.get_int("difficulty") >= 1 && scene.get_int("gameclear_flag") != 0) {
    unlock(scene, modes_a_and_b);
  }
  const ModeARecord result = make_result(scene);
  SaveRecord& save = hub.save_record();
  if (result.score >= save.mode_a().score) save.set_mode_a(result);
  hub.store_save();
}

void record_result_b(Obj& scene) {
  Data& hub = app_hub(scene);
  hub.load_save();
  const double par = scene.get_real("par");
  if (par >= par_unlocking_c) unlock(scene, all_modes);
  const ModeBRecord result{par, scene.get_int("block"), now(scene)};
  SaveRecord& save = hub.save_record();
  if (result.par >= save.mode_b_par_percent()) save.set_mode_b(result);
  hub.store_save();
}

void record_result_c(Obj& scene) {
  Data& hub = app_hub(scene);
  hub.load_save();
  const ModeCRecord result{scene.get_int("level"), scene.get_int("block"), now(scene)};
  SaveRecord& save = hub.save_record();
  if (result.blocks >= save.mode_c().blocks) save.set_mode_c(result);
  hub.store_save();
}

}  // namespace vertil
