// Bakes the glyph table the web page draws its texts from, with the desktop font engine:
//   bake_glyphs TABLE.bin GLYPHS.cpp
// For each font the game draws with, every glyph of the glyph set as SDL_ttf renders it, its
// metrics, and the shaper's kerning of every pair of the set. GLYPHS.cpp holds the same bytes
// for module branodol_glyphs. It fails, naming the pair, if the shaper does what the table
// cannot hold (join two characters into one glyph, or move them otherwise than kerning does).
#include <SDL2/SDL_ttf.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <harfbuzz/hb-ft.h>
#include <harfbuzz/hb.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "framework/sdl/fonts/ttf_font_engine.h"
#include "render/glyphs/glyph_table.h"
#include "render/raster/font_key.h"
#include "text/glyph_set.h"
#include "text/utf8.h"

namespace {

// Every font the game draws with at scale 1; the web page shows dialogs at scale 1 and scales
// its canvas. tests/glyphs checks that a whole match, its dialogs and its screens ask for no
// other.
const FontRequest kRequests[] = {
    // DefaultFont(): the players' names over the tanks, the status bar and the menu bar.
    {"sans-serif", 16, 700, FontHinting::kMono},
    // dlg::CreateDialogFont at scale 1: dialogs and message boxes, help and about texts.
    {"MS Sans Serif", 13, 400, FontHinting::kMono},
    // CreateStatisticsFont: the statistics screen.
    {"Arial", 30, 400, FontHinting::kMono},
};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bake_glyphs: %s\n", what.c_str());
  std::exit(1);
}

std::string Utf8Of(char32_t cp) {
  std::string s;
  utf8::Append(s, cp);
  return s;
}

std::string Hex(char32_t cp) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(cp));
  return buffer;
}

// The shaper as SDL_ttf drives it: a HarfBuzz font over FreeType at the same size and with the
// same load flags, a left-to-right buffer of unknown script, kerning on.
class Shaper {
 public:
  Shaper(const std::string& file, int points, FontHinting hinting) {
    if (FT_Init_FreeType(&library_) != 0) Fail("FreeType does not start");
    if (FT_New_Face(library_, file.c_str(), 0, &face_) != 0) Fail("FreeType cannot open " + file);
    if (FT_Set_Char_Size(face_, 0, points * 64, 0, 0) != 0) Fail("FreeType cannot size " + file);
    font_ = hb_ft_font_create_referenced(face_);
    hb_ft_font_set_load_flags(
        font_, FT_LOAD_DEFAULT |
                   (hinting == FontHinting::kLight ? FT_LOAD_TARGET_LIGHT : FT_LOAD_TARGET_MONO));
    buffer_ = hb_buffer_create();
  }
  ~Shaper() {
    hb_buffer_destroy(buffer_);
    hb_font_destroy(font_);
    FT_Done_Face(face_);
    FT_Done_FreeType(library_);
  }
  Shaper(const Shaper&) = delete;
  Shaper& operator=(const Shaper&) = delete;

  std::span<const hb_glyph_position_t> Shape(const std::string& utf8, unsigned* glyphs) {
    hb_buffer_clear_contents(buffer_);
    hb_buffer_set_direction(buffer_, HB_DIRECTION_LTR);
    hb_buffer_set_script(buffer_, HB_SCRIPT_UNKNOWN);
    hb_buffer_guess_segment_properties(buffer_);
    hb_buffer_add_utf8(buffer_, utf8.c_str(), -1, 0, -1);
    const hb_feature_t kern{HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START,
                            HB_FEATURE_GLOBAL_END};
    hb_shape(font_, buffer_, &kern, 1);
    unsigned count = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer_, &count);
    *glyphs = count;
    return {positions, count};
  }

 private:
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  hb_font_t* font_ = nullptr;
  hb_buffer_t* buffer_ = nullptr;
};

