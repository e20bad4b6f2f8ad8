// A scene: a full-screen window that owns the frame loop, the input state,
// the object table, the other windows, and the label and hit tables. Any
// scene can run a child scene and wait for it, so scenes nest like modal
// dialogs.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/scene_base.h"
#include "scene/hit.h"
#include "scene/label.h"
#include "scene/pad.h"
#include "shell/cwindow.h"
#include "shell/pad_feed.h"

namespace vertil {

class Core;
class Kit;

class Loop final : public SceneBase, public Cwindow {
 public:
  // Sizes itself to the kit's screen; kind 1.
  Loop(Core* hub, Loop* parent, Callback callback);
  // A copy of the scene that runs on its own, on the given hub: the same
  // variables, windows, objects, layers, labels, hit table and partition,
  // each rebound to the copy; no parent and no child. Stepping the copy
  // plays the scene ahead exactly and leaves the source as it was. The hub
  // is all the two can share, and it holds the piece bags and the random
  // source: a copy that must not disturb the running game gets a hub of
  // its own.
  Loop(const Loop& source, Core* hub);
  Loop(const Loop&) = delete;
  Loop& operator=(const Loop&) = delete;
  ~Loop() override = default;

  Core* hub() override { return hub_; }
  // The number of slots of the object table.
  int id() const override { return slot_count_; }
  // The window step, then the other windows.
  void step() override;
  // Draws the whole scene: children call it on their parent to paint it
  // underneath themselves.
  void draw_window() override;

  Loop* parent() const { return parent_; }
  // The child scene running inside this one's callback, or null.
  Loop* child() const { return child_; }
  void sample_input();
  void end_frame();
  // Runs frames until the end flag is set or the window is closed; returns
  // the ProcessMessage result that ended it (0 for the end flag).
  int run();

  // Window management. window("") is the scene itself; null when not open.
  Cwindow* add_window(const std::string& name, const Cwindow& window);
  Cwindow* open_window(const std::string& name, Callback callback, double left, double top,
                       double width, double height);
  void close_window(const std::string& name);
  void step_windows();
  void draw_windows();
  void lower_window(const std::string& name);
  void raise_window(const std::string& name);
  Cwindow* window(const std::string& name) override;
  using Obj::window;

  // The object table. object and destroy_object_at throw std::out_of_range
  // ("vector:: at(size_t)") for an id outside the table, negative ids too.
  Obj& object(int id) override;
  // Every place of the table in id order, ended ones included: for a walk
  // over all of them, which object() would make look each one up. The
  // table only grows at a flush, so a walk that runs none may hold it.
  std::deque<Obj>& objects() { return objects_; }
  void add_object(const Obj& object);
  void destroy_object(const Obj& object);
  void destroy_object_at(int id) override;
  void flush();
  // The smallest free id, removed from the free set; -1 when none.
  int take_free_id();
  void update_active_window();
  std::string active_window_name();

  // Runs a child scene with that callback to its end. It reads its pad bits
  // through this scene's feed (the kit when there is none), or through
  // `feed` when one is given; the feed must outlive the child.
  void run_child(Callback callback);
  void run_child(Callback callback, PadFeed* feed);
  // The feed this scene reads its pad bits through; null for the kit.
  PadFeed* pad_feed() const { return pad_feed_; }

  Pad& pad() { return pad_; }
  // Whether the scene reads the kit's fixed menu keys (the arrows, Return
  // and Escape whatever the bindings say; see platform/pad_bindings.h): a
  // scene does from its start until it turns them off, as play does.
  bool reads_menu_keys() const { return menu_keys_; }
  void set_reads_menu_keys(bool on) { menu_keys_ = on; }
  Mouse& mouse() { return mouse_; }
  Label& labels() { return labels_; }
  Hit& hit_table() { return hits_; }
  const std::vector<std::string>& window_order() const { return window_order_; }
  const std::map<std::string, Cwindow, std::less<>>& windows() const { return windows_; }
  // Objects queued by add() since the last flush.
  std::size_t pending_count() const { return pending_.size(); }
  int frame_start() const { return frame_start_; }
  Kit& kit();

  // The scene that owns the object (a scene owns itself). Every object of
  // the program lives in a frame loop's scene.
  static Loop& of(Obj& object) { return static_cast<Loop&>(*object.owner()); }

 private:
  Core* hub_;
  int frame_start_ = 0;
  bool first_frame_ = true;
  bool menu_keys_ = true;
  Loop* parent_;
  Loop* child_ = nullptr;
  PadFeed* pad_feed_ = nullptr;
  int slot_count_ = 0;
  Pad pad_;
  Mouse mouse_;
  std::vector<std::string> window_order_;
  std::map<std::string, Cwindow, std::less<>> windows_;
  // A deque, so references held by a walk survive objects appended by a
  // flush that a callback runs.
  std::deque<Obj> objects_;
  std::set<int> free_ids_;
  std::vector<int> destroy_queue_;
  std::vector<Obj> pending_;
  Label labels_;
  Hit hits_;

  friend class Cwindow;
};

}  // namespace vertil
