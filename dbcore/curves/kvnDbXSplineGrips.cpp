// kvnDbXSpline: grips, snaps and the vertex menu.
#include "kvnDbXSplineShared.h"

#include "IkvnTerrainPoints.h"
#include "IkvnViewSystem.h"
#include "OdGeLine3d.h"
#include "OdGePlane.h"
#include "OdGsView.h"

namespace {

// A spline drawn on the terrain (one with a modify interface) shows its grips
// and snaps at the terrain's height.
void takeTerrainHeight(OdDbDatabase* db, OdGePoint3d& point)
{
  // Without a database, a terrain service or an elevation at this x and y, the point keeps the z
  // it came with.
  IkvnTerrainPoints* terrain = db ? kvnFindService<IkvnTerrainPoints>() : nullptr;
  double z = 0;
  if (terrain && terrain->terrainElevationAt(db, OdGePoint2d(point.x, point.y), z))
    point.z = z;
}

// In a perspective view a grip of such a spline lands on the terrain under the
// cursor: the move seen from the camera on the ground plane, carried to the
// base's height and dropped onto the terrain there.
OdGeVector3d terrainOffset(OdDbDatabase* db, const OdGePoint3d& base, const OdGeVector3d& offset)
{
  // Example: eye (0,0,10), base (5,0,5), offset (2,0,0). The line of sight through the base meets
  // z = 0 at (10,0,0), the offset takes that to (12,0,0), and the line from the eye to there
  // crosses z = 5 at (6,0,5). If the terrain answers (6,0,5.5), the result is (1,0,0.5).
  IkvnViewSystem* views = db ? getViewSystem() : nullptr;
  IkvnView* view = views ? views->viewOf(db) : nullptr;
  OdGsView* gs = view ? view->graphicsView() : nullptr;
  IkvnTerrainPoints* terrain = kvnFindService<IkvnTerrainPoints>();
  if (!gs || !gs->isPerspective() || !terrain)
    return offset;
  const OdGePoint3d eye = gs->position();
  OdGePoint3d ground, seen, landed;
  // The eye must differ from the second point, or the line would have no direction. A line of
  // sight parallel to the ground meets no plane, and the plain offset stands.
  if (eye.isEqualTo(base)
      || !OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis).intersectWith(OdGeLine3d(eye, base), ground))
    return offset;
  const OdGePoint3d moved = ground + offset;
  if (eye.isEqualTo(moved)
      || !OdGePlane(OdGePoint3d(0, 0, base.z), OdGeVector3d::kZAxis).intersectWith(OdGeLine3d(eye, moved), seen)
      || !terrain->clickedTerrainPoint(db, seen, landed))
    return offset;
  return landed - base;
}

} // namespace

// Grips and snaps -----------------------------------------------------------

OdResult kvnDbXSpline::subGetGripPoints(OdGePoint3dArray& gripPoints) const
{
  assertReadEnabled();
  if (!validateNurbsData())
    return OdDbSpline::subGetGripPoints(gripPoints);
  gripPoints.clear();
  // The place of a point in this array is the index subMoveGripPointsAt gets back, so both must
  // walk the same list in the same order.
  for (int k : editableControlPointIndices(this))
  {
    OdGePoint3d p;
    getControlPointAt(k, p);
    if (m_modifyInterface)
      takeTerrainHeight(database(), p);
    gripPoints.append(p);
  }
  return eOk;
}

// Turns the raw drag into the vector a control point moves by. k names the control point the
// terrain step starts from; a negative k leaves that step out.
OdGeVector3d kvnDbXSpline::gripOffset(const OdGeVector3d& offset, int k) const
{
  OdGeVector3d w = offset;
  // Takes away the part of the move along the curve plane's normal: with normal (1,0,0), an offset
  // of (3,4,0) becomes (0,4,0).
  if (!m_allowGripsMoveZ && !m_modifyInterface)
  {
    OdGePlane plane;
    computePlane(plane);
    const OdGeVector3d normal = plane.normal();
    w -= normal * w.dotProduct(normal);
  }
  if (m_modifyInterface && k >= 0)
  {
    OdGePoint3d base;
    getControlPointAt(k, base);
    takeTerrainHeight(database(), base);
    w = terrainOffset(database(), base, w);
  }
  // Comes last because terrainOffset may bring in a height of its own; with z moves off, that part
  // is dropped.
  if (!m_allowGripsMoveZ)
    w.z = 0.0;
  return w;
}

