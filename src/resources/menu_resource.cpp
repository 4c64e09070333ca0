#include "resources/menu_resource.h"

#include "resources/resource_ids.h"
#include "text/translate.h"

namespace res {

namespace {

std::vector<MenuPopup> BuildMenu() {
  return {
      {N_("Файл"), {{N_("Новая игра\tCtrl+N"), ID_FILE_NEW}, {N_("Выход"), ID_APP_EXIT}}},
      {N_("Помощь"), {{N_("О игре..."), ID_APP_ABOUT}, {N_("Помощь"), ID_GAME_HELP}}},
  };
}

std::vector<MenuPopup> Translated(std::vector<MenuPopup> menu) {
  for (MenuPopup& popup : menu) {
    popup.text = Tr(popup.text);
    for (MenuItem& item : popup.items) item.text = Tr(item.text);
  }
  return menu;
}

}  // namespace

const std::vector<MenuPopup>& MainMenu() {
  static const std::vector<MenuPopup> russian = BuildMenu();
  if (tr::CurrentLanguage() == tr::Language::kEnglish) {
    static const std::vector<MenuPopup> english = Translated(BuildMenu());
    return english;
  }
  return russian;
}

const std::vector<Accelerator>& MainAccelerators() {
  static const std::vector<Accelerator> table = {{'N', true, ID_FILE_NEW}};
  return table;
}

const char* AppTitle() {
  return "BRAMOR II";
}

}  // namespace res
