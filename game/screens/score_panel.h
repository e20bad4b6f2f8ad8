// The best record of the chosen play mode, shown on the menu.
#pragma once

namespace vertil {

class Obj;

// Draws the panel of the menu scene's "mode" from the save record in
// memory; a mode without a record shows no panel.
void draw_score_panel(Obj& scene);

}  // namespace vertil