OdResult kvnDbXSpline::subMoveGripPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  assertWriteEnabled();
  if (!validateNurbsData())
    return OdDbSpline::subMoveGripPointsAt(indices, offset);
  if (indices.isEmpty())
    return eOk;
  kvnOCSplineNurbs d;
  d.read(this);
  const OdArray<int> list = editableControlPointIndices(this);
  const int c = static_cast<int>(d.points.size());
  // Control points run point, handle, handle, point, so n passing points need 3n - 2 of them: 10
  // control points give n = 4, at 0, 3, 6 and 9.
  const int n = (c + 2) / 3;
  bool moved = false;
  for (int j : indices)
  {
    // The terrain takes passing points under the cursor; handles move by the offset.
    const OdGeVector3d w = gripOffset(offset, j >= 0 && j < n ? 3 * j : -1);
    if (j >= 0 && j < n)
    {
      // The joint of a closed curve is moved under index n - 1, which carries both ends; taking
      // index 0 as well would add the offset twice.
      if (d.closed && j == 0)
        continue;
      cp(d.points, 3 * j) += w;
      if (j > 0)
        cp(d.points, 3 * j - 1) += w;
      if (j < n - 1)
        cp(d.points, 3 * j + 1) += w;
      if (j == n - 1 && d.closed)
      {
        cp(d.points, 0) += w;
        cp(d.points, 1) += w;
      }
      moved = true;
    }
    else if (j >= n && j < static_cast<int>(list.size()) && indices.size() == 1)
    {
      // A handle moves only when it is the sole index; in a larger selection its passing point may
      // already have carried it along.
      cp(d.points, list[j]) += w;
      moved = true;
    }
  }
  if (moved)
  {
    // Knots are worked out from the moved points before the data is stored, the tangents after it,
    // since recalcTangents works on the spline itself.
    recomputeKnots(d.points, d.knots);
    const OdResult res = setNurbsData(d.degree, d.rational, d.closed, d.periodic, d.points, d.knots, d.weights,
                                      d.pointTol, d.knotTol);
    if (res != eOk)
      return res;
    recalcTangents(false);
    if (m_modifyInterface)
      m_modifyInterface->updatePath(OdDbDatabasePtr(database()), OdDbObjectPtr(this), true);
  }
  return eOk;
}

OdResult kvnDbXSpline::subGetStretchPoints(OdGePoint3dArray& stretchPoints) const
{
  return subGetGripPoints(stretchPoints);
}

OdResult kvnDbXSpline::subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  return subMoveGripPointsAt(indices, offset);
}

OdResult kvnDbXSpline::subGetOsnapPoints(OdDb::OsnapMode osnapMode, OdGsMarker, const OdGePoint3d& pickPoint,
                                         const OdGePoint3d&, const OdGeMatrix3d&, OdGePoint3dArray& snapPoints) const
{
  assertReadEnabled();
  // Entries already in the array belong to the caller; only snaps added from here on take the
  // terrain's height.
  const unsigned before = snapPoints.size();
  const OdResult res = snapsOf(osnapMode, pickPoint, snapPoints);
  if (m_modifyInterface)
    for (unsigned i = before; i < snapPoints.size(); ++i)
      takeTerrainHeight(database(), snapPoints[i]);
  return res;
}

