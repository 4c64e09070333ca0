// Translation of the game's texts. Russian is the game's own language: a text is written in the
// code exactly as a Russian player sees it, and that text is the key of its translation. English
// comes from a compiled message catalogue read through the C library's gettext; nothing else in
// the game includes libintl.
//
// Marking: Tr("...") translates at once; N_("...") only marks a text for extraction, where the
// text is stored now and translated later, where it is shown (dialog templates, the menu).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#define N_(text) text

namespace tr {

enum class Language { kRussian, kEnglish };

inline constexpr const char* kDomain = "branodol";

// "en" or "ru" (a --lang value); nothing for any other text.
std::optional<Language> ParseLanguage(std::string_view name);

// The environment as the program reads it: a variable's value, or null when it is not set. Taken
// as an argument wherever the environment decides, so a test can pass its own.
using EnvLookup = std::function<const char*(const char*)>;

// The language the environment asks for: the first of LANGUAGE, LC_ALL, LC_MESSAGES and LANG that
// is set and not empty decides, Russian when it begins with "ru" or is C or POSIX (with or
// without a codeset, "C.UTF-8"), English for any other locale. Only the first entry of a
// LANGUAGE list counts. With none of them set, Russian.
Language LanguageFromEnvironment(const EnvLookup& env);

// Where the catalogues are: "<dir>/en/LC_MESSAGES/branodol.mo".
std::string CataloguePath(const std::string& dir);

// Chooses the language of every text from now on. English reads its catalogue from `dir`;
// when that catalogue cannot be opened the texts stay Russian and this returns false. Call it
// before any text is shown, from one thread.
bool UseLanguage(Language language, const std::string& dir = {});

// English from a compiled catalogue held in memory (the page's, built in) instead of gettext;
// false, and Russian, when `catalogue` cannot be read. The bytes need not outlive the call.
bool UseEnglishCatalogue(std::string_view catalogue);

Language CurrentLanguage();

// The text in the current language. An empty text, and any text without a translation, comes
// back as it is. The result lives as long as the program.
const char* Tr(const char* russian);
std::string Tr(const std::string& russian);

}  // namespace tr

using tr::Tr;
