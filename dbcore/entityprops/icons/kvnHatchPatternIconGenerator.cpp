// Draws the pictures of the hatch pattern names the pattern combo boxes show
// (":/HatchPatternIcons/<name>.jpg") and the resource file that lists them:
//   kvnHatchPatternIconGenerator <output folder>
// Each picture is a small tile of the pattern's look, drawn from families of
// parallel lines given as a pattern file gives them: an angle, a base point,
// the offset from one line to the next (along the line, then across it) and
// dashes (a positive length draws, a negative one leaves a gap, 0 is a dot).
#include "kvnPictureResources.h"

#include <QColor>
#include <QImage>
#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QString>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kSize = 32;
constexpr double kPi = 3.14159265358979323846;

struct Family
{
  double angle; // degrees
  double bx, by; // base point
  double along, across; // offset of the next line
  std::vector<double> dashes;
};

// With solid set, picture() fills the tile and never reads the families, which is why SOLID has an
// empty list. The table's other entries leave the flag out and get its default of false.
struct Pattern
{
  std::string name;
  std::vector<Family> families;
  bool solid = false;
};

Family lines(double angle, double across, std::vector<double> dashes = {}, double along = 0.0, double bx = 0.0,
             double by = 0.0)
{
  return Family{angle, bx, by, along, across, std::move(dashes)};
}

// The ISO line types' dash sequences (ISO 128), one unit a pixel.
std::vector<double> isoDashes(int number)
{
  // Each list is one period that drawFamily() repeats, so it ends in a gap to keep its last dash
  // off the first one of the next repeat. Number 4 is 12 + 1.5 + 1 + 1.5 = 16 units long.
  switch (number)
  {
  case 2: return {6, -1.5};
  case 3: return {6, -4.5};
  case 4: return {12, -1.5, 1, -1.5};
  case 5: return {12, -1.5, 1, -1.5, 1, -1.5};
  case 6: return {12, -1.5, 1, -1.5, 1, -1.5, 1, -1.5};
  case 7: return {1, -2};
  case 8: return {12, -1.5, 3, -1.5};
  case 9: return {12, -1.5, 3, -1.5, 3, -1.5};
  case 10: return {6, -1.5, 1, -1.5};
  case 11: return {6, -1.5, 6, -1.5, 1, -1.5};
  case 12: return {6, -1.5, 1, -1.5, 1, -1.5};
  case 13: return {6, -1.5, 6, -1.5, 1, -1.5, 1, -1.5};
  case 14: return {6, -1.5, 1, -1.5, 1, -1.5, 1, -1.5};
  default: return {6, -1.5, 6, -1.5, 1, -1.5, 1, -1.5, 1, -1.5};
  }
}

