// The program's command line and its three ways to run: play in the window (optionally
// recording the match), watch a recorded match again in the window, or replay one headless and
// print its end state.
#pragma once

#include <string>
#include <vector>

struct LaunchOptions {
  bool sound = true;
  int scale = 1;
  std::string recordPath;  // --record FILE
  std::string replayPath;  // --replay FILE
  bool headless = false;   // --headless (with --replay)
  std::string framePath;   // --frame OUT.bmp (with --headless)
};

// Parses the arguments (without the program name). On an error returns false and sets `error`.
bool ParseLaunchOptions(const std::vector<std::string>& args, LaunchOptions& options,
                        std::string& error);

const char* LaunchUsage();

// Runs the program; returns the process status.
int Launch(const LaunchOptions& options);

// Replays an event log on the test host and writes the end state to `report`. Returns the
// status the program ended with (0 when the log ran out first), or 2 when the log is refused.
int ReplayHeadless(const std::string& logText, const std::string& framePath, std::string& report);
