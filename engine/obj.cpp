#include "engine/obj.h"

#ifdef VERTIL_PROBE_CROSS_CHECK
#include <cstdio>
#include <cstdlib>
#endif

#include "engine/scene_base.h"
#include "geometry/geometry.h"
#include "platform/kit.h"
#include "resources/core.h"

namespace vertil {

Obj::Obj(SceneBase* owner, std::string label, std::string layer, Callback callback, double left,
         double top, double width, double height, double angle)
    : owner_(owner),
      layer_(std::move(layer)),
      label_(std::move(label)),
      callback_(callback),
      angle_(angle),
      footprint_(owner) {
  set_x_span(left, width);
  set_y_span(top, height);
}

Obj::Obj(SceneBase* owner)
    : Obj(owner, "default", "default", nullptr, 0, 0, nominal_size, nominal_size, 0) {}

Obj* Obj::window() {
  if (owner_ == nullptr) return nullptr;
  // Stamps are unique among every table of the process, so one taken from
  // another owner (this object copied or moved to another scene) never
  // matches.
  const std::uint64_t stamp = owner_->window_stamp();
  if (stamp != window_stamp_) {
    window_found_ = owner_->window(window_name_);
    window_stamp_ = stamp;
  }
  return window_found_;
}

Core* Obj::hub() {
  return owner_ == nullptr ? nullptr : owner_->hub();
}

void Obj::set_scene(SceneBase* scene) {
  owner_ = scene;
  footprint_.set_partition(scene);
}

void TablePlace::note_change_in_partition() const {
  partition_->note_changed(index_);
}

void Obj::place_x_span(double left, double width) {
  position_.real(left + width / 2);
  if (width != 0) width_ = width;
}

void Obj::place_y_span(double top, double height) {
  position_.imag(top + height / 2);
  if (height != 0) height_ = height;
}

void Obj::set_x_span(double left, double width) {
  place_x_span(left, width);
  note_change();
}

void Obj::set_y_span(double top, double height) {
  place_y_span(top, height);
  note_change();
}

double Obj::move_x(double dx) {
  set_x_span(x() + dx, 0);
  return x();
}

double Obj::move_y(double dy) {
  set_y_span(y() + dy, 0);
  return y();
}

double Obj::turn(double d) {
  note_change();
  return angle_ = normalize_deg(angle_ + d);
}

Callback Obj::resolve_callback() {
  if (callback_ != nullptr || callback_name_.empty()) return callback_;
  Core* h = hub();
  return h == nullptr ? nullptr : h->funcs().handler(callback_name_);
}

void Obj::start() {
  if (ended_) return;
  Callback f = resolve_callback();
  if (f == nullptr) return;
  phase_ = phase::init;
  f(*this);
  update_partition();
}

void Obj::step() {
  if (ended_ || asleep_) return;
  if (Callback f = resolve_callback()) {
    phase_ = phase::step;
    f(*this);
    update_partition();
  }
  add_age(1);
}

void Obj::finish() {
  if (Callback f = resolve_callback()) {
    phase_ = phase::finish;
    f(*this);
  }
}

void Obj::draw(int p) {
  if (ended_ || asleep_) return;
  Callback f = resolve_callback();
  if (f == nullptr) return;
  phase_ = p;
  Obj* w = window();
  if (w == this || w == nullptr) {
    f(*this);
    return;
  }
  if (w->clips_members_) {
    w->call_placed(*this, f);
    return;
  }
  if (changes_.placed()) {
    w->Obj::call_placed(*this, f);
    return;
  }
  const double to_x = w->left();
  const double to_y = w->top();
  if (still_draw_note_ != 0 && unchanged_since_note(still_draw_note_) &&
      placing_keeps_bits(to_x, to_y)) {
    draw_unplaced(f);
    return;
  }
  // Obj::call_placed for a member not placed yet, written out so that it
  // stays in this frame: every resting block comes this way every frame.
  // The same steps as Placement (constructor, two shifts, destructor).
  const Point home = position_;
  const std::uint64_t before = changes_.value();
  changes_.set_placed();
  Partition* const counted = place_.partition();
  if (counted != nullptr) counted->add_placed(1);
  place_x_span(x() + to_x, 0);
  changes_.bump();
  place_y_span(y() + to_y, 0);
  changes_.bump();
  const std::uint64_t expected = changes_.value() + 2;
  f(*this);
  const double back_x = -w->left();
  const double back_y = -w->top();
  place_x_span(x() + back_x, 0);
  changes_.bump();
  place_y_span(y() + back_y, 0);
  changes_.bump();
  if (counted != nullptr) counted->add_placed(-1);
  if (same_bits(position_, home) && changes_.value() == expected) {
    changes_.restore(before);
  } else {
    changes_.clear_placed();
    place_.note_change();
  }
}

bool Obj::placing_keeps_bits(double to_x, double to_y) const {
  // As place_x_span and place_y_span compute the centre, there and back
  // (a callback that changes no object leaves the window's corner alone).
  const double zero_width = 0;
  const double placed_x = x() + to_x + zero_width / 2;
  const double placed_y = y() + to_y + zero_width / 2;
  const double back_x = placed_x + -to_x + zero_width / 2;
  const double back_y = placed_y + -to_y + zero_width / 2;
  return same_bits(placed_x, x()) && same_bits(placed_y, y()) && same_bits(back_x, x()) &&
         same_bits(back_y, y());
}

void Obj::draw_unplaced(Callback f) {
#ifdef VERTIL_PROBE_CROSS_CHECK
  const Point home = position_;
  const std::uint64_t before = changes_.value();
  const int note = still_draw_note_;
#endif
  f(*this);
#ifdef VERTIL_PROBE_CROSS_CHECK
  // The callback's side of the bargain: the object as it was, the note kept.
  if (!same_bits(position_, home) || changes_.value() != before || !unchanged_since_note(note)) {
    std::fprintf(stderr, "object %d changed in a draw left unplaced\n", id_);
    std::abort();
  }
#endif
}

Obj::Placement::Placement(Obj& member)
    : member_(member),
      outer_(!member.changes_.placed()),
      home_(member.position_),
      before_(member.changes_.value()) {
  if (outer_) {
    member_.changes_.set_placed();
    // The marks of the partition's cells do not tell of a placement that
    // comes back (see Partition::placed).
    counted_ = member_.place_.partition();
    if (counted_ != nullptr) counted_->add_placed(1);
  }
  expected_ = member_.changes_.value();
}

void Obj::Placement::shift(double dx, double dy) {
  if (!outer_) {
    member_.move_x(dx);
    member_.move_y(dy);
  } else {
    // As move_x and move_y, counted but not marked: while placed, the
    // partition's marks are not trusted, and a placement that does not
    // come back is marked when it ends.
    member_.place_x_span(member_.x() + dx, 0);
    member_.changes_.bump();
    member_.place_y_span(member_.y() + dy, 0);
    member_.changes_.bump();
  }
  expected_ += 2;
}

void Obj::Placement::end_moved() {
  member_.changes_.clear_placed();
  member_.place_.note_change();
}

Obj::Placement::~Placement() {
  if (!outer_) return;
  if (counted_ != nullptr) counted_->add_placed(-1);
  if (same_bits(member_.position_, home_) && member_.changes_.value() == expected_) {
    member_.changes_.restore(before_);
  } else {
    end_moved();
  }
}

void Obj::call_placed(Obj& member, Callback f) {
  Placement placement(member);
  placement.shift(left(), top());
  f(member);
  placement.shift(-left(), -top());
}

bool Obj::overlaps_box(const Obj& other) const {
  if (id() == other.id()) return false;
  return left() < other.right() && other.left() < right() && top() < other.bottom() &&
         other.top() < bottom();
}

bool Obj::overlaps_reach(const Obj& other) const {
  if (id() == other.id()) return false;
  const double r = std::max(width_, height_) * scale_;
  const double ro = std::max(other.width_, other.height_) * other.scale_;
  return x() - r < other.x() + ro && other.x() - ro < x() + r && y() - r < other.y() + ro &&
         other.y() - ro < y() + r;
}

bool Obj::inside(const Obj& other) const {
  return left() >= other.left() && right() <= other.right() && top() >= other.top() &&
         bottom() <= other.bottom();
}

void Obj::leave_partition() {
  footprint_.leave(id());
}

void Obj::enter_partition() {
  footprint_.compute(*this);
  footprint_.enter(id());
}

void Obj::update_partition() {
  if (kind_ != obj_kind::in_table) return;
  const Point recorded = footprint_.recorded_centre();
  if (position_.real() == recorded.real() && position_.imag() == recorded.imag()) return;
  footprint_.set_recorded_centre(position_);
  // Within the cells it is registered in, leaving and entering again would
  // change no cell's ids, only their generations, which would make every
  // probe answer kept about those cells look stale.
  if (footprint_.registered_in_cells_of(*this, id())) return;
  leave_partition();
  enter_partition();
}

void Obj::move_along(double angle, double distance) {
  position_.real(position_.real() + cos_deg(angle) * distance);
  position_.imag(position_.imag() + sin_deg(angle) * distance);
  note_change();
}

Obj Obj::moved_copy(double angle, double distance) const {
  Obj copy = *this;
  copy.move_along(angle, distance);
  return copy;
}

Obj Obj::turned_copy(double d) const {
  Obj copy = *this;
  copy.angle_ = normalize_deg(angle_ + d);
  copy.note_change();
  return copy;
}

void Obj::clip_to_self() {
  hub()->kit().kit_set_draw_area(static_cast<int>(left()), static_cast<int>(top()),
                                 static_cast<int>(left() + width()),
                                 static_cast<int>(top() + height()));
}

void Obj::clip_off() {
  Core* h = hub();
  h->kit().kit_set_draw_area(0, 0, static_cast<int>(h->screen_width()),
                             static_cast<int>(h->screen_height()));
}

}  // namespace vertil
