// The baked pictures as the build wrote them (PNG files in BRANODOL_BAKED_DIR, in the build
// tree), included into the binary's read-only data, each from a page boundary of its own.
#include "resources/baked/baked_pictures.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>

#include "resources/baked/png_picture.h"
#include "resources/pictures/painters.h"

// Defines branodol_baked_NAME and branodol_baked_NAME_end around the bytes of NAME.png.
#define BRANODOL_INCLUDE_BAKED(name)               \
  asm(".pushsection .rodata.branodol_baked_" #name \
      ", \"a\", @progbits\n"                       \
      ".balign 4096\n"                             \
      ".globl branodol_baked_" #name               \
      "\n"                                         \
      ".hidden branodol_baked_" #name              \
      "\n"                                         \
      "branodol_baked_" #name                      \
      ":\n"                                        \
      ".incbin \"" BRANODOL_BAKED_DIR "/" #name    \
      ".png\"\n"                                   \
      ".globl branodol_baked_" #name               \
      "_end\n"                                     \
      ".hidden branodol_baked_" #name              \
      "_end\n"                                     \
      "branodol_baked_" #name                      \
      "_end:\n"                                    \
      ".popsection\n");                            \
  extern "C" const unsigned char branodol_baked_##name[], branodol_baked_##name##_end[];

BRANODOL_INCLUDE_BAKED(title)
BRANODOL_INCLUDE_BAKED(field)
BRANODOL_INCLUDE_BAKED(stats)
BRANODOL_INCLUDE_BAKED(stats_english)

namespace res::baked {
namespace {

// Each PNG is read once; its whole pages are handed back to the kernel after that, so they do
// not stay in the program's memory for the rest of the run. They would come back from the file
// if they were ever read again.
void Release(const unsigned char* begin, const unsigned char* end) {
  const long page = sysconf(_SC_PAGESIZE);
  if (page <= 0) return;
  const uintptr_t mask = static_cast<uintptr_t>(page) - 1;
  const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + mask) & ~mask;
  const uintptr_t last = reinterpret_cast<uintptr_t>(end) & ~mask;
  if (first < last) madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

// The baked picture, or, should it ever be unreadable (the build's tests compare each with its
// painter), the painted one.
Picture Decode(const unsigned char* begin, const unsigned char* end, Picture (*paint)()) {
  std::optional<Picture> picture = DecodePngPicture(begin, static_cast<size_t>(end - begin));
  Release(begin, end);
  return picture ? std::move(*picture) : paint();
}

}  // namespace

Picture Title() {
  return Decode(branodol_baked_title, branodol_baked_title_end, paint::Title);
}

Picture Field() {
  return Decode(branodol_baked_field, branodol_baked_field_end, paint::Field);
}

Picture StatsPanel() {
  return Decode(branodol_baked_stats, branodol_baked_stats_end, paint::StatsPanel);
}

Picture StatsPanelEnglish() {
  return Decode(branodol_baked_stats_english, branodol_baked_stats_english_end,
                paint::StatsPanelEnglish);
}

}  // namespace res::baked
