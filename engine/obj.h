// The one kind of thing the engine knows: a rectangle with a centre, size,
// scale and angle, draw settings, named variables and one callback.
//
// Objects are values. Game code builds one, hands it to a window (which
// queues a copy), and addresses the copy in the scene's object table by id
// afterwards. Windows and scenes are objects too.
//
// Callback protocol: the callback receives the object and reads phase():
// 0 init, 1 draw, 2 step, 3 overlay, 4 finish.
#pragma once

#include <cstdint>
#include <string>

#include "engine/part.h"
#include "geometry/box.h"
#include "values/values.h"

namespace vertil {

class Core;
class DivGraph;
class Graphs;
class Kit;
class Obj;
class SceneBase;

using Callback = void (*)(Obj&);

namespace phase {
inline constexpr int init = 0;
inline constexpr int draw = 1;
inline constexpr int step = 2;
inline constexpr int overlay = 3;
inline constexpr int finish = 4;
}  // namespace phase

namespace obj_kind {
inline constexpr int plain = 0;
inline constexpr int scene = 1;
inline constexpr int window = 2;
inline constexpr int in_table = 3;
}  // namespace obj_kind

// Size given by callers that only want to place an object's centre at a
// point: the centre lands at (left, top) to within 1e-10.
inline constexpr double nominal_size = 1e-10;

// How many times the fields a probe reads of an object have changed. An
// object assigned over counts as changed: its count moves past both its own
// and the source's, so a count seen once at an address is never seen there
// again after a change. A copy starts with the source's count (it lives at
// another address).
//
// An object placed in screen coordinates for its draw (Obj::Placement) has
// the placed bit set on top of its count, so no count read then equals one
// read outside a draw; when the draw leaves it as it found it, the count
// returns to where it was, so drawing alone never counts as a change.
class ChangeCount {
 public:
  static constexpr std::uint64_t placed_bit = std::uint64_t{1} << 63;

  ChangeCount() = default;
  ChangeCount(const ChangeCount& other) : count_(other.count_ & ~placed_bit) {}
  ChangeCount& operator=(const ChangeCount& other) noexcept {
    const std::uint64_t own = count_ & ~placed_bit;
    const std::uint64_t source = other.count_ & ~placed_bit;
    count_ = ((own > source ? own : source) + 1) | (count_ & placed_bit);
    return *this;
  }
  ~ChangeCount() = default;
  void bump() { ++count_; }
  std::uint64_t value() const { return count_; }
  bool placed() const { return (count_ & placed_bit) != 0; }
  // For Obj::Placement only.
  void set_placed() { count_ |= placed_bit; }
  void restore(std::uint64_t unplaced) { count_ = unplaced; }
  void clear_placed() { count_ &= ~placed_bit; }

 private:
  std::uint64_t count_ = 0;
};

// The place in a scene's object table that an object is, if any: changes of
// what a probe reads of the object there mark the partition's cells that
// hold the place's id (Partition::note_changed). A copy of an object is in
// no place; assigning over one keeps the target's place and counts as a
// change of it.
class TablePlace {
 public:
  TablePlace() = default;
  TablePlace(const TablePlace&) noexcept {}
  TablePlace& operator=(const TablePlace&) noexcept {
    note_change();
    return *this;
  }
  ~TablePlace() = default;
  void set(Partition* partition, int index) {
    partition_ = partition;
    index_ = index;
  }
  Partition* partition() const { return partition_; }
  void note_change() const {
    if (partition_ != nullptr) note_change_in_partition();
  }

 private:
  void note_change_in_partition() const;

  Partition* partition_ = nullptr;
  int index_ = -1;
};

class Obj : public Values {
 public:
  // Sets the fields, then places the centre with set_x_span(left, width)
  // and set_y_span(top, height) from the origin.
  Obj(SceneBase* owner, std::string label, std::string layer, Callback callback, double left,
      double top, double width, double height, double angle);
  // A default object of the scene: label and layer "default", no callback,
  // at the origin with the nominal size.
  explicit Obj(SceneBase* owner);
  Obj(const Obj&) = default;
  Obj& operator=(const Obj&) = default;
  Obj(Obj&&) noexcept = default;
  Obj& operator=(Obj&&) noexcept = default;
  virtual ~Obj() = default;

