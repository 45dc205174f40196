/*
 * Places grips on a lightweight polyline, changes its vertices and arcs when grips are dragged,
 * and finds its snap points. Vertices are stored in the polyline's own plane, so positions are
 * read there and taken into the world, while drag offsets go the other way. Grips are addressed by
 * number: gripCount sets the range, gripPositions yields the points in that order, and both
 * overloads of moveGripPointsAt end in the one that takes numbers. A grip's application data is
 * reference counted: getGripPoints takes a reference for the grip and gripStatus gives it back.
 */
#include "OdDbPolylineGripPointsPE.h"

#include "kvnPolylineGripMenu.h"
#include "kvnGripPointUtils.h"

#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdError.h"
#include "OdGeCircArc2d.h"
#include "OdGeCircArc3d.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <cmath>
#include <algorithm>
#include <vector>

ODRX_DEFINE_MEMBERS(OdDbPolylineGripAppData, OdRxObject)
ODRX_DEFINE_MEMBERS(OdDbPolylineGripPointsPE, OdDbGripPointsPE)

namespace {

typedef OdDbPolylineGripAppData App;

// Bulges up to this size count as straight when a segment grip is dragged, so the segment is
// shifted instead of bent.
const double kArcBulge = 1e-10;

const OdDbPolyline* polylineOf(const OdDbEntity* pEntity)
{
  const OdDbPolyline* pPolyline = dynamic_cast<const OdDbPolyline*>(pEntity);
  // dynamic_cast yields null for a null entity as well, so both cases end in this throw, and isA
  // is asked only of a real object.
  if (!pPolyline)
    throw OdError_NotThatKindOfClass(pEntity ? pEntity->isA() : nullptr, OdDbPolyline::desc());
  return pPolyline;
}

OdDbPolyline* polylineOf(OdDbEntity* pEntity)
{
  // The cast to const picks the overload above; without it this function would call itself without
  // end.
  return const_cast<OdDbPolyline*>(polylineOf(static_cast<const OdDbEntity*>(pEntity)));
}

// The positions of the grips in grip order: read in the polyline's plane and
// taken into the world with one transform (the vertices' own).
void gripPositions(const OdDbPolyline* pPolyline, int count, OdGePoint3dArray& positions)
{
  const OdGeMatrix3d toWorld = OdGeMatrix3d::planeToWorld(pPolyline->normal());
  const double elevation = pPolyline->elevation();
  const unsigned n = pPolyline->numVerts();
  auto world = [&](const OdGePoint2d& p) { return toWorld * OdGePoint3d(p.x, p.y, elevation); };
  positions.reserve(positions.size() + unsigned(count));
  for (int g = 0; g < count; ++g)
  {
    if (g % 2 == 0)
    {
      OdGePoint2d p;
      pPolyline->getPointAt(unsigned(g / 2), p);
      positions.append(world(p));
      continue;
    }
    const unsigned c = unsigned(g / 2);
    if (pPolyline->segType(c) == OdDbPolyline::kArc)
    {
      OdGeCircArc2d arc;
      pPolyline->getArcSegAt(c, arc);
      // The middle of the sweep, not of the chord: an arc from angle 0 to pi is evaluated at pi /
      // 2.
      positions.append(world(arc.evalPoint(0.5 * (arc.startAng() + arc.endAng()))));
      continue;
    }
    OdGePoint2d a, b;
    pPolyline->getPointAt(c, a);
    // The modulo leads the closing segment back to the start: with n = 4, segment 3 runs from
    // vertex 3 to vertex (3 + 1) % 4 = 0.
    pPolyline->getPointAt((c + 1) % n, b);
    positions.append(world(a + (b - a) * 0.5));
  }
}

// A world point in the polyline's plane.
OdGePoint2d inPlane(const OdGeMatrix3d& toPlane, const OdGePoint3d& world)
{
  // The z coordinate is dropped, so a point off the plane is projected onto it along the normal.
  const OdGePoint3d p = toPlane * world;
  return OdGePoint2d(p.x, p.y);
}

} // namespace

