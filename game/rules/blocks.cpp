/*
 * Looks up a shape; the unsigned cast makes a negative index huge, so one test refuses both.
 */
#include "game/rules/blocks.h"

#include <stdexcept>

namespace vertil {

const Block& Blocks::at(int i) const {
  if (static_cast<unsigned>(i) >= blocks_.size()) throw std::out_of_range("vector:: at(size_t)");
  return blocks_[static_cast<std::size_t>(i)];
}

}  // namespace vertil
