// World draw of the annotation and model entities: dimensions (from their
// block, or computed from the defining points and the dimension
// variables), tables, multileaders, arc-aligned text, meshes, the solid
// modelling stand-ins, raster images, viewports and section planes (the
// proxies of other programs' items: OdDbProxyEntityDraw.cpp).
#include "OdDb3dSolid.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDimension.h"
#include "OdDbGeometricEntities.h"
#include "OdDbMLeader.h"
#include "OdDbMText.h"
#include "OdDbObjectIterator.h"
#include "OdDbPolyFaceMesh.h"
#include "OdDbProxyObject.h"
#include "OdDbRasterImage.h"
#include "OdDbSection.h"
#include "OdDbSubDMesh.h"
#include "OdDbSymbolTable.h"
#include "OdDbTable.h"
#include "OdDbText.h"
#include "OdDbViewport.h"
#include "OdGeKnotVector.h"
#include "OdGeNurbCurve3d.h"
#include "OdGiGeometry.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"
#include "OdUnitsFormatter.h"
#include "OdDbEntityDrawHelpers.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

using namespace OdDbEntityDraw;

namespace
{
const double kPi = 3.14159265358979323846;
const double kTwoPi = 6.28318530717958647692;
// Glyph width as a share of the text height (fonts are not measured).
const double kCharWidth = 0.6;

// Every character counts the same, so the width is an estimate from the length alone: 5 characters
// at height 2.5 give 5 * 2.5 * 0.6 = 7.5. The centring, the gap in the dimension line and the
// ordinate text all rely on this one figure and so agree with each other.
double estimatedTextWidth(const OdString& text, double height) { return text.getLength() * height * kCharWidth; }

// Counter-clockwise sweep from a to b in [0, 2pi).
double ccwSweep(double a, double b)
{
  // fmod keeps the sign of its first argument, so a negative difference needs one more turn. From
  // 350 to 10 degrees the remainder is -340, which becomes 20.
  double s = std::fmod(b - a, kTwoPi);
  if (s < 0.0)
    s += kTwoPi;
  // Equal angles give 0 and not a full turn; a caller that means a whole circle has to say so
  // itself, as the arc-aligned text does.
  return s;
}

// Text centred on a point (the middle of its estimated box).
void drawCentredText(OdGiWorldDraw* pWd, const OdGePoint3d& middle, const OdGeVector3d& normal,
                     const OdGeVector3d& direction, double height, const OdString& text)
{
  // Empty text is an ordinary case here: a dimension whose own text is a single space arrives with
  // nothing to show.
  if (text.isEmpty() || height <= 0.0)
    return;
  const OdGeVector3d x = direction.normal(), up = normal.crossProduct(x).normal();
  const double w = estimatedTextWidth(text, height);
  // The text call takes the left end of the baseline, so the middle is moved back by half the
  // width and down by half the height. For the 7.5 wide text of height 2.5 that is 3.75 to the
  // left and 1.25 down.
  pWd->geometry().text(middle - x * (w / 2.0) - up * (height / 2.0), normal, x, height, 1.0, 0.0, text);
}

// ---- dimensions --------------------------------------------------------------

// Selection markers of the parts of a computed dimension.
enum DimPart : OdGsMarker
{
  // The numbers start at 1 and stay clear of kNullSubentIndex, which part() reads as a request for
  // the entity's own marker.
  kDimLineMarker = 1,
  kExtLine1Marker = 2,
  kExtLine2Marker = 3,
  kArrow1Marker = 4,
  kArrow2Marker = 5,
  kDimTextMarker = 6
};

// What every kind of dimension draws with: the variables that apply, their
// sizes under DIMSCALE, and the part colours and lineweights.
class DimDrawer
{
public:
  // The traits are read here, before a part has changed them, because they are what ByBlock parts
  // fall back to and what the destructor puts back. Construct the drawer before the first trait
  // change of a draw. It keeps plain pointers, so the dimension and the draw must outlive it.
  DimDrawer(const OdDbDimension* pDim, OdGiWorldDraw* pWd)
      : m_pDim(pDim), m_pWd(pWd), m_v(pDim->effectiveDimVars()), m_normal(pDim->normal())
  {
    // A DIMSCALE of 0 or less counts as 1, so the sizes do not collapse to nothing: an arrow of
    // 2.5 stays 2.5. All the size getters below multiply by this value.
    m_scale = m_v.scale > 0.0 ? m_v.scale : 1.0;
    OdGiSubEntityTraits& traits = pWd->subEntityTraits();
    m_entityColor = traits.trueColor();
    m_entityWeight = traits.lineWeight();
    m_marker = traits.selectionMarker();
  }
  // No colour and a ByBlock weight resolve in part() to the saved entity values, so the traits
  // leave as they came, even when a draw function returns early.
  ~DimDrawer() { part(kNullSubentIndex, nullptr, OdDb::kLnWtByBlock); m_pWd->subEntityTraits().setSelectionMarker(m_marker); }

  const OdDbDimVarValues& vars() const { return m_v; }
  const OdGeVector3d& normal() const { return m_normal; }
  double arrowSize() const { return m_v.asz * m_scale; }
  double textHeight() const { return m_v.txt * m_scale; }
  // Only the size of DIMGAP is a distance, so the sign is dropped: -0.625 and 0.625 both give
  // 0.625 times the scale.
  double gap() const { return std::fabs(m_v.gap) * m_scale; }
  double extOffset() const { return m_v.exo * m_scale; }
  double extBeyond() const { return m_v.exe * m_scale; }
  OdGiWorldDraw* wd() const { return m_pWd; }

  // Traits of one part: its marker, colour (ByBlock keeps the dimension's) and lineweight.
  void part(OdGsMarker marker, const OdCmColor* pColor, OdDb::LineWeight weight)
  {
    // All three traits are set each time, so a part does not inherit anything from the part drawn
    // before it and the parts can be drawn in any order.
    OdGiSubEntityTraits& traits = m_pWd->subEntityTraits();
    traits.setSelectionMarker(marker == kNullSubentIndex ? m_marker : marker);
    traits.setTrueColor(pColor && !pColor->isByBlock() ? pColor->entityColor() : m_entityColor);
    traits.setLineWeight(weight == OdDb::kLnWtByBlock ? m_entityWeight : weight);
  }
  void dimLinePart(OdGsMarker marker) { part(marker, &m_v.clrd, m_v.lwd); }
  void extLinePart(OdGsMarker marker) { part(marker, &m_v.clre, m_v.lwe); }

  void extensionLine(int which, const OdGePoint3d& from, const OdGePoint3d& to)
  {
    // DIMSE1 and DIMSE2 each suppress one of the two lines.
    if ((which == 1 && m_v.se1) || (which == 2 && m_v.se2))
      return;
    OdGeVector3d e = to - from;
    const double length = e.length();
    // When the defining point lies within the offset of the dimension line there is nothing left
    // to draw. With an offset of zero or more this also keeps a zero length away from the division
    // below.
    if (length <= extOffset())
      return;
    e /= length;
    extLinePart(which == 1 ? kExtLine1Marker : kExtLine2Marker);
    // The line starts short of the measured point and overshoots the dimension line. With a length
    // of 10, an offset of 0.625 and an extension of 1.25 it runs from 0.625 to 11.25.
    drawLine(m_pWd, from + e * extOffset(), to + e * extBeyond(), &m_normal);
  }

  // An arrowhead or, with DIMTSZ, an oblique tick.
  void arrow(int which, const OdGePoint3d& tip, const OdGeVector3d& back)
  {
    dimLinePart(which == 1 ? kArrow1Marker : kArrow2Marker);
    if (m_v.tsz > 0.0)
    {
      // The sum of the back direction and its perpendicular slants at 45 degrees, and the tick
      // reaches one tick size to each side of the tip. At the other end the back direction is
      // reversed, which reverses both terms, so the two ticks of a straight dimension line come
      // out parallel.
      const OdGeVector3d b = back.normal(), side = m_normal.crossProduct(b);
      const OdGeVector3d tick = (b + side).normal() * (m_v.tsz * m_scale);
      drawLine(m_pWd, tip - tick, tip + tick, &m_normal);
      return;
    }
    // One block serves both ends unless DIMSAH asks for separate arrowheads; then each end has its
    // own.
    OdDbObjectId block = m_v.blk;
    if (m_v.sah)
      block = which == 1 ? m_v.blk1 : m_v.blk2;
    drawArrowhead(m_pWd, tip, back, m_normal, arrowSize(), block);
  }

  // DIMPOST: "<>" in it stands for the value, otherwise it is a suffix.
  OdString withPost(const OdString& value) const
  {
    if (m_v.post.isEmpty())
      return value;
    OdString s = m_v.post;
    // replace() changes s in place and answers how many it replaced; zero means there was no
    // placeholder and the text goes behind the value. For a value of 12.5, "<> mm" gives "12.5 mm"
    // and "mm" gives "12.5mm".
    return s.replace(OD_T("<>"), value.c_str()) > 0 ? s : value + m_v.post;
  }