bool polylineBulgeThrough(const OdGePoint2d& a, const OdGePoint2d& m, const OdGePoint2d& b, double& bulge)
{
  OdGeCircArc2d arc;
  OdGeError status = OdGe::kOk;
  arc.set(a, m, b, status);
  // On failure bulge keeps the value it came with, so the caller needs a fallback of its own.
  if (status != OdGe::kOk)
    return false;
  // A bulge is the tangent of a quarter of the swept angle: a half circle sweeps pi and gives
  // tan(pi / 4) = 1. The sign carries the direction, negative for clockwise.
  bulge = std::tan((arc.endAng() - arc.startAng()) / 4.0);
  if (arc.isClockWise())
    bulge = -bulge;
  return true;
}

OdDbPolylineGripAppData* appDataOf(const OdDbGripData* pGrip)
{
  // The class stored beside the pointer is compared first, since a void pointer tells nothing of
  // its type.
  if (!pGrip || pGrip->appDataOdRxClass() != OdDbPolylineGripAppData::desc() || !pGrip->appData())
    return nullptr;
  // The cast goes through OdRxObject because getGripPoints stored the pointer as one.
  return static_cast<OdDbPolylineGripAppData*>(static_cast<OdRxObject*>(pGrip->appData()));
}

OdDbPolylineGripAppDataPtr OdDbPolylineGripAppData::create(bool isVertex, OdInt32 index)
{
  OdDbPolylineGripAppDataPtr data = OdRxObjectImpl<OdDbPolylineGripAppData>::createObject();
  data->m_isVertex = isVertex;
  data->m_index = index;
  return data;
}

int OdDbPolylineGripPointsPE::gripCount(const OdDbPolyline* pPolyline)
{
  const int n = int(pPolyline->numVerts());
  // Below two vertices there is no segment, whatever the closed flag says.
  if (n < 2)
    return n;
  // Four vertices give 4 + 4 = 8 grips when closed and 4 + 3 = 7 when open.
  return pPolyline->isClosed() ? 2 * n : 2 * n - 1;
}

OdResult OdDbPolylineGripPointsPE::getGripPoints(const OdDbEntity* pEntity, OdDbGripDataPtrArray& grips, const double,
                                                 const int, const OdGeVector3d&, const int) const
{
  const OdDbPolyline* pPolyline = polylineOf(pEntity);
  const int count = gripCount(pPolyline);
  // A fresh array, so that positions[g] belongs to grip g even when grips already holds entries.
  OdGePoint3dArray positions;
  gripPositions(pPolyline, count, positions);
  grips.reserve(grips.size() + unsigned(count));
  for (int g = 0; g < count; ++g)
  {
    OdDbGripDataPtr grip(new OdDbGripData());
    grip->setGripPoint(positions[unsigned(g)]);
    // The reverse of gripNumber: grip 4 becomes vertex 2 and grip 5 becomes segment 2.
    OdDbPolylineGripAppDataPtr data = OdDbPolylineGripAppData::create(g % 2 == 0, g / 2);
    // The grip stores a plain pointer, so this extra reference keeps the data alive once the smart
    // pointer leaves scope at the end of the pass.
    data->addRef();
    grip->setAppData(static_cast<OdRxObject*>(data.get()));
    grip->setAppDataOdRxClass(OdDbPolylineGripAppData::desc());
    grip->setViewportDraw(&OdDbPolylineGripPointsPE::drawGrip);
    grip->setGripOpStatFunc(&OdDbPolylineGripPointsPE::gripStatus);
    grip->setRtClk(&PL::polylineGripMenu);
    unsigned int flags = grip->bitFlags();
    flags |= OdDbGripData::kSkipWhenShared | OdDbGripData::kDisableModeKeywords | OdDbGripData::kGizmosEnabled;
    flags &= ~unsigned(OdDbGripData::kDisableRubberBandLine | OdDbGripData::kMapGripHotToRtClk);
    grip->setBitFlags(flags);
    grips.append(grip);
  }
  return eOk;
}

OdResult OdDbPolylineGripPointsPE::getGripPoints(const OdDbEntity* pEntity, OdGePoint3dArray& gripPoints) const
{
  const OdDbPolyline* pPolyline = polylineOf(pEntity);
  gripPositions(pPolyline, gripCount(pPolyline), gripPoints);
  return eOk;
}

