// The pool's outline as one spline, the solids and terrain profile made from
// it, the positions along it, and the pool as a drawing entity: moved,
// drawn, dragged and closed.
#include "kvnDbSwimPool.h"
#include "kvnDbSwimPoolFiled.h"
#include "kvnSwimPoolEdgeObjects.h"
#include "kvnSwimPoolOutlinePositions.h"

#include "CObjectTerrainConstrain.h"
#include "kvnDbBorder.h"
#include "kvnDbPolyMesh.h"
#include "kvnOCTools.h"
#include "kvnOCXSplineOps.h"
#include "kvnOdDbSplineStaticEx.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnSiteCurveCheck.h"
#include "kvnSiteTerrainEdge.h"

#include "IkvnViewSystem.h"

#include "OdDbBlockReference.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdError.h"
#include "OdGeCompositeCurve3d.h"
#include "OdGeMatrix3d.h"
#include "OdGiWorldDraw.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepBuilderAPI_Transform.hxx>
#include <GeomConvert.hxx>
#include <GeomConvert_CompCurveToBSplineCurve.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS.hxx>
#include <gp_Trsf.hxx>

#include <cmath>

namespace {

// Serves as both tolerances when the joined curve is handed to the spline.
constexpr double kNurbsTolerance = 1e-8;

// A move or a turn has scale 1 and passes. A scale of 1.001 differs by far more than the
// tolerance, and then the meshes are built again instead of moved.
bool isUnitScale(const OdGeMatrix3d& xform) { return std::fabs(xform.scale() - 1.0) <= 1e-10; }

} // namespace

// Null both when there is no cached outline and when the conversion throws, so callers need a
// single test.
opencascade::handle<Geom_BSplineCurve> kvnDbSwimPool::outlineCurve() const
{
  if (m_filed->outlineCache.isNull())
    return opencascade::handle<Geom_BSplineCurve>();
  try
  {
    return kvnOCTools::ocConvertCurve(m_filed->outlineCache.get(), true);
  }
  catch (const Standard_Failure&)
  {
    return opencascade::handle<Geom_BSplineCurve>();
  }
}

// Takes the present outline as the one the pool was built for. updateModifiedEntity compares
// against these arrays to find a change.
void kvnDbSwimPool::refreshSplineCacheArrays()
{
  Filed& f = *m_filed;
  if (f.outlineCache.isNull())
    return;
  kvnSwimPoolNurbsOf(f.outlineCache, f.cachePoints, f.cacheKnots, f.cacheWeights);
}

