// Filing of hatches: DWG and DXF, their edges, loops, pattern and gradient.

#include "OdDbHatch.h"

#include "OdDbCircle.h"
#include "OdDbCurve.h"
#include "OdDbDatabase.h"
#include "OdDbDwgFields.h"
#include "OdDbPolyline.h"
#include "OdDbSpline.h"
#include "OdGeCircArc3d.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeMatrix3d.h"
#include "OdDbGeometricEntities.h"
#include "OdError.h"
#include "OdGeCircArc2d.h"
#include "OdGeCompositeCurve2d.h"
#include "OdGeNurbCurve2d.h"
#include "OdGeLineSeg2d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGePlane.h"

#include <cmath>
#include <map>
#include <cwctype>
#include <memory>
#include <mutex>

using namespace OdDbEntityFiling;

namespace
{
// 2: the pattern origin after the seed points; 3: the ids of each loop's curves;
// 4: a file's pixel size of 0 and whether its gradient's colours have indexes;
// 5: spline edges' fit points and end tangents.
const OdInt16 kHatchVersion = 5;
// The record version from which a spline edge carries fit data. writeEdge, readEdge and
// dwgOutFields all go by it, so a record is written and read with the same layout.
const OdInt16 kFitDataVersion = 5;
}

// ---- filing ---------------------------------------------------------------------------------

namespace
{
// Writes the type first, then just the fields that type uses. The order has to stay the one
// readEdge reads, since nothing in the record names the fields. The version must be the number
// dwgOutFields put at the head of the record, not the newest one.
void writeEdge(OdDbDwgFiler* pFiler, const OdDbHatchEdge& e, OdInt16 version)
{
  pFiler->wrInt16(OdInt16(e.type));
  switch (e.type)
  {
  case OdDbHatchEdge::kLine:
    pFiler->wrPoint2d(e.start);
    pFiler->wrPoint2d(e.end);
    break;
  case OdDbHatchEdge::kCirArc:
    pFiler->wrPoint2d(e.center);
    pFiler->wrDouble(e.radius);
    pFiler->wrDouble(e.startAngle);
    pFiler->wrDouble(e.endAngle);
    pFiler->wrBool(e.ccw);
    break;
  case OdDbHatchEdge::kEllArc:
    pFiler->wrPoint2d(e.center);
    pFiler->wrVector2d(e.majorAxis);
    pFiler->wrDouble(e.ratio);
    pFiler->wrDouble(e.startAngle);
    pFiler->wrDouble(e.endAngle);
    pFiler->wrBool(e.ccw);
    break;
  case OdDbHatchEdge::kSpline:
    pFiler->wrInt32(e.degree);
    pFiler->wrBool(e.rational);
    pFiler->wrBool(e.periodic);
    wrDoubleArray(pFiler, e.knots);
    wrPoint2dArray(pFiler, e.controlPoints);
    wrDoubleArray(pFiler, e.weights);
    // Records of version 3 and 4 end a spline here, where readEdge stops for them too. Writing
    // more would shift everything read after this edge.
    if (version < kFitDataVersion)
      break;
    wrPoint2dArray(pFiler, e.fitPoints);
    pFiler->wrVector2d(e.startTangent);
    pFiler->wrVector2d(e.endTangent);
    break;
  }
}

// Returns false on an unknown edge type, an unreadable array, inconsistent spline counts or a
// failed filer. The caller must then give up the record, because the position of the next edge is
// no longer known.
bool readEdge(OdDbDwgFiler* pFiler, OdDbHatchEdge& e, OdInt16 version)
{
  const OdInt16 type = pFiler->rdInt16();
  // Tested before the cast: a type such as 0 or 5 would match no case below, and its unread fields
  // would be taken for the next edge.
  if (type < OdDbHatchEdge::kLine || type > OdDbHatchEdge::kSpline)
  {
    pFiler->setError(eInvalidDrawing, OD_T("Unknown hatch edge type"));
    return false;
  }
  e.type = OdDbHatchEdge::Type(type);
  switch (e.type)
  {
  case OdDbHatchEdge::kLine:
    e.start = pFiler->rdPoint2d();
    e.end = pFiler->rdPoint2d();
    break;
  case OdDbHatchEdge::kCirArc:
    e.center = pFiler->rdPoint2d();
    e.radius = pFiler->rdDouble();
    e.startAngle = pFiler->rdDouble();
    e.endAngle = pFiler->rdDouble();
    e.ccw = pFiler->rdBool();
    break;
  case OdDbHatchEdge::kEllArc:
    e.center = pFiler->rdPoint2d();
    e.majorAxis = pFiler->rdVector2d();
    e.ratio = pFiler->rdDouble();
    e.startAngle = pFiler->rdDouble();
    e.endAngle = pFiler->rdDouble();
    e.ccw = pFiler->rdBool();
    break;
  case OdDbHatchEdge::kSpline:
    e.degree = pFiler->rdInt32();
    e.rational = pFiler->rdBool();
    e.periodic = pFiler->rdBool();
    if (!rdDoubleArray(pFiler, e.knots) || !rdPoint2dArray(pFiler, e.controlPoints) ||
        !rdDoubleArray(pFiler, e.weights))
      return false;
    // A spline needs one knot per control point plus degree + 1 more: a cubic with 4 control
    // points has 4 + 3 + 1 = 8 knots.
    if (e.degree < 1 || e.knots.size() != e.controlPoints.size() + e.degree + 1)
    {
      pFiler->setError(eInvalidDrawing, OD_T("Inconsistent spline edge in a hatch record"));
      return false;
    }
    if (version < kFitDataVersion)
      break;
    if (!rdPoint2dArray(pFiler, e.fitPoints))
      return false;
    e.startTangent = pFiler->rdVector2d();
    e.endTangent = pFiler->rdVector2d();
    break;
  }
  // The reads of points, numbers and flags return values, not a result, so a failure in one of
  // them shows up here through the filer's status.
  return pFiler->filerStatus() == eOk;
}
// A spline edge's fit points (97, 11) and the end tangents given (12, 13).
void writeFitData(OdDbDxfFiler* pFiler, const OdDbHatchEdge& e)
{
  // An edge without fit data writes no 97 here. The 97 that follows a loop's edges in dxfOutFields
  // is a different count, that of the loop's source objects.
  if (!e.hasFitData())
    return;
  pFiler->wrInt32(97, OdInt32(e.fitPoints.size()));
  for (const OdGePoint2d& p : e.fitPoints)
    pFiler->wrPoint2d(11, p);
  // A zero tangent stands for none given and is left out, so reading the data back finds none
  // given as well.
  if (e.startTangent.x != 0.0 || e.startTangent.y != 0.0)
    pFiler->wrVector2d(12, e.startTangent);
  if (e.endTangent.x != 0.0 || e.endTangent.y != 0.0)
    pFiler->wrVector2d(13, e.endTangent);
}
} // namespace

