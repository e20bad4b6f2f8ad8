/*
 * Runs mode scenes either on the live pad through a ReplayRecorder or from a Replay through a
 * ReplayPlayer, with the hub's GameSession as the channel between them: begin sets it up before
 * run_child, report_game_end fills its result once from the scene's totals, and the caller reads
 * it after run_child returns. Playback swaps in the replay's random state, bags and save record
 * and puts the host's back afterwards. The loaders check a loaded file against where it will be
 * shown: a best replay against the current save record, a demo against naming no record.
 */
#include "game/screens/replay_games.h"

#include <cstring>
#include <iostream>

#include "game/screens/mode_scenes.h"
#include "game/screens/replay_files.h"
#include "game/screens/screen_support.h"

namespace vertil {

namespace {

// The tag sits in the well's top-left corner, beside the roof, where no
// piece ever is.
constexpr double tag_left = 8.0;
constexpr double tag_top = 4.0;
constexpr double tag_width = 72.0;
constexpr double tag_height = 22.0;

// The replay's record field is compared with exactly this slice of the save record's bytes.
std::vector<std::uint8_t> record_group(const SaveRecord& save, int mode) {
  const auto* at = save.bytes().data() + record_group_offset(mode);
  return {at, at + record_group_size(mode)};
}

void tell_unstored(Data& hub, const std::string& path, const std::string& error) {
  const std::string text = "cannot store the replay " + native_path(path) + ": " + error;
  std::cerr << "vertil: " << text << "\n";
  hub.write_log("replay", text);
}

// Stores the replay; the first failure of the run is told.
void keep(Data& hub, const std::string& path, const Replay& replay) {
  std::string error;
  // A store that works, or a failure already told in this run, returns at once, so only the first
  // failure reaches standard error and the log.
  if (store_replay(path, replay, error) || hub.replay_failure_told()) return;
  hub.set_replay_failure_told();
  tell_unstored(hub, path, error);
}

// The scene's totals are read without creating the ones its mode lacks.
int int_of(Loop& scene, const char* name) {
  return scene.has(name) ? scene.get_int(name) : 0;
}

}  // namespace

Callback mode_scene_for(int mode) {
  switch (mode) {
    case 0:
      return mode_a_scene;
    case 1:
      return mode_b_scene;
    case 2:
      return mode_c_scene;
    default:
      return nullptr;
  }
}

void play_recorded_game(Loop& starter, int mode) {
  const Callback scene = mode_scene_for(mode);
  if (scene == nullptr) return;
  Data& hub = app_hub(starter);
  Replay replay;
  replay.mode = mode;
  // Read without creating it: mode B never looks at the difficulty.
  const int difficulty = starter.has("difficulty") ? starter.get_int("difficulty") : 0;
  // An out-of-range difficulty is kept as 0, so decode_replay, which refuses anything outside
  // 0..3, can read the file back.
  replay.difficulty = difficulty >= 0 && difficulty <= 3 ? difficulty : 0;
  // Captured before run_child, as the scene will first see them.
  replay.random_state = starter.kit().kit_get_rand_state();
  replay.colour_bag = hub.color_bag().state();
  replay.shape_bag = hub.shape_bag().state();
  replay.start_record = hub.save_record();

  ReplayRecorder recorder;
  GameSession& session = hub.game_session();
  session.begin(false);
  starter.run_child(scene, &recorder);
  // Cleared as soon as the scene returns, so a report_game_end after this game changes nothing.
  session.running = false;
  // A scene that never reported its end, or a recording that overflowed, keeps no replay, and the
  // previous last replay stays in place.
  if (!session.ended || recorder.overflowed()) return;
  replay.result = session.result;
  // Counted by the recorder, so it covers every frame handed out, those of scenes the mode started
  // included.
  replay.result.frames = recorder.frames();
  replay.runs = recorder.runs();
  keep(hub, last_replay_path(mode), replay);
  if (session.became_best) {
    // Read after the game, so it holds the group the new best result has just written into the
    // save record.
    replay.record = record_group(hub.save_record(), mode);
    keep(hub, best_replay_path(mode), replay);
  }
}

ReplayOutcome play_replay(Loop& host, const Replay& replay, ReplayPlayer::Audience audience) {
  ReplayOutcome outcome;
  const Callback scene = mode_scene_for(replay.mode);
  Data& hub = app_hub(host);
  Kit& kit = host.kit();
  const std::uint64_t random_before = kit.kit_get_rand_state();
  const Randbox::State colours_before = hub.color_bag().state();
  const Randbox::State shapes_before = hub.shape_bag().state();
  // The colour bag is set first, so a refusal by either bag puts it back; the random state and
  // save record are not touched yet, and played stays false.
  if (scene == nullptr || !hub.color_bag().set_state(replay.colour_bag) ||
      !hub.shape_bag().set_state(replay.shape_bag)) {
    hub.color_bag().set_state(colours_before);
    return outcome;
  }
  kit.kit_set_rand_state(replay.random_state);
  // Paired with end_replay_record after the scene, which puts the live save record back.
  hub.begin_replay_record(replay.start_record);
  GameSession& session = hub.game_session();
  session.begin(true);
  session.difficulty = replay.difficulty;
  ReplayPlayer player(replay, audience);
  host.run_child(scene, &player);

  outcome.played = true;
  outcome.result = session.result;
  // The frames the player handed out, which same_as compares with the recorded result's frames.
  outcome.result.frames = player.frames_played();
  outcome.left = player.left();
  outcome.ran_out = player.ran_out();
  session.running = false;
  hub.end_replay_record();
  kit.kit_set_rand_state(random_before);
  hub.color_bag().set_state(colours_before);
  hub.shape_bag().set_state(shapes_before);
  return outcome;
}

bool record_matches_result(const Replay& replay) {
  if (replay.record.empty()) return true;
  if (replay.record.size() != record_group_size(replay.mode)) return false;
  SaveRecord save;
  // Only the mode's group is copied into a fresh SaveRecord, so the record's own accessors can
  // read its figures.
  std::memcpy(save.bytes().data() + record_group_offset(replay.mode), replay.record.data(),
              replay.record.size());
  const GameResult& r = replay.result;
  switch (replay.mode) {
    case 0: {
      const ModeARecord a = save.mode_a();
      return a.level == r.level && a.blocks == r.block && a.score == r.score && a.chain == r.chain;
    }
    case 1: {
      const ModeBRecord b = save.mode_b();
      // Compared bit for bit, as same_as does, so a par of 0.0 and one of -0.0 do not match.
      return std::memcmp(&b.par, &r.par, sizeof b.par) == 0 && b.blocks == r.block;
    }
    // Any mode but 0 and 1 is read as mode C.
    default: {
      const ModeCRecord c = save.mode_c();
      return c.level == r.level && c.blocks == r.block;
    }
  }
}

bool replay_reproduced(const Replay& replay, const ReplayOutcome& outcome) {
  return outcome.played && !outcome.ran_out && !outcome.left &&
         outcome.result.same_as(replay.result) && record_matches_result(replay);
}

bool load_best_replay(const SaveRecord& save, int mode, Replay& replay) {
  Replay loaded;
  std::string why;
  if (load_replay(best_replay_path(mode), loaded, why) != ReplayLoad::loaded) return false;
  // The replay must name exactly the group the current save record holds, so one from an older
  // best, or one naming no record, is turned down.
  if (loaded.mode != mode || loaded.record != record_group(save, mode)) return false;
  if (!record_matches_result(loaded)) return false;
  replay = std::move(loaded);
  return true;
}

bool load_demo_replay(int mode, Replay& replay) {
  Replay loaded;
  std::string why;
  if (load_replay(demo_replay_path(mode), loaded, why) != ReplayLoad::loaded) return false;
  if (loaded.mode != mode || !loaded.record.empty()) return false;
  replay = std::move(loaded);
  return true;
}

bool load_watched_replay(const SaveRecord& save, int mode, Replay& replay) {
  return load_best_replay(save, mode, replay) || load_demo_replay(mode, replay);
}

void report_game_end(Loop& mode_scene, GameEnding ending) {
  GameSession& session = app_hub(mode_scene).game_session();
  if (!session.running || session.ended) return;
  session.ended = true;
  GameResult& r = session.result;
  r.ending = ending;
  r.level = int_of(mode_scene, "level");
  r.block = int_of(mode_scene, "block");
  r.score = int_of(mode_scene, "score");
  r.chain = int_of(mode_scene, "chain");
  // A scene without par leaves 0.0, GameResult's default, so results of such modes still compare
  // equal.
  r.par = mode_scene.has("par") ? mode_scene.get_real("par") : 0.0;
}

void draw_replay_tag(Obj& scene) {
  Data& hub = app_hub(scene);
  if (!hub.game_session().running || !hub.game_session().watching) return;
  Kit& kit = game_kit(scene);
  Obj tag(&game_scene(scene), "", "default", nullptr, tag_left, tag_top, tag_width, tag_height,
          0.0);
  // The backing box is drawn with blending set to 160 out of 255, then the blend is put back to
  // (0, 255) before the text and for everything drawn later.
  kit.kit_set_blend(1, 160);
  tag.draw_shape_as(0, kit.kit_get_color(0, 0, 0), true);
  kit.kit_set_blend(0, 255);
  tag.font_text_format("12e", kit.kit_get_color(255, 255, 255), "%s", "REPLAY");
}

}  // namespace vertil