// Turns the first result curve into a spline that is closed and runs in one fixed direction. A
// spline result is taken as it is; other curves are converted to geometry, joined piece by piece
// and turned into a spline. The comparison arrays are not refreshed here.
void kvnDbSwimPool::computeSplineCache()
{
  Filed& f = *m_filed;
  const OdArray<OdSmartPtr<OdDbCurve>>& results = resultCurves();
  if (results.isEmpty() || results[0].isNull())
  {
    // An empty spline instead of null: followShapeResults still builds for it, and write files it
    // through its own branch.
    f.outlineCache = OdDbSpline::createObject();
    return;
  }
  bool closed = false;
  OdDbCurve* first = results[0].get();
  if (OdDbSpline* spline = dynamic_cast<OdDbSpline*>(first))
  {
    // The cache shares the result's own object, without a copy. Later steps depend on this, among
    // them subTransformBy.
    f.outlineCache = spline;
    closed = spline->isClosed();
  }
  else
  {
    // Cleared first, so that a conversion failing below leaves null and not the outline of an
    // earlier curve.
    f.outlineCache = OdDbSplinePtr();
    OdGeCurve3d* geRaw = nullptr;
    if (first->getOdGeCurve(geRaw, OdGeContext::gTol) == eOk && geRaw)
    {
      // The raw curve is ours to delete, and the pointer does so on every way out, also when the
      // joining throws.
      std::unique_ptr<OdGeCurve3d> ge(geRaw);
      try
      {
        GeomConvert_CompCurveToBSplineCurve joiner(Convert_TgtThetaOver2);
        auto add = [&joiner](const OdGeCurve3d* piece) {
          opencascade::handle<Geom_Curve> oc = kvnOCTools::convertToGeomCurve(piece);
          if (oc.IsNull())
            return;
          opencascade::handle<Geom_BoundedCurve> bounded = opencascade::handle<Geom_BoundedCurve>::DownCast(oc);
          // The joiner takes bounded curves, so one of another type is trimmed to its own
          // parameter range first.
          if (bounded.IsNull())
            bounded = new Geom_TrimmedCurve(oc, oc->FirstParameter(), oc->LastParameter());
          // Ends up to 1e-4 apart still count as joined.
          joiner.Add(bounded, 1e-4);
        };
        // A composite is added piece by piece in its order; any other curve goes in as the single
        // piece.
        if (ge->type() == OdGe::kCompositeCrv3d)
        {
          const OdGeCompositeCurve3d* composite = static_cast<const OdGeCompositeCurve3d*>(ge.get());
          OdGeCurve3dPtrArray pieces;
          composite->getCurveList(pieces);
          for (const auto& piece : pieces)
            add(piece.get());
        }
        else
          add(ge.get());
        opencascade::handle<Geom_BSplineCurve> joined = joiner.BSplineCurve();
        if (!joined.IsNull())
        {
          int degree = 0;
          bool rational = false;
          OdGePoint3dArray poles;
          OdGeDoubleArray weights, knots;
          kvnOCTools::ocGetCurveDefinition(joined.get(), degree, rational, poles, weights, knots);
          // Kept for the closing step below, which must not toggle a curve that was closed to
          // begin with.
          closed = joined->IsClosed();
          // A polygon becomes a spline through its corners with sharp vertices. The last pole is
          // put exactly on the first, so a small gap left by the joining does not remain.
          if (degree == 1 && poles.size() > 1)
          {
            poles.last() = poles.first();
            f.outlineCache = kvnDbXSpline::fromPassingPoints(poles, kvnOdDbSplineStaticEx::Sharp);
          }
          else if (poles.size() > 1)
          {
            OdDbSplinePtr spline = OdDbSpline::createObject();
            // Rounding can leave the end poles of a closed curve slightly apart. They are made
            // equal before the spline is told that it is closed.
            if (closed && !poles.first().isEqualTo(poles.last()))
              poles.first() = poles.last();
            // If the definition is refused, the spline object is cached all the same, so the cache
            // is not null after this branch.
            try
            {
              spline->setNurbsData(degree, rational, closed, false, poles, knots, weights, kNurbsTolerance,
                                   kNurbsTolerance);
            }
            catch (const OdError&)
            {
            }
            f.outlineCache = spline;
          }
        }
      }
      catch (const Standard_Failure&)
      {
      }
    }
  }
  // Null here means that the curve gave no geometry, the joining failed or fewer than two poles
  // came out.
  if (f.outlineCache.isNull())
    return;
  // Edge positions are measured along the outline, so it has to run the same way whichever way it
  // was drawn.
  if (kvnOCTools::getCurveOrientation(f.outlineCache.get()) < 0)
    kvnSwimPoolWritable(f.outlineCache)->reverseCurve();
  // The toggle would open a closed spline, so it runs just when neither the spline nor its source
  // curve was closed. A spline without control points is left alone.
  if (!f.outlineCache->isClosed() && !closed && f.outlineCache->numControlPoints() > 1)
  {
    kvnSwimPoolWritable(f.outlineCache);
    kvnOCXSplineOps::toggleSplineOpenClosed(f.outlineCache);
  }
}

