// The main window's status bar: the message pane on the left, then the lock indicators "CAP",
// "NUM" and "SCRL", each shown only while its lock is on (Caps Lock changes the characters the
// game's keys send, so players must see it). Drawn with our raster layer; no SDL here.
#pragma once

#include <string>

#include "framework/widgets/menu_bar.h"
#include "render/raster/cdc.h"

class StatusBar {
 public:
  StatusBar(int width, const TextMeasure& measure);

  int Height() const { return height_; }
  const std::string& Text() const { return text_; }

  // Each returns true when the bar must be redrawn.
  bool SetText(const std::string& utf8);
  bool SetLocks(bool caps, bool num, bool scroll);

  // The panes: 0 the message pane, 1 to 3 the indicators, in bar coordinates.
  CRect PaneRect(int pane) const;

  // Draws the bar into a surface of width x Height.
  void DrawBar(CDC& dc) const;

 private:
  int width_;
  int height_;
  int textHeight_;
  CRect panes_[4];
  std::string text_ = "Ready";
  bool locks_[3] = {false, false, false};
};
