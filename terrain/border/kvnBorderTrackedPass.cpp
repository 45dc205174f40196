// What the site objects give the terrain build: the constraints gathered
// before the triangulation, the sub-borders of block references, and the
// pass over the tracked objects after it.
#include "kvnBorderTrackedPass.h"

#include "kvnDbBorder.h"
#include "kvnTerrainMemo.h"
#include "kvnBorderUpdateList.h"

#include "CMeshBuilderCollector.h"
#include "CObjectTerrainConstrain.h"
#include "kvnConstrainCurveParams.h"
#include "kvnDbContourLine.h"
#include "kvnDbPolyMesh.h"
#include "kvnDbXBlock.h"
#include "kvnIElevation.h"
#include "kvnOdDbXBlocksManager.h"
#include "kvnMeshBuilderToShell.h"
#include "kvnTextureSpace.h"
#include "kvnOCTools.h"
#include "kvnSiteKinds.h"
#include "TDigest.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbSpline.h"
#include "OdDbXRefMan.h"
#include "OdError.h"

#include <Standard_Failure.hxx>

#include <memory>
#include <vector>

namespace {

// Blocks inside blocks inside external references: deeper ones are left out.
constexpr int kMaxBlockDepth = 16;

// The outline of a spline for the patch pass, at 5 degrees.
bool outlineOf(const OdDbSpline* spline, TPolyline& outline)
{
  // False at any step means the spline gives no usable patch: it has no curve, Open CASCADE fails
  // on it, no outline results, or the outline has fewer than three vertices and encloses nothing.
  const opencascade::handle<Geom_BSplineCurve> curve = kvnOCTools::ocConvertCurve(spline, false);
  if (curve.IsNull())
    return false;
  try {
    CObjectTerrainConstrain constraint(curve, 0.0);
    if (!constraint.outline())
      return false;
    outline.copyFrom(*constraint.outline());
  } catch (const Standard_Failure&) {
    return false;
  }
  return outline.vertexCount() >= 3;
}

void addProfile(CMeshBuilderCollector& collector, CObjectTerrainConstrain& constraint, const OdGeMatrix3d& transform)
{
  // Moves the constraint in place before the polylines are handed over, so the collector gets them
  // in the coordinates of the border being built.
  constraint.transformBy(transform);
  TPolylineManager* profiles = constraint.profiles();
  TPolyline* first = profiles ? profiles->first() : nullptr;
  if (!first)
    return;
  // The flag makes the first polyline the hole; the ones after it go in as plain edges. A single
  // polyline therefore gives a hole and no edges.
  collector.addPolyline(first, true, 0);
  for (TPolyline* p = profiles->next(first); p; p = profiles->next(p))
    collector.addPolyline(p, false, 0);
}

// What the collector reads of a contour line: the six-value parameters and the wall's width.
TContourLineParameters contourLineParameters(const kvnDbContourLine* line)
{
  TContourLineParameters params;
  kvnLineSource source;
  kvnDbContourLine::ContourLineType type;
  kvnDbContourLine::ContourLineSide side;
  kvnDbContourLine::WallType wallType;
  // Fills the elevation and the second line's offset directly in params; source and wallType are
  // read only because the call returns them.
  line->getParams(source, type, side, params.elevation, params.secondLineZOffset, wallType);
  params.type = int(type);
  params.side = int(side);
  bool wallSide = false;
  // The call also reports the wall's side, which the collector's parameters do not take.
  line->getWallWidth(params.wallWidth, wallSide);
  params.closed = line->isClosed();
  return params;
}

// What the collector reads of a constraint curve: its Z offsets, type, side and wall width.
TConstrainCurveParameters constrainCurveParameters(const kvnDbConstrainCurve* curve)
{
  // The curve's values are read into one object first and copied from there, with the enumerations
  // passed on as plain integers.
  const kvnConstrainCurveParams curveParams(curve);
  TConstrainCurveParameters params;
  params.zOffsets.assign(curveParams.offsets.begin(), curveParams.offsets.end());
  params.type = int(curveParams.type);
  params.side = int(curveParams.side);
  params.wallWidth = curveParams.wallWidth;
  return params;
}

// Collects the borders of a block, each with the matrix that takes it into the starting block. It
// enters external references and multi-representation blocks, but not ordinary nested references,
// and multiplies each further placement on the right so that the innermost acts first.
void collectSubBordersIn(const OdDbObjectId& blockId, bool descend, const OdGeMatrix3d& transform, int depth,
                         std::vector<std::pair<OdDbObjectId, OdGeMatrix3d>>& found)
{
  if (depth > kMaxBlockDepth)
    return;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject(OdDb::kForRead).get());
  if (block.isNull())
    return;
  // An external reference's entities are the model space of its drawing.
  if (block->isFromExternalReference()) {
    // The attached drawing's model space replaces the block for the loop below. An external
    // reference without an attached drawing has nothing to search.
    OdDbDatabase* attached = OdDbXRefMan::xrefDatabase(block);
    if (!attached)
      return;
    block = OdDbBlockTableRecord::cast(attached->getModelSpaceId().openObject(OdDb::kForRead).get());
    if (block.isNull())
      return;
  }
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr entity = it->entity();
    if (entity.isNull())
      continue;
    if (entity->isKindOf(kvnDbBorder::desc())) {
      found.emplace_back(entity->objectId(), transform);
      continue;
    }
    if (!descend)
      continue;
    // A multi-representation block is entered through the instance of the representation the drawing shows,
    // placed as the block draws it.
    if (kvnDbXBlock* xblock = kvnDbXBlock::cast(entity.get()).get()) {
      // Asked of the block's own database, which inside an external reference is not the drawing
      // the search began in.
      const kvnDbXBlock::RepresentationType shown =
          kvnOdDbXBlocksManager::currentRepresentationType(xblock->database(), 0);
      OdDbBlockReferencePtr instance = xblock->getInstanceForRepresentation(shown, true, false);
      // Read from the right: the instance's placement, then the scale of the shown representation,
      // then the way to the starting block. Without an instance the block gives no borders.
      if (!instance.isNull())
        collectSubBordersIn(instance->blockTableRecord(), descend,
                            transform * OdGeMatrix3d::scaling(xblock->getScaleForRepr(shown, true)) *
                                instance->blockTransform(),
                            depth + 1, found);
      // Finished either way, so the block is not looked at again as a plain block reference.
      continue;
    }
    OdDbBlockReferencePtr ref = OdDbBlockReference::cast(entity.get());
    if (ref.isNull())
      continue;
    OdDbBlockTableRecordPtr inner = OdDbBlockTableRecord::cast(ref->blockTableRecord().openObject(OdDb::kForRead).get());
    // Ordinary nested references are not entered; external references are.
    if (!inner.isNull() && inner->isFromExternalReference())
      collectSubBordersIn(ref->blockTableRecord(), descend, transform * ref->blockTransform(), depth + 1, found);
  }
}