OdResult kvnDbXSpline::snapsOf(OdDb::OsnapMode osnapMode, const OdGePoint3d& pickPoint,
                               OdGePoint3dArray& snapPoints) const
{
  double t0 = 0, t1 = 0;
  getStartParam(t0);
  getEndParam(t1);
  switch (osnapMode)
  {
  case OdDb::kOsModeEnd:
  case OdDb::kOsModeStart:
    snapPoints.append(getPassingPoints());
    return eOk;
  case OdDb::kOsModeMid:
  {
    // This is the middle of the parameter range, not of the length: a range of 2 to 10 gives the
    // point at 6.
    OdGePoint3d p;
    if (getPointAtParam((t0 + t1) / 2, p) == eOk)
      snapPoints.append(p);
    return eOk;
  }
  case OdDb::kOsModeNear:
  {
    kvnOCSplineNurbs d;
    if (!d.read(this))
      return eOk;
    // Open CASCADE reports trouble by throwing; caught here, it means no near snap rather than a
    // failed call.
    try
    {
      Handle(Geom_BSplineCurve) oc = kvnOCTools::ocCreateCurve(d.degree, d.rational, d.points, d.weights, d.knots, false);
      gp_Pnt result;
      if (!oc.IsNull() && kvnOCTools::ocProjectPointOnCurve(gp_Pnt(pickPoint.x, pickPoint.y, pickPoint.z), oc, result))
        snapPoints.append(OdGePoint3d(result.X(), result.Y(), result.Z()));
    }
    catch (const Standard_Failure&)
    {
    }
    return eOk;
  }
  default:
    return eNotImplementedYet;
  }
}

// Grip-data form ------------------------------------------------------------

OdArray<kvnDbXSpline::SplineGripIndex> kvnDbXSpline::editableGripIndices(const OdRxObject* object)
{
  const kvnDbXSpline* spline = dynamic_cast<const kvnDbXSpline*>(object);
  if (!spline)
    throw OdError_NotThatKindOfClass(object ? object->isA() : nullptr, desc());
  const kvnPointModeArray modes = spline->pointModes();
  const int n = static_cast<int>(modes.size());
  OdArray<SplineGripIndex> result;
  for (int i = 0; i < n; ++i)
    result.append(SplineGripIndex{3 * i, 0});
  // Handles follow the passing points. Modes Sharp, Bezier, BezierCorner give control points 0, 3
  // and 6 of kind 0, then 2 of kind 3 and 5 of kind 1. The first point has no incoming handle and
  // the last no outgoing one, so those are left out.
  for (int i = 0; i < n; ++i)
  {
    // A Bezier point offers just its incoming handle; drawXSplineGrip shows the other side as a
    // mirror image.
    if (modes[i] == Ex::Bezier && i > 0)
      result.append(SplineGripIndex{3 * i - 1, 3});
    if (modes[i] == Ex::BezierCorner)
    {
      if (i > 0)
        result.append(SplineGripIndex{3 * i - 1, 1});
      if (i < n - 1)
        result.append(SplineGripIndex{3 * i + 1, 2});
    }
  }
  return result;
}

