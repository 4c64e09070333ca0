/*
 * Starts the application with the game's resources and gives other code access to its match
 * set-up.
 */
#include "app/bramorii_app.h"

#include "app/bramorii_view.h"
#include "app/game_resources.h"
#include "app/main_frame.h"
#include "game/bramorii_doc.h"
#include "resources/resource_ids.h"

CBRAMORIIApp::CBRAMORIIApp() : CWinApp(GameResources()) {}
CBRAMORIIApp::CBRAMORIIApp(const MatchSetup& setup) : CWinApp(GameResources()), m_setup(setup) {}

bool CBRAMORIIApp::InitInstance() {
  AddDocTemplate(
      CSingleDocTemplate::Create<CBRAMORIIDoc, CMainFrame, CBRAMORIIView>(res::kMainResource));
  // The template must be registered first; a false result here ends start-up before the window is
  // shown.
  if (!ProcessShellCommand()) return false;
  ShowMainWindow();
  return true;
}

MatchSetup* AppMatchSetup() {
  auto* app = static_cast<CBRAMORIIApp*>(AfxGetApp());
  return app ? &app->m_setup : nullptr;
}
