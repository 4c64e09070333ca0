// The command line, and the start of the program in one of its three ways: in the window with
// or without recording, replaying in the window, or replaying headless on the test host.
#include "app/launcher.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "ai/computer_host.h"

#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "framework/host.h"
#include "framework/replay/event_log.h"
#include "framework/replay/recording_host.h"
#include "framework/replay/replay_host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/sdl/sdl_host.h"
#include "framework/test_host/test_host.h"
#include "render/raster/bmp_file.h"
#include "resources/resource_ids.h"

namespace {

// Reads in binary mode so no line endings are converted. An empty file still succeeds and gives an
// empty string; `out` is left alone when the file cannot be opened.
bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// The test host as the headless replay needs it: the replay host asks it for input only once
// the log is used up, and then there is none.
class HeadlessHost : public TestHost {
 public:
  // Thrown out of RunModal to unwind through the application's Run; ReplayHeadless catches it and
  // puts the template number in its ending line.
  struct EndedInDialog {
    int templateId;
  };

  bool GetMessage(Message& out) override {
    logEnded = true;
    return TestHost::GetMessage(out);
  }
  // Nobody is there to answer: the replay ends with the dialog open.
  void RunModal(IDialogModel& dialog) override { throw EndedInDialog{dialog.Template().id}; }

  // Tells apart the two ways Run can return normally: the log ran out, or the window was closed
  // before that.
  bool logEnded = false;
};

// Gives one line with its own newline, so DescribeMatch can simply join the two tanks.
std::string DescribeTank(const char* side, const CTank& t) {
  return std::string(side) + " " + QuoteText(t.m_strName) + " health " +
         std::to_string(t.m_nHealth) + " fuel " + std::to_string(t.m_nFuel) + " shots " +
         std::to_string(t.m_nShots) + " hits " + std::to_string(t.m_nHits) + " x " +
         std::to_string(t.m_nX) + " barrel " + std::to_string(t.m_nBarrelX) + " " +
         std::to_string(t.m_nBarrelY) + "\n";
}

std::string DescribeSounds(const TestHost& host) {
  int launch = 0, impact = 0, laser = 0;
  // Each comparison adds 0 or 1, so ids other than these three are left out of the counts.
  for (int id : host.SoundIds()) {
    launch += id == res::kSndLaunch;
    impact += id == res::kSndImpact;
    laser += id == res::kSndLaser;
  }
  return "sounds launch " + std::to_string(launch) + " impact " + std::to_string(impact) +
         " laser " + std::to_string(laser) + "\n";
}

// The match as the replay left it; empty when no match was started.
std::string DescribeMatch(const CBRAMORIIView* view, const TestHost& host) {
  // The view is tested before its document is touched. ReplayHeadless relies on the empty result
  // to know there is no frame to write.
  if (!view || !view->GetDoc()->m_bStarted) return {};
  const CBRAMORIIDoc& doc = *view->GetDoc();
  std::string out = DescribeTank("left", doc.m_tankLeft) + DescribeTank("right", doc.m_tankRight);
  out += std::string("turn ") + (doc.m_nTurn ? "left" : "right") + "\n";
  // The statistics screen names the right player the winner when the left one fell below zero.
  const char* winner = "none";
  // With the game over, a left health of -5 gives "right", while 0 gives "left".
  if (view->m_bGameOver) winner = doc.m_tankLeft.m_nHealth < 0 ? "right" : "left";
  out += std::string("winner ") + winner + "\n";
  out += DescribeSounds(host);
  char hash[32];
  // The line takes 6 characters for "frame ", 16 hex digits and a newline, 24 bytes with the
  // terminator, so it fits the buffer.
  std::snprintf(hash, sizeof hash, "frame %016llx\n", PixelHash(doc.m_bmpBack));
  return out + hash;
}

}  // namespace

// The ranges given here repeat the checks in ParseLaunchOptions and ParseComputerOption, so a
// change to either must be made in both places.
const char* LaunchUsage() {
  return "usage: branodol [--nosound] [--scale N] [--record FILE] [--computer SIDE:LEVEL]...\n"
         "       branodol --replay FILE [--nosound] [--scale N]\n"
         "       branodol --replay FILE --headless [--frame OUT.bmp]\n"
         "  --nosound        play no sounds and report no missing sound device\n"
         "  --scale N        show the window N times larger (1 to 4)\n"
         "  --record FILE    write every key, command and dialog answer of the session to FILE\n"
         "  --computer SIDE:LEVEL\n"
         "                   the computer plays SIDE (left or right) at LEVEL 1 to 3; once per "
         "side\n"
         "  --replay FILE    play a recorded session again instead of reading the keyboard\n"
         "  --headless       with --replay: no window; print the end state\n"
         "  --frame OUT.bmp  with --headless: also write the last back buffer as a BMP file\n";
}

