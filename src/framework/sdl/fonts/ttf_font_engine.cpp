// The SDL_ttf font engine. Faces are pinned to the Liberation families of fonts-liberation2,
// found through fontconfig, so a text renders to the same pixels on every Debian machine; the
// point size is the one whose font height equals the requested cell height. Glyphs are rendered
// monochrome (the solid renderer), so a mask holds no intermediate shades, whichever hinting the
// request asks for.
#include "framework/sdl/fonts/ttf_font_engine.h"

#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "render/raster/font_key.h"
#include "render/raster/text_limits.h"
#include "text/glyph_set.h"
#include "text/utf8.h"

namespace {

using raster::kMaxTextWidth;
using raster::kPieceCodePoints;
constexpr size_t kCacheEntries = 512;
constexpr size_t kCacheableBytes = 256;

[[noreturn]] void FailWithoutFonts(const std::string& detail) {
  std::fprintf(stderr,
               "branodol: cannot render text: %s.\n"
               "The game needs the Liberation fonts: install the Debian package fonts-liberation2 "
               "(apt-get install fonts-liberation2).\n",
               detail.c_str());
  // _Exit, not exit: this can run while the engine holds its lock, and static destructors would
  // then tear down a locked mutex. There is nothing to save.
  std::fflush(nullptr);
  std::_Exit(1);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The file of a Liberation family in the regular or bold weight, through fontconfig. Only the
// exact family and weight are accepted: a substitute would render differently.
std::string FindFontFile(const char* family, bool bold) {
  static std::once_flag once;
  std::call_once(once, [] {
    if (!FcInit()) FailWithoutFonts("fontconfig could not be initialised");
  });
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  std::string file;
  if (match != nullptr) {
    FcChar8* matchedFamily = nullptr;
    FcChar8* path = nullptr;
    int weight = 0, slant = 0;
    const bool ok = FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
                    FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
                    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight) == FcResultMatch &&
                    FcPatternGetInteger(match, FC_SLANT, 0, &slant) == FcResultMatch &&
                    Lower(reinterpret_cast<const char*>(matchedFamily)) == Lower(family) &&
                    (weight >= FC_WEIGHT_BOLD) == bold && slant == FC_SLANT_ROMAN;
    if (ok) file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  if (file.empty()) {
    FailWithoutFonts(std::string("fontconfig finds no ") + family + (bold ? " Bold" : " Regular"));
  }
  return file;
}

struct FontCloser {
  void operator()(TTF_Font* font) const { TTF_CloseFont(font); }
};
struct SurfaceFreer {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontCloser>;
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFreer>;

struct OpenFont {
  FontPtr font;
  int points = 0;
};

class TtfFontEngine final : public IFontEngine {
 public:
  TtfFontEngine() {
    if (TTF_Init() != 0) FailWithoutFonts(std::string("SDL_ttf failed: ") + TTF_GetError());
  }
  ~TtfFontEngine() override {
    fonts_.clear();
    TTF_Quit();
    if (!files_.empty()) FcFini();  // fontconfig was initialised for the lookups
  }

  TtfFont FontOf(const FontRequest& request) {
    const std::lock_guard<std::mutex> lock(mutex_);
    const raster::FontKey fontKey = raster::KeyOf(request);
    const std::string& file = FileFor(fontKey.family, fontKey.bold);
    const OpenFont& open = FontFor(file, fontKey.cell, request.hinting);
    return TtfFont{open.font.get(), file, open.points};
  }

  TextMask Render(const FontRequest& request, std::string_view utf8) override {
    const std::lock_guard<std::mutex> lock(mutex_);
    const raster::FontKey fontKey = raster::KeyOf(request);
    const int cell = fontKey.cell;
    const std::string& file = FileFor(fontKey.family, fontKey.bold);
    TTF_Font* font = FontFor(file, cell, request.hinting).font.get();
    const bool cacheable = utf8.size() <= kCacheableBytes;
    std::string key;
    if (cacheable) {
      key = file + '\n' + std::to_string(cell) + '\n' +
            std::to_string(static_cast<int>(request.hinting)) + '\n' + std::string(utf8);
      const auto hit = cache_.find(key);
      if (hit != cache_.end()) return hit->second;
    }
    TextMask mask = RenderText(font, cell, utf8);
    if (cacheable) {
      if (cache_.size() >= kCacheEntries) cache_.clear();
      cache_.emplace(std::move(key), mask);
    }
    return mask;
  }

 private:
  const std::string& FileFor(const char* family, bool bold) {
    auto key = std::make_pair(std::string(family), bold);
    auto found = files_.find(key);
    if (found == files_.end()) found = files_.emplace(key, FindFontFile(family, bold)).first;
    return found->second;
  }

  // The font of this file whose height is the cell height, or the largest one below it when
  // no point size gives that height exactly (the mask is then padded at the bottom).
  const OpenFont& FontFor(const std::string& file, int cell, FontHinting hinting) {
    const auto key = std::make_tuple(file, cell, hinting);
    const auto found = fonts_.find(key);
    if (found != fonts_.end()) return found->second;
    FontPtr font(TTF_OpenFont(file.c_str(), 1));
    if (!font) FailWithoutFonts("cannot open " + file + ": " + TTF_GetError());
    int best = 1;
    for (int points = 1; points <= 2 * cell + 2; ++points) {
      if (TTF_SetFontSize(font.get(), points) != 0) break;
      const int height = TTF_FontHeight(font.get());
      if (height > cell) break;
      best = points;
      if (height == cell) break;
    }
    TTF_SetFontSize(font.get(), best);
    TTF_SetFontHinting(font.get(),
                       hinting == FontHinting::kLight ? TTF_HINTING_LIGHT : TTF_HINTING_MONO);
    TTF_SetFontKerning(font.get(), 1);
    return fonts_.emplace(key, OpenFont{std::move(font), best}).first->second;
  }

  // Renders the text piece by piece and lays the pieces side by side in one mask.
  static TextMask RenderText(TTF_Font* font, int cell, std::string_view text) {
    TextMask mask;
    mask.height = cell;
    std::vector<SurfacePtr> pieces;
    int width = 0;
    size_t pos = 0;
    while (pos < text.size() && width < kMaxTextWidth) {
      std::string piece;
      for (size_t count = 0; count < kPieceCodePoints && pos < text.size(); ++count) {
        // Outside the glyph set a character is the replacement box, as the page draws it.
        utf8::Append(piece, text::ToGlyphSet(utf8::Decode(text, pos)));
      }
      const SDL_Color white{255, 255, 255, 255};
      SurfacePtr surface(TTF_RenderUTF8_Solid(font, piece.c_str(), white));
      if (!surface) continue;  // a piece of zero width, e.g. only combining marks
      width += surface->w;
      pieces.push_back(std::move(surface));
    }
    mask.width = std::min(width, kMaxTextWidth);
    mask.bits.assign(static_cast<size_t>(mask.width) * static_cast<size_t>(cell), 0);
    int x = 0;
    for (const SurfacePtr& surface : pieces) {
      SDL_LockSurface(surface.get());
      const int columns = std::min(surface->w, mask.width - x);
      const int rows = std::min(surface->h, cell);
      for (int y = 0; y < rows; ++y) {
        const auto* in = static_cast<const uint8_t*>(surface->pixels) +
                         static_cast<size_t>(y) * static_cast<size_t>(surface->pitch);
        uint8_t* out = mask.bits.data() + static_cast<size_t>(y) * mask.width + x;
        for (int i = 0; i < columns; ++i) out[i] = in[i] != 0 ? 1 : 0;  // palette index 1: glyph
      }
      SDL_UnlockSurface(surface.get());
      x += columns;
      if (x >= mask.width) break;
    }
    return mask;
  }

  std::mutex mutex_;
  std::map<std::pair<std::string, bool>, std::string> files_;
  std::map<std::tuple<std::string, int, FontHinting>, OpenFont> fonts_;
  std::unordered_map<std::string, TextMask> cache_;
};

TtfFontEngine& Engine() {
  static TtfFontEngine engine;
  return engine;
}

}  // namespace

IFontEngine* SharedTtfFontEngine() {
  return &Engine();
}

TtfFont TtfFontOf(const FontRequest& request) {
  return Engine().FontOf(request);
}

void WarmUpTtfFonts(const std::vector<FontRequest>& requests) {
  IFontEngine* engine = SharedTtfFontEngine();
  // Both alphabets: a face's first glyphs of each are loaded once.
  for (const FontRequest& request : requests) engine->Render(request, "Игра Game");
}

void InstallTestFonts() {
  SetFontEngine(SharedTtfFontEngine());
}
