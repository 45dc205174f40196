#include "kvnConstrainCurveEditing.h"

#include "kvnDbConstrainCurve.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "OdDbGripMenu.h"
#include "OdDbSplineGripPointsPE.h"
#include "kvnGripPointUtils.h"
#include "kvnOCSplineNurbs.h"
#include "kvnSafeObjectId.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbPolyline.h"
#include "OdDbSelectionSet.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <QCoreApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QtDebug>

#include <map>
#include <string>

namespace {

typedef kvnOdDbSplineStaticEx Ex;
typedef OdDbPBSplineGripAppData App;

constexpr int kCentreKind = 4;

kvnDbConstrainCurve* curveOf(OdDbEntity* entity)
{
  kvnDbConstrainCurve* curve = dynamic_cast<kvnDbConstrainCurve*>(entity);
  if (!curve)
    throw OdError_NotThatKindOfClass(entity ? entity->isA() : nullptr, kvnDbConstrainCurve::desc());
  return curve;
}

void writeNurbs(OdDbSpline* spline, kvnOCSplineNurbs& d)
{
  d.weights.resize(d.points.size(), 1.0);
  const OdResult res =
    spline->setNurbsData(d.degree, d.rational, d.closed, d.periodic, d.points, d.knots, d.weights, d.pointTol, d.knotTol);
  if (res != eOk)
    throw OdError(res);
}

// Counts the grip operations, so that a grab waiting for its timer sees that another one began.
int& gripGeneration()
{
  static int generation = 0;
  return generation;
}

// The new point under the mouse of the drawing's live view, pressed and
// released 250 ms later to take it up; nothing without a view, or when the
// view went or another grip operation started meanwhile.
void grabPoint(OdDbDatabase* pDb, const OdGePoint3d& point)
{
  IkvnConsole* console = getConsole();
  if (!pDb || !console || !console->commandState(QStringLiteral("_stretch"), pDb).isEmpty())
    return;
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->viewOfDatabase(pDb) : nullptr;
  QWidget* widget = view ? view->widget() : nullptr;
  if (!widget)
    return;
  const OdGePoint3d device = view->worldToDeviceMatrix() * point;
  const QPoint local(int(device.x), int(device.y));
  QCursor::setPos(widget->mapToGlobal(local));
  QPointer<QWidget> guarded(widget);
  const int generation = gripGeneration();
  QTimer::singleShot(250, [guarded, local, generation]() {
    if (guarded.isNull() || generation != gripGeneration())
      return;
    const QPoint global = guarded->mapToGlobal(local);
    QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(guarded.data(), &press);
    if (guarded.isNull())
      return;
    QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(guarded.data(), &release);
    QCursor::setPos(global);
  });
}

// The grip the menu was built for, up to its command.
struct CurrentGrip
{
  OdDbPBSplineGripAppDataPtr grip;
  kvnSafeObjectId curve;
};

CurrentGrip& currentGrip()
{
  static CurrentGrip current;
  return current;
}

// The grip menu's texts, translated once (the module prepares them when it
// loads); a text not in the list is translated as asked.
OdString trMenu(const char* text)
{
  static const char* const sources[] = {"Open Curve", "Close Curve", "Convert to Spline", "Convert to Polyline",
                                        "Delete Point", "Add Vertex Before", "Add Vertex After", "Point Type",
                                        "Sharp", "Spline", "Bezier", "Bezier Corner"};
  static const std::map<std::string, OdString> prepared = [] {
    std::map<std::string, OdString> texts;
    for (const char* source : sources)
      texts[source] = OdString::fromQString(QCoreApplication::translate("kvnDbConstrainCurve", source));
    return texts;
  }();
  const auto it = prepared.find(text);
  return it != prepared.end() ? it->second
                              : OdString::fromQString(QCoreApplication::translate("kvnDbConstrainCurve", text));
}

} // namespace

// ---- point editing

void kvnConstrainCurveEditing::recomputeSplineKnots(OdGePoint3dArray& controlPoints, OdGeDoubleArray& knots)
{
  kvnDbXSpline::recomputeKnots(controlPoints, knots);
}