  // The window the object belongs to (for a window or scene: itself). Null
  // when the window name names no open window. Found by name once and kept
  // while the name and the owner's window table stay as they were (see
  // SceneBase::window_stamp).
  virtual Obj* window();
  virtual Core* hub();
  void set_owner(SceneBase* p) { owner_ = p; }
  // Owner and footprint both in that scene: for an object whose scene was
  // copied. A window rebinds its layers and its helper objects too.
  virtual void set_scene(SceneBase* scene);
  virtual SceneBase* owner() const { return owner_; }

  void set_kind(int k) { kind_ = k; }
  int kind() const { return kind_; }
  void set_window_name(std::string s) {
    window_name_ = std::move(s);
    window_stamp_ = 0;
  }
  const std::string& window_name() const { return window_name_; }
  void set_layer(std::string s) { layer_ = std::move(s); }
  const std::string& layer() const { return layer_; }
  void set_label(std::string s) {
    label_ = std::move(s);
    note_change();
  }
  const std::string& label() const { return label_; }
  void set_callback_name(std::string s) { callback_name_ = std::move(s); }
  const std::string& callback_name() const { return callback_name_; }
  void set_id(int i) {
    id_ = i;
    note_change();
  }
  // A scene answers its slot count instead.
  virtual int id() const { return id_; }
  void set_ended(bool b) {
    ended_ = b;
    note_change();
  }
  bool ended() const { return ended_; }
  void set_asleep(bool b) { asleep_ = b; }
  bool asleep() const { return asleep_; }
  void set_phase(int p) { phase_ = p; }
  int phase() const { return phase_; }
  void set_callback(Callback f) { callback_ = f; }
  Callback callback() const { return callback_; }
  void set_follow_view(bool b) { follow_view_ = b; }
  // A window answers its clip flag.
  virtual bool follow_view() const { return follow_view_; }

  Point position() const { return position_; }
  void set_position(Point p) {
    position_ = p;
    note_change();
  }
  void move(double dx, double dy) {
    position_ += Point(dx, dy);
    note_change();
  }
  // x = left + width / 2; a width of 0 keeps the stored width.
  void set_x_span(double left, double width);
  double x() const { return position_.real(); }
  double left() const { return x() - scale_ * width_ / 2; }
  double right() const { return x() + scale_ * width_ / 2; }
  double move_x(double dx);
  void set_shape(int k) {
    shape_ = k;
    note_change();
  }
  int shape() const { return shape_; }
  void set_y_span(double top, double height);
  double y() const { return position_.imag(); }
  double top() const { return y() - scale_ * height_ / 2; }
  double bottom() const { return y() + scale_ * height_ / 2; }
  double move_y(double dy);
  void set_width(double w) {
    width_ = w;
    note_change();
  }
  double width() const { return width_; }
  void set_height(double h) {
    height_ = h;
    note_change();
  }
  double height() const { return height_; }
  void set_scale(double s) {
    scale_ = s;
    note_change();
  }
  double scale() const { return scale_; }
  double add_scale(double d) {
    note_change();
    return scale_ += d;
  }
  void set_angle(double a) {
    angle_ = a;
    note_change();
  }
  double angle() const { return angle_; }
  // The box an outline of the object is built from.
  Box box() const { return Box{position_, width_, height_, scale_, angle_, shape_}; }
  // angle = normalize_deg(angle + d).
  double turn(double d);
  void set_image(std::string name, int cell) {
    image_ = std::move(name);
    cell_ = cell;
    picture_stamp_ = 0;
  }
  const std::string& image() const { return image_; }
  void set_cell(int i) { cell_ = i; }
  int cell() const { return cell_; }
  int add_cell(int d) { return cell_ += d; }
  void set_transparent(bool b) { transparent_ = b; }
  bool transparent() const { return transparent_; }
  bool toggle_transparent() { return transparent_ = !transparent_; }
  void set_mirrored(bool b) { mirrored_ = b; }
  bool mirrored() const { return mirrored_; }
  bool toggle_mirrored() { return mirrored_ = !mirrored_; }
  void set_hittable(bool b) {
    hittable_ = b;
    note_change();
  }
  bool hittable() const { return hittable_; }
  bool toggle_hittable() {
    note_change();
    return hittable_ = !hittable_;
  }
  // Moves on with every change of what a probe reads of the object: its
  // id, ended flag, label, hittable flag, centre, width, height, scale,
  // angle and shape (every setter of those, and assigning another object
  // over this one). Equal counts read at one address mean none of those
  // fields changed in between. While the object is placed for its draw the
  // count has ChangeCount::placed_bit set (see Placement).
  std::uint64_t changes() const { return changes_.value(); }
  // Whether the count now carries the placed bit.
  bool changes_placed() const { return changes_.placed(); }
  // Whether the object is a place of the object table of the scene whose
  // partition that is: then it keeps its address for the scene's life, and
  // a change count seen there once is never seen there again after a change.
  bool at_table_place_of(const Partition& partition) const {
    return place_.partition() == &partition;
  }
  // Makes the object the place of that index in the object table of the
  // scene whose partition this is (see TablePlace); for the table only.
  void set_table_place(Partition* partition, int index) { place_.set(partition, index); }