OdResult OdDbPolylineGripPointsPE::moveGripPointsAt(OdDbEntity* pEntity, const OdDbVoidPtrArray& gripAppData,
                                                    const OdGeVector3d& offset, int)
{
  OdDbPolyline* pPolyline = polylineOf(pEntity);
  OdIntArray indices;
  indices.reserve(gripAppData.size());
  for (void* p : gripAppData)
  {
    OdRxObject* object = static_cast<OdRxObject*>(p);
    if (object && object->isKindOf(OdDbPolylineGripAppData::desc()))
      indices.append(static_cast<App*>(object)->gripNumber());
  }
  return moveGripPointsAt(pPolyline, indices, offset);
}

OdResult OdDbPolylineGripPointsPE::moveGripPointsAt(OdDbEntity* pEntity, const OdIntArray& indices,
                                                    const OdGeVector3d& offset)
{
  OdDbPolyline* pPolyline = polylineOf(pEntity);
  const int n = int(pPolyline->numVerts());
  const int count = gripCount(pPolyline);
  const bool closed = pPolyline->isClosed() && n > 1;
  const OdGeMatrix3d toPlane = OdGeMatrix3d::worldToPlane(pPolyline->normal());
  // The offset in the plane: a world point plus the offset, taken into the
  // plane, is the vertex's plane point plus this.
  const OdGeVector3d planeOffset = toPlane * offset;
  const OdGeVector2d shift(planeOffset.x, planeOffset.y);
  auto moveVertex = [pPolyline, &shift](unsigned v) {
    OdGePoint2d p;
    pPolyline->getPointAt(v, p);
    pPolyline->setPointAt(v, p + shift);
  };
  // Whether a neighbouring segment moves with a vertex: one look-up per
  // vertex in the set of grip numbers of the move.
  std::vector<bool> moving(std::size_t(std::max(count, 0)), false);
  // All marks are set before anything moves, because the vertex test below must also know of
  // segment grips that come later in the list.
  for (int g : indices)
    if (g >= 0 && g < count)
      moving[std::size_t(g)] = true;
  // A valid index only when closed: four vertices give 7, inside the 8 grips of a closed polyline
  // but past the 7 of an open one. The look-ups below therefore test closed before they use it.
  const int closing = 2 * n - 1;
  for (int g : indices)
  {
    if (g < 0 || g >= count)
      continue;
    if (g % 2 == 1)
    {
      const unsigned c = unsigned((g - 1) / 2);
      const unsigned d = int(c) + 1 == n ? 0u : c + 1;
      if (std::fabs(pPolyline->getBulgeAt(c)) > kArcBulge)
      {
        OdGePoint3d middle;
        // The arc's middle is read before the bulge changes. Shifted and projected, it is the
        // third point of the new arc, whose ends stay put.
        pPolyline->getPointAtParam(c + 0.5, middle);
        OdGePoint2d a, b;
        pPolyline->getPointAt(c, a);
        pPolyline->getPointAt(d, b);
        // A point dragged onto the chord (or onto an end) makes the segment straight.
        double bulge = 0.0;
        if (!polylineBulgeThrough(a, inPlane(toPlane, middle + offset), b, bulge))
          bulge = 0.0;
        pPolyline->setBulgeAt(c, bulge);
      }
      else
      {
        // Both ends take the same shift, so the segment keeps its length and direction.
        moveVertex(c);
        moveVertex(d);
      }
      continue;
    }
    const int c = g / 2;
    const bool before = c > 0 ? moving[std::size_t(g - 1)] : closed && moving[std::size_t(closing)];
    const bool after = (c + 1 < n || closed) && moving[std::size_t(c + 1 < n ? g + 1 : closing)];
    // The vertex is left to the grip of its segment. With three vertices, straight segments and
    // grips 2 and 3 moving, segment 1 already carries vertex 1; moving it here too would shift it
    // by twice the offset.
    if (before || after)
      continue;
    moveVertex(unsigned(c));
  }
  // Going down to read and back up closes one write and begins the next, and leaves the polyline
  // open for write as the caller had it.
  if (pPolyline->isWriteEnabled())
  {
    pPolyline->downgradeOpen();
    pPolyline->upgradeOpen();
  }
  return eOk;
}

