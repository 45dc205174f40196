/*
 * Draws the closed outlines of a road cross-section, one kind of block at a time, and files the
 * parameters that shape them. A block's buildSection takes the attach point of its side, reads its
 * parameters by name, adds one outline through createLine and moves the attach and outer points
 * on, so the next block starts where this one ended. The order of the blocks therefore shapes the
 * result. Outlines are built rightwards and mirrored for the left, except the centred roadway and
 * the side slope, which place their points directly. Outlines are not filed and must be built
 * again after reading.
 */
#include "CRoadSectionBlock.h"

#include "OdDbFiler.h"
#include "TPolyline.h"
#include "kvnPlaneGeometryHelpers.h"
#include "kvnTerrainTolerance.h"

#include <cmath>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// For indexes the outline is known to hold: the result of getPoint is not checked, so a wrong
// index would go unnoticed.
OdGePoint2d vertex(const CRoadSectionLine& line, OdInt32 i)
{
  OdGePoint2d p;
  line.getPoint(i, p);
  return p;
}

// The nearest crossing of the ray from p at angle a (reach long) with the
// terrain profile.
bool rayHit(const TPolyline& profile, const OdGePoint2d& p, double a, double reach, OdGePoint2d& hit)
{
  const OdGePoint3d from(p.x, p.y, 0.0);
  const OdGePoint3d to(p.x + reach * std::cos(a), p.y + reach * std::sin(a), 0.0);
  std::vector<OdGePoint3d> crossings;
  if (profile.segmentIntersections(from, to, crossings) <= 0 || crossings.empty())
    return false;
  OdGePoint3d nearest;
  if (!TPolyline::nearestPoint(from, crossings, nearest))
    return false;
  hit.set(nearest.x, nearest.y);
  return true;
}

// s is the run for a rise of one: 1 gives 45 degrees, 2 about 26.6, and a negative s points down.
// Zero means vertical and has no usable sign, so upward decides there and is ignored otherwise.
// The left side mirrors the angle about the vertical, 45 becoming 135.
double slopeAngle(double s, bool upward, bool rightSide)
{
  double a = s != 0.0 ? std::atan(1.0 / s) : (upward ? kPi / 2.0 : -kPi / 2.0);
  if (!rightSide)
    a = kPi - a;
  return a;
}

// For blocks where the next one starts at the same corner that bounds the section so far. The
// points of the other side stay as they are.
void setExit(const OdGePoint2d& exit, bool rightSide, OdGePoint2d& leftAttach, OdGePoint2d& rightAttach,
  OdGePoint2d& leftOuter, OdGePoint2d& rightOuter)
{
  if (rightSide)
    rightAttach = rightOuter = exit;
  else
    leftAttach = leftOuter = exit;
}

// A run x rise box from the start point outwards on the side, the start at
// vertex 0, the outer bottom corner at 1 and the outer top corner at 2.
void outwardBox(CRoadSectionLine& line, const OdGePoint2d& start, double run, double rise, bool rightSide)
{
  // Mirroring keeps the order of the points, so callers can pick corners 1 and 2 by index on
  // either side. The closing edge is not stored; lineWire adds it.
  line.addPoint(start.x, start.y);
  line.addPointRelative(run, 0.0);
  line.addPointRelative(0.0, rise);
  line.addPointRelative(-run, 0.0);
  if (!rightSide)
    line.mirrorX();
}

} // namespace

// ---- CRoadSectionLine

void CRoadSectionLine::addPointRelative(double dx, double dy)
{
  // Taken as a copy, because append may move the array's storage.
  const OdGePoint2d last = m_points.last();
  m_points.append(OdGePoint2d(last.x + dx, last.y + dy));
}

bool CRoadSectionLine::getPoint(OdInt32 i, double& x, double& y) const
{
  if (i < 0 || i >= pointCount())
    return false;
  x = m_points[i].x;
  y = m_points[i].y;
  return true;
}

bool CRoadSectionLine::getPoint(OdInt32 i, OdGePoint2d& point) const
{
  if (i < 0 || i >= pointCount())
    return false;
  point = m_points[i];
  return true;
}

