/*
 * Holds a kit image handle and its size: load fetches both from the kit, set stores given values,
 * and release deletes the kit image.
 */
#include "resources/graph.h"

#include "platform/kit.h"

namespace vertil {

int Graph::load(Kit& kit, const std::string& path) {
  handle_ = kit.kit_load_image(path, 0);
  // The size is reset first, so a failed load or size query leaves 0 by 0.
  width_ = 0;
  height_ = 0;
  if (handle_ > 0) {
    int w = 0;
    int h = 0;
    if (kit.kit_get_image_size(handle_, w, h) == 0) {
      width_ = w;
      height_ = h;
    }
  }
  return handle_;
}

Graph& Graph::set(int handle, int width, int height) {
  handle_ = handle;
  width_ = width;
  height_ = height;
  return *this;
}

int Graph::release(Kit& kit) {
  return kit.kit_delete_image(handle_, 0);
}

}  // namespace vertil
