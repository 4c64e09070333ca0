// The framework on the test host: message order, command routing, modal dialogs with data
// exchange, paints during a dialog, pauses and the immediate end of the process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/afx_services.h"
#include "framework/app.h"
#include "framework/client_dc.h"
#include "framework/dialog.h"
#include "framework/framework_ids.h"
#include "framework/services.h"
#include "framework/test_host/test_host.h"
#include "probe_resources.h"

namespace {

// Runs a small application on the test host and reads back what the host and the view recorded.
// The template makes a document, a frame and a view; tests post messages to the host, RunQueue
// hands them to the application, and the view's handlers append a word to the vector g_log points
// to. Dialogs are scripted on the host before DoModal is called. SetUp sets g_log before it starts
// the application, because the first paint already logs.
std::vector<std::string>* g_log = nullptr;
void Log(const std::string& s) {
  g_log->push_back(s);
}

class ProbeDoc : public CDocument {};

class ProbeFrame : public CFrameWnd {
 public:
  // The name set here comes back in the tests as the window's caption and in front of the text of
  // a message box.
  bool PreCreateWindow(CREATESTRUCT& cs) override {
    cs.name = "Probe";
    cs.cx = 320;
    cs.cy = 200;
    return true;
  }
};

// Each handler leaves one word, so a test can compare the whole order of calls. The pixel set in
// OnDraw shows that a paint reached the window.
class ProbeView : public CView {
 public:
  void OnDraw(CDC* dc) override {
    Log("paint");
    dc->SetPixel(0, 0, 0x123456);
  }
  void OnChar(uint32_t ch, uint32_t, uint32_t) override { Log("char " + std::to_string(ch)); }
  void OnKeyDown(uint32_t vk, uint32_t, uint32_t) override { Log("down " + std::to_string(vk)); }
  void OnKeyUp(uint32_t vk, uint32_t, uint32_t) override { Log("up " + std::to_string(vk)); }
  bool OnCommand(uint32_t id) override {
    // False passes the command on. The exit command depends on this: the view declines it and the
    // application then ends the loop.
    if (id != static_cast<uint32_t>(probe::ID_FILE_NEW)) return false;
    Log("new");
    return true;
  }
};

class ProbeApp : public CWinApp {
 public:
  ProbeApp() : CWinApp(probe::TheResources()) {}
  bool InitInstance() override {
    // The template has to be added first, since ProcessShellCommand creates the window from it.
    AddDocTemplate(
        CSingleDocTemplate::Create<ProbeDoc, ProbeFrame, ProbeView>(probe::kMainResource));
    if (!ProcessShellCommand()) return false;
    ShowMainWindow();
    return true;
  }
};

// The names dialog's shape: two edits bound to two strings.
class TwoNamesDlg : public CDialog {
 public:
  TwoNamesDlg() : CDialog(probe::kDlgNames) {}
  // "keep" is a marker: it must appear in the edit when the dialog opens and still be in the
  // member after Cancel.
  CString first = "keep", second;

 protected:
  // One function serves both directions: members go to the edits on opening, and the edits go back
  // to the members on OK.
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, probe::IDC_EDIT_FIRST, first);
    DDX_Text(pDX, probe::IDC_EDIT_SECOND, second);
  }
};

class MenuLikeDlg : public CDialog {
 public:
  MenuLikeDlg() : CDialog(probe::kDlgMenu) {}

 protected:
  // Buttons other than help do not end the dialog from here.
  void OnButton(int id) override {
    if (id == probe::IDC_MENU_HELP) EndDialog(5);
  }
};

class FrameworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log = &log;
    ASSERT_TRUE(app.InitInstance());
    // Drops the start-up paint, so each test's log begins empty.
    log.clear();
  }
  void RunQueue() {
    Message m;
    // Stops when the host has no more messages or when a message ends the application; what is
    // still queued then is not dispatched.
    while (host.GetMessage(m) && app.DispatchMessage(m)) {
    }
  }

  // Order matters: members are built from top to bottom and destroyed in reverse, so the
  // application starts after the host and its services and goes before them.
  std::vector<std::string> log;
  TestHost host;
  ServicesScope services{host, nullptr};
  ProbeApp app;
};

