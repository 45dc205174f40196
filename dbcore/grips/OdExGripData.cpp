/*
 * Draws the grips of entities and, during a drag, a moved clone of the dragged entity with grips
 * of its own. A grip takes its colours, size and drag points from its owner, the manager, whose
 * entityRecords hold the grips a drag starts from. dragTo makes and moves the clone for the
 * current point, and applyMove makes the same kind of move on the entity itself. When the clone is
 * drawn, the world pass runs first and leaves cloneDrawn and gripsInViewport for the viewport
 * pass. Recorded grips and those taken from the clone are matched by position in their arrays.
 */
#include "OdExGripData.h"

#include "OdExGripManager.h"
#include "kvnReadableText.h"

#include "IkvnGraphics.h"
#include "IkvnViewSystem.h"
#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdGiContextForDbDatabase.h"
#include "OdGiGeometry.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"
#include "OdUnitsFormatter.h"

namespace {

constexpr OdUInt32 kGripDrawFlag = 0x80;

// Adds the grip draw flag for the time of one draw.
class GripDrawFlagScope
{
public:
  // The destructor puts back the flags found here on every way out of a draw, early returns
  // included. Flags of 0x01 become 0x81 for the draw and 0x01 again after it.
  explicit GripDrawFlagScope(OdGiSubEntityTraits& traits) : m_traits(traits), m_old(traits.drawFlags())
  {
    if (!(m_old & kGripDrawFlag))
      m_traits.setDrawFlags(m_old | kGripDrawFlag);
  }
  ~GripDrawFlagScope() { m_traits.setDrawFlags(m_old); }

private:
  OdGiSubEntityTraits& m_traits;
  OdUInt32 m_old;
};

} // namespace

OdExGripDataPtr OdExGripData::makeEntityGrip(const OdDbObjectId& id, const OdDbGripDataPtr& data,
                                             const OdGePoint3d& point, OdBaseGripManager* owner, int index)
{
  OdExGripDataPtr p(OdRxObjectImpl<OdExGripData>::createObject());
  p->gripData = data;
  p->point = point;
  p->owner = owner;
  // The grip's index goes into the path under the null subentity type, so grips of one entity have
  // different paths although their object id is the same.
  p->subentPath = OdDbFullSubentPath(id, OdDb::kNullSubentType, index);
  return p;
}

OdExGripDataPtr OdExGripData::makeSubentGrip(const OdDbFullSubentPath& path, const OdDbGripDataPtr& data,
                                             const OdGePoint3d& point, OdBaseGripManager* owner)
{
  OdExGripDataPtr p(OdRxObjectImpl<OdExGripData>::createObject());
  p->gripData = data;
  p->point = point;
  p->owner = owner;
  p->subentPath = path;
  return p;
}

// Gives the last id of the path, the one draw callbacks receive as their entity. An empty path
// gives null here, whereas draggedEntityId throws for it.
OdDbStub* OdExGripData::entityStub() const
{
  const OdDbObjectIdArray& ids = subentPath.objectIds();
  return ids.isEmpty() ? nullptr : (OdDbStub*)ids.last();
}

// Leaves result untouched and returns false unless the grip is being dragged, has an owner and its
// data asks for drawing at the drag image. Callers therefore pass a null pointer to the callbacks
// in that case.
bool OdExGripData::imagePoint(OdGePoint3d& result) const
{
  if (status != kGripDragImage || gripData.isNull() || !owner ||
      !(gripData->bitFlags() & OdDbGripData::kDrawAtDragImageGripPoint))
    return false;
  // The drag offset is added to the alternate base point if the data has one, else to the grip's
  // own point. With a base of (10,0,0), basePoint (2,0,0) and lastPoint (5,0,0) the image lies at
  // (13,0,0).
  const OdGePoint3d& base = gripData->alternateBasePoint() ? *gripData->alternateBasePoint() : point;
  result = base + (owner->lastPoint - owner->basePoint);
  return true;
}

