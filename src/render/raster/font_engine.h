// Text rasterization behind an interface, so the raster layer stays free of any font library.
// A host installs the engine at start-up (the SDL_ttf one serves the window and the tests alike).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How glyph outlines are fitted to the pixel grid. Everything the frames draw keeps kMono: their
// pixels decide hits and the recorded matches pin them. kLight fits only vertically and keeps
// stems of one letter as wide as another's, for the dialogs' larger fonts.
enum class FontHinting { kMono, kLight };

struct FontRequest {
  std::string face;  // e.g. "Arial"; engines map it to an installed font
  int height = 16;   // cell height in pixels: the height of the box TextOut draws
  int weight = 700;  // 400 normal, 700 bold
  FontHinting hinting = FontHinting::kMono;
};

// One line of text as a coverage mask: 1 where a glyph pixel is set, 0 elsewhere. No
// anti-aliasing: a rendered text holds exactly two colours, text and box.
struct TextMask {
  int width = 0;              // the advance width of the whole text
  int height = 0;             // the font's cell height
  std::vector<uint8_t> bits;  // width * height
};

class IFontEngine {
 public:
  virtual ~IFontEngine() = default;
  // Renders UTF-8 text. Invalid UTF-8 is drawn as replacement characters, never read past.
  virtual TextMask Render(const FontRequest& font, std::string_view utf8) = 0;
};

// The engine TextOut uses; nullptr until a host installs one (TextOut then draws nothing).
IFontEngine* GetFontEngine();
void SetFontEngine(IFontEngine* engine);

// The font a CDC writes with when none is selected: a bold sans-serif UI face, 16 px cells.
FontRequest DefaultFont();
