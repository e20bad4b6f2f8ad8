// Numbers for the lists of names a table of variables can hold, so that a
// variable name can remember where it was in "every table of this list of
// names" instead of in one table (see values/var_name.h).
//
// A table of no names has layout 0. Inserting a name into a table of layout
// L gives it the layout after_insert(L, name): the same number for every
// table and every thread that inserts that name into a table of layout L.
// So two tables with the same layout were built by inserting the same names
// in the same order from empty, and, kept sorted by name, hold the same
// name at every place. Tables of the same names built in another order may
// get other numbers; that costs a lookup, never a wrong answer.
//
// The numbers are kept for the program's whole run. After max_layouts of
// them no new one is handed out: after_insert answers no_layout, and so does
// every insert into a table of no_layout, which matches nothing.
#pragma once

#include <cstdint>
#include <string_view>

namespace vertil::name_layouts {

inline constexpr std::uint32_t empty = 0;
inline constexpr std::uint32_t no_layout = UINT32_MAX;
inline constexpr std::uint32_t max_layouts = 1u << 20;

// The layout of a table of that layout once the name, absent from it, has
// been inserted. Thread-safe.
std::uint32_t after_insert(std::uint32_t layout, std::string_view name);

// How many layouts have been handed out (for tests of the limit).
std::uint32_t count();

}  // namespace vertil::name_layouts