OdResult OdDbPolylineGripPointsPE::getStretchPoints(const OdDbEntity* pEntity, OdGePoint3dArray& stretchPoints) const
{
  const OdDbPolyline* pPolyline = polylineOf(pEntity);
  const unsigned n = pPolyline->numVerts();
  stretchPoints.reserve(stretchPoints.size() + n);
  for (unsigned i = 0; i < n; ++i)
  {
    OdGePoint3d p;
    // This overload gives a world point. The points are appended in vertex order, so their order
    // matches the indices moveStretchPointsAt takes.
    pPolyline->getPointAt(i, p);
    stretchPoints.append(p);
  }
  return eOk;
}

OdResult OdDbPolylineGripPointsPE::moveStretchPointsAt(OdDbEntity* pEntity, const OdIntArray& indices,
                                                       const OdGeVector3d& offset)
{
  OdDbPolyline* pPolyline = polylineOf(pEntity);
  const OdGeVector3d d = OdGeMatrix3d::worldToPlane(pPolyline->normal()) * offset;
  // Only the in-plane part counts: an offset along the polyline's normal moves nothing.
  const OdGeVector2d shift(d.x, d.y);
  const int n = int(pPolyline->numVerts());
  for (int i : indices)
  {
    if (i < 0 || i >= n)
      continue;
    OdGePoint2d p;
    pPolyline->getPointAt(unsigned(i), p);
    pPolyline->setPointAt(unsigned(i), p + shift);
  }
  return eOk;
}

OdResult OdDbPolylineGripPointsPE::getOsnapPoints(const OdDbEntity* pEntity, OdDb::OsnapMode osnapMode,
                                                  OdGsMarker gsSelectionMark, const OdGePoint3d& pickPoint,
                                                  const OdGePoint3d& lastPoint, const OdGeMatrix3d& xWorldToEye,
                                                  OdGePoint3dArray& snapPoints) const
{
  const OdDbPolyline* pPolyline = polylineOf(pEntity);
  if (gsSelectionMark != 0)
  {
    OdDbObjectIdArray path;
    path.append(pPolyline->objectId());
    OdDbEntityPtr edge =
      pPolyline->subentPtr(OdDbFullSubentPath(path, OdDbSubentId(OdDb::kEdgeSubentType, gsSelectionMark)));
    // The edge is asked with marker 0, so it answers for itself as a whole. If no edge comes back,
    // the search goes on over the entire polyline.
    if (!edge.isNull())
      return edge->getOsnapPoints(osnapMode, 0, pickPoint, lastPoint, xWorldToEye, snapPoints);
  }
  const unsigned n = pPolyline->numVerts();
  const unsigned segments = pPolyline->numSegments();
  switch (osnapMode)
  {
  case OdDb::kOsModeEnd:
    return getStretchPoints(pPolyline, snapPoints);
  case OdDb::kOsModeMid:
    // Written as i + 1 < n because n is unsigned: n - 1 would wrap around on a polyline without
    // vertices.
    for (unsigned i = 0; i + 1 < n; ++i)
    {
      OdGePoint3d p;
      if (pPolyline->getPointAtParam(i + 0.5, p) == eOk)
        snapPoints.append(p);
    }
    break;
  case OdDb::kOsModeCen:
    for (unsigned i = 0; i < segments; ++i)
      if (pPolyline->segType(i) == OdDbPolyline::kArc)
      {
        OdGeCircArc3d arc;
        pPolyline->getArcSegAt(i, arc);
        snapPoints.append(arc.center());
      }
    break;
  case OdDb::kOsModeQuad:
  {
    // The world axes serve a polyline that belongs to no database.
    OdGeVector3d x = OdGeVector3d::kXAxis, y = OdGeVector3d::kYAxis;
    if (OdDbDatabase* pDb = pPolyline->database())
    {
      x = pDb->getUCSXDIR();
      y = pDb->getUCSYDIR();
    }
    const OdGeVector3d ucsNormal = x.crossProduct(y);
    for (unsigned i = 0; i < segments; ++i)
    {
      if (pPolyline->segType(i) != OdDbPolyline::kArc)
        continue;
      OdGeCircArc3d arc;
      pPolyline->getArcSegAt(i, arc);
      // An arc outside the UCS plane has no quadrants to offer.
      if (!arc.normal().isParallelTo(ucsNormal))
        return eInvalidAxis;
      const OdGePoint3d c = arc.center(), s = arc.startPoint(), e = arc.endPoint();
      const double r = arc.radius();
      // The cross product below grows with the square of the radius, so its tolerance does too.
      const double tiny = 1e-10 * r * r;
      for (const OdGeVector3d& dir : {x, y, -x, -y})
      {
        const OdGePoint3d q = c + dir.normal() * r;
        // Going from start to q to end turns the arc's own way only if q lies between them. For a
        // unit half circle from (1,0) over (0,1) to (-1,0), q = (0,1) gives +2 and is kept, while
        // (0,-1) gives -2 and is dropped. A q on an end gives 0 and is dropped as well.
        const OdGeVector3d turn = (q - s).crossProduct(e - q);
        if (turn.length() > tiny && turn.dotProduct(arc.normal()) > 0.0)
          snapPoints.append(q);
      }
    }
    break;
  }
  case OdDb::kOsModeNear:
  {
    // The eye's z axis, taken back into the world, is the direction along which nearness to the
    // pick point is judged.
    const OdGeVector3d viewDir = xWorldToEye.inverse() * OdGeVector3d::kZAxis;
    OdGePoint3d p;
    if (pPolyline->getClosestPointTo(pickPoint, viewDir, p, false) == eOk)
      snapPoints.append(p);
    break;
  }
  default:
    break;
  }
  return eOk;
}