// Follows the references to each owning block outward until model space is reached, adding one
// matrix per path. A reference in a block that is placed four times gives four placements; one
// directly in model space gives its own transform alone.
void collectInstanceTransformsOf(const OdDbBlockReference* ref, const OdGeMatrix3d& inside, int depth,
                                 std::vector<OdGeMatrix3d>& placements)
{
  if (depth > kMaxBlockDepth || !ref)
    return;
  OdDbDatabase* pDb = ref->database();
  // Composed from the inside out, so this reference's transform stands to the left of those
  // already applied.
  const OdGeMatrix3d here = ref->blockTransform() * inside;
  if (!pDb || ref->ownerId() == pDb->getModelSpaceId()) {
    placements.push_back(here);
    return;
  }
  OdDbBlockTableRecordPtr owner = OdDbBlockTableRecord::cast(ref->ownerId().openObject(OdDb::kForRead).get());
  if (owner.isNull())
    return;
  OdDbObjectIdArray refs;
  owner->getBlockReferenceIds(refs);
  for (unsigned int i = 0; i < refs.size(); ++i) {
    OdDbBlockReferencePtr outer = OdDbBlockReference::cast(refs[i].openObject(OdDb::kForRead).get());
    collectInstanceTransformsOf(outer.get(), here, depth + 1, placements);
  }
}

