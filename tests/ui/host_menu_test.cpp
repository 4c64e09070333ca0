// The menu bar's state machine and layout (fixed-width measure), and its drawing with the real
// fonts; and the status bar's panes and lock indicators.
#include <gtest/gtest.h>

#include <set>

#include "framework/framework_ids.h"
#include "framework/message.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/virtual_keys.h"
#include "framework/widgets/menu_bar.h"
#include "framework/widgets/status_bar.h"
#include "resources/menu_resource.h"
#include "resources/resource_ids.h"

namespace {

// 7 pixels per code point, 16 high.
CPoint FixedMeasure(std::string_view text) {
  // In UTF-8 a byte of the form 10xxxxxx continues a code point, so counting the bytes that are
  // not of that form counts code points. "Файл" is 8 bytes but 4 points, so it measures 28 pixels.
  int points = 0;
  for (char c : text) points += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return {7 * points, 16};
}

// Shared edges count as inside, since right and bottom are exclusive ends here, as the loops in
// Colours also treat them.
bool Inside(const CRect& outer, const CRect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

int CenterX(const CRect& r) {
  return (r.left + r.right) / 2;
}
int CenterY(const CRect& r) {
  return (r.top + r.bottom) / 2;
}

class MenuBarTest : public ::testing::Test {
 protected:
  // The fixture is built anew for each test, so every test starts with a closed menu.
  MenuBar bar{res::MainMenu(), 1010, FixedMeasure};
};

TEST_F(MenuBarTest, LayoutPutsTitlesSideBySideAndItemsUnderTheirTitle) {
  EXPECT_EQ(bar.Height(), 20);
  const CRect file = bar.TitleRect(0);
  const CRect help = bar.TitleRect(1);
  EXPECT_EQ(file.top, 0);
  EXPECT_EQ(file.bottom, bar.Height());
  EXPECT_EQ(help.left, file.right);
  // The text alone takes 28 pixels, so the strict comparison demands some padding in the title.
  EXPECT_GT(file.Width(), FixedMeasure("Файл").x);
  EXPECT_TRUE(bar.DropDownRect().IsEmpty());

  bar.ToggleFromKeyboard();
  const CRect drop = bar.DropDownRect();
  EXPECT_EQ(drop.left, file.left);
  EXPECT_EQ(drop.top, bar.Height());
  // Wide enough for the longest label and the shortcut text beside it.
  EXPECT_GT(drop.Width(), FixedMeasure("Новая игра").x + FixedMeasure("Ctrl+N").x);
  // This is the stricter of the two bounds: the label has 23 code points, 161 pixels, against 70 +
  // 42 = 112 for the label and shortcut above.
  EXPECT_GT(drop.Width(), FixedMeasure("Повтор последнего матча").x);
  // Each item must start exactly where the one before it ends, leaving no gap or overlap. Index 4
  // is past the last item and gives an empty rectangle instead of failing.
  for (int item = 0; item < 4; ++item) {
    EXPECT_TRUE(Inside(drop, bar.ItemRect(item))) << item;
    if (item > 0) {
      EXPECT_EQ(bar.ItemRect(item).top, bar.ItemRect(item - 1).bottom) << item;
    }
  }
  EXPECT_TRUE(bar.ItemRect(4).IsEmpty());
}

TEST(MenuBarLayout, DropDownStaysInsideANarrowWindow) {
  MenuBar narrow(res::MainMenu(), 150, FixedMeasure);
  narrow.ToggleFromKeyboard();
  narrow.Key(vk::kRight);
  const CRect drop = narrow.DropDownRect();
  // Both edges are checked, because moving the popup left to fit its right edge could push its
  // left edge below zero.
  EXPECT_LE(drop.right, 150);
  EXPECT_GE(drop.left, 0);
}

TEST_F(MenuBarTest, KeyboardOpensMovesChoosesAndCloses) {
  struct Case {
    std::vector<uint32_t> keys;  // after F10
    int popup;                   // -1: closed
    int item;
    int command;  // 0: none
  };
  // Opening from the keyboard highlights item 0, so four Downs go 1, 2, 3 and back to 0. With two
  // popups, Left from popup 0 wraps to popup 1. Changing popup starts again at item 0, which is
  // why Down, Left, Down ends on item 1 and not 2.
  const Case cases[] = {
      {{}, 0, 0, 0},
      {{vk::kDown}, 0, 1, 0},
      {{vk::kDown, vk::kDown, vk::kDown, vk::kDown}, 0, 0, 0},  // wraps
      {{vk::kUp}, 0, 3, 0},                                     // wraps upwards
      {{vk::kRight}, 1, 0, 0},
      {{vk::kRight, vk::kRight}, 0, 0, 0},
      {{vk::kLeft}, 1, 0, 0},
      {{vk::kDown, vk::kLeft, vk::kDown}, 1, 1, 0},
      {{vk::kReturn}, -1, -1, res::ID_FILE_NEW},
      {{vk::kDown, vk::kReturn}, -1, -1, res::ID_HISTORY_LAST},
      {{vk::kDown, vk::kDown, vk::kReturn}, -1, -1, res::ID_HISTORY_LIST},
      {{vk::kUp, vk::kReturn}, -1, -1, ID_APP_EXIT},
      {{vk::kRight, vk::kReturn}, -1, -1, res::ID_APP_ABOUT},
      {{vk::kRight, vk::kUp, vk::kReturn}, -1, -1, res::ID_GAME_HELP},
      {{vk::kEscape}, -1, -1, 0},
      {{'Q', VK_SPACE}, 0, 0, 0},  // other keys do nothing
  };
  for (const Case& c : cases) {
    // A new menu for each case keeps the popup and highlight of one case out of the next.
    MenuBar menu(res::MainMenu(), 1010, FixedMeasure);
    EXPECT_TRUE(menu.ToggleFromKeyboard().changed);
    int command = 0;
    for (uint32_t key : c.keys) {
      const MenuBar::Result r = menu.Key(key);
      // The command is optional and most keys give none, so a later key without one must not erase
      // what was found.
      if (r.command) command = *r.command;
    }
    EXPECT_EQ(menu.OpenPopup(), c.popup) << "case ending in key " << c.keys.size();
    EXPECT_EQ(menu.Highlighted(), c.item);
    EXPECT_EQ(command, c.command);
  }
  // F10 again closes; keys on a closed menu do nothing.
  bar.ToggleFromKeyboard();
  EXPECT_TRUE(bar.ToggleFromKeyboard().changed);
  EXPECT_FALSE(bar.IsOpen());
  EXPECT_FALSE(bar.Key(vk::kReturn).command);
}

TEST_F(MenuBarTest, MouseClicksTitlesAndItems) {
  const CRect file = bar.TitleRect(0);
  const CRect help = bar.TitleRect(1);
  MenuBar::Result r;

  // A click below the bar with the menu closed is the view's, not ours.
  EXPECT_FALSE(bar.MouseDown(300, 300, r));
  // The return value tells whether the bar took the click. Empty bar space takes it yet opens
  // nothing.
  EXPECT_TRUE(bar.MouseDown(900, 5, r));  // the empty part of the bar
  EXPECT_FALSE(bar.IsOpen());

  ASSERT_TRUE(bar.MouseDown(CenterX(help), CenterY(help), r));
  EXPECT_TRUE(r.changed);
  bar.MouseUp(CenterX(help), CenterY(help));  // releasing on the title keeps it open
  EXPECT_EQ(bar.OpenPopup(), 1);
  // A popup opened by the mouse has no highlighted item, unlike one opened from the keyboard,
  // which starts on item 0.
  EXPECT_EQ(bar.Highlighted(), -1);

  bar.MouseMove(CenterX(file), CenterY(file));  // sliding to another title switches
  EXPECT_EQ(bar.OpenPopup(), 0);
  // ItemRect takes no popup index and answers for the open one, so it is read only after the slide
  // back to popup 0.
  const CRect exit = bar.ItemRect(3);
  bar.MouseMove(CenterX(exit), CenterY(exit));
  EXPECT_EQ(bar.Highlighted(), 3);
  bar.MouseMove(900, 500);
  EXPECT_EQ(bar.Highlighted(), -1);

  bar.MouseDown(CenterX(exit), CenterY(exit), r);
  // The command is taken from the release, not from the press, and the same release closes the
  // menu.
  r = bar.MouseUp(CenterX(exit), CenterY(exit));
  ASSERT_TRUE(r.command);
  EXPECT_EQ(*r.command, ID_APP_EXIT);
  EXPECT_FALSE(bar.IsOpen());

  // A second click on the open title closes it; a click elsewhere closes and is swallowed.
  bar.MouseDown(CenterX(file), CenterY(file), r);
  bar.MouseDown(CenterX(file), CenterY(file), r);
  EXPECT_FALSE(bar.IsOpen());
  bar.MouseDown(CenterX(file), CenterY(file), r);
  // The same kind of click returned false while the menu was closed. With a popup open it returns
  // true, so the view must not act on it.
  EXPECT_TRUE(bar.MouseDown(600, 400, r));
  EXPECT_FALSE(bar.IsOpen());
  EXPECT_FALSE(bar.MouseUp(600, 400).command);
}

// Gathers the distinct colours in a half-open rectangle. Pixels are indexed as rows of Width()
// entries with no bounds check, so the rectangle must lie within the bitmap.
std::set<COLORREF> Colours(const CBitmap& bmp, const CRect& r) {
  std::set<COLORREF> found;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) found.insert(bmp.Bits()[y * bmp.Width() + x]);
  }
  return found;
}

