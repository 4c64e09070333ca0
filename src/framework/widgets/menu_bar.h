// The main window's menu bar: its layout, its state (which drop-down is open, which item is
// highlighted), its answers to mouse and keyboard, and its drawing with our raster layer. It
// knows nothing of SDL; the host feeds it window coordinates and virtual-key codes.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/menu.h"
#include "render/raster/cdc.h"

namespace menu_colors {
inline constexpr COLORREF kBack = RGB(240, 240, 240);
inline constexpr COLORREF kText = RGB(0, 0, 0);
inline constexpr COLORREF kHighlight = RGB(0, 120, 215);
inline constexpr COLORREF kHighlightText = RGB(255, 255, 255);
inline constexpr COLORREF kBorder = RGB(160, 160, 160);
}  // namespace menu_colors

// Width and height of a text as TextOut would draw it.
using TextMeasure = std::function<CPoint(std::string_view utf8)>;

// Fills `r` in one colour, outline included; leaves stock objects selected.
void FillSolid(CDC& dc, const CRect& r, COLORREF color);

class MenuBar;
// Draws the bar into `bar` (of its size) and the open drop-down into `drop`, made the size of
// DropDownRect; `drop` is emptied when no drop-down is open. As a host keeps them to show.
void DrawMenuPixels(const MenuBar& menu, CBitmap& bar, CBitmap& drop);

class MenuBar {
 public:
  struct Result {
    bool changed = false;        // the bar or the drop-down must be redrawn
    std::optional<int> command;  // an item was chosen; the menu is closed
  };

  MenuBar(const Menu& popups, int width, const TextMeasure& measure);

  int Height() const { return height_; }
  bool IsOpen() const { return open_ >= 0; }
  int OpenPopup() const { return open_; }   // -1 when closed
  int Highlighted() const { return hot_; }  // item of the open drop-down, -1 for none

  CRect TitleRect(int popup) const;
  // The open drop-down in window coordinates (it hangs over the view); empty when closed.
  CRect DropDownRect() const;
  // An item of the open drop-down, in window coordinates.
  CRect ItemRect(int item) const;

  // F10 or Alt: opens the first drop-down with its first item highlighted, or closes the menu.
  Result ToggleFromKeyboard();
  // A key while a drop-down is open: arrows move, Enter chooses, Escape closes, others do nothing.
  Result Key(uint32_t vk);
  // Left mouse button, window coordinates. The button-down answers whether the click belonged to
  // the menu; a click elsewhere while a drop-down is open only closes it.
  bool MouseDown(int x, int y, Result& result);
  Result MouseMove(int x, int y);
  Result MouseUp(int x, int y);
  Result Close();

  // Draws the bar into a surface of Width x Height, and the open drop-down into a surface the
  // size of DropDownRect (its own coordinates).
  void DrawBar(CDC& dc) const;
  void DrawDropDown(CDC& dc) const;

 private:
  struct Item {
    std::string label;     // the text before the tab
    std::string shortcut;  // the text after it, shown right-aligned
    int shortcutWidth;
    int command;
  };
  struct Popup {
    std::string text;
    CRect title;
    int dropWidth;
    std::vector<Item> items;
  };

  Result Open(int popup, int hot);
  int TitleAt(int x, int y) const;
  int ItemAt(int x, int y) const;
  int ItemCount() const;

  std::vector<Popup> popups_;
  int width_;
  int height_;
  int itemHeight_;
  int textHeight_;
  int open_ = -1;
  int hot_ = -1;
};
