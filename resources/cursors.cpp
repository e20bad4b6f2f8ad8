/*
 * Loads named system cursors through the kit and switches between them by name. The selected name
 * is remembered, so selecting it again costs nothing.
 */
#include "resources/cursors.h"

#include "platform/kit.h"

namespace vertil {

bool Cursor::load(Kit& kit, const std::string& system_name) {
  handle_ = kit.kit_system_cursor(system_name);
  return handle_ != 0;
}

bool Cursor::apply(Kit& kit) const {
  if (handle_ == 0) return false;
  return kit.kit_set_cursor(handle_) == 0;
}

bool Cursors::add(const std::string& system_name, const std::string& name) {
  // An empty name files the cursor under its system name. A name already taken, or a cursor the
  // kit cannot give (handle 0), adds nothing.
  const std::string& key = name.empty() ? system_name : name;
  if (cursors_.count(key) != 0) return false;
  Cursor cursor;
  if (!cursor.load(*kit_, system_name)) return false;
  cursors_.emplace(key, cursor);
  return true;
}

int Cursors::select(const std::string& name) {
  // The current name returns 1 at once without asking the kit. current_ changes only when the kit
  // sets the cursor.
  if (name == current_) return 1;
  const auto it = cursors_.find(name);
  if (it == cursors_.end()) return 0;
  const bool applied = it->second.apply(*kit_);
  if (applied) current_ = name;
  return applied ? 1 : 0;
}

}  // namespace vertil
