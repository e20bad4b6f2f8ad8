// An ascending set of object ids held in one flat vector: ids are small,
// sets are short, and the walks ask for "the k-th smallest" and "the next
// one after" far more often than they insert.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace vertil {

class IdSet {
 public:
  // True when the id was not there before.
  bool insert(int id) {
    auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (it != ids_.end() && *it == id) return false;
    ids_.insert(it, id);
    return true;
  }
  // True when the id was there.
  bool erase(int id) {
    auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
    if (it == ids_.end() || *it != id) return false;
    ids_.erase(it);
    return true;
  }
  bool contains(int id) const { return std::binary_search(ids_.begin(), ids_.end(), id); }
  std::size_t size() const { return ids_.size(); }
  bool empty() const { return ids_.empty(); }
  void clear() { ids_.clear(); }
  // The k-th smallest id, or -1 when k is out of range.
  int at(std::size_t k) const { return k < ids_.size() ? ids_[k] : -1; }
  // The smallest id greater than `after`, or -1. Lets a walk survive
  // insertions and removals made by the callbacks it calls.
  int next_after(int after) const {
    auto it = std::upper_bound(ids_.begin(), ids_.end(), after);
    return it == ids_.end() ? -1 : *it;
  }
  const std::vector<int>& ids() const { return ids_; }

 private:
  std::vector<int> ids_;
};

}  // namespace vertil