  // The measurement as the variables format it, inside the dimension's own text.
  OdString linearText(double value) const
  {
    // The order matters: the length factor first, then the rounding, then the units. The alternate
    // value further down starts from this scaled and rounded value, not from the raw measurement.
    value *= m_v.lfac;
    // Rounds to the nearest multiple of DIMRND: 12.34 with 0.5 is 24.68 steps, so 25 steps or
    // 12.5. Zero means no rounding and must not reach the division.
    if (m_v.rnd > 0.0)
      value = std::round(value / m_v.rnd) * m_v.rnd;
    int units = m_v.lunit;
    if (units < OdUnitsFormatter::kScientific || units > OdUnitsFormatter::kFractional)
      units = OdUnitsFormatter::kDecimal;  // 6, the system's decimal format
    // The formatter takes the separator as a string, so the single character gets a terminating
    // zero; an unset DIMDSEP falls back to a point.
    const OdChar sep[2] = {OdChar(m_v.dsep ? m_v.dsep : L'.'), 0};
    OdString s = withPost(OdUnitsFormatter::formatL(value, units, m_v.dec, m_v.zin, 0, sep));
    if (m_v.alt)
    {
      // Alternate units in brackets after the primary value (DIMAPOST as DIMPOST does).
      double alt = value * m_v.altf;
      // The alternate value has its own rounding step, applied after the conversion: 12.5 times 2
      // is 25, and with a step of 10 that becomes 30.
      if (m_v.altrnd > 0.0)
        alt = std::round(alt / m_v.altrnd) * m_v.altrnd;
      int altUnits = m_v.altu;
      if (altUnits < OdUnitsFormatter::kScientific || altUnits > OdUnitsFormatter::kFractional)
        altUnits = OdUnitsFormatter::kDecimal;
      OdString altText = OdUnitsFormatter::formatL(alt, altUnits, m_v.altd, m_v.altz, 0, sep);
      if (!m_v.apost.isEmpty())
      {
        // A fresh copy, because replace() writes into it and the suffix case still needs the
        // untouched DIMAPOST.
        OdString post = m_v.apost;
        altText = post.replace(OD_T("<>"), altText.c_str()) > 0 ? post : altText + m_v.apost;
      }
      s += OD_T(" [") + altText + OD_T("]");
    }
    return s;
  }
  OdString angularText(double value) const
  {
    // A negative DIMADEC means that angles follow the precision of lengths: -1 with a DIMDEC of 2
    // gives two decimals.
    const int precision = m_v.adec < 0 ? m_v.dec : m_v.adec;
    const OdChar sep[2] = {OdChar(m_v.dsep ? m_v.dsep : L'.'), 0};
    OdString s = OdUnitsFormatter::formatA(value, m_v.aunit, precision, m_v.azin, 0, sep);
    // Decimal degrees get the degree sign appended; in degrees, minutes and seconds it takes the
    // place of the formatter's "d". The other angle units keep the text as formatted.
    if (m_v.aunit == OdUnitsFormatter::kDegrees)
      s += OdChar(0x00B0);
    else if (m_v.aunit == OdUnitsFormatter::kDegMinSec)
      s.replace(L'd', OdChar(0x00B0));
    return s;
  }
  // The text shown: the measurement, or the dimension's text with "<>" for
  // it; a single space shows nothing. Format codes are stripped.
  OdString shownText(const OdString& measurement) const
  {
    // The measurement goes in before the format codes are stripped, so the result is one plain
    // string: "<> typ." with 25 gives "25 typ.". Text without the placeholder replaces the
    // measurement altogether.
    const OdString own = m_pDim->dimensionText();
    if (own.isEmpty())
      return measurement;
    // An empty string makes text() draw nothing and report no extent, so the dimension line stays
    // unbroken.
    if (own == OD_T(" "))
      return OdString();
    OdString s = own;
    s.replace(OD_T("<>"), measurement.c_str());
    return OdDbMText::plainTextOf(s);
  }

  // The text at its place: the dimension's own text position (the middle
  // of the text) or the default middle, moved above the line when DIMTAD
  // says so. along is the direction of the line the text belongs to.
  // Answers the middle used and the text's half extent along the line.
  OdGePoint3d text(const OdString& text, const OdGePoint3d& defaultMiddle, const OdGeVector3d& along, bool inside,
                   double& halfAlong)
  {
    // Set before the early return, as callers hand it on to dimLine() even when no text was drawn.
    halfAlong = 0.0;
    if (text.isEmpty())
      return defaultMiddle;
    const double h = textHeight();
    OdGeVector3d dir = along.normal();
    // A text rotation other than 0 overrides the alignment with the line and is measured from the
    // plane's x axis. Without one, DIMTIH decides for text inside and DIMTOH for text outside;
    // when set they give the direction of the x axis itself.
    const bool horizontal = m_pDim->textRotation() != 0.0 || (inside ? m_v.tih : m_v.toh);
    if (horizontal)
      dir = planeDirection(m_pDim->textRotation());
    // Read from the left or from below.
    const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlane(m_normal);
    OdGeVector3d inPlane = toPlane * dir;
    // Text that would run leftwards, or straight down, is turned round: (-1, 0) becomes (1, 0) and
    // (0, -1) becomes (0, 1). The tolerance keeps a vertical line with rounding noise in x from
    // flipping at random.
    if (inPlane.x < -1e-9 || (std::fabs(inPlane.x) <= 1e-9 && inPlane.y < 0.0))
      dir = -dir;
    // Taken after the turn above, so that "above the line" means above as the reader sees the
    // text, whichever way the line was defined.
    const OdGeVector3d up = m_normal.crossProduct(dir).normal();
    OdGePoint3d middle = defaultMiddle;
    // A position set on the dimension is used as it stands and DIMTAD is ignored. Otherwise text
    // above the line is lifted by the gap plus half its height: 0.625 + 1.25 = 1.875 for height
    // 2.5, which leaves its lower edge one gap clear of the line.
    if (!m_pDim->isUsingDefaultTextPosition())
      middle = m_pDim->textPosition();
    else if (m_v.tad != 0)
      middle = defaultMiddle + up * (gap() + h / 2.0);
    const double w = estimatedTextWidth(text, h);
    const OdGeVector3d a = along.normal();
    // The text box projected on the line, plus the gap. A 7.5 by 2.5 box with a gap of 0.625 takes
    // 3.75 + 0.625 = 4.375 when it runs along the line and 1.25 + 0.625 = 1.875 when it stands
    // across it.
    halfAlong = std::fabs(dir.dotProduct(a)) * w / 2.0 + std::fabs(up.dotProduct(a)) * h / 2.0 + gap();
    part(kDimTextMarker, &m_v.clrt, OdDb::kLnWtByBlock);
    drawCentredText(m_pWd, middle, m_normal, dir, h, text);
    return middle;
  }

  // The line a to b, broken where centred text sits on it.
  void dimLine(const OdGePoint3d& a, const OdGePoint3d& b, const OdGePoint3d* pTextMiddle, double halfAlong,
               bool firstHalf = true, bool secondHalf = true)
  {
    // Set here because text() usually runs just before and leaves the text's marker and colour
    // behind.
    dimLinePart(kDimLineMarker);
    OdGeVector3d d = b - a;
    const double length = d.length();
    if (length < 1e-12)
      return;
    d /= length;
    // Without a cut both pieces meet at the middle, so the line is still drawn as two halves and
    // DIMSD1 and DIMSD2 can each suppress one of them.
    double cutFrom = length / 2.0, cutTo = length / 2.0;
    // Only text in its default place and level with the line interrupts it; text above the line or
    // moved by the user leaves it whole.
    if (pTextMiddle && m_v.tad == 0 && m_pDim->isUsingDefaultTextPosition())
    {
      const double c = (*pTextMiddle - a).dotProduct(d);
      // On a line of 20 with the text at 10 and a half extent of 4.375 the pieces are 0 to 5.625
      // and 14.375 to 20. The clamps hold the cut within the line; text wider than the line leaves
      // two empty pieces, which the tests below skip.
      cutFrom = std::max(0.0, c - halfAlong);
      cutTo = std::min(length, c + halfAlong);
    }
    if (firstHalf && !m_v.sd1 && cutFrom > 1e-12)
      drawLine(m_pWd, a, a + d * cutFrom, &m_normal);
    if (secondHalf && !m_v.sd2 && length - cutTo > 1e-12)
      drawLine(m_pWd, a + d * cutTo, b, &m_normal);
  }