// Keeps the first point in place and reverses the winding: with the first x at 3, a point at 5
// goes to 1. Points added afterwards are not mirrored, so it has to come after the last one.
void CRoadSectionLine::mirrorX()
{
  if (m_points.size() < 2)
    return;
  const double x0 = m_points[0].x;
  for (OdGePoint2d& p : m_points)
    p.x = 2.0 * x0 - p.x;
}

void CRoadSectionLine::assignFrom(const CRoadSectionLine& other)
{
  m_points = other.m_points;
  m_materialSlot = other.m_materialSlot;
}

void copySectionLines(OdArray<CRoadSectionLinePtr>& target, const OdArray<CRoadSectionLinePtr>& source)
{
  OdArray<CRoadSectionLinePtr> lines;
  lines.reserve(source.size());
  for (unsigned i = 0; i < source.size(); ++i)
  {
    // Reusing target's object means that whoever else holds that line sees the new points. A null
    // source line becomes an empty line with slot 0, so the result holds no nulls.
    CRoadSectionLinePtr line = i < target.size() && target[i] ? target[i] : std::make_shared<CRoadSectionLine>();
    line->assignFrom(source[i] ? *source[i] : CRoadSectionLine());
    lines.append(line);
  }
  target = lines;
}

// ---- CRoadSectionBlock

CRoadSectionBlock::CRoadSectionBlock(const CRoadSectionBlock& other)
{
  *this = other;
}

// The units per metre are not copied; the section manager sets them before it builds a block.
CRoadSectionBlock& CRoadSectionBlock::operator=(const CRoadSectionBlock& other)
{
  if (this == &other)
    return *this;
  m_name = other.m_name;
  copySectionLines(m_lines, other.m_lines);
  m_parameters = other.m_parameters;
  m_materialSlots = other.m_materialSlots;
  return *this;
}

// A block of no particular kind draws nothing and leaves the four points where they are, so the
// next block starts at the same place.
void CRoadSectionBlock::buildSection(OdGePoint2d&, OdGePoint2d&, OdGePoint2d&, OdGePoint2d&, const TPolyline*, bool)
{
}

// The line is listed while still empty, and the caller fills it through the shared pointer.
CRoadSectionLinePtr CRoadSectionBlock::createLine(OdInt32 materialSlot)
{
  CRoadSectionLinePtr line = std::make_shared<CRoadSectionLine>(materialSlot);
  m_lines.append(line);
  return line;
}

CRoadSectionLinePtr CRoadSectionBlock::getLine(OdInt32 i) const
{
  if (i < 0 || i >= lineCount())
    return CRoadSectionLinePtr();
  return m_lines[i];
}

bool CRoadSectionBlock::getParameterName(OdInt32 i, OdString& name) const
{
  if (i < 0 || i >= parameterCount())
  {
    // In this string class empty() clears the text; it is not a test.
    name.empty();
    return false;
  }
  name = m_parameters[i].name;
  return true;
}

bool CRoadSectionBlock::getParameterValue(OdInt32 i, double& value) const
{
  if (i < 0 || i >= parameterCount())
  {
    value = 0.0;
    return false;
  }
  value = m_parameters[i].value;
  return true;
}

bool CRoadSectionBlock::getParameterKind(OdInt32 i, OdInt32& kind) const
{
  if (i < 0 || i >= parameterCount())
    return false;
  kind = m_parameters[i].kind;
  return true;
}

bool CRoadSectionBlock::setParameterValue(OdInt32 i, double value)
{
  if (i < 0 || i >= parameterCount())
    return false;
  m_parameters[i].value = value;
  return true;
}

// The value is left untouched when the name is not found; param relies on this to return its 0.
bool CRoadSectionBlock::getParameter(const OdString& name, double& value) const
{
  for (const RoadSectionParameter& p : m_parameters)
  {
    if (p.name.iCompare(name) == 0)
    {
      value = p.value;
      return true;
    }
  }
  return false;
}

bool CRoadSectionBlock::setParameter(const OdString& name, double value)
{
  for (RoadSectionParameter& p : m_parameters)
  {
    if (p.name.iCompare(name) == 0)
    {
      p.value = value;
      return true;
    }
  }
  return false;
}