std::vector<Pattern> patterns()
{
  // Families are laid over each other, so their base points decide how they meet. In CROSS the
  // horizontal dash runs from (0, 0) to (4, 0) and the vertical one from (2, -2) to (2, 2), which
  // makes a plus centred on (2, 0), repeated every 8 units both ways.
  std::vector<Pattern> all = {
    {"ANGLE", {lines(0, 8, {6, -2}), lines(90, 8, {6, -2})}},
    {"ANSI31", {lines(45, 4)}},
    {"ANSI32", {lines(45, 8), lines(45, 8, {}, 0, 2, 0)}},
    {"ANSI33", {lines(45, 8), lines(45, 8, {3, -1.5}, 0, 4, 0)}},
    {"ANSI34", {lines(45, 16), lines(45, 16, {}, 0, 1.5, 0), lines(45, 16, {}, 0, 3, 0), lines(45, 16, {}, 0, 4.5, 0)}},
    {"ANSI35", {lines(45, 8), lines(45, 8, {6, -1.5, 0, -1.5}, 0, 4, 0)}},
    {"ANSI36", {lines(45, 4, {6, -1.5, 0, -1.5}, 3)}},
    {"ANSI37", {lines(45, 4), lines(135, 4)}},
    {"ANSI38", {lines(45, 4), lines(135, 8, {6, -6})}},
    {"AR-B816", {lines(0, 8), lines(90, 8, {8, -8}, 8)}},
    {"AR-B816C", {lines(0, 8), lines(0, 8, {}, 0, 0, 1), lines(90, 8, {8, -8}, 8), lines(90, 8, {8, -8}, 8, 1, 0)}},
    {"AR-B88", {lines(0, 8), lines(90, 4, {8, -8}, 8)}},
    {"AR-BRELM", {lines(0, 6), lines(0, 6, {}, 0, 0, 1), lines(90, 12, {6, -6}, 6)}},
    {"AR-BRSTD", {lines(0, 6), lines(90, 12, {6, -6}, 6)}},
    {"AR-CONC", {lines(50, 11, {2, -9}, 5), lines(355, 9, {1.5, -11}, 4, 2, 1), lines(100, 10, {1.5, -10}, 6, 5, 3)}},
    {"AR-HBONE", {lines(45, 5.66, {11.3, -11.3}, 5.66), lines(135, 5.66, {11.3, -11.3}, -5.66, 4, 4)}},
    {"AR-PARQ1", {lines(90, 3, {12, -12}, 0), lines(0, 3, {12, -12}, 0, 12, 0)}},
    {"AR-RROOF", {lines(0, 5, {14, -3, 8, -5}, 4), lines(0, 7, {10, -4, 6, -3}, 6, 2, 2)}},
    {"AR-RSHKE", {lines(0, 10), lines(90, 6, {4, -16}, 10)}},
    {"AR-SAND", {lines(37, 3, {0, -5}, 2), lines(7, 4, {0, -7}, 3, 1, 1), lines(77, 5, {0, -6}, 1, 2, 0)}},
    {"BOX", {lines(0, 8), lines(90, 8), lines(0, 8, {4, -4}, 0, 2, 2), lines(90, 8, {4, -4}, 0, 2, 2)}},
    {"BRASS", {lines(0, 6), lines(0, 6, {4, -2}, 0, 0, 3)}},
    {"BRICK", {lines(0, 6), lines(90, 12, {6, -6}, 6)}},
    {"BRSTONE", {lines(0, 8), lines(90, 12, {8, -8}, 8), lines(90, 12, {2, -14}, 8, 4, 2)}},
    {"CLAY", {lines(0, 9), lines(0, 9, {}, 0, 0, 1.5), lines(0, 9, {}, 0, 0, 3), lines(0, 9, {5, -3}, 0, 0, 6)}},
    {"CORK", {lines(0, 6), lines(135, 8, {3, -5}, 0, 2, 0)}},
    {"CROSS", {lines(0, 8, {4, -4}), lines(90, 8, {4, -4}, 0, 2, -2)}},
    {"DASH", {lines(0, 4, {4, -4}, 2)}},
    {"DOLMIT", {lines(0, 8), lines(22.5, 16, {8, -16}, 0)}},
    {"DOTS", {lines(0, 4, {0, -4}, 2)}},
    {"EARTH", {lines(0, 8, {8, -8}), lines(0, 8, {8, -8}, 0, 0, 3), lines(90, 8, {8, -8}, 0, 1, 8), lines(90, 8, {8, -8}, 0, 4, 8)}},
    {"ESCHER", {lines(60, 10, {4, -6}, 5), lines(180, 10, {4, -6}, 5), lines(300, 10, {4, -6}, 5)}},
    {"FLEX", {lines(0, 6, {6, -6}), lines(45, 8.5, {2, -6}, 0, 6, 0)}},
    {"GOST_GLASS", {lines(45, 12, {5, -7}), lines(45, 12, {2, -10}, 0, 2, 1)}},
    {"GOST_GROUND", {lines(45, 12), lines(45, 12, {}, 0, 1.5, 0), lines(45, 12, {}, 0, 3, 0)}},
    {"GOST_WOOD", {lines(90, 5, {12, -3, 4, -3}, 4), lines(90, 5, {3, -20}, 8, 1, 0)}},
    {"GRASS", {lines(90, 12, {4, -20}, 8), lines(45, 12, {3, -14}, 0), lines(135, 12, {3, -14}, 0)}},
    {"GRATE", {lines(0, 3), lines(90, 8)}},
    {"GRAVEL", {lines(228, 10, {3, -9}, 3), lines(300, 8, {2.5, -9}, 4, 4, 3), lines(18, 9, {2, -8}, 2, 6, 6)}},
    {"HEX", {lines(0, 10.4, {6, -12}), lines(120, 10.4, {6, -12}), lines(60, 10.4, {6, -12}, 0, 6, 0)}},
    {"HONEY", {lines(0, 9, {5, -10}, 7.5), lines(120, 9, {5, -10}, 7.5), lines(60, 9, {-10, 5}, 7.5)}},
    {"HOUND", {lines(0, 4, {12, -4}, 4), lines(90, 4, {12, -4}, -4)}},
    {"INSUL", {lines(0, 9), lines(0, 9, {3, -3}, 0, 0, 3), lines(0, 9, {3, -3}, 0, 0, 6)}},
    {"JIS_LC_20", {lines(45, 14), lines(45, 14, {}, 0, 1.5, 0)}},
    {"JIS_LC_20A", {lines(45, 14), lines(45, 14, {}, 0, 3, 0)}},
    {"JIS_LC_8", {lines(45, 6), lines(45, 6, {}, 0, 1, 0)}},
    {"JIS_LC_8A", {lines(45, 6), lines(45, 6, {}, 0, 2, 0)}},
    {"JIS_RC_10", {lines(45, 7), lines(45, 7, {}, 0, 1, 0), lines(45, 7, {}, 0, 2, 0)}},
    {"JIS_RC_15", {lines(45, 10), lines(45, 10, {}, 0, 1, 0), lines(45, 10, {}, 0, 2, 0)}},
    {"JIS_RC_18", {lines(45, 12), lines(45, 12, {}, 0, 1, 0), lines(45, 12, {}, 0, 2, 0)}},
    {"JIS_RC_30", {lines(45, 20), lines(45, 20, {}, 0, 1, 0), lines(45, 20, {}, 0, 2, 0)}},
    {"JIS_STN_1E", {lines(45, 6), lines(45, 6, {2, -4}, 0, 3, 0)}},
    {"JIS_STN_2.5", {lines(45, 10), lines(45, 10, {3, -5}, 0, 5, 0)}},
    {"JIS_WOOD", {lines(0, 4, {10, -2}, 5)}},
    {"LINE", {lines(0, 4)}},
    {"MUDST", {lines(0, 6, {3, -3, 0, -3}, 4)}},
    {"NET", {lines(0, 4), lines(90, 4)}},
    {"NET3", {lines(0, 6), lines(60, 6), lines(120, 6)}},
    {"PLAST", {lines(0, 9), lines(0, 9, {}, 0, 0, 1.5), lines(0, 9, {}, 0, 0, 3)}},
    {"PLASTI", {lines(0, 9), lines(0, 9, {}, 0, 0, 1.5), lines(0, 9, {}, 0, 0, 3), lines(0, 9, {}, 0, 0, 5.5)}},
    {"SACNCR", {lines(45, 4), lines(45, 4, {0, -2}, 0, 2, 0)}},
    {"SOLID", {}, true},
    {"SQUARE", {lines(0, 6, {6, -6}), lines(90, 6, {6, -6})}},
    {"STARS", {lines(0, 9, {3, -6}, 4.5), lines(60, 9, {3, -6}, 4.5), lines(120, 9, {3, -6}, 4.5, 1.5, 2.6)}},
    {"STEEL", {lines(45, 6), lines(45, 6, {}, 0, 0, 2)}},
    {"SWAMP", {lines(0, 10, {6, -10}, 8), lines(90, 10, {2, -14}, 8, 3, 0), lines(60, 10, {2, -14}, 8, 3, 0),
               lines(120, 10, {2, -14}, 8, 3, 0)}},
    {"TRANS", {lines(0, 6), lines(0, 6, {4, -4}, 0, 0, 3)}},
    {"TRIANG", {lines(60, 8, {6, -6}, 6), lines(120, 8, {6, -6}, 6), lines(0, 8, {6, -6}, 6, -3, 5)}},
    {"ZIGZAG", {lines(0, 4, {4, -4}, 4), lines(90, 4, {4, -4}, -4, 4, 0)}},
  };
  // The ISO line type hatches, by their names with and without the prefix.
  for (int number = 2; number <= 15; ++number)
  {
    char text[32];
    // Two digits with a leading zero: 2 gives ISO02W100 and ACAD_ISO02W100, both with the same
    // look. The text is 9 characters long, well within the buffer.
    std::snprintf(text, sizeof text, "ISO%02dW100", number);
    all.push_back({text, {lines(45, 5, isoDashes(number))}});
    all.push_back({std::string("ACAD_") + text, {lines(45, 5, isoDashes(number))}});
  }
  return all;
}

