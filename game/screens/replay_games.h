// Starting a play mode's scene: recorded when the player plays it, fed from
// a replay when it is watched, verified or dumped.
//
// To record a game the way the menu does (a runner playing on its own, for
// instance), start the mode with play_recorded_game from a scene whose
// "difficulty" holds the difficulty; the replays land in data/replays/ as
// described in replay_files.h. To play one back, load it (load_replay) and
// hand it to play_replay; replay_reproduced tells whether it played as it
// was recorded.
#pragma once

#include "engine/obj.h"
#include "game/screens/replay.h"
#include "game/screens/replay_feeds.h"

namespace vertil {

class Loop;

// The scene callback of mode 0, 1 or 2; null for any other.
Callback mode_scene_for(int mode);

// Runs the mode's scene as a child of `starter`, reading the live pad
// through a recorder. Afterwards the game is kept as the mode's last replay,
// and as its best replay too when its result became the mode's best record
// in the save file. A replay that cannot be stored loses nothing else (the
// first failure of a run is told on standard error and in the log); a game
// longer than max_replay_frames is not kept.
void play_recorded_game(Loop& starter, int mode);

struct ReplayOutcome {
  // As the replayed game ended; its frames are those it was handed.
  GameResult result;
  bool played = false;   // false: the bags would not take the replay's state
  bool left = false;     // a watcher left with button 9 or 2
  bool ran_out = false;  // the game wanted more frames than were recorded
};

// Plays the replay's game as a child of `host`, from the random state,
// bags, difficulty and save record it started with; records no result and
// stores nothing. Afterwards the random state, the bags and the save record
// in memory are put back as they were, so the next game played gets what it
// would have got without the replay.
ReplayOutcome play_replay(Loop& host, const Replay& replay, ReplayPlayer::Audience audience);

// The replay played as recorded: the same result in the same frames, and,
// when it names a best record, that record's figures are its result's.
bool replay_reproduced(const Replay& replay, const ReplayOutcome& outcome);
// The figures of the best record a replay names equal its recorded result
// (true when it names none).
bool record_matches_result(const Replay& replay);

// The mode's best replay, when it is there, can be played, and names the
// very record the save record holds for the mode; false otherwise (a missing,
// damaged or stale replay alike).
bool load_best_replay(const SaveRecord& save, int mode, Replay& replay);

// The mode's demo (demo_replay_path), when it is there, can be played, is a
// game of that mode and names no best record: a demo stands for nobody's
// record, so one that names a record is refused rather than taken for the
// player's; it is checked against its own result only, by playing it
// (replay_reproduced). False otherwise.
bool load_demo_replay(int mode, Replay& replay);

// What the title menu shows for the mode: the player's best replay
// (load_best_replay), or the demo when there is no best one that can be
// played. False when neither can.
bool load_watched_replay(const SaveRecord& save, int mode, Replay& replay);

// Called by the mode scene once its game has ended (the end screen or the
// pause menu has returned) or, failing that, when the scene finishes: the
// session keeps the scene's totals and the ending. Later calls change
// nothing.
void report_game_end(Loop& mode_scene, GameEnding ending);

// The small "REPLAY" tag, drawn while a watched replay plays; nothing
// otherwise.
void draw_replay_tag(Obj& scene);

}  // namespace vertil