  // A unit direction in the dimension's plane at an angle from the plane's x axis.
  OdGeVector3d planeDirection(double angle) const
  {
    // planeToWorld gives the x axis that belongs to the normal, so angles stored with the
    // dimension are measured from the same axis here. For a normal along Z, an angle of pi/2 gives
    // the Y axis.
    OdGeVector3d x = OdGeVector3d::kXAxis;
    x.transformBy(OdGeMatrix3d::planeToWorld(m_normal));
    return x.rotateBy(angle, m_normal);
  }
  double planeAngle(const OdGeVector3d& v) const
  {
    // The reverse of planeDirection(). The part of v along the normal is dropped first, as a
    // defining point may lie off the plane; a vector with nothing left in the plane answers 0.
    const OdGeVector3d d = v.orthoProject(m_normal);
    return d.isZeroLength() ? 0.0 : planeDirection(0.0).angleTo(d, m_normal);
  }

private:
  const OdDbDimension* m_pDim;
  OdGiWorldDraw* m_pWd;
  // Held by value: vars() and the colour pointers passed to part() refer into it and are good as
  // long as the drawer exists.
  OdDbDimVarValues m_v;
  OdGeVector3d m_normal;
  double m_scale = 1.0;
  // The entity's colour, lineweight and marker as they were at construction.
  OdCmEntityColor m_entityColor;
  OdDb::LineWeight m_entityWeight = OdDb::kLnWtByLayer;
  OdGsMarker m_marker = kNullSubentIndex;
};

void drawLinear(DimDrawer& d, const OdGePoint3d& p1, const OdGePoint3d& p2, const OdGePoint3d& onLine,
                const OdGeVector3d& direction, double value)
{
  const OdGeVector3d dir = direction.normal();
  // Both points are dropped onto the line through onLine. With p1 (0, 0), p2 (10, 4), onLine (3,
  // 8) and the x direction the ends are (0, 8) and (10, 8), so the line measures 10 and not the
  // slanted distance.
  const OdGePoint3d d1 = onLine + dir * (p1 - onLine).dotProduct(dir);
  const OdGePoint3d d2 = onLine + dir * (p2 - onLine).dotProduct(dir);
  d.extensionLine(1, p1, d1);
  d.extensionLine(2, p2, d2);
  double half = 0.0;
  // The text goes first because dimLine() needs its middle and extent to know where to break the
  // line.
  const OdGePoint3d middle = d.text(d.shownText(d.linearText(value)), d1 + (d2 - d1) / 2.0, dir, true, half);
  OdGePoint3d a = d1, b = d2;
  // DIMDLE applies only with oblique ticks: the line then runs past both extension lines, from 0
  // to -1.25 and from 10 to 11.25 for an extension of 1.25. The ticks stay at d1 and d2, and
  // coincident ends have no direction to extend in.
  if (d.vars().tsz > 0.0 && d.vars().dle > 0.0 && !d1.isEqualTo(d2))
  {
    const OdGeVector3d along = (d2 - d1).normal() * (d.vars().dle * (d.vars().scale > 0.0 ? d.vars().scale : 1.0));
    a -= along;
    b += along;
  }
  d.dimLine(a, b, &middle, half);
  // Coincident ends give the arrows no direction. Each arrow goes together with its half of the
  // line when that half is suppressed, and its back points to the other end.
  if (!d1.isEqualTo(d2))
  {
    if (!d.vars().sd1)
      d.arrow(1, d1, d2 - d1);
    if (!d.vars().sd2)
      d.arrow(2, d2, d1 - d2);
  }
}

// An angle at center from direction u1 through sweep (counter-clockwise),
// the arc at radius, extension lines from the points p1, p2 when they lie
// off the arc.
void drawAngularArc(DimDrawer& d, const OdGePoint3d& center, const OdGeVector3d& u1, double sweep, double radius,
                    const OdGePoint3d* p1, const OdGePoint3d* p2, const OdString& text)
{
  const OdGeVector3d n = d.normal();
  const OdGeVector3d start = u1.normal();
  OdGeVector3d end = start;
  end.rotateBy(sweep, n);
  // The point is measured along the arc end's own direction, so the extension line runs radially,
  // outwards or inwards as needed. With radius 10 and a point at 6 it runs from 6 to 10; a point
  // already on the arc, or a null one, gets no line.
  auto ext = [&](int which, const OdGePoint3d* p, const OdGeVector3d& u) {
    if (!p)
      return;
    const double r = (*p - center).dotProduct(u);
    if (std::fabs(r - radius) > 1e-9)
      d.extensionLine(which, center + u * r, center + u * radius);
  };
  ext(1, p1, start);
  ext(2, p2, end);
  OdGeVector3d mid = start;
  mid.rotateBy(sweep / 2.0, n);
  double half = 0.0;
  // The text follows the tangent at the middle of the sweep. It sets its own traits, which is why
  // the dimension line's are chosen after it.
  d.text(text, center + mid * radius, n.crossProduct(mid), true, half);
  d.dimLinePart(kDimLineMarker);
  d.wd()->geometry().circularArc(center, radius, n, start, sweep);
  // Both backs point into the arc: along the sweep at its start, against it at its end.
  d.arrow(1, center + start * radius, n.crossProduct(start));
  d.arrow(2, center + end * radius, -n.crossProduct(end));
}

// The kinds of dimension drawn without their block.
void drawAligned(DimDrawer& d, const OdDbAlignedDimension* pAligned, OdGiWorldDraw* pWd, const OdGeVector3d& n)
{
  const OdGePoint3d p1 = pAligned->xLine1Point(), p2 = pAligned->xLine2Point();
  OdGeVector3d dir;
  // A rotated dimension also passes the aligned cast of the dispatcher, so it is told apart here.
  // It measures along its fixed rotation, an aligned one along the line between its two points.
  if (const OdDbRotatedDimension* pRotated = OdDbRotatedDimension::cast(pAligned).get())
    dir = d.planeDirection(pRotated->rotation());
  else
  {
    dir = (p2 - p1).orthoProject(n);
    // Points that coincide when seen along the normal give no direction; the plane's x axis stands
    // in, as drawLinear() has to normalise what it gets.
    if (dir.isZeroLength())
      dir = d.planeDirection(0.0);
  }
  drawLinear(d, p1, p2, pAligned->dimLinePoint(), dir, pAligned->measurement());
}

void draw3PointAngular(DimDrawer& d, const OdDb3PointAngularDimension* p3, OdGiWorldDraw* pWd, const OdGeVector3d& n)
{
  const OdGePoint3d c = p3->centerPoint(), p1 = p3->xLine1Point(), p2 = p3->xLine2Point(), arc = p3->arcPoint();
  const double a1 = d.planeAngle(p1 - c), a2 = d.planeAngle(p2 - c);
  double from = a1, sweep = ccwSweep(a1, a2);
  const bool hasArc = !(arc - c).isZeroLength();
  // Two rays enclose two angles, and the arc point chooses. With rays at 0 and 90 degrees, an arc
  // point at 45 keeps the sweep of 90 from 0; one at 200 lies beyond it, so the sweep becomes 270
  // from 90. Without an arc point the angle of at most half a turn is taken.
  if (hasArc ? ccwSweep(a1, d.planeAngle(arc - c)) > sweep : sweep > kPi)
  {
    from = a2;
    sweep = kTwoPi - sweep;
  }
  // Without an arc point the arc passes through the nearer of the two points.
  const double radius = hasArc ? c.distanceTo(arc) : std::min(c.distanceTo(p1), c.distanceTo(p2));
  // The exact comparison is sound because from is a copy of a1 or a2 and was not computed again.
  // It keeps each extension point with its own end of the arc after a swap.
  const bool firstAtStart = from == a1;
  drawAngularArc(d, c, d.planeDirection(from), sweep, radius, firstAtStart ? &p1 : &p2, firstAtStart ? &p2 : &p1,
                 d.shownText(d.angularText(p3->measurement())));
}

void draw2LineAngular(DimDrawer& d, const OdDb2LineAngularDimension* p2l, OdGiWorldDraw* pWd, const OdGeVector3d& n)
{
  // The lines are intersected in plane coordinates, where only x and y count; the results go back
  // to the world further down.
  const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlane(n), toWorld = OdGeMatrix3d::planeToWorld(n);
  OdGePoint3d a = toPlane * p2l->xLine1Start(), b = toPlane * p2l->xLine1End();
  OdGePoint3d c = toPlane * p2l->xLine2Start(), e = toPlane * p2l->xLine2End(), p = toPlane * p2l->arcPoint();
  const double r1x = b.x - a.x, r1y = b.y - a.y, r2x = e.x - c.x, r2y = e.y - c.y;
  // The cross product of the two directions, zero for parallel lines. They have no vertex, so
  // nothing is drawn for them.
  const double den = r1x * r2y - r1y * r2x;
  if (std::fabs(den) > 1e-12)
  {
    const double t = ((c.x - a.x) * r2y - (c.y - a.y) * r2x) / den;
    const OdGePoint3d centre(a.x + t * r1x, a.y + t * r1y, a.z);
    const double l1 = std::atan2(r1y, r1x), l2 = std::atan2(r2y, r2x);
    const double ap = std::atan2(p.y - centre.y, p.x - centre.x);
    double from = l1, sweep = ccwSweep(l1, l2);
    bool found = false;
    // Two crossing lines make four sectors, one for each choice of direction on each line, and the
    // one holding the arc point is wanted. With lines at 0 and 90 degrees and the arc point at
    // 135, the first two tries fail; the third pairs 180 with 90, swaps them to start at 90, and
    // 45 <= 90 accepts it.
    for (int s1 = 0; s1 < 2 && !found; ++s1)
      for (int s2 = 0; s2 < 2 && !found; ++s2)
      {
        double f = l1 + s1 * kPi, to = l2 + s2 * kPi, s = ccwSweep(f, to);
        // Each sector is kept to half a turn or less by starting from its other side.
        if (s > kPi)
        {
          std::swap(f, to);
          s = kTwoPi - s;
        }
        if (ccwSweep(f, ap) <= s + 1e-12)
        {
          from = f;
          sweep = s;
          found = true;
        }
      }
    const OdGePoint3d centreW = toWorld * centre;
    const double radius = centreW.distanceTo(p2l->arcPoint());
    // The extension lines start at the end of each line nearer the arc's side.
    const OdGeVector3d u1 = toWorld * OdGeVector3d(std::cos(from), std::sin(from), 0.0);
    OdGeVector3d u2 = u1;
    u2.rotateBy(sweep, n);
    // The end of a line that reaches further out along u, which is the one its extension line
    // continues from.
    auto farEnd = [&](const OdGePoint3d& s, const OdGePoint3d& t2, const OdGeVector3d& u) {
      return (s - centreW).dotProduct(u) > (t2 - centreW).dotProduct(u) ? s : t2;
    };
    const OdGePoint3d e1a = farEnd(p2l->xLine1Start(), p2l->xLine1End(), u1);
    const OdGePoint3d e2a = farEnd(p2l->xLine2Start(), p2l->xLine2End(), u2);
    // Which line is at the start of the sweep.
    const bool line1First = std::fabs(std::sin(from - l1)) < 1e-9;
    const OdGePoint3d s1 = line1First ? e1a : farEnd(p2l->xLine2Start(), p2l->xLine2End(), u1);
    const OdGePoint3d s2 = line1First ? e2a : farEnd(p2l->xLine1Start(), p2l->xLine1End(), u2);
    // An extension line is wanted only where the line stops short of the arc; a line that already
    // reaches the radius passes null.
    const OdGePoint3d* pStart = (s1 - centreW).dotProduct(u1) < radius ? &s1 : nullptr;
    const OdGePoint3d* pEnd = (s2 - centreW).dotProduct(u2) < radius ? &s2 : nullptr;
    drawAngularArc(d, centreW, u1, sweep, radius, pStart, pEnd, d.shownText(d.angularText(p2l->measurement())));
  }
}

void drawArcLength(DimDrawer& d, const OdDbArcDimension* pArc, OdGiWorldDraw* pWd, const OdGeVector3d& n)
{
  const OdGePoint3d c = pArc->centerPoint(), p1 = pArc->xLine1Point(), p2 = pArc->xLine2Point();
  const OdGePoint3d arc = pArc->arcPoint();
  const double a1 = d.planeAngle(p1 - c), a2 = d.planeAngle(p2 - c);
  double from = a1, sweep = ccwSweep(a1, a2);
  const bool hasArc = !(arc - c).isZeroLength();
  // The side of the arc is chosen as in draw3PointAngular(): by the arc point when there is one,
  // else the angle of at most half a turn.
  if (hasArc ? ccwSweep(a1, d.planeAngle(arc - c)) > sweep : sweep > kPi)
  {
    from = a2;
    sweep = kTwoPi - sweep;
  }
  // A length along the arc, so it is formatted with the linear variables and not the angular ones.
  // The arc symbol is put on before shownText(), so "<>" in the dimension's own text brings the
  // symbol with it.
  OdString text = d.linearText(pArc->measurement());
  if (pArc->arcSymbolType() == 0)
    text = OdString(OdChar(0x2312), 1) + text;
  const bool firstAtStart = from == a1;
  drawAngularArc(d, c, d.planeDirection(from), sweep, hasArc ? c.distanceTo(arc) : c.distanceTo(p1),
                 firstAtStart ? &p1 : &p2, firstAtStart ? &p2 : &p1, d.shownText(text));
}

void drawDiametric(DimDrawer& d, const OdDbDiametricDimension* pDia, OdGiWorldDraw* pWd, const OdGeVector3d& n)
{
  // The two chord points are opposite ends of the diameter, so the centre is halfway between them.
  const OdGePoint3d p = pDia->chordPoint(), q = pDia->farChordPoint();
  const OdGePoint3d c = p + (q - p) / 2.0;
  double half = 0.0;
  // The diameter sign goes in front of the finished value, DIMPOST included, and becomes part of
  // the measurement that "<>" stands for.
  const OdGePoint3d middle =
    d.text(d.shownText(OdString(OdChar(0x2300), 1) + d.linearText(pDia->measurement())), c, q - p, true, half);
  d.dimLine(p, q, &middle, half);
  // Text placed outside the circle hangs on a leader from the nearer chord point.
  const double radius = c.distanceTo(p);
  // Only text moved by the user needs the leader; the default middle is the centre itself or just
  // above the line. The small tolerance keeps text placed exactly on the circle from getting one.
  if (!pDia->isUsingDefaultTextPosition() && middle.distanceTo(c) > radius + 1e-9)
  {
    d.dimLinePart(kDimLineMarker);
    drawLine(pWd, middle.distanceTo(p) < middle.distanceTo(q) ? p : q, middle, &n);
  }
  // The tips touch the circle from inside, as both backs point to the centre.
  d.arrow(1, p, c - p);
  d.arrow(2, q, c - q);
}

void drawRadial(DimDrawer& d, const OdDbRadialDimension* pRad, OdGiWorldDraw* pWd, const OdGeVector3d& n)
{
  const OdGePoint3d c = pRad->center(), p = pRad->chordPoint();
  double half = 0.0;
  // By default the text sits halfway along the radius, and dimLine() below breaks the line from
  // the centre to the chord point there.
  const OdGePoint3d middle =
    d.text(d.shownText(OD_T("R") + d.linearText(pRad->measurement())), c + (p - c) / 2.0, p - c, true, half);
  d.dimLine(c, p, &middle, half);
  // Text moved beyond the circle is joined to the chord point, where the line from the centre
  // ends.
  if (!pRad->isUsingDefaultTextPosition() && middle.distanceTo(c) > c.distanceTo(p) + 1e-9)
  {
    d.dimLinePart(kDimLineMarker);
    drawLine(pWd, p, middle, &n);
  }
  d.arrow(1, p, c - p);
}

void drawJoggedRadial(DimDrawer& d, const OdDbRadialDimensionLarge* pJog, OdGiWorldDraw* pWd, const OdGeVector3d& n)
{
  // From the chord point towards the centre as far as the jog, the jog,
  // then parallel to the radius to the override centre.
  const OdGePoint3d c = pJog->center(), p = pJog->chordPoint(), oc = pJog->overrideCenter(), j = pJog->jogPoint();
  OdGeVector3d u = c - p;
  // A centre on the chord point leaves no direction to normalise, so the plane's x axis is used.
  if (u.isZeroLength())
    u = d.planeDirection(0.0);
  u.normalize();
  // The jog runs through j at right angles to the radius, between the feet of j on the radius and
  // on its parallel. With p (10, 0), centre (0, 0), override centre (2, 5) and j (6, 2) the feet
  // are (6, 0) and (6, 5), and the path is (10, 0), (6, 0), (6, 2), (6, 5), (2, 5).
  const OdGePoint3d onRadius = p + u * (j - p).dotProduct(u);
  const OdGePoint3d onParallel = oc + u * (j - oc).dotProduct(u);
  double half = 0.0;
  d.text(d.shownText(OD_T("R") + d.linearText(pJog->measurement())), p + (onRadius - p) / 2.0, u, true, half);
  d.dimLinePart(kDimLineMarker);
  const OdGePoint3d pts[5] = {p, onRadius, j, onParallel, oc};
  pWd->geometry().polyline(5, pts, &n);
  d.arrow(1, p, u);
}

void drawOrdinate(DimDrawer& d, const OdDbOrdinateDimension* pOrd, OdGiWorldDraw* pWd, const OdGeVector3d& n)
{
  // The leader runs across the measured axis from the feature to the
  // leader end, with a jog in its middle third when they are not aligned.
  const OdGePoint3d f = pOrd->definingPoint(), e = pOrd->leaderEndPoint();
  // An ordinate along x is shown by a leader running along y, and the other way round.
  OdGeVector3d v = pOrd->isUsingXAxis() ? d.planeDirection(kPi / 2.0) : d.planeDirection(0.0);
  double along = (e - f).dotProduct(v);
  // Turned so that v points from the feature to the leader end; the offsets, the jog and the text
  // can then all be added along v.
  if (along < 0.0)
  {
    v = -v;
    along = -along;
  }
  const OdGePoint3d start = f + v * d.extOffset();
  // With the feature at (0, 0), the end at (3, 9) and v along y the jog runs from (0, 3) to (3,
  // 6), then the leader continues straight to the end.
  const OdGePoint3d jog1 = f + v * (along / 3.0), jog2 = e - v * (along / 3.0);
  d.part(kDimLineMarker, &d.vars().clre, d.vars().lwe);
  // The left side is the sideways distance between the leader end and the feature's own line;
  // without one a single straight line does. A leader no longer than the offset is not drawn, but
  // its text still is.
  if ((e - (f + v * along)).length() > 1e-9 && along > d.extOffset())
  {
    const OdGePoint3d pts[4] = {start, jog1, jog2, e};
    pWd->geometry().polyline(4, pts, &n);
  }
  else if (along > d.extOffset())
    drawLine(pWd, start, e, &n);
  const OdString text = d.shownText(d.linearText(pOrd->measurement()));
  const double w = estimatedTextWidth(text, d.textHeight());
  double half = 0.0;
  // The middle lies half a width plus the gap beyond the leader end, so the text starts just clear
  // of it. It counts as outside text, so DIMTOH applies.
  d.text(text, e + v * (d.gap() + w / 2.0), v, false, half);
}
} // namespace

