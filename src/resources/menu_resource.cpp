#include "resources/menu_resource.h"

#include "framework/framework_ids.h"
#include "resources/resource_ids.h"

namespace res {

const Menu& MainMenu() {
  static const Menu menu = {
      {"Файл", {{"Новая игра\tCtrl+N", ID_FILE_NEW}, {"Выход", ID_APP_EXIT}}},
      {"Помощь", {{"О игре...", ID_APP_ABOUT}, {"Помощь", ID_GAME_HELP}}},
  };
  return menu;
}

const AcceleratorTable& MainAccelerators() {
  static const AcceleratorTable table = {{'N', true, ID_FILE_NEW}};
  return table;
}

const char* AppTitle() {
  return "BRAMOR II";
}

}  // namespace res
