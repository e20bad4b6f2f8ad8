// A number naming one state of one table (the pictures by name, a scene's
// windows, a partition's cells) among every table of the process. A table takes a new one when it
// is made, copied into, or changed in a way that moves or replaces its
// entries, so that whoever remembered where an entry was found can tell, by
// one comparison, that the place is still the entry's. No two states share a
// stamp, whichever table they belong to; 0 is never a stamp.
#pragma once

#include <cstdint>

namespace vertil {

class TableStamp {
 public:
  TableStamp() : value_(next()) {}
  // A copy is another table: a stamp of its own.
  TableStamp(const TableStamp&) : value_(next()) {}
  TableStamp& operator=(const TableStamp&) {
    value_ = next();
    return *this;
  }
  ~TableStamp() = default;

  void renew() { value_ = next(); }
  std::uint64_t value() const { return value_; }

 private:
  // Process-wide and thread-safe.
  static std::uint64_t next();

  std::uint64_t value_;
};

}  // namespace vertil
