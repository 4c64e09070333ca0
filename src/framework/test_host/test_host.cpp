/*
 * Plays the host's part without blocking: waits, sleeps and modal idling just add to nowMs_. Input
 * is taken from the front of queues filled beforehand, and output goes into record vectors,
 * several of them stamped with that clock. CreateMainWindow comes first, since it stores the event
 * sink PaintNow calls and gives the view bitmap its size.
 */
#include "framework/test_host/test_host.h"

#include <stdexcept>

#include "render/raster/raster_ops.h"

TestHost::TestHost() = default;
TestHost::~TestHost() = default;

void TestHost::PostKey(char ch) {
  // Going through unsigned char keeps a byte above 127 from sign-extending. Lower-case letters use
  // their capital's key code: 'a' posts key-down 65, character 97, key-up 65.
  uint32_t vk = static_cast<unsigned char>(ch);
  if (ch >= 'a' && ch <= 'z') vk = static_cast<uint32_t>(ch - 'a' + 'A');
  PostKeyDown(vk);
  PostChar(static_cast<unsigned char>(ch));
  PostKeyUp(vk);
}

void TestHost::PaintNow() {
  if (events_) events_->PaintNow();
}

COLORREF TestHost::ViewPixel(int x, int y) const {
  if (!presented_ || x < 0 || y < 0 || x >= view_.Width() || y >= view_.Height()) {
    return CLR_INVALID;
  }
  // Pixels lie row after row: in a view 640 wide, (3, 2) is element 2 * 640 + 3 = 1283.
  return view_.Bits()[static_cast<size_t>(y) * view_.Width() + x];
}

void TestHost::KeepPresents(bool keep) {
  keepPresents_ = keep;
  presents_.clear();
  sleeps_.clear();
}

void TestHost::ClearRecords() {
  sleeps_.clear();
  presents_.clear();
  sounds_.clear();
  messageBoxes_.clear();
  dialogs_.clear();
}

bool TestHost::CreateMainWindow(const WindowSpec& windowSpec, IHostEvents* events) {
  window_ = windowSpec;
  events_ = events;
  view_.CreateBitmap(windowSpec.width, windowSpec.viewHeight, 0xFFFFFF);
  return true;
}

bool TestHost::GetMessage(Message& out) {
  if (queue_.empty()) return false;
  out = queue_.front();
  queue_.pop_front();
  return true;
}

void TestHost::PresentView(const CBitmap& pixels, const CRect& area) {
  presented_ = true;
  if (keepPresents_) presents_.push_back({nowMs_, area});
  // Leaves the last-copy fields alone, so the next copy from another bitmap still asks the view
  // what changed since the previous copy.
  if (&pixels == &view_) return;  // drawn straight into the window
  // Only what changed on either side since the last present of the same picture is copied: a
  // replay of millions of repaints would otherwise copy the whole field for each one.
  std::vector<CRect> changed;
  // The address is compared first because version numbers mean something only within one bitmap. A
  // different area, or a false from either ChangesSince, falls back to copying the whole area.
  const bool sinceLast =
      &pixels == lastSource_ && area.left == lastArea_.left && area.top == lastArea_.top &&
      area.right == lastArea_.right && area.bottom == lastArea_.bottom &&
      pixels.ChangesSince(lastSourceVersion_, changed) && view_.ChangesSince(viewVersion_, changed);
  if (!sinceLast) changed.assign(1, area);
  for (const CRect& box : changed) {
    const CRect r = box.Intersect(area);
    if (r.IsEmpty()) continue;
    raster::CopyBlock(raster::Surface{view_.Bits(), view_.Width(), view_.Height()}, r.left, r.top,
                      r.Width(), r.Height(),
                      raster::ConstSurface{pixels.Bits(), pixels.Width(), pixels.Height()}, r.left,
                      r.top);
  }
  lastSource_ = &pixels;
  lastSourceVersion_ = pixels.Version();
  lastArea_ = area;
  // Read after the copying, so the copy's own writes do not count as changes next time.
  viewVersion_ = view_.Version();
}