bool OdDbDimension::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // An existing block is the finished picture of the dimension and is taken as it is, shifted by
  // the block position; the variables are not consulted. Only without one is the dimension
  // computed.
  if (blockExists(dimBlockId()))
  {
    drawBlockContents(pWd, dimBlockId(), OdGeMatrix3d::translation(dimBlockPosition().asVector()));
    return true;
  }
  DimDrawer d(this, pWd);
  const OdGeVector3d n = normal();
  // The first cast that succeeds decides, so a derived kind is handled in the branch of its base:
  // rotated dimensions go through the aligned one. A kind that matches none draws nothing and
  // still answers true.
  if (const OdDbAlignedDimension* pAligned = OdDbAlignedDimension::cast(this).get())
    drawAligned(d, pAligned, pWd, n);
  else if (const OdDb3PointAngularDimension* p3 = OdDb3PointAngularDimension::cast(this).get())
    draw3PointAngular(d, p3, pWd, n);
  else if (const OdDb2LineAngularDimension* p2l = OdDb2LineAngularDimension::cast(this).get())
    draw2LineAngular(d, p2l, pWd, n);
  else if (const OdDbArcDimension* pArc = OdDbArcDimension::cast(this).get())
    drawArcLength(d, pArc, pWd, n);
  else if (const OdDbDiametricDimension* pDia = OdDbDiametricDimension::cast(this).get())
    drawDiametric(d, pDia, pWd, n);
  else if (const OdDbRadialDimension* pRad = OdDbRadialDimension::cast(this).get())
    drawRadial(d, pRad, pWd, n);
  else if (const OdDbRadialDimensionLarge* pJog = OdDbRadialDimensionLarge::cast(this).get())
    drawJoggedRadial(d, pJog, pWd, n);
  else if (const OdDbOrdinateDimension* pOrd = OdDbOrdinateDimension::cast(this).get())
    drawOrdinate(d, pOrd, pWd, n);
  return true;
}

