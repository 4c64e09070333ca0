// Menu bar layout, state and drawing. The behaviour follows the desktop convention players know:
// a click on a title opens its drop-down (a second click closes it), moving over another title
// switches drop-downs, releasing the button on an item chooses it; from the keyboard the arrows
// move, Enter chooses and Escape closes.
#include "framework/widgets/menu_bar.h"

#include <algorithm>

#include "framework/virtual_keys.h"

namespace {

constexpr int kBarPadY = 2;    // above and below the titles' text
constexpr int kTitlePadX = 8;  // left and right of a title's text
constexpr int kFirstTitleX = 2;
constexpr int kDropBorder = 2;  // outline plus a one-pixel inset
constexpr int kItemPadY = 3;
constexpr int kItemLeft = 20;     // where the labels start inside an item
constexpr int kItemRight = 16;    // free space right of the shortcut texts
constexpr int kShortcutGap = 24;  // between the longest label and the shortcuts
constexpr int kMinDropWidth = 120;

bool Contains(const CRect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

void DrawText(CDC& dc, int x, int y, std::string_view text, COLORREF color, COLORREF back) {
  dc.SetTextColor(color);
  dc.SetBkColor(back);
  dc.TextOut(x, y, text);
}

}  // namespace

void FillSolid(CDC& dc, const CRect& r, COLORREF color) {
  CPen pen(PS_SOLID, 1, color);
  CBrush brush(color);
  dc.SelectObject(&pen);
  dc.SelectObject(&brush);
  dc.Rectangle(r.left, r.top, r.right, r.bottom);
  // Stock objects, so the surface keeps no pointer to these locals.
  dc.SelectStockObject(WHITE_PEN);
  dc.SelectStockObject(HOLLOW_BRUSH);
}

// All text is measured here, once: `measure` is not kept, and drawing and hit tests work from the
// stored sizes, so changed texts need a new MenuBar.
MenuBar::MenuBar(const Menu& popups, int width, const TextMeasure& measure) : width_(width) {
  // A text height of 16 gives a bar of 20 and items of 22. The floor of 1 keeps both heights
  // positive even when `measure` reports 0.
  textHeight_ = std::max(measure("Ag").y, 1);
  height_ = textHeight_ + 2 * kBarPadY;
  itemHeight_ = textHeight_ + 2 * kItemPadY;
  int x = kFirstTitleX;
  for (const MenuPopup& source : popups) {
    Popup popup;
    popup.text = source.text;
    // Titles touch without a gap: a 30 pixel text makes a 46 pixel title from 2 to 48, and the
    // next starts at 48.
    const int titleWidth = measure(source.text).x + 2 * kTitlePadX;
    popup.title = {x, 0, x + titleWidth, height_};
    x += titleWidth;
    int labelWidth = 0;
    int shortcutWidth = 0;
    for (const MenuItem& entry : source.items) {
      Item item;
      // Only the first tab splits. Without one, find gives npos, substr then returns the whole
      // text as the label, and the shortcut is empty.
      const size_t tab = entry.text.find('\t');
      item.label = entry.text.substr(0, tab);
      item.shortcut = tab == std::string::npos ? std::string() : entry.text.substr(tab + 1);
      item.shortcutWidth = item.shortcut.empty() ? 0 : measure(item.shortcut).x;
      item.command = entry.command;
      labelWidth = std::max(labelWidth, measure(item.label).x);
      shortcutWidth = std::max(shortcutWidth, item.shortcutWidth);
      popup.items.push_back(std::move(item));
    }
    // Labels of at most 80 and shortcuts of at most 40 need 20 + 80 + 24 + 40 + 16 = 180, plus 4
    // of border, 184. Labels of 50 with no shortcuts need 86 + 4 = 90 and get the minimum of 120.
    const int inner = kItemLeft + labelWidth +
                      (shortcutWidth > 0 ? kShortcutGap + shortcutWidth : 0) + kItemRight;
    popup.dropWidth = std::max(kMinDropWidth, inner + 2 * kDropBorder);
    popups_.push_back(std::move(popup));
  }
}

CRect MenuBar::TitleRect(int popup) const {
  if (popup < 0 || popup >= static_cast<int>(popups_.size())) return {};
  return popups_[static_cast<size_t>(popup)].title;
}

CRect MenuBar::DropDownRect() const {
  if (open_ < 0) return {};
  const Popup& popup = popups_[static_cast<size_t>(open_)];
  // In a 640 pixel window, a 184 pixel drop-down under a title at 600 moves left to 456. One wider
  // than the window starts at 0.
  int left = popup.title.left;
  // Kept inside the window when a title sits near its right edge.
  if (left + popup.dropWidth > width_) left = std::max(0, width_ - popup.dropWidth);
  const int height = 2 * kDropBorder + static_cast<int>(popup.items.size()) * itemHeight_;
  return {left, height_, left + popup.dropWidth, height_ + height};
}

CRect MenuBar::ItemRect(int item) const {
  if (item < 0 || item >= ItemCount()) return {};
  const CRect drop = DropDownRect();
  const int top = drop.top + kDropBorder + item * itemHeight_;
  return {drop.left + kDropBorder, top, drop.right - kDropBorder, top + itemHeight_};
}

int MenuBar::ItemCount() const {
  return open_ < 0 ? 0 : static_cast<int>(popups_[static_cast<size_t>(open_)].items.size());
}

int MenuBar::TitleAt(int x, int y) const {
  for (size_t i = 0; i < popups_.size(); ++i) {
    if (Contains(popups_[i].title, x, y)) return static_cast<int>(i);
  }
  return -1;
}

int MenuBar::ItemAt(int x, int y) const {
  for (int i = 0; i < ItemCount(); ++i) {
    if (Contains(ItemRect(i), x, y)) return i;
  }
  return -1;
}

// The one place where open_ and hot_ change after construction, so `changed` is true exactly when
// one of them does; it must be worked out before they are overwritten.
MenuBar::Result MenuBar::Open(int popup, int hot) {
  Result result;
  result.changed = popup != open_ || hot != hot_;
  open_ = popup;
  hot_ = hot;
  return result;
}

MenuBar::Result MenuBar::Close() {
  return Open(-1, -1);
}

MenuBar::Result MenuBar::ToggleFromKeyboard() {
  if (IsOpen()) return Close();
  if (popups_.empty()) return {};
  return Open(0, popups_[0].items.empty() ? -1 : 0);
}

MenuBar::Result MenuBar::Key(uint32_t code) {
  if (!IsOpen()) return {};
  const int popupCount = static_cast<int>(popups_.size());
  const int items = ItemCount();
  auto firstItem = [this](int popup) {
    return popups_[static_cast<size_t>(popup)].items.empty() ? -1 : 0;
  };
  switch (code) {
    case vk::kEscape:
      return Close();
    case vk::kLeft: {
      // Adding popupCount - 1 wraps without going negative: with 3 popups, 0 becomes 2.
      const int popup = (open_ + popupCount - 1) % popupCount;
      return Open(popup, firstItem(popup));
    }
    case vk::kRight: {
      const int popup = (open_ + 1) % popupCount;
      return Open(popup, firstItem(popup));
    }
    // Both arrows wrap. With nothing highlighted, Up goes to the last item and Down to the first.
    case vk::kUp:
      if (items == 0) return {};
      return Open(open_, hot_ <= 0 ? items - 1 : hot_ - 1);
    case vk::kDown:
      if (items == 0) return {};
      return Open(open_, hot_ < 0 || hot_ + 1 >= items ? 0 : hot_ + 1);
    case vk::kReturn: {
      if (hot_ < 0) return {};
      // Read before Close, which sets open_ and hot_ to -1 and so would spoil both indexes.
      const int command =
          popups_[static_cast<size_t>(open_)].items[static_cast<size_t>(hot_)].command;
      Result result = Close();
      result.command = command;
      return result;
    }
    default:
      return {};
  }
}

// Titles come first, as they answer whether or not a drop-down is open. While closed, the rest of
// the bar's strip still claims the click without doing anything; while open, every click is
// claimed, even the one outside that closes the menu.
bool MenuBar::MouseDown(int x, int y, Result& result) {
  result = {};
  if (const int title = TitleAt(x, y); title >= 0) {
    result = title == open_ ? Close() : Open(title, -1);
    return true;
  }
  if (!IsOpen()) return y >= 0 && y < height_;
  if (Contains(DropDownRect(), x, y)) {
    result = Open(open_, ItemAt(x, y));
  } else {
    result = Close();
  }
  return true;
}

MenuBar::Result MenuBar::MouseMove(int x, int y) {
  if (!IsOpen()) return {};
  // Over the open popup's own title nothing changes, so an item highlighted from the keyboard
  // stays highlighted.
  if (const int title = TitleAt(x, y); title >= 0) {
    return title == open_ ? Result{} : Open(title, -1);
  }
  if (Contains(DropDownRect(), x, y)) return Open(open_, ItemAt(x, y));
  return Open(open_, -1);
}

// A release away from the items leaves the menu as it is. That lets a plain click on a title work:
// the button-down opens the drop-down and the release over the title does not close it.
MenuBar::Result MenuBar::MouseUp(int x, int y) {
  if (!IsOpen()) return {};
  const int item = ItemAt(x, y);
  if (item < 0) return {};
  const int command = popups_[static_cast<size_t>(open_)].items[static_cast<size_t>(item)].command;
  Result result = Close();
  result.command = command;
  return result;
}

void MenuBar::DrawBar(CDC& dc) const {
  FillSolid(dc, {0, 0, width_, height_}, menu_colors::kBack);
  for (size_t i = 0; i < popups_.size(); ++i) {
    const Popup& popup = popups_[i];
    const bool open = static_cast<int>(i) == open_;
    const COLORREF back = open ? menu_colors::kHighlight : menu_colors::kBack;
    const COLORREF text = open ? menu_colors::kHighlightText : menu_colors::kText;
    if (open) FillSolid(dc, popup.title, back);
    DrawText(dc, popup.title.left + kTitlePadX, kBarPadY, popup.text, text, back);
  }
}

void MenuBar::DrawDropDown(CDC& dc) const {
  if (!IsOpen()) return;
  const CRect drop = DropDownRect();
  CPen outline(PS_SOLID, 1, menu_colors::kBorder);
  CBrush inside(menu_colors::kBack);
  dc.SelectObject(&outline);
  dc.SelectObject(&inside);
  dc.Rectangle(0, 0, drop.Width(), drop.Height());
  dc.SelectStockObject(WHITE_PEN);
  dc.SelectStockObject(HOLLOW_BRUSH);
  const Popup& popup = popups_[static_cast<size_t>(open_)];
  for (int i = 0; i < static_cast<int>(popup.items.size()); ++i) {
    const Item& item = popup.items[static_cast<size_t>(i)];
    CRect r = ItemRect(i);
    // ItemRect answers in window coordinates, while this surface starts at the drop-down's corner:
    // with the drop-down at (48, 20), the first item's top goes from 22 to 2.
    r = {r.left - drop.left, r.top - drop.top, r.right - drop.left, r.bottom - drop.top};
    const bool hot = i == hot_;
    const COLORREF back = hot ? menu_colors::kHighlight : menu_colors::kBack;
    const COLORREF text = hot ? menu_colors::kHighlightText : menu_colors::kText;
    if (hot) FillSolid(dc, r, back);
    const int y = r.top + kItemPadY;
    DrawText(dc, r.left + kItemLeft, y, item.label, text, back);
    if (!item.shortcut.empty()) {
      // Each shortcut is placed by its own width, so all of them end 16 pixels before the item's
      // right edge.
      DrawText(dc, r.right - kItemRight - item.shortcutWidth, y, item.shortcut, text, back);
    }
  }
}

void DrawMenuPixels(const MenuBar& menu, CBitmap& bar, CBitmap& drop) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&bar);
  menu.DrawBar(dc);
  const CRect area = menu.DropDownRect();
  // Empty means closed: an open drop-down is at least 120 wide and, even with no items, 4 high, so
  // it does not take this path.
  if (area.IsEmpty()) {
    drop.DeleteObject();
    return;
  }
  drop.CreateBitmap(area.Width(), area.Height(), menu_colors::kBack);
  dc.SelectObject(&drop);
  menu.DrawDropDown(dc);
}
