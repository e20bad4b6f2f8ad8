/*
 * Keeps kit colour values in a map by name. Lookups through value and find_color never add a name.
 */
#include "resources/colors.h"

#include "platform/kit.h"

namespace vertil {

// emplace leaves an existing entry as it is, so a repeated name keeps its first value.
void Colors::add_value(const std::string& name, int value) {
  colors_.emplace(name, Color{value});
}

void Colors::add_rgb(const std::string& name, int red, int green, int blue) {
  // A name already present is kept, and the kit is not asked for the colour again.
  if (colors_.count(name) != 0) return;
  colors_.emplace(name, Color{kit_->kit_get_color(red, green, blue)});
}

int Colors::value(const std::string& name) const {
  const auto it = colors_.find(name);
  return it == colors_.end() ? 0 : it->second.value;
}

Color* Colors::find_color(const std::string& name) {
  auto it = colors_.find(name);
  return it == colors_.end() ? nullptr : &it->second;
}

}  // namespace vertil