OdUInt32 OdExGripData::subSetAttributes(OdGiDrawableTraits* pTraits) const
{
  // Merging coincident grips sets this flag on all of a group but one, so a stack of grips is
  // drawn as a single grip.
  if (invisible)
    return kDrawableIsInvisible;
  OdGiSubEntityTraits* pTr = dynamic_cast<OdGiSubEntityTraits*>(pTraits);
  if (!pTr)
    return kDrawableNone;
  if (owner)
  {
    // Any status other than warm and hover, kGripDragImage included, takes the hot colour.
    const OdCmEntityColor& c =
      status == kGripWarm ? owner->warmColor : status == kGripHover ? owner->hoverColor : owner->hotColor;
    pTr->setTrueColor(c);
  }
  pTr->setMaterial(nullptr);
  pTr->setLineWeight(OdDb::kLnWt000);
  return kDrawableRegenDraw;
}

bool OdExGripData::subWorldDraw(OdGiWorldDraw* pWd) const
{
  // Returning false asks for a viewport draw, which is how grips without a world callback get to
  // subViewportDraw. With a callback, its own result decides.
  if (gripData.isNull() || !gripData->worldDraw())
    return false;
  GripDrawFlagScope flags(pWd->subEntityTraits());
  OdGePoint3d image;
  const bool hasImage = imagePoint(image);
  return gripData->worldDraw()(gripData.get(), pWd, entityStub(), OdDbGripOperations::DrawType(status),
                               hasImage ? &image : nullptr, owner ? double(owner->gripSize) : 5.0);
}

void OdExGripData::subViewportDraw(OdGiViewportDraw* pVd) const
{
  OdGePoint3d image;
  const bool hasImage = imagePoint(image);
  GripDrawFlagScope flags(pVd->subEntityTraits());
  const int size = owner ? owner->gripSize : 5;
  // A viewport callback replaces the standard glyph entirely. The glyph is drawn only for grips
  // without data or without this callback.
  if (!gripData.isNull() && gripData->viewportDraw())
  {
    gripData->viewportDraw()(gripData.get(), pVd, entityStub(), OdDbGripOperations::DrawType(status),
                             hasImage ? &image : nullptr, size);
    return;
  }
  if (IkvnViewSystem* pVs = getViewSystem())
  {
    const int glyph = pVs->gripGlyphForFlags(gripData.isNull() ? 0 : int(gripData->bitFlags()));
    pVs->drawGripGlyph(point, glyph, pVd, size, status, hasImage ? &image : nullptr);
  }
}

// ---- Drag records

OdExGripDragPtr OdExGripDrag::makeEntityDrag(const OdDbObjectId& id, OdBaseGripManager* owner)
{
  OdExGripDragPtr p(OdRxObjectImpl<OdExGripDrag>::createObject());
  p->subentPath = OdDbFullSubentPath(id, OdDb::kNullSubentType, 0);
  p->owner = owner;
  return p;
}

OdExGripDragPtr OdExGripDrag::makeSubentDrag(const OdDbFullSubentPath& path, OdBaseGripManager* owner)
{
  OdExGripDragPtr p(OdRxObjectImpl<OdExGripDrag>::createObject());
  p->subentPath = path;
  p->owner = owner;
  return p;
}

OdDbObjectId OdExGripDrag::draggedEntityId() const
{
  // An empty path has no entity to drag, so it throws instead of returning a null id. Every method
  // that looks up the record or opens the entity passes through here.
  const OdDbObjectIdArray& ids = subentPath.objectIds();
  if (ids.isEmpty())
    throw OdError_InvalidIndex();
  return ids.last();
}

bool OdExGripDrag::hasSubentity(OdDbFullSubentPath* path) const
{
  if (path)
    *path = subentPath;
  // A path from makeEntityDrag has the null type and index 0 and so counts as the whole entity. A
  // null type with another index still counts as a subentity.
  return subentPath.subentId().type() != OdDb::kNullSubentType || subentPath.subentId().index() != 0;
}

