// What the site objects give the terrain build: the constraints gathered
// before the triangulation, the sub-borders of block references, and the
// pass over the tracked objects after it.
#include "kvnDbBorder.h"

#include "CMeshBuilderCollector.h"
#include "CObjectTerrainConstrain.h"
#include "kvnDbConstrainCurve.h"
#include "kvnDbContourLine.h"
#include "kvnDbRoad.h"
#include "kvnOCTools.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"

#include <memory>
#include <vector>

namespace {

// Blocks inside blocks inside external references: deeper ones are left out.
constexpr int kMaxBlockDepth = 16;

// A class whose objects hand the terrain a profile: its first polyline cuts a
// hole into the terrain (not into the base surface), the others are edges.
struct ProfileSource
{
  // Asked for at each use; a source whose class description comes back null is passed over.
  OdRxClass* (*desc)();
  // Fills constraint and tells whether it did. The caller needs both a true result and a set
  // pointer before it reads the profiles.
  bool (*profiles)(OdDbObject* object, std::shared_ptr<CObjectTerrainConstrain>& constraint);
};

const std::vector<ProfileSource>& profileSources()
{
  static const std::vector<ProfileSource> sources = {};
  return sources;
}

void addProfile(CMeshBuilderCollector& collector, CObjectTerrainConstrain& constraint, const OdGeMatrix3d& transform)
{
  // The constraint itself is moved, so this comes before its polylines are read, and one
  // constraint must not be passed in twice: the second call would move it again.
  constraint.transformBy(transform);
  TPolylineManager* profiles = constraint.profiles();
  TPolyline* first = profiles ? profiles->first() : nullptr;
  if (!first)
    return;
  collector.addPolyline(first, true, 0);
  for (TPolyline* p = profiles->next(first); p; p = profiles->next(p))
    collector.addPolyline(p, false, 0);
}

// A contour line lies at the height of its first point until it carries its own elevation.
TContourLineParameters contourLineParameters(const kvnDbContourLine* line)
{
  TContourLineParameters params;
  OdGePoint3d start;
  // The height is replaced only when the line has a control point and that point can be read;
  // otherwise the parameters keep their default. A line starting at (4, 7, 12.5) gets elevation
  // 12.5.
  if (line->numControlPoints() > 0 && line->getControlPointAt(0, start) == eOk)
    params.elevation = start.z;
  params.closed = line->isClosed();
  return params;
}

// Pairs each border found with the matrix from its own coordinates to those of the block the
// search began in. Nested blocks extend the matrix on the right, so the innermost placement acts
// first: borders of an external reference placed by R, in a block reached through T, get T * R.
void collectSubBordersIn(const OdDbObjectId& blockId, bool descend, const OdGeMatrix3d& transform, int depth,
                         std::vector<std::pair<OdDbObjectId, OdGeMatrix3d>>& found)
{
  // The starting block has depth 0, so levels 0 to 16 are searched and level 17 is dropped. The
  // limit also ends a chain of blocks that leads back to itself.
  if (depth > kMaxBlockDepth)
    return;
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(blockId.openObject(OdDb::kForRead).get());
  if (block.isNull())
    return;
  for (OdDbObjectIteratorPtr it = block->newIterator(); !it->done(); it->step()) {
    OdDbEntityPtr entity = it->entity();
    if (entity.isNull())
      continue;
    if (entity->isKindOf(kvnDbBorder::desc())) {
      // The id is recorded instead of the open object; whoever uses the result opens the border
      // again and must expect that to fail.
      found.emplace_back(entity->objectId(), transform);
      continue;
    }
    // Without descend the search ends with the borders that lie directly in this block.
    if (!descend)
      continue;
    OdDbBlockReferencePtr ref = OdDbBlockReference::cast(entity.get());
    if (ref.isNull())
      continue;
    OdDbBlockTableRecordPtr inner = OdDbBlockTableRecord::cast(ref->blockTableRecord().openObject(OdDb::kForRead).get());
    // Ordinary nested references are not entered; external references are.
    if (!inner.isNull() && inner->isFromExternalReference())
      collectSubBordersIn(ref->blockTableRecord(), descend, transform * ref->blockTransform(), depth + 1, found);
  }
}

// Climbs from a reference to model space and adds one matrix for each path that arrives there. A
// reference in block B, with B placed three times in block C and C placed twice in model space,
// gives 3 * 2 = 6 placements.
void collectInstanceTransformsOf(const OdDbBlockReference* ref, const OdGeMatrix3d& inside, int depth,
                                 std::vector<OdGeMatrix3d>& placements)
{
  if (depth > kMaxBlockDepth || !ref)
    return;
  OdDbDatabase* pDb = ref->database();
  // The reference's own transform goes on the left because it acts after everything already
  // gathered in inside.
  const OdGeMatrix3d here = ref->blockTransform() * inside;
  // The climb ends in model space. A reference without a database has no owner to climb to, so its
  // own placement is taken as final.
  if (!pDb || ref->ownerId() == pDb->getModelSpaceId()) {
    placements.push_back(here);
    return;
  }
  OdDbBlockTableRecordPtr owner = OdDbBlockTableRecord::cast(ref->ownerId().openObject(OdDb::kForRead).get());
  if (owner.isNull())
    return;
  OdDbObjectIdArray refs;
  owner->getBlockReferenceIds(refs);
  // An owning block that nothing refers to adds no placement here, so the contents of an unplaced
  // block yield an empty list.
  for (unsigned int i = 0; i < refs.size(); ++i) {
    OdDbBlockReferencePtr outer = OdDbBlockReference::cast(refs[i].openObject(OdDb::kForRead).get());
    collectInstanceTransformsOf(outer.get(), here, depth + 1, placements);
  }
}

// The session's visible tracked objects, each opened for read (those that cannot be are skipped).
template <class F>
void forEachVisibleTracked(const kvnDbTerrainSession* session, F&& f)
{
  // The ids are collected before the first object is opened, so the walk runs over its own list
  // while f works.
  OdDbObjectIdArray ids;
  session->listTrackedIds(ids, true);
  for (unsigned int i = 0; i < ids.size(); ++i) {
    OdDbObjectPtr object = ids[i].openObject(OdDb::kForRead);
    if (!object.isNull())
      f(object.get());
  }
}

} // namespace

