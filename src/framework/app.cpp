/*
 * Start-up goes through ProcessShellCommand into the template, which builds document, frame,
 * window and view in that order. Run then takes host messages one by one and passes them to
 * DispatchMessage until closed_ is set or the host has no more. The accessors give null until the
 * template has made its objects, so painting and routing test for null first.
 */
#include "framework/app.h"

#include <cassert>

#include "framework/client_dc.h"
#include "framework/framework_ids.h"

namespace {
CWinApp* g_app = nullptr;
}

CWinApp* AfxGetApp() {
  return g_app;
}

bool CSingleDocTemplate::OpenNewDocument(IHostEvents* events, const IAppResources& resources) {
  // document_ is set before the steps that can fail, so a second call after a failure returns
  // false too and does not try again.
  if (document_) return false;  // one document per process
  document_ = makeDoc_();
  frame_ = makeFrame_();
  CREATESTRUCT cs;
  if (!frame_->PreCreateWindow(cs)) return false;
  view_ = makeView_();
  view_->document_ = document_.get();
  WindowSpec windowSpec;
  windowSpec.caption = cs.name;
  windowSpec.x = cs.x;
  windowSpec.y = cs.y;
  windowSpec.width = cs.cx;
  windowSpec.viewHeight = kViewHeight;
  windowSpec.menu = resources.FindMenu(resourceId_);
  windowSpec.accelerators = resources.FindAccelerators(resourceId_);
  windowSpec.icon = resources.FindIcon(resourceId_);
  // The view and its document are linked before the host receives events, so a PaintNow it asks
  // for finds both.
  if (!Host().CreateMainWindow(windowSpec, events)) return false;
  if (frame_->OnCreate() == -1) return false;
  return document_->OnNewDocument();
}

CWinApp::CWinApp(const IAppResources& resources) : resources_(resources) {
  assert(!g_app && "one application object per process");
  g_app = this;
  SetPictureSource(&resources_);
}

CWinApp::~CWinApp() {
  // Takes back only its own registration; a source installed by someone else in the meantime
  // stays.
  if (GetPictureSource() == &resources_) SetPictureSource(nullptr);
  g_app = nullptr;
}

void CWinApp::AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate) {
  template_ = std::move(docTemplate);
}

bool CWinApp::ProcessShellCommand() {
  return template_ && template_->OpenNewDocument(this, resources_);
}

void CWinApp::ShowMainWindow() {
  Host().ShowMainWindow();
  PaintNow();  // the window is updated at once: the first paint comes with it
}

CDocument* CWinApp::Document() const {
  return template_ ? template_->Document() : nullptr;
}
CFrameWnd* CWinApp::Frame() const {
  return template_ ? template_->Frame() : nullptr;
}
CView* CWinApp::View() const {
  return template_ ? template_->View() : nullptr;
}

int CWinApp::Run() {
  if (!InitInstance()) return 0;
  // DispatchMessage runs OnIdle only after a message, so this call gives the view its first idle
  // pass before any input.
  if (CView* view = View()) view->OnIdle();
  Message message;
  while (!closed_ && Host().GetMessage(message)) {
    if (!DispatchMessage(message)) break;
  }
  return 0;
}

void CWinApp::PaintNow() {
  CView* view = View();
  if (!view) return;
  CClientDC paint(view);
  view->OnDraw(&paint);
}

bool CWinApp::OnCommand(uint32_t id) {
  if (id == static_cast<uint32_t>(ID_APP_EXIT)) {
    closed_ = true;
    return true;
  }
  return false;
}

bool CWinApp::RouteCommand(uint32_t id) {
  // The first handler to return true ends the search, so a command the view takes never reaches
  // the frame or the application.
  if (CView* view = View(); view && view->OnCommand(id)) return true;
  if (CFrameWnd* frame = Frame(); frame && frame->OnCommand(id)) return true;
  return OnCommand(id);
}

bool CWinApp::DispatchMessage(const Message& message) {
  CView* view = View();
  if (!view) return !closed_;
  switch (message.kind) {
    case Message::Kind::kKeyDown:
      view->OnKeyDown(message.code, message.repeat, message.flags);
      break;
    case Message::Kind::kChar:
      view->OnChar(message.code, message.repeat, message.flags);
      break;
    case Message::Kind::kKeyUp:
      view->OnKeyUp(message.code, message.repeat, message.flags);
      break;
    case Message::Kind::kCommand:
      // ID_APP_EXIT, if neither view nor frame takes it, sets closed_ in OnCommand; the return
      // below is then false and Run's loop ends.
      RouteCommand(message.code);
      break;
    case Message::Kind::kPaint:
      PaintNow();
      break;
    case Message::Kind::kClose:
      closed_ = true;
      break;
  }
  if (!closed_) view->OnIdle();
  return !closed_;
}