void OdExGripDrag::refreshClone()
{
  // Assigning drops this record's hold on the previous clone. Without an owner the clone becomes
  // null, which dragTo and the draw methods take as nothing to do.
  clone = owner ? owner->makeDragClone(draggedEntityId()) : OdGiDrawablePtr();
}

// The pointer leads into the owner's records, so it must not be kept across a change to
// entityRecords. It is null without an owner or when the entity has no record.
const OdExGripDataPtrArray* OdExGripDrag::recordedGrips() const
{
  if (!owner)
    return nullptr;
  auto it = owner->entityRecords.find(draggedEntityId());
  if (it == owner->entityRecords.end())
    return nullptr;
  if (hasSubentity())
    return &OdBaseGripManager::findSubentSet(it->second, subentPath).grips;
  return &it->second.grips;
}

// Collects the positions of the grips being dragged. The result tells whether every recorded grip
// has data, not just the active ones: a single grip without data sends the whole move to the
// index-based calls. An empty set gives true with no indices.
bool OdExGripDrag::activeGripIndices(OdIntArray& indices) const
{
  indices.clear();
  const OdExGripDataPtrArray* grips = recordedGrips();
  if (!grips)
    return false;
  bool allData = true;
  for (unsigned i = 0; i < grips->size(); ++i)
  {
    if ((*grips)[i]->status == kGripDragImage)
      indices.append(int(i));
    if ((*grips)[i]->gripData.isNull())
      allData = false;
  }
  return allData;
}

// Needs an owner, which is not tested here. Both ends of the offset are projected, the second
// relative to the first result, so the difference is taken between two projected points.
OdGeVector3d OdExGripDrag::offsetTo(const OdGePoint3d& point) const
{
  const OdGePoint3d p1 = owner->projectToUcsPlane(point, owner->basePoint);
  const OdGePoint3d p2 = owner->projectToUcsPlane(owner->basePoint, p1);
  return p1 - p2;
}

void OdExGripDrag::dragTo(const OdGePoint3d& point)
{
  // The offset is measured from basePoint, not from the previous drag point, so each step needs an
  // unmoved clone. For points 3 and then 5 from the base, a reused clone would end up at 8. A null
  // owner also ends the method here, before it is used below.
  refreshClone();
  if (clone.isNull())
    return;
  OdIntArray active;
  const bool allData = activeGripIndices(active);
  const OdGeVector3d offset = offsetTo(point);
  const bool sub = hasSubentity();
  if (allData)
  {
    OdDbGripDataPtrArray fresh;
    const OdGeVector3d dir = owner->viewDirection();
    if (sub)
      owner->gripDataAtSubentPath(clone, subentPath, fresh, owner->pixelWorldSize(), owner->gripSize, dir, 0);
    else
      owner->gripDataOf(clone, fresh, owner->pixelWorldSize(), owner->gripSize, dir, 0);
    OdDbVoidPtrArray appData;
    // The active positions were found among the recorded grips, while the data is the clone's own.
    // The clone may report fewer grips, hence the bounds test.
    for (int i : active)
      if (unsigned(i) < fresh.size())
        appData.append(fresh[i]->appData());
    // The start callbacks run before the move reads the application data, and the end callbacks
    // follow once the clone's grips are marked for deletion.
    for (const OdDbGripDataPtr& g : fresh)
      if (g->gripOpStatFunc())
        g->gripOpStatFunc()(g.get(), nullptr, OdDbGripOperations::kGripStart);
    if (sub)
    {
      OdDbFullSubentPathArray paths;
      paths.append(subentPath);
      owner->moveGripsAtSubentPaths(clone, paths, appData, offset, 0);
      owner->setSubentGripStatus(clone, OdDb::kGripsToBeDeleted, subentPath);
    }
    else
    {
      owner->moveGripsByAppData(clone, appData, offset, 0);
      owner->setGripStatus(clone, OdDb::kGripsToBeDeleted);
    }
    for (const OdDbGripDataPtr& g : fresh)
      if (g->gripOpStatFunc())
        g->gripOpStatFunc()(g.get(), nullptr, OdDbGripOperations::kGripEnd);
  }
  else
  {
    owner->moveGripsByIndex(clone, active, offset);
    owner->setGripStatus(clone, OdDb::kGripsToBeDeleted);
  }
  owner->refreshDrawable(this);
}

