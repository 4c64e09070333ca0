/*
 * Reads a compiled catalogue's header and its two string tables into a hash map from original to
 * translation. Load checks the magic number first, which settles the byte order Reader uses from
 * then on, and then copies the pairs one by one. Find looks only in that map, so the bytes may go
 * once Load returns.
 */
#include "text/mo_catalogue.h"

#include <cstdint>

namespace tr {
namespace {

constexpr uint32_t kMagic = 0x950412de;
constexpr uint32_t kSwappedMagic = 0xde120495;

struct Reader {
  std::string_view bytes;
  bool swapped = false;

  bool Word(size_t at, uint32_t& out) const {
    // Four is compared with the bytes left, not added to `at`, so a huge offset cannot wrap round
    // and pass.
    if (at > bytes.size() || bytes.size() - at < 4) return false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    out = swapped ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                  : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
    return true;
  }
  // The string of the table entry at `entry`: its length, then its offset.
  bool Text(size_t entry, std::string_view& out) const {
    uint32_t length = 0, offset = 0;
    if (!Word(entry, length) || !Word(entry + 4, offset)) return false;
    if (offset > bytes.size() || bytes.size() - offset < length) return false;
    out = bytes.substr(offset, length);
    return true;
  }
};

}  // namespace

bool MoCatalogue::Load(std::string_view bytes) {
  texts_.clear();
  Reader r{bytes};
  uint32_t magic = 0;
  if (!r.Word(0, magic)) return false;
  if (magic == kSwappedMagic) {
    r.swapped = true;
  } else if (magic != kMagic) {
    return false;
  }
  uint32_t count = 0, originals = 0, translations = 0;
  if (!r.Word(8, count) || !r.Word(12, originals) || !r.Word(16, translations)) return false;
  // A table entry takes eight bytes, so 80 bytes hold at most 10; a larger count is refused before
  // the loop.
  if (count > bytes.size() / 8) return false;
  std::unordered_map<std::string, std::string> texts;
  for (uint32_t i = 0; i < count; ++i) {
    std::string_view original, translation;
    if (!r.Text(size_t{originals} + size_t{i} * 8, original) ||
        !r.Text(size_t{translations} + size_t{i} * 8, translation)) {
      return false;
    }
    // The header has the empty original; a plural entry keeps its first form.
    if (original.empty() || translation.empty()) continue;
    // Without a NUL, find gives npos and substr keeps the whole text.
    original = original.substr(0, original.find('\0'));
    translation = translation.substr(0, translation.find('\0'));
    texts.emplace(original, translation);
  }
  // The texts are gathered aside until here, so a bad entry halfway leaves the catalogue empty,
  // not half filled.
  texts_ = std::move(texts);
  return true;
}

const char* MoCatalogue::Find(std::string_view original) const {
  const auto found = texts_.find(std::string(original));
  return found == texts_.end() ? nullptr : found->second.c_str();
}

}  // namespace tr