  // An object moved into screen coordinates for its draw and back: the
  // moves are made through shift (move_x, then move_y), and when the
  // placement ends with the centre's bits where they were and nothing else
  // changed in between, the change count is what it was before. Meanwhile
  // the count carries the placed bit. A placement of an object already
  // placed counts its moves as plain changes.
  class Placement {
   public:
    explicit Placement(Obj& member);
    Placement(const Placement&) = delete;
    Placement& operator=(const Placement&) = delete;
    ~Placement();
    void shift(double dx, double dy);

   private:
    // The count kept the changes: the partition is told.
    void end_moved();

    Obj& member_;
    bool outer_;
    // The partition counting this placement (Partition::placed), if any.
    Partition* counted_ = nullptr;
    Point home_;
    std::uint64_t before_;
    std::uint64_t expected_;
  };
  int age() const { return age_; }
  int add_age(int d) { return age_ += d; }

  // Callback with phase 0, then the partition update; nothing when ended or
  // without a callback.
  void start();
  // Callback with phase p (1 or 3) with the object placed in screen
  // coordinates through its window (and the window's view and clipping).
  void draw(int p);
  // The tag of a note (Values::note_unchanged) that the object's callback
  // keeps only while its draw changes no object and asks no probe (0:
  // none). While that note holds, and placing the object in its window
  // would leave the bits of its centre as they are both ways, draw skips
  // the placement: the callback sees the same centre, and the change count,
  // the partition's marks and the centre end as the placement leaves them.
  void set_still_draw_note(int tag) { still_draw_note_ = tag; }
  // Callback with phase 2 and the partition update, then age + 1; nothing
  // at all when ended or asleep.
  virtual void step();
  // Callback with phase 4; flags are not tested.
  void finish();

  // Precise test through the outlines; false for the same id.
  bool hits(const Obj& other) const;
  // The cheap first steps of hits: false when hits is certainly false.
  bool might_hit(const Obj& other) const;
  // Strict box overlap (shared edges do not count); false for the same id.
  bool overlaps_box(const Obj& other) const;
  // Overlap of the boxes x +- r, y +- r with r = max(width, height) * scale.
  bool overlaps_reach(const Obj& other) const;
  // This box within the other's (edges may touch); no id test.
  bool inside(const Obj& other) const;

