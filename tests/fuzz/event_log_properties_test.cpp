// The event-log fuzz target's properties over saved inputs: the recorded matches, inputs kept
// from fuzz runs, and a few files made to be refused or to stress the write-back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "event_log_properties.h"

namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(EventLogProperties, HoldForTheRecordedMatchesAndSavedInputs) {
  namespace fs = std::filesystem;
  int ran = 0;
  for (const char* dir : {BRANODOL_REPLAYS_DIR, BRANODOL_FUZZ_DIR "/event_log_regressions"}) {
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (std::string(dir) == BRANODOL_REPLAYS_DIR && entry.path().extension() != ".events") {
        continue;
      }
      SCOPED_TRACE(entry.path().string());
      EXPECT_EQ(CheckEventLogProperties(ReadAll(entry.path())), "");
      ++ran;
    }
  }
  EXPECT_GT(ran, 0) << "the recorded matches are missing";
}

TEST(EventLogProperties, HoldForFilesMadeToBeRefusedOrToStressTheWriteBack) {
  const std::string head = "branodol-events 1\n";
  const std::string cases[] = {
      "",
      "\n\n\n",
      "\r\n",
      "branodol-events 1",
      head + "close",             // an accepted last line without a newline
      head + "close\n\n\nbogus",  // a bad last line without a newline
      head + "\xff" + std::string(1 << 20, '\x01') + "\n",  // a long word of control bytes
      head + "dialog 208 1 1006=\"" + std::string(1 << 16, 'x') + "\"\n",
      head + "dialog 208 1 1006=\"\\x00\\xff\\\"\\\\\\n\\t\\r\" 1008=\"\"\n",
      head + "dialog 208 1 1008=\"b\" 1006=\"a\"\n",  // edits in any order
      head + "  key-down   87  \r\n# note\nchar 1114111\n",
      head + "char 1114111 \n",
      head + "command 0\nkey-up 00032\n",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 80));
    EXPECT_EQ(CheckEventLogProperties(text), "");
  }
}

}  // namespace