// One list serves both directions: dwgOutFields passes a const hatch with the writing helper,
// dwgInFields a changeable one with the reading helper. The order of the arguments is the order in
// the record, so moving or adding a field here changes the layout of records of each version.
template <class Self, class Io>
void OdDbHatch::fileFields(Self& self, const Io& io)
{
  io(odDbDwgCheckedEnum(self.m_style, kNormal, kIgnore, L"the hatch style"),
     odDbDwgCheckedEnum(self.m_objectType, kHatchObject, kGradientObject, L"the hatch object type"), self.m_associative,
     self.m_elevation, odDbDwgExtrusion(self.m_normal),
     odDbDwgCheckedEnum(self.m_patternType, kUserDefined, kCustomDefined, L"the pattern type"), self.m_patternName,
     self.m_patternAngle, self.m_patternScale, self.m_patternSpace, self.m_patternDouble);
}

// Picks the lowest version that can hold this hatch's data, then writes the fields in the order in
// which dwgInFields reads them.
void OdDbHatch::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  OdDbEntity::dwgOutFields(pFiler);
  // A hatch of none of these keeps the record it had before them.
  bool fitData = false;
  // One edge with fit data is enough to raise the whole record, as the version holds for all its
  // edges and not for one of them.
  for (const Loop& loop : m_loops)
    for (const OdDbHatchEdge& e : loop.edges)
      fitData = fitData || e.hasFitData();
  // Fit data counts here too: a version 5 record must also end with the two values of version 4,
  // because dwgInFields reads them from version 4 on.
  const bool fileSettings = fitData || m_filePixelSize != 1.0 || !m_gradientIndexes;
  // A plain hatch gets 3, one whose file gave a pixel size of 0 gets 4, and one with a fitted
  // spline edge gets 5 whatever its pixel size.
  const OdInt16 version = fitData ? kFitDataVersion : fileSettings ? OdInt16(4) : OdInt16(3);
  pFiler->wrInt16(version);
  fileFields(*this, OdDbDwgFieldsOut{pFiler});
  pFiler->wrInt32(OdInt32(m_pattern.size()));
  for (const OdHatchPatternLine& l : m_pattern)
  {
    pFiler->wrDouble(l.m_dLineAngle);
    pFiler->wrPoint2d(l.m_basePoint);
    pFiler->wrVector2d(l.m_patternOffset);
    wrDoubleArray(pFiler, l.m_dashes);
  }
  pFiler->wrInt16(m_gradientType);
  pFiler->wrString(m_gradientName);
  pFiler->wrDouble(m_gradientAngle);
  pFiler->wrDouble(m_gradientShift);
  pFiler->wrBool(m_gradientOneColor);
  pFiler->wrDouble(m_shadeTint);
  // One count serves both arrays, so m_gradientValues must be as long as m_gradientColors. Both
  // readers keep this by appending to the two together.
  pFiler->wrInt32(OdInt32(m_gradientColors.size()));
  for (unsigned int i = 0; i < m_gradientColors.size(); ++i)
  {
    m_gradientColors[i].dwgOut(pFiler);
    pFiler->wrDouble(m_gradientValues[i]);
  }
  m_background.dwgOut(pFiler);
  wrPoint2dArray(pFiler, m_seeds);
  pFiler->wrPoint2d(m_origin);
  pFiler->wrInt32(OdInt32(m_loops.size()));
  for (const Loop& loop : m_loops)
  {
    pFiler->wrInt32(loop.type);
    // The kPolyline bit alone decides which form follows, and the reader branches on the same bit
    // of the type just written. A loop's type must therefore agree with the arrays it fills.
    if (loop.type & kPolyline)
    {
      wrPoint2dArray(pFiler, loop.vertices);
      wrDoubleArray(pFiler, loop.bulges);
    }
    else
    {
      pFiler->wrInt32(OdInt32(loop.edges.size()));
      for (const OdDbHatchEdge& e : loop.edges)
        writeEdge(pFiler, e, version);
    }
    // The ids follow each loop in either form; a loop of plain geometry writes a count of 0. Soft
    // pointers refer to the curves without owning them.
    pFiler->wrInt32(OdInt32(loop.assocIds.size()));
    for (const OdDbObjectId& id : loop.assocIds)
      pFiler->wrSoftPointerId(id);
  }
  // The last two values stand at the very end, so a version 3 record simply stops before them.
  if (!fileSettings)
    return;
  pFiler->wrDouble(m_filePixelSize);
  pFiler->wrBool(m_gradientIndexes);
}

