// The difficulty screen shown before mode A. It answers through the menu
// scene's "setting_flag" (1 confirmed, 0 cancelled) and "difficulty".
#pragma once

namespace vertil {

class Obj;

void difficulty_scene(Obj& scene);
void difficulty_item(Obj& item);

}  // namespace vertil
