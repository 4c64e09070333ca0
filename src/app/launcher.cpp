#include "app/launcher.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>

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

namespace {

bool ReadFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

std::string DescribeTank(const char* side, const CTank& t) {
  char line[256];
  std::snprintf(line, sizeof line, " health %d fuel %d shots %d hits %d\n", t.m_nHealth,
                t.m_nFuel, t.m_nShots, t.m_nHits);
  return std::string(side) + " \"" + t.m_strName + "\"" + line;
}

// The end state of a match as the headless replay prints it.
std::string DescribeEndState(CBRAMORIIApp& app, int status, bool exited) {
  auto* view = static_cast<CBRAMORIIView*>(app.View());
  std::string out;
  if (!view || !view->GetDoc()->m_bStarted) {
    out = "no match was started\n";
  } else {
    const CBRAMORIIDoc& doc = *view->GetDoc();
    out += DescribeTank("left ", doc.m_tankLeft);
    out += DescribeTank("right", doc.m_tankRight);
    out += std::string("turn ") + (doc.m_nTurn ? "left" : "right") + "\n";
    const char* winner = "none";
    if (view->m_bGameOver) winner = doc.m_tankLeft.m_nHealth < 0 ? "right" : "left";
    out += std::string("winner ") + winner + "\n";
    char hash[64];
    std::snprintf(hash, sizeof hash, "frame %016llx\n", PixelHash(doc.m_bmpBack));
    out += hash;
  }
  out += exited ? "exit " + std::to_string(status) + "\n" : std::string("exit none\n");
  return out;
}

}  // namespace

const char* LaunchUsage() {
  return "usage: branodol [--nosound] [--scale N] [--record FILE]\n"
         "       branodol --replay FILE [--headless [--frame OUT.bmp]] [--nosound] [--scale N]\n"
         "  --nosound        play no sounds and report no missing sound device\n"
         "  --scale N        show the window N times larger (1 to 4)\n"
         "  --record FILE    write every key, command and dialog answer of the session to FILE\n"
         "  --replay FILE    play a recorded session again instead of reading the keyboard\n"
         "  --headless       with --replay: no window; print the end state\n"
         "  --frame OUT.bmp  with --headless: also write the last back buffer as a BMP file\n";
}

bool ParseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& options,
                        std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
      if (v.size() != 1 || v[0] < '1' || v[0] > '4') {
        error = "--scale takes a whole number from 1 to 4";
        return false;
      }
      options.scale = v[0] - '0';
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
  if (options.headless && options.replayPath.empty()) error = "--headless needs --replay FILE";
  if (!options.framePath.empty() && !options.headless) error = "--frame needs --headless";
  if (!options.recordPath.empty() && !options.replayPath.empty())
    error = "--record and --replay cannot be used together";
  return error.empty();
}

int ReplayHeadless(const std::string& logText, const std::string& framePath, std::string& report) {
  EventLogParse parsed = ParseEventLog(logText);
  if (!parsed.error.empty()) {
    report = "refused: " + parsed.error + "\n";
    return 2;
  }
  TestHost host;
  ReplayHost replay(host, std::move(parsed.events));
  SetHost(&replay);
  InstallTestFonts();
  int status = 0;
  bool exited = false;
  {
    CBRAMORIIApp app;
    try {
      app.Run();
    } catch (const TestExit& e) {
      status = e.status;
      exited = true;
    } catch (const std::logic_error&) {
      // The log ended while a dialog was open: the match stands where the log left it.
    }
    report = DescribeEndState(app, status, exited);
    if (!replay.Mismatch().empty()) {
      report = "refused: " + replay.Mismatch() + "\n";
      status = 2;
    } else if (!framePath.empty()) {
      auto* view = static_cast<CBRAMORIIView*>(app.View());
      if (!view || !WriteBmpFile(view->GetDoc()->m_bmpBack, framePath)) {
        report += "could not write " + framePath + "\n";
        status = status ? status : 1;
      }
    }
  }
  SetHost(nullptr);
  return status;
}

int Launch(const LaunchOptions& options) {
  std::vector<LoggedEvent> events;
  if (!options.replayPath.empty()) {
    std::string text;
    if (!ReadFile(options.replayPath, text)) {
      std::fprintf(stderr, "branodol: cannot read %s\n", options.replayPath.c_str());
      return 2;
    }
    if (options.headless) {
      std::string report;
      const int status = ReplayHeadless(text, options.framePath, report);
      std::fputs(report.c_str(), status == 2 ? stderr : stdout);
      return status;
    }
    EventLogParse parsed = ParseEventLog(text);
    if (!parsed.error.empty()) {
      std::fprintf(stderr, "branodol: %s: %s\n", options.replayPath.c_str(),
                   parsed.error.c_str());
      return 2;
    }
    events = std::move(parsed.events);
  }

  SdlHost sdl(SdlHostOptions{options.sound, options.scale});
  if (!sdl.Init()) return 1;
  IHost* host = &sdl;
  EventLogWriter log;
  std::unique_ptr<RecordingHost> recorder;
  std::unique_ptr<ReplayHost> replayer;
  if (!options.recordPath.empty()) {
    if (!log.Open(options.recordPath)) {
      std::fprintf(stderr, "branodol: cannot write %s\n", options.recordPath.c_str());
      return 2;
    }
    recorder = std::make_unique<RecordingHost>(sdl, log);
    host = recorder.get();
  } else if (!options.replayPath.empty()) {
    replayer = std::make_unique<ReplayHost>(sdl, std::move(events), true);
    host = replayer.get();
  }
  SetHost(host);
  CBRAMORIIApp app;
  const int status = app.Run();
  return replayer && !replayer->Mismatch().empty() ? 2 : status;
}
