// Lettering with FreeType and the DejaVu families: glyph masks for the bitmap
// font sheets and distance fields for titles that are bevelled, outlined or
// made to glow like any other shape.
#pragma once

#include <string>
#include <vector>

#include "art/raster.h"

namespace art {

enum class Face { Sans, SansBold, SansCondBold, Serif, SerifBold, SerifCondBold, MonoBold, SansBoldOblique };

// Where the .ttf files are; set once before any drawing.
void SetFontFolder(const std::string& folder);

enum class Hint { None, Light, Mono };

struct GlyphMask {
    int w = 0, h = 0;
    int left = 0, top = 0;  // bitmap offset from the pen on the baseline (top: up)
    float advance = 0;
    std::vector<float> a;  // coverage, w x h
};

GlyphMask RenderGlyph(Face face, char32_t ch, float pixelSize, Hint hint = Hint::None, float boldenPx = 0);

// Metrics at a pixel size: ascender (up, positive) and cap height.
float CapHeight(Face face, float pixelSize);
float TextWidth(Face face, const std::string& text, float pixelSize, float tracking = 0);

enum class Align { Left, Centre, Right };

// A text as a shape: its baseline starts at pos (or is centred on pos.x).
// The distance field is made at `quality` cells per logical pixel.
Sdf TextShape(Face face, const std::string& text, float pixelSize, Vec pos, Align align = Align::Left,
              float tracking = 0, float quality = 4);
// The same text squeezed or stretched to an exact width.
Sdf TextShapeFit(Face face, const std::string& text, float pixelSize, Vec pos, float width, Align align,
                 float tracking = 0);

// Plain text painted in a colour (for captions in scenes).
void DrawText(Canvas& c, Face face, const std::string& text, float pixelSize, Vec pos, Col col,
              Align align = Align::Left, float tracking = 0);

}  // namespace art
