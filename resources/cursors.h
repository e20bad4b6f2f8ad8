// Mouse cursors by name, taken from the platform's shared cursors, and the
// name of the cursor currently shown.
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace vertil {

class Kit;

class Cursor {
 public:
  virtual ~Cursor() = default;
  // The shared cursor of that name ("arrow", "hand", "ibeam", "wait",
  // "crosshair"); false when the platform has none.
  virtual bool load(Kit& kit, const std::string& system_name);
  // Shows the cursor over the main window; false without a cursor or when
  // the kit refuses it.
  virtual bool apply(Kit& kit) const;
  std::intptr_t handle() const { return handle_; }

 private:
  std::intptr_t handle_ = 0;
};

class Cursors {
 public:
  explicit Cursors(Kit& kit) : kit_(&kit) {}
  virtual ~Cursors() = default;

  // Registers the shared cursor system_name under name (under system_name
  // itself when name is empty). False when the key is taken or there is no
  // such cursor.
  virtual bool add(const std::string& system_name, const std::string& name = "");
  // 1 at once when the name is already the current cursor; 0 when it is
  // not registered; otherwise whether showing it worked, and on success it
  // becomes the current one.
  virtual int select(const std::string& name);

  const std::string& current() const { return current_; }
  int count() const { return static_cast<int>(cursors_.size()); }

 private:
  Kit* kit_;
  std::map<std::string, Cursor, std::less<>> cursors_;
  std::string current_;
};

}  // namespace vertil