void OdExGripDrag::applyMove(const OdGePoint3d& point)
{
  OdIntArray active;
  // Taken before the entity is opened and moved, so the indices and the offset describe the state
  // in which the drag ended.
  const bool allData = activeGripIndices(active);
  const OdGeVector3d offset = offsetTo(point);
  OdGiDrawablePtr pEnt = owner->openEntity(draggedEntityId(), true);
  if (pEnt.isNull())
    return;
  const OdExGripDataPtrArray* grips = recordedGrips();
  if (allData && grips)
  {
    OdDbVoidPtrArray appData;
    // allData has established that no recorded grip lacks data, so gripData is used without a
    // test.
    for (int i : active)
      appData.append((*grips)[i]->gripData->appData());
    if (hasSubentity())
    {
      OdDbFullSubentPathArray paths;
      paths.append(subentPath);
      owner->moveGripsAtSubentPaths(pEnt, paths, appData, offset, 0);
    }
    else
      owner->moveGripsByAppData(pEnt, appData, offset, 0);
  }
  else
    owner->moveGripsByIndex(pEnt, active, offset);
  // Turns write access back into read access once the move is done, so the entity does not stay
  // open for writing.
  if (OdDbObject* pObj = dynamic_cast<OdDbObject*>(pEnt.get()))
    if (pObj->isWriteEnabled())
      pObj->downgradeOpen();
}

void OdExGripDrag::notifyDrag(int dragStatus, bool begin)
{
  if (!owner)
    return;
  const OdDbObjectId id = draggedEntityId();
  if (!id.isNull())
  {
    OdGiDrawablePtr pEnt = owner->openEntity(id, false);
    if (!pEnt.isNull())
      owner->setDragStatus(pEnt, OdDb::DragStat(dragStatus));
  }
  // Runs even if the id is null or the entity cannot be opened, so that the display calls for
  // start and end stay paired.
  if (begin)
    owner->beginDragDisplay();
  else
    owner->endDragDisplay();
}

void OdExGripDrag::beginEntityDrag() { notifyDrag(OdDb::kDragStart, true); }
void OdExGripDrag::endEntityDrag() { notifyDrag(OdDb::kDragEnd, false); }
void OdExGripDrag::abortEntityDrag() { notifyDrag(OdDb::kDragAbort, false); }

OdUInt32 OdExGripDrag::subSetAttributes(OdGiDrawableTraits* pTraits) const
{
  if (clone.isNull())
    return kDrawableIsInvisible;
  const OdUInt32 result = clone->setAttributes(pTraits);
  // Set after the clone's own attributes, which could otherwise turn filling on again.
  if (OdGiSubEntityTraits* pTr = dynamic_cast<OdGiSubEntityTraits*>(pTraits))
    pTr->setFillType(kOdGiFillNever);
  return result;
}

