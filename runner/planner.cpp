#include "runner/planner.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "game/rules/rule_support.h"
#include "game/screens/menu_items.h"
#include "platform/kit.h"
#include "runner/play_ahead.h"
#include "runner/scene_kinds.h"
#include "shell/loop.h"

namespace vertil {

namespace {

constexpr int mode_count = 3;
constexpr int stacking_mode = 1;
constexpr int play_item = 0;
// Mode B's goal: the par that unlocks mode C.
constexpr double unlocking_par = 50.0;
// A scene whose "fade" is 0 takes input.
constexpr int settled = 0;
// Places played ahead per piece, and how long one may take to end.
constexpr int places_played = 6;
constexpr int frame_limit = 900;
// Of those, how many are judged again with the next piece placed after them.
constexpr std::size_t places_looked_past = 3;
constexpr double fine_columns = 3.0;
constexpr double coarse_columns = 6.0;
// What a next piece with nowhere to go counts.
constexpr double lost_next = -1e6;
// The colours come round every seven pieces.
constexpr std::size_t colour_cycle = 7;
// Near ties in the imagined judgement break by the seed.
constexpr double tie_noise = 0.5;
// The game shows positions to the last bit; a plan is followed while the
// piece stands where it stood in the copy.
constexpr double same_spot = 1e-9;

double processor_seconds() {
  return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}

}  // namespace

int next_mode_in_turn(int mode, const bool (&met)[3]) {
  for (int step = 1; step <= mode_count; ++step) {
    const int next = (mode + step) % mode_count;
    if (!met[next]) return next;
  }
  return (mode + 1) % mode_count;
}

Planner::Planner(std::uint32_t seed, const PlannerChoices& choices)
    : seed_(seed), choices_(choices), next_mode_(std::max(choices.only_mode, 0)) {}

Planner::~Planner() = default;

int Planner::tap(int bits) {
  released_ = !released_;
  return released_ ? 0 : bits;
}

int Planner::next(Loop& root) {
  ++frame_;
  Loop& scene = innermost_scene(root);
  switch (screen_of(scene)) {
    case Screen::menu:
      return menu(scene);
    case Screen::difficulty:
      return difficulty(scene);
    case Screen::play:
      return play(scene);
    case Screen::end:
      return end_screen(scene);
    case Screen::options:
    case Screen::pause:
      // Never opened on purpose: leave by the key that closes both.
      return tap(pad::button9);
  }
  return 0;
}

int Planner::menu(Loop& menu) {
  if (in_play_) {
    in_play_ = false;
    ++ended_;
    if (choices_.only_mode < 0) next_mode_ = next_mode_in_turn(next_mode_, met_);
  }
  if (menu.get_int("fade") != settled) return 0;
  Obj& item = menu.object(play_item);
  // The chord only while the mode is still locked, so that a real unlock
  // is what opens it whenever the planner earned one.
  if (next_mode_ > 0 && item.get_int("mode_max") <= next_mode_) return unlock_chord;
  const int select = menu.get_int("select");
  if (select != play_item) return tap(toward_item(select, play_item));
  if (item.get_int("mode") != next_mode_) return tap(pad::right);
  return tap(pad::button1);
}

int Planner::difficulty(Loop& screen) {
  const int chosen = screen.object(0).get_int("mode");
  if (chosen < choices_.difficulty) return tap(pad::right);
  if (chosen > choices_.difficulty) return tap(pad::left);
  return tap(pad::button1);
}

int Planner::end_screen(Loop& screen) {
  if (!result_taken_ && !results_.empty() && screen.parent() != nullptr) {
    result_taken_ = true;
    Loop& game = *screen.parent();
    PlannedGame& r = results_.back();
    r.difficulty = game.get_int("difficulty");
    r.level = game.get_int("level");
    r.blocks = game.get_int("block");
    r.score = game.get_int("score");
    r.par = game.get_real("par");
    r.cleared = game.get_int("gameclear_flag") != 0;
    r.end_frame = frame_;
    // Mode B's goal is the unlock of mode C; mode C unlocks nothing, so
    // playing it is its goal; mode A's is the game clear.
    const bool met = r.mode == stacking_mode ? r.par >= unlocking_par : r.mode != 0 || r.cleared;
    if (met) met_[r.mode] = true;
  }
  return tap(pad::button1);
}

int Planner::play(Loop& scene) {
  if (!in_play_) {
    in_play_ = true;
    result_taken_ = false;
    const int mode = mode_of(scene.callback());
    ++games_[mode];
    PlannedGame r;
    r.mode = mode;
    r.start_frame = frame_;
    results_.push_back(r);
    plan_ = Played{};
    step_ = 0;
    colours_seen_.clear();
  }
  released_ = true;
  if (scene.get_int("ready") != 0) return 0;
  Obj* piece = falling_piece(scene);
  if (piece == nullptr) return 0;
  if (piece->age() == 0) colours_seen_.push_back(piece->cell());
  if (step_ < plan_.bits.size()) {
    const Played::Seen& seen = plan_.seen[step_];
    if (std::abs(seen.x - piece->x()) <= same_spot && std::abs(seen.y - piece->y()) <= same_spot &&
        std::abs(seen.angle - piece->angle()) <= same_spot) {
      return plan_.bits[step_++];
    }
    ++broken_;
  }
  plan_ = plan_piece(scene);
  step_ = 0;
  return step_ < plan_.bits.size() ? plan_.bits[step_++] : 0;
}

std::vector<int> Planner::coming_colours(int next_colour) const {
  std::vector<int> coming{next_colour};
  // The piece after next has the colour of the one that came seven pieces
  // before it, once a whole round has been seen.
  const std::size_t seen = colours_seen_.size();
  if (seen + 1 < colour_cycle) return coming;
  for (std::size_t k = 2; k <= colour_cycle; ++k) {
    coming.push_back(colours_seen_[seen - 1 + k - colour_cycle]);
  }
  return coming;
}

Played Planner::plan_piece(Loop& scene) {
  const double started = processor_seconds();
  if (!ahead_) ahead_ = std::make_unique<PlayAhead>();
  Obj* piece = falling_piece(scene);
  Played best;
  if (piece == nullptr || !ahead_->ready()) return best;
  ++pieces_;
  ScoreContext context;
  context.stacking = mode_of(scene.callback()) == stacking_mode;
  context.coming_colours = coming_colours(scene.get_int("nextblock_color"));
  set_reach(scene, context);
  context.frames_per_piece = frames_per_piece_;
  const Jitter jitter{
      (static_cast<std::uint64_t>(seed_) << 32) ^ static_cast<std::uint64_t>(pieces_), tie_noise};
  std::vector<Imagined> places =
      imagine_places(scene, *piece, context, places_played, fine_columns, jitter);
  if (places.empty())
    places.push_back(Imagined{SteerTarget{piece->angle(), piece->x(), piece->x(), false}, 0, 0, 0});
  GameHub& hub = game_hub(scene);
  const bool drops = scene.get_int("level") >= choices_.drop_from_level;
  std::vector<Played> played;
  for (const Imagined& place : places) {
    played.push_back(play_place(*ahead_, scene, hub, place.target, context, frame_limit, drops));
  }
  // The best few again, with the next piece's best imagined place after
  // them: a place that leaves the next piece nowhere good is worse than it
  // looks alone.
  std::sort(played.begin(), played.end(),
            [](const Played& a, const Played& b) { return a.score > b.score; });
  ScoreContext after = context;
  if (!after.coming_colours.empty()) after.coming_colours.erase(after.coming_colours.begin());
  double best_total = 0;
  for (std::size_t i = 0; i < played.size(); ++i) {
    double total = played[i].score;
    if (i < places_looked_past && played[i].end) {
      Loop& end = *played[i].end;
      if (Obj* next = falling_piece(end)) {
        set_reach(end, after);
        const std::vector<Imagined> then =
            imagine_places(end, *next, after, 1, coarse_columns, Jitter{});
        total += then.empty() ? lost_next : then.front().score;
      }
    } else {
      total *= 2;
    }
    if (i == 0 || total > best_total) {
      best_total = total;
      best = played[i];
    }
  }
  best.end.reset();
  frames_per_piece_ = frames_per_piece_ * 0.9 + static_cast<double>(best.bits.size()) * 0.1;
  const double spent = processor_seconds() - started;
  thinking_ += spent;
  longest_ = std::max(longest_, spent);
  return best;
}

}  // namespace vertil
