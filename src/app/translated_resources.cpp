#include "app/translated_resources.h"

#include <map>

#include "resources/dialog_template.h"
#include "resources/menu_resource.h"
#include "resources/resource_ids.h"
#include "text/translate.h"

namespace {

bool English() {
  return tr::CurrentLanguage() == tr::Language::kEnglish;
}

Menu TranslateMenu(Menu menu) {
  for (MenuPopup& popup : menu) {
    popup.text = Tr(popup.text);
    for (MenuItem& item : popup.items) item.text = Tr(item.text);
  }
  return menu;
}

// Every template of the game, in English.
std::map<int, DialogTemplate> EnglishTemplates() {
  std::map<int, DialogTemplate> all;
  for (int id : {res::kDlgNames, res::kDlgMenu, res::kDlgAbout, res::kDlgHelp}) {
    DialogTemplate t = *res::FindDialogTemplate(id);
    for (DialogControl& c : t.controls) c.text = Tr(c.text);
    all.emplace(id, std::move(t));
  }
  return all;
}

}  // namespace

const Menu& TranslatedMainMenu() {
  if (!English()) return res::MainMenu();
  static const Menu english = TranslateMenu(res::MainMenu());
  return english;
}

const DialogTemplate* TranslatedDialogTemplate(int id) {
  if (!English()) return res::FindDialogTemplate(id);
  static const std::map<int, DialogTemplate> english = EnglishTemplates();
  auto it = english.find(id);
  return it == english.end() ? nullptr : &it->second;
}

int TranslatedPictureId(int id) {
  return English() && id == res::kPicStats ? res::kPicStatsEnglish : id;
}
