// CBRAMORIIView: the game's view. Every game event arrives here and all game code runs as its
// methods; the implementations live by topic in src/app, src/render and src/game. The view
// reaches the match state through GetDoc() and changes its fields directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/client_dc.h"
#include "framework/view.h"
#include "game/bramorii_doc.h"
#include "render/scene.h"

enum class Obstacle { kHouse, kTree };
// The two orders of the steps of a tank hit: the cannon's and the laser's (which plays the
// explosion and the labels before it subtracts the damage).
enum class HitOrder { kCannon, kLaser };

class CBRAMORIIView : public CView {
 public:
  CBRAMORIIView();
  ~CBRAMORIIView() override;

  CBRAMORIIDoc* GetDoc() const { return static_cast<CBRAMORIIDoc*>(GetDocument()); }

  // --- Message map (src/app) ---
  void OnDraw(CDC* dc) override;                                          // title_screen.cpp
  bool OnEraseBkgnd(CDC*) override { return true; }                       // erases nothing
  void OnChar(uint32_t ch, uint32_t repeat, uint32_t flags) override;     // game/keyboard.cpp
  void OnKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) override;  // game/cannon.cpp
  void OnKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags) override;    // game/cannon.cpp
  bool OnCommand(uint32_t id) override;                                   // bramorii_view.cpp
  void OnFileNew();        // the new-game set-up on the existing document
  void OnAppAbout();       // About dialog, result ignored
  void OnGameHelp();       // Help dialog, result ignored
  void OnIdle() override;  // the status bar names the player to move

  // --- New-game set-up (src/app/new_game.cpp) ---
  void NewGame();

  // --- Frame cycle (src/render) ---
  void ComposeFrame();  // the whole scene into the back buffer
  void PresentFrame();  // the back buffer to the window
  void RestoreField();  // the back buffer back to the bare battlefield
  void DrawTank(const CTank& tank, TankSide side);
  void DrawPlayerLabels();
  void DrawStatistics();

  // --- Hit tests and their consequences (src/game/hits.cpp) ---
  COLORREF FramePixel(int x, int y) const;  // the composed frame's pixel, settled first
  bool IsLeftTankPixel(int x, int y) const;
  bool IsRightTankPixel(int x, int y) const;
  bool IsHousePixel(int x, int y) const;
  bool IsTreePixel(int x, int y) const;
  void ScoreHit(CTank& shooter, CTank& target, int x, int y, HitOrder order = HitOrder::kCannon);
  void PunchHole(Obstacle obstacle, int x, int y, int radius);
  void PunchHoleDisc(Obstacle obstacle, int x, int y, int radius);  // the white disc alone
  void GroundImpact(int x, int y);
  void PlayExplosion(int x, int y);
  void DrawCrater(int x, int y);
  void EndMatch();
  void PassTurn();

  // --- Bonuses (src/game/bonus.cpp) ---
  void ApplyBonusLadder(CTank& shooter);
  void ShowDamageBonus();
  void ShowHealthBonus();
  void ShowFuelBonus();

  // --- Cannon (src/game/cannon.cpp) ---
  void DrawShell(int x, int y);
  void FireShell(TankSide shooter);  // the flight of one shell

  // --- Driving and barrel (src/game/movement.cpp) ---
  // One of "w", "s", "d", "a" for the active tank; full redraw only when something changed.
  void MoveActiveTank(uint32_t ch);
  bool IsLeftTankBlocked() const;
  bool IsRightTankBlocked() const;

  // --- Laser (src/game/laser.cpp) ---
  void FireLaser(TankSide shooter);

  // --- Alien aiming and strike (src/game/alien_aim.cpp, src/game/alien_strike.cpp) ---
  void PrepareAimFrame();
  void DrawCrosshair();
  void MoveCrosshair(int dx, int dy);  // PrepareAimFrame, move, DrawCrosshair, PresentFrame
  void AlienStrike();
  void DrawUfo(int x, int y);
  void DrawFireball(int x, int y);
  void DrawTrail(int x, bool rightward);

  // View members, in declaration order.
  std::unique_ptr<CClientDC> m_pDC;  // the window's drawing context, made by the first paint
  bool m_bGameOver = false;          // the match has ended: paints show the statistics
  bool m_bMenuShown = false;         // the title menu has run

 private:
  std::string m_strStatus;  // what the status bar shows now
};