// Fills the members while it reads, so when it returns an error the fields read up to that point
// have already been replaced. Each count or array that cannot be read ends the reading at once.
OdResult OdDbHatch::dwgInFields(OdDbDwgFiler* pFiler)
{
  OdResult res = OdDbEntity::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  OdInt16 version = 0;
  if (!rdVersion(pFiler, kHatchVersion, OD_T("OdDbHatch"), version))
    return status(pFiler);
  fileFields(*this, OdDbDwgFieldsIn{pFiler});
  OdInt32 n = 0;
  if (!rdCount(pFiler, n))
    return status(pFiler);
  m_pattern.clear();
  for (OdInt32 i = 0; i < n; ++i)
  {
    OdHatchPatternLine l;
    l.m_dLineAngle = pFiler->rdDouble();
    l.m_basePoint = pFiler->rdPoint2d();
    l.m_patternOffset = pFiler->rdVector2d();
    if (!rdDoubleArray(pFiler, l.m_dashes))
      return status(pFiler);
    m_pattern.append(l);
  }
  // Filed outside fileFields, so its range is checked here by itself.
  m_gradientType =
      OdInt16(odDbCheckedEnum(pFiler->rdInt16(), kPreDefinedGradient, kUserDefinedGradient, L"the gradient type"));
  m_gradientName = pFiler->rdString();
  m_gradientAngle = pFiler->rdDouble();
  m_gradientShift = pFiler->rdDouble();
  m_gradientOneColor = pFiler->rdBool();
  m_shadeTint = pFiler->rdDouble();
  if (!rdCount(pFiler, n))
    return status(pFiler);
  m_gradientColors.clear();
  m_gradientValues.clear();
  for (OdInt32 i = 0; i < n; ++i)
  {
    OdCmColor c;
    c.dwgIn(pFiler);
    m_gradientColors.append(c);
    m_gradientValues.append(pFiler->rdDouble());
  }
  m_background.dwgIn(pFiler);
  if (!rdPoint2dArray(pFiler, m_seeds))
    return status(pFiler);
  // Version 1 records have no origin; they get the point a new hatch starts with.
  m_origin = version >= 2 ? pFiler->rdPoint2d() : OdGePoint2d();
  if (!rdCount(pFiler, n))
    return status(pFiler);
  m_loops.clear();
  for (OdInt32 i = 0; i < n; ++i)
  {
    Loop loop;
    loop.type = pFiler->rdInt32();
    if (loop.type & kPolyline)
    {
      if (!rdPoint2dArray(pFiler, loop.vertices) || !rdDoubleArray(pFiler, loop.bulges))
        return status(pFiler);
    }
    else
    {
      OdInt32 edges = 0;
      if (!rdCount(pFiler, edges))
        return status(pFiler);
      for (OdInt32 k = 0; k < edges; ++k)
      {
        OdDbHatchEdge e;
        // readEdge may return false while the filer's status is still eOk, so eInvalidDrawing
        // stands in and a refused edge does not end as a success.
        if (!readEdge(pFiler, e, version))
          return status(pFiler) != eOk ? status(pFiler) : eInvalidDrawing;
        loop.edges.append(e);
      }
    }
    // Loops of older records keep an empty id list, which is the state of a loop of plain
    // geometry.
    if (version >= 3)
    {
      OdInt32 ids = 0;
      if (!rdCount(pFiler, ids))
        return status(pFiler);
      for (OdInt32 k = 0; k < ids; ++k)
        loop.assocIds.append(pFiler->rdSoftPointerId());
    }
    m_loops.append(loop);
  }
  // The defaults 1.0 and true are the very values for which dwgOutFields leaves these two out, so
  // a version 3 record gives back the settings it was written with.
  m_filePixelSize = version >= 4 ? pFiler->rdDouble() : 1.0;
  m_gradientIndexes = version >= 4 ? pFiler->rdBool() : true;
  return status(pFiler);
}

