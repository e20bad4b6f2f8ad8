/*
 * Turns held keys and pad buttons into pad bits through fourteen binding lines plus two fixed key
 * tables, and converts key numbers to and from labels that files can store. key_bits tries the
 * menu table first when reading for a menu, then every binding line, then the keypad table.
 * key_label builds names from number ranges, then the named table, and falls back to "Key N".
 * key_of_label inverts it by parsing "Key N" or by comparing the label with every other key's
 * label.
 */
#include "platform/pad_bindings.h"

#include "platform/kit.h"

#include <cctype>
#include <charconv>

namespace vertil {

namespace {

// A key and the pad bits it gives regardless of the bindings.
struct FixedKey {
  int key;
  int bits;
};

// Used only when no binding line holds the key.
constexpr FixedKey keypad_keys[] = {{key::keypad_2, pad::down},
                                    {key::keypad_4, pad::left},
                                    {key::keypad_6, pad::right},
                                    {key::keypad_8, pad::up}};

// Read for a menu, these win over whatever lines hold the same keys.
constexpr FixedKey menu_keys[] = {{key::down, pad::down},          {key::left, pad::left},
                                  {key::right, pad::right},        {key::up, pad::up},
                                  {key::return_key, pad::button1}, {key::escape, pad::button9}};

// Returns 0 for a key not in the table; callers take 0 as "not fixed".
int fixed_bits(const auto& table, int key) {
  for (const FixedKey& fixed : table) {
    if (fixed.key == key) return fixed.bits;
  }
  return 0;
}

struct NamedKey {
  int key;
  const char* name;
};

// Names of the keys that are not letters, digits, F keys or keypad digits
// (those are made from their number).
constexpr NamedKey named_keys[] = {
    {40, "Return"},     {41, "Escape"},      {42, "Backspace"},
    {43, "Tab"},        {44, "Space"},       {45, "-"},
    {46, "="},          {47, "["},           {48, "]"},
    {49, "\\"},         {51, ";"},           {52, "'"},
    {53, "`"},          {54, ","},           {55, "."},
    {56, "/"},          {57, "CapsLock"},    {70, "PrintScreen"},
    {71, "ScrollLock"}, {72, "Pause"},       {73, "Insert"},
    {74, "Home"},       {75, "PageUp"},      {76, "Delete"},
    {77, "End"},        {78, "PageDown"},    {79, "Right"},
    {80, "Left"},       {81, "Down"},        {82, "Up"},
    {83, "Numlock"},    {84, "Keypad /"},    {85, "Keypad *"},
    {86, "Keypad -"},   {87, "Keypad +"},    {88, "Keypad Enter"},
    {99, "Keypad ."},   {100, "<"},          {101, "Menu"},
    {224, "Left Ctrl"}, {225, "Left Shift"}, {226, "Left Alt"},
    {227, "Left GUI"},  {228, "Right Ctrl"}, {229, "Right Shift"},
    {230, "Right Alt"}, {231, "Right GUI"},
};

// Ranges of keys whose labels are made from their number.
constexpr int first_letter = 4;  // A
constexpr int last_letter = 29;  // Z
constexpr int first_digit = 30;  // 1 ... 9, then 0
constexpr int last_digit = 39;   // 0
constexpr int first_f_key = 58;  // F1 ... F12
constexpr int last_f_key = 69;
constexpr int first_keypad_digit = 89;  // Keypad 1 ... 9, then 0
constexpr int last_keypad_digit = 98;

// The form key_label gives keys without a name; key_of_label parses it back.
const char unnamed_prefix[] = "Key ";

// Lengths must agree; the letters compare ignoring ASCII case.
bool same_letters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

PadBindings default_pad_bindings() {
  // In line order: the four directions, then the keys of buttons 1 to 10.
  constexpr int keys[pad_line_count] = {key::down, key::left, key::right,  key::up,   key::z,
                                        key::x,    key::c,    key::a,      key::s,    key::d,
                                        key::q,    key::w,    key::escape, key::space};
  constexpr int first_button_line = 4;
  PadBindings bindings{};
  for (int line = 0; line < pad_line_count; ++line) {
    bindings[line].key = keys[line];
    bindings[line].button = line >= first_button_line ? line - first_button_line + 1 : 0;
  }
  return bindings;
}

// Key 0 gives nothing even though unbound lines hold key 0.
int key_bits(const PadBindings& bindings, int key, bool menu) {
  if (key == key::none) return 0;
  if (menu) {
    const int fixed = fixed_bits(menu_keys, key);
    if (fixed != 0) return fixed;
  }
  int bits = 0;
  for (int line = 0; line < pad_line_count; ++line) {
    if (bindings[line].key == key) bits |= 1 << line;
  }
  return bits != 0 ? bits : fixed_bits(keypad_keys, key);
}

int pad_button_bits(const PadBindings& bindings, int button) {
  // Without this, button 0 would match every line that has no button.
  if (button == 0) return 0;
  int bits = 0;
  for (int line = 0; line < pad_line_count; ++line) {
    if (bindings[line].button == button) bits |= 1 << line;
  }
  return bits;
}

std::string key_label(int key) {
  // Zero, negative numbers and numbers above key::last get "".
  if (key < 1 || key > key::last) return "";
  if (key >= first_letter && key <= last_letter) {
    return std::string(1, static_cast<char>('A' + key - first_letter));
  }
  if (key >= first_digit && key <= last_digit) {
    // Key 30 gives '1'; key 39 gives (9 + 1) % 10, which is '0'.
    return std::string(1, static_cast<char>('0' + (key - first_digit + 1) % 10));
  }
  // Appended rather than built with operator+: GCC 12 at -O2 warns falsely
  // (-Wrestrict) on a literal prepended to a temporary string.
  if (key >= first_f_key && key <= last_f_key) {
    return std::string("F").append(std::to_string(key - first_f_key + 1));
  }
  if (key >= first_keypad_digit && key <= last_keypad_digit) {
    // Key 98 gives "Keypad 0" by the same wrap.
    return std::string("Keypad ").append(std::to_string((key - first_keypad_digit + 1) % 10));
  }
  for (const NamedKey& named : named_keys) {
    if (named.key == key) return named.name;
  }
  // Key 200, in no range and not named, gives "Key 200".
  return std::string(unnamed_prefix).append(std::to_string(key));
}

int key_of_label(std::string_view label) {
  const std::string_view prefix(unnamed_prefix);
  // The prefix is matched in any case, and the label must have something after it.
  if (label.size() > prefix.size() && same_letters(label.substr(0, prefix.size()), prefix)) {
    const std::string_view digits = label.substr(prefix.size());
    int key = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), key);
    // Labels with a leading '0' or '+', such as "Key 07", give 0, and so does anything beyond
    // key::last or with trailing characters.
    if (error == std::errc() && end == digits.data() + digits.size() && key >= 1 &&
        key <= key::last && digits.front() != '0' && digits.front() != '+') {
      return key;
    }
    return 0;
  }
  // Every name is some key's label, so the labels are the index.
  for (int key = 1; key <= key::last; ++key) {
    // Up to key::last labels are built per call, so this is a linear scan.
    const std::string name = key_label(key);
    // Labels of the "Key N" form were handled by the prefix branch above.
    if (name.compare(0, prefix.size(), prefix) == 0) continue;
    if (same_letters(name, label)) return key;
  }
  return 0;
}

}  // namespace vertil
