// MatchesDialog: the list of kept matches, newest first, one row each: when it began, its
// players, its winner, its turns and its length. "Смотреть" (Enter, a double click) chooses the
// selected match, "Файл..." shows its file's full path in a message box; Escape closes. A file
// that cannot be read is listed as such and cannot be chosen.
#pragma once

#include <string>
#include <vector>

#include "framework/host.h"
#include "history/match_folder.h"
#include "history/match_summary.h"

namespace history {

// One row of the list: columns separated by tabs, nothing in it that would break a row.
std::string MatchRow(const MatchSummary& summary);

class MatchesDialog : public IDialogModel {
 public:
  // `names`: the folder's match files, newest first. `boxes` shows the dialog's message boxes.
  MatchesDialog(const MatchFolder& folder, const std::vector<std::string>& names, IHost& boxes);

  const DialogTemplate& Template() const override;
  std::string GetItemText(int id) const override;
  void SetItemText(int, const std::string&) override {}
  int GetItemSelection(int id) const override;
  void SetItemSelection(int id, int row) override;
  void OnCommand(int id) override;
  bool Ended() const override { return ended_; }

  const std::string& Chosen() const { return chosen_; }  // the file's name; empty for none

 private:
  const MatchFolder& folder_;
  IHost& boxes_;
  std::vector<MatchSummary> matches_;
  std::string rows_;
  int selection_ = 0;
  bool ended_ = false;
  std::string chosen_;
};

}  // namespace history
