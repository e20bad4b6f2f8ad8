// Function entries by name: an object whose callback pointer is null but
// whose callback name is set runs the function registered under that name.
#pragma once

#include <map>
#include <string>

#include "values/values.h"

namespace vertil {

class Obj;
using Callback = void (*)(Obj&);

class Func : public Values {
 public:
  void set_handler(Callback f) { handler_ = f; }
  Callback handler() const { return handler_; }

 private:
  Callback handler_ = nullptr;
};

class Funcs {
 public:
  // Inserts a copy when the name is absent.
  void add(const std::string& name, const Func& func) { funcs_.emplace(name, func); }
  // The entry, or null.
  Func* find_func(const std::string& name) {
    auto it = funcs_.find(name);
    return it == funcs_.end() ? nullptr : &it->second;
  }
  // The entry's handler, or null when the name is not registered.
  Callback handler(const std::string& name) const {
    auto it = funcs_.find(name);
    return it == funcs_.end() ? nullptr : it->second.handler();
  }

 private:
  std::map<std::string, Func, std::less<>> funcs_;
};

}  // namespace vertil
