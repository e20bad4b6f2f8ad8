// A variable name that remembers where it was last found in a table.
//
// The rules read the same few names of every object of a kind, every frame,
// and objects of one kind carry the same names, so the place a name had in
// the last table looked at is almost always its place in the next one. A
// VarName keeps that place together with the layout of the table it was
// found in (values/name_layouts.h): in a table of the same layout the name
// is at that place for certain, and the lookup is one comparison of two
// numbers, no name compared. In a table of another layout the place is
// still tried first (one comparison of names), and only when the name is
// not there is the table searched; either way the place and layout are
// updated. Every lookup finds exactly the cell the plain name finds, and a
// place that is wrong, out of range or never set costs the search.
//
// Declare one per call site or per file, for the program's whole run:
//   constinit VarName dead_count{"dead_count"};
// The name must outlive it (a string literal). The remembered layout and
// place are the only things that change; they are kept together in one
// word with relaxed atomic operations, so tables in different threads may
// share one VarName.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "values/name_layouts.h"

namespace vertil {

class VarName {
 public:
  constexpr explicit VarName(std::string_view text) : text_(text) {}
  VarName(const VarName&) = delete;
  VarName& operator=(const VarName&) = delete;

  std::string_view text() const { return text_; }

  // Where the name was last found: the table's layout and the place in it.
  struct Kept {
    std::uint32_t layout;
    std::uint32_t place;
  };
  Kept kept() const {
    const std::uint64_t word = kept_.load(std::memory_order_relaxed);
    return Kept{static_cast<std::uint32_t>(word >> 32), static_cast<std::uint32_t>(word)};
  }
  void keep(std::uint32_t layout, std::size_t place) const {
    kept_.store(pack(layout, place), std::memory_order_relaxed);
  }

  // The place of the name in the table it was last found in; 0 before any.
  std::size_t place() const { return kept().place; }
  // A place to try first, in a table of no known layout.
  void set_place(std::size_t place) const { keep(name_layouts::no_layout, place); }

 private:
  static constexpr std::uint64_t pack(std::uint32_t layout, std::size_t place) {
    return (static_cast<std::uint64_t>(layout) << 32) | static_cast<std::uint32_t>(place);
  }

  std::string_view text_;
  mutable std::atomic<std::uint64_t> kept_{pack(name_layouts::no_layout, 0)};
};

}  // namespace vertil