// The session's visible tracked objects, each opened for read (those that cannot be are skipped).
template <class F>
void forEachVisibleTracked(const kvnDbTerrainSession* session, F&& f)
{
  OdDbObjectIdArray ids;
  // Lists the ids first and opens the objects one at a time. Each is released before the next is
  // opened, unless f keeps it.
  session->listTrackedIds(ids, true);
  for (unsigned int i = 0; i < ids.size(); ++i) {
    OdDbObjectPtr object = ids[i].openObject(OdDb::kForRead);
    if (!object.isNull())
      f(object.get());
  }
}

// What one tracked object gives the build, mixed into the inputs' digest:
// the edges, holes and walls it adds to the collector (between construction
// and destruction) and what its cut gives meshes of its own.
class InputsOf
{
public:
  // Notes where the collector's lists end before the object adds to them; the destructor digests
  // what comes after these marks. With null inputs both do nothing.
  InputsOf(kvnTerrainInputs* inputs, CMeshBuilderCollector& collector, OdDbObject* object)
    : m_inputs(inputs), m_collector(collector), m_object(object)
  {
    if (!inputs)
      return;
    m_edges = collector.edges().count();
    m_hole = collector.holes().last();
    m_wall = collector.walls().last();
  }
  // The work is in the destructor because the gathering leaves an object's turn by several
  // returns, and each of them must record it.
  ~InputsOf()
  {
    if (!m_inputs)
      return;
    TDigest& digest = m_inputs->digest;
    // The handle goes in first, so the same geometry coming from another object gives a different
    // digest input.
    digest.integer(m_object->objectId().getHandle());
    const TConstraintEdgeManager& edges = m_collector.edges();
    for (T_SINT32 i = m_edges; i < edges.count(); ++i) {
      const TConstraintEdge& e = edges.at(i);
      point(digest, e.a, 0.0);
      point(digest, e.b, 0.0);
      // Packs both values into one number, with exempt in the bits from 8 up: exempt 1 and carried
      // 1 give 256 + 1 = 257.
      digest.integer(std::uint64_t(e.exempt) << 8 | e.carried);
    }
    // Ends the edge list, so that its last values and the first of the polylines are kept apart.
    digest.integer(0);
    polylines(digest, m_collector.holes(), m_hole);
    polylines(digest, m_collector.walls(), m_wall);
    if (const kvnSiteKind* kind = kvnSiteKinds::find(m_object, &kvnSiteKind::cut))
      cutOf(*kind, digest);
  }
  InputsOf(const InputsOf&) = delete;
  InputsOf& operator=(const InputsOf&) = delete;

private:
  // What the cut gives meshes of its own (an outline's points, a zone's
  // triangles) and, for a patch, its outline's curve and material.
  void cutOf(const kvnSiteKind& kind, TDigest& digest) const
  {
    // The cut is run on an empty mesh, not on the terrain, to see what this object alone would
    // insert. The mesh and the number of patches are then digested.
    TMeshBuilder terrain;
    std::vector<OdDbObjectId> patches;
    kvnTerrainPass pass{terrain, patches};
    kind.cut(m_object, pass);
    digest.integer(kvnMeshDigest(terrain));
    digest.integer(patches.size());
    const OdDbSpline* spline = OdDbSpline::cast(m_object).get();
    // The curve and material matter only for an object that asked for a patch, is a spline and has
    // a kind that names a material.
    if (patches.empty() || !spline || !kind.patchMaterial)
      return;
    int degree = 0;
    bool rational = false, closed = false, periodic = false;
    OdGePoint3dArray points;
    OdGeDoubleArray knots, weights;
    double pointTolerance = 0.0, knotTolerance = 0.0;
    if (spline->getNurbsData(degree, rational, closed, periodic, points, knots, weights, pointTolerance,
                             knotTolerance) != eOk) {
      // Unreadable: never the same as before.
      m_inputs->opaque = true;
      return;
    }
    // Degree from bit 3 up, then rational, closed and periodic. A closed cubic that is neither
    // rational nor periodic gives 24 + 2 = 26.
    digest.integer(std::uint64_t(degree) << 3 | std::uint64_t(rational) << 2 | std::uint64_t(closed) << 1 | periodic);
    for (const OdGePoint3d& p : points)
      point(digest, p, 0.0);
    for (double k : knots)
      digest.number(k);
    for (double w : weights)
      digest.number(w);
    const OdString material = kind.patchMaterial(m_object);
    // The length counts characters, so it is multiplied by the size of one to get bytes.
    digest.bytes(material.c_str(), sizeof(*material.c_str()) * size_t(material.getLength()));
  }

