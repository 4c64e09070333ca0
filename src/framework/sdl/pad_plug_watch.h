// PadPlugWatch: a thread that sleeps on the folder of input devices (/dev/input, or /dev until
// that folder appears) and calls a function whenever something there comes, goes or changes,
// so that the host looks for new pads then instead of on a timer. The function is called on
// the watch's own thread. Used by SdlHost only.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class PadPlugWatch {
 public:
  PadPlugWatch() = default;
  PadPlugWatch(const PadPlugWatch&) = delete;
  PadPlugWatch& operator=(const PadPlugWatch&) = delete;
  ~PadPlugWatch() { Stop(); }

  // False (and no thread) when the system offers no such watch; `changed` is then never called.
  bool Start(std::function<void()> changed);
  void Stop();
  bool Watching() const { return watching_; }
  // SDL's clock (SDL_GetTicks64) at the last change seen; 0 before the first.
  uint64_t ChangedMs() const { return changedMs_; }

 private:
  void Run();

  std::function<void()> changed_;
  std::thread thread_;
  int inotify_ = -1;
  int devWatch_ = -1;  // on /dev while /dev/input is not there
  int stop_[2] = {-1, -1};
  bool watching_ = false;
  std::atomic<uint64_t> changedMs_{0};
};
