/*
 * Reads the summaries once, in the constructor, and offers them as one text with line breaks
 * between rows and tabs between cells. Row i of rows_ is matches_[i], so selection_ serves both,
 * and Cell keeps a name from a file from adding rows or cells of its own. OnCommand acts on the
 * selected match: it shows the path, or sets chosen_ and ends the dialog.
 */
#include "history/matches_dialog.h"

#include <cassert>

#include "framework/app.h"
#include "framework/framework_ids.h"
#include "resources/menu_resource.h"
#include "resources/resource_ids.h"
#include "text/translate.h"
#include "text/utf8.h"

namespace history {
namespace {

// A text from a file for one cell: control characters (a tab, a line break) become spaces.
std::string Cell(std::string_view text) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    const char32_t c = utf8::Decode(text, pos);
    utf8::Append(out, c < 0x20 || c == 0x7f || utf8::IsFormat(c) ? U' ' : c);
  }
  return out;
}

}  // namespace

// The name must have passed IsMatchFileName: the fixed offsets count on its date, and substr
// throws when its start lies past the end.
std::string MatchRow(const MatchSummary& s) {
  // "2026-12-19_22-05-31_...": the date, then the hour and minute.
  std::string row = s.name.substr(0, 10) + " " + s.name.substr(11, 2) + ":" + s.name.substr(14, 2);
  if (!s.readable) return row + "\t" + Tr("файл не читается");
  const std::string unknown = "?";
  row += "\t" + Cell(s.left.empty() ? unknown : s.left) + " - " +
         Cell(s.right.empty() ? unknown : s.right);
  row += "\t" + (s.winner.empty() ? unknown : s.winner == "none" ? Tr("нет") : Cell(s.winner));
  row += "\t" + (s.turns < 0 ? unknown : std::to_string(s.turns));
  if (s.seconds < 0) return row + "\t" + unknown;
  const std::string sec = std::to_string(s.seconds % 60);
  // 95 seconds show as "1:35" and 65 as "1:05"; the added zero keeps two digits.
  return row + "\t" + std::to_string(s.seconds / 60) + ":" + (sec.size() < 2 ? "0" : "") + sec;
}

MatchesDialog::MatchesDialog(const MatchFolder& folder, const std::vector<std::string>& names,
                             IHost& boxes)
    : folder_(folder), boxes_(boxes) {
  for (const std::string& name : names) {
    matches_.push_back(ReadMatchSummary(folder.PathOf(name), name));
    // The break goes before each row but the first, so no empty row follows the last.
    if (!rows_.empty()) rows_ += '\n';
    rows_ += MatchRow(matches_.back());
  }
}

const DialogTemplate& MatchesDialog::Template() const {
  const DialogTemplate* t = AfxGetApp()->Resources().FindDialogTemplate(res::kDlgMatches);
  assert(t && "the matches' dialog is built in");
  return *t;
}

std::string MatchesDialog::GetItemText(int id) const {
  return id == res::IDC_MATCH_LIST ? rows_ : std::string();
}

int MatchesDialog::GetItemSelection(int id) const {
  return id == res::IDC_MATCH_LIST ? selection_ : -1;
}

void MatchesDialog::SetItemSelection(int id, int row) {
  // A row outside the list leaves the old selection in place; OnCommand relies on this when it
  // indexes matches_ without a check.
  if (id == res::IDC_MATCH_LIST && row >= 0 && row < static_cast<int>(matches_.size()))
    selection_ = row;
}

void MatchesDialog::OnCommand(int id) {
  // Once ended, the dialog ignores further commands, so chosen_ cannot change.
  if (ended_) return;
  if (id == IDCANCEL) {
    ended_ = true;
    return;
  }
  // Tested after Cancel, so an empty list can still be closed, and before the indexing below,
  // which needs at least one match.
  if (matches_.empty()) return;
  const MatchSummary& match = matches_[static_cast<size_t>(selection_)];
  if (id == res::IDC_MATCH_FILE) {
    boxes_.MessageBox(std::string(Tr("Файл матча:")) + "\n" + folder_.PathOf(match.name),
                      res::AppTitle(), {});
  } else if (id == res::IDC_MATCH_WATCH || id == IDOK) {
    if (!match.readable) {
      boxes_.MessageBox(Tr("Этот файл матча не читается."), res::AppTitle(), {});
      // The dialog stays open here, so the player can pick another row.
      return;
    }
    chosen_ = match.name;
    ended_ = true;
  }
}

}  // namespace history