// The order of the groups matters, because several codes are used more than once: 10 is the
// elevation, a loop's point or a seed point. dxfInFields tells them apart by position: the
// elevation comes first, the loops lie between 91 and 75, and the seed points follow 98.
void OdDbHatch::dxfOutFields(OdDbDxfFiler* pFiler) const
{
  OdDbEntity::dxfOutFields(pFiler);
  pFiler->wrSubclassMarker(OD_T("AcDbHatch"));
  pFiler->wrPoint3d(10, OdGePoint3d(0.0, 0.0, m_elevation));
  pFiler->wrVector3d(210, m_normal);
  pFiler->wrString(2, m_patternName);
  pFiler->wrInt16(70, OdInt16(isSolidFill() ? 1 : 0));
  pFiler->wrInt16(71, OdInt16(m_associative ? 1 : 0));
  // Opens the loop section for the reader, which hands each following group to DxfLoops until 75.
  pFiler->wrInt32(91, OdInt32(m_loops.size()));
  for (const Loop& loop : m_loops)
  {
    pFiler->wrInt32(92, loop.type);
    if (loop.type & kPolyline)
    {
      // Bulges are written for all vertices or for none. With bulges 0, 0.5, 0 each vertex gets
      // its 42; with three zeros the flag is 0 and no 42 is written, and the reader fills in
      // zeros.
      bool bulges = false;
      for (double b : loop.bulges)
        bulges = bulges || b != 0.0;
      pFiler->wrInt16(72, OdInt16(bulges ? 1 : 0));
      pFiler->wrInt16(73, 1);
      pFiler->wrInt32(93, OdInt32(loop.vertices.size()));
      for (unsigned int i = 0; i < loop.vertices.size(); ++i)
      {
        pFiler->wrPoint2d(10, loop.vertices[i]);
        if (bulges)
          pFiler->wrDouble(42, loop.bulges[i]);
      }
    }
    else
    {
      pFiler->wrInt32(93, OdInt32(loop.edges.size()));
      for (const OdDbHatchEdge& e : loop.edges)
      {
        // In an edge loop 72 is the edge's type, 1 to 4, and marks the start of the edge; in a
        // polyline loop the same code is the bulge flag.
        pFiler->wrInt16(72, OdInt16(e.type));
        switch (e.type)
        {
        case OdDbHatchEdge::kLine:
          pFiler->wrPoint2d(10, e.start);
          pFiler->wrPoint2d(11, e.end);
          break;
        case OdDbHatchEdge::kCirArc:
          pFiler->wrPoint2d(10, e.center);
          pFiler->wrDouble(40, e.radius);
          pFiler->wrAngle(50, e.startAngle);
          pFiler->wrAngle(51, e.endAngle);
          pFiler->wrInt16(73, OdInt16(e.ccw ? 1 : 0));
          break;
        case OdDbHatchEdge::kEllArc:
          pFiler->wrPoint2d(10, e.center);
          // The major axis is a vector from the centre, not a point on the ellipse. Code 40, the
          // radius of a circular arc, carries the axis ratio here.
          pFiler->wrVector2d(11, e.majorAxis);
          pFiler->wrDouble(40, e.ratio);
          pFiler->wrAngle(50, e.startAngle);
          pFiler->wrAngle(51, e.endAngle);
          pFiler->wrInt16(73, OdInt16(e.ccw ? 1 : 0));
          break;
        case OdDbHatchEdge::kSpline:
          pFiler->wrInt32(94, e.degree);
          pFiler->wrInt16(73, OdInt16(e.rational ? 1 : 0));
          pFiler->wrInt16(74, OdInt16(e.periodic ? 1 : 0));
          pFiler->wrInt32(95, OdInt32(e.knots.size()));
          pFiler->wrInt32(96, OdInt32(e.controlPoints.size()));
          for (double k : e.knots)
            pFiler->wrDouble(40, k);
          for (unsigned int i = 0; i < e.controlPoints.size(); ++i)
          {
            pFiler->wrPoint2d(10, e.controlPoints[i]);
            if (e.rational)
              pFiler->wrDouble(42, e.weights[i]);
          }
          writeFitData(pFiler, e);
          break;
        }
      }
    }
    // Zero source objects for this loop: the curve ids go into the DWG record but not into the DXF
    // data, so a loop read back has none.
    pFiler->wrInt32(97, 0);
  }
  pFiler->wrInt16(75, m_style);
  pFiler->wrInt16(76, m_patternType);
  // A solid fill of a file that gives a pattern too keeps it.
  if (!isSolidFill() || !m_pattern.isEmpty() || m_patternAngle != 0.0 || m_patternScale != 1.0)
  {
    pFiler->wrAngle(52, m_patternAngle);
    pFiler->wrDouble(41, m_patternScale);
    pFiler->wrInt16(77, OdInt16(m_patternDouble ? 1 : 0));
    // These lines come with the hatch's angle and scale applied, unlike those in m_pattern. That
    // is why reading has to turn them back through unturnPatternLines.
    const int defs = numPatternDefinitions();
    pFiler->wrInt16(78, OdInt16(defs));
    for (int i = 0; i < defs; ++i)
    {
      double angle, bx, by, ox, oy;
      OdGeDoubleArray dashes;
      getPatternDefinitionAt(i, angle, bx, by, ox, oy, dashes);
      pFiler->wrAngle(53, angle);
      pFiler->wrDouble(43, bx);
      pFiler->wrDouble(44, by);
      pFiler->wrDouble(45, ox);
      pFiler->wrDouble(46, oy);
      pFiler->wrInt16(79, OdInt16(dashes.size()));
      for (double d : dashes)
        pFiler->wrDouble(49, d);
    }
  }
  // With the default pixel size of 1.0 this writes the spacing, say 3.0. When the file gave 0, it
  // writes that 0 again, and the spacing does not appear in the data.
  pFiler->wrDouble(47, m_filePixelSize > 0.0 ? m_patternSpace : m_filePixelSize);
  pFiler->wrInt32(98, OdInt32(m_seeds.size()));
  for (const OdGePoint2d& p : m_seeds)
    pFiler->wrPoint2d(10, p);
  pFiler->wrInt32(450, m_objectType == kGradientObject ? 1 : 0);
  pFiler->wrInt32(451, 0);
  pFiler->wrInt32(452, m_gradientOneColor ? 1 : 0);
  pFiler->wrInt32(453, OdInt32(m_gradientColors.size()));
  for (unsigned int i = 0; i < m_gradientColors.size(); ++i)
  {
    // The value has to come before its colour, since the reader starts a new colour at each 463
    // and gives the colour codes after it to that one.
    pFiler->wrDouble(463, m_gradientValues[i]);
    const OdCmColor& c = m_gradientColors[i];
    // Colours a file gave without indexes go out as 421 alone. The mask keeps the three colour
    // bytes and drops the top one: 0xC2102030 becomes 0x102030.
    if (m_gradientIndexes || !c.isByColor())
      c.dxfOut(pFiler, 1);
    else
      pFiler->wrInt32(421, OdInt32(c.color() & 0xFFFFFF));
  }
  pFiler->wrInt32(454, m_gradientType);
  pFiler->wrAngle(460, m_gradientAngle);
  pFiler->wrDouble(461, m_gradientShift);
  pFiler->wrDouble(462, m_shadeTint);
  pFiler->wrString(470, m_gradientName);
}