// One family's lines over the tile: line k passes through the base point moved
// k times by the offset (along, across) in the line's own frame.
void drawFamily(QPainter& painter, const Family& family)
{
  const double a = family.angle * kPi / 180.0;
  const QPointF dir(std::cos(a), std::sin(a));
  const QPointF normal(-dir.y(), dir.x());
  const QPointF base(family.bx, family.by);
  // For lines(90, 8, {8, -8}, 8) the direction is (0, 1) and the normal (-1, 0), so the step is
  // (-8, 8): each next column moves 8 left and 8 up, half the 16 unit period, which staggers the
  // dashes like bricks.
  const QPointF step = dir * family.along + normal * family.across;
  double period = 0.0;
  for (double d : family.dashes)
    period += std::fabs(d);
  // Twice the side, 64, is more than the tile's diagonal of about 45, so a line drawn this far
  // both ways from a point in the tile crosses all of it.
  const double reach = 2.0 * kSize;
  // Lines go both ways from the base line because the step may lead out of the tile. With across 4
  // that is 64 / 4 + 1 = 17 on each side, 35 in all. An across of 0 or less leaves just the line
  // through the base point.
  const int count = family.across > 0.0 ? int(std::ceil(reach / family.across)) + 1 : 0;
  for (int k = -count; k <= count; ++k)
  {
    const QPointF origin = base + step * k;
    // A list of nothing but dots has a period of 0 and is drawn as a full line too, which avoids
    // dividing by zero below.
    if (family.dashes.empty() || period <= 0.0)
    {
      painter.drawLine(QLineF(origin - dir * reach, origin + dir * reach));
      continue;
    }
    const int periods = int(std::ceil(reach / period));
    for (int p = -periods; p <= periods; ++p)
    {
      // Each repeat starts a whole number of periods from the line's origin, so the dashes are
      // tied to the base point and not to the tile's edge.
      double t = p * period;
      for (double d : family.dashes)
      {
        if (d > 0.0)
          painter.drawLine(QLineF(origin + dir * t, origin + dir * (t + d)));
        else if (d == 0.0)
          painter.drawPoint(origin + dir * t);
        // Absolute, so that a gap moves forward as well; a list may thus begin with a gap, as the
        // {-10, 5} in HONEY does.
        t += std::fabs(d);
      }
    }
  }
}