namespace {

typedef OdDbPBSplineGripAppData App;

// The segment lengths are shown with the grips: the first point's grip draws
// them while the view is not dragging.
void drawLengthsWithGrips(OdDbStub* entity, OdGiViewportDraw* draw)
{
  if (!entity || draw->isDragging())
    return;
  OdDbObjectPtr object = OdDbObjectId(entity).openObject();
  const kvnDbXSpline* spline = kvnDbXSpline::cast(object).get();
  if (spline && !spline->isDisableDistanceText())
    spline->drawSegmentDistances(draw);
}

// Viewport draw callback of the grips made by subGetGripPoints. Markers are placed in eye
// coordinates while the connecting lines are given in world coordinates, so toEye belongs to the
// first and not to the second.
void drawXSplineGrip(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub* entity,
                     OdDbGripOperations::DrawType type, OdGePoint3d* image, int gripSize)
{
  App* data = static_cast<App*>(grip->appData());
  // The cast above is unchecked, so the class stored with the grip decides whether the data may be
  // read.
  if (data && grip->appDataOdRxClass() != App::desc())
    return;
  if (data && data->pointInfo().kind == 0 && data->pointInfo().index == 0)
    drawLengthsWithGrips(entity, draw);
  const OdGePoint3d p = image ? *image : grip->gripPoint();
  const OdGeMatrix3d toEye = draw->viewport().getWorldToEyeTransform();
  static const OdUInt16 colours[] = {5, 1, 6, 5};
  const bool warm = type == OdDbGripOperations::kWarmGrip;
  OdGiSubEntityTraits& traits = draw->subEntityTraits();
  traits.setColor(colours[type & 3]);
  traits.setFillType(kOdGiFillAlways);
  const int kind = data ? data->pointInfo().kind : 0;
  const int k = data ? data->pointInfo().index : -1;
  const OdGePoint3dArray& cps = data ? data->controlpoints() : OdGePoint3dArray();
  auto at = [&cps](int i) { return i >= 0 && i < static_cast<int>(cps.size()) ? cps[i] : OdGePoint3d(); };
  if (kind == 0 || !data)
  {
    kvnGripPointUtils::drawSquare(draw, toEye * p, gripSize);
    return;
  }
  if (kind == 1 || kind == 2)
  {
    if (warm)
      traits.setColor(30);
    kvnGripPointUtils::drawCircle(draw, toEye * p, gripSize);
    traits.setColor(40);
    const OdGePoint3d line[2] = {p, at(kind == 1 ? k + 1 : k - 1)};
    draw->geometry().polyline(2, line);
    return;
  }
  // A Bezier point: the handle and its mirror through the point.
  const OdGePoint3d q = at(k + 1);
  // With the point q at (5,0,0) and the handle p at (3,1,0), the mirror m is (7,-1,0). It is
  // computed, not read from the control point on that side.
  const OdGePoint3d m = q + (q - p);
  if (warm)
    traits.setColor(253);
  OdGeVector3d dir = m - p;
  // A handle lying on its point has no direction to normalise, so the triangle then points along
  // the x axis.
  OdGeVector3d eyeDir = toEye * dir;
  kvnGripPointUtils::drawTriangle(draw, toEye * m, gripSize,
                                  eyeDir.length() > 1e-12 ? eyeDir.normal() : OdGeVector3d::kXAxis);
  traits.setColor(warm ? 30 : colours[type & 3]);
  kvnGripPointUtils::drawCircle(draw, toEye * p, gripSize);
  traits.setColor(40);
  const OdGePoint3d line[2] = {p, m};
  draw->geometry().polyline(2, line);
}

} // namespace

void kvnDbXSpline::drawEditableGrip(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub* entity,
                                    OdDbGripOperations::DrawType type, OdGePoint3d* image, int gripSize)
{
  drawXSplineGrip(grip, draw, entity, type, image, gripSize);
}

OdResult kvnDbXSpline::subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize, const int gripSize,
                                        const OdGeVector3d& curViewDir, const int bitFlags) const
{
  assertReadEnabled();
  if (!validateNurbsData())
    return OdDbSpline::subGetGripPoints(grips, curViewUnitSize, gripSize, curViewDir, bitFlags);
  kvnOCSplineNurbs d;
  d.read(this);
  for (const SplineGripIndex& g : editableGripIndices(this))
  {
    OdDbPBSplineGripAppDataPtr data = OdDbPBSplineGripAppData::createObject();
    data->setControlPoints(d.points);
    data->setPointInfo(g.controlPoint, g.kind);
    OdDbGripDataPtr grip(new OdDbGripData());
    OdGePoint3d at = d.points[g.controlPoint];
    if (m_modifyInterface)
      takeTerrainHeight(database(), at);
    grip->setGripPoint(at);
    // The grip takes a bare pointer while the smart pointer lets go at the end of this pass; the
    // extra reference keeps the data alive for the grip.
    data->addRef();
    grip->setAppData(data.get());
    // drawXSplineGrip and vertexMenu compare this class before they use the data, so it must be
    // set along with it.
    grip->setAppDataOdRxClass(OdDbPBSplineGripAppData::desc());
    grip->setViewportDraw(&drawXSplineGrip);
    grip->setHotGripFunc(&kvnSplineHotGrip);
    grip->setGripOpStatFunc(&kvnSplineGripStatus);
    grip->setRtClk(&kvnDbXSpline::vertexMenu);
    unsigned flags = OdDbGripData::kSkipWhenShared | OdDbGripData::kDisableModeKeywords | OdDbGripData::kGizmosEnabled;
    if (g.kind != 0)
      flags |= OdDbGripData::kDisableRubberBandLine;
    grip->setBitFlags(flags);
    grips.append(grip);
  }
  return eOk;
}