TEST(MenuBarDrawing, TitlesAndTheHighlightedItemShowInTheirColours) {
  InstallTestFonts();
  CDC measurer;
  measurer.CreateCompatibleDC(nullptr);
  // The lambda holds the measuring DC by reference. The DC is declared before the bar, so it is
  // destroyed after it.
  MenuBar bar(res::MainMenu(), 1010, [&](std::string_view t) { return measurer.GetTextExtent(t); });
  CBitmap pixels;
  // The fill acts as a marker: a pixel that DrawBar leaves untouched keeps it and would turn up as
  // an extra colour in the sets below.
  pixels.CreateBitmap(1010, bar.Height(), 0x123456);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&pixels);
  bar.DrawBar(dc);
  const std::set<COLORREF> plain = {menu_colors::kBack, menu_colors::kText};
  // Comparing whole sets requires both colours to be present and no others, so blended shades at
  // the edges of letters would fail too.
  EXPECT_EQ(Colours(pixels, bar.TitleRect(0)), plain);
  EXPECT_EQ(Colours(pixels, {0, 0, 1010, bar.Height()}), plain);

  bar.ToggleFromKeyboard();
  bar.DrawBar(dc);
  const std::set<COLORREF> lit = {menu_colors::kHighlight, menu_colors::kHighlightText};
  // The toggle opened popup 0, so only its title may change colours. The second title proves that
  // the highlight does not spread.
  EXPECT_EQ(Colours(pixels, bar.TitleRect(0)), lit);
  EXPECT_EQ(Colours(pixels, bar.TitleRect(1)), plain);

  const CRect drop = bar.DropDownRect();
  CBitmap dropPixels;
  dropPixels.CreateBitmap(drop.Width(), drop.Height(), 0x123456);
  dc.SelectObject(&dropPixels);
  bar.DrawDropDown(dc);
  // ItemRect gives window coordinates, while DrawDropDown paints with the popup's own corner at
  // 0,0. Subtracting the popup's corner turns one into the other.
  auto local = [&](const CRect& r) {
    return CRect{r.left - drop.left, r.top - drop.top, r.right - drop.left, r.bottom - drop.top};
  };
  EXPECT_EQ(Colours(dropPixels, local(bar.ItemRect(0))), lit);
  EXPECT_EQ(Colours(dropPixels, local(bar.ItemRect(1))), plain);
  EXPECT_EQ(dropPixels.Bits()[0], menu_colors::kBorder);
}

