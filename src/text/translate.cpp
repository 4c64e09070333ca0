// Translation through gettext. Russian never reaches the catalogue: the source texts are Russian,
// so Tr returns them untouched and the process locale does not matter. For English, gettext is
// told the language in LANGUAGE and given a locale for its messages category that is not "C"
// (gettext ignores LANGUAGE under "C"); C.UTF-8 is built into the C library, so no English
// locale needs to be installed. The catalogue's texts are asked for in UTF-8 whatever the locale.
// The page in the browser has no gettext: it hands over the catalogue it carries, read here.
#include "text/translate.h"

#ifndef __EMSCRIPTEN__
#include <libintl.h>
#endif

#include <clocale>
#include <cstdlib>
#include <fstream>

#include "text/mo_catalogue.h"

namespace tr {
namespace {

Language g_language = Language::kRussian;
MoCatalogue g_catalogue;  // English from memory, when not from gettext

// Russian only where asked for: a Russian locale, or C and POSIX, which ask for no language and
// get the game's own. Anyone else reads English better than Russian.
Language FromLocaleName(std::string_view value) {
  const std::string_view name = value.substr(0, value.find(':'));  // a LANGUAGE list's first
  const std::string_view base = name.substr(0, name.find_first_of(".@"));
  if (name.substr(0, 2) == "ru" || base == "C" || base == "POSIX") return Language::kRussian;
  return Language::kEnglish;
}

#ifndef __EMSCRIPTEN__
bool SetMessagesLocale() {
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    if (std::setlocale(LC_MESSAGES, name)) return true;
  }
  return false;
}
#endif

}  // namespace

std::optional<Language> ParseLanguage(std::string_view name) {
  if (name == "en") return Language::kEnglish;
  if (name == "ru") return Language::kRussian;
  return std::nullopt;
}

Language LanguageFromEnvironment(const EnvLookup& env) {
  for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = env(variable);
    if (value && *value) return FromLocaleName(value);
  }
  return Language::kRussian;
}

std::string CataloguePath(const std::string& dir) {
  return dir + "/en/LC_MESSAGES/" + kDomain + ".mo";
}

bool UseLanguage(Language language, const std::string& dir) {
  g_language = Language::kRussian;
  g_catalogue = MoCatalogue();
  if (language == Language::kRussian) return true;
#ifdef __EMSCRIPTEN__
  (void)dir;
  return false;
#else
  if (dir.empty() || !std::ifstream(CataloguePath(dir)).good()) return false;
  if (!SetMessagesLocale()) return false;
  setenv("LANGUAGE", "en", 1);
  if (!bindtextdomain(kDomain, dir.c_str()) || !bind_textdomain_codeset(kDomain, "UTF-8")) {
    return false;
  }
  g_language = Language::kEnglish;
  return true;
#endif
}

bool UseEnglishCatalogue(std::string_view catalogue) {
  g_language = Language::kRussian;
  if (!g_catalogue.Load(catalogue)) return false;
  g_language = Language::kEnglish;
  return true;
}

Language CurrentLanguage() {
  return g_language;
}

const char* Tr(const char* russian) {
  // gettext("") is the catalogue's header, not an empty text.
  if (g_language == Language::kRussian || !russian || !*russian) return russian;
  if (!g_catalogue.Empty()) {
    const char* english = g_catalogue.Find(russian);
    return english ? english : russian;
  }
#ifdef __EMSCRIPTEN__
  return russian;
#else
  return dgettext(kDomain, russian);
#endif
}

std::string Tr(const std::string& russian) {
  return Tr(russian.c_str());
}

}  // namespace tr
