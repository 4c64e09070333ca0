// The look-up of built-in pictures by resource number. Each is painted on first use.
#include <map>
#include <mutex>

#include "resources/picture.h"
#include "resources/pictures/painters.h"
#include "resources/resource_ids.h"

namespace res {
namespace {

using Painter = Picture (*)();

// The table is a function-local static, built once on the first call. FindPicture and PictureIds
// read the same table, so the listed ids are exactly the ones that can be found.
const std::map<int, Painter>& Painters() {
  static const std::map<int, Painter> table = {
      {kPicBack, paint::Back},
      {kPicField, paint::Field},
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
      {kPicTitle, paint::Title},
      {kPicStats, paint::StatsPanel},
      {kPicStatsEnglish, paint::StatsPanelEnglish},
      {kPicAbout, paint::AboutSight},
  };
  return table;
}

}  // namespace

const Picture* FindPicture(int id) {
  static std::mutex mutex;
  static std::map<int, Picture> painted;
  const auto& painters = Painters();
  auto painter = painters.find(id);
  // An unknown number returns null before the lock is taken; the table is constant once built and
  // needs no lock.
  if (painter == painters.end()) return nullptr;
  // The lock is held while painting, so a picture is painted once even if two threads ask
  // together. A painter must not call FindPicture: the mutex is not recursive.
  std::lock_guard<std::mutex> lock(mutex);
  auto it = painted.find(id);
  if (it == painted.end()) it = painted.emplace(id, painter->second()).first;
  // Map nodes do not move when others are added, and nothing is erased, so the pointer stays
  // valid.
  return &it->second;
}

const std::vector<int>& PictureIds() {
  // The ids come out in ascending order, the map's own, and nothing is painted.
  static const std::vector<int> ids = [] {
    std::vector<int> all;
    for (const auto& [id, painter] : Painters()) all.push_back(id);
    return all;
  }();
  return ids;
}

}  // namespace res