// The loops of the DXF form: 92 starts one; a polyline loop lists its
// vertices (10) and bulges (42), an edge loop its edges, each started by its
// type (72).
struct OdDbHatch::DxfLoops
{
  // Collected apart from the hatch's own loops, which dxfInFields replaces after fitSplines and
  // splinesValid have passed.
  OdArray<Loop> loops;

  // Takes one group of the loop section and adds it to the loop or edge begun last. An edge type
  // outside 1 to 4 is the one thing refused with eInvalidInput; groups it has no use for are
  // passed over with eOk.
  OdResult item(OdDbDxfFiler* pFiler, int code)
  {
    if (code == 92)
    {
      loops.append(Loop());
      loops.last().type = pFiler->rdInt32();
      header = true;
      return eOk;
    }
    // Groups ahead of the first 92 belong to no loop and are dropped; this also protects the call
    // of last() below.
    if (loops.isEmpty())
      return eOk;
    Loop& loop = loops.last();
    // 97 is also the count of a spline's fit points. It can be skipped in both roles, because the
    // fit points are gathered one by one from their 11 groups.
    if (code == 97 || code == 330)
      return eOk;  // the source objects are not kept
    if (loop.type & kPolyline)
    {
      polylineItem(pFiler, code, loop);
      return eOk;
    }
    // The edge count sets no limit, as edges are counted by their 72 groups. It just marks that a
    // 72 from here on starts an edge.
    if (code == 93)
    {
      header = false;
      return eOk;
    }
    if (code == 72 && !header)
    {
      const OdInt16 type = pFiler->rdInt16();
      if (type < OdDbHatchEdge::kLine || type > OdDbHatchEdge::kSpline)
        return eInvalidInput;
      OdDbHatchEdge edge;
      edge.type = OdDbHatchEdge::Type(type);
      loop.edges.append(edge);
      return eOk;
    }
    if (!loop.edges.isEmpty())
      edgeItem(pFiler, code, loop.edges.last());
    return eOk;
  }

  // A spline edge of fit points alone: its control points fitted through
  // them (a bounded number, as a spline's).
  OdResult fitSplines()
  {
    // Runs after the whole section has been read, when it is known whether an edge got control
    // points as well.
    for (auto& f : fitEdges)
    {
      OdDbHatchEdge& e = loops[f.first.first].edges[f.first.second];
      e.fitPoints.clear();
      for (const OdGePoint3d& p : f.second.points)
        e.fitPoints.append(OdGePoint2d(p.x, p.y));
      e.startTangent = f.second.startTangent.convert2d();
      e.endTangent = f.second.endTangent.convert2d();
      // Control points from the file win and the fit points are merely kept beside them. An edge
      // with a single fit point, or over 1000, is not fitted; if it has no knots either,
      // splinesValid refuses it, as 0 knots is not 0 + degree + 1.
      if (!e.controlPoints.isEmpty() || f.second.points.size() < 2 || f.second.points.size() > 1000)
        continue;
      OdDbSplinePtr pFit = OdDbSpline::createObject();
      int degree = 3;
      bool rational = false, closed = false, periodic = false;
      OdGePoint3dArray ctrl;
      OdGeDoubleArray knots, weights;
      double ctrlTol = 0.0, knotTol = 0.0;
      // A degree below 1 from the file is raised to 1 for the fitting. The degree actually reached
      // is taken back from the fitted spline.
      if (pFit->setFitData(f.second.points, std::max(e.degree, 1), 0.0, f.second.startTangent,
                           f.second.endTangent) != eOk ||
          pFit->getNurbsData(degree, rational, closed, periodic, ctrl, knots, weights, ctrlTol, knotTol) != eOk)
        return eInvalidInput;
      e.degree = degree;
      // The fitted curve replaces all that describes the spline. Knots or weights left from the
      // file would not match the number of new control points.
      e.rational = false;
      e.periodic = false;
      e.knots = knots;
      e.weights.clear();
      e.controlPoints.clear();
      for (const OdGePoint3d& c : ctrl)
        e.controlPoints.append(OdGePoint2d(c.x, c.y));
    }
    return eOk;
  }