  // Adds four numbers for each point, so a vertex's second height counts as well; callers whose
  // points have none pass 0.0.
  static void point(TDigest& digest, const OdGePoint3d& p, double z2)
  {
    digest.number(p.x);
    digest.number(p.y);
    digest.number(p.z);
    digest.number(z2);
  }
  // The polylines added after the one that was last (all when there was none).
  static void polylines(TDigest& digest, const TPolylineManager& list, TPolyline* last)
  {
    // Continues after the polyline that was last at construction. This works as long as new
    // polylines are appended and the marked one stays in its list.
    for (TPolyline* p = last ? list.next(last) : list.first(); p; p = list.next(p)) {
      // Closed in bit 1 and the wall flag in bit 0: a closed polyline with the flag set gives 3,
      // an open one without it 0.
      digest.integer(std::uint64_t(p->isClosed()) << 1 | p->wallFlag());
      for (TVertex* v = p->firstVertex(); v; v = p->nextVertex(v))
        point(digest, v->getPoint(), v->z2());
      // The marks 1 after a polyline and 2 after a list keep the grouping in the digest: two
      // polylines of two vertices do not read like one of four.
      digest.integer(1);
    }
    digest.integer(2);
  }

  kvnTerrainInputs* m_inputs;
  CMeshBuilderCollector& m_collector;
  OdDbObject* m_object;
  // The edge count and the last hole and wall at construction. A null pointer means the list was
  // empty then, so all of it is this object's.
  T_SINT32 m_edges = 0;
  TPolyline* m_hole = nullptr;
  TPolyline* m_wall = nullptr;
};

} // namespace

// Starts from identity at depth 0, so the returned matrices lead into the coordinates of blockId,
// not into model space; combine them with the block's instance transforms for that.
std::vector<std::pair<OdDbObjectId, OdGeMatrix3d>> kvnDbTerrainSession::collectSubBorders(const OdDbObjectId& blockId,
                                                                                          bool descend)
{
  std::vector<std::pair<OdDbObjectId, OdGeMatrix3d>> found;
  collectSubBordersIn(blockId, descend, OdGeMatrix3d::kIdentity, 0, found);
  return found;
}

// The result is empty for a null reference and for one whose owning block is placed nowhere.
std::vector<OdGeMatrix3d> kvnDbTerrainSession::collectBlockInstanceTransforms(const OdDbBlockReference* ref)
{
  std::vector<OdGeMatrix3d> placements;
  collectInstanceTransformsOf(ref, OdGeMatrix3d::kIdentity, 0, placements);
  return placements;
}

kvnBorderTrackedPass::kvnBorderTrackedPass(const kvnDbBorder& border)
  : m_border(border)
{
}

// Begins with the border's own coordinates and an empty visited set. inputs may be null, and then
// nothing is recorded.
void kvnBorderTrackedPass::addConstraints(CMeshBuilderCollector& collector, kvnTerrainInputs* inputs) const
{
  std::set<OdDbObjectId> visited;
  addConstraintsOf(m_border, collector, OdGeMatrix3d::kIdentity, visited, 0, inputs);
}

