// The scene as the layers below the frame loop see it. Objects reach their
// window, the hub and the other objects of their scene through it, and
// register in its spatial partition; the scene services and the probes walk
// its object table through it. The frame loop's scene (Loop, in shell/) is
// its one implementation.
#pragma once

#include <memory>
#include <string>

#include "engine/partition.h"
#include "resources/table_stamp.h"

namespace vertil {

class Core;
class Obj;

class SceneBase : public Partition {
 public:
  // State that the probes keep in each scene between frames for speed (the
  // outlines of the scene's objects, the probe the motion step reuses). The
  // scene owns it without knowing its type; its one user defines it.
  class Cache {
   public:
    virtual ~Cache() = default;
    // A cache for a copy of the scene: what stays true of the copied
    // objects may be kept, the rest is rebuilt on first use.
    virtual std::unique_ptr<Cache> clone() const = 0;
  };

  explicit SceneBase(double cell_size) : Partition(cell_size) {}
  SceneBase& operator=(const SceneBase&) = delete;
  virtual ~SceneBase() = default;

  // The open window of that name ("" is the scene itself), or null.
  virtual Obj* window(const std::string& name) = 0;
  // While this is unchanged, window(name) gives what it gave before for
  // every name: the scene renews it whenever a window enters or leaves its
  // table (and a copy of the scene has its own).
  std::uint64_t window_stamp() const { return window_stamp_.value(); }
  // The resource hub the scene runs on.
  virtual Core* hub() = 0;
  // The object with that id. Throws std::out_of_range ("vector:: at(size_t)")
  // for an id outside the object table, negative ids too. An id names one
  // place in the table for the scene's whole life: the reference stays
  // valid while the scene lives, and an id reused after a destroy names the
  // same place, assigned over (so its Obj::changes count moves).
  virtual Obj& object(int id) = 0;
  // Ends the object now; it leaves the tables at the scene's next flush.
  virtual void destroy_object_at(int id) = 0;

  // Null until the probes first set it.
  Cache* cache() const { return cache_.get(); }
  void set_cache(std::unique_ptr<Cache> cache) { cache_ = std::move(cache); }

 protected:
  // For a scene that copies itself: the same partition, a clone of the cache.
  SceneBase(const SceneBase& source)
      : Partition(source), cache_(source.cache_ ? source.cache_->clone() : nullptr) {}
  // For the implementation: a window entered or left the table.
  void windows_changed() { window_stamp_.renew(); }

 private:
  std::unique_ptr<Cache> cache_;
  TableStamp window_stamp_;
};

}  // namespace vertil
