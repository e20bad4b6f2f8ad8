// The named font table. Drawing with or measuring an unregistered name does
// nothing: draws give -1, measures 0.
#pragma once

#include <map>
#include <string>

#include "resources/font.h"
#include "resources/text_format.h"

namespace vertil {

class Kit;

class Fonts {
 public:
  explicit Fonts(Kit& kit) : kit_(&kit) {}
  virtual ~Fonts() = default;

  // Creates and registers the font when the name is free; either way
  // returns the font registered under the name (an existing one is left
  // exactly as it was).
  virtual Font& create(const std::string& name, const std::string& face, int size, int thickness,
                       int type);
  // Capacity of the formatting buffer in bytes, terminator included.
  virtual int format_length() const { return format_buffer_size; }
  virtual Font* find_font(const std::string& name);
  virtual int draw_text(const std::string& name, int x, int y, int colour, const std::string& text);
  virtual int text_width(const std::string& name, const std::string& text);
  virtual int size(const std::string& name);
  // printf-style; texts longer than format_length() - 1 bytes are cut.
  virtual int draw_format(const std::string& name, int x, int y, int colour, const char* format,
                          ...) __attribute__((format(printf, 6, 7)));
  virtual int width_format(const std::string& name, const char* format, ...)
      __attribute__((format(printf, 3, 4)));

  int count() const { return static_cast<int>(fonts_.size()); }

 private:
  Kit* kit_;
  std::map<std::string, Font, std::less<>> fonts_;
};

}  // namespace vertil