TEST_F(FrameworkTest, StartUpCreatesOneWindowAndPaintsAtOnce) {
  EXPECT_EQ(host.Window().caption, "Probe");
  EXPECT_EQ(host.Window().width, 320);
  EXPECT_EQ(host.Window().viewHeight, kViewHeight);
  EXPECT_TRUE(host.WindowShown());
  EXPECT_EQ(host.ViewPixel(0, 0), 0x123456u);  // the first paint drew and showed at once
}

// The template's resource number picks the window's menu, accelerators and icon from what the
// application handed in; a number the application has nothing under gives a bare window.
TEST(DocTemplate, TakesTheMainWindowsPartsFromTheApplicationsResources) {
  // The second number has no resources, yet the window must still be created.
  for (const int resourceId : {probe::kMainResource, 5}) {
    SCOPED_TRACE(resourceId);
    TestHost host;
    const ServicesScope services(host, nullptr);
    CWinApp app(probe::TheResources());
    app.AddDocTemplate(CSingleDocTemplate::Create<ProbeDoc, ProbeFrame, ProbeView>(resourceId));
    ASSERT_TRUE(app.ProcessShellCommand());
    const IAppResources& r = probe::TheResources();
    const bool main = resourceId == probe::kMainResource;
    EXPECT_EQ(host.Window().menu, main ? r.FindMenu(probe::kMainResource) : nullptr);
    EXPECT_EQ(host.Window().accelerators,
              main ? r.FindAccelerators(probe::kMainResource) : nullptr);
    EXPECT_EQ(host.Window().icon.width, main ? 1 : 0);
  }
}

// LoadBitmap reads the application's pictures while the application object lives.
TEST(AppPictures, AreLoadableForTheApplicationsLifetime) {
  // Declared outside the block so that it outlives the application and can try to load once more
  // afterwards.
  CBitmap bitmap;
  {
    const CWinApp app(probe::TheResources());
    ASSERT_TRUE(bitmap.LoadBitmap(probe::kPicture));
    EXPECT_EQ(bitmap.Width(), 3);
    // The picture is 3 pixels wide, so index 5 is the last pixel of the second row.
    EXPECT_EQ(bitmap.Bits()[5], 6u);
    EXPECT_FALSE(bitmap.LoadBitmap(probe::kPicture + 1));
  }
  EXPECT_FALSE(bitmap.LoadBitmap(probe::kPicture));
}

TEST_F(FrameworkTest, KeysArriveInOrderIncludingAutoRepeat) {
  host.PostKeyDown('D');
  host.PostChar('d');
  host.PostKeyDown('D');  // auto-repeat: key-down and character again, no key-up between
  host.PostChar('d');
  host.PostKeyUp('D');
  RunQueue();
  EXPECT_EQ(log, (std::vector<std::string>{"down 68", "char 100", "down 68", "char 100", "up 68"}));
}

TEST_F(FrameworkTest, CommandsGoToTheViewFirstOnTheSameDocument) {
  CDocument* before = app.Document();
  host.PostCommand(probe::ID_FILE_NEW);
  host.Post({Message::Kind::kPaint});
  RunQueue();
  EXPECT_EQ(log, (std::vector<std::string>{"new", "paint"}));
  // The command starts a new game on the document already there and does not replace it.
  EXPECT_EQ(app.Document(), before);
}

class LoopEndTest : public FrameworkTest, public ::testing::WithParamInterface<Message> {};

