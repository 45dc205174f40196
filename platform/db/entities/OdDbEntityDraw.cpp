// World draw of the standard entities: each hands its geometry to the
// geometry of the draw as the primitive closest to what it is; colour,
// layer, linetype, lineweight and transparency come from OdDbEntity's
// subSetAttributes.
#include "OdDb2dPolyline.h"
#include "OdDbAttribute.h"
#include "OdDbAttributeDefinition.h"
#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbCircle.h"
#include "OdDbEllipse.h"
#include "OdDbGeometricEntities.h"
#include "OdDbHatch.h"
#include "OdDbLine.h"
#include "OdDbMText.h"
#include "OdDbObjectIterator.h"
#include "OdDbPoint.h"
#include "OdDbPolyline.h"
#include "OdDbSolid.h"
#include "OdDbSpline.h"
#include "OdDbText.h"
#include "OdGeEllipArc3d.h"
#include "OdGeNurbCurve3d.h"
#include "OdGiGeometry.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"

#include <cmath>
#include <utility>

namespace
{
const double kTwoPi = 6.28318530717958647692;

// A lightweight-polyline view over copied vertex data, for pline().
class PolylineData : public OdGiPolyline
{
public:
  OdGePoint2dArray points;
  OdGeDoubleArray bulges;
  OdGeDoubleArray startWidths, endWidths;
  bool closed = false;
  OdGeVector3d unitNormal = OdGeVector3d::kZAxis;
  double elev = 0.0;
  double thick = 0.0;
  bool widths = false;

  void addRef() override {}
  void release() override {}
  unsigned int numVerts() const override { return points.size(); }
  bool isClosed() const override { return closed; }
  OdGeVector3d normal() const override { return unitNormal; }
  double elevation() const override { return elev; }
  void getPointAt(unsigned int index, OdGePoint2d& point) const override { point = points[index]; }
  double getBulgeAt(unsigned int index) const override { return index < bulges.size() ? bulges[index] : 0.0; }
  double thickness() const override { return thick; }
  bool hasWidth() const override { return widths; }
  void getWidthsAt(unsigned int index, double& startWidth, double& endWidth) const override
  {
    startWidth = index < startWidths.size() ? startWidths[index] : 0.0;
    endWidth = index < endWidths.size() ? endWidths[index] : 0.0;
  }
};

void drawText(OdGiWorldDraw* pWd, const OdGePoint3d& position, const OdGeVector3d& normal,
              const OdGeVector3d& direction, double height, double widthFactor, double oblique, const OdString& text)
{
  if (text.isEmpty())
    return;
  pWd->geometry().text(position, normal, direction, height, widthFactor, oblique, text);
}
} // namespace

bool OdDbLine::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const OdGePoint3d points[2] = {m_start, m_end};
  pWd->geometry().polyline(2, points, &m_normal);
  return true;
}

bool OdDbRay::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  pWd->geometry().ray(m_base, m_base + m_dir);
  return true;
}

bool OdDbXline::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  pWd->geometry().xline(m_base, m_base + m_dir);
  return true;
}

bool OdDbCircle::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  pWd->geometry().circle(m_center, m_radius, m_normal);
  return true;
}

bool OdDbArc::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  double sweep = std::fmod(m_endAngle - m_startAngle, kTwoPi);
  if (sweep <= 0.0)
    sweep += kTwoPi;
  pWd->geometry().circularArc(m_center, m_radius, m_normal, OdDbEntityGeom::ocsDirection(m_startAngle, m_normal),
                              sweep);
  return true;
}

bool OdDbEllipse::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  if (isNull())
    return true;
  OdGeEllipArc3d arc;
  makeGe(arc);
  pWd->geometry().ellipArc(arc);
  return true;
}

bool OdDbPoint::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const OdGePoint3d points[2] = {m_position, m_position};
  pWd->geometry().polyline(2, points, &m_normal);
  return true;
}