// ---- tables --------------------------------------------------------------------

namespace
{
// A table's axes and origin, and the edges of its columns and rows.
struct TableFrame
{
  OdGeVector3d x, y, n;
  OdGePoint3d origin;
  // Running sums from the origin, one entry more than there are columns or rows: widths 20 and 30
  // give left = 0, 20, 50. Cell c lies between left[c] and left[c + 1].
  std::vector<double> left, top;
  OdGePoint3d at(double u, double v) const { return origin + x * u - y * v; } // v runs down
};

// The text of a cell in the box from (x0, y0) to (x1, y1), as its alignment and margins place it.
void drawCellText(const OdDbTable* pTable, OdGiWorldDraw* pWd, const TableFrame& f, OdUInt32 r, OdUInt32 c,
                  const OdDbTableCell& cell, const OdString& plain, bool hasRowStyle,
                  const OdDbTableStyleRow& rowStyle, const OdCmEntityColor& entityColor, double x0, double x1,
                  double y0, double y1)
{
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const OdGeVector3d& x = f.x;
  const OdGeVector3d& n = f.n;
  auto at = [&](double u, double v) { return f.at(u, v); };
  // The cell's own height wins, then that of the row style, then a fixed fallback.
  double h = cell.textHeight > 0.0 ? cell.textHeight : hasRowStyle ? rowStyle.textHeight : 0.18;
  const OdDbObjectId textStyle = cell.textStyle.isValid() ? cell.textStyle
                                 : hasRowStyle            ? rowStyle.textStyle
                                                          : OdDbObjectId();
  // ByBlock is resolved in two steps: first to the row style's colour, and if that is ByBlock too,
  // to the table's own.
  const OdCmColor& content = cell.contentColor.isByBlock() && hasRowStyle ? rowStyle.color : cell.contentColor;
  traits.setTrueColor(content.isByBlock() ? entityColor : content.entityColor());
  OdStringArray lines;
  OdString line;
  for (int i = 0; i < plain.getLength(); ++i)
  {
    if (plain[i] == L'\n')
    {
      lines.append(line);
      // empty() clears the string for the next line here; it is not a test.
      line.empty();
    }
    else
      line += plain[i];
  }
  // The last line has no break behind it. Appending it in any case also means there is at least
  // one line, which max_element and the line counts below depend on.
  lines.append(line);
  const double mTop = pTable->margin(r, c, OdDb::kCellMarginTop);
  const double mLeft = pTable->margin(r, c, OdDb::kCellMarginLeft);
  const double mBottom = pTable->margin(r, c, OdDb::kCellMarginBottom);
  const double mRight = pTable->margin(r, c, OdDb::kCellMarginRight);
  std::vector<double> widths(lines.size(), 0.0);
  for (unsigned int i = 0; i < lines.size(); ++i)
    widths[i] = odDbTextWidth(pTable->database(), textStyle, lines[i], h, 1.0);
  if (cell.autoScale)
  {
    // Shrunk, never grown, to fit between the margins.
    const double widest = *std::max_element(widths.begin(), widths.end());
    // Lines follow each other at 5/3 of the height, so three lines of height 3 stand 3 + 2 * 5 =
    // 13 tall.
    const double room = x1 - x0 - mLeft - mRight, tall = h + h * 5.0 / 3.0 * (lines.size() - 1);
    double s = 1.0;
    if (widest > 0.0 && room > 0.0 && widest > room)
      s = room / widest;
    // Tested with the width's factor already applied, so the height only shrinks the text further
    // when it still has to. Widest 40 in a room of 20 gives 0.5; 13 tall is then 6.5, and in a
    // room of 5 the factor becomes 5 / 13. A margin that leaves no room switches its test off.
    if (tall > 0.0 && y1 - y0 - mTop - mBottom > 0.0 && tall * s > y1 - y0 - mTop - mBottom)
      s = (y1 - y0 - mTop - mBottom) / tall;
    h *= s;
    // The widths scale with the height, so they are not measured again; the alignment below needs
    // them at the final size.
    for (double& w : widths)
      w *= s;
  }
  const double pitch = h * 5.0 / 3.0;
  const double blockHeight = h + pitch * (lines.size() - 1);
  // The nine alignments run left to right and top to bottom: 5 becomes 4, column 1 and row 1, the
  // middle of the cell; 8 becomes column 1 and row 2, bottom centre. Other values count as top
  // left.
  const int align = cell.alignment >= 1 && cell.alignment <= 9 ? cell.alignment - 1 : 0;
  const int col = align % 3, row = align / 3;
  // The top of the first line.
  double textTop = y0 + mTop;
  if (row == 1)
    textTop = (y0 + y1 - blockHeight) / 2.0;
  else if (row == 2)
    textTop = y1 - mBottom - blockHeight;
  for (unsigned int i = 0; i < lines.size(); ++i)
  {
    const double w = widths[i];
    double u = x0 + mLeft;
    if (col == 1)
      u = (x0 + x1 - w) / 2.0;
    else if (col == 2)
      u = x1 - mRight - w;
    // The text call wants the baseline, which lies one height below the top of the line, as v runs
    // down. An empty line draws nothing but still takes up its pitch.
    if (!lines[i].isEmpty())
      pWd->geometry().text(at(u, textTop + h + pitch * i), n, x, h, 1.0, 0.0, lines[i]);
  }
}

// Grid lines in runs of visible pieces: a piece inside a merged block, or
// of a line type hidden for its row type, is left out.
void drawGridLines(const OdDbTable* pTable, OdGiWorldDraw* pWd, const TableFrame& f, OdUInt32 rows, OdUInt32 cols)
{
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const std::vector<double>& left = f.left;
  const std::vector<double>& top = f.top;
  const OdGeVector3d& n = f.n;
  auto at = [&](double u, double v) { return f.at(u, v); };
  auto shown = [&](int type, OdDbTableTypes::RowType rowType) {
    return pTable->gridVisibility(OdDb::GridLineType(type), rowType) == OdDb::kVisible;
  };
  // True when both cells belong to the same merged block, so the piece of grid between them is
  // inside it.
  auto spans = [&](OdUInt32 r0, OdUInt32 r1, OdUInt32 c0, OdUInt32 c1) {
    OdDbTableMergeRange m;
    return pTable->isMergedCell(r0, c0, &m) && m.contains(r1, c1);
  };
  auto drawRuns = [&](const std::vector<bool>& visible, const std::vector<double>& cuts, double fixed, bool horizontal) {
    size_t i = 0;
    while (i < visible.size())
    {
      if (!visible[i])
      {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < visible.size() && visible[j])
        ++j;
      if (horizontal)
        drawLine(pWd, at(cuts[i], fixed), at(cuts[j], fixed), &n);
      else
        drawLine(pWd, at(fixed, cuts[i]), at(fixed, cuts[j]), &n);
      i = j;
    }
  };
  OdGsMarker marker = OdGsMarker(1 + rows * cols);
  for (OdUInt32 k = 0; k <= rows; ++k)
  {
    traits.setSelectionMarker(marker++);
    std::vector<bool> visible(cols, true);
    for (OdUInt32 c = 0; c < cols; ++c)
    {
      const OdDbTableTypes::RowType above = k > 0 ? pTable->rowType(k - 1) : OdDbTableTypes::kUnknownRow;
      const OdDbTableTypes::RowType below = k < rows ? pTable->rowType(k) : OdDbTableTypes::kUnknownRow;
      // The outer lines ask only the row they belong to. Between two rows of the same type the
      // inside line applies; between different types the line appears when either the bottom of
      // the upper or the top of the lower is visible.
      if (k == 0)
        visible[c] = shown(OdDb::kHorzTop, below);
      else if (k == rows)
        visible[c] = shown(OdDb::kHorzBottom, above);
      else if (above == below)
        visible[c] = shown(OdDb::kHorzInside, above) && !spans(k - 1, k, c, c);
      else
        visible[c] = (shown(OdDb::kHorzBottom, above) || shown(OdDb::kHorzTop, below)) && !spans(k - 1, k, c, c);
    }
    drawRuns(visible, left, top[k], true);
  }
  for (OdUInt32 c = 0; c <= cols; ++c)
  {
    traits.setSelectionMarker(marker++);
    std::vector<bool> visible(rows, true);
    for (OdUInt32 r = 0; r < rows; ++r)
    {
      const int type = c == 0 ? OdDb::kVertLeft : c == cols ? OdDb::kVertRight : OdDb::kVertInside;
      // The outer verticals have a cell on one side only, so the merge test, which looks at column
      // c - 1 as well as c, is limited to the inner ones.
      visible[r] = shown(type, pTable->rowType(r)) && !(c > 0 && c < cols && spans(r, r, c - 1, c));
    }
    drawRuns(visible, top, left[c], false);
  }
}
} // namespace

