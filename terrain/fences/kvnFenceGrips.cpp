// The fence's grips: the spline's, then three per gate (slide, width,
// swing). A gate grip changes the gate record and asks the console to
// rebuild the fence; it never builds on its own.
#include "kvnDbFence.h"
#include "kvnDbFenceFiled.h"

#include "GripAppDataWrapper.h"
#include "kvnGripPointUtils.h"
#include "kvnSweepHelpers.h"

#include "IkvnDrawingIdentity.h"
#include "IkvnConsole.h"

#include "OdGeMatrix3d.h"

#include <QObject>

#include <cmath>

namespace {

// The wrapped copies of a list of grips: each carries its running index, the
// source grip and the entity (none for the spline's own grips).
void wrappedViewportDraw(OdDbGripData* grip, OdGiViewportDraw* vd, OdDbStub* id, OdDbGripOperations::DrawType type,
                         OdGePoint3d* image, int size)
{
  GripAppDataWrapper* w = GripAppDataWrapper::of(grip);
  if (w && !w->sourceGrip().isNull() && w->sourceGrip()->viewportDraw())
    w->sourceGrip()->viewportDraw()(w->sourceGrip().get(), vd, id, type, image, size);
}

void wrappedOpStatus(OdDbGripData* grip, OdDbStub* id, OdDbGripOperations::GripStatus status)
{
  GripAppDataWrapper* w = GripAppDataWrapper::of(grip);
  if (!w)
    return;
  if (!w->sourceGrip().isNull() && w->sourceGrip()->gripOpStatFunc())
    w->sourceGrip()->gripOpStatFunc()(w->sourceGrip().get(), id, status);
  if (status == OdDbGripOperations::kGripEnd || status == OdDbGripOperations::kGripAbort)
  {
    grip->setAppData(nullptr);
    w->release();
  }
}

const OdChar* wrappedToolTip(OdDbGripData* grip)
{
  GripAppDataWrapper* w = GripAppDataWrapper::of(grip);
  GenericGripData* record = w && !w->sourceGrip().isNull() ? kvnGripPointUtils::gripRecord(w->sourceGrip().get())
                                                           : nullptr;
  return record ? record->gripName.c_str() : OD_T("");
}

void appendWrappedGrips(const OdDbGripDataPtrArray& source, OdDbGripDataPtrArray& out, const OdDbEntityPtr& entity)
{
  for (unsigned k = 0; k < source.size(); ++k)
  {
    if (source[k].isNull())
      continue;
    GripAppDataWrapperPtr w = GripAppDataWrapper::createObject();
    w->setGripIndex(int(k));
    w->setSourceGrip(source[k]);
    w->setSourceEntity(entity);
    OdDbGripData* grip = new OdDbGripData();
    grip->setGripPoint(source[k]->gripPoint());
    grip->setBitFlags(source[k]->bitFlags());
    // The source grip, and the point it stores, live as long as the wrapper.
    grip->setAlternateBasePoint(source[k]->alternateBasePoint());
    // The grip holds one reference until its operation ends.
    w->addRef();
    grip->setAppData(w.get());
    grip->setAppDataOdRxClass(GripAppDataWrapper::desc());
    grip->setViewportDraw(&wrappedViewportDraw);
    grip->setGripOpStatFunc(&wrappedOpStatus);
    grip->setToolTipFunc(&wrappedToolTip);
    out.append(OdDbGripDataPtr(grip));
  }
}

OdGePoint3d rotatedAbout(const OdGePoint3d& point, const OdGePoint3d& centre, double angle)
{
  return OdGePoint3d(point).transformBy(OdGeMatrix3d::rotation(angle, OdGeVector3d::kZAxis, centre));
}

void moveGate(SFenceGate& gate, const OdGeVector3d& v)
{
  gate.centre += v;
  gate.startHinge += v;
  gate.endHinge += v;
  gate.angleHandle += v;
}

} // namespace