void kvnDbSwimPool::regenCuttingShape() const
{
  // An outline beyond the site's limits gets no cutting shape, as a
  // building's gets no cut shape: the healing of its sliver may never settle.
  const OdDbSpline* outline = m_filed->outlineCache.get();
  // An empty reason means that the curve is within the limits.
  const bool beyond = outline && !kvnSiteCurveReason(outline, false, database()).isEmpty();
  // The shape is made even for a refused outline, but from a null curve.
  m_cuttingShape.make(beyond ? opencascade::handle<Geom_BSplineCurve>() : outlineCurve(), m_filed->params.WallThickness,
                      database());
}

void kvnDbSwimPool::getTerrainProfiles(std::shared_ptr<CObjectTerrainConstrain>& constrain) const
{
  assertReadEnabled();
  opencascade::handle<Geom_BSplineCurve> curve = outlineCurve();
  // Without a curve the caller's pointer is left as it was.
  if (curve.IsNull())
    return;
  const SSwimPoolParameters& p = m_filed->params;
  // The outline's polygon as fine in every unit: its deflection is in metres.
  constrain = std::make_shared<CObjectTerrainConstrain>(curve, p.HorizontalOffset,
                                                        CObjectTerrainConstrain::deflectionIn(database()));
  // The curve's whole parameter range goes along with each terrain edge, whose positions are
  // stored as parameters on this curve.
  const double first = curve->FirstParameter(), last = curve->LastParameter();
  for (const SSwimPoolEdge& e : m_filed->edges)
  {
    if (e.EdgeType == SWIMPOOL_EDGE_TERRAIN)
      kvnAddTerrainEdge(*constrain, e, first, last);
  }
  // The sign of the wall thickness does not matter: 0.2 and -0.2 both offset by -0.2.
  constrain->offsetOutline(-std::fabs(p.WallThickness));
  // A height up to 0.01 counts as level with the ground. At 0.3 the profile is lowered by 0.3, and
  // so it is at -0.3.
  if (std::fabs(p.AboveGround) > 0.01)
    constrain->shiftElevation(-std::fabs(p.AboveGround));
  // Built last, from the edges, offset and elevation set above.
  constrain->buildProfiles(true);
}

OdSmartPtr<OdDbCurve> kvnDbSwimPool::getCurve() const
{
  assertReadEnabled();
  // The shape's own fields come first in the pool's record.
  kvnDbPolyShapePtr shape = kvnDbPolyShape::createObject();
  if (database())
    shape->setDatabaseDefaults(database(), false);
  // The copy is a plain shape that the caller owns; changing it does not change the pool until it
  // comes back through setCurve.
  shape->copyFrom(this);
  return OdSmartPtr<OdDbCurve>(shape);
}

void kvnDbSwimPool::setCurve(OdSmartPtr<OdDbCurve> curve)
{
  assertWriteEnabled();
  if (curve.isNull())
    return;
  // The pool is built once for its new outline, at its close (or the next
  // build), not by each of the result updates below.
  struct Hold
  {
    // Cleared by the destructor, so an early return or an exception cannot leave result builds
    // switched off for good.
    bool& flag;
    ~Hold() { flag = false; }
  } hold{ m_holdResultBuilds };
  m_holdResultBuilds = true;
  OdArray<OdSmartPtr<OdDbCurve>>& results = resultCurves();
  // A shape hands over clones of its sources and results along with its operation, so the pool
  // shares no curve with it.
  if (kvnDbPolyShape* shape = dynamic_cast<kvnDbPolyShape*>(curve.get()))
  {
    OdArray<OdSmartPtr<OdDbEntity>> sources;
    // A missing source is appended as null, which keeps the second one in its place as source B.
    for (OdSmartPtr<OdDbEntity> source : { shape->sourceEntityA(), shape->sourceEntityB() })
      sources.append(source.isNull() ? source : OdDbEntity::cast(source->clone()));
    setSources(sources);
    setOperation(shape->operation());
    results.clear();
    for (const OdSmartPtr<OdDbCurve>& c : shape->resultCurves())
      if (!c.isNull())
        results.append(OdDbCurve::cast(c->clone()));
  }
  else
  {
    // Any other curve is copied once, and that one copy is the result and both sources at the same
    // time.
    OdSmartPtr<OdDbCurve> copy = OdDbCurve::cast(curve->clone());
    if (database())
      copy->setDatabaseDefaults(database(), false);
    results.clear();
    results.append(copy);
    OdArray<OdSmartPtr<OdDbEntity>> sources;
    sources.append(OdSmartPtr<OdDbEntity>(copy));
    sources.append(OdSmartPtr<OdDbEntity>(copy));
    setSources(sources);
    setOperation(kSourceACopy);
  }
  if (database())
    setEntitiesOwner(database());
  setColor(curve->color(), true);
  setLayer(curve->layerId(), true);
  setTransparency(curve->transparency(), true);
  setLinetype(curve->linetypeId(), true);
  setLineWeight(curve->lineWeight(), true);
  // The copy results are the outline itself; other operations compute them.
  invalidateResults(false);
  updateResults();
  // Done here in any case, whether or not the update went through followShapeResults.
  computeSplineCache();
  // The builds were held back above, so this flag makes updateModifiedEntity build the pool at its
  // close.
  m_needsRebuild = true;
}

