// CWinApp and CSingleDocTemplate: start-up, the one document/frame/view triple and the message
// loop. Messages are taken from the host one at a time and dispatched to the view's handlers;
// commands go to the view first, then the frame, then the application.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/app_resources.h"
#include "framework/document.h"
#include "framework/host.h"
#include "framework/view.h"

// Height of the view in pixels: the battlefield's 639 rows, so every row of the view belongs to
// the frame. The title picture is a row taller; its last row is clipped away like its right edge.
inline constexpr int kViewHeight = 639;

class CSingleDocTemplate {
  struct Key {};  // only Create makes templates

 public:
  // `resourceId` names the main window's menu, accelerator table and icon among the
  // application's resources.
  template <class Doc, class Frame, class View>
  static std::unique_ptr<CSingleDocTemplate> Create(int resourceId) {
    return std::make_unique<CSingleDocTemplate>(
        Key{}, resourceId, [] { return std::make_unique<Doc>(); },
        [] { return std::make_unique<Frame>(); }, [] { return std::make_unique<View>(); });
  }

  CSingleDocTemplate(Key, int resourceId, std::function<std::unique_ptr<CDocument>()> makeDoc,
                     std::function<std::unique_ptr<CFrameWnd>()> makeFrame,
                     std::function<std::unique_ptr<CView>()> makeView)
      : resourceId_(resourceId),
        makeDoc_(std::move(makeDoc)),
        makeFrame_(std::move(makeFrame)),
        makeView_(std::move(makeView)) {}

  // Builds the document, the frame (its window from the frame's creation structure and the
  // template's resources) and the view, then calls OnNewDocument. False when any step fails.
  // Runs once per process.
  bool OpenNewDocument(IHostEvents* events, const IAppResources& resources);

  int ResourceId() const { return resourceId_; }
  CDocument* Document() const { return document_.get(); }
  CFrameWnd* Frame() const { return frame_.get(); }
  CView* View() const { return view_.get(); }

 private:
  int resourceId_;
  std::function<std::unique_ptr<CDocument>()> makeDoc_;
  std::function<std::unique_ptr<CFrameWnd>()> makeFrame_;
  std::function<std::unique_ptr<CView>()> makeView_;
  // Destroyed in reverse: view, frame, document.
  std::unique_ptr<CDocument> document_;
  std::unique_ptr<CFrameWnd> frame_;
  std::unique_ptr<CView> view_;
};

class CWinApp : private IHostEvents {
 public:
  // The application hands in what it builds in; it must outlive the application object, which
  // installs it as LoadBitmap's picture source until it is destroyed.
  explicit CWinApp(const IAppResources& resources);
  ~CWinApp() override;
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  virtual bool InitInstance() { return false; }
  // Commands nobody else handled. ID_APP_EXIT closes the main window.
  virtual bool OnCommand(uint32_t id);

  void AddDocTemplate(std::unique_ptr<CSingleDocTemplate> docTemplate);
  // The framework's new-document step for a command line without arguments.
  bool ProcessShellCommand();
  void ShowMainWindow();

  // Runs InitInstance and then the message loop; returns the process status.
  int Run();
  // Handles one message as the loop would. False when it closed the window.
  bool DispatchMessage(const Message& message);

  const IAppResources& Resources() const { return resources_; }
  CDocument* Document() const;
  CFrameWnd* Frame() const;
  CView* View() const;

 private:
  void PaintNow() override;  // IHostEvents
  bool RouteCommand(uint32_t id);

  const IAppResources& resources_;
  std::unique_ptr<CSingleDocTemplate> template_;
  bool closed_ = false;
};

// The one application object, or null before it is constructed.
CWinApp* AfxGetApp();
