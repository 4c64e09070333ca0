// The pad script, the test aid that plays virtual gamepads: what it reads and what it refuses.
#include "framework/sdl/pad_script.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using K = PadStep::Kind;

// The script also mixes in what the parser must skip: whole-line and trailing comments, a blank
// line, indentation and a CRLF ending. Its last line has no newline and must still count.
TEST(PadScript, ReadsEveryStep) {
  std::string error;
  const std::vector<PadStep> steps = ParsePadScript(
      "# two pads\n"
      "attach\n"
      "  attach   # the right one\r\n"
      "\n"
      "await dialog\n"
      "press 1 start\n"
      "release 2 right\n"
      "axis 2 lefty -32768\n"
      "hold 1 south 12\n"
      "wait 10000\n"
      "await turn right\n"
      "detach 2",
      error);
  ASSERT_EQ(error, "");
  // Fields a step has no use for must be 0. Pads are numbered from 1, but control 0 is a real
  // button: "hold 1 south 12" gives pad 1, control 0, value 12, so only the kind tells whether a 0
  // means anything.
  struct Want {
    K kind;
    int pad, control, value;
  };
  const Want want[] = {
      {K::kAttach, 0, 0, 0}, {K::kAttach, 0, 0, 0},   {K::kAwaitDialog, 0, 0, 0},
      {K::kPress, 1, 4, 0},  {K::kRelease, 2, 8, 0},  {K::kAxis, 2, 1, -32768},
      {K::kHold, 1, 0, 12},  {K::kWait, 0, 0, 10000}, {K::kAwaitRight, 0, 0, 0},
      {K::kDetach, 2, 0, 0},
  };
  // Fatal, because the loop below runs to steps.size() and would index past want if there were
  // extra steps.
  ASSERT_EQ(steps.size(), std::size(want));
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].kind, want[i].kind) << i;
    EXPECT_EQ(steps[i].pad, want[i].pad) << i;
    EXPECT_EQ(steps[i].control, want[i].control) << i;
    EXPECT_EQ(steps[i].value, want[i].value) << i;
  }
}

// A refused script yields no steps at all, even when its earlier lines were good.
TEST(PadScript, RefusesWhatItCannotPlayNamingTheLine) {
  // Numeric cases sit just outside their range, such as 32768 and 10001. The oversized script is
  // one long comment, so nothing but its size can be refused.
  const struct {
    std::string script;
    std::string error;
  } cases[] = {
      {"press 1 south", "line 1: no such pad: 1"},  // before any attach
      {"attach\npress 2 south", "line 2: no such pad: 2"},
      {"attach\npress 1 select", "line 2: no such button: select"},
      {"attach\npress 1", "line 2: not a step: press"},
      {"attach\naxis 1 rightx 5", "line 2: no such axis: rightx"},
      {"attach\naxis 1 leftx 32768", "line 2: the value is not -32768 to 32767"},
      {"attach\nhold 1 south 0", "line 2: the count is not 1 to 1000"},
      {"wait 10001", "line 1: the wait is not 0 to 10000 ms"},
      {"wait 5x", "line 1: the wait is not 0 to 10000 ms"},
      {"await turn up", "line 1: not a step: await"},
      {"attach\nattach\nattach\nattach\nattach", "line 5: more than 4 pads"},
      {std::string(kPadScriptMaxBytes + 1, '#'), "the script is larger than 64 KiB"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_TRUE(ParsePadScript(c.script, error).empty()) << c.error;
    EXPECT_EQ(error, c.error);
  }
  std::string many;
  // The <= makes one step too many: 1001 lines of 7 bytes, 7007 in all, well under the size limit
  // that would otherwise answer first.
  for (size_t i = 0; i <= kPadScriptMaxSteps; ++i) many += "wait 1\n";
  std::string error;
  EXPECT_TRUE(ParsePadScript(many, error).empty());
  EXPECT_EQ(error, "more than 1000 steps");
}

}  // namespace
