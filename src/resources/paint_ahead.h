// Painting the pictures before they are needed. The scenes take a good part of a second to
// paint, which the program would otherwise spend between the names dialog's OK and the first
// frame of the match; worker threads paint them instead while the window opens, the title shows
// and the dialogs wait for the players. Whoever asks FindPicture for a picture still being
// painted waits for that one only, so the first frame is never drawn from a half-painted
// picture, and the pixels are the same whichever thread paints them.
#pragma once

#include <thread>
#include <vector>

namespace res {

class PaintAhead {
 public:
  // Starts the workers: the title first on its own (it is needed first), the battlefield on
  // another, every other picture on a third.
  PaintAhead();
  // Waits for the workers: the pictures they paint live as long as the process.
  ~PaintAhead();
  PaintAhead(const PaintAhead&) = delete;
  PaintAhead& operator=(const PaintAhead&) = delete;

 private:
  std::vector<std::thread> workers_;
};

}  // namespace res