void kvnDbFence::requestRebuild()
{
  if (!objectId().isValid())
    return;
  IkvnDrawingIdentity* app = kvnFindService<IkvnDrawingIdentity>();
  IkvnConsole* console = getConsole();
  if (!app || !console)
    return;
  console->queueCommand(QStringLiteral("InvalidateEntity ") + app->objectReference(objectId()), false, database(), 0);
}

OdResult kvnDbFence::subGetGripPoints(OdGePoint3dArray& points) const
{
  assertReadEnabled();
  kvnTerrainXSplineParent::subGetGripPoints(points);
  m_filed->splineGripCount = int(points.size());
  const double height = m_filed->params.BuildHeight;
  for (const SFenceGate& gate : m_filed->gates)
  {
    const double h = gate.centre.z + height;
    for (const OdGePoint3d& p : { gate.centre, gate.angleHandle, gate.startHinge })
      points.append(OdGePoint3d(p.x, p.y, h));
  }
  return eOk;
}

OdResult kvnDbFence::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  OdIntArray spline;
  bool changed = false;
  const int first = m_filed->splineGripCount;
  for (int index : indices)
  {
    if (index < first)
    {
      spline.append(index);
      continue;
    }
    const int c = index - first, g = c / 3, k = c % 3;
    if (g < 0 || g >= int(m_filed->gates.size()))
      continue;
    SFenceGate& gate = m_filed->gates[unsigned(g)];
    const OdGePoint3d& stored = k == 0 ? gate.centre : k == 1 ? gate.angleHandle : gate.startHinge;
    OdGePoint3d p(stored.x + offset.x, stored.y + offset.y, gate.centre.z);
    double direction = 0.0, station = 0.0;
    if (!PointOnCurve(p, direction, station, gate.Width / 2.0))
      continue;
    if (k == 0)
    {
      const OdGeVector3d v = p - gate.centre;
      gate.station = station;
      gate.direction = direction;
      moveGate(gate, v);
    }
    else if (k == 1)
    {
      const double l = gate.centre.distanceTo(gate.startHinge), a = gate.centre.distanceTo(p),
                   e = gate.startHinge.distanceTo(p);
      if (a + e > l + 1e-9)
      {
        gate.OpeningAngle = 0.0;
        gate.angleHandle.x = (gate.centre.x + gate.startHinge.x) / 2.0;
        gate.angleHandle.y = (gate.centre.y + gate.startHinge.y) / 2.0;
      }
      else
      {
        gate.OpeningAngle = a / (a + e) * 360.0 - 180.0;
        gate.angleHandle = p;
      }
    }
    else
    {
      gate.Width = 2.0 * gate.centre.distanceTo(p);
      gate.startHinge = p;
    }
    changed = true;
  }
  if (!spline.isEmpty())
    kvnTerrainXSplineParent::subMoveGripPointsAt(spline, offset);
  if (changed)
    afterGateGrip();
  return eOk;
}

