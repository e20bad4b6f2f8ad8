// Which key and which pad button give each pad bit, and the names of keys.
//
// Keys are numbered by their position on the keyboard (the USB usage ids of
// the keys, whatever letter the player's layout prints on them): key 29 is
// the first letter key of the bottom row, labelled Z on QWERTY, W on AZERTY
// and Y on QWERTZ. Pad buttons are numbered from 1 as the kit reads
// them (pad button n gives bit 1 << (n + 3) by default).
//
// A binding line per pad bit: line i gives bit 1 << i (down, left, right,
// up, then buttons 1 to 10). Each line holds at most one key and one pad
// button; 0 is none. The pad's stick and d-pad always give the four
// directions.
//
// Besides the bindings, two sets of keys are fixed:
//  - keypad 2, 4, 6 and 8 give down, left, right and up while no line holds
//    them;
//  - read for a menu (pad::menu_keys in the input type), the arrow keys give
//    their directions, Return button 1 and Escape button 9 whatever lines
//    hold them, so a player can always find their way back through the
//    menus.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace vertil {

namespace key {
inline constexpr int none = 0;
inline constexpr int a = 4;
inline constexpr int c = 6;
inline constexpr int d = 7;
inline constexpr int q = 20;
inline constexpr int s = 22;
inline constexpr int w = 26;
inline constexpr int x = 27;
inline constexpr int z = 29;
inline constexpr int return_key = 40;
inline constexpr int escape = 41;
inline constexpr int space = 44;
inline constexpr int right = 79;
inline constexpr int left = 80;
inline constexpr int down = 81;
inline constexpr int up = 82;
inline constexpr int keypad_2 = 90;
inline constexpr int keypad_4 = 92;
inline constexpr int keypad_6 = 94;
inline constexpr int keypad_8 = 96;
// Key numbers run from 1 to this.
inline constexpr int last = 511;
}  // namespace key

// Pad buttons run from 1 to this.
inline constexpr int last_pad_button = 24;

struct PadBinding {
  int key = key::none;
  int button = 0;  // pad button number, 0 for none
  bool operator==(const PadBinding&) const = default;
};

inline constexpr int pad_line_count = 14;
using PadBindings = std::array<PadBinding, pad_line_count>;

// The bindings the game has always had: the arrows, Z X C A S D Q W,
// Escape and Space; pad buttons 1 to 10 on buttons 1 to 10.
PadBindings default_pad_bindings();

// The pad bits one held key gives (0 for a key no line holds and no fixed
// set has), read for a menu or not.
int key_bits(const PadBindings& bindings, int key, bool menu);
// The pad bits one held pad button gives.
int pad_button_bits(const PadBindings& bindings, int button);

// The key's name by its position on a US QWERTY keyboard ("Z", "Left",
// "Keypad 2", "Return"...), or "Key N" for keys without one; "" for 0 and
// numbers out of range. The same on every machine, so files can hold it.
std::string key_label(int key);
// The key whose key_label this is (letters in either case; "Key N" too);
// 0 when none is.
int key_of_label(std::string_view label);

}  // namespace vertil
