/*
 * Stamps come from one process-wide atomic counter, and returning the incremented value makes the
 * first stamp 1.
 */
#include "resources/table_stamp.h"

#include <atomic>

namespace vertil {

std::uint64_t TableStamp::next() {
  static std::atomic<std::uint64_t> last{0};
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace vertil
