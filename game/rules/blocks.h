// The shape table: the nine piece shapes, indexed by what the shape bag
// hands out. A shape's name is also the name of its image, whose cells are
// the colour variants.
#pragma once

#include <string>
#include <vector>

namespace vertil {

class Block {
 public:
  Block(std::string name, int shape) : name_(std::move(name)), shape_(shape) {}
  const std::string& name() const { return name_; }
  // Outline kind: 0 rectangle, 1 circle, 7 upward triangle.
  int shape() const { return shape_; }

 private:
  std::string name_;
  int shape_;
};

class Blocks {
 public:
  void add(std::string name, int shape) { blocks_.emplace_back(std::move(name), shape); }
  // Throws std::out_of_range ("vector:: at(size_t)") when i is not below size().
  const Block& at(int i) const;
  int size() const { return static_cast<int>(blocks_.size()); }

 private:
  std::vector<Block> blocks_;
};

}  // namespace vertil
