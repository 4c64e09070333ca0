/*
 * Builds the menu bar and its shortcut once, on first use, with the menu texts still untranslated.
 */
#include "resources/menu_resource.h"

#include "framework/framework_ids.h"
#include "resources/resource_ids.h"
#include "text/translate.h"

namespace res {

const Menu& MainMenu() {
  static const Menu menu = {
      {N_("Файл"),
       {{N_("Новая игра\tCtrl+N"), ID_FILE_NEW},
        {N_("Повтор последнего матча"), ID_HISTORY_LAST},
        {N_("Матчи…"), ID_HISTORY_LIST},
        {N_("Выход"), ID_APP_EXIT}}},
      {N_("Помощь"), {{N_("О игре..."), ID_APP_ABOUT}, {N_("Помощь"), ID_GAME_HELP}}},
  };
  return menu;
}

// The Ctrl+N in the menu is only text after a tab; this entry makes the key work, so change both
// together.
const AcceleratorTable& MainAccelerators() {
  static const AcceleratorTable table = {{'N', true, ID_FILE_NEW}};
  return table;
}

const char* AppTitle() {
  return Tr("Бранодол");
}

}  // namespace res