// Both result updates end here, so the outline follows the shape whichever of them ran. The
// shape's own success is passed on unchanged, and while setCurve holds the builds only the cache
// is renewed.
bool kvnDbSwimPool::followShapeResults(bool ok)
{
  computeSplineCache();
  if (!m_filed->outlineCache.isNull() && !m_holdResultBuilds)
    build(false);
  return ok;
}

bool kvnDbSwimPool::updateResultsOC()
{
  return followShapeResults(kvnDbPolyShape::updateResultsOC());
}

bool kvnDbSwimPool::updateResultsCL()
{
  return followShapeResults(kvnDbPolyShape::updateResultsCL());
}

void kvnDbSwimPool::getEdges(OdArray<SSwimPoolEdge>& edges, bool asLengths) const
{
  assertReadEnabled();
  // The conversion to lengths below works on the caller's copy; the pool's own edges stay stored
  // as curve parameters.
  edges = m_filed->edges;
  if (asLengths)
    kvnSwimPoolOutlinePositions(outlineCurve()).toLengths(edges);
}

void kvnDbSwimPool::setEdges(const OdArray<SSwimPoolEdge>& edges, bool fromLengths, bool rebuild)
{
  assertWriteEnabled();
  m_filed->edges = edges;
  m_needsRebuild = true;
  // Lengths are turned into parameters before the build below, which works from the stored edges.
  if (fromLengths)
    kvnSwimPoolOutlinePositions(outlineCurve()).fromLengths(m_filed->edges);
  // Without rebuild the flag set above leaves the work to the next close.
  if (rebuild)
    build(false);
}

bool kvnDbSwimPool::getPointAtLength(double length, OdGePoint3d& point, double& angle, double& param)
{
  assertWriteEnabled();
  return kvnSwimPoolOutlinePositions(outlineCurve()).pointAtLength(length, point, angle, param);
}

bool kvnDbSwimPool::getClosestPoint(OdGePoint3d& point, double& angle, double& length, double& param)
{
  assertWriteEnabled();
  return kvnSwimPoolOutlinePositions(outlineCurve()).closestPoint(point, angle, length, param);
}

// Entity overrides ---------------------------------------------------------------

void kvnDbSwimPool::transformCutEntities(const OdGeMatrix3d& xform)
{
  m_filed->links.transformCutEntities(xform, objectId(), kvnSwimPoolEditedSelection(database()).get());
}