// True means that no viewport draw is needed. If the clone is complete but some grips need a
// viewport, false is returned, and cloneDrawn then keeps subViewportDraw from drawing the clone
// twice.
bool OdExGripDrag::subWorldDraw(OdGiWorldDraw* pWd) const
{
  if (clone.isNull())
    return true;
  cloneDrawn = clone->worldDraw(pWd);
  const OdExGripDataPtrArray* grips = nullptr;
  if (owner)
  {
    auto it = owner->entityRecords.find(draggedEntityId());
    if (it != owner->entityRecords.end() && !it->second.grips.isEmpty())
      grips = &it->second.grips;
  }
  if (!grips)
  {
    gripsInViewport = false;
    return cloneDrawn;
  }
  gripsInViewport = false;
  bool worldCallbacks = false;
  for (const OdExGripDataPtr& g : *grips)
  {
    // Grips without data use the standard glyph, which exists only in the viewport pass. One grip
    // may set both flags and then takes part in both passes.
    if (g->gripData.isNull() || g->gripData->viewportDraw())
      gripsInViewport = true;
    if (!g->gripData.isNull() && g->gripData->worldDraw())
      worldCallbacks = true;
  }
  if (worldCallbacks)
    drawCloneGrips(pWd);
  return gripsInViewport ? false : cloneDrawn;
}

void OdExGripDrag::subViewportDraw(OdGiViewportDraw* pVd) const
{
  if (clone.isNull())
    return;
  if (!cloneDrawn)
    clone->viewportDraw(pVd);
  if (gripsInViewport)
    drawCloneGrips(pVd);
}