  // Every spline edge as the drawing file's reader checks it.
  bool splinesValid() const
  {
    // A quadratic edge with 3 control points needs 3 + 2 + 1 = 6 knots, and either no weights or
    // 3. The degree is tested first, so a negative one never reaches the unsigned conversion.
    for (const Loop& loop : loops)
      for (const OdDbHatchEdge& e : loop.edges)
        if (e.type == OdDbHatchEdge::kSpline &&
            (e.degree < 1 || e.knots.size() != e.controlPoints.size() + OdUInt32(e.degree) + 1 ||
             (!e.weights.isEmpty() && e.weights.size() != e.controlPoints.size())))
          return false;
    return true;
  }

private:
  // Spline edges given by fit points (other writers leave the control
  // points out), by loop and edge, with their end tangents.
  struct FitEdge
  {
    // Kept in space with z = 0, because the spline used for the fitting takes 3D points;
    // fitSplines drops z again.
    OdGePoint3dArray points;
    OdGeVector3d startTangent, endTangent;
  };
  // Keyed by the positions of loop and edge rather than by pointers, since appending to either
  // array may move its elements.
  std::map<std::pair<OdUInt32, OdUInt32>, FitEdge> fitEdges;
  // True from a loop's 92 to its 93. While it holds, a 72 in an edge loop is not taken for an edge
  // type.
  bool header = false;
  OdGePoint3d p;

  // Creates the entry at the first fit point or tangent of the current edge. An edge must exist,
  // or the unsigned size minus 1 would wrap; item ensures this by calling edgeItem only with an
  // edge at hand.
  FitEdge& fitEdge() { return fitEdges[std::make_pair(loops.size() - 1, loops.last().edges.size() - 1)]; }

  // Each vertex brings a bulge of 0 that a following 42 overwrites, so both arrays keep the same
  // length even when the file gives no bulges or just some.
  void polylineItem(OdDbDxfFiler* pFiler, int code, Loop& loop)
  {
    if (code == 10)
    {
      pFiler->rdPoint3d(p);
      loop.vertices.append(OdGePoint2d(p.x, p.y));
      loop.bulges.append(0.0);
    }
    else if (code == 42 && !loop.bulges.isEmpty())
      loop.bulges.last() = pFiler->rdDouble();
  }

  // The meaning of a code depends on the edge's type, so the type from 72 has to be set before.
  // For example, 40 is a radius for a circular arc, a ratio for an elliptical one and one more
  // knot for a spline.
  void edgeItem(OdDbDxfFiler* pFiler, int code, OdDbHatchEdge& e)
  {
    switch (code)
    {
    case 10:
      pFiler->rdPoint3d(p);
      if (e.type == OdDbHatchEdge::kLine)
        e.start = OdGePoint2d(p.x, p.y);
      else if (e.type == OdDbHatchEdge::kSpline)
        e.controlPoints.append(OdGePoint2d(p.x, p.y));
      else
        e.center = OdGePoint2d(p.x, p.y);
      break;
    case 11:
      pFiler->rdPoint3d(p);
      if (e.type == OdDbHatchEdge::kLine)
        e.end = OdGePoint2d(p.x, p.y);
      else if (e.type == OdDbHatchEdge::kEllArc)
        e.majorAxis = OdGeVector2d(p.x, p.y);
      else if (e.type == OdDbHatchEdge::kSpline)
        fitEdge().points.append(OdGePoint3d(p.x, p.y, 0.0));
      break;
    case 12:
    case 13:
      pFiler->rdPoint3d(p);
      if (e.type == OdDbHatchEdge::kSpline)
        (code == 12 ? fitEdge().startTangent : fitEdge().endTangent) = OdGeVector3d(p.x, p.y, 0.0);
      break;
    case 40:
      if (e.type == OdDbHatchEdge::kCirArc)
        e.radius = pFiler->rdDouble();
      else if (e.type == OdDbHatchEdge::kEllArc)
        e.ratio = pFiler->rdDouble();
      else if (e.type == OdDbHatchEdge::kSpline)
        e.knots.append(pFiler->rdDouble());
      break;
    case 42:
      if (e.type == OdDbHatchEdge::kSpline)
        e.weights.append(pFiler->rdDouble());
      break;
    case 50: e.startAngle = pFiler->rdAngle(); break;
    case 51: e.endAngle = pFiler->rdAngle(); break;
    // A spline uses 73 for its rational flag; for arcs the same code tells whether they run
    // counter-clockwise.
    case 73:
      if (e.type == OdDbHatchEdge::kSpline)
        e.rational = pFiler->rdInt16() != 0;
      else
        e.ccw = pFiler->rdInt16() != 0;
      break;
    case 74: e.periodic = pFiler->rdInt16() != 0; break;
    case 94: e.degree = pFiler->rdInt32(); break;
    default: break;
    }
  }
};