bool OdDbTable::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // Markers: cell (r, c) has 1 + r * columns + c, then the horizontal grid
  // lines from the top, then the vertical ones from the left. A merged block
  // draws as its top left cell over the whole block.
  const OdUInt32 rows = numRows(), cols = numColumns();
  if (rows == 0 || cols == 0)
    return true;
  // May be null when the table has no style to open; hasRowStyle is then false for the cells and
  // their own values or the fallbacks are used.
  OdDbTableStylePtr pStyle = OdDbTableStyle::cast(tableStyle().openObject().get());
  TableFrame f;
  f.x = direction().normal();
  // Points up the table; TableFrame::at() subtracts it, so that rows count downwards from the
  // position.
  f.y = normal().crossProduct(f.x).normal();
  f.n = normal();
  f.origin = position();
  const OdGeVector3d &x = f.x, &y = f.y, &n = f.n;
  auto at = [&](double u, double v) { return f.at(u, v); };
  std::vector<double>& left = f.left;
  std::vector<double>& top = f.top;
  left.assign(cols + 1, 0.0);
  top.assign(rows + 1, 0.0);
  for (OdUInt32 c = 0; c < cols; ++c)
    left[c + 1] = left[c] + columnWidth(c);
  for (OdUInt32 r = 0; r < rows; ++r)
    top[r + 1] = top[r] + rowHeight(r);

  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const OdCmEntityColor entityColor = traits.trueColor();
  const OdGsMarker savedMarker = traits.selectionMarker();
  const OdGiFillType savedFill = traits.fillType();
  for (OdUInt32 r = 0; r < rows; ++r)
  {
    for (OdUInt32 c = 0; c < cols; ++c)
    {
      OdDbTableCell cell;
      if (getCell(r, c, cell) != eOk)
        continue;
      OdDbTableMergeRange block;
      // Starts as the cell alone, so the box below is computed the same way for single and merged
      // cells.
      block.minRow = block.maxRow = r;
      block.minColumn = block.maxColumn = c;
      // A cell that is not the top left of its block is left out, or it would draw again over the
      // block.
      if (isMergedCell(r, c, &block) && (block.minRow != r || block.minColumn != c))
        continue;
      const double x0 = left[block.minColumn], x1 = left[block.maxColumn + 1];
      const double y0 = top[block.minRow], y1 = top[block.maxRow + 1];
      OdDbTableStyleRow rowStyle;
      const bool hasRowStyle = !pStyle.isNull() && pStyle->getRowStyle(cellRowType(r, c), rowStyle) == eOk;
      traits.setSelectionMarker(OdGsMarker(1 + r * cols + c));
      const OdCmColor background = cell.backgroundColor.isNone() && hasRowStyle ? rowStyle.backgroundColor
                                                                                : cell.backgroundColor;
      if (!background.isNone())
      {
        traits.setTrueColor(background.isByBlock() ? entityColor : background.entityColor());
        // The background is filled whatever the fill mode and comes before the content, which has
        // to lie on top of it. The old fill type is put back at once so that text and blocks keep
        // theirs.
        traits.setFillType(kOdGiFillAlways);
        const OdGePoint3d quad[4] = {at(x0, y0), at(x1, y0), at(x1, y1), at(x0, y1)};
        pWd->geometry().polygon(4, quad, &n);
        traits.setFillType(savedFill);
      }
      // The block's origin goes to the middle of the cell along the table's axes, unscaled. A
      // block cell without a block falls through to the text below.
      if (cell.type == OdDb::kBlockCell && !cell.blockId.isNull())
      {
        traits.setTrueColor(entityColor);
        const OdGePoint3d centre = at((x0 + x1) / 2.0, (y0 + y1) / 2.0);
        OdGeMatrix3d place;
        place.setCoordSystem(centre, x, y, n);
        drawBlockContents(pWd, cell.blockId, place);
        continue;
      }
      const OdString plain = OdDbMText::plainTextOf(cell.text);
      if (plain.isEmpty())
        continue;
      drawCellText(this, pWd, f, r, c, cell, plain, hasRowStyle, rowStyle, entityColor, x0, x1, y0, y1);
    }
  }
  // The cells leave their text colours behind, and the grid is drawn in the table's own colour.
  traits.setTrueColor(entityColor);
  drawGridLines(this, pWd, f, rows, cols);
  traits.setSelectionMarker(savedMarker);
  return true;
}

// ---- multileaders ----------------------------------------------------------------

bool OdDbMLeader::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // Markers: the content 1, leader line k (in index order) 2 + k.
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const OdCmEntityColor entityColor = traits.trueColor();
  const OdGsMarker savedMarker = traits.selectionMarker();
  const double s = m_scale > 0.0 ? m_scale : 1.0;
  const OdGeVector3d n = m_normal;
  const OdGeVector3d textX = OdDbEntityGeom::ocsDirection(m_textRotation, n);
  OdGePoint3d contentAt = m_textLocation;
  if (m_contentType == OdDbMLeaderTypes::kBlockContent)
    contentAt = m_blockPosition;

  traits.setSelectionMarker(1);
  if (m_contentType == OdDbMLeaderTypes::kMTextContent)
  {
    OdDbMTextPtr pText = mtext();
    if (!pText.isNull())
      pText->worldDraw(pWd);  // under the leader's own traits
  }
  else if (m_contentType == OdDbMLeaderTypes::kBlockContent && !m_block.isNull())
  {
    OdGeMatrix3d place;
    // The block is turned to the text direction and scaled alike on all three axes, so its
    // proportions hold.
    place.setCoordSystem(m_blockPosition, textX * s, n.crossProduct(textX) * s, n * s);
    drawBlockContents(pWd, m_block, place);
  }

  // The content is already drawn by now and no colour has been set, so only the marker has to be
  // put back.
  if (m_leaderType == OdDbMLeaderTypes::kInVisibleLeader)
  {
    traits.setSelectionMarker(savedMarker);
    return true;
  }
  traits.setTrueColor(m_lineColor.isByBlock() || m_lineColor.isNone() ? entityColor : m_lineColor.entityColor());
  for (unsigned int k = 0; k < m_lines.size(); ++k)
  {
    const OdGePoint3dArray& vertices = m_lines[k];
    // An empty line is skipped but keeps its index, so the markers of the lines after it do not
    // move.
    if (vertices.isEmpty())
      continue;
    traits.setSelectionMarker(OdGsMarker(2 + k));
    // A copy, as the landing may add a point; the spline and the arrowhead below go on using the
    // unextended vertices.
    OdGePoint3dArray pts = vertices;
    // The landing: a dogleg along the text's x axis towards the content.
    if (m_landing && m_dogleg && m_doglegLength > 0.0 && m_contentType != OdDbMLeaderTypes::kNoneContent)
    {
      const OdGePoint3d last = pts.last();
      // The landing goes left or right along the text direction, to the side the content is on. A
      // dogleg of 0.36 at scale 2 is 0.72 long.
      const double side = (contentAt - last).dotProduct(textX) >= 0.0 ? 1.0 : -1.0;
      pts.append(last + textX * (side * m_doglegLength * s));
    }
    if (pts.size() >= 2)
    {
      if (m_leaderType == OdDbMLeaderTypes::kSplineLeader && vertices.size() >= 3)
      {
        // Through the vertices' hull: a clamped curve of degree up to 3 over them.
        const int degree = std::min(3, int(vertices.size()) - 1);
        // A curve needs as many knots as control points plus degree plus one: 3 vertices give
        // degree 2 and 6 knots, 5 vertices give degree 3 and 9. With fewer than 3 vertices the
        // leader is drawn straight.
        OdGeNurbCurve3d curve(degree, OdGeKnotVector(int(vertices.size()) + degree + 1, degree), vertices);
        pWd->geometry().nurbs(curve);
        // The landing is no control point of the curve, so it follows as a straight piece from the
        // last vertex.
        if (pts.size() > vertices.size())
          drawLine(pWd, vertices.last(), pts.last(), &n);
      }
      else
        pWd->geometry().polyline(OdInt32(pts.size()), pts.getPtr(), &n);
      drawArrowhead(pWd, vertices[0], vertices.size() > 1 ? vertices[1] - vertices[0] : -textX, n, m_arrowSize * s,
                    m_arrow);
    }
  }
  traits.setTrueColor(entityColor);
  traits.setSelectionMarker(savedMarker);
  return true;
}

// ---- arc-aligned text --------------------------------------------------------------

bool OdDbArcAlignedText::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // One character at a time along the arc: on the convex side it stands on
  // the arc reading clockwise, on the concave side it hangs inside reading
  // counter-clockwise.
  OdString text = m_text;
  if (m_reversed)
  {
    OdString reversed;
    for (int i = text.getLength() - 1; i >= 0; --i)
      reversed += text[i];
    text = reversed;
  }
  const int count = text.getLength();
  // Beyond having nothing to show, a count of zero would be a divisor in the fit alignment below.
  if (count == 0 || m_radius <= 0.0 || m_textSize <= 0.0)
    return true;
  const OdGeVector3d n = m_normal.normal();
  double sweep = ccwSweep(m_startAngle, m_endAngle);
  // Equal start and end angles mean the whole circle, for which ccwSweep() answers 0.
  if (sweep <= 1e-12)
    sweep = kTwoPi;
  const double radius = m_convex ? m_radius + m_offsetFromArc : m_radius - m_offsetFromArc - m_textSize;
  // The radius turns lengths into angles below, so an offset that reaches the centre or passes it
  // draws nothing.
  if (radius <= 0.0)
    return true;
  // The advance of one character as an angle: size 2, x scale 1 and spacing 0.3 on a radius of 15
  // give (1.2 + 0.3) / 15 = 0.1 radians. The side offsets are lengths too and are converted in the
  // same way.
  const double charAngle = (m_textSize * kCharWidth * m_xScale + m_charSpacing) / radius;
  const double usable = sweep - (m_leftOffset + m_rightOffset) / radius;
  double step = charAngle;
  double first = 0.0;  // angle from the reading start to the first character's middle
  const double length = charAngle * count;
  // Ten characters of 0.1 over a usable 1.6, without offsets, start at 0.05 for left, 0.65 for
  // right and 0.35 for centre. Fit takes a step of 0.16 and starts at 0.08, ignoring the character
  // spacing.
  switch (m_alignment)
  {
  case 1:  // fit: spread over the arc
    step = usable / count;
    first = m_leftOffset / radius + step / 2.0;
    break;
  case 3:  // right
    first = m_leftOffset / radius + usable - length + charAngle / 2.0;
    break;
  case 4:  // centre
    first = m_leftOffset / radius + (usable - length) / 2.0 + charAngle / 2.0;
    break;
  default:  // left
    first = m_leftOffset / radius + charAngle / 2.0;
    break;
  }
  for (int i = 0; i < count; ++i)
  {
    const double along = first + step * i;
    // Convex: from the end angle clockwise; concave: from the start counter-clockwise.
    const double angle = m_convex ? m_endAngle - along : m_startAngle + along;
    const OdGeVector3d radial = OdDbEntityGeom::ocsDirection(angle, n);
    // The reading direction at this character. At the top of the circle, radial (0, 1, 0) with a
    // normal along Z gives (1, 0, 0) on the convex side, so the text reads left to right there.
    const OdGeVector3d tangent = m_convex ? radial.crossProduct(n) : n.crossProduct(radial);
    const double w = m_textSize * kCharWidth * m_xScale;
    // The angle marks the character's middle, so the baseline start lies half a glyph back. The
    // width leaves out the extra spacing, which would shift the glyph off its angle.
    const OdGePoint3d base = m_center + radial * radius - tangent * (w / 2.0);
    pWd->geometry().text(base, n, tangent, m_textSize, m_xScale, 0.0, OdString(text[i], 1));
  }
  return true;
}

