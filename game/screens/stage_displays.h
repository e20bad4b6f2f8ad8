// The panels beside the well: the quarter-scale miniature, the information
// panel with level, blocks, score and chain, and mode B's fill percentage.
#pragma once

#include "game/rules/mode.h"

namespace vertil {

class Obj;

// Draws the blocks (filled) and the piece (outline) of "stage" in black at a
// quarter of their size. Mode B also counts the blocks and their area here.
template <Mode M>
void stagemini_window(Obj& window);
// The panel picture over the whole screen, and its displays.
template <Mode M>
void stageinfo_window(Obj& window);

// "%d" of the scene's integer named by the object's "disp_name".
void value_display(Obj& display);
// "level", flashing red for "level_effect" frames after a level-up.
void level_display(Obj& display);
// "chain" and the bar of the chain timer; ends the chain when it runs out.
template <Mode M>
void chain_display(Obj& display);
// Mode B's "par": the percentage of the well covered.
void par_display(Obj& display);

}  // namespace vertil
