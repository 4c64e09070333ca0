/*
 * Turns the script's text into a list of steps, and stops at the first fault with no steps at all.
 * ParsePadScript cuts each line's comment, splits the rest with Words and hands it to ParseStep,
 * which picks the kind by verb and word count and checks the operands. The count of attach steps
 * so far runs through the loop, as it decides which pad numbers a later line may use.
 */
#include "framework/sdl/pad_script.h"

#include <charconv>
#include <iterator>

#include "text/lines.h"

namespace {

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (pos < line.size()) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    const size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
    if (pos > start) words.push_back(line.substr(start, pos - start));
  }
  return words;
}

// The whole word must be the number: "12x" fails because parsing ends before the word does, and
// "+5" because from_chars takes no plus sign. `out` is written only on success.
bool Number(std::string_view word, long lo, long hi, int& out) {
  long value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (ec != std::errc() || end != word.data() + word.size() || value < lo || value > hi) {
    return false;
  }
  out = static_cast<int>(value);
  return true;
}

int ButtonNumber(std::string_view name) {
  for (size_t i = 0; i < std::size(kPadScriptButtons); ++i) {
    if (name == kPadScriptButtons[i]) return static_cast<int>(i);
  }
  return -1;
}

// One line's step; false with `why` when it is not one.
bool ParseStep(const std::vector<std::string_view>& w, int attached, PadStep& step,
               std::string& why) {
  using K = PadStep::Kind;
  // There is a first word: the caller skips lines without any.
  const std::string_view verb = w[0];
  const size_t n = w.size();
  // Only pads attached by earlier lines pass: after two attach steps, 1 and 2 do and 3 does not. A
  // detach does not lower the count, so numbers are not given out again.
  auto pad = [&](size_t i) {
    if (!Number(w[i], 1, attached, step.pad)) {
      why = "no such pad: " + std::string(w[i]);
      return false;
    }
    return true;
  };
  auto button = [&](size_t i) {
    step.control = ButtonNumber(w[i]);
    if (step.control < 0) why = "no such button: " + std::string(w[i]);
    return step.control >= 0;
  };
  if (verb == "attach" && n == 1) {
    step.kind = K::kAttach;
    if (attached >= kPadScriptMaxPads) why = "more than 4 pads";
    return attached < kPadScriptMaxPads;
  }
  if (verb == "detach" && n == 2) {
    step.kind = K::kDetach;
    return pad(1);
  }
  if ((verb == "press" || verb == "release") && n == 3) {
    step.kind = verb == "press" ? K::kPress : K::kRelease;
    return pad(1) && button(2);
  }
  if (verb == "hold" && n == 4) {
    step.kind = K::kHold;
    if (!pad(1) || !button(2)) return false;
    if (!Number(w[3], 1, 1000, step.value)) why = "the count is not 1 to 1000";
    // An empty `why` means success here, which holds because the caller passes a fresh string for
    // each line.
    return why.empty();
  }
  if (verb == "axis" && n == 4) {
    step.kind = K::kAxis;
    if (!pad(1)) return false;
    if (w[2] != "leftx" && w[2] != "lefty") {
      why = "no such axis: " + std::string(w[2]);
      return false;
    }
    step.control = w[2] == "leftx" ? 0 : 1;
    if (!Number(w[3], -32768, 32767, step.value)) why = "the value is not -32768 to 32767";
    return why.empty();
  }
  if (verb == "wait" && n == 2) {
    step.kind = K::kWait;
    if (!Number(w[1], 0, kPadScriptMaxWaitMs, step.value)) why = "the wait is not 0 to 10000 ms";
    return why.empty();
  }
  if (verb == "await" && n == 2 && w[1] == "dialog") {
    step.kind = K::kAwaitDialog;
    return true;
  }
  if (verb == "await" && n == 3 && w[1] == "turn" && (w[2] == "left" || w[2] == "right")) {
    step.kind = w[2] == "left" ? K::kAwaitLeft : K::kAwaitRight;
    return true;
  }
  // A known verb with the wrong number of words ends here too, such as "press 1".
  why = "not a step: " + std::string(verb);
  return false;
}

}  // namespace

// `error` is left as it was on success, so pass it in empty: a script of comments alone also gives
// no steps.
std::vector<PadStep> ParsePadScript(std::string_view text, std::string& error) {
  std::vector<PadStep> steps;
  if (text.size() > kPadScriptMaxBytes) {
    error = "the script is larger than 64 KiB";
    return {};
  }
  int attached = 0;
  text::Lines lines(text);
  for (std::string_view line; lines.Next(line);) {
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) {
      line = line.substr(0, hash);
    }
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    PadStep step;
    std::string why;
    if (!ParseStep(words, attached, step, why)) {
      error = "line " + std::to_string(lines.Number()) + ": " + why;
      return {};
    }
    if (steps.size() == kPadScriptMaxSteps) {
      error = "more than 1000 steps";
      return {};
    }
    // Counted only once the step is accepted, so the first attach makes pad 1 known to the lines
    // after it.
    if (step.kind == PadStep::Kind::kAttach) ++attached;
    steps.push_back(step);
  }
  return steps;
}