namespace
{
// A pattern line's item of the DXF form (53 starts a line).
void readPatternLineItem(OdDbDxfFiler* pFiler, int code, OdHatchPattern& lines)
{
  if (code == 53)
  {
    lines.append(OdHatchPatternLine());
    lines.last().m_dLineAngle = pFiler->rdAngle();
    return;
  }
  // Read before the test for a line, so the value is consumed even when no 53 has started one.
  const double v = pFiler->rdDouble();
  if (lines.isEmpty())
    return;
  OdHatchPatternLine& l = lines.last();
  if (code == 43)
    l.m_basePoint.x = v;
  else if (code == 44)
    l.m_basePoint.y = v;
  else if (code == 45)
    l.m_patternOffset.x = v;
  else if (code == 46)
    l.m_patternOffset.y = v;
  else
    l.m_dashes.append(v);
}

// The file's lines are the definition at the hatch's angle and scale (the
// offsets in the lines' own axes turned to the line's angle): the definition
// itself is them turned back and unscaled.
void unturnPatternLines(OdHatchPattern& lines, double angle, double scale)
{
  // The base point is turned by minus the hatch's angle and divided by the scale: at 90 degrees
  // and scale 2, (0, 4) becomes (2, 0). The scale must not be zero; dxfInFields has checked that
  // it is positive.
  const double c = std::cos(angle), sn = std::sin(angle);
  for (OdHatchPatternLine& l : lines)
  {
    const OdGePoint2d b = l.m_basePoint;
    l.m_basePoint.set((b.x * c + b.y * sn) / scale, (-b.x * sn + b.y * c) / scale);
    const double lc = std::cos(l.m_dLineAngle), ls = std::sin(l.m_dLineAngle);
    const OdGeVector2d o = l.m_patternOffset;
    // Uses the line's angle as the file gives it, so it must come before the hatch's angle is
    // taken off below. At a line angle of 90 degrees and scale 1, the offset (-3, 0) becomes (0,
    // 3) in the line's own axes.
    l.m_patternOffset.set((o.x * lc + o.y * ls) / scale, (-o.x * ls + o.y * lc) / scale);
    l.m_dLineAngle -= angle;
    for (double& d : l.m_dashes)
      d /= scale;
  }
}

// Without lines in the file, the pattern of the drawing's measurement (else
// the other's). A pattern known by neither (other programs bring patterns of
// their own) leaves the hatch its name, written back so, without lines to draw.
void namedPattern(OdDbDxfFiler* pFiler, OdInt16 type, const OdString& name, OdHatchPattern& pattern)
{
  // A user-defined pattern has no definition to look up, so the caller's pattern stays as it was
  // passed in.
  if (type == OdDbHatch::kUserDefined)
    return;
  OdDbDatabase* pDb = pFiler->database();
  const OdDb::MeasurementValue measurement = pDb ? OdDb::MeasurementValue(pDb->getMEASUREMENT()) : OdDb::kEnglish;
  OdHatchPatternManager& patterns = OdHatchPatternManager::instance();
  const OdDbHatch::HatchPatternType kind = OdDbHatch::HatchPatternType(type);
  // The second lookup asks for the English definition. Its result is not tested, since a name that
  // is not found is no error here.
  if (patterns.retrievePattern(kind, name, measurement, pattern) != eOk)
    patterns.retrievePattern(kind, name, OdDb::kEnglish, pattern);
}

// A gradient's colours as DXF gives them: their count (453), then each its
// value (463) and colour (63 index, 421 true colour, 431 name).
struct DxfGradientColors
{
  OdCmColorArray colors;
  OdGeDoubleArray values;
  // given tells a file that lists no gradient from one that lists zero colours: without a 453 the
  // hatch keeps the colours it has.
  bool given = false, indexes = false;

  // Returns true when the code belonged to the gradient's colours, so dxfInFields goes no further
  // with it.
  bool item(OdDbDxfFiler* pFiler, int code)
  {
    switch (code)
    {
    case 453: given = true; return true;
    // Starts a pair; value and colour are appended together so the arrays stay equally long, even
    // if no colour code follows.
    case 463:
      values.append(pFiler->rdDouble());
      colors.append(OdCmColor());
      return true;
    case 63:
    case 421:
    case 431:
      // A single 63 among the colours sets this for the whole gradient, and dxfOutFields then
      // writes indexes for all of them.
      indexes = indexes || code == 63;
      if (!colors.isEmpty())
        colors.last().dxfIn(pFiler, 1);
      return true;
    default: return false;
    }
  }
};
} // namespace