QImage picture(const Pattern& pattern)
{
  QImage image(kSize, kSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  if (pattern.solid)
  {
    painter.fillRect(image.rect(), Qt::black);
    return image;
  }
  painter.setRenderHint(QPainter::Antialiasing, true);
  QPen pen(Qt::black);
  pen.setWidthF(1.0);
  // Flat ends keep a dash at its given length. Square ones would add half the pen's width at each
  // end and shrink a gap of 1.5 to 0.5.
  pen.setCapStyle(Qt::FlatCap);
  painter.setPen(pen);
  // The tile's top left corner at the origin, y upwards as in a drawing.
  painter.translate(0.0, kSize);
  // The later call acts first on a point, so (x, y) lands on (x, 32 - y): the origin is at the
  // lower left of the picture and angles turn counter-clockwise. Scaling before translating would
  // send the tile above the picture.
  painter.scale(1.0, -1.0);
  for (const Family& family : pattern.families)
    drawFamily(painter, family);
  return image;
}

} // namespace

int main(int argc, char** argv)
{
  return kvnPictureResourcesMain(argc, argv, "kvnHatchPatternIconGenerator", "/HatchPatternIcons",
                                 "kvnHatchPatternIcons", [](const kvnPictureSink& put) {
                                   // A false from put ends the run at that picture and is passed
                                   // back to the caller.
                                   for (const Pattern& pattern : patterns())
                                     if (!put(QString::fromStdString(pattern.name), picture(pattern)))
                                       return false;
                                   return true;
                                 });
}