// Moves the outline, and for a pool in the drawing also its meshes, inner solid, stairs, hopper,
// decks and edge objects. Distances are converted after that if the drawing's unit changed, and
// the cutting shape is made anew at the end.
OdResult kvnDbSwimPool::subTransformBy(const OdGeMatrix3d& xform)
{
  assertWriteEnabled();
  Filed& f = *m_filed;
  // A copy outside the drawing, such as one being dragged, must not move the linked objects, which
  // are real entities of the drawing.
  const bool resident = objectId().isValid();
  if (resident)
  {
    // Meshes follow a move or turn as they are. Under a scale they are left alone and built again,
    // since sizes held as plain numbers do not scale with them.
    if (isUnitScale(xform))
      f.meshes.subTransformBy(xform);
    else
      m_needsRebuild = true;
  }
  const OdResult base = kvnDbPolyShape::subTransformBy(xform);
  // A refused base transform ends here, before the solid and the linked objects are moved.
  if (base != eOk)
    return base;
  const OdArray<OdSmartPtr<OdDbCurve>>& results = resultCurves();
  // A spline result is the cached object itself and has already moved with the base, so it is
  // fetched again: transforming it here would move it twice. A converted outline is a separate
  // object and needs its own transform.
  if (!results.isEmpty() && dynamic_cast<OdDbSpline*>(results[0].get()))
    computeSplineCache();
  else if (!f.outlineCache.isNull())
    kvnSwimPoolWritable(f.outlineCache)->transformBy(xform);
  if (resident)
  {
    // The stairs cut with the inner solid: it takes the whole move, turn and
    // scale, not only the origin's translation.
    if (!f.innerSolid.IsNull())
    {
      try
      {
        // The last argument copies the geometry, so shapes that share the old solid's surfaces
        // stay where they are.
        f.innerSolid = BRepBuilderAPI_Transform(f.innerSolid, kvnOCTools::ocMatrixConv(xform), true).Shape();
      }
      catch (const Standard_Failure&)
      {
        // Without a valid solid the old one would stay at its former place, so it is dropped and
        // the next build makes another.
        f.innerSolid.Nullify();
        m_needsRebuild = true;
      }
    }
    transformCutEntities(xform);
    f.hopper.transformBy(xform);
    // Decks and edge objects are tested against the same selection, so those the command moves
    // itself are left to it.
    const OdDbSelectionSetPtr selection = kvnSwimPoolEditedSelection(database());
    f.links.transformDecks(xform, selection.get());
    kvnSwimPoolEdgeObjects::transform(f.edges, xform, selection.get());
  }
  m_cuttingShape.clear();
  // The transform does not reach distances held as plain numbers. When the unit changes, as from
  // metres to millimetres, they are converted here: a depth of 1.5 would become 1500.
  if (f.unitTransform.ODAUnitChanged(database()))
  {
    const kvnFieldEntityUnitTransform& units = f.unitTransform;
    f.bom.convertUnits(units);
    m_topLevel = units.convertDistance(m_topLevel);
    f.hopper.convertUnits(units);
    f.params.convertUnits(units);
    for (SSwimPoolEdge& e : f.edges)
      e.convertUnits(units);
    for (double& d : f.depths)
      d = units.convertDistance(d);
  }
  // Taken after the move, so that the close does not see a moved outline as a changed one and
  // build the pool for a mere move.
  refreshSplineCacheArrays();
  regenCuttingShape();
  setBuildVersionAdvanced();
  return eOk;
}