// The glyph's pixels as SDL_ttf renders it alone, relative to the pen and the line's top: the
// single glyph's surface is moved right and down by as much as its box sticks out left and up.
void ReadInk(TTF_Font* font, char32_t cp, int ascent, glyphs::Glyph& g) {
  const SDL_Color white{255, 255, 255, 255};
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> surface(
      TTF_RenderUTF8_Solid(font, Utf8Of(cp).c_str(), white), SDL_FreeSurface);
  if (!surface) return;  // nothing to draw
  const int startX = -std::min(0, int{g.boxLeft});
  const int startY = -std::min(0, ascent - g.boxTop);
  SDL_LockSurface(surface.get());
  const auto at = [&](int x, int y) {
    return static_cast<const uint8_t*>(
               surface->pixels)[static_cast<size_t>(y) * surface->pitch + x] != 0;
  };
  int left = surface->w, right = -1, top = surface->h, bottom = -1;
  for (int y = 0; y < surface->h; ++y) {
    for (int x = 0; x < surface->w; ++x) {
      if (!at(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right >= 0) {
    g.inkX = static_cast<int16_t>(left - startX);
    g.inkY = static_cast<int16_t>(top - startY);
    g.inkWidth = static_cast<uint16_t>(right - left + 1);
    g.inkRows = static_cast<uint16_t>(bottom - top + 1);
    g.ink.resize(static_cast<size_t>(g.inkWidth) * g.inkRows);
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        g.ink[static_cast<size_t>(y - top) * g.inkWidth + (x - left)] = at(x, y) ? 1 : 0;
      }
    }
  }
  SDL_UnlockSurface(surface.get());
}

glyphs::Font Bake(const FontRequest& request) {
  const raster::FontKey key = raster::KeyOf(request);
  const TtfFont ttf = TtfFontOf(request);
  glyphs::Font font;
  font.family = key.family;
  font.bold = key.bold;
  font.hinting = key.hinting;
  font.cell = key.cell;
  font.height = TTF_FontHeight(ttf.font);
  font.ascent = TTF_FontAscent(ttf.font);
  Shaper shaper(ttf.file, ttf.points, key.hinting);
  const std::span<const char32_t> set = text::GlyphSet();
  for (char32_t cp : set) {
    glyphs::Glyph g;
    int minX = 0, maxX = 0, minY = 0, maxY = 0, advance = 0;
    if (TTF_GlyphMetrics32(ttf.font, cp, &minX, &maxX, &minY, &maxY, &advance) != 0) {
      Fail("SDL_ttf has no metrics for " + Hex(cp) + ": " + TTF_GetError());
    }
    g.boxLeft = static_cast<int16_t>(minX);
    g.boxWidth = static_cast<uint16_t>(maxX - minX);
    g.boxTop = static_cast<int16_t>(maxY);
    g.boxRows = static_cast<uint16_t>(maxY - minY);
    unsigned count = 0;
    const auto positions = shaper.Shape(Utf8Of(cp), &count);
    if (count != 1 || positions[0].x_offset != 0 || positions[0].y_offset != 0 ||
        positions[0].y_advance != 0) {
      Fail("the shaper does not draw " + Hex(cp) + " as one plain glyph");
    }
    g.advance = positions[0].x_advance;
    ReadInk(ttf.font, cp, font.ascent, g);
    font.glyphs.push_back(std::move(g));
  }
  for (size_t a = 0; a < set.size(); ++a) {
    for (size_t b = 0; b < set.size(); ++b) {
      unsigned count = 0;
      const auto p = shaper.Shape(Utf8Of(set[a]) + Utf8Of(set[b]), &count);
      const std::string pair = Hex(set[a]) + " " + Hex(set[b]);
      if (count != 2) Fail("the shaper joins " + pair + " into one glyph");
      // HarfBuzz splits a pair's kerning between the two advances and shifts the second glyph
      // by its part, which places every glyph as if the first advance took it all.
      const int32_t delta =
          p[0].x_advance + p[1].x_advance - font.glyphs[a].advance - font.glyphs[b].advance;
      if (p[0].x_advance + p[1].x_offset != font.glyphs[a].advance + delta || p[0].x_offset != 0 ||
          p[0].y_offset != 0 || p[1].y_offset != 0) {
        Fail("the shaper moves the glyphs of " + pair + " otherwise than by kerning");
      }
      if (delta != 0) {
        font.kernings.push_back(
            {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<int32_t>(delta)});
      }
    }
  }
  return font;
}

void WriteCpp(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << "// Written by bake_glyphs at build time.\n"
         "#include \"render/glyphs/baked_glyph_data.h\"\n\n"
         "namespace glyphs {\nnamespace {\n\nconstexpr uint8_t kTable[] = {";
  for (size_t i = 0; i < bytes.size(); ++i) {
    out << (i % 24 == 0 ? "\n" : "") << static_cast<int>(bytes[i]) << ',';
  }
  out << "\n};\n\n}  // namespace\n\nstd::span<const uint8_t> BakedGlyphData() {\n"
         "  return kTable;\n}\n\n}  // namespace glyphs\n";
  if (!out) Fail("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: bake_glyphs TABLE.bin GLYPHS.cpp\n");
    return 2;
  }
  glyphs::GlyphTable table;
  for (const FontRequest& request : kRequests) table.fonts.push_back(Bake(request));
  const std::vector<uint8_t> bytes = glyphs::SerializeGlyphTable(table);
  std::string error;
  if (!glyphs::ParseGlyphTable(bytes, &error)) Fail("the table does not read back: " + error);
  std::ofstream out(argv[1], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  if (!out) Fail(std::string("cannot write ") + argv[1]);
  WriteCpp(argv[2], bytes);
  return 0;
}