// Moves grips by their app data, where the index is a control point and not a place in the grip
// list. The cast is unchecked, so each non-null entry must point to OdDbPBSplineGripAppData.
OdResult kvnDbXSpline::subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                                           int bitFlags)
{
  assertWriteEnabled();
  if (!validateNurbsData())
    return OdDbSpline::subMoveGripPointsAt(gripAppData, offset, bitFlags);
  if (gripAppData.isEmpty())
    return eOk;
  kvnOCSplineNurbs before;
  // The self-crossing check below falls back on this copy and the modes, so both are taken before
  // anything changes.
  before.read(this);
  const kvnPointModeArray modesBefore = m_pointModes;
  OdGePoint3dArray points = before.points;
  const int c = static_cast<int>(points.size());
  bool moved = false;
  for (void* p : gripAppData)
  {
    const App* data = static_cast<const App*>(p);
    if (!data)
      continue;
    const int k = data->pointInfo().index;
    if (k < 0 || k >= c)
      continue;
    const OdGeVector3d w = gripOffset(offset, k);
    // On the terrain the moved point takes the terrain's height, plus the offset's.
    if (m_modifyInterface)
      takeTerrainHeight(database(), points[k]);
    points[k] += w;
    if (data->pointInfo().kind == 0)
    {
      // Example with 10 control points: k = 3 moves 2, 3 and 4. On a closed curve k = 0 moves 0
      // and 1, then copies 0 onto 9 and moves 8.
      if (k > 0)
        points[k - 1] += w;
      if (k < c - 1)
        points[k + 1] += w;
      // The closed joint is one point: both ends move together.
      if (before.closed && (k == 0 || k == c - 1))
      {
        // The far end is copied, not offset, so both ends agree exactly even when the terrain has
        // changed the height.
        const int other = k == 0 ? c - 1 : 0;
        points[other] = points[k];
        points[other == 0 ? 1 : c - 2] += w;
      }
    }
    moved = true;
  }
  if (!moved)
    return eOk;
  // The points must be in the spline before knots and tangents are worked out from them, and the
  // crossing check must follow all three, as it judges the final curve.
  writeControlPoints(points);
  recomputeKnots();
  recalcTangents(false);
  // A move that makes the curve cross itself takes back exactly the data before it.
  kvnOCSplineNurbs after;
  after.read(this);
  if (kvnOCTools::odIsCurveAutoIntersecting(after.degree, after.rational, after.points, after.knots, after.weights,
                                            1e-6))
  {
    const OdResult res = setNurbsData(before.degree, before.rational, before.closed, before.periodic, before.points,
                                      before.knots, before.weights, before.pointTol, before.knotTol);
    m_pointModes = modesBefore;
    computeCurveExtent(true);
    return res;
  }
  if (m_modifyInterface)
    m_modifyInterface->updatePath(OdDbDatabasePtr(database()), OdDbObjectPtr(this), true);
  return eOk;
}

// Vertex menu ---------------------------------------------------------------

namespace {

// The one right-clicked grip of the module, from the menu to its command.
struct VertexMenuState
{
  OdDbPBSplineGripAppDataPtr grip;
  // Held across the menu: the drawing may be closed before an item is chosen.
  kvnSafeObjectId spline;
};

// The menu callback receives just an item id, so the clicked grip and its spline reach it through
// this static.
VertexMenuState& vertexMenuState()
{
  static VertexMenuState state;
  return state;
}

OdString trMenu(const char* text)
{
  return OdString::fromQString(QCoreApplication::translate("kvnDbXSpline", text));
}

} // namespace

