// The dialog model the recording and network layers wrap a dialog in answers every question as
// the dialog itself would: a question it leaves to the default changes the dialog on screen
// (the names dialog's focus, say) whenever a match is recorded or played over the network.
#include "framework/replay/forwarding_dialog.h"

#include <gtest/gtest.h>

#include "framework/framework_ids.h"

namespace {

class Answers : public IDialogModel {
 public:
  const DialogTemplate& Template() const override { return template_; }
  std::string GetItemText(int id) const override { return "text " + std::to_string(id); }
  void SetItemText(int id, const std::string& text) override { set = id, setText = text; }
  bool GetItemCheck(int id) const override { return id == 5; }
  void SetItemCheck(int id, bool checked) override { checkedId = id, checkedTo = checked; }
  void OnCommand(int id) override { command = id; }
  bool Ended() const override { return true; }
  void OnIdle() override { ++idles; }
  int InitialFocus() const override { return 1008; }
  bool IsItemEnabled(int id) const override { return id != 4; }

  DialogTemplate template_;
  int set = 0, checkedId = 0, command = 0, idles = 0;
  std::string setText;
  bool checkedTo = false;
};

TEST(ForwardingDialog, AnswersAndActsAsTheDialogItWraps) {
  Answers inner;
  ForwardingDialog outer(inner);
  EXPECT_EQ(&outer.Template(), &inner.template_);
  EXPECT_EQ(outer.GetItemText(3), "text 3");
  EXPECT_TRUE(outer.GetItemCheck(5));
  EXPECT_TRUE(outer.Ended());
  EXPECT_EQ(outer.InitialFocus(), 1008);
  EXPECT_FALSE(outer.IsItemEnabled(4));
  outer.SetItemText(6, "Вася");
  outer.SetItemCheck(7, true);
  outer.OnCommand(IDOK);
  outer.OnIdle();
  EXPECT_EQ(inner.set, 6);
  EXPECT_EQ(inner.setText, "Вася");
  EXPECT_EQ(inner.checkedId, 7);
  EXPECT_TRUE(inner.checkedTo);
  EXPECT_EQ(inner.command, IDOK);
  EXPECT_EQ(inner.idles, 1);
}

}  // namespace