TEST_P(LoopEndTest, EndsTheLoopInTheOrderlyWay) {
  host.Post(GetParam());
  host.PostChar('x');  // never handled: the window is gone
  RunQueue();
  EXPECT_TRUE(log.empty());
  // A status would be set by AfxExitProcess, which the test of the immediate end covers.
  EXPECT_FALSE(host.ExitStatus().has_value());  // no immediate end: the loop just returns
}

INSTANTIATE_TEST_SUITE_P(ExitAndClose, LoopEndTest,
                         ::testing::Values(Message{Message::Kind::kCommand,
                                                   static_cast<uint32_t>(ID_APP_EXIT)},
                                           Message{Message::Kind::kClose}));

TEST_F(FrameworkTest, ModalOkExchangesDataAndReturnsOne) {
  // A script names the dialog, the texts to type, the button to press and an action to run while
  // the dialog is open.
  host.ScriptDialog({probe::kDlgNames, {{probe::IDC_EDIT_FIRST, "Вася"}}, IDOK, {}});
  TwoNamesDlg dlg;
  EXPECT_EQ(dlg.DoModal(), 1);
  EXPECT_EQ(dlg.first, "Вася");
  EXPECT_EQ(dlg.second, "");
  ASSERT_EQ(host.Dialogs().size(), 1u);
  EXPECT_EQ(host.Dialogs()[0].initialTexts.at(probe::IDC_EDIT_FIRST), "keep");  // members shown
}

TEST_F(FrameworkTest, ModalCancelReturnsTwoAndLeavesMembers) {
  host.ScriptDialog({probe::kDlgNames, {{probe::IDC_EDIT_FIRST, "typed"}}, IDCANCEL, {}});
  TwoNamesDlg dlg;
  EXPECT_EQ(dlg.DoModal(), 2);
  EXPECT_EQ(dlg.first, "keep");
}

TEST_F(FrameworkTest, OwnButtonsEndWithTheirOwnCode) {
  host.ScriptDialog({probe::kDlgMenu, {}, probe::IDC_MENU_HELP, {}});
  MenuLikeDlg dlg;
  EXPECT_EQ(dlg.DoModal(), 5);
}

TEST_F(FrameworkTest, TheViewRepaintsWhileADialogIsOpen) {
  // The script gives 0 where others name a dialog, and the menu dialog still takes it.
  host.ScriptDialog({0, {}, IDCANCEL, [&] { host.PaintNow(); }});
  MenuLikeDlg dlg;
  EXPECT_EQ(dlg.DoModal(), 2);
  EXPECT_EQ(log, std::vector<std::string>{"paint"});
}

TEST_F(FrameworkTest, PausesAdvanceTheVirtualClock) {
  Sleep(5);
  Sleep(700);
  EXPECT_EQ(host.NowMs(), 705u);
  EXPECT_EQ(host.Sleeps(), (std::vector<uint32_t>{5, 700}));
}

TEST_F(FrameworkTest, ImmediateEndIsRecordedWithItsStatus) {
  // The host throws instead of ending the process, so the test can go on and look at the status.
  EXPECT_THROW(AfxExitProcess(0), TestExit);
  // The status is optional, so a recorded 0 differs from no end at all.
  EXPECT_EQ(host.ExitStatus(), 0);
}

TEST_F(FrameworkTest, MessageBoxCarriesTheApplicationTitle) {
  AfxMessageBox("line one \nline two");
  EXPECT_EQ(host.MessageBoxes(), std::vector<std::string>{"Probe|line one \nline two"});
}

TEST_F(FrameworkTest, ClientDrawingShowsAtOnce) {
  CClientDC dc(app.View());
  // Clears what start-up presented, so the one record left belongs to SetPixel.
  host.ClearRecords();
  dc.SetPixel(3, 4, 0x00FF00);
  ASSERT_EQ(host.Presents().size(), 1u);
  EXPECT_EQ(host.Presents()[0].area.left, 3);
  EXPECT_EQ(host.ViewPixel(3, 4), 0x00FF00u);
}

}  // namespace