// Fills the shared state and builds the menu. With several hot grips the last one wins; callback
// runs later with the chosen item's id.
OdResult kvnDbXSpline::vertexMenu(OdDbGripDataArray& hotGrips, OdDbStubPtrArray& ents, OdString&, ODHMENU& menu,
                                  ContextMenuItemIndexPtr& callback)
{
  VertexMenuState& state = vertexMenuState();
  for (const OdDbGripData& grip : hotGrips)
  {
    state.grip = grip.appDataOdRxClass() == OdDbPBSplineGripAppData::desc()
                   ? OdDbPBSplineGripAppDataPtr(static_cast<OdDbPBSplineGripAppData*>(grip.appData()))
                   : OdDbPBSplineGripAppDataPtr();
    if (ents.isEmpty())
      throw OdError_InvalidIndex();
    state.spline = OdDbObjectId(ents.last());
  }
  bool closed = false;
  const kvnDbXSpline* editable = nullptr;
  OdDbObjectPtr object;
  if (!state.spline.isNull())
  {
    object = OdDbObjectId(std::as_const(state.spline)).safeOpenObject();
    const OdDbSpline* spline = dynamic_cast<const OdDbSpline*>(object.get());
    if (!spline)
      throw OdError_NotThatKindOfClass(object->isA(), OdDbSpline::desc());
    closed = spline->isClosed();
    editable = dynamic_cast<const kvnDbXSpline*>(spline);
  }
  callback = &kvnDbXSpline::vertexMenuCommand;
  std::unique_ptr<OdDbGripMenu> model(new OdDbGripMenu);
  model->insertItem(0, 11, closed ? trMenu("Open Curve") : trMenu("Close Curve"));
  model->insertItem(0, 1, trMenu("Delete Point"));
  model->insertItem(0, 8, trMenu("Add Point"));
  model->appendSeparator();
  if (editable)
  {
    std::shared_ptr<OdDbGripMenu> types(new OdDbGripMenu);
    const struct
    {
      unsigned id;
      PointTangentsMode mode;
      const char* text;
    } entries[] = {{3, Ex::Sharp, "Sharp"}, {4, Ex::Spline, "Spline"}, {5, Ex::Bezier, "Bezier"},
                   {6, Ex::BezierCorner, "Bezier Corner"}};
    // Types the spline does not allow are left out, while the ids stay tied to cases 3 to 6 of
    // vertexMenuCommand.
    for (const auto& e : entries)
      if (editable->isPointModeAllowed(e.mode))
        types->insertItem(0, e.id, trMenu(e.text));
    model->appendSubMenu(trMenu("Point Type"), types);
  }
  // Ownership leaves the unique_ptr only here, so a throw before this line still frees the menu.
  menu = model.release()->handle();
  return eOk;
}