bool OdDbPolyline::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const unsigned int n = numVerts();
  if (n == 0)
    return true;
  PolylineData data;
  for (unsigned int i = 0; i < n; ++i)
  {
    OdGePoint2d p;
    getPointAt(i, p);
    data.points.append(p);
    data.bulges.append(getBulgeAt(i));
    double w0 = 0.0, w1 = 0.0;
    getWidthsAt(i, w0, w1);
    data.startWidths.append(w0);
    data.endWidths.append(w1);
  }
  data.closed = isClosed();
  data.unitNormal = m_normal;
  data.elev = m_elevation;
  data.thick = m_thickness;
  data.widths = hasWidth();
  pWd->geometry().pline(data);
  return true;
}

bool OdDb2dPolyline::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // Spline-fit polylines show their fit vertices; the frame's control vertices are not drawn.
  PolylineData data;
  for (OdDbObjectIteratorPtr it = vertexIterator(); !it->done(); it->step())
  {
    OdDb2dVertexPtr pVertex = OdDb2dVertex::cast(it->entity().get());
    if (pVertex.isNull() || pVertex->vertexType() == OdDb::k2dSplineCtlVertex)
      continue;
    const OdGePoint3d p = pVertex->position();
    data.points.append(OdGePoint2d(p.x, p.y));
    data.bulges.append(pVertex->bulge());
    data.startWidths.append(pVertex->startWidth());
    data.endWidths.append(pVertex->endWidth());
    if (pVertex->startWidth() != 0.0 || pVertex->endWidth() != 0.0)
      data.widths = true;
  }
  if (data.points.isEmpty())
    return true;
  data.closed = isClosed();
  data.unitNormal = normal();
  data.elev = elevation();
  data.thick = thickness();
  pWd->geometry().pline(data);
  return true;
}

bool OdDb3dPolyline::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  OdGePoint3dArray points;
  for (OdDbObjectIteratorPtr it = vertexIterator(); !it->done(); it->step())
  {
    OdDb3dPolylineVertexPtr pVertex = OdDb3dPolylineVertex::cast(it->entity().get());
    if (pVertex.isNull() || pVertex->vertexType() == OdDb::k3dControlVertex)
      continue;
    points.append(pVertex->position());
  }
  if (points.isEmpty())
    return true;
  if (isClosed() && points.size() > 2)
    points.append(points.first());
  pWd->geometry().polyline(OdInt32(points.size()), points.getPtr());
  return true;
}

bool OdDbSpline::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  if (m_controlPoints.isEmpty())
    return true;
  OdGeNurbCurve3d curve;
  makeGe(curve);
  pWd->geometry().nurbs(curve);
  return true;
}

bool OdDbSolid::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // The corners go 0, 1, 3, 2 round the outline; a triangle repeats its third.
  OdGePoint3d points[4] = {m_points[0], m_points[1], m_points[3], m_points[2]};
  const OdInt32 n = m_points[2].isEqualTo(m_points[3]) ? 3 : 4;
  if (n == 3)
    points[2] = m_points[2];
  pWd->subEntityTraits().setFillType(kOdGiFillAlways);
  pWd->geometry().polygon(n, points, &m_normal);
  return true;
}

bool OdDbFace::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const OdInt32 n = m_points[2].isEqualTo(m_points[3]) ? 3 : 4;
  const OdInt32 faceList[5] = {n, 0, 1, 2, 3};
  OdUInt8 visibility[4];
  for (OdInt32 i = 0; i < n; ++i)
    visibility[i] = (m_invisibleEdges & (1u << i)) ? OdUInt8(kOdGiInvisible) : OdUInt8(kOdGiVisible);
  if (n == 3)  // a triangle closes along edge 3 (edge 2 has no length)
    visibility[2] = (m_invisibleEdges & 0x8) ? OdUInt8(kOdGiInvisible) : OdUInt8(kOdGiVisible);
  OdGiEdgeData edgeData;
  edgeData.setVisibility(visibility);
  pWd->geometry().shell(n, m_points, n + 1, faceList, m_invisibleEdges ? &edgeData : nullptr);
  return true;
}

bool OdDbText::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  OdGeVector3d direction = OdDbEntityGeom::ocsDirection(m_rotation, m_normal);
  drawText(pWd, m_position, m_normal, direction, m_height, m_widthFactor, m_oblique, m_text);
  return true;
}