// Works on the given owner instead of the pass's own border, so that it can call itself for
// sub-borders. transform takes the owner's objects into the border being built; visited is shared
// by all levels.
void kvnBorderTrackedPass::addConstraintsOf(const kvnDbBorder& owner, CMeshBuilderCollector& collector,
                                            const OdGeMatrix3d& transform, std::set<OdDbObjectId>& visited, int depth,
                                            kvnTerrainInputs* inputs)
{
  const kvnDbTerrainSession* session = owner.getDbTerrainReactor();
  if (!session || depth > kMaxBlockDepth)
    return;
  OdDbDatabase* pDb = owner.database();
  forEachVisibleTracked(session, [&](OdDbObject* object) {
    // Has to be made before the first call to the collector in this turn, or the additions made
    // earlier would be missing from the digest.
    const InputsOf recorded(inputs, collector, object);
    if (kvnDbConstrainCurve* curve = kvnDbConstrainCurve::cast(object).get()) {
      collector.addConstrainCurveFromCurve(kvnOCTools::ocConvertCurve(curve, false), constrainCurveParameters(curve),
                                           curve->getHoleFlag(), transform, pDb);
      return;
    }
    if (kvnDbContourLine* line = kvnDbContourLine::cast(object).get()) {
      collector.addContourLineCurve(kvnOCTools::ocConvertCurve(line, false), contourLineParameters(line), transform, pDb);
      return;
    }
    if (const kvnSiteKind* kind = kvnSiteKinds::find(object, &kvnSiteKind::profiles)) {
      std::shared_ptr<CObjectTerrainConstrain> constraint;
      // The profiles are used only when the kind reports success and set a constraint. The object
      // is finished in either case and is not tried as a block reference.
      if (kind->profiles(object, constraint) && constraint)
        addProfile(collector, *constraint, transform);
      return;
    }
    OdDbBlockReferencePtr ref = OdDbBlockReference::cast(object);
    // A reference is expanded the first time it is met. The set spans all levels, which keeps
    // borders that contain each other from looping.
    if (ref.isNull() || !visited.insert(ref->objectId()).second)
      return;
    const auto subBorders = kvnDbTerrainSession::collectSubBorders(ref->blockTableRecord(), true);
    if (subBorders.empty())
      return;
    const std::vector<OdGeMatrix3d> placements = kvnDbTerrainSession::collectBlockInstanceTransforms(ref.get());
    for (const auto& sub : subBorders) {
      kvnDbBorderPtr border = kvnDbBorder::cast(sub.first.openObject(OdDb::kForRead).get());
      // Passes over a border that cannot be opened, the owner itself, whose objects are being
      // walked already, and one without a session.
      if (border.isNull() || border.get() == &owner || border->isDbTerrainReactorNull())
        continue;
      // Objects reached through a sub-border are not recorded one by one, as the null inputs below
      // show. The inputs are marked opaque instead, so their digest is not taken as a full
      // account.
      if (inputs)
        inputs->opaque = true;
      for (const OdGeMatrix3d& placement : placements)
        addConstraintsOf(*border, collector, placement * sub.second, visited, depth + 1, nullptr);
    }
  });
}

void kvnBorderTrackedPass::applyCuts(TMeshBuilder& terrain)
{
  kvnDbTerrainSession* session = m_border.getDbTerrainReactor();
  if (!session)
    return;
  // Read only: nothing in this pass writes to the objects yet.
  kvnTerrainPass pass{terrain, m_patches};
  forEachVisibleTracked(session, [&](OdDbObject* object) {
    if (const kvnSiteKind* kind = kvnSiteKinds::find(object, &kvnSiteKind::cut))
      kind->cut(object, pass);
  });
}

void kvnBorderTrackedPass::findKept()
{
  // Both lists are made anew, so a repeated call does not double the ids, and without a session
  // they end up empty. shapedOnBaseMet and updateStandingObjects read them and need this call
  // first.
  m_shapedOnBase.clear();
  m_standing.clear();
  if (kvnDbTerrainSession* session = m_border.getDbTerrainReactor())
    forEachVisibleTracked(session, [&](OdDbObject* object) {
      if (kvnSiteKinds::find(object, &kvnSiteKind::shapedOnBase))
        m_shapedOnBase.push_back(object->objectId());
      // An object that cuts the terrain is not counted as standing on it, even when it has an
      // elevation interface.
      if (!kvnSiteKinds::find(object, &kvnSiteKind::cut) && dynamic_cast<kvnIElevation*>(object))
        m_standing.push_back(object->objectId());
    });
}

// Picks from the objects found by findKept those that the change of the base surface meets, in the
// same order. The triggering object is left out.
OdDbObjectIdArray kvnBorderTrackedPass::shapedOnBaseMet(const OdDbObjectId& trigger, const TMeshChange& baseChange) const
{
  OdDbObjectIdArray met;
  for (const OdDbObjectId& id : m_shapedOnBase) {
    if (id == trigger)
      continue;
    OdDbObjectPtr object = id.openObject(OdDb::kForRead);
    if (object.isNull() || !kvnTerrainChangeMeets(baseChange, object.get()))
      continue;
    const kvnSiteKind* kind = kvnSiteKinds::find(object.get(), &kvnSiteKind::shapedOnBase);
    // The kind having this function is not enough: it is called for the object itself, which may
    // answer no.
    if (kind && kind->shapedOnBase(object.get()))
      met.push_back(id);
  }
  return met;
}

