// The named colour table: kit colour values by name. An unregistered name
// reads as 0 and is not added.
#pragma once

#include <map>
#include <string>

namespace vertil {

class Kit;

struct Color {
  int value = 0;
};

class Colors {
 public:
  explicit Colors(Kit& kit) : kit_(&kit) {}
  virtual ~Colors() = default;

  virtual void add_value(const std::string& name, int value);
  virtual void add_rgb(const std::string& name, int red, int green, int blue);
  virtual int value(const std::string& name) const;
  virtual Color* find_color(const std::string& name);

  int count() const { return static_cast<int>(colors_.size()); }

 private:
  Kit* kit_;
  std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace vertil
