// What the probes keep in each scene between frames, held by the scene as
// its cache: the outlines of the scene's objects, the answers of earlier
// probes, and the probe that the motion step reuses for every body, so that
// a resting body's frame allocates nothing.
#pragma once

#include <memory>
#include <optional>

#include "engine/scene_base.h"
#include "sim/hit_memo.h"
#include "sim/outline_cache.h"
#include "sim/simulate.h"

namespace vertil {

class ProbeCache final : public SceneBase::Cache {
 public:
  // The outlines stay true of the copied objects; the probe is made anew,
  // and the remembered answers start empty (the copy's probes refill them:
  // copying them would cost every copy more than it saves most).
  std::unique_ptr<SceneBase::Cache> clone() const override {
    auto copy = std::make_unique<ProbeCache>();
    copy->outlines_ = outlines_;
    return copy;
  }
  OutlineCache& outlines() { return outlines_; }
  HitMemo& hits() { return hits_; }
  // The reused probe, made a copy of the object.
  Simulate& motion_probe(const Obj& object) {
    if (motion_probe_) {
      motion_probe_->reset(object);
    } else {
      motion_probe_.emplace(object);
    }
    return *motion_probe_;
  }

 private:
  OutlineCache outlines_;
  HitMemo hits_;
  std::optional<Simulate> motion_probe_;
};

// The scene's probe cache, made on first use. The probes are the only
// users of a scene's cache.
inline ProbeCache& probe_cache(SceneBase& scene) {
  if (scene.cache() == nullptr) scene.set_cache(std::make_unique<ProbeCache>());
  return static_cast<ProbeCache&>(*scene.cache());
}

}  // namespace vertil