// Reads into locals that start with the hatch's present values, so a property missing from the
// data keeps its value. The ranges are checked after the section has been read, before the
// properties are taken over.
OdResult OdDbHatch::dxfInFields(OdDbDxfFiler* pFiler)
{
  OdResult res = OdDbEntity::dxfInFields(pFiler);
  if (res != eOk)
    return res;
  OdGePoint3d elev(0.0, 0.0, m_elevation);
  OdGeVector3d normal = m_normal;
  OdString name = m_patternName, gradName = m_gradientName;
  OdInt16 assoc = m_associative ? 1 : 0, style = m_style, patType = m_patternType, dbl = m_patternDouble ? 1 : 0;
  OdInt32 gradient = m_objectType == kGradientObject ? 1 : 0, oneColor = m_gradientOneColor ? 1 : 0,
          gradType = m_gradientType;
  double angle = m_patternAngle, scale = m_patternScale, space = m_patternSpace, gAngle = m_gradientAngle,
         gShift = m_gradientShift, tint = m_shadeTint;
  // Loop, pattern line and seed items repeat codes of the own fields: the
  // section before 91 and from 75 on holds the properties.
  bool inLoops = false, sawElevation = false, inSeeds = false;
  double pixelSize = m_filePixelSize;
  bool solid = false;  // the solid fill flag, which another writer may give with a pattern name of its own
  OdGePoint2dArray seeds = m_seeds;
  DxfGradientColors colors;
  DxfLoops loops;
  // The pattern's lines as the file gives them (at the hatch's angle and scale).
  OdHatchPattern fileLines;
  res = rdDxfSection(pFiler, OD_T("AcDbHatch"), [&](int code) {
    if (code == 91)
    {
      inLoops = true;
      loops.loops.clear();
      return eOk;
    }
    // Has to be tested ahead of the loop branch, which would otherwise take the 75 for itself and
    // never end the loop section.
    if (code == 75)
    {
      inLoops = false;
      style = pFiler->rdInt16();
      return eOk;
    }
    if (inLoops)
      return loops.item(pFiler, code);
    if (colors.item(pFiler, code))
      return eOk;
    switch (code)
    {
    // The first 10 outside the loops is the elevation point, of which just z is used later. After
    // 98 each 10 is a seed point, and any other is ignored.
    case 10:
      if (inSeeds)
      {
        seeds.append(OdGePoint2d());
        pFiler->rdPoint2d(seeds.last());
      }
      else if (!sawElevation)
        pFiler->rdPoint3d(elev);
      sawElevation = true;
      break;
    case 98:
      inSeeds = true;
      // The list in the file replaces the present seed points rather than adding to them.
      seeds.clear();
      break;
    case 210: pFiler->rdVector3d(normal); break;
    case 2: name = pFiler->rdString(); break;
    case 70: solid = pFiler->rdInt16() == 1; break;
    case 71: assoc = pFiler->rdInt16(); break;
    case 76: patType = pFiler->rdInt16(); break;
    case 52: angle = pFiler->rdAngle(); break;
    case 41: scale = pFiler->rdDouble(); break;
    case 47:
    {
      // Other writers give 0 (the pixel size is theirs to choose): the spacing stays.
      const double v = pFiler->rdDouble();
      // A 47 of 0.25 sets the spacing to 0.25 and the pixel size to 1.0. A 47 of 0 leaves the
      // spacing alone and is remembered as 0, for dxfOutFields to write again.
      if (v > 0.0)
        space = v;
      pixelSize = v > 0.0 ? 1.0 : v;
      break;
    }
    case 78: fileLines.clear(); break;
    case 53:
    case 43:
    case 44:
    case 45:
    case 46:
    case 49: readPatternLineItem(pFiler, code, fileLines); break;
    case 77: dbl = pFiler->rdInt16(); break;
    case 450: gradient = pFiler->rdInt32(); break;
    case 452: oneColor = pFiler->rdInt32(); break;
    case 454: gradType = pFiler->rdInt32(); break;
    case 460: gAngle = pFiler->rdAngle(); break;
    case 461: gShift = pFiler->rdDouble(); break;
    case 462: tint = pFiler->rdDouble(); break;
    case 470: gradName = pFiler->rdString(); break;
    default: break;
    }
    return eOk;
  });
  if (res != eOk)
    return res;
  // Written as !(x > 0.0) so that a NaN is refused along with zero and negative values. The scale
  // is a divisor below, and a zero normal has no direction to normalise.
  if (normal.isZeroLength() || !(scale > 0.0) || !(space > 0.0) || style < 0 || style > 2 || patType < 0 ||
      patType > 2 || gradType < kPreDefinedGradient || gradType > kUserDefinedGradient)
    return eInvalidInput;
  if (solid && !gradient && patType == kPreDefined)
    name = OD_T("SOLID");
  // Lines from the file take precedence over the pattern manager's definition of the same name, so
  // a pattern the manager does not know still keeps its lines.
  if (patType != kUserDefined && !fileLines.isEmpty())
  {
    unturnPatternLines(fileLines, angle, scale);
    m_pattern = fileLines;
  }
  else if (name.iCompare(m_patternName) != 0 || patType != m_patternType)
  {
    // Reached when the name, in any case, or the type differs from the hatch's present one;
    // otherwise the present definition stays. The comparison needs the old members, so they are
    // assigned further down. For a user-defined pattern the result is an empty definition.
    OdHatchPattern pattern;
    namedPattern(pFiler, patType, name, pattern);
    m_pattern = pattern;
  }
  // The fitting must come first: it supplies the knots and control points of edges given by fit
  // points alone, which the count check would otherwise refuse.
  if (loops.fitSplines() != eOk || !loops.splinesValid())
    return eInvalidInput;
  m_loops = loops.loops;
  m_elevation = elev.z;
  // Stored with unit length, whatever length the file gave.
  m_normal = normal.normal();
  m_patternName = name;
  m_patternType = patType;
  m_associative = assoc != 0;
  m_style = style;
  m_patternAngle = angle;
  m_patternScale = scale;
  m_patternSpace = space;
  m_filePixelSize = pixelSize;
  m_seeds = seeds;
  // Colours, values and the index setting change together or not at all.
  if (colors.given)
  {
    m_gradientColors = colors.colors;
    m_gradientValues = colors.values;
    m_gradientIndexes = colors.indexes;
  }
  m_patternDouble = dbl != 0;
  m_objectType = OdInt16(gradient ? kGradientObject : kHatchObject);
  m_gradientOneColor = oneColor != 0;
  m_gradientType = OdInt16(gradType);
  m_gradientAngle = gAngle;
  m_gradientShift = gShift;
  m_shadeTint = tint;
  m_gradientName = gradName;
  return eOk;
}
