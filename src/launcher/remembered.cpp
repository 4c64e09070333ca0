/*
 * Settles one run's options from the arguments, the environment and the stored settings, and works
 * out what goes back into the store. ReadLaunchOptions parses into a local copy, loads the store,
 * parses again when a relay is stored, then applies the stored values and saves the given ones.
 * ApplySettings and RememberOptions both rest on LaunchOptions::Given, which tells a typed option
 * from a default.
 */
#include "launcher/remembered.h"

#include <cstring>

#include "framework/replay/event_log.h"
#include "relay/protocol/frames.h"

namespace {

bool Replays(const LaunchOptions& options) {
  return !options.replayPath.empty() || options.help || options.version;
}

bool OnThisMachine(const LaunchOptions& options) {
  return !options.hostGame && options.joinValue.empty() && !options.watch;
}

}  // namespace

bool ReadLaunchOptions(const std::vector<std::string>& args, const tr::EnvLookup& env,
                       settings::SettingsStore& store, LaunchOptions& options, std::string& error) {
  // `options` is assigned only on success. This first reading also comes before the load, so a
  // refused line leaves the store alone.
  LaunchOptions parsed;
  if (!ParseLaunchOptions(args, parsed, error, env)) return false;
  if (Replays(parsed)) {
    options = std::move(parsed);
    return true;
  }
  store.Load(env);
  if (const std::optional<std::string> stored = store.Stored().relay) {
    std::string host;
    uint16_t port = 0;
    if (!ParseHostPort(*stored, relay::kDefaultPort, host, port))
      store.Reject(&settings::Settings::relay,
                   "relay \"" + ExcerptText(*stored) + "\" is not HOST or HOST:PORT");
  }
  store.ReportProblems();
  // The stored relay stands where BRANODOL_RELAY would, below it; the line is read again, as
  // what --join's value means depends on whether a relay is known.
  if (const std::optional<std::string> relay = store.Stored().relay) {
    // An empty BRANODOL_RELAY counts as unset, so the stored relay answers then too. The lambda
    // holds its own copy of the relay, which keeps the returned pointer good while `layered`
    // lives.
    const tr::EnvLookup layered = [&env, relay](const char* name) -> const char* {
      const char* value = env ? env(name) : nullptr;
      if (std::strcmp(name, "BRANODOL_RELAY") == 0 && !(value && *value)) return relay->c_str();
      return value;
    };
    // Starts from defaults again, so nothing of the first reading lingers.
    parsed = LaunchOptions();
    if (!ParseLaunchOptions(args, parsed, error, layered)) return false;
  }
  ApplySettings(store.Stored(), parsed);
  store.Save(RememberOptions(parsed, store.Stored()));
  options = std::move(parsed);
  return true;
}

void ApplySettings(const settings::Settings& stored, LaunchOptions& options) {
  if (!options.language && stored.language) options.language = tr::ParseLanguage(*stored.language);
  if (!options.Given("--scale") && stored.scale) options.scale = *stored.scale;
  // Either spelling given blocks the stored value.
  if (!options.Given("--nosound") && !options.Given("--sound") && stored.sound)
    options.sound = *stored.sound;
  if (!options.Given("--fullscreen") && stored.fullscreen) options.fullscreen = *stored.fullscreen;
  // Both must agree to keep history; a missing setting counts as on.
  options.history = options.history && stored.history.value_or(true);
  if (!OnThisMachine(options) || options.Given("--computer")) return;
  for (const bool left : {true, false}) {
    const settings::Side& side = left ? stored.left : stored.right;
    PlayerSetup& player = options.setup.Side(left);
    if (side.computer) player.kind = *side.computer ? PlayerKind::kComputer : PlayerKind::kHuman;
    if (side.level) player.level = *side.level;
  }
}

settings::Settings RememberOptions(const LaunchOptions& options, settings::Settings stored) {
  // The language may have come from the file by now, hence the check that it was typed.
  if (options.Given("--lang") && options.language)
    stored.language = *options.language == tr::Language::kEnglish ? "en" : "ru";
  if (options.Given("--scale")) stored.scale = options.scale;
  if (options.Given("--nosound") || options.Given("--sound")) stored.sound = options.sound;
  if (options.Given("--fullscreen")) stored.fullscreen = true;
  // A relay taken from BRANODOL_RELAY is not among the given options, so it is not saved.
  if (options.Given("--relay") && !options.relayAddress.empty()) stored.relay = ShownRelay(options);
  return stored;
}

settings::Settings RememberSetup(const MatchSetup& setup, settings::Settings stored) {
  for (const bool left : {true, false}) {
    const PlayerSetup& player = setup.Side(left);
    settings::Side& side = stored.SideOf(left);
    side.computer = player.kind == PlayerKind::kComputer;
    side.level = player.level;
  }
  return stored;
}
