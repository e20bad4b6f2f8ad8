// What a play mode's scene is made of: its music, its windows, the well
// built from its text map, the preview, the arrow and the panels.
#pragma once

#include <array>

#include "game/rules/mode.h"

namespace vertil {

class Obj;
class Cwindow;
class Loop;

// The well, row 0 first: every '#' is an invisible wall cell of 32 x 32
// pixels. The stage background shows what the player sees of it.
inline constexpr std::array<const char*, 15> well_map = {
    "    #    #    ", "#####    #####", "#            #", "#            #", "#            #",
    "#            #", "#            #", "#            #", "#            #", "#            #",
    "#            #", "#            #", "#            #", "#            #", "##############"};
inline constexpr double well_cell = 32.0;
inline constexpr double stage_width = 448.0;
inline constexpr double stage_height = 480.0;
// The inside of the well, 12 x 12 cells: what mode B's fill is measured on.
inline constexpr double well_area = 147456.0;

// Starts the mode's music and opens "stage", "stagemini" and (except in
// mode B) "stageinfo".
template <Mode M>
void build_mode_windows(Loop& scene);

// The walls, the arrow, the next-piece preview and mode B's fill display;
// then flushes them in and sets the stage's scroll bounds.
template <Mode M>
void build_stage_objects(Cwindow& stage);

// The level, block, score (mode A) and chain displays.
template <Mode M>
void build_stageinfo_objects(Cwindow& info);

}  // namespace vertil