// Serves both passes and asks the clone for its grips each time, so they sit at the moved
// positions. The recorded grips supply the status and, for the rubber band, the old positions.
void OdExGripDrag::drawCloneGrips(OdGiCommonDraw* pDraw) const
{
  if (!owner || clone.isNull())
    return;
  auto it = owner->entityRecords.find(draggedEntityId());
  if (it == owner->entityRecords.end() || it->second.grips.isEmpty())
    return;
  const OdExGripDataPtrArray& recorded = it->second.grips;
  const bool sub = hasSubentity();
  const OdDbObjectId entId = draggedEntityId();

  OdExGripDataPtrArray fresh;
  OdDbGripDataPtrArray data;
  const OdGeVector3d dir = owner->viewDirection();
  const OdResult res = sub ? owner->gripDataAtSubentPath(clone, subentPath, data, owner->pixelWorldSize(),
                                                         owner->gripSize, dir, 0)
                           : owner->gripDataOf(clone, data, owner->pixelWorldSize(), owner->gripSize, dir, 0);
  if (res == eOk)
  {
    for (unsigned j = 0; j < data.size(); ++j)
      fresh.append(sub ? OdExGripData::makeSubentGrip(subentPath, data[j], data[j]->gripPoint(), owner)
                       : OdExGripData::makeEntityGrip(entId, data[j], data[j]->gripPoint(), owner, int(j)));
  }
  else
  {
    // If no grip data can be had, plain points are used. Those grips have null data and are drawn
    // as glyphs.
    OdGePoint3dArray points;
    owner->gripPointsOf(clone, points);
    for (unsigned j = 0; j < points.size(); ++j)
      fresh.append(sub ? OdExGripData::makeSubentGrip(subentPath, OdDbGripDataPtr(), points[j], owner)
                       : OdExGripData::makeEntityGrip(entId, OdDbGripDataPtr(), points[j], owner, int(j)));
  }
  for (const OdExGripDataPtr& g : fresh)
    if (!g->gripData.isNull() && g->gripData->gripOpStatFunc())
      g->gripData->gripOpStatFunc()(g->gripData.get(), nullptr, OdDbGripOperations::kGripStart);

  OdGiViewportDraw* pVd = dynamic_cast<OdGiViewportDraw*>(pDraw);
  if (pVd)
  {
    bool haveLine = false;
    OdGePoint3d line[2];
    OdGePoint3d labelAt;
    OdGeVector3d labelDir, viewDir;
    OdString label;
    const OdGiTextStyle* pStyle = nullptr;
    for (unsigned i = 0; i < fresh.size(); ++i)
    {
      OdExGripData* g = fresh[i].get();
      const OdExGripData* rec = i < recorded.size() ? recorded[i].get() : nullptr;
      // Must be set before drawing, since colour, callbacks and drag image depend on it. A clone
      // grip beyond the recorded ones counts as warm.
      g->status = rec ? rec->status : kGripWarm;
      g->viewportDraw(pVd);
      // Only the first grip that has moved, is not warm and allows a rubber band gets the line and
      // its distance label. Skipping equal points also keeps the direction computed below from
      // being that of a zero vector.
      if (haveLine || !rec || g->point.isEqualTo(rec->point) || rec->status == kGripWarm ||
          (!rec->gripData.isNull() && (rec->gripData->bitFlags() & OdDbGripData::kDisableRubberBandLine)))
        continue;
      haveLine = true;
      line[0] = g->point;
      line[1] = rec->point;
      const OdGiViewport& vp = pVd->viewport();
      OdGePoint2d density;
      vp.getNumPixelsInUnitSquare(g->point, density, true);
      // The length of five pixels at the grip, so the label keeps its size on screen at any zoom.
      // With 10 pixels to a unit and a transform that does not scale, unit is 0.5 and the text
      // size passed below is 1.0.
      const double unit =
        density.x > 0 ? (vp.getWorldToEyeTransform() * OdGeVector3d(5.0 / density.x, 0, 0)).length() : 1.0;
      const double distance = g->point.distanceTo(rec->point);
      OdDbDatabase* pDb = pVd->context() ? dynamic_cast<OdDbDatabase*>(pVd->context()->database()) : nullptr;
      if (pDb)
        label = pDb->formatter().formatLinear(distance);
      else
        label = OdUnitsFormatter::formatL(distance, 2, 2, 0, 0, nullptr, nullptr, true);
      labelDir = (g->point - rec->point).normal();
      // Turns the text direction towards positive x. A drag from (5,0,0) to (1,0,0) gives
      // (-1,0,0), which becomes (1,0,0).
      if (labelDir.x < 0)
        labelDir = -labelDir;
      viewDir = vp.viewDir();
      // From the middle of the line the label moves 9 pixels to the side and 20 pixels back along
      // the text direction, in terms of the five-pixel unit.
      labelAt = g->point + (rec->point - g->point) * 0.5 + viewDir.crossProduct(labelDir) * (1.8 * unit) -
                labelDir * (4.0 * unit);
      if (IkvnGraphics* pApp = kvnFindService<IkvnGraphics>())
        pStyle = pApp->textStyleFor(OD_T("Arial"), 2 * unit, true, false, 32, 0, 2);
    }
    if (haveLine)
    {
      // Drawn after the loop, when all the grips have been drawn. Without a text style the line
      // appears without its label.
      pVd->rawGeometry().polyline(2, line);
      if (pStyle)
        drawReadableText(pVd, labelAt, viewDir, labelDir, label, label.getLength(), false, pStyle, true);
    }
  }
  else
  {
    for (unsigned i = 0; i < fresh.size(); ++i)
    {
      fresh[i]->status = i < recorded.size() ? recorded[i]->status : kGripWarm;
      // The cast relies on the callers: a draw that is not a viewport draw comes from
      // subWorldDraw. Grips without a world callback draw nothing here.
      fresh[i]->worldDraw(static_cast<OdGiWorldDraw*>(pDraw));
    }
  }
  // The clone hears that its grips are to be deleted before their end callbacks run, and that they
  // are done only afterwards. The grip data is still held by fresh throughout.
  if (sub)
    owner->setSubentGripStatus(clone, OdDb::kGripsToBeDeleted, subentPath);
  else
    owner->setGripStatus(clone, OdDb::kGripsToBeDeleted);
  for (const OdExGripDataPtr& g : fresh)
  {
    if (!g->gripData.isNull() && g->gripData->gripOpStatFunc())
      g->gripData->gripOpStatFunc()(g->gripData.get(), entId, OdDbGripOperations::kGripEnd);
  }
  if (sub)
    owner->setSubentGripStatus(clone, OdDb::kGripsDone, subentPath);
  else
    owner->setGripStatus(clone, OdDb::kGripsDone);
}
