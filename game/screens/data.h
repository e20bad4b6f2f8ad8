// The application's resource hub: the shared tables of Core and the rules'
// piece table and random bags (GameHub), plus the save record, players that
// heed the player's sound options, and the start-up and shut-down sequences.
#pragma once

#include <string>

#include "game/rules/game_hub.h"
#include "game/screens/controls_file.h"
#include "game/screens/game_session.h"
#include "game/screens/save_file.h"
#include "game/screens/save_record.h"
#include "platform/kit.h"

namespace vertil {

class Data : public GameHub {
 public:
  explicit Data(Kit& kit) : GameHub(kit) {}

  // Sets up the kit and registers every resource. 0, or -1 when the kit
  // cannot start (nothing after kit_init is done then).
  virtual int start_up();
  // Releases the tune library, then ends the kit; the kit's result.
  virtual int shut_down();
  // Silent while the save record says music (or effects) off; tested at
  // every call, so a change does not stop what is already playing.
  virtual int play_music_if_on(const std::string& name, int play_type);
  int play_sound_if_on(const std::string& name, int play_type) override;
  // Replaces the record with the save file's (all zero without one, or with
  // one that cannot be read). 1 when the file was read.
  virtual int load_save();
  // Stamps the record with the local time and writes it to the save file.
  // 1 on success; a failure loses the change quietly, except that a save
  // file a load could not read is never replaced, and the first store that
  // leaves it says so on standard error and in the log.
  virtual int store_save();

  // The files start_up loads once the kit has started, and those of them
  // the menu's first frame draws, as start_up tells the kit before its
  // "Full Screen?" box.
  static ExpectedFiles expected_files();

  // Reads the player's controls file and hands its bindings to the kit (the
  // defaults without one). Every line it could not use is told on standard
  // error once, here; start_up calls it.
  void load_controls();
  // The bindings the kit reads now; setting them hands them to the kit at
  // once.
  const PadBindings& pad_bindings() const { return bindings_; }
  void set_pad_bindings(const PadBindings& bindings);
  // Writes the bindings held now to the controls file. 1, or 0 with the
  // reason on standard error and the old file whole.
  int store_controls();

  SaveRecord& save_record() { return save_; }
  const SaveRecord& save_record() const { return save_; }

  // While a replay plays, the save record in memory is the one its game
  // started with (the end screens compare against it), with the player's own
  // sound options; load_save gives that record again instead of reading the
  // file, and store_save stores nothing. end_replay_record puts the record
  // back as it was before.
  void begin_replay_record(const SaveRecord& start);
  void end_replay_record();
  bool is_replay_record() const { return replaying_; }

  // The game a mode scene runs now (see game_session.h).
  GameSession& game_session() { return session_; }
  // Whether a replay that could not be stored has been told of in this run.
  bool replay_failure_told() const { return replay_failure_told_; }
  void set_replay_failure_told() { replay_failure_told_ = true; }

 private:
  void set_up_piece_tables();
  void load_images();
  void load_sounds();
  void load_music();
  void create_fonts();
  void add_colors();

  SaveRecord save_;
  PadBindings bindings_ = default_pad_bindings();
  ControlsFile controls_file_;
  SaveFile save_file_;
  bool replaying_ = false;
  SaveRecord replay_record_;
  SaveRecord record_before_replay_;
  GameSession session_;
  bool replay_failure_told_ = false;
  bool told_save_file_unreadable_ = false;
};

}  // namespace vertil