// Appends without looking for the name. A second parameter of the same name can be reached by
// index only, since the lookups by name stop at the first.
void CRoadSectionBlock::addParameter(const OdString& name, double value, OdInt32 kind)
{
  RoadSectionParameter p;
  p.name = name;
  p.value = value;
  p.kind = kind;
  m_parameters.append(p);
}

void CRoadSectionBlock::setMaterialSlot(OdInt32 i, OdInt32 materialSlot)
{
  if (i < 0)
    return;
  // Gaps are filled with 0, which is also what getMaterialSlot returns past the end. Setting index
  // 2 on an empty list gives 0, 0, slot.
  while (OdInt32(m_materialSlots.size()) <= i)
    m_materialSlots.append(0);
  m_materialSlots[i] = materialSlot;
}

OdInt32 CRoadSectionBlock::getMaterialSlot(OdInt32 i) const
{
  if (i < 0 || i >= OdInt32(m_materialSlots.size()))
    return 0;
  return m_materialSlots[i];
}

double CRoadSectionBlock::param(const OdChar* name) const
{
  double value = 0.0;
  getParameter(OdString(name), value);
  return value;
}

// The version is that of the manager's record, as a block has none of its own. A refused version
// leaves the block unchanged.
bool CRoadSectionBlock::dwgInFields(OdDbDwgFiler* filer, OdInt32 version)
{
  if (version > 2)
    return false;
  m_name = filer->rdString();
  m_parameters.clear();
  const OdInt16 count = filer->rdInt16();
  for (OdInt16 i = 0; i < count; ++i)
  {
    RoadSectionParameter p;
    p.name = filer->rdString();
    p.value = filer->rdDouble();
    // Records before version 2 have no kind word, and reading one would shift every field after
    // it. Their parameters become plain, so convertUnits leaves their values alone.
    p.kind = version >= 2 ? OdInt32(filer->rdInt16()) : OdInt32(RoadSectionParameter::kPlain);
    m_parameters.append(p);
  }
  m_materialSlots.clear();
  const OdInt16 slots = filer->rdInt16();
  for (OdInt16 i = 0; i < slots; ++i)
    m_materialSlots.append(filer->rdInt16());
  return true;
}

bool CRoadSectionBlock::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrString(m_name);
  filer->wrInt16(OdInt16(m_parameters.size()));
  for (const RoadSectionParameter& p : m_parameters)
  {
    filer->wrString(p.name);
    filer->wrDouble(p.value);
    // The kind is always written, so the manager's record has to carry version 2 or more.
    filer->wrInt16(OdInt16(p.kind));
  }
  filer->wrInt16(OdInt16(m_materialSlots.size()));
  for (OdInt32 slot : m_materialSlots)
    filer->wrInt16(OdInt16(slot));
  return true;
}

// ---- the six kinds

namespace {

// Each kind's parameters with their defaults, in the order a new block adds them.
struct KindParameter
{
  // The same code as blockType() of the class and the case in createBlock.
  OdInt32 blockType;
  const OdChar* name;
  double value;
  OdInt32 kind;
};

const KindParameter kKindParameters[] = {
  {1, kRoadWidthParameter, 6.0, RoadSectionParameter::kDistance},
  {1, OD_T("Thick"), 0.1, RoadSectionParameter::kDistance},
  {2, kRoadWidthParameter, 2.0, RoadSectionParameter::kDistance},
  {2, OD_T("Thick"), 0.3, RoadSectionParameter::kDistance},
  {3, kRoadWidthParameter, 0.6, RoadSectionParameter::kDistance},
  {3, OD_T("Depth"), 0.4, RoadSectionParameter::kDistance},
  {4, kRoadWidthParameter, 0.5, RoadSectionParameter::kDistance},
  {4, kRoadElevationParameter, 0.0, RoadSectionParameter::kDistance},
  {5, kRoadWidthParameter, 0.4, RoadSectionParameter::kDistance},
  {5, OD_T("Thick"), 0.1, RoadSectionParameter::kDistance},
  {6, kRoadWidthParameter, 0.2, RoadSectionParameter::kDistance},
  {6, OD_T("Slope"), 1.0, RoadSectionParameter::kPlain},
};

} // namespace