// Walks the arguments once and stops at the first bad one, leaving the options read so far set.
// Rules about combinations wait until after the loop, because options may come in any order.
// `error` must be empty on entry, since the result is whether it is still empty at the end.
bool ParseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& options,
                        std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the following argument as the value and moves i onto it, so the loop does not read it
    // again as an option. Only the end of the list is an error; the value's own form is left to
    // the caller.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    if (a == "--nosound") {
      options.sound = false;
    } else if (a == "--headless") {
      options.headless = true;
    } else if (a == "--scale") {
      std::string v;
      if (!value(v)) return false;
      // Checking for exactly one character rejects "10" and "2x" and lets the digit be converted
      // by subtraction: '3' - '0' is 3.
      if (v.size() != 1 || v[0] < '1' || v[0] > '4') {
        error = "--scale takes a whole number from 1 to 4";
        return false;
      }
      options.scale = v[0] - '0';
    } else if (a == "--computer") {
      std::string v;
      if (!value(v) || !ParseComputerOption(v, options.setup, error)) return false;
    } else if (a == "--record") {
      if (!value(options.recordPath)) return false;
    } else if (a == "--replay") {
      if (!value(options.replayPath)) return false;
    } else if (a == "--frame") {
      if (!value(options.framePath)) return false;
    } else {
      error = "unknown option " + a;
      return false;
    }
  }
  // A later check overwrites an earlier message, so the last broken rule is the one reported:
  // --record, --replay and --frame together without --headless report the record and replay
  // conflict.
  if (options.headless && options.replayPath.empty()) error = "--headless needs --replay FILE";
  if (!options.framePath.empty() && !options.headless) error = "--frame needs --headless";
  if (!options.recordPath.empty() && !options.replayPath.empty())
    error = "--record and --replay cannot be used together";
  return error.empty();
}

bool ParseComputerOption(const std::string& value, MatchSetup& setup, std::string& error) {
  const size_t colon = value.find(':');
  // Without a colon, side becomes the whole text and level stays empty, which the length test
  // refuses. "left:2" gives side "left" and level 2.
  const std::string side = value.substr(0, colon);
  const std::string level = colon == std::string::npos ? "" : value.substr(colon + 1);
  if ((side != "left" && side != "right") || level.size() != 1 || level[0] < '1' ||
      level[0] > '3') {
    error = "--computer takes left:LEVEL or right:LEVEL, LEVEL from 1 to 3";
    return false;
  }
  PlayerSetup& player = setup.Side(side == "left");
  // A side already set to the computer is taken as a repeated option, so the set-up passed in must
  // not have computer players beforehand.
  if (player.kind == PlayerKind::kComputer) {
    error = "--computer is given twice for the " + side + " side";
    return false;
  }
  player.kind = PlayerKind::kComputer;
  player.level = level[0] - '0';
  return true;
}

