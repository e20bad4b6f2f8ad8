// The application's resource hub: the shared tables of Core and the rules'
// piece table and random bags (GameHub), plus the save record, players that
// heed the player's sound options, and the start-up and shut-down sequences.
#pragma once

#include <string>

#include "game/rules/game_hub.h"
#include "game/screens/save_file.h"
#include "game/screens/save_record.h"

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

  SaveRecord& save_record() { return save_; }
  const SaveRecord& save_record() const { return save_; }

 private:
  void set_up_piece_tables();
  void load_images();
  void load_sounds();
  void load_music();
  void create_fonts();
  void add_colors();

  SaveRecord save_;
  SaveFile save_file_;
  bool told_save_file_unreadable_ = false;
};

}  // namespace vertil
