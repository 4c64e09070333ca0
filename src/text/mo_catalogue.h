// MoCatalogue: a compiled message catalogue (what msgfmt writes) read from memory, for a program
// that has no gettext to read it (the page in the browser, which carries the catalogue inside
// its code). Only what the game's catalogue holds is understood: singular texts, no contexts, no
// plural forms beyond the first.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace tr {

class MoCatalogue {
 public:
  // Reads the catalogue's texts; false (and nothing kept) when `bytes` is not a catalogue or
  // points outside itself.
  bool Load(std::string_view bytes);
  // The translation of `original`, or null when the catalogue has none (or an empty one). The
  // text lives as long as the catalogue.
  const char* Find(std::string_view original) const;
  bool Empty() const { return texts_.empty(); }

 private:
  std::unordered_map<std::string, std::string> texts_;
};

}  // namespace tr
