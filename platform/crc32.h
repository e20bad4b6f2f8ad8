// The CRC-32 that zlib, gzip and PNG use (polynomial 0xEDB88320, reflected,
// initial and final XOR 0xFFFFFFFF): the check value of the game's own
// files, so any other program can compute it with its zlib.
#pragma once

#include <cstdint>
#include <string_view>

namespace vertil {

// CRC-32 of the bytes; 0 for none. "123456789" gives 0xCBF43926.
std::uint32_t crc32_of(std::string_view bytes);

}  // namespace vertil