TEST(StatusBar, IndicatorsShowOnlyWhileTheirLockIsOn) {
  InstallTestFonts();
  CDC measurer;
  measurer.CreateCompatibleDC(nullptr);
  StatusBar status(1010, [&](std::string_view t) { return measurer.GetTextExtent(t); });
  EXPECT_EQ(status.Text(), "Ready");
  // Panes in order, left to right, inside the bar and not overlapping.
  for (int i = 0; i < 4; ++i) {
    const CRect pane = status.PaneRect(i);
    EXPECT_FALSE(pane.IsEmpty());
    EXPECT_TRUE(Inside({0, 0, 1010, status.Height()}, pane));
    if (i > 0) {
      EXPECT_GE(pane.left, status.PaneRect(i - 1).right);
    }
  }
  // The last pane ends at 1008, two pixels short of the bar's right edge.
  EXPECT_EQ(status.PaneRect(3).right, 1010 - 2);

  CBitmap pixels;
  pixels.CreateBitmap(1010, status.Height());
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  dc.SelectObject(&pixels);
  auto hasText = [&](int pane) {
    CRect r = status.PaneRect(pane);
    r = {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};  // inside the sunken edge
    return Colours(pixels, r).count(menu_colors::kText) > 0;
  };
  struct Case {
    bool caps, num, scroll;
  };
  // One bitmap serves all the cases without being cleared, so the step from the second to the
  // third also proves that a caps indicator switched off is painted over.
  const Case cases[] = {
      {false, false, false}, {true, false, false}, {false, true, true}, {true, true, true}};
  for (const Case& c : cases) {
    status.SetLocks(c.caps, c.num, c.scroll);
    status.DrawBar(dc);
    EXPECT_TRUE(hasText(0));
    EXPECT_EQ(hasText(1), c.caps);
    EXPECT_EQ(hasText(2), c.num);
    EXPECT_EQ(hasText(3), c.scroll);
  }
  // The last case left all three locks on, so this call repeats the current state. The setters
  // return true only when something differs.
  EXPECT_FALSE(status.SetLocks(true, true, true));  // unchanged: nothing to redraw
  EXPECT_TRUE(status.SetLocks(false, true, true));
  EXPECT_FALSE(status.SetText("Ready"));
  EXPECT_TRUE(status.SetText("Иван"));

  // A message longer than its pane stops before the indicators.
  status.SetLocks(false, false, false);
  // With every lock off, text colour in pane 1 could come only from the message running over.
  status.SetText(std::string(400, 'W'));
  status.DrawBar(dc);
  EXPECT_FALSE(hasText(1));
}

}  // namespace