bool OdDbMText::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // One text primitive per line, the first baseline one text height below
  // the top of the box the attachment point places.
  const OdString plain = text();
  OdArray<OdString> lines;
  OdString current;
  for (int i = 0; i < plain.getLength(); ++i)
  {
    if (plain[i] == L'\n')
    {
      lines.append(current);
      current.empty();
    }
    else if (plain[i] != L'\r')
      current += plain[i];
  }
  lines.append(current);

  const double height = m_height;
  const double pitch = height * 5.0 / 3.0 * (lineSpacingFactor() > 0.0 ? lineSpacingFactor() : 1.0);
  const double w = m_width > 0.0 ? m_width : actualWidth();
  const double h = actualHeight();
  const OdGeVector3d x = m_direction, y = m_normal.crossProduct(m_direction);
  const int col = (m_attachment - 1) % 3, row = (m_attachment - 1) / 3;
  const OdGePoint3d topLeft = m_location - x * (w * col / 2.0) + y * (h * row / 2.0);
  for (unsigned int i = 0; i < lines.size(); ++i)
    drawText(pWd, topLeft - y * (height + pitch * i), m_normal, x, height, 1.0, 0.0, lines[i]);
  return true;
}

bool OdDbBlockReference::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::cast(blockTableRecord().openObject().get());
  if (!pBlock.isNull())
  {
    pWd->geometry().pushModelTransform(blockTransform());
    for (OdDbObjectIteratorPtr it = pBlock->newIterator(); !it->done(); it->step())
    {
      OdDbEntityPtr pEnt = it->entity();
      if (pEnt.isNull())
        continue;
      // Attribute definitions show through the attributes of the reference,
      // except constant ones, which have none.
      if (const OdDbAttributeDefinition* pDef = OdDbAttributeDefinition::cast(pEnt.get()).get())
        if (!pDef->isConstant() || pDef->isInvisible())
          continue;
      pWd->geometry().draw(pEnt.get());
    }
    pWd->geometry().popModelTransform();
  }
  // The attributes are in world coordinates already.
  for (OdDbObjectIteratorPtr it = attributeIterator(); !it->done(); it->step())
  {
    OdDbAttributePtr pAttr = OdDbAttribute::cast(it->entity().get());
    if (!pAttr.isNull() && !pAttr->isInvisible())
      pWd->geometry().draw(pAttr.get());
  }
  return true;
}

bool OdDbHatch::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  // One shell over every loop: the largest is the face, the others its
  // holes (whatever order the loops were given in).
  const OdGeMatrix3d toWcs = OdDbEntityGeom::ocsToWorld(m_normal);
  OdArray<const Loop*> order;
  for (const Loop& loop : m_loops)
    order.append(&loop);
  unsigned int outer = 0;
  for (unsigned int i = 1; i < order.size(); ++i)
    if (std::fabs(signedLoopArea(*order[i])) > std::fabs(signedLoopArea(*order[outer])))
      outer = i;
  if (outer != 0)
    std::swap(order[0], order[outer]);
  OdGePoint3dArray vertices;
  OdInt32Array faceList;
  for (const Loop* pLoop : order)
  {
    const Loop& loop = *pLoop;
    OdGePoint2dArray points;
    loopPoints(loop, points);
    OdGePoint2dArray clean;
    for (const OdGePoint2d& p : points)
      if (clean.isEmpty() || !clean.last().isEqualTo(p))
        clean.append(p);
    while (clean.size() > 1 && clean.last().isEqualTo(clean.first()))
      clean.removeLast();
    if (clean.size() < 3)
      continue;
    faceList.append(faceList.isEmpty() ? OdInt32(clean.size()) : -OdInt32(clean.size()));
    for (const OdGePoint2d& p : clean)
    {
      faceList.append(OdInt32(vertices.size()));
      vertices.append(toWcs * OdGePoint3d(p.x, p.y, m_elevation));
    }
  }
  if (faceList.isEmpty())
    return true;
  if (isSolidFill())
    pWd->subEntityTraits().setFillType(kOdGiFillAlways);
  pWd->geometry().shell(OdInt32(vertices.size()), vertices.getPtr(), OdInt32(faceList.size()), faceList.getPtr());
  return true;
}