void kvnBorderTrackedPass::rebuild(OdDbDatabase* pDb, const OdDbObjectIdArray& met, const TMeshChange& baseChange)
{
  // Runs the met objects through an update list of its own, with a null id in the place of a
  // triggering object.
  kvnBorderUpdateList list;
  list.assign(met);
  list.run(pDb, OdDbObjectId(), baseChange);
}

void kvnBorderTrackedPass::updateStandingObjects(const TMeshChange& change) const
{
  for (const OdDbObjectId& id : m_standing) {
    // Opened for write only where the ground changed: an open for write files the object for undo.
    OdDbObjectPtr object = id.openObject(OdDb::kForRead);
    if (object.isNull() || !kvnTerrainChangeMeets(change, object.get()))
      continue;
    // The object is tested while open for read and raised to write only once it is known to be
    // met, so untouched objects leave no undo record.
    object->upgradeOpen();
    kvnIElevation* onTerrain = dynamic_cast<kvnIElevation*>(object.get());
    if (!onTerrain)
      continue;
    try {
      onTerrain->updateElevation();
    } catch (const OdError&) {
      // One object that cannot follow keeps its height; the others still do.
    }
  }
}

// Works in two passes over m_patches, because a patch is cut by the outlines of those after it,
// and these must all be known first. Returns the first marker not used by the patches, which is
// the given one when no mesh was made.
OdInt64 kvnBorderTrackedPass::addFillPatches(TMeshBuilder& terrain, CEntityMeshManager& meshes, OdInt64 marker) const
{
  const std::vector<OdDbObjectId>& patches = m_patches;
  std::vector<std::unique_ptr<TPolyline>> outlines(patches.size());
  std::vector<OdString> materials(patches.size());
  std::vector<bool> usable(patches.size(), false);
  for (size_t j = 0; j < patches.size(); ++j) {
    OdDbObjectPtr object = patches[j].openObject();
    const kvnSiteKind* kind = kvnSiteKinds::find(object.get(), &kvnSiteKind::patchMaterial);
    const OdDbSpline* fill = kind ? OdDbSpline::cast(object.get()).get() : nullptr;
    // Entry j stays unusable with a null outline, so the three vectors keep the same indices as
    // patches.
    if (!fill)
      continue;
    outlines[j].reset(new TPolyline);
    usable[j] = outlineOf(fill, *outlines[j]);
    materials[j] = kind->patchMaterial(object.get());
  }
  for (size_t j = 0; j < patches.size(); ++j) {
    if (!usable[j])
      continue;
    outlines[j]->removeShortSegments(true, 0.001);
    // Puts the outline into the terrain as edges first, so that the triangles taken out next end
    // exactly on it.
    terrain.insertConstraintPolyline(*outlines[j], false);
    // The patch lies on the terrain; the fills after it cut theirs out of it.
    TMeshBuilder patch;
    if (!terrain.extractInside(*outlines[j], patch, 1) || patch.triangleCount() == 0)
      continue;
    // Where patches overlap, the later one wins. With three of them, patch 0 is cut by 1 and 2,
    // patch 1 by 2, and patch 2 stays whole.
    for (size_t k = j + 1; k < patches.size(); ++k)
      if (usable[k])
        patch.insertClosedConstraint(*outlines[k], false, true);
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    mesh->setDatabaseDefaults(m_border.database());
    const OdInt64 last = meshBuilderToShell(marker, &patch, mesh, m_border.getCreaseAngle(), materials[j],
                                            std::make_shared<kvnTextureSpacePlanar>(), nullptr);
    // No shell was made, so marker stays as it is and the next patch uses the same start.
    if (last <= 0)
      continue;
    meshes.addMesh(mesh, marker, last, 1, true, 2);
    // Each mesh owns the markers from marker to last, and the next begins right after: a start of
    // 100 and a last of 140 make 141 the next start. The manager is told the same value.
    marker = last + 1;
    meshes.setStartGsMarker(marker);
  }
  return marker;
}