// Appends, so a second call would double the parameters. createBlock does not call it, which suits
// reading, where the parameters come from the record.
void CRoadSectionBlock::addKindParameters()
{
  for (const KindParameter& p : kKindParameters)
    if (p.blockType == blockType())
      addParameter(OdString(p.name), p.value, p.kind);
}

void CRoadWay_SectionBlock::buildSection(OdGePoint2d& leftAttach, OdGePoint2d& rightAttach, OdGePoint2d& leftOuter,
  OdGePoint2d& rightOuter, const TPolyline*, bool rightSide)
{
  const OdGePoint2d s = rightSide ? rightAttach : leftAttach;
  // Both attach points still coincide on the axis, so this is the first block to move them and it
  // lies across the axis, half its width on each side.
  const bool centred = IsEqual(leftAttach, rightAttach, 1e-10);
  CRoadSectionLinePtr line = createLine(getMaterialSlot(0));
  const double w = param(kRoadWidthParameter);
  const double t = param(OD_T("Thick"));
  if (centred)
  {
    const double h = w / 2.0;
    line->addPoint(s.x - h, s.y - t);
    line->addPoint(s.x + h, s.y - t);
    line->addPoint(s.x + h, s.y);
    line->addPoint(s.x - h, s.y);
    // The next blocks start at the bottom corners while the outer points take the top. With width
    // 6 and thickness 0.1 at elevation 10 the right attach is (3, 9.9), and a footpath 0.3 thick
    // rises from there to 10.2, which is 0.2 above the roadway.
    leftAttach = vertex(*line, 0);
    rightAttach = vertex(*line, 1);
    leftOuter = vertex(*line, 3);
    rightOuter = vertex(*line, 2);
    return;
  }
  // The box starts t below the attach point, so its top is level with that point.
  outwardBox(*line, OdGePoint2d(s.x, s.y - t), w, t, rightSide);
  (rightSide ? rightAttach : leftAttach) = vertex(*line, 1);
  (rightSide ? rightOuter : leftOuter) = vertex(*line, 2);
}

void CFootPath_SectionBlock::buildSection(OdGePoint2d& leftAttach, OdGePoint2d& rightAttach, OdGePoint2d& leftOuter,
  OdGePoint2d& rightOuter, const TPolyline*, bool rightSide)
{
  const OdGePoint2d s = rightSide ? rightAttach : leftAttach;
  CRoadSectionLinePtr line = createLine(getMaterialSlot(0));
  const double w = param(kRoadWidthParameter);
  const double t = param(OD_T("Thick"));
  outwardBox(*line, s, w, t, rightSide);
  setExit(vertex(*line, 2), rightSide, leftAttach, rightAttach, leftOuter, rightOuter);
}

void CGutter_SectionBlock::buildSection(OdGePoint2d& leftAttach, OdGePoint2d& rightAttach, OdGePoint2d& leftOuter,
  OdGePoint2d& rightOuter, const TPolyline*, bool rightSide)
{
  const OdGePoint2d s = rightSide ? rightAttach : leftAttach;
  CRoadSectionLinePtr line = createLine(getMaterialSlot(0));
  const double w = param(kRoadWidthParameter);
  const double d = param(OD_T("Depth"));
  // The lip on each side and the floor thickness are a tenth of the floor width. Width 0.6 and
  // depth 0.4 give e = 0.06 and a total of 0.6 + 2 * 0.4 + 2 * 0.06 = 1.52. The sides fall at 45
  // degrees because d is used both across and down.
  const double e = w / 10.0;
  line->addPoint(s.x, s.y);
  line->addPointRelative(e, 0.0);
  line->addPointRelative(d, -d);
  line->addPointRelative(w, 0.0);
  line->addPointRelative(d, d);
  line->addPointRelative(e, 0.0);
  line->addPointRelative(0.0, -(d + e));
  line->addPoint(s.x, s.y - (d + e));
  if (!rightSide)
    line->mirrorX();
  // Vertex 5 is the outer end of the far lip, at the elevation of the start, so a gutter moves the
  // section outwards only.
  setExit(vertex(*line, 5), rightSide, leftAttach, rightAttach, leftOuter, rightOuter);
}