// Parses the log, runs a whole application against it and builds the report from the state left
// behind. A log that does not parse returns status 2 before any host is installed.
HeadlessReplay ReplayHeadless(const std::string& logText, const std::string& framePath) {
  HeadlessReplay result;
  EventLogParse parsed = ParseEventLog(logText);
  if (!parsed.error.empty()) {
    result.status = 2;
    result.error = parsed.error;
    return result;
  }
  HeadlessHost host;
  ReplayHost replay(host, std::move(parsed.events));
  // The host is installed before the application is built and removed only after the inner block
  // has destroyed it, so the application has a host for its whole life.
  SetHost(&replay);
  InstallTestFonts();
  std::string ending;
  {
    CBRAMORIIApp app;
    // The try block covers Run alone. After an exception the application still exists, so its view
    // and match can be described below.
    try {
      app.Run();
      ending = host.logEnded ? "exit none (the log ended)" : "exit 0 (window closed)";
    } catch (const TestExit& e) {
      result.status = e.status;
      ending = "exit " + std::to_string(e.status);
    } catch (const HeadlessHost::EndedInDialog& e) {
      ending = "exit none (the log ended in dialog " + std::to_string(e.templateId) + ")";
    }
    // A divergence replaces whatever ending was noted above, because the run no longer follows the
    // log.
    if (!replay.Divergence().empty()) ending = "exit 2 (the replay stopped)";
    const auto* view = static_cast<const CBRAMORIIView*>(app.View());
    const std::string match = DescribeMatch(view, host);
    result.report = (match.empty() ? "no match was started\n" : match) + "events " +
                    std::to_string(replay.Played()) + " of " + std::to_string(replay.Total()) +
                    "\n" + ending + "\n";
    if (!replay.Divergence().empty()) {
      // Status 2 overrides the program's own exit status, and no frame is written for a replay
      // that diverged.
      result.status = 2;
      result.error = "replay stopped: " + replay.Divergence();
    } else if (!framePath.empty()) {
      // This test also protects the next branch: a non-empty match text proves that the view is
      // not null.
      if (match.empty()) {
        result.error = "no frame to write to " + framePath + ": no match was started";
      } else if (!WriteBmpFile(view->GetDoc()->m_bmpBack, framePath)) {
        result.error = "cannot write " + framePath;
      }
      // A failed frame write gives status 1 only if the program ended with 0; another exit status
      // is kept.
      if (!result.error.empty() && result.status == 0) result.status = 1;
    }
  }
  SetHost(nullptr);
  return result;
}

// Returns 2 for a log or recording file that cannot be used, 1 when the window host fails to
// start, and otherwise the application's status. The headless replay returns early, before the SDL
// host is made.
int Launch(const LaunchOptions& options) {
  std::vector<LoggedEvent> events;
  if (!options.replayPath.empty()) {
    std::string text;
    if (!ReadFile(options.replayPath, text)) {
      std::fprintf(stderr, "branodol: cannot read %s\n", options.replayPath.c_str());
      return 2;
    }
    if (options.headless) {
      const HeadlessReplay replay = ReplayHeadless(text, options.framePath);
      std::fputs(replay.report.c_str(), stdout);
      if (!replay.error.empty()) {
        std::fprintf(stderr, "branodol: %s: %s\n", options.replayPath.c_str(),
                     replay.error.c_str());
      }
      return replay.status;
    }
    EventLogParse parsed = ParseEventLog(text);
    if (!parsed.error.empty()) {
      std::fprintf(stderr, "branodol: %s: %s\n", options.replayPath.c_str(), parsed.error.c_str());
      return 2;
    }
    events = std::move(parsed.events);
  }

  // Opened before the window, so a path that cannot be written stops the program at once.
  EventLogWriter log;
  if (!options.recordPath.empty() && !log.Open(options.recordPath)) {
    std::fprintf(stderr, "branodol: cannot write %s\n", options.recordPath.c_str());
    return 2;
  }
  SdlHost sdl(SdlHostOptions{options.sound, options.scale});
  if (!sdl.Init()) return 1;
  // `host` ends up as the outermost layer. The layers refer to one another and the application
  // uses them, so they are declared before it and destroyed after it.
  IHost* host = &sdl;
  std::unique_ptr<ComputerHost> computer;
  std::unique_ptr<RecordingHost> recorder;
  std::unique_ptr<ReplayHost> replayer;
  if (!options.replayPath.empty()) {
    // A replay plays the computer's recorded keys; it never asks the computer.
    replayer = std::make_unique<ReplayHost>(sdl, std::move(events), true);
    host = replayer.get();
  } else {
    // Any match may get a computer player from the names dialog, so the layer is always there.
    const uint64_t seed = options.seed ? *options.seed : std::random_device{}();
    computer = std::make_unique<ComputerHost>(sdl, seed);
    host = computer.get();
    if (!options.recordPath.empty()) {
      // The seed goes into the log before the recorder exists, so it comes ahead of every recorded
      // event.
      log.Write(FormatSeed(seed));
      // The recorder wraps the computer's layer, not the SDL host, so that the computer's keys
      // reach the log along with the player's.
      recorder = std::make_unique<RecordingHost>(*computer, log);
      host = recorder.get();
    }
  }
  SetHost(host);
  CBRAMORIIApp app(options.setup);
  const int status = app.Run();
  // A replay that diverged reports 2 even if the application itself ended normally.
  return replayer && !replayer->Divergence().empty() ? 2 : status;
}
