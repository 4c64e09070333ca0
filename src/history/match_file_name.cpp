/*
 * Builds the names of match files and recognises them again. MatchFileName joins a zero-padded
 * date to two names cleaned by SafeNamePart, and IsMatchFileName tests only the shape of the
 * result, not whether the date exists.
 */
#include "history/match_file_name.h"

#include <cstdio>

#include "text/utf8.h"

namespace history {
namespace {

bool Refused(char32_t c) {
  if (c < 0x20 || (c >= 0x7f && c < 0xa0)) return true;
  if (c == utf8::kReplacement || utf8::IsFormat(c)) return true;
  switch (c) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      return false;
  }
}

// "2026-12-19_22-05-31_": the part that dates a name, 20 bytes.
constexpr size_t kDateBytes = 20;

}  // namespace

std::string SafeNamePart(std::string_view name) {
  std::string out;
  for (size_t pos = 0; pos < name.size();) {
    const char32_t c = utf8::Decode(name, pos);
    std::string piece;
    if (c == ' ') {
      piece = "_";  // a name in a shell or a URL needs no quotes
    } else if (!Refused(c)) {
      utf8::Append(piece, c);
    }
    // Tested on whole encoded characters, so the cut never splits one: after 47 bytes a two-byte
    // Cyrillic letter would make 49, and the loop ends there.
    if (out.size() + piece.size() > kMaxPlayerBytes) break;
    out += piece;
  }
  // A leading dot would hide the file, trailing dots and spaces some systems drop.
  while (!out.empty() && out.front() == '.') out.erase(0, 1);
  while (!out.empty() && out.back() == '.') out.pop_back();
  // A name of dots alone, such as "..", is emptied by the trimming above and becomes "_".
  return out.empty() ? "_" : out;
}

std::string MatchFileName(const std::tm& local, std::string_view left, std::string_view right,
                          int copy) {
  char date[80];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d_%02d-%02d-%02d_", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  std::string name = date + SafeNamePart(left) + "-" + SafeNamePart(right);
  if (copy > 1) name += "_" + std::to_string(copy);
  return name + std::string(kMatchSuffix);
}

bool IsMatchFileName(std::string_view name) {
  static constexpr std::string_view kShape = "dddd-dd-dd_dd-dd-dd_";
  // The name must be longer than 20 + 7 = 27 bytes, so something stands between date and suffix.
  // This also keeps the indexing below in range.
  if (name.size() <= kDateBytes + kMatchSuffix.size() || name.size() > 255) return false;
  for (size_t i = 0; i < kShape.size(); ++i) {
    const bool digit = name[i] >= '0' && name[i] <= '9';
    if (kShape[i] == 'd' ? !digit : name[i] != kShape[i]) return false;
  }
  return name.substr(name.size() - kMatchSuffix.size()) == kMatchSuffix;
}

}  // namespace history