std::vector<std::pair<OdDbObjectId, OdGeMatrix3d>> kvnDbTerrainSession::collectSubBorders(const OdDbObjectId& blockId,
                                                                                          bool descend)
{
  std::vector<std::pair<OdDbObjectId, OdGeMatrix3d>> found;
  collectSubBordersIn(blockId, descend, OdGeMatrix3d::kIdentity, 0, found);
  return found;
}

std::vector<OdGeMatrix3d> kvnDbTerrainSession::collectBlockInstanceTransforms(const OdDbBlockReference* ref)
{
  std::vector<OdGeMatrix3d> placements;
  collectInstanceTransformsOf(ref, OdGeMatrix3d::kIdentity, 0, placements);
  return placements;
}

void kvnDbBorder::AddTerrainConstrain(kvnDbTerrainSession* session, CMeshBuilderCollector& collector,
                                      const OdGeMatrix3d& transform)
{
  // One set serves the whole gathering, nested sub-borders included, and a new one is made for
  // each call.
  std::set<OdDbObjectId> visited;
  addTerrainConstraintsInternal(session, collector, transform, visited, 0);
}

// Sends each tracked object down the first branch that fits: constraint curve, contour line,
// profile source, then block reference. The last one calls this method again on the sub-borders
// inside the block, with their sessions and placements.
void kvnDbBorder::addTerrainConstraintsInternal(kvnDbTerrainSession* session, CMeshBuilderCollector& collector,
                                                const OdGeMatrix3d& transform, std::set<OdDbObjectId>& visited,
                                                int depth)
{
  if (!session || depth > kMaxBlockDepth)
    return;
  OdDbDatabase* pDb = database();
  forEachVisibleTracked(session, [&](OdDbObject* object) {
    if (kvnDbConstrainCurve* curve = kvnDbConstrainCurve::cast(object).get()) {
      collector.addConstrainCurveFromCurve(kvnOCTools::ocConvertCurve(curve, false), TConstrainCurveParameters(),
                                           curve->getHoleFlag(), transform, pDb);
      return;
    }
    if (kvnDbContourLine* line = kvnDbContourLine::cast(object).get()) {
      collector.addContourLineCurve(kvnOCTools::ocConvertCurve(line, false), contourLineParameters(line), transform, pDb);
      return;
    }
    bool handled = false;
    for (const ProfileSource& source : profileSources()) {
      OdRxClass* cls = source.desc();
      if (!cls || !object->isKindOf(cls))
        continue;
      // Set before the profiles are asked for: an object of a listed class that yields none is
      // still finished here and is not tried as a block reference.
      handled = true;
      std::shared_ptr<CObjectTerrainConstrain> constraint;
      if (source.profiles(object, constraint) && constraint)
        addProfile(collector, *constraint, transform);
      break;
    }
    if (handled)
      return;
    OdDbBlockReferencePtr ref = OdDbBlockReference::cast(object);
    // insert reports false for a reference already met, so each one is expanded once per
    // gathering. This also stops borders that reach each other through references from recursing
    // without end.
    if (ref.isNull() || !visited.insert(ref->objectId()).second)
      return;
    const auto subBorders = kvnDbTerrainSession::collectSubBorders(ref->blockTableRecord(), true);
    if (subBorders.empty())
      return;
    const std::vector<OdGeMatrix3d> placements = kvnDbTerrainSession::collectBlockInstanceTransforms(ref.get());
    for (const auto& sub : subBorders) {
      kvnDbBorderPtr border = kvnDbBorder::cast(sub.first.openObject(OdDb::kForRead).get());
      // The border being gathered is left out, as its objects are already being walked, and so is
      // one without a session, which has no tracked objects to give.
      if (border.isNull() || border.get() == this || border->isDbTerrainReactorNull())
        continue;
      // Read from the right, sub.second takes the sub-border into the block and placement takes
      // the block to model space. A block placed twice gives its sub-border's edges twice, at both
      // places.
      for (const OdGeMatrix3d& placement : placements)
        border->addTerrainConstraintsInternal(border->getDbTerrainReactor(), collector, placement * sub.second, visited,
                                              depth + 1);
    }
  });
}

void kvnDbBorder::applyTrackedObjects(kvnDbTerrainSession* session, TMeshBuilder& terrain)
{
  if (!session)
    return;
  // Read only: nothing in this pass writes to the objects yet.
  forEachVisibleTracked(session, [&](OdDbObject* object) {
    if (kvnDbRoad* road = kvnDbRoad::cast(object).get()) {
      std::shared_ptr<CObjectTerrainConstrain> constraint;
      road->getTerrainProfiles(constraint);
      // The constraint, its profile list and the first polyline can each be missing; an open first
      // profile is left out as well, since the insertion needs a closed loop.
      TPolyline* first = constraint && constraint->profiles() ? constraint->profiles()->first() : nullptr;
      if (first && first->isClosed())
        terrain.insertClosedConstraint(*first, false, true);
    }
  });
}