// ---- meshes ---------------------------------------------------------------------

bool OdDbPolyFaceMesh::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // A shell of the faces; a negative index hides the edge that starts at
  // it. Each face has its number (1-based) as marker.
  if (m_vertices.isEmpty() || m_faces.isEmpty())
    return true;
  OdInt32Array faceList;
  std::vector<OdUInt8> visibility;
  std::vector<OdGsMarker> markers;
  bool hidden = false;
  for (unsigned int f = 0; f < m_faces.size(); ++f)
  {
    const Face& face = m_faces[f];
    if (!validFace(face))
      continue;  // indices a file brought in that name no vertex
    // A fourth index of 0 marks a triangle. The shell wants the vertex count followed by 0-based
    // indices: {1, -2, 3, 0} becomes 3, 0, 1, 2 with the second edge hidden.
    const int count = face.index[3] == 0 ? 3 : 4;
    faceList.append(count);
    for (int k = 0; k < count; ++k)
    {
      faceList.append(std::abs(face.index[k]) - 1);
      const bool visible = face.index[k] > 0;
      visibility.push_back(visible ? kOdGiVisible : kOdGiInvisible);
      hidden = hidden || !visible;
    }
    // Numbered by the place in m_faces, so the markers of later faces stay the same when an
    // invalid one is skipped.
    markers.push_back(OdGsMarker(f + 1));
  }
  OdGiEdgeData edges;
  // The pointers are taken only after the loop, as growing the vectors could move their storage;
  // the vectors have to live until the shell call.
  edges.setVisibility(visibility.data());
  OdGiFaceData faces;
  faces.setSelectionMarkers(markers.data());
  pWd->geometry().shell(OdInt32(m_vertices.size()), m_vertices.getPtr(), OdInt32(faceList.size()), faceList.getPtr(),
                        hidden ? &edges : nullptr, &faces);
  return true;
}

bool OdDbPolygonMesh::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // The grid of vertices; a closed direction repeats its first row or column.
  if (m_m < 2 || m_n < 2 || m_vertices.size() < OdUInt32(m_m) * OdUInt32(m_n))
    return true;
  // A grid of 4 by 3 closed in its first direction is drawn with 5 rows; the last takes index 4 %
  // 4 = 0 and so repeats the first.
  const int rows = m_m + (m_mClosed ? 1 : 0), cols = m_n + (m_nClosed ? 1 : 0);
  OdGePoint3dArray grid;
  grid.reserve(rows * cols);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c)
      grid.append(m_vertices[(r % m_m) * m_n + (c % m_n)]);
  pWd->geometry().mesh(rows, cols, grid.getPtr());
  return true;
}

namespace
{
// The markers 1, 2, ... of a mesh's faces, one table for every draw, grown
// to the largest mesh drawn; a draw holds the table it was given.
std::shared_ptr<const std::vector<OdGsMarker>> faceNumberMarkers(OdUInt32 count)
{
  static std::mutex mutex;
  static std::shared_ptr<const std::vector<OdGsMarker>> table;
  std::lock_guard<std::mutex> lock(mutex);
  // Growing at least doubles the table, so a series of slightly larger meshes does not rebuild it
  // each time: 100 entries asked for 101 become 200. It may be longer than asked for, and callers
  // read only the first count entries.
  if (!table || table->size() < count)
  {
    const size_t size = std::max<size_t>(count, table ? 2 * table->size() : 0);
    auto grown = std::make_shared<std::vector<OdGsMarker>>(size);
    for (size_t i = 0; i < size; ++i)
      (*grown)[i] = OdGsMarker(i + 1);
    // Only the shared pointer is exchanged. A draw still holding the old table keeps it alive, and
    // its contents do not change once it is handed out.
    table = std::move(grown);
  }
  return table;
}
} // namespace

bool OdDbSubDMesh::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // The control mesh (level 0) as a shell, with the per-vertex normals and
  // colours it has and a marker per face (1-based).
  if (m_vertices.isEmpty())
    return true;
  // The faces are checked once for every change of them.
  OdInt64 checked = m_checkedFaces.load(std::memory_order_relaxed);
  // -1 means not checked yet, -2 checked and unusable, and 0 or more is the number of faces. Two
  // draws at once may both do the check, but with unchanged faces they store the same result, so
  // relaxed ordering is enough.
  if (checked == -1)
  {
    OdUInt32 count = 0;
    checked = validFaces(m_faces, m_vertices.size(), &count) ? OdInt64(count) : -2;
    m_checkedFaces.store(checked, std::memory_order_relaxed);
  }
  if (checked < 0)
    return true;
  // Kept in a local until the shell is drawn, because the face data holds only a plain pointer
  // into the table.
  const std::shared_ptr<const std::vector<OdGsMarker>> markers = faceNumberMarkers(OdUInt32(checked));
  OdGiFaceData faces;
  faces.setSelectionMarkers(markers->data());
  OdGiVertexData vertexData;
  // The shell reads one entry per vertex, so normals or colours in any other number are left out
  // and not read past their end.
  const bool hasNormals = m_normals.size() == m_vertices.size();
  const bool hasColors = m_colors.size() == m_vertices.size();
  if (hasNormals)
    vertexData.setNormals(m_normals.getPtr());
  if (hasColors)
    vertexData.setTrueColors(m_colors.getPtr());
  pWd->geometry().shell(OdInt32(m_vertices.size()), m_vertices.getPtr(), OdInt32(m_faces.size()), m_faces.getPtr(),
                        nullptr, &faces, (hasNormals || hasColors) ? &vertexData : nullptr);
  return true;
}

// ---- solid modelling stand-ins ---------------------------------------------------------

