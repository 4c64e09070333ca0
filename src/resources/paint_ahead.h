// Making the pictures before they are needed. The sprites and pop-ups take some 50 ms
// to paint and the baked scenes tens of milliseconds each to decode, which the program would
// otherwise spend between the names dialog's OK and the first frame of the match (or, for the
// title, before it shows); worker threads make them instead while SDL opens the display, the
// title shows and the dialogs wait for the players. Only the title's worker runs at the
// program's priority; the match's pictures are painted at the lowest, so that they never delay
// the title and its menu, until Hurry. Whoever asks FindPicture for a picture still being made
// waits for that one only, or paints it itself rather than wait for a low-priority thread, so
// the first frame is never drawn from a half-made picture, and the pixels are the same whichever
// thread makes them.
#pragma once

#include <memory>
#include <thread>
#include <vector>

namespace res {

class PaintAhead {
 public:
  // Starts the workers: the title on its own (it is needed first), the battlefield on another,
  // every other picture on a third (the statistics panel only once MatchSetUp), both of these at
  // the lowest priority, but for those in
  // `leaveOut`: pictures this run never shows (the statistics panel of the other language), made
  // only if asked for after all.
  explicit PaintAhead(const std::vector<int>& leaveOut = {});
  // Waits for the workers: the pictures they paint live as long as the process. A low-priority
  // worker may still be painting a copy nobody needs, and on a machine kept busy it may hardly
  // run for a minute: after kExitWaitMs it is left running, and the process must then end
  // without running static destructors (LeftPainting), as the painters read static tables.
  ~PaintAhead();
  PaintAhead(const PaintAhead&) = delete;
  PaintAhead& operator=(const PaintAhead&) = delete;

  // Once the title and its menu are on the screen: one more worker, at the program's priority,
  // paints what the low-priority ones have not, so that the match's pictures are ready in time
  // on a busy machine too, where those may hardly run. Called from the owner's thread; only the
  // first call counts.
  void Hurry();
  // A match is set up (the names dialog is done): the statistics panel, which only its end
  // shows, is painted from now on, at the lowest priority. Without it the panel is painted when
  // first asked for.
  void MatchSetUp();

  // Whether a worker was left running by a PaintAhead gone.
  static bool LeftPainting();
  static constexpr int kExitWaitMs = 500;

 private:
  struct Lowest;  // what the low-priority workers share with the owner, gone or not
  std::vector<int> matchPictures_;    // all but the title, in the order the match needs them
  std::vector<std::thread> workers_;  // at the program's priority
  std::vector<std::thread> lowest_;
  std::shared_ptr<Lowest> lowestState_;
  bool hurried_ = false;
};

}  // namespace res