  // Drawing in the draw phase, when the object stands in screen coordinates.
  void draw_shape(int colour, bool fill);
  void draw_shape_as(int shape, int colour, bool fill);
  void draw_image_with(Graphs& images);
  void draw_image();
  void draw_image_rotated_with(Graphs& images);
  void draw_image_rotated();
  void gfont_text(const std::string& image_name, const std::string& text);
  void gfont_text_with(Graphs& images, const std::string& image_name, const std::string& text);
  void gfont_text_format(const std::string& image_name, const char* format, ...)
      __attribute__((format(printf, 3, 4)));
  void gfont_text_format_with(Graphs& images, const std::string& image_name, const char* format,
                              ...) __attribute__((format(printf, 4, 5)));
  void font_text(const std::string& font_name, int colour, const std::string& text);
  // -1 (and nothing drawn) when the hub has no font of that name.
  int font_text_format(const std::string& font_name, int colour, const char* format, ...)
      __attribute__((format(printf, 4, 5)));

  void leave_partition();
  void enter_partition();
  // For objects in a table only: when the centre moved since the footprint
  // was recorded, leave the old cells and enter the new ones.
  void update_partition();

  // Moves the centre by distance along angle (x first, then y).
  void move_along(double angle, double distance);
  // Copy moved by move_along.
  Obj moved_copy(double angle, double distance) const;
  // Copy with angle normalize_deg(angle + d).
  Obj turned_copy(double d) const;
  void clip_to_self();
  void clip_off();

  Part& footprint() { return footprint_; }
  const Part& footprint() const { return footprint_; }

 protected:
  // The entry of the object's image in that table: found by name once and
  // kept while the name and the table stay as they were (Graphs::stamp).
  DivGraph& picture_in(Graphs& images);

  // Runs the member's callback with the member placed in screen
  // coordinates through this object as its window: moved by this object's
  // top-left corner and back. A window with a view (Cwindow) draws through
  // the view instead.
  virtual void call_placed(Obj& member, Callback f);

  // Set by a window whose call_placed does more than the plain placement
  // (Cwindow with clipping on). Obj::draw places a member of any other
  // window itself, without the virtual call: the same moves in the same
  // order as Obj::call_placed.
  void set_clips_members(bool b) { clips_members_ = b; }
  bool clips_members() const { return clips_members_; }

 private:
  // The callback pointer, or else the function registered under the
  // callback name; null when neither gives one.
  Callback resolve_callback();
  void draw_image_rotated_on(Kit& kit, Graphs& images);
  // Whether placing the object in a window with that corner, and taking it
  // back, leaves the bits of its centre as they are, both ways.
  bool placing_keeps_bits(double to_x, double to_y) const;
  // The callback in the draw's phase without the placement (see
  // set_still_draw_note).
  void draw_unplaced(Callback f);
  void note_change() {
    changes_.bump();
    place_.note_change();
  }
  // set_x_span and set_y_span without counting a change.
  void place_x_span(double left, double width);
  void place_y_span(double top, double height);

  SceneBase* owner_ = nullptr;
  int kind_ = obj_kind::plain;
  std::string window_name_;
  std::string layer_;
  std::string label_;
  std::string callback_name_;
  int id_ = -1;
  bool ended_ = false;
  bool asleep_ = false;
  int phase_ = 0;
  Callback callback_ = nullptr;
  bool follow_view_ = true;
  bool clips_members_ = false;
  int still_draw_note_ = 0;
  Point position_{0.0, 0.0};
  double width_ = 0.0;
  double height_ = 0.0;
  double angle_ = 0.0;
  double scale_ = 1.0;
  std::string image_;
  int cell_ = -1;
  bool transparent_ = true;
  bool mirrored_ = false;
  bool hittable_ = false;
  int shape_ = 0;
  int age_ = 0;
  ChangeCount changes_;
  TablePlace place_;
  Part footprint_;
  // The window of window_name_ as found in the owner's table in the state
  // window_stamp_ names (0: not looked up since the name changed). A copy
  // keeps them: it has the same owner and name.
  Obj* window_found_ = nullptr;
  std::uint64_t window_stamp_ = 0;
  // The same for the entry of image_ in a picture table.
  DivGraph* picture_ = nullptr;
  std::uint64_t picture_stamp_ = 0;
};

}  // namespace vertil
