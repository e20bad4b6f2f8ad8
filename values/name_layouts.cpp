/*
 * Keeps one process-wide registry, guarded by a mutex, that remembers each (layout, name) step, so
 * repeating a step returns the number it got the first time.
 */
#include "values/name_layouts.h"

#include <cstring>
#include <mutex>
#include <string>
#include <unordered_map>

namespace vertil::name_layouts {

namespace {

struct Registry {
  std::mutex lock;
  // Key: the four bytes of the layout, then the name.
  std::unordered_map<std::string, std::uint32_t> next;
  // Counting starts at 1 because 0 is already the empty layout.
  std::uint32_t handed_out = 1;  // the empty layout
};

Registry& registry() {
  static Registry r;
  return r;
}

}  // namespace

std::uint32_t after_insert(std::uint32_t layout, std::string_view name) {
  if (layout == no_layout) return no_layout;
  // Putting the fixed-width layout bytes first means no other pair of layout and name can build
  // the same key.
  std::string key(sizeof layout + name.size(), '\0');
  std::memcpy(key.data(), &layout, sizeof layout);
  std::memcpy(key.data() + sizeof layout, name.data(), name.size());
  Registry& r = registry();
  const std::lock_guard<std::mutex> hold(r.lock);
  if (auto it = r.next.find(key); it != r.next.end()) return it->second;
  // Known steps are still answered past the limit; only new ones get no_layout.
  if (r.handed_out >= max_layouts) return no_layout;
  const std::uint32_t made = r.handed_out++;
  r.next.emplace(std::move(key), made);
  return made;
}

std::uint32_t count() {
  Registry& r = registry();
  const std::lock_guard<std::mutex> hold(r.lock);
  return r.handed_out;
}

}  // namespace vertil::name_layouts