namespace
{
// The simple solids as shells under their placement: the box's six faces,
// the frustum's and the pyramid's sides with their caps, the sphere's latitude bands; data of
// another modeller draws nothing (the stand-in keeps no mesh of it).
void drawModelerGeometry(OdGiWorldDraw* pWd, const OdDbModelerGeometryData& g)
{
  // Each solid is built around its own origin and moved into place by the transform at the end.
  // Too few parameters return before anything is pushed, which keeps the transform stack balanced.
  const OdGeDoubleArray& p = g.parameters;
  OdGePoint3dArray vertices;
  OdInt32Array faces;
  auto quad = [&](OdInt32 a, OdInt32 b, OdInt32 c, OdInt32 d) {
    faces.append(4);
    faces.append(a);
    faces.append(b);
    faces.append(c);
    faces.append(d);
  };
  switch (g.primitive)
  {
  case OdDbModelerGeometryData::kBox:
  {
    if (p.size() < 3)
      return;
    const double hx = p[0] / 2.0, hy = p[1] / 2.0, hz = p[2] / 2.0;
    // The bits of the index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Vertex 5 is
    // (hx, -hy, hz). The face lists below depend on this numbering and run counter-clockwise seen
    // from outside.
    for (int i = 0; i < 8; ++i)
      vertices.append(OdGePoint3d((i & 1) ? hx : -hx, (i & 2) ? hy : -hy, (i & 4) ? hz : -hz));
    quad(0, 2, 3, 1);  // bottom
    quad(4, 5, 7, 6);  // top
    quad(0, 1, 5, 4);
    quad(1, 3, 7, 5);
    quad(3, 2, 6, 7);
    quad(2, 0, 4, 6);
    break;
  }
  case OdDbModelerGeometryData::kFrustum:
  case OdDbModelerGeometryData::kPyramid:
  {
    if (p.size() < 4)
      return;
    // A pyramid is a frustum of few segments: its sides, each face flat.
    const bool pyramid = g.primitive == OdDbModelerGeometryData::kPyramid;
    // Written as a negated range so that a NaN is refused too. It has to come before the
    // conversion to int and it bounds the number of sides.
    if (pyramid && !(p[1] >= 3.0 && p[1] <= 1024.0))
      return;
    // The first base radius is the divisor of the top ratio below.
    if (!pyramid && p[1] == 0.0)
      return;
    const double h = p[0];
    // The frustum's top keeps the proportions of its base: radii 4 and 2 with a top of 2 give 1
    // for the other. A pyramid has one radius at the bottom and one at the top.
    const double rx = pyramid ? p[2] : p[1], ry = p[2], tx = p[3], ty = pyramid ? p[3] : ry * tx / rx;
    const int segments = pyramid ? int(p[1]) : 32;
    for (int k = 0; k < segments; ++k)
    {
      const double a = kTwoPi * k / segments;
      // Bottom and top points alternate, so 2 * k is at the bottom and 2 * k + 1 above it; the
      // sides and the caps count on that.
      vertices.append(OdGePoint3d(rx * std::cos(a), ry * std::sin(a), -h / 2.0));
      vertices.append(OdGePoint3d(tx * std::cos(a), ty * std::sin(a), h / 2.0));
    }
    for (int k = 0; k < segments; ++k)
    {
      const int j = (k + 1) % segments;
      quad(2 * k, 2 * j, 2 * j + 1, 2 * k + 1);
    }
    faces.append(segments);
    // Listed backwards so that the bottom faces down, while the top cap runs forwards and faces
    // up.
    for (int k = segments - 1; k >= 0; --k)
      faces.append(2 * k);
    // With a top radius of 0 the upper points all meet in the apex, so there is no cap to draw.
    if (tx > 0.0)
    {
      faces.append(segments);
      for (int k = 0; k < segments; ++k)
        faces.append(2 * k + 1);
    }
    break;
  }
  case OdDbModelerGeometryData::kSphere:
  {
    if (p.size() < 1)
      return;
    const double r = p[0];
    // Fine enough for the draw's chord deviation when it gives one (24 round without).
    int segments = 24;
    const double d = pWd->deviation(kOdGiMaxDevForCircle, g.placement * OdGePoint3d::kOrigin);
    if (d > 0.0 && std::isfinite(d) && r > 0.0)
    {
      // The angle whose chord strays from the circle by d. Radius 10 and d 0.1 give 2 * acos(0.99)
      // = 0.283, about 22.2 steps a turn, which becomes 24. The count is even, so half of it
      // serves as the number of bands, and it stays within 8 to 128.
      const double step = d < r ? 2.0 * std::acos(1.0 - d / r) : kPi;
      segments = std::max(8, std::min(128, 2 * int(std::ceil(kTwoPi / step / 2.0))));
    }
    const int bands = segments / 2;
    // One ring more than there are bands. At the poles a ring's points coincide, but they are kept
    // so that b * segments + k finds each vertex.
    for (int b = 0; b <= bands; ++b)
    {
      const double phi = -kPi / 2.0 + kPi * b / bands;
      for (int k = 0; k < segments; ++k)
      {
        const double a = kTwoPi * k / segments;
        vertices.append(OdGePoint3d(r * std::cos(phi) * std::cos(a), r * std::cos(phi) * std::sin(a), r * std::sin(phi)));
      }
    }
    for (int b = 0; b < bands; ++b)
      for (int k = 0; k < segments; ++k)
      {
        const int j = (k + 1) % segments;
        quad(b * segments + k, b * segments + j, (b + 1) * segments + j, (b + 1) * segments + k);
      }
    break;
  }
  default:
    return;
  }
  pWd->geometry().pushModelTransform(g.placement);
  pWd->geometry().shell(OdInt32(vertices.size()), vertices.getPtr(), OdInt32(faces.size()), faces.getPtr());
  pWd->geometry().popModelTransform();
}
} // namespace

// The modeler entities draw their geometry's shell.
#define ODDB_MODELER_WORLD_DRAW(ClassName)                                                          \
  bool ClassName::subWorldDraw(OdGiWorldDraw* pWd) const                                           \
  {                                                                                                \
    assertReadEnabled();                                                                           \
    drawModelerGeometry(pWd, m_geometry);                                                          \
    return true;                                                                                   \
  }
// An expansion compiles only in a class that declares subWorldDraw() and whose m_geometry can be
// passed as OdDbModelerGeometryData.
ODDB_MODELER_WORLD_DRAW(OdDb3dSolid)
ODDB_MODELER_WORLD_DRAW(OdDbRegion)
ODDB_MODELER_WORLD_DRAW(OdDbBody)
ODDB_MODELER_WORLD_DRAW(OdDbSurface)
#undef ODDB_MODELER_WORLD_DRAW

// ---- raster images -----------------------------------------------------------------

bool OdDbRasterImage::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const OdGeVector2d size = imageSize();
  OdGeMatrix3d pixelToModel;
  getPixelToModelTransform(pixelToModel);
  auto world = [&](const OdGePoint2d& px) { return pixelToModel * OdGePoint3d(px.x, px.y, 0.0); };
  OdGePoint3dArray frame;
  // A clip of fewer than two points bounds nothing, and the whole image is used.
  const bool clipped = m_clipped && m_clipType != kInvalid && m_clip.size() >= 2;
  if (clipped && m_clipType == kRect)
  {
    // A rectangular clip stores two opposite corners; the other two mix their coordinates, and the
    // first is repeated to close the frame.
    const OdGePoint2d& a = m_clip[0];
    const OdGePoint2d& b = m_clip[1];
    frame.append(world(a));
    frame.append(world(OdGePoint2d(b.x, a.y)));
    frame.append(world(b));
    frame.append(world(OdGePoint2d(a.x, b.y)));
    frame.append(frame.first());
  }
  else if (clipped)
  {
    for (const OdGePoint2d& p : m_clip)
      frame.append(world(p));
    // Closed only when the stored polygon is still open, so that the end point is not doubled.
    if (!frame.first().isEqualTo(frame.last()))
      frame.append(frame.first());
  }
  else
  {
    getVertices(frame);
    frame.append(frame.first());
  }

  // The pixels, when the definition holds them as 32-bit BGRA rows (top row
  // first); decoding image files is the raster services' business.
  if (isSetDisplayOpt(kShow))
  {
    OdDbRasterImageDefPtr pDef = OdDbRasterImageDef::cast(m_imageDef.openObject().get());
    if (!pDef.isNull() && size.x >= 1.0 && size.y >= 1.0)
    {
      const OdUInt32 pw = OdUInt32(size.x), ph = OdUInt32(size.y);
      const OdBinaryData& data = pDef->imageData();
      // Four bytes a pixel and an exact match: 640 by 480 needs 1228800 bytes. The size_t keeps
      // the product from overflowing in 32 bits, and data of any other size is not drawn, as it
      // would be read past its end or out of step.
      if (data.size() == size_t(pw) * ph * 4)
      {
        OdGiClipBoundary boundary;
        if (clipped)
        {
          const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlane(m_u.crossProduct(m_v).normal());
          boundary.m_vNormal = m_u.crossProduct(m_v).normal();
          boundary.m_xToClipSpace = toPlane;
          // Stops one short, leaving out the closing point that repeats the first.
          for (unsigned int i = 0; i + 1 < frame.size(); ++i)
          {
            const OdGePoint3d q = toPlane * frame[i];
            boundary.m_Points.append(OdGePoint2d(q.x, q.y));
          }
          pWd->geometry().pushClipBoundary(&boundary);
        }
        const OdGiImageBGRA32 image(pw, ph, reinterpret_cast<const OdGiPixelBGRA32*>(data.getPtr()));
        pWd->geometry().image(image, m_origin, m_u / double(pw), m_v / double(ph));
        // Must match the push above under the same condition, or the clip would stay in force for
        // what is drawn next.
        if (clipped)
          pWd->geometry().popClipBoundary();
      }
    }
  }

  // IMAGEFRAME: 0 no frame, 1 shown and plotted, 2 shown but not plotted.
  int frameMode = 1;
  // An image outside a database has no variable to ask and shows its frame.
  if (OdDbDatabase* pDb = database())
    frameMode = pDb->getIMAGEFRAME();
  const bool plotting = pWd->context() && pWd->context()->isPlotGeneration();
  // The frame depends neither on kShow nor on the pixels, so an image that is switched off or has
  // no data can still be seen by its outline.
  if (frameMode == 1 || (frameMode == 2 && !plotting))
    pWd->geometry().polyline(OdInt32(frame.size()), frame.getPtr());
  return true;
}

// ---- viewports and sections -------------------------------------------------------------

bool OdDbViewport::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // The frame on the sheet; the overall paper-space viewport (number 1) has none.
  if (m_number == 1)
    return true;
  // Half the width and height, so a centre of (0, 0) with 8 by 6 gives corners from (-4, -3) to
  // (4, 3). The frame lies parallel to the sheet's XY plane.
  const OdGeVector3d x = OdGeVector3d::kXAxis * (m_width / 2.0), y = OdGeVector3d::kYAxis * (m_height / 2.0);
  const OdGePoint3d frame[5] = {m_center - x - y, m_center + x - y, m_center + x + y, m_center - x + y,
                                m_center - x - y};
  pWd->geometry().polyline(5, frame, &OdGeVector3d::kZAxis);
  return true;
}

bool OdDbSection::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // The section line through the vertices; with a boundary or volume the
  // same line at the top and bottom heights and the verticals between them.
  if (m_vertices.size() < 2)
    return true;
  pWd->geometry().polyline(OdInt32(m_vertices.size()), m_vertices.getPtr());
  // The plain section plane has no heights to show and is done with its line.
  if (m_state == kPlane)
    return true;
  const OdGeVector3d up = m_vertical.isZeroLength() ? OdGeVector3d::kZAxis : m_vertical.normal();
  OdGePoint3dArray top, bottom;
  for (const OdGePoint3d& p : m_vertices)
  {
    // Both heights are added along the same upward direction, so a bottom below the line has to be
    // negative: 5 and -2 at z = 0 give a frame from -2 to 5.
    top.append(p + up * m_top);
    bottom.append(p + up * m_bottom);
  }
  pWd->geometry().polyline(OdInt32(top.size()), top.getPtr());
  pWd->geometry().polyline(OdInt32(bottom.size()), bottom.getPtr());
  // top and bottom have one point per vertex in the same order, so one index joins each pair.
  for (unsigned int i = 0; i < m_vertices.size(); ++i)
    drawLine(pWd, bottom[i], top[i]);
  return true;
}
