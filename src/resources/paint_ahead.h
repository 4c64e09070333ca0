// Making the pictures before they are needed. The sprites and pop-ups take some 50 ms
// to paint and the baked scenes tens of milliseconds each to decode, which the program would
// otherwise spend between the names dialog's OK and the first frame of the match (or, for the
// title, before it shows); worker threads make them instead while SDL opens the display, the
// title shows and the dialogs wait for the players. Whoever asks FindPicture for a picture still
// being made waits for that one only, so the first frame is never drawn from a half-made
// picture, and the pixels are the same whichever thread makes them.
#pragma once

#include <thread>
#include <vector>

namespace res {

class PaintAhead {
 public:
  // Starts the workers: the title on its own (it is needed first), the battlefield on another,
  // every other picture on a third, but for those in `leaveOut`: pictures this run never shows
  // (the statistics panel of the other language), made only if asked for after all.
  explicit PaintAhead(const std::vector<int>& leaveOut = {});
  // Waits for the workers: the pictures they paint live as long as the process.
  ~PaintAhead();
  PaintAhead(const PaintAhead&) = delete;
  PaintAhead& operator=(const PaintAhead&) = delete;

 private:
  std::vector<std::thread> workers_;
};

}  // namespace res
