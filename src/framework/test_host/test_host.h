// TestHost: a host without a window, for driving the whole game in milliseconds.
// Pauses advance a virtual clock; dialogs take their results from a script; every present,
// sound, message box and exit request is recorded. ExitProcess throws TestExit, so a test can
// observe the end of the process and carry on.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/host.h"
#include "render/raster/colorref.h"
#include "render/raster/gdi_objects.h"

struct TestExit {
  int status;
};

// How long (virtual time) a scripted dialog stays open idling after a button that did not end
// it, before the script counts as wrong.
inline constexpr uint64_t kDialogPatienceMs = 10 * 60 * 1000;

class TestHost : public IHost {
 public:
  // How a scripted dialog is answered.
  struct DialogScript {
    int templateId = 0;                // 0: any dialog; otherwise the one expected
    std::map<int, std::string> typed;  // edit id -> text typed before the button
    int button = 1;                    // the button pressed (IDOK, IDCANCEL or a control id)
    std::function<void()> whileOpen;   // runs while the dialog is up (e.g. a paint)
    std::map<int, bool> checks = {};   // check box or radio button id -> ticked before the button
    uint64_t readMs = 0;  // how long the player reads before the button, the dialog idling
  };
  struct DialogRecord {
    int templateId;
    std::map<int, std::string> initialTexts;  // edit texts when the dialog opened
    std::map<int, bool> initialChecks;        // ticks of check boxes and radio buttons then
    int button;
  };
  struct PresentRecord {
    uint64_t timeMs;
    CRect area;
  };
  struct SoundRecord {
    uint64_t timeMs;
    const uint8_t* data;
    size_t size;
  };

  TestHost();
  ~TestHost() override;

  // Input.
  void Post(const Message& message) { queue_.push_back(message); }
  void PostKeyDown(uint32_t vk) { Post({Message::Kind::kKeyDown, vk}); }
  void PostKeyUp(uint32_t vk) { Post({Message::Kind::kKeyUp, vk}); }
  void PostChar(uint32_t code) { Post({Message::Kind::kChar, code}); }
  // A typed character key: key-down (its virtual key), character, key-up.
  void PostKey(char ch);
  void PostCommand(uint32_t id) { Post({Message::Kind::kCommand, id}); }
  size_t PendingMessages() const { return queue_.size(); }

  void ScriptDialog(DialogScript script) { dialogScripts_.push_back(std::move(script)); }
  size_t PendingDialogScripts() const { return dialogScripts_.size(); }
  void SetSoundFails(bool fails) { soundFails_ = fails; }
  // How long the player reads each message box before OK, the box idling meanwhile.
  void SetMessageBoxReadMs(uint64_t ms) { messageBoxReadMs_ = ms; }
  // As if a drop-down menu were opened or closed; the test host has no menu of its own.
  void SetMenuOpen(bool open) { menuOpen_ = open; }
  // Asks the framework to repaint the view now, as an expose would.
  void PaintNow();

  // Records.
  uint64_t NowMs() const override { return nowMs_; }
  bool MenuOpen() const override { return menuOpen_; }
  const std::vector<uint32_t>& Sleeps() const { return sleeps_; }
  const std::vector<PresentRecord>& Presents() const { return presents_; }
  const std::vector<SoundRecord>& Sounds() const { return sounds_; }
  const std::vector<std::string>& MessageBoxes() const { return messageBoxes_; }
  const std::vector<DialogRecord>& Dialogs() const { return dialogs_; }
  std::optional<int> ExitStatus() const { return exitStatus_; }
  const WindowSpec& Window() const { return window_; }
  bool WindowShown() const { return shown_; }
  const std::string& StatusText() const { return statusText_; }
  // The window's view pixels as last presented (what a player would see), or null before the
  // first present. Presents copy into it, so it is what the window showed at that moment.
  const CBitmap* ViewSurface() const { return presented_ ? &view_ : nullptr; }
  COLORREF ViewPixel(int x, int y) const;
  void ClearRecords();
  // Without the records of presents and pauses, which grow with every repaint: for a replay
  // that may run millions of them and reads only the clock.
  void KeepPresents(bool keep);

  // IHost
  bool CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) override;
  void ShowMainWindow() override { shown_ = true; }
  bool GetMessage(Message& out) override;
  // With nothing queued, the virtual clock moves on by the whole timeout.
  Wait WaitMessage(Message& out, uint32_t timeoutMs) override;
  void PresentView(const CBitmap& pixels, const CRect& area) override;
  CBitmap& ViewPixels() override { return view_; }
  void Sleep(uint32_t ms) override;
  // Answers from the next script; a button that does not end the dialog leaves it idling
  // (OnIdle, the clock moving on) until something else ends it.
  void RunModal(IDialogModel& dialog) override;
  void MessageBox(const std::string& text, const std::string& caption,
                  const ModalIdle& idle) override;
  bool PlayWave(const uint8_t* data, size_t size) override;
  void SetStatusText(const std::string& text) override { statusText_ = text; }
  [[noreturn]] void ExitProcess(int status) override;

 private:
  // A modal loop's idle time: the clock moves on by kDialogIdleMs before each call of `idle`,
  // for `ms` or until `idle` says the loop has ended.
  void IdleFor(uint64_t ms, const std::function<bool()>& idle);

  IHostEvents* events_ = nullptr;
  WindowSpec window_;
  bool shown_ = false;
  std::deque<Message> queue_;
  std::deque<DialogScript> dialogScripts_;
  bool soundFails_ = false;
  uint64_t messageBoxReadMs_ = 0;
  bool menuOpen_ = false;
  uint64_t nowMs_ = 0;
  std::vector<uint32_t> sleeps_;
  std::vector<PresentRecord> presents_;
  std::vector<SoundRecord> sounds_;
  std::vector<std::string> messageBoxes_;
  std::vector<DialogRecord> dialogs_;
  std::optional<int> exitStatus_;
  std::string statusText_;
  CBitmap view_;
  bool keepPresents_ = true;
  // What the view last took from where, to copy only what changed since.
  const CBitmap* lastSource_ = nullptr;
  uint64_t lastSourceVersion_ = 0;
  CRect lastArea_;
  uint64_t viewVersion_ = 0;
  bool presented_ = false;
};