bool kvnDbSwimPool::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  kvnDbPolyShape::subWorldDraw(draw);
  OdDbDatabase* db = database();
  // Outside a drawing just the base outline is drawn.
  if (!objectId().isValid() || !db)
    return false;
  try
  {
    bool in3D = false;
    if (IkvnViewSystem* views = getViewSystem())
      if (IkvnView* view = views->viewOfDatabase(db))
        in3D = view->is3D();
    if (!in3D)
    {
      const kvnDbXBlock::RepresentationType type = kvnOdDbXBlocksManager::currentRepresentationType(db, 0);
      // Without a 3D view the drawing's representation decides: anything but the two 2D kinds
      // counts as 3D.
      in3D = type != kvnDbXBlock::kCAD2D && type != kvnDbXBlock::kArtistic2D;
    }
    const CEntityMeshManager& meshes = m_filed->meshes;
    for (int i = 0; i < meshes.getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      if (!meshes.getMeshAt(i, mesh) || mesh.isNull())
        continue;
      int slot = -1;
      meshes.getMeshReafIdAt(i, slot);
      // The mesh of slot 4 is left out in 2D. If the slot cannot be found it stays -1, and the
      // mesh is drawn.
      if (slot == 4 && !in3D)
        continue;
      if (!mesh->database())
        mesh->setDatabaseDefaults(db, false);
      draw->geometry().draw(mesh.get());
    }
  }
  catch (const OdError&)
  {
  }
  return false;
}

void kvnDbSwimPool::subDragStatus(const OdDb::DragStat status)
{
  kvnDbPolyShape::subDragStatus(status);
  m_dragPause.dragStatus(database(), status, OD_T("kvnDbSwimPool::dragStatus"));
}

// The close in the default IFC project; a modified pool updates itself even while its drawing loads.
OdResult kvnDbSwimPool::subClose()
{
  // The base closes first, and its result is returned whether or not the pool updates itself
  // afterwards.
  const OdResult res = kvnDbPolyShape::subClose();
  if (ifcClosedUpdating(true))
    updateModifiedEntity();
  return res;
}

void kvnDbSwimPool::updateModifiedEntity()
{
  Filed& f = *m_filed;
  f.meshes.setOdCadProperty(this);
  // A build already under way can lead back here through a close. It must not start a second build
  // inside itself.
  if (m_buildGuard)
    return;
  // Two signs of change count: the flag set by the pool's own setters, and an outline that differs
  // from the arrays taken after the last read or move, which also catches edits that set no flag.
  bool changed = m_needsRebuild;
  if (!changed && !f.outlineCache.isNull())
  {
    OdGePoint3dArray points;
    OdGeDoubleArray knots, weights;
    kvnSwimPoolNurbsOf(f.outlineCache, points, knots, weights);
    changed = !kvnOdDbSplineStaticEx::curvesEqual(points, weights, knots, f.cachePoints, f.cacheWeights,
                                                  f.cacheKnots);
  }
  if (!changed)
    return;
  build(true);
  // The decks are rebuilt after the pool, and not at all when nothing changed, so a plain close
  // does not set off further rebuilds.
  f.links.invalidateDecks(database());
}

OdDbObjectPtr kvnDbSwimPool::subWblockClone(OdDbIdMapping& mapping, OdDbObject* owner, bool primary) const
{
  OdDbObjectPtr copy = kvnDbPolyShape::subWblockClone(mapping, owner, primary);
  kvnDbSwimPool* pool = dynamic_cast<kvnDbSwimPool*>(copy.get());
  // A copy that stays in the same drawing is returned as the base made it.
  if (pool && pool->database() != database())
  {
    // The copy comes with the meshes it was built with: its first close does not build it again.
    pool->m_needsRebuild = m_needsRebuild;
    CEntityMeshManager& meshes = pool->m_filed->meshes;
    // The copied meshes still have to be bound to the new drawing, and their materials mapped to
    // those copied along.
    meshes.SetDataBase(pool->database());
    for (int i = 0; i < meshes.getMeshCount(); ++i)
    {
      kvnDbPolyMeshPtr mesh;
      if (meshes.getMeshAt(i, mesh) && !mesh.isNull())
        kvnDbPolyMesh::wblockCloneMaterialsHelper(mapping, primary, mesh.get());
    }
    // The material manager holds ids of its own, which need the same mapping as those of the
    // meshes.
    if (pool->m_filed->materialManager)
      pool->m_filed->materialManager->remapMaterialIds(mapping, primary);
  }
  return copy;
}
