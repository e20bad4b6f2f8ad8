// The controls screen, opened from the options screen with button 3: a row
// per binding line (down, left, right, up, buttons 1 to 10) showing its key
// by the name the player's keyboard layout gives it and its pad button,
// then "Default" and "Back".
//
// Up and down move the highlight. Button 1 on a binding row waits for a
// key or a pad button: the first one pressed is bound to that row (taken
// from the row that had it, which gets this row's old one in exchange);
// Escape while waiting cancels that one change. Button 1 on "Default"
// brings back the default bindings. Leaving ("Back" with button 1, or
// button 9 outside the wait) stores the bindings in the controls file.
// Each change reaches the kit at once; the fixed menu keys (the arrows,
// Return, Escape) work whatever is bound.
#pragma once

#include "platform/kit.h"

namespace vertil {

class Obj;

void controls_scene(Obj& scene);

// Binds the key (pad button) to the line. Another line that held it gets
// the line's previous key (button) in exchange; binding a line to what it
// holds changes nothing.
void bind_key(PadBindings& bindings, int line, int key);
void bind_pad_button(PadBindings& bindings, int line, int button);

}  // namespace vertil
