// The three ways the damaged-installation tests break a data file.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "tests/resources/fixture_files.h"

namespace vertil::testing {

enum class Damage { removed, truncated, garbled };

// Cut short to fewer bytes than any of the formats' headers; overwritten
// with the same number of bytes, none of them what was there.
inline void damage(const std::filesystem::path& file, Damage how) {
  switch (how) {
    case Damage::removed:
      ASSERT_TRUE(std::filesystem::remove(file)) << file;
      break;
    case Damage::truncated:
      std::filesystem::resize_file(file, 24);
      break;
    case Damage::garbled: {
      std::vector<unsigned char> bytes = test::read_bytes(file);
      ASSERT_FALSE(bytes.empty()) << file;
      // A mask that is never zero changes every byte.
      for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<unsigned char>(bytes[i] ^ (1 + (i * 37 + 0x5A) % 255));
      }
      test::write_bytes(file, bytes);
      break;
    }
  }
}

}  // namespace vertil::testing
