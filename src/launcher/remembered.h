// The settings file and the command line together. An option given wins over the file for its
// run, and those that shape every run are what gets saved: --lang, --scale, --nosound and
// --sound, --fullscreen, --relay. --computer is for its run only: the "Компьютер" boxes are saved
// when the names dialog is OK'd, whatever the command line set them to. A replay (in the window
// or headless), --help and --version neither read nor write the file.
#pragma once

#include <string>
#include <vector>

#include "game/match_setup.h"
#include "launcher/launcher.h"
#include "settings/settings.h"
#include "settings/settings_store.h"
#include "text/translate.h"

// Parses the command line (see ParseLaunchOptions); unless the run is a replay, loads `store`,
// puts its values under the options given and saves the options given that are remembered. The
// relay comes from --relay, then BRANODOL_RELAY, then the file. Returns false, with `error` set
// and the file untouched, when the command line is refused.
bool ReadLaunchOptions(const std::vector<std::string>& args, const tr::EnvLookup& env,
                       settings::SettingsStore& store, LaunchOptions& options, std::string& error);

// The stored values for what the command line did not say. The boxes only for a match on this
// machine and without --computer; `history = off` turns history off whatever the options say.
void ApplySettings(const settings::Settings& stored, LaunchOptions& options);

// `stored` with the remembered options that were given.
settings::Settings RememberOptions(const LaunchOptions& options, settings::Settings stored);

// `stored` with the names dialog's boxes and levels as it was OK'd.
settings::Settings RememberSetup(const MatchSetup& setup, settings::Settings stored);