void kvnConstrainCurveEditing::recomputeSplineKnots(OdDbEntity* entity)
{
  OdDbSpline* spline = dynamic_cast<OdDbSpline*>(entity);
  if (!spline)
    throw OdError_NotThatKindOfClass(entity ? entity->isA() : nullptr, OdDbSpline::desc());
  kvnOCSplineNurbs d;
  if (!d.read(spline))
    return;
  recomputeSplineKnots(d.points, d.knots);
  writeNurbs(spline, d);
}

void kvnConstrainCurveEditing::recalcSplineTangents(OdGePoint3dArray& controlPoints, kvnPointModeArray& modes,
                                                    bool closed, bool force)
{
  if ((int(controlPoints.size()) + 2) / 3 < 3)
    return;
  kvnDbXSpline::recalcTangents(controlPoints, modes, closed, force, nullptr, 0.25);
}

void kvnConstrainCurveEditing::recalcSplineTangents(OdDbEntity* entity, bool force)
{
  kvnDbConstrainCurve* curve = curveOf(entity);
  kvnLineSource source;
  kvnLineSmoothing smoothing;
  OdArray<double> elevations;
  kvnPointModeArray modes;
  curve->getParams(source, smoothing, elevations, modes);
  kvnOCSplineNurbs d;
  if (!d.read(curve))
    return;
  const size_t before = modes.size();
  recalcSplineTangents(d.points, modes, d.closed, force);
  writeNurbs(curve, d);
  if (modes.size() != before)
    curve->setParams(source, smoothing, elevations, modes, false);
}

bool kvnConstrainCurveEditing::insertSplinePoint(OdDbEntity* entity, int a, bool before, bool grab)
{
  kvnDbConstrainCurve* curve = curveOf(entity);
  kvnOCSplineNurbs d;
  if (!d.read(curve))
    return false;
  const int c = int(d.points.size());
  const int n = (c + 2) / 3;
  if (n < 2 || a < 0 || a >= n)
    return false;
  // Past the ends of an open curve there is no neighbour; on a closed one the
  // first and the last point are one, so both go between the last two.
  if ((before && a == 0) || (!before && a == n - 1)) {
    if (!d.closed)
      return false;
    before = true;
    a = n - 1;
  }
  kvnLineSource source;
  kvnLineSmoothing smoothing;
  OdArray<double> elevations;
  kvnPointModeArray modes;
  curve->getParams(source, smoothing, elevations, modes);
  const int b = 3 * a;
  const int neighbour = before ? b - 3 : b + 3;
  const OdGePoint3d m = d.points[b] + (d.points[neighbour] - d.points[b]) * 0.5;
  const int at = before ? b : b + 2;
  const int newPoint = before ? a : a + 1;
  for (int k = 0; k < 3; ++k)
    d.points.insertAt(at, m);
  recomputeSplineKnots(d.points, d.knots);
  elevations.insertAt(newPoint, m.z);
  modes.resize(size_t(n), Ex::Spline);
  modes.insertAt(newPoint, Ex::Spline);
  recalcSplineTangents(d.points, modes, d.closed, false);
  writeNurbs(curve, d);
  curve->setParams(source, smoothing, elevations, modes, false);
  if (grab)
    grabPoint(curve->database(), m);
  return true;
}

bool kvnConstrainCurveEditing::removeSplinePoint(OdDbEntity* entity, int a)
{
  kvnDbConstrainCurve* curve = curveOf(entity);
  if (curve->numControlPoints() <= 6)
    return false;
  kvnLineSource source;
  kvnLineSmoothing smoothing;
  OdArray<double> elevations;
  kvnPointModeArray modes;
  curve->getParams(source, smoothing, elevations, modes);
  const int n = int(elevations.size());
  if (a < 0 || a >= n)
    return false;
  const bool closedJoint = curve->isClosed() && (a == 0 || a == n - 1);
  if (!curve->removePointNoCheck(a))
    return false;
  // Every other point keeps its height and its mode.
  if (closedJoint) {
    elevations.removeAt(0);
    modes.removeAt(0);
    elevations.last() = elevations.first();
    modes.last() = modes.first();
  } else {
    elevations.removeAt(a);
    modes.removeAt(a);
  }
  curve->setParams(source, smoothing, elevations, modes, false);
  return true;
}

void kvnConstrainCurveEditing::toggleSplineOpenClosed(OdSmartPtr<OdDbSpline> spline)
{
  if (spline.isNull())
    return;
  if (!spline->isWriteEnabled())
    spline->upgradeOpen();
  kvnDbXSpline::toggleSplineOpenClosed(spline);
}

