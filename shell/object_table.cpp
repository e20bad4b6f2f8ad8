// The scene's object table: objects are queued on creation and destruction
// and the queues are applied together by flush(), so tables never change
// under the walks of a frame. Ids are indices; freed ids are reused
// smallest first.
#include <stdexcept>

#include "shell/loop.h"

namespace vertil {

namespace {
[[noreturn]] void throw_out_of_range() {
  throw std::out_of_range("vector:: at(size_t)");
}
}  // namespace

Obj& Loop::object(int id) {
  if (static_cast<std::size_t>(static_cast<unsigned>(id)) >= objects_.size()) throw_out_of_range();
  return objects_[static_cast<std::size_t>(id)];
}

void Loop::add_object(const Obj& object) {
  int id;
  if (free_ids_.empty()) {
    id = slot_count_++;
    objects_.push_back(object);
  } else {
    id = take_free_id();
    objects_[static_cast<std::size_t>(id)] = object;
  }
  Obj& o = objects_[static_cast<std::size_t>(id)];
  // Whatever registered under this id before, its cells are told: the
  // place now holds another object.
  o.set_table_place(this, id);
  note_changed(id);
  o.set_id(id);
  o.set_owner(this);
  o.footprint().set_partition(this);
  if (!o.layer().empty()) {
    if (Cwindow* w = window(o.window_name())) w->layers().put(o.layer(), id);
  }
  if (!o.label().empty()) labels_.add(o.label(), id);
  if (o.hittable()) hits_.insert(id);
  o.start();
}

void Loop::destroy_object(const Obj& object) {
  destroy_object_at(object.id());
}

void Loop::destroy_object_at(int id) {
  Obj& o = object(id);
  o.set_ended(true);
  destroy_queue_.push_back(id);
  o.leave_partition();
}

void Loop::flush() {
  if (!destroy_queue_.empty()) {
    const std::vector<int> queue = std::move(destroy_queue_);
    destroy_queue_.clear();
    for (int id : queue) {
      Obj& o = object(id);
      if (Cwindow* w = window(o.window_name())) w->layers().remove_id(id);
      labels_.remove_id(id);
      hits_.erase(id);
      if (o.ended()) {
        free_ids_.insert(id);
        o.clear();
      }
    }
  }

  // Objects queued by phase-0 callbacks during this step join the same
  // flush, after those queued before them.
  for (std::size_t i = 0; i < pending_.size(); ++i) {
    const Obj queued = pending_[i];
    add_object(queued);
  }
  pending_.clear();

  for (auto it = windows_.begin(); it != windows_.end();) {
    if (it->second.ended()) {
      it = windows_.erase(it);
      windows_changed();
    } else {
      ++it;
    }
  }
}

int Loop::take_free_id() {
  if (free_ids_.empty()) return -1;
  const int id = *free_ids_.begin();
  free_ids_.erase(free_ids_.begin());
  return id;
}

}  // namespace vertil
