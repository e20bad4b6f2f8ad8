/*
 * Tests the key and pad bindings. default_pad_bindings feeds key_bits, which turns a key into pad
 * bits, with a menu flag under which some keys keep fixed meanings; pad_button_bits turns pad
 * buttons 1 to 10 into bits; key_label and key_of_label convert every key code to a label and
 * back. The last test drives a HeadlessKit through frames: held keys and buttons become pad state
 * through the bindings set on it, and new presses are queued only by ProcessMessage and then taken
 * one at a time.
 */
#include "platform/pad_bindings.h"

#include <gtest/gtest.h>

#include "platform/headless_kit.h"
#include "platform/kit.h"

namespace vertil {
namespace {

// The keys the game has always read, and the bits they gave.
struct KeyCase {
  const char* label;
  int key;
  bool menu;
  int bits;
};

// Return gives nothing in play but button1 in a menu; key 5 has no default binding, so it gives 0.
const KeyCase default_cases[] = {
    {"down arrow", key::down, false, pad::down},
    {"left arrow", key::left, false, pad::left},
    {"right arrow", key::right, false, pad::right},
    {"up arrow", key::up, false, pad::up},
    {"keypad 2", key::keypad_2, false, pad::down},
    {"keypad 4", key::keypad_4, false, pad::left},
    {"keypad 6", key::keypad_6, false, pad::right},
    {"keypad 8", key::keypad_8, false, pad::up},
    {"Z", key::z, false, pad::button1},
    {"X", key::x, false, pad::button2},
    {"C", key::c, false, pad::button3},
    {"A", key::a, false, pad::button4},
    {"S", key::s, false, pad::button5},
    {"D", key::d, false, pad::button6},
    {"Q", key::q, false, pad::button7},
    {"W", key::w, false, pad::button8},
    {"Escape", key::escape, false, pad::button9},
    {"Space", key::space, false, pad::button10},
    {"Return in play", key::return_key, false, 0},
    {"Return in a menu", key::return_key, true, pad::button1},
    {"an unread key", 5 /* B */, false, 0},
    {"no key", key::none, true, 0},
};

TEST(PadBindingsTest, TheDefaultsGiveTheBitsTheGameHasAlwaysRead) {
  const PadBindings bindings = default_pad_bindings();
  for (const KeyCase& c : default_cases) {
    EXPECT_EQ(key_bits(bindings, c.key, c.menu), c.bits) << c.label;
  }
  for (int button = 1; button <= 10; ++button) {
    // Pad button n gives 1 << (n + 3): button 1 gives 16 and button 10 gives 8192. Buttons 0 and
    // 11 are outside that range and give 0.
    EXPECT_EQ(pad_button_bits(bindings, button), 1 << (button + 3)) << "pad button " << button;
  }
  EXPECT_EQ(pad_button_bits(bindings, 11), 0);
  EXPECT_EQ(pad_button_bits(bindings, 0), 0);
}

TEST(PadBindingsTest, MenuKeysKeepTheirMeaningWhateverIsBound) {
  PadBindings bindings = default_pad_bindings();
  // Up arrow on button 1, Z on up; Escape on button 2, X nowhere; the
  // keypad's 4 on button 3.
  bindings[3].key = key::z;
  bindings[4].key = key::up;
  bindings[5].key = key::escape;
  bindings[12].key = key::none;
  bindings[6].key = key::keypad_4;

  // In a menu the arrows and Escape keep their fixed bits whatever is bound, while a key bound to
  // a direction (Z here) still works. In play, every key gives only what it is bound to, and
  // keypad 8 stays up because its entry was left alone.
  const KeyCase cases[] = {
      {"up arrow in play", key::up, false, pad::button1},
      {"up arrow in a menu", key::up, true, pad::up},
      {"Z in a menu", key::z, true, pad::up},
      {"Escape in play", key::escape, false, pad::button2},
      {"Escape in a menu", key::escape, true, pad::button9},
      {"X anywhere", key::x, false, 0},
      {"bound keypad 4", key::keypad_4, false, pad::button3},
      {"keypad 8 still up", key::keypad_8, false, pad::up},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(key_bits(bindings, c.key, c.menu), c.bits) << c.label;
}

TEST(PadBindingsTest, EveryKeyLabelReadsBackAsItsKey) {
  // Every code from 1 to key::last has a non-empty label that parses back to the same code.
  for (int key = 1; key <= key::last; ++key) {
    const std::string label = key_label(key);
    ASSERT_FALSE(label.empty()) << key;
    EXPECT_EQ(key_of_label(label), key) << label;
  }
  EXPECT_EQ(key_label(key::z), "Z");
  EXPECT_EQ(key_label(30), "1");
  EXPECT_EQ(key_label(39), "0");
  EXPECT_EQ(key_label(key::keypad_2), "Keypad 2");
  EXPECT_EQ(key_label(98), "Keypad 0");
  EXPECT_EQ(key_label(69), "F12");
  // A code with no name of its own gets "Key" and its number, which still parses back; 0 and codes
  // past key::last have no label.
  EXPECT_EQ(key_label(300), "Key 300");
  EXPECT_EQ(key_label(0), "");
  EXPECT_EQ(key_label(key::last + 1), "");
  EXPECT_EQ(key_of_label("z"), key::z) << "either case";
  EXPECT_EQ(key_of_label("left"), key::left);
  // Rejected: zero, an out-of-range number, a leading zero, a sign, no number, trailing
  // characters, and a name that is not a key.
  for (const char* wrong : {"", "Key 0", "Key 512", "Key 030", "Key +30", "Key", "ZZ", "Key 1x"}) {
    EXPECT_EQ(key_of_label(wrong), 0) << wrong;
  }
}

TEST(PadBindingsTest, TheHeadlessKitReadsHeldKeysThroughItsBindingsAndPressesWithEachFrame) {
  HeadlessKit kit;
  PadBindings bindings = default_pad_bindings();
  // Entry 4 now gives button1 for key 13 (J) and for pad button 12.
  bindings[4].key = 13;  // J on button 1
  bindings[4].button = 12;
  kit.kit_set_pad_bindings(bindings);
  kit.set_held_keys({13, key::return_key});
  kit.set_held_pad_buttons({12});
  // Presses are queued only when a frame's events are processed.
  EXPECT_EQ(kit.kit_take_pressed_key(), 0) << "presses come with the frame's events";
  ASSERT_EQ(kit.ProcessMessage(), 0);
  // J held gives button1, and so does pad button 12; Return gives nothing in play, and with the
  // menu flag it adds only the same button1 bit.
  EXPECT_EQ(kit.kit_get_pad_state(pad::keyboard_and_pad1), pad::button1);
  EXPECT_EQ(kit.kit_get_pad_state(pad::keyboard_and_pad1 | pad::menu_keys), pad::button1);
  EXPECT_EQ(kit.kit_get_pad_state(0x2), 0);
  // Presses come out in held order, one per call, and then 0.
  EXPECT_EQ(kit.kit_take_pressed_key(), 13);
  EXPECT_EQ(kit.kit_take_pressed_key(), key::return_key);
  EXPECT_EQ(kit.kit_take_pressed_key(), 0);
  EXPECT_EQ(kit.kit_take_pressed_pad_button(), 12);
  EXPECT_EQ(kit.kit_take_pressed_pad_button(), 0);
  // A key held over from the last frame is not pressed again.
  kit.set_held_keys({13, key::z});  // J still down: only Z is a new press
  ASSERT_EQ(kit.ProcessMessage(), 0);
  EXPECT_EQ(kit.kit_take_pressed_key(), key::z);
  EXPECT_EQ(kit.kit_take_pressed_key(), 0);
  EXPECT_EQ(kit.kit_key_name(13), "J");
}

}  // namespace
}  // namespace vertil