void CWall_SectionBlock::buildSection(OdGePoint2d& leftAttach, OdGePoint2d& rightAttach, OdGePoint2d& leftOuter,
  OdGePoint2d& rightOuter, const TPolyline*, bool rightSide)
{
  const OdGePoint2d s = rightSide ? rightAttach : leftAttach;
  CRoadSectionLinePtr line = createLine(getMaterialSlot(0));
  const double w = param(kRoadWidthParameter);
  // The parameter is an elevation in the section, not a height. From an attach point at 9.9, 12
  // gives a wall of 2.1 upwards and 8 gives h = -1.9, a box from 8 to 9.9. Both leave at the given
  // elevation. The minimum height keeps the outline from collapsing to a line.
  double h = param(kRoadElevationParameter) - s.y;
  if (std::fabs(h) < metres(0.01))
    h = metres(0.01);
  // Below the attachment the box hangs down and leaves by its bottom corner.
  const bool below = h < 0.0;
  outwardBox(*line, below ? OdGePoint2d(s.x, s.y + h) : s, w, below ? -h : h, rightSide);
  setExit(vertex(*line, below ? 1 : 2), rightSide, leftAttach, rightAttach, leftOuter, rightOuter);
}

void CShoulder_SectionBlock::buildSection(OdGePoint2d& leftAttach, OdGePoint2d& rightAttach, OdGePoint2d& leftOuter,
  OdGePoint2d& rightOuter, const TPolyline*, bool rightSide)
{
  const OdGePoint2d s = rightSide ? rightAttach : leftAttach;
  CRoadSectionLinePtr line = createLine(getMaterialSlot(0));
  const double t = param(OD_T("Thick"));
  // The thickness is added to the width, so 0.4 and 0.1 give a box 0.5 wide.
  const double run = param(kRoadWidthParameter) + std::fabs(t);
  outwardBox(*line, s, run, t, rightSide);
  setExit(vertex(*line, 2), rightSide, leftAttach, rightAttach, leftOuter, rightOuter);
}

void CSideSlope_SectionBlock::buildSection(OdGePoint2d& leftAttach, OdGePoint2d& rightAttach, OdGePoint2d& leftOuter,
  OdGePoint2d& rightOuter, const TPolyline* terrainProfile, bool rightSide)
{
  // Without a terrain profile no outline is added and the attach points stay put.
  if (!terrainProfile)
    return;
  const OdGePoint2d s = rightSide ? rightAttach : leftAttach;
  const double sigma = rightSide ? 1.0 : -1.0;
  const double w = param(kRoadWidthParameter);
  const double sl = param(OD_T("Slope"));
  const OdGePoint2d p1(s.x + sigma * w, s.y);
  const double least = metres(0.05), depth = metres(0.2);
  const OdGePoint2d fallback(p1.x + sigma * least, p1.y - least);
  OdGePoint2d p2;
  // The slope meets the terrain within a kilometre, in every unit.
  const double reach = metres(1000.0);
  // The upward slope is tried first and the downward one only if it misses. rayHit sets p2 on a
  // hit only, so after two misses the fallback is needed.
  if (!rayHit(*terrainProfile, p1, slopeAngle(sl, true, rightSide), reach, p2) &&
      !rayHit(*terrainProfile, p1, slopeAngle(-sl, false, rightSide), reach, p2))
    p2 = fallback;
  // A terrain line running through p1 gives a slope of almost no length. The fallback replaces it
  // with a short piece 0.05 m out and 0.05 m down.
  if (distance2d(OdGePoint3d(p1.x, p1.y, 0.0), OdGePoint3d(p2.x, p2.y, 0.0)) < least)
    p2 = fallback;
  CRoadSectionLinePtr line = createLine(getMaterialSlot(0));
  line->addPoint(s.x, s.y);
  line->addPoint(p1.x, p1.y);
  line->addPoint(p2.x, p2.y);
  // The lower edge runs back 0.2 m under the upper one, which turns the slope line into a closed
  // band.
  line->addPoint(p2.x, p2.y - depth);
  line->addPoint(p1.x, p1.y - depth);
  line->addPoint(s.x, s.y - depth);
  setExit(p2, rightSide, leftAttach, rightAttach, leftOuter, rightOuter);
}
