// CWnd, CView and CFrameWnd: the game's window classes. Message maps are plain virtual handlers;
// commands are routed to the view first, then to the frame, then to the application.
#pragma once

#include <cstdint>
#include <string>

class CDC;
class CDocument;

class CWnd {
 public:
  virtual ~CWnd() = default;
  // Default processing of the current message: nothing visible for the game's messages.
  void Default() {}
};

class CView : public CWnd {
 public:
  CView() = default;
  ~CView() override = default;

  CDocument* GetDocument() const { return document_; }

  // Paint: `dc` draws straight into the window.
  virtual void OnDraw(CDC* dc) = 0;
  virtual bool OnEraseBkgnd(CDC*) { return true; }
  virtual void OnChar(uint32_t ch, uint32_t repeat, uint32_t flags) {
    (void)ch, (void)repeat, (void)flags;
  }
  virtual void OnKeyDown(uint32_t vk, uint32_t repeat, uint32_t flags) {
    (void)vk, (void)repeat, (void)flags;
  }
  virtual void OnKeyUp(uint32_t vk, uint32_t repeat, uint32_t flags) {
    (void)vk, (void)repeat, (void)flags;
  }
  // A command routed to the view; true when handled.
  virtual bool OnCommand(uint32_t id) {
    (void)id;
    return false;
  }
  // After every handled message, when the queue is about to be read again: the moment to bring
  // indicators such as the status bar up to date.
  virtual void OnIdle() {}

 private:
  friend class CSingleDocTemplate;
  CDocument* document_ = nullptr;
};

// The creation structure the frame may rewrite before its window exists.
struct CREATESTRUCT {
  uint32_t style = 0;
  std::string name;
  int x = 0, y = 0, cx = 0, cy = 0;
};

class CFrameWnd : public CWnd {
 public:
  ~CFrameWnd() override = default;
  virtual bool PreCreateWindow(CREATESTRUCT& cs) {
    (void)cs;
    return true;
  }
  virtual int OnCreate() { return 0; }
  virtual bool OnCommand(uint32_t id) {
    (void)id;
    return false;
  }
};
