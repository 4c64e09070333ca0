#include "app/translated_resources.h"

#include <map>
#include <string>
#include <string_view>

#include "resources/dialog_template.h"
#include "resources/menu_resource.h"
#include "resources/resource_ids.h"
#include "resources/version.h"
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

// The version is filled in after the translation, so its texts need no new translation for a
// new release.
std::string WithVersion(std::string text) {
  static constexpr std::string_view kMark = "{version}";
  if (const size_t at = text.find(kMark); at != std::string::npos)
    text.replace(at, kMark.size(), BRANODOL_VERSION);
  return text;
}

// Every template of the game, in the current language.
std::map<int, DialogTemplate> ShownTemplates() {
  std::map<int, DialogTemplate> all;
  for (int id : {res::kDlgNames, res::kDlgMenu, res::kDlgAbout, res::kDlgHelp, res::kDlgMatches}) {
    DialogTemplate t = *res::FindDialogTemplate(id);
    for (DialogControl& c : t.controls) c.text = WithVersion(Tr(c.text));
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
  // Each copy is made the first time its language asks.
  auto find = [id](const std::map<int, DialogTemplate>& all) {
    auto it = all.find(id);
    return it == all.end() ? nullptr : &it->second;
  };
  if (English()) {
    static const std::map<int, DialogTemplate> english = ShownTemplates();
    return find(english);
  }
  static const std::map<int, DialogTemplate> russian = ShownTemplates();
  return find(russian);
}

int TranslatedPictureId(int id) {
  return English() && id == res::kPicStats ? res::kPicStatsEnglish : id;
}