// ---- grips

void kvnConstrainCurveEditing::prepareMenuTexts()
{
  trMenu("Open Curve");
}

void kvnConstrainCurveEditing::gripOperationStarted()
{
  ++gripGeneration();
}

void kvnConstrainCurveEditing::SplineGripViewportDraw(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub* entity,
                                                      OdDbGripOperations::DrawType type, OdGePoint3d* image,
                                                      int gripSize)
{
  if (!grip || !draw || !entity)
    return;
  if (grip->appData() && grip->appDataOdRxClass() != App::desc()) {
    qDebug() << "Wrong gripPoint class on SplineGripViewportDraw"
             << (grip->appDataOdRxClass() ? grip->appDataOdRxClass()->name().toQString() : QString());
    return;
  }
  const App* data = static_cast<const App*>(grip->appData());
  if (!data || data->pointInfo().kind != kCentreKind) {
    kvnDbXSpline::drawEditableGrip(grip, draw, entity, type, image, gripSize);
    return;
  }
  static const OdUInt16 colours[] = {5, 1, 6, 5};
  draw->subEntityTraits().setColor(colours[type & 3]);
  draw->subEntityTraits().setFillType(kOdGiFillAlways);
  const OdGePoint3d p = image ? *image : grip->gripPoint();
  kvnGripPointUtils::drawCross(draw, draw->viewport().getWorldToEyeTransform() * p, gripSize);
}

OdResult kvnConstrainCurveEditing::SplineGripSetHot(OdDbGripData* grip, OdDbStub* entity, int flags)
{
  gripOperationStarted();
  return kvnSplineHotGrip(grip, entity, flags);
}

void kvnConstrainCurveEditing::SplineGripOpStatus(OdDbGripData* grip, OdDbStub* entity,
                                                  OdDbGripOperations::GripStatus status)
{
  kvnSplineGripStatus(grip, entity, status);
}

OdResult kvnConstrainCurveEditing::SplineGripRtClk(OdDbGripDataArray& hotGrips, OdDbStubPtrArray& entities,
                                                   OdString&, ODHMENU& menu, ContextMenuItemIndexPtr& callback)
{
  gripOperationStarted();
  CurrentGrip& current = currentGrip();
  for (const OdDbGripData& grip : hotGrips) {
    current.grip = grip.appDataOdRxClass() == App::desc()
                     ? OdDbPBSplineGripAppDataPtr(static_cast<App*>(grip.appData()))
                     : OdDbPBSplineGripAppDataPtr();
    current.curve = entities.isEmpty() ? OdDbObjectId() : OdDbObjectId(entities.last());
  }
  const OdDbObjectId id = std::as_const(current.curve);
  if (current.grip.isNull() || id.isNull() || !id.isValid() || id.isErased())
    return eInvalidInput;
  kvnDbConstrainCurvePtr curve = kvnDbConstrainCurve::cast(id.openObject(OdDb::kForRead).get());
  if (curve.isNull())
    return eInvalidInput;
  callback = &kvnConstrainCurveEditing::SplineGripMenuCommand;
  std::unique_ptr<OdDbGripMenu> model(new OdDbGripMenu);
  const int kind = current.grip->pointInfo().kind;
  if (kind == kCentreKind) {
    model->insertItem(0, 3, trMenu("Convert to Polyline"));
    model->insertItem(0, 2, trMenu("Convert to Spline"));
    model->insertItem(0, 1, curve->isClosed() ? trMenu("Open Curve") : trMenu("Close Curve"));
  } else {
    const int point = current.grip->pointInfo().index / 3;
    const int n = curve->getNumBasicEditablePoints();
    model->insertItem(0, 1, trMenu("Delete Point"));
    if (point > 0 || curve->isClosed())
      model->insertItem(0, 2, trMenu("Add Vertex Before"));
    if (point < n - 1 || curve->isClosed())
      model->insertItem(0, 7, trMenu("Add Vertex After"));
    model->appendSeparator();
    std::shared_ptr<OdDbGripMenu> types(new OdDbGripMenu);
    types->insertItem(0, 3, trMenu("Sharp"));
    types->insertItem(0, 4, trMenu("Spline"));
    types->insertItem(0, 5, trMenu("Bezier"));
    types->insertItem(0, 6, trMenu("Bezier Corner"));
    model->appendSubMenu(trMenu("Point Type"), types);
  }
  menu = model.release()->handle();
  return eOk;
}