namespace {

// Add Point: the user picks a point on the spline through the "pointoncurve"
// command; the point becomes a new passing point in the span it lies in.
// Nothing changes without a console, or when nothing was picked (the origin).
void addPointPickedOnCurve(kvnDbXSpline* spline, OdDbDatabase* db)
{
  IkvnConsole* console = getConsole();
  OdEdCommandContext* context = console ? console->commandContext() : nullptr;
  if (!context)
    return;
  context->setArbitraryData(OD_T("PointOnCurve"), spline);
  console->runCommand(QStringLiteral("pointoncurve"), db, true);
  context->setArbitraryData(OD_T("PointOnCurve"), nullptr);
  OdRxObjectPtr input = context->userIO();
  OdDbUserIO* io = dynamic_cast<OdDbUserIO*>(input.get());
  if (!io)
    throw OdError_NotThatKindOfClass(input.isNull() ? nullptr : input->isA(), OdDbUserIO::desc());
  const OdGePoint3d p = io->getLastPoint();
  double t = 0.0;
  if (p.isEqualTo(OdGePoint3d::kOrigin) || spline->getParamAtPoint(p, t) != eOk)
    return;
  int degree = 0;
  bool rational = false, closed = false, periodic = false;
  OdGePoint3dArray controlPoints;
  OdGeKnotVector knots;
  OdGeDoubleArray weights, distinct;
  double tol = 0.0;
  if (spline->getNurbsData(degree, rational, closed, periodic, controlPoints, knots, weights, tol) != eOk)
    return;
  // The first distinct knot above t tells the span, with one knot taken per passing point. With
  // knots 0, 4, 10 and t = 6, k is 2: the new point becomes passing point 2, control point 6.
  knots.getDistinctKnots(distinct);
  int k = -1;
  for (unsigned i = 0; i < distinct.size(); ++i)
    if (distinct[i] > t)
    {
      k = static_cast<int>(i);
      break;
    }
  // A pick on the first or the last passing point adds nothing.
  if (k <= 0 || distinct[k] - t <= OdGeContext::gTol.equalPoint() || t - distinct[k - 1] <= OdGeContext::gTol.equalPoint())
    return;
  if (!spline->isWriteEnabled())
    spline->upgradeOpen();
  // insertPoint makes room in the span; setControlPointAt then puts the new passing point exactly
  // on the pick.
  spline->insertPoint(k, true, false);
  spline->setControlPointAt(3 * k, p);
  spline->recalcTangents(false);
  spline->VertexPopupMenuCommand(kvnDbXSpline::kAddPointOnCurve);
}

} // namespace

// Runs the chosen item on the grip saved by vertexMenu. VertexPopupMenuCommand is called after an
// edit, for a removal only if removePointNoCheck succeeded.
void kvnDbXSpline::vertexMenuCommand(unsigned int id)
{
  VertexMenuState& state = vertexMenuState();
  // Empties the shared state on every way out, exceptions included, so the next command cannot
  // meet an old grip.
  struct Clear
  {
    VertexMenuState& state;
    ~Clear()
    {
      state.grip.release();
      state.spline = OdDbObjectId();
    }
  } clear{state};
  // A spline erased or closed meanwhile, or a handle grip: nothing changes.
  if (state.grip.isNull() || state.spline.isNull() || !state.spline.isValid() || state.spline.isErased())
    return;
  OdDbDatabase* db = state.spline.database();
  if (!db || state.grip->pointInfo().kind != 0)
    return;
  OdDbObjectPtr object = state.spline.openObject(OdDb::kForWrite);
  kvnDbXSpline* spline = dynamic_cast<kvnDbXSpline*>(object.get());
  if (!spline)
  {
    if (!object.isNull())
      throw OdError_NotThatKindOfClass(object->isA(), desc());
    return;
  }
  // Control point 6 is passing point 2. The range check covers a curve that lost points while the
  // menu was open.
  const int i = state.grip->pointInfo().index / 3;
  const int n = (spline->numControlPoints() + 2) / 3;
  if (i < 0 || i >= n)
    return;
  db->startTransaction();
  try
  {
    switch (id)
    {
    case 1:
      if (spline->canRemovePoint() && spline->removePointNoCheck(i))
        spline->VertexPopupMenuCommand(kRemovePoint);
      break;
    case 3:
    case 4:
    case 5:
    case 6:
    {
      // Id 5 picks modes[2], Bezier, and reports kSetSharp + 2, so the menu ids, this table and
      // the enum must stay in step.
      const PointTangentsMode modes[] = {Ex::Sharp, Ex::Spline, Ex::Bezier, Ex::BezierCorner};
      kvnPointModeArray m = spline->pointModes();
      m[i] = modes[id - 3];
      spline->setPointModes(m, true);
      spline->VertexPopupMenuCommand(static_cast<VPopupMenuCommands>(kSetSharp + (id - 3)));
      break;
    }
    case 8:
      addPointPickedOnCurve(spline, db);
      break;
    case 11:
      spline->toggleOpenClosed();
      spline->VertexPopupMenuCommand(kToggleOpenClosed);
      break;
    default:
      break;
    }
  }
  catch (...)
  {
    db->endTransaction();
    throw;
  }
  db->endTransaction();
}
