// The look-up of built-in pictures by resource number. Each is painted on first use, or, for the
// scenes the build baked, decoded from the baked copy. The page in the browser has no PNG
// decoder and paints those too.
#include <map>

#ifndef __EMSCRIPTEN__
#include "resources/baked/baked_pictures.h"
#endif
#include "resources/picture.h"
#include "resources/picture_slot.h"
#include "resources/pictures/painters.h"
#include "resources/resource_ids.h"

namespace res {
#ifdef __EMSCRIPTEN__
namespace baked = paint;
#endif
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

// One slot per picture, made with the table: each picture is painted once (until released), by
// whichever thread asks first, while others asking for the same picture wait and those asking for
// other pictures go on (the painters share no state).
std::map<int, PictureSlot>& Slots() {
  static std::map<int, PictureSlot> slots = [] {
    std::map<int, PictureSlot> made;
    for (const auto& [id, painter] : Painters()) made.try_emplace(id, painter);
    return made;
  }();
  return slots;
}

}  // namespace

const Picture* FindPicture(int id) {
  auto slot = Slots().find(id);
  return slot == Slots().end() ? nullptr : &slot->second.Get();
}

void PaintPictureAhead(int id, bool lowest) {
  if (auto slot = Slots().find(id); slot != Slots().end()) slot->second.PaintAhead(lowest);
}

void ReleasePicture(int id) {
  if (auto slot = Slots().find(id); slot != Slots().end()) slot->second.Release();
}

const std::vector<int>& PictureIds() {
  // The slots too, so that a thread making pictures ahead never holds their first making, which
  // a thread needing a picture would have to wait for.
  static const std::vector<int> ids = [] {
    std::vector<int> all;
    for (const auto& [id, slot] : Slots()) all.push_back(id);
    return all;
  }();
  return ids;
}

}  // namespace res
