/*
 * Keeps one run's settings in memory and decides whether the file behind them may be written. Load
 * or LoadFrom comes first: it sets the path and turns writing on unless the file is refused.
 * Problems gather until ReportProblems tells them, and Save then compares, keeps and writes.
 */
#include "settings/settings_store.h"

#include "settings/settings_file.h"
#include "settings/settings_text.h"

namespace settings {

SettingsStore::SettingsStore(Say say) : say_(std::move(say)) {}

void SettingsStore::Load(const tr::EnvLookup& env) {
  std::string why;
  const std::string path = SettingsPath(env, why);
  if (path.empty()) {
    refusal_ = why;
    return;
  }
  LoadFrom(path);
}

void SettingsStore::LoadFrom(const std::string& path) {
  path_ = path;
  const FileRead read = ReadSettingsFile(path);
  if (read.outcome == FileRead::kRefused) {
    refusal_ = path + ": " + read.why + "; settings are neither read nor saved this run";
    return;
  }
  // A missing file counts as writable too, so the first change creates it.
  writable_ = true;
  if (read.outcome == FileRead::kMissing) return;
  SettingsParse parse = ParseSettings(read.text);
  stored_ = parse.settings;
  problems_ = std::move(parse.problems);
}

void SettingsStore::Reject(std::optional<std::string> Settings::*field,
                           const std::string& problem) {
  (stored_.*field).reset();
  problems_.push_back(problem);
}

void SettingsStore::ReportProblems() {
  if (!refusal_.empty()) {
    say_(refusal_);
  } else if (!problems_.empty()) {
    say_(path_ + ": ignored " + JoinProblems(problems_));
  }
  refusal_.clear();
  problems_.clear();
}

void SettingsStore::Save(const Settings& next) {
  if (next == stored_) return;
  stored_ = next;
  if (!writable_) return;
  std::string why;
  // The write stands before the flag in this test, so each later change is still tried after the
  // one message.
  if (WriteSettingsFile(path_, FormatSettings(stored_), why) || toldUnsaved_) return;
  toldUnsaved_ = true;
  say_("settings cannot be saved: " + why);
}

}  // namespace settings
