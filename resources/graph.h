// One kit image handle with its size. A Graph does not own its image:
// copies share the handle and destroying one leaves the kit image alone
// (the kit releases every image when it ends).
#pragma once

#include <string>

namespace vertil {

class Kit;

class Graph {
 public:
  Graph() = default;
  Graph(int handle, int width, int height) : handle_(handle), width_(width), height_(height) {}
  virtual ~Graph() = default;
  Graph(const Graph&) = default;
  Graph& operator=(const Graph&) = default;

  // Loads the whole file as one image; the size is filled when the kit
  // gave a handle. Returns the handle (-1 when the file cannot be read).
  virtual int load(Kit& kit, const std::string& path);
  virtual Graph& set(int handle, int width, int height);
  virtual int handle() const { return handle_; }
  virtual int width() const { return width_; }
  virtual int height() const { return height_; }
  virtual int release(Kit& kit);

 private:
  int handle_ = 0;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace vertil
