// Fuzzes the whole game on the test host: arbitrary sequences of key-downs, characters,
// key-ups, menu commands and names typed into the dialogs, with the game's invariants checked
// after every message. Built with libFuzzer, ASan and UBSan (-DBRANODOL_FUZZ=ON, clang); the
// same decoding also runs every saved input as a regression test (fuzz_regressions).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/bramorii_app.h"
#include "app/bramorii_view.h"
#include "framework/framework_ids.h"
#include "framework/host.h"
#include "framework/sdl/fonts/ttf_font_engine.h"
#include "framework/test_host/test_host.h"
#include "resources/resource_ids.h"

namespace {

// Reads the fuzz bytes front to back without copying them, so the buffer must outlive it. Past the
// end Byte gives 0 instead of failing, which lets a step or name cut short still decode.
class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool Empty() const { return pos_ >= size_; }
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A short name: Latin, Cyrillic, emoji or raw (possibly invalid) bytes.
  std::string Name() {
    static const char* kPieces[] = {"a",    "Z",    " ",          "Вася", "ж", "\xF0\x9F\x98\x80",
                                    "\xFF", "\xD0", "1234567890", ""};
    std::string name;
    // The first byte picks 0 to 5 pieces and each piece takes one more byte: 2, 0, 3 gives "a" and
    // then "Вася". The longest piece has 10 bytes, so a name has at most 50.
    for (int n = Byte() % 6; n > 0; --n) name += kPieces[Byte() % 10];
    return name;
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

struct Counters {
  int leftShots, leftHits, rightShots, rightHits;
};

void CheckTank(const CTank& t) {
  Check(t.m_nBarrelY >= -10 && t.m_nBarrelY <= 50, "barrel rise within -10 ... 50");
  // The barrel is 50 long, and 2500 is its square: a rise of 30 needs a reach of 40, and -10 needs
  // 48 after truncation. The range check above comes first, so the root is never taken of a
  // negative number.
  Check(t.m_nBarrelX ==
            static_cast<int>(std::sqrt(2500.0 - static_cast<double>(t.m_nBarrelY) * t.m_nBarrelY)),
        "barrel reach follows its rise");
  Check(t.m_nFuel >= 0 && t.m_nFuel <= 80 && t.m_nFuel % 20 == 0, "fuel 0 ... 80 in steps of 20");
  Check(t.m_nHealth <= 80, "health never above 80");
}

void CheckInvariants(const CBRAMORIIDoc& doc, const Counters& before, bool newMatch) {
  Check(doc.m_nTurn == 0 || doc.m_nTurn == 1, "the turn is 0 or 1");
  Check(doc.m_tankRight.m_nX - doc.m_tankLeft.m_nX >= 146, "tanks at least 146 apart");
  Check(doc.m_tankLeft.m_nX >= 40 && doc.m_tankRight.m_nX <= 970, "tanks inside their edges");
  CheckTank(doc.m_tankLeft);
  CheckTank(doc.m_tankRight);
  if (!newMatch) {
    Check(doc.m_tankLeft.m_nShots >= before.leftShots &&
              doc.m_tankLeft.m_nHits >= before.leftHits &&
              doc.m_tankRight.m_nShots >= before.rightShots &&
              doc.m_tankRight.m_nHits >= before.rightHits,
          "shots and hits never decrease within a match");
  }
}

Counters Snapshot(const CBRAMORIIDoc& doc) {
  return {doc.m_tankLeft.m_nShots, doc.m_tankLeft.m_nHits, doc.m_tankRight.m_nShots,
          doc.m_tankRight.m_nHits};
}

// Twelve entries, to match the arg % 12 that picks one.
const uint32_t kChars[] = {'f', 'i', 'w', 's', 'a', 'd', 'u', ' ', 'W', 0x0444 /* ф */, 13, 0};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool fonts = (InstallTestFonts(), true);
  (void)fonts;
  Input in(data, size);
  TestHost host;
  // The host is set before the app is built and cleared after the inner block has destroyed it, so
  // the app never outlives its host.
  SetHost(&host);
  {
    CBRAMORIIApp app;
    // Both answers are queued before InitInstance runs. The names use up the input's first bytes,
    // the first edit's before the second's, since a braced list is evaluated left to right.
    host.ScriptDialog({res::kDlgMenu, {}, res::IDC_MENU_PLAY, {}});
    host.ScriptDialog({res::kDlgNames,
                       {{res::IDC_EDIT_FIRST, in.Name()}, {res::IDC_EDIT_SECOND, in.Name()}},
                       IDOK,
                       {}});
    try {
      app.InitInstance();
      auto* view = static_cast<CBRAMORIIView*>(app.View());
      const CBRAMORIIDoc& doc = *view->GetDoc();
      // Bounded work per input: each message may run a whole animation.
      for (int events = 0; events < 64 && !in.Empty(); ++events) {
        // A step takes two bytes even where arg goes unused; only the names of a new match take
        // more.
        const uint8_t op = in.Byte();
        const uint8_t arg = in.Byte();
        bool newMatch = false;
        Message m{Message::Kind::kChar};
        switch (op % 8) {
          case 0:
            m = {Message::Kind::kKeyDown, VK_SPACE};
            break;
          case 1:
            m = {Message::Kind::kKeyUp, VK_SPACE};
            break;
          case 2:
          case 3:
            m = {Message::Kind::kChar, kChars[arg % 12]};
            break;
          case 4:
            m = {Message::Kind::kKeyDown, static_cast<uint32_t>(arg)};
            break;
          // An arg of 95 gives 15 key-downs before the release, and a multiple of 40 gives the
          // release alone.
          case 5:
            // Several key-downs in a row: a held space bar charging.
            for (int i = arg % 40; i > 0; --i)
              app.DispatchMessage({Message::Kind::kKeyDown, VK_SPACE});
            m = {Message::Kind::kKeyUp, VK_SPACE};
            break;
          case 6:
            // Multiples of 4 ask for a new match, and those of 16 among them cancel its names
            // dialog: 16 cancels, 20 accepts. Otherwise odd values open the about box and the
            // rest, such as 6, the help.
            if (arg % 4 == 0) {
              host.ScriptDialog(
                  {res::kDlgNames,
                   {{res::IDC_EDIT_FIRST, in.Name()}, {res::IDC_EDIT_SECOND, in.Name()}},
                   arg % 16 == 0 ? IDCANCEL : IDOK,
                   {}});
              m = {Message::Kind::kCommand, static_cast<uint32_t>(res::ID_FILE_NEW)};
              newMatch = true;
            } else {
              host.ScriptDialog({0, {}, IDOK, {}});
              m = {Message::Kind::kCommand,
                   static_cast<uint32_t>(arg % 2 ? res::ID_APP_ABOUT : res::ID_GAME_HELP)};
            }
            break;
          default:
            m = {Message::Kind::kPaint};
            break;
        }
        // Taken right before the dispatch, so the effect of the key-downs sent inside case 5 is
        // already in it.
        const Counters before = Snapshot(doc);
        app.DispatchMessage(m);
        CheckInvariants(doc, before, newMatch);
      }
    } catch (const TestExit&) {
      // Space on the statistics screen or a cancelled names dialog: the program ended.
    }
  }
  SetHost(nullptr);
  return 0;
}