OdDbObjectId kvnConstrainCurveEditing::convertToPolyline(OdDbEntity* entity)
{
  kvnDbConstrainCurve* curve = curveOf(entity);
  OdDbDatabase* pDb = curve->database();
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(curve->ownerId().openObject(OdDb::kForWrite).get());
  if (!pDb || block.isNull())
    return OdDbObjectId();
  OdDbSplinePtr clone = OdDbSpline::createObject();
  kvnOCSplineNurbs d;
  if (!d.read(curve))
    return OdDbObjectId();
  writeNurbs(clone, d);
  clone->setType(OdDbSpline::kFitPoints);
  OdDbPolylinePtr polyline = OdDbPolyline::createObject();
  polyline->setDatabaseDefaults(pDb);
  for (int i = 0; i < clone->numFitPoints(); ++i) {
    OdGePoint3d p;
    clone->getFitPointAt(i, p);
    polyline->addVertexAt(unsigned(i), OdGePoint2d(p.x, p.y));
  }
  const OdDbObjectId id = block->appendOdDbEntity(polyline);
  if (IkvnConsole* console = getConsole())
    if (OdDbSelectionSetPtr selection = console->workingSelectionSet(pDb)) {
      selection->clear();
      selection->append(id);
    }
  if (!curve->isWriteEnabled())
    curve->upgradeOpen();
  curve->erase(true);
  return id;
}

void kvnConstrainCurveEditing::SplineGripMenuCommand(unsigned int id)
{
  CurrentGrip& current = currentGrip();
  const OdDbPBSplineGripAppDataPtr grip = current.grip;
  const OdDbObjectId curveId = std::as_const(current.curve);
  current.grip.release();
  current.curve = OdDbObjectId();
  // A curve erased or closed meanwhile: nothing changes.
  if (grip.isNull() || curveId.isNull() || !curveId.isValid() || curveId.isErased())
    return;
  try {
    OdDbObjectPtr object = curveId.openObject(OdDb::kForWrite);
    kvnDbConstrainCurvePtr curve = kvnDbConstrainCurve::cast(object.get());
    if (curve.isNull())
      return;
    const int kind = grip->pointInfo().kind;
    const int point = grip->pointInfo().index / 3;
    if (kind == kCentreKind) {
      switch (id) {
      case 1:
        toggleSplineOpenClosed(OdDbSplinePtr(curve.get()));
        break;
      case 2:
        curve->convertToSpline();
        break;
      case 3:
        convertToPolyline(curve.get());
        break;
      default:
        break;
      }
      return;
    }
    // Items on handle grips do nothing.
    if (kind != 0)
      return;
    switch (id) {
    case 1:
      removeSplinePoint(curve.get(), point);
      break;
    case 2:
      insertSplinePoint(curve.get(), point, true, true);
      break;
    case 7:
      insertSplinePoint(curve.get(), point, false, true);
      break;
    case 3:
    case 4:
    case 5:
    case 6: {
      kvnLineSource source;
      kvnLineSmoothing smoothing;
      OdArray<double> elevations;
      kvnPointModeArray modes;
      curve->getParams(source, smoothing, elevations, modes);
      if (point < 0 || point >= int(modes.size()))
        return;
      modes[point] = Ex::PointTangentsMode(id - 3);
      curve->setParams(source, smoothing, elevations, modes, true);
      break;
    }
    default:
      break;
    }
  } catch (const OdError& e) {
    // The editor goes on; the curve keeps what it had.
    qWarning("constraint curve: the grip menu item failed: %s", qPrintable(e.description().toQString()));
  }
}

// ---- the curve's grips

OdResult kvnDbConstrainCurve::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  if (!validateNurbsData())
    return kvnDbWallCarrier::subGetGripPoints(gripPoints);
  gripPoints.clear();
  for (int k : editableControlPointIndices(this)) {
    OdGePoint3d p;
    getControlPointAt(k, p);
    gripPoints.append(p);
  }
  const OdGeExtents3d extents = curveExtent();
  gripPoints.append(extents.isValidExtents() ? extents.center() : OdGePoint3d());
  return eOk;
}