OdResult kvnDbFence::subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                                      const OdGeVector3d& curViewDir, const int bitFlags) const
{
  assertReadEnabled();
  OdDbGripDataPtrArray own;
  kvnTerrainXSplineParent::subGetGripPoints(own, curViewUnitSize, gripSize, curViewDir, bitFlags);
  appendWrappedGrips(own, grips, OdDbEntityPtr());
  OdDbGripDataPtrArray gates;
  const double height = m_filed->params.BuildHeight;
  int number = 1;
  for (const SFenceGate& gate : m_filed->gates)
  {
    const OdGePoint3d raised(gate.centre.x, gate.centre.y, gate.centre.z + height);
    const OdGePoint3d hinge(gate.startHinge.x, gate.startHinge.y, raised.z);
    const OdString name = OdString::fromQString(QObject::tr("Gate nr.%1").arg(number));
    const int code = 3 * (number - 1);
    OdDbGripDataPtr swing = kvnGripPointUtils::createGripData(rotatedAbout(raised, hinge, gate.OpeningAngle),
                                                              kvnGripPointUtils::kGripCircle, OdVariant(OdInt32(code)),
                                                              name);
    swing->disableRubberBandLine(true);
    swing->setGizmosEnabled(false);
    OdDbGripDataPtr width = kvnGripPointUtils::createGripData(hinge, kvnGripPointUtils::kGripSquare,
                                                              OdVariant(OdInt32(code + 1)), name);
    // Dragging the swing handle measures from the width handle, the width handle from the end hinge.
    const auto alternate = [](const OdDbGripDataPtr& grip, const OdGePoint3d& point) {
      if (GenericGripData* record = kvnGripPointUtils::gripRecord(grip.get()))
      {
        record->alternateBase = point;
        grip->setAlternateBasePoint(&record->alternateBase);
      }
    };
    alternate(swing, hinge);
    alternate(width, gate.endHinge);
    gates.append(swing);
    gates.append(width);
    gates.append(kvnGripPointUtils::createGripData(gate.centre, kvnGripPointUtils::kGripTriangle,
                                                   OdVariant(OdInt32(code + 2)), name));
    ++number;
  }
  appendWrappedGrips(gates, grips, OdDbEntityPtr(const_cast<kvnDbFence*>(this)));
  return eOk;
}

OdResult kvnDbFence::subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                                         const int bitFlags)
{
  assertWriteEnabled();
  OdDbVoidPtrArray spline;
  bool changed = false;
  for (void* data : gripAppData)
  {
    GripAppDataWrapper* w = static_cast<GripAppDataWrapper*>(data);
    if (!w)
      continue;
    if (w->sourceEntity().isNull())
    {
      if (!w->sourceGrip().isNull())
        spline.append(w->sourceGrip()->appData());
      continue;
    }
    const int g = w->gripIndex() / 3, k = w->gripIndex() % 3;
    if (g < 0 || g >= int(m_filed->gates.size()))
      continue;
    SFenceGate& gate = m_filed->gates[unsigned(g)];
    if (k == 2)
    {
      OdGePoint3d p = gate.centre + offset;
      double direction = 0.0, station = 0.0;
      if (!PointOnCurve(p, direction, station, gate.Width / 2.0))
        continue;
      gate.station = station;
      gate.direction = direction;
      moveGate(gate, p - gate.centre);
      changed = true;
    }
    else if (k == 0)
    {
      const OdGePoint3d h = rotatedAbout(gate.centre, gate.startHinge, gate.OpeningAngle);
      const double a1 = (h - gate.startHinge).angleTo(OdGeVector3d::kXAxis, OdGeVector3d::kZAxis);
      const double a2 = (h + offset - gate.startHinge).angleTo(OdGeVector3d::kXAxis, OdGeVector3d::kZAxis);
      // The turn the drag made, not a full turn where it crosses the X axis.
      const double turn = kvnSweep::normalizeAnglePi(a2 - a1);
      if (std::fabs(turn) > 0.01)
      {
        gate.OpeningAngle -= turn;
        changed = true;
      }
    }
    else if (offset.length() > 1e-6)
    {
      const double before = gate.startHinge.distanceTo(gate.endHinge);
      if (before <= 0.0)
        continue;
      const double r = (gate.startHinge + offset).distanceTo(gate.endHinge) / before;
      gate.Width *= r;
      gate.startHinge = gate.centre + (gate.startHinge - gate.centre) * r;
      gate.endHinge = gate.centre + (gate.endHinge - gate.centre) * r;
      changed = true;
    }
  }
  if (!spline.isEmpty())
    kvnTerrainXSplineParent::subMoveGripPointsAt(spline, offset, bitFlags);
  if (changed)
    afterGateGrip();
  return eOk;
}

void kvnDbFence::afterGateGrip()
{
  if (!objectId().isValid())
    return;
  m_modifyInterface.clearPath();
  requestRebuild();
}
