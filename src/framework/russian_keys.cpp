#include "framework/russian_keys.h"

#include <string_view>

namespace {

constexpr uint32_t kFirst = 0x430;  // а; the letters up to я follow in alphabetical order
constexpr uint32_t kLast = 0x44F;
constexpr uint32_t kYo = 0x451;  // ё, apart from the others in Unicode, left of 1 on the keyboard

// а б в г д е ж з и й к л м н о п р с т у ф х ц ч ш щ ъ ы ь э ю я
constexpr std::string_view kPlaces = "f,dult;pbqrkvyjghcnea[wxio]sm'.z";
static_assert(kPlaces.size() == kLast - kFirst + 1);

}  // namespace

uint32_t LatinKeyChar(uint32_t ch) {
  if (ch >= kFirst && ch <= kLast) return static_cast<unsigned char>(kPlaces[ch - kFirst]);
  if (ch == kYo) return '`';
  return ch;
}
