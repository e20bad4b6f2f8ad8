// printf-style formatting into the fixed 256-byte buffer that text drawing
// uses. A longer result is cut at 255 bytes rather than written past the
// buffer: the game's formatted texts are short numbers and labels, so a cut
// only ever shows up with corrupt data (say a huge record value).
#pragma once

#include <cstdarg>
#include <string>

namespace vertil {

// Capacity of the buffer in bytes, terminator included.
inline constexpr int format_buffer_size = 256;

std::string format_text_v(const char* format, std::va_list args);
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vertil