void OdDbPolylineGripPointsPE::drawGrip(OdDbGripData* pThis, OdGiViewportDraw* pVd, OdDbStub*,
                                        OdDbGripOperations::DrawType type, OdGePoint3d* imageGripPoint, int gripSize)
{
  if (!pThis || !pVd || pThis->appDataOdRxClass() != OdDbPolylineGripAppData::desc())
    return;
  // A caller that supplies an image point has the grip drawn there; otherwise it appears at its
  // stored place.
  const OdGePoint3d at = imageGripPoint ? *imageGripPoint : pThis->gripPoint();
  const OdGePoint3d eye = pVd->viewport().getModelToEyeTransform() * at;
  OdGiSubEntityTraits& traits = pVd->subEntityTraits();
  const App* data = appDataOf(pThis);
  switch (type)
  {
  case OdDbGripOperations::kWarmGrip:
    if (data && data->m_isVertex)
      traits.setTrueColor(OdCmEntityColor(0, 0, 0));
    else
      traits.setColor(5);
    break;
  case OdDbGripOperations::kHoverGrip: traits.setColor(1); break;
  case OdDbGripOperations::kHotGrip: traits.setColor(6); break;
  case OdDbGripOperations::kDragImageGrip: traits.setColor(5); break;
  default: break;
  }
  traits.setFillType(kOdGiFillAlways);
  kvnGripPointUtils::drawSquare(pVd, eye, gripSize);
}

void OdDbPolylineGripPointsPE::gripStatus(OdDbGripData* pThis, OdDbStub*, OdDbGripOperations::GripStatus status)
{
  if (!pThis || pThis->appDataOdRxClass() != OdDbPolylineGripAppData::desc())
    return;
  // At other status values the grip is still in use and needs its data.
  if (status != OdDbGripOperations::kGripEnd && status != OdDbGripOperations::kGripAbort)
    return;
  if (App* data = appDataOf(pThis))
    data->release();
  // With the pointer cleared, a second end or abort finds no data and releases nothing.
  pThis->setAppData(nullptr);
}

void registerPolylineGripClasses()
{
  // If the second rxInit throws, the first class stays registered; the module's
  // registerGripClassesOrNone takes it back.
  OdDbPolylineGripAppData::rxInit();
  OdDbPolylineGripPointsPE::rxInit();
}

void unregisterPolylineGripClasses()
{
  OdDbPolylineGripPointsPE::rxUninit();
  OdDbPolylineGripAppData::rxUninit();
}