OdResult kvnDbConstrainCurve::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  if (!validateNurbsData())
    return kvnDbWallCarrier::subMoveGripPointsAt(indices, offset);
  kvnOCSplineNurbs d;
  d.read(this);
  const OdArray<int> list = editableControlPointIndices(this);
  const int c = int(d.points.size());
  const int n = (c + 2) / 3;
  bool moved = false;
  for (int j : indices) {
    if (j >= 0 && j < n) {
      if (d.closed && j == 0)
        continue;
      d.points[3 * j] += offset;
      if (j > 0)
        d.points[3 * j - 1] += offset;
      if (j < n - 1)
        d.points[3 * j + 1] += offset;
      if (j == n - 1 && d.closed) {
        d.points[0] += offset;
        d.points[1] += offset;
      }
      moved = true;
    } else if (j >= n && j < int(list.size())) {
      d.points[list[j]] += offset;
      moved = true;
    } else if (j >= int(list.size())) {
      // The centre grip moves the whole curve with its wall.
      return transformBy(OdGeMatrix3d::translation(offset));
    }
  }
  if (!moved)
    return eOk;
  recomputeKnots(d.points, d.knots);
  writeNurbs(this, d);
  recalcTangents(false);
  return eOk;
}

OdResult kvnDbConstrainCurve::subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize,
                                               const int gripSize, const OdGeVector3d& curViewDir,
                                               const int bitFlags) const
{
  assertReadEnabled();
  if (!validateNurbsData())
    return kvnDbWallCarrier::subGetGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitFlags);
  kvnOCSplineNurbs d;
  d.read(this);
  OdArray<SplineGripIndex> list = editableGripIndices(this);
  const OdGeExtents3d extents = curveExtent();
  list.append(SplineGripIndex{int(d.points.size()), kCentreKind});
  for (const SplineGripIndex& g : list) {
    OdDbPBSplineGripAppDataPtr data = OdDbPBSplineGripAppData::createObject();
    data->setControlPoints(d.points);
    data->setPointInfo(g.controlPoint, g.kind);
    data->setStatus(0);
    OdDbGripDataPtr grip(new OdDbGripData());
    grip->setGripPoint(g.kind == kCentreKind ? (extents.isValidExtents() ? extents.center() : OdGePoint3d())
                                             : d.points[g.controlPoint]);
    data->addRef();
    grip->setAppData(data.get());
    grip->setAppDataOdRxClass(OdDbPBSplineGripAppData::desc());
    grip->setViewportDraw(&kvnConstrainCurveEditing::SplineGripViewportDraw);
    grip->setHotGripFunc(&kvnConstrainCurveEditing::SplineGripSetHot);
    grip->setGripOpStatFunc(&kvnConstrainCurveEditing::SplineGripOpStatus);
    grip->setRtClk(&kvnConstrainCurveEditing::SplineGripRtClk);
    grip->setBitFlags(OdDbGripData::kSkipWhenShared | OdDbGripData::kDisableModeKeywords);
    grips.append(grip);
  }
  return eOk;
}

OdResult kvnDbConstrainCurve::subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                                                  int bitFlags)
{
  assertWriteEnabled();
  if (!validateNurbsData())
    return kvnDbWallCarrier::subMoveGripPointsAt(gripAppData, offset, bitFlags);
  const int c = numControlPoints();
  bool moved = false;
  for (void* p : gripAppData) {
    const App* data = static_cast<const App*>(p);
    if (!data)
      continue;
    if (data->pointInfo().kind == kCentreKind) {
      const OdResult res = transformBy(OdGeMatrix3d::translation(offset));
      if (res != eOk)
        return res;
      continue;
    }
    const int k = data->pointInfo().index;
    if (k < 0 || k >= c)
      continue;
    const auto shift = [this, &offset](int i) {
      OdGePoint3d q;
      if (getControlPointAt(i, q) == eOk)
        setControlPointAt(i, q + offset);
    };
    shift(k);
    if (data->pointInfo().kind == 0) {
      if (k > 0)
        shift(k - 1);
      if (k < c - 1)
        shift(k + 1);
    }
    moved = true;
  }
  if (moved) {
    recomputeKnots();
    recalcTangents(false);
  }
  return eOk;
}
