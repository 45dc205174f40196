// Reading a DXF file: the common circles, arcs, texts, polylines, points,
// solids and faces read directly from their records, as their classes read them from their items.
// Each takes its groups in the order writers put them; a record with any
// other group (or a value its class would refuse or the reading would
// repair) is read the general way.
#include "OdDbDxfReader.h"

#include "entities/OdDbCircle.h"
#include "entities/OdDbFace.h"
#include "entities/OdDbGeometricEntities.h"
#include "entities/OdDbPoint.h"
#include "entities/OdDbPolyline.h"
#include "entities/OdDbSolid.h"
#include "entities/OdDbText.h"

namespace OdDbDxfReading
{
// The groups of a record from t on, each taken where it is of the code
// wanted; a value of a code is taken where it comes next (absent: true,
// the value kept), false where it is no value its filer reads.
struct DxfReader::PlainGroups
{
  const Tag* t;
  const Tag* end;

  bool at(int code) const { return t < end && t->code() == code; }
  bool done() const { return t == end; }
  bool marker(std::string_view name)
  {
    if (!at(100) || trimmed(t->value()) != name)
      return false;
    ++t;
    return true;
  }
  bool real(int code, double& v, double limit = HUGE_VAL)
  {
    if (!at(code))
      return true;
    double r = 0.0;
    if (!realOf(*t, r) || !std::isfinite(r) || std::fabs(r) > limit)
      return false;
    v = r;
    ++t;
    return true;
  }
  bool given(int code, double& v, double limit = HUGE_VAL) { return at(code) && real(code, v, limit); }
  // In degrees, as the reader's filer turns it into radians.
  bool angle(int code, double& v)
  {
    double degrees = 0.0;
    if (!at(code))
      return true;
    if (!real(code, degrees))
      return false;
    v = degrees * (3.14159265358979323846 / 180.0);
    return true;
  }
  // Three coordinates in a row.
  bool point(int code, OdGePoint3d& p)
  {
    if (!at(code))
      return true;
    double v[3];
    for (int k = 0; k < 3; ++k)
      if (!given(code + 10 * k, v[k], kOdDbMaxCoordinate))
        return false;
    p.set(v[0], v[1], v[2]);
    return true;
  }
  bool vector(int code, OdGeVector3d& n)
  {
    OdGePoint3d p(n.x, n.y, n.z);
    if (!point(code, p))
      return false;
    n.set(p.x, p.y, p.z);
    return true;
  }
  // A plain integer in [0, most].
  bool integer(int code, OdInt64& v, OdInt64 most)
  {
    if (!at(code))
      return true;
    OdInt64 i = 0;
    if (!integerOf(*t, i) || i < 0 || i > most)
      return false;
    v = i;
    ++t;
    return true;
  }
};

// The common entity read directly: its head (a handle, an owner, a layer)
// then its class' sections; false, the entity left as it was, for any other.
bool DxfReader::readPlainEntity(const Record& r, OdDbEntity* pEnt, const OdDbObjectId& layer)
{
  if (!m_plainEntities)
    return false;
  const OdRxClass* pClass = pEnt->isA();
  OdDbCircularCurve* pCurve = pClass == OdDbCircle::desc() || pClass == OdDbArc::desc()
                                  ? static_cast<OdDbCircularCurve*>(pEnt)
                                  : nullptr;
  OdDbText* pText = pClass == OdDbText::desc() ? static_cast<OdDbText*>(pEnt) : nullptr;
  OdDbPolyline* pPolyline = pClass == OdDbPolyline::desc() ? static_cast<OdDbPolyline*>(pEnt) : nullptr;
  const bool corners = pClass == OdDbPoint::desc() || pClass == OdDbSolid::desc() || pClass == OdDbFace::desc();
  if (!pCurve && !pText && !pPolyline && !corners)
    return false;
  PlainGroups g{r.begin + 1, r.end};
  takeGroup(g.t, g.end, 5);
  takeGroup(g.t, g.end, 330);
  if (!g.marker("AcDbEntity") || !g.at(8) || pEnt->setLayer(layer, false, true) != eOk)
    return false;
  ++g.t;  // the layer's name, found already
  return pCurve      ? plainCircular(g, pCurve, pClass == OdDbArc::desc())
         : pText     ? plainText(g, pText)
         : pPolyline ? plainPolyline(g, pPolyline)
                     : plainCorners(g, pEnt);
}

bool DxfReader::plainCircular(PlainGroups& g, OdDbCircularCurve* pCurve, bool arc)
{
  double thickness = pCurve->thickness(), radius = 0.0;
  OdGePoint3d center;
  OdGeVector3d normal = pCurve->normal();
  if (!g.marker("AcDbCircle") || !g.real(39, thickness) || !g.at(10) || !g.point(10, center) ||
      !g.given(40, radius) || !g.vector(210, normal) || !(radius > 0.0) || normal.isZeroLength())
    return false;
  double start = 0.0, end = 0.0;
  if (arc)
  {
    OdDbArc* pArc = static_cast<OdDbArc*>(pCurve);
    start = pArc->startAngle();
    end = pArc->endAngle();
    if (!g.marker("AcDbArc") || !g.angle(50, start) || !g.angle(51, end))
      return false;
  }
  if (!g.done())
    return false;
  pCurve->setNormal(normal);
  pCurve->setCenter(OdDbEntityGeom::toWcs(center, pCurve->normal()));
  pCurve->setRadius(radius);
  pCurve->setThickness(thickness);
  if (arc)
  {
    static_cast<OdDbArc*>(pCurve)->setStartAngle(start);
    static_cast<OdDbArc*>(pCurve)->setEndAngle(end);
  }
  return true;
}

// A text without a style named (the drawing's current one, as given it).
bool DxfReader::plainText(PlainGroups& g, OdDbText* pText)
{
  OdGePoint3d position, alignment = OdDbEntityGeom::toOcs(pText->alignmentPoint(), pText->normal());
  double thickness = pText->thickness(), height = 0.0, rotation = pText->rotation(),
         width = pText->widthFactor(), oblique = pText->oblique();
  OdGeVector3d normal = pText->normal();
  OdInt64 generation = 0, horizontal = pText->horizontalMode(), vertical = pText->verticalMode();
  if (!g.marker("AcDbText") || !g.real(39, thickness) || !g.at(10) || !g.point(10, position) ||
      !g.given(40, height) || !g.at(1))
    return false;
  const Tag* value = g.t++;
  if (!g.angle(50, rotation) || !g.real(41, width) || !g.angle(51, oblique) || !g.integer(71, generation, 0) ||
      !g.integer(72, horizontal, 5) || !g.point(11, alignment) || !g.vector(210, normal))
    return false;
  if (g.marker("AcDbText") && !g.integer(73, vertical, 3))
    return false;
  if (!g.done() || !(height > 0.0) || !(width > 0.0) || normal.isZeroLength() || pText->isMirroredInX() ||
      pText->isMirroredInY())
    return false;
  const OdString string = text(value->value());
  pText->setNormal(normal);
  pText->setPosition(OdDbEntityGeom::toWcs(position, pText->normal()));
  pText->setAlignmentPoint(OdDbEntityGeom::toWcs(alignment, pText->normal()));
  pText->setHeight(height);
  pText->setWidthFactor(width);
  pText->setOblique(oblique);
  pText->setRotation(rotation);
  pText->setThickness(thickness);
  pText->setTextString(string);
  pText->setHorizontalMode(static_cast<OdDb::TextHorzMode>(horizontal));
  pText->setVerticalMode(static_cast<OdDb::TextVertMode>(vertical));
  return true;
}

// A polyline of vertices with perhaps their bulges, without widths.
bool DxfReader::plainPolyline(PlainGroups& g, OdDbPolyline* pPolyline)
{
  OdInt64 count = 0, flags = (pPolyline->isClosed() ? 1 : 0) | (pPolyline->hasPlinegen() ? 128 : 0);
  double elevation = pPolyline->elevation(), thickness = pPolyline->thickness();
  if (!g.marker("AcDbPolyline") || !g.integer(90, count, 2147483647) || !g.integer(70, flags, 32767) ||
      !g.real(38, elevation) || !g.real(39, thickness) || pPolyline->numVerts())
    return false;
  // The vertices added as they come (none again where the record is no common one).
  unsigned int vertices = 0;
  while (g.at(10))
  {
    double x = 0.0, y = 0.0, bulge = 0.0;
    if (!g.given(10, x, kOdDbMaxCoordinate) || !g.given(20, y, kOdDbMaxCoordinate) || !g.real(42, bulge))
      break;
    pPolyline->addVertexAt(vertices++, OdGePoint2d(x, y), bulge, 0.0, 0.0, 0);
  }
  OdGeVector3d normal = pPolyline->normal();
  if (!g.vector(210, normal) || !g.done() || normal.isZeroLength())
  {
    pPolyline->reset(false, 0);
    return false;
  }
  pPolyline->setClosed((flags & 1) != 0);
  pPolyline->setPlinegen((flags & 128) != 0);
  pPolyline->setElevation(elevation);
  pPolyline->setThickness(thickness);
  pPolyline->setNormal(normal);
  return true;
}

// A point, a solid (its corners in its plane) or a face (in the world).
bool DxfReader::plainCorners(PlainGroups& g, OdDbEntity* pEnt)
{
  if (OdDbPoint* pPoint = dynamic_cast<OdDbPoint*>(pEnt))
  {
    OdGePoint3d position;
    double thickness = pPoint->thickness(), rotation = pPoint->ecsRotation();
    OdGeVector3d normal = pPoint->normal();
    if (!g.marker("AcDbPoint") || !g.at(10) || !g.point(10, position) || !g.real(39, thickness) ||
        !g.vector(210, normal) || !g.angle(50, rotation) || !g.done() || normal.isZeroLength())
      return false;
    pPoint->setPosition(position);
    pPoint->setThickness(thickness);
    pPoint->setNormal(normal);
    pPoint->setEcsRotation(rotation);
    return true;
  }
  OdDbSolid* pSolid = dynamic_cast<OdDbSolid*>(pEnt);
  OdDbFace* pFace = dynamic_cast<OdDbFace*>(pEnt);
  OdGePoint3d at[4];
  double thickness = 0.0;
  OdGeVector3d normal;
  OdInt64 flags = -1;
  if (pSolid)
  {
    thickness = pSolid->thickness();
    normal = pSolid->normal();
    for (OdUInt16 k = 0; k < 4; ++k)
    {
      pSolid->getPointAt(k, at[k]);
      at[k] = OdDbEntityGeom::toOcs(at[k], normal);
    }
    if (!g.marker("AcDbTrace") || !g.real(39, thickness))
      return false;
  }
  else if (!pFace || !g.marker("AcDbFace"))
    return false;
  else
    for (OdUInt16 k = 0; k < 4; ++k)
      pFace->getVertexAt(k, at[k]);
  for (int k = 0; k < 4; ++k)
    if (!g.point(10 + k, at[k]))
      return false;
  if (pSolid ? !g.real(39, thickness) || !g.vector(210, normal) || normal.isZeroLength() : !g.integer(70, flags, 15))
    return false;
  if (!g.done())
    return false;
  if (pFace)
  {
    for (OdUInt16 k = 0; k < 4; ++k)
    {
      pFace->setVertexAt(k, at[k]);
      if (flags >= 0)
        flags & (1 << k) ? pFace->makeEdgeInvisibleAt(k) : pFace->makeEdgeVisibleAt(k);
    }
    return true;
  }
  pSolid->setNormal(normal);
  for (OdUInt16 k = 0; k < 4; ++k)
    pSolid->setPointAt(k, OdDbEntityGeom::toWcs(at[k], pSolid->normal()));
  pSolid->setThickness(thickness);
  return true;
}
} // namespace OdDbDxfReading
