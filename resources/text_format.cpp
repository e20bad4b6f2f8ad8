/*
 * The string is built from the terminated buffer, not from written, which exceeds 255 when the
 * text is cut. A negative result gives an empty string.
 */
#include "resources/text_format.h"

#include <cstdio>

namespace vertil {

std::string format_text_v(const char* format, std::va_list args) {
  char buffer[format_buffer_size];
  const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (written < 0) return {};
  return std::string(buffer);
}

std::string format_text(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = format_text_v(format, args);
  va_end(args);
  return text;
}

}  // namespace vertil
