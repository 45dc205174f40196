#ifndef OD_GS_TEXT_GLYPHS_H
#define OD_GS_TEXT_GLYPHS_H

// The glyphs the devices draw texts with: each glyph's outline is made once
// per face and kept for the process, shared by every text that uses it,
// whatever its height, slant or place; a text is only its glyphs placed.
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"

#include <cstdint>
#include <functional>
#include <vector>

struct OdGiRecordedText;

// One glyph's outline, flattened at a few levels of detail, as closed loops
// in the face's pixel units at a pixel size of 100 (x along the baseline,
// y downwards, the pen at the origin). The coarsest level, for glyphs of a
// pixel or two, is one stroke across the glyph at half its height.
struct OdGsGlyphOutline
{
  struct Point
  {
    float x, y;
  };
  struct Level
  {
    std::vector<Point> points;
    std::vector<std::uint32_t> loopEnds;  // one past each loop's last point
  };
  static constexpr int kLevels = 4;
  Level levels[kLevels];  // finest first
  std::uint32_t id = 0;   // the glyph's own number in the process, from 0
};

// A glyph of a text: its point (x, y) lies at origin + u * x + v * y.
struct OdGsPlacedGlyph
{
  const OdGsGlyphOutline* pGlyph = nullptr;
  OdGePoint3d origin;
  OdGeVector3d u, v;
};

// The level of detail a glyph is drawn at when one of its units spans
// unitPixels device pixels: fine enough that its flattening stays within
// half a pixel (the finest level at any size above that).
int odgsGlyphLevel(double unitPixels);

// The glyphs of a text, placed on its baseline, height, width factor and
// slant; false without fonts (no GUI application). Blanks have no glyph.
bool odgsTextGlyphs(const OdGiRecordedText& text, std::vector<OdGsPlacedGlyph>& glyphs);
// The same glyphs handed to visit one by one, in order, none kept (a long
// text needs no room for all of them). visit must not ask for glyphs itself.
bool odgsForEachTextGlyph(const OdGiRecordedText& text, const std::function<void(const OdGsPlacedGlyph&)>& visit);

// What a text's glyphs (from odgsTextGlyphs, not empty) shrink to when each
// is a pixel or two: one stroke from the first to the last, placed as a
// glyph whose outline at every level runs from (0, 0) to (1, 0).
OdGsPlacedGlyph odgsTextStroke(const std::vector<OdGsPlacedGlyph>& glyphs);
// The same of a text whose first and last glyphs these are.
OdGsPlacedGlyph odgsTextStroke(const OdGsPlacedGlyph& first, const OdGsPlacedGlyph& last);

#endif