IHost::Wait TestHost::WaitMessage(Message& out, uint32_t timeoutMs) {
  if (GetMessage(out)) return Wait::kMessage;
  nowMs_ += timeoutMs;
  return Wait::kTimeout;
}

void TestHost::Sleep(uint32_t ms) {
  if (keepPresents_) sleeps_.push_back(ms);
  nowMs_ += ms;
}

void TestHost::RunModal(IDialogModel& dialog) {
  if (dialogScripts_.empty()) {
    throw std::logic_error("dialog " + std::to_string(dialog.Template().id) +
                           " opened but no answer is scripted");
  }
  // Taken off the queue before anything runs, so a dialog opened from whileOpen gets the next
  // script. A mismatched script is used up too.
  DialogScript script = std::move(dialogScripts_.front());
  dialogScripts_.pop_front();
  if (script.templateId != 0 && script.templateId != dialog.Template().id) {
    throw std::logic_error("expected dialog " + std::to_string(script.templateId) + ", got " +
                           std::to_string(dialog.Template().id));
  }
  DialogRecord record{dialog.Template().id, {}, {}, script.button};
  for (const DialogControl& c : dialog.Template().controls) {
    if (c.kind == ControlKind::kEdit) record.initialTexts[c.id] = dialog.GetItemText(c.id);
    if (c.kind == ControlKind::kCheckBox || c.kind == ControlKind::kRadioButton) {
      record.initialChecks[c.id] = dialog.GetItemCheck(c.id);
    }
  }
  // Stored before whileOpen and the typed answers, so it keeps the opening state and precedes the
  // record of any nested dialog.
  dialogs_.push_back(record);
  if (script.whileOpen) script.whileOpen();
  const auto idle = [&dialog] {
    dialog.OnIdle();
    return dialog.Ended();
  };
  IdleFor(script.readMs, idle);
  if (dialog.Ended()) return;  // ended meanwhile by another input source
  // Texts and ticks go in before the command, whose handler may read them.
  for (const auto& [id, text] : script.typed) dialog.SetItemText(id, text);
  for (const auto& [id, ticked] : script.checks) dialog.SetItemCheck(id, ticked);
  dialog.OnCommand(script.button);
  // A button that did not end the dialog leaves it open and idle, as a window's modal loop
  // would, until something else ends it; ten minutes of the virtual clock is plenty.
  if (!dialog.Ended()) IdleFor(kDialogPatienceMs, idle);
  if (!dialog.Ended()) {
    throw std::logic_error("button " + std::to_string(script.button) + " did not end dialog " +
                           std::to_string(dialog.Template().id));
  }
}

void TestHost::MessageBox(const std::string& text, const std::string& caption,
                          const ModalIdle& idle) {
  messageBoxes_.push_back(caption + "|" + text);
  // Returning false makes the box idle for its full reading time; at zero, idle is not called at
  // all.
  IdleFor(messageBoxReadMs_, [&idle] {
    if (idle) idle();
    return false;
  });
}

void TestHost::IdleFor(uint64_t ms, const std::function<bool()>& idle) {
  // Time moves in whole steps, so it can overshoot: with a step of 50, 120 ms takes three steps
  // and adds 150.
  for (uint64_t spent = 0; spent < ms; spent += IDialogModel::kDialogIdleMs) {
    nowMs_ += IDialogModel::kDialogIdleMs;
    if (idle()) return;
  }
}

bool TestHost::PlayWave(const uint8_t* data, size_t size) {
  // Failed sounds are recorded as well. Only the pointer is kept, so the data must outlive any
  // reading through the record.
  sounds_.push_back({nowMs_, data, size});
  return !soundFails_ && data != nullptr && size > 0;
}

void TestHost::ExitProcess(int status) {
  // Set before the throw, so ExitStatus still answers after TestExit is caught.
  exitStatus_ = status;
  throw TestExit{status};
}
