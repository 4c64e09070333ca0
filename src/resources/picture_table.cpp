// The look-up of built-in pictures by resource number. Each is painted on first use, or, for the
// scenes the build baked, decoded from the baked copy.
#include <map>
#include <mutex>

#include "resources/baked/baked_pictures.h"
#include "resources/picture.h"
#include "resources/pictures/painters.h"
#include "resources/resource_ids.h"

namespace res {
namespace {

using Painter = Picture (*)();

const std::map<int, Painter>& Painters() {
  static const std::map<int, Painter> table = {
      {kPicBack, paint::Back},
      {kPicField, baked::Field},
      {kPicSnapshot, paint::Snapshot},
      {kPicGaugeFrameLeft, paint::GaugeFrameLeft},
      {kPicGaugeFrameRight, paint::GaugeFrameRight},
      {kPicGaugeLeft, paint::GaugeLeft},
      {kPicGaugeRight, paint::GaugeRight},
      {kPicCrater, paint::Crater},
      {kPicBlast1, paint::Blast1},
      {kPicBlast2, paint::Blast2},
      {kPicBlast3, paint::Blast3},
      {kPicHouse, paint::House},
      {kPicTree, paint::Tree},
      {kPicCardOff, paint::CardOff},
      {kPicCardOn, paint::CardOn},
      {kPicRing, paint::Ring},
      {kPicHealthRing, paint::HealthRing},
      {kPicFuelRing, paint::FuelRing},
      {kPicTankLeft, paint::TankLeft},
      {kPicTankRight, paint::TankRight},
      {kPicBall, paint::Ball},
      {kPicFireball, paint::Fireball},
      {kPicUfo, paint::Ufo},
      {kPicPopDamage, paint::PopDamage},
      {kPicPopHealth, paint::PopHealth},
      {kPicPopFuel, paint::PopFuel},
      {kPicTitle, baked::Title},
      {kPicStats, baked::StatsPanel},
      {kPicStatsEnglish, baked::StatsPanelEnglish},
      {kPicAbout, paint::AboutSight},
  };
  return table;
}

// One slot per picture, made once with the table: each is painted at most once (until it is
// released), by whichever thread asks first, while others asking for the same picture wait and
// those asking for other pictures go on (the painters share no state).
struct Slot {
  Painter painter;
  std::mutex lock;
  bool painted = false;
  Picture picture;
};

std::map<int, Slot>& Slots() {
  static std::map<int, Slot> slots = [] {
    std::map<int, Slot> made;
    for (const auto& [id, painter] : Painters()) made[id].painter = painter;
    return made;
  }();
  return slots;
}

}  // namespace

const Picture* FindPicture(int id) {
  auto slot = Slots().find(id);
  if (slot == Slots().end()) return nullptr;
  Slot& s = slot->second;
  const std::lock_guard<std::mutex> hold(s.lock);
  if (!s.painted) {
    s.picture = s.painter();
    s.painted = true;
  }
  return &s.picture;
}

void ReleasePicture(int id) {
  auto slot = Slots().find(id);
  if (slot == Slots().end()) return;
  Slot& s = slot->second;
  const std::lock_guard<std::mutex> hold(s.lock);
  s.picture = Picture{};
  s.painted = false;
}

const std::vector<int>& PictureIds() {
  static const std::vector<int> ids = [] {
    std::vector<int> all;
    for (const auto& [id, painter] : Painters()) all.push_back(id);
    return all;
  }();
  return ids;
}

}  // namespace res
