// Word wrapping for static texts and message boxes.
#include "framework/widgets/dialog_text.h"

#include "text/utf8.h"

namespace dlg {
namespace {

// Appends the lines of one paragraph (no '\n' inside) to `lines`.
void WrapParagraph(std::string_view para, int width, ITextMetrics& metrics,
                   std::vector<std::string>& lines) {
  std::string line;
  bool lineHasWord = false;
  size_t pos = 0;
  // Spaces before the first word of the paragraph are kept: they indent it on purpose.
  bool paragraphStart = true;
  while (pos < para.size()) {
    const size_t gapEnd = para.find_first_not_of(' ', pos);
    if (gapEnd == std::string_view::npos) break;  // trailing spaces show nothing
    const std::string_view gap = para.substr(pos, gapEnd - pos);
    size_t wordEnd = para.find(' ', gapEnd);
    if (wordEnd == std::string_view::npos) wordEnd = para.size();
    std::string_view word = para.substr(gapEnd, wordEnd - gapEnd);
    pos = wordEnd;

    std::string candidate = line;
    if (lineHasWord || paragraphStart) candidate.append(gap);
    candidate.append(word);
    paragraphStart = false;
    if (metrics.Width(candidate) <= width) {
      line = std::move(candidate);
      lineHasWord = true;
      continue;
    }
    if (lineHasWord) lines.push_back(std::move(line));
    // A new line starts with the word; an indentation that did not fit with it is dropped.
    line.clear();
    lineHasWord = false;
    if (metrics.Width(word) <= width) {
      line.assign(word);
      lineHasWord = true;
      continue;
    }
    // The word alone is too wide: cut it between code points.
    while (!word.empty()) {
      size_t cut = utf8::Next(word, 0);  // at least one code point per line
      while (cut < word.size()) {
        const size_t next = utf8::Next(word, cut);
        if (metrics.Width(word.substr(0, next)) > width) break;
        cut = next;
      }
      if (cut == word.size()) {
        line.assign(word);
        lineHasWord = true;
        break;
      }
      lines.emplace_back(word.substr(0, cut));
      word.remove_prefix(cut);
    }
  }
  lines.push_back(std::move(line));
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int width, ITextMetrics& metrics) {
  const std::string valid = utf8::Repair(text);
  std::vector<std::string> lines;
  std::string_view rest = valid;
  while (true) {
    const size_t newline = rest.find('\n');
    std::string_view para = rest.substr(0, newline);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    WrapParagraph(para, width, metrics, lines);
    if (newline == std::string_view::npos) break;
    rest.remove_prefix(newline + 1);
  }
  return lines;
}

}  // namespace dlg
