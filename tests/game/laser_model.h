// An independent model of a laser shot, written from the game's rules and run in lockstep with
// the real shot: after every present it reads the frame the game just showed, makes the hit
// tests and the path probes on it, and says what the next present must show. A test compares
// every frame of a shot with it, so a wrong tail, head, probe point, pause or field limit shows
// in the first frame where it matters.
#pragma once

#include <cmath>
#include <functional>
#include <vector>

#include "app/bramorii_view.h"
#include "render/raster/cdc.h"

class LaserModel {
 public:
  enum class Ending { kRunning, kTank, kHouse, kTree, kLeftField };

  // What the model needs of the scene: one pixel of the back buffer as it stands, and the
  // colour sets of the things a beam can hit.
  struct Scene {
    std::function<COLORREF(int, int)> pixel;
    std::function<bool(int, int)> target, house, tree;
  };

  // The beam of one frame: the points its lines join, in drawing order.
  using Polyline = std::vector<CPoint>;

  LaserModel(const CTank& shooter, bool isLeft, Scene scene)
      : isLeft_(isLeft), scene_(std::move(scene)) {
    const int x = shooter.m_nX, y = shooter.m_nY;
    const int bx = shooter.m_nBarrelX, by = shooter.m_nBarrelY;
    const int startX = isLeft ? x + 20 + bx : x - 25 - bx, startY = y - 50 - by;
    sx_ = (isLeft ? bx : -bx) / 15.0;
    sy_ = -by / 15.0;
    tail_ = reflection_ = CPoint{startX, startY};
    hx_ = startX + 5 * sx_;
    hy_ = startY + 5 * sy_;
    sounds_.push_back(234);
    Advance();
  }

  // The beam the next present must show; empty once the shot has ended.
  const Polyline& Expected() const { return expected_; }

  // Called with the frame just presented, after the caller compared it with Expected().
  void Presented() {
    expected_.clear();
    if (ending_ != Ending::kRunning) return;
    if (HitTests()) return;
    Advance();
  }

  Ending ending() const { return ending_; }
  CPoint hitPoint() const { return hit_; }
  int frames() const { return pauses_; }  // one 15 ms pause per pass of the frame loop
  int horizontalReflections() const { return reflectionsH_; }
  int verticalReflections() const { return reflectionsV_; }
  std::vector<int> sounds() const {
    std::vector<int> all = sounds_;
    if (ending_ == Ending::kTank || ending_ == Ending::kHouse || ending_ == Ending::kTree)
      all.push_back(169);
    return all;
  }

 private:
  static int Trunc(double v) { return static_cast<int>(std::trunc(v)); }
  static int Ceil(double v) { return static_cast<int>(std::ceil(v)); }
  CPoint Head() const { return {Trunc(hx_), Trunc(hy_)}; }

  // The head and four points back along the path.
  bool Probe(const std::function<bool(int, int)>& test) const {
    for (int k = 0; k <= 4; ++k) {
      if (test(Ceil(hx_ - k * sx_), Ceil(hy_ - k * sy_))) return true;
    }
    return false;
  }
  bool ProbeColour(COLORREF colour) const {
    return Probe([&](int x, int y) { return scene_.pixel(x, y) == colour; });
  }

  // Runs passes of the frame loop until one draws a frame or the shot ends.
  void Advance() {
    for (;;) {
      if (!(hx_ > 0 && hy_ < 700 && hy_ > 0 && hx_ < 1000)) {
        ending_ = Ending::kLeftField;
        return;
      }
      ++pauses_;
      if (isLeft_) ++fH_, ++fV_;
      if (nH_ >= 1) {
        // The tail lies nH steps back along the incoming path, the head 5 - nH steps along
        // the outgoing one; s already has its vertical part reversed.
        tail_ = {Trunc(reflection_.x - nH_ * sx_), Trunc(reflection_.y + nH_ * sy_)};
        hx_ = reflection_.x + (5 - nH_) * sx_;
        hy_ = reflection_.y + (5 - nH_) * sy_;
        expected_ = {tail_, reflection_, Head()};
        --nH_;
        fH_ = 0;
        return;
      }
      if (nV_ >= 1) {
        hx_ = reflection_.x + (5 - nV_) * sx_;
        hy_ = reflection_.y + (5 - nV_) * sy_;
        tail_ = {Trunc(reflection_.x + nV_ * sx_), Trunc(reflection_.y - nV_ * sy_)};
        expected_ = {tail_, reflection_, Head()};
        --nV_;
        fV_ = 0;
        return;
      }
      if (ProbeColour(0x8020E0) && fH_ > 3) {
        sounds_.push_back(234);
        ++reflectionsH_;
        nH_ = 5;
        reflection_ = Head();
        sy_ = -sy_;
      } else if (ProbeColour(0xC04000) && fV_ > 3) {
        sounds_.push_back(234);
        ++reflectionsV_;
        nV_ = 5;
        sx_ = -sx_;
        reflection_ = Head();
      } else {
        expected_ = {tail_, Head()};
        tail_ = Head();
        hx_ += 5 * sx_;
        hy_ += 5 * sy_;
        return;
      }
      // A pass that starts a reflection draws nothing but still makes the hit tests.
      if (HitTests()) return;
    }
  }

  // The tests at the point the head has reached; true when the shot ends here.
  bool HitTests() {
    hit_ = {Ceil(hx_), Ceil(hy_)};
    if (scene_.target(hit_.x, hit_.y)) {
      ending_ = Ending::kTank;
    } else if (isLeft_ ? Probe(scene_.house) : scene_.house(hit_.x, hit_.y)) {
      ending_ = Ending::kHouse;
    } else if (isLeft_ ? Probe(scene_.tree) : scene_.tree(hit_.x, hit_.y)) {
      ending_ = Ending::kTree;
    } else {
      if (!isLeft_) ++fV_, ++fH_;
      return false;
    }
    return true;
  }

  bool isLeft_;
  Scene scene_;
  double hx_ = 0, hy_ = 0, sx_ = 0, sy_ = 0;
  CPoint tail_, reflection_, hit_;
  int nH_ = 0, nV_ = 0, fH_ = 0, fV_ = 0;
  int pauses_ = 0, reflectionsH_ = 0, reflectionsV_ = 0;
  Ending ending_ = Ending::kRunning;
  Polyline expected_;
  std::vector<int> sounds_;
};
