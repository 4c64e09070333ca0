/*
 * Picks the run's language: Russian is switched on directly, anything else with a catalogue
 * directory searched for from the running executable's own path.
 */
#include "launcher/language.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "launcher/locale_dir.h"

namespace {

// Follows the kernel's link, so neither argv[0] nor the working directory matters; a failure gives
// an empty path, which ends the search.
std::string ProgramPath() {
  std::error_code error;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : self.string();
}

}  // namespace

std::string FindCatalogueDir(const std::string& programPath) {
  if (programPath.empty()) return {};
  const std::filesystem::path dir = std::filesystem::path(programPath).parent_path();
  for (const std::filesystem::path& candidate :
       {dir / BRANODOL_LOCALE_FROM_BINDIR, dir / "locale"}) {
    const std::string path = candidate.lexically_normal().string();
    // Opening is the test: an unreadable catalogue is passed over like a missing one.
    if (std::ifstream(tr::CataloguePath(path)).good()) return path;
  }
  return {};
}

std::string SelectLanguage(std::optional<tr::Language> chosen, const tr::EnvLookup& env) {
  const tr::Language language = chosen ? *chosen : tr::LanguageFromEnvironment(env);
  if (language == tr::Language::kRussian) {
    tr::UseLanguage(language);
    return {};
  }
  const std::string dir = FindCatalogueDir(ProgramPath());
  // An empty `dir` is passed on too; this result alone decides the warning.
  if (tr::UseLanguage(language, dir)) return {};
  return "the English texts (" + std::string(tr::kDomain) +
         ".mo) are not installed; the game stays in Russian";
}
