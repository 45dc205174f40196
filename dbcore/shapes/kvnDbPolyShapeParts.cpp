// Parts of the area shapes: element indices and paths, picking of the source
// under the cursor, the sources' grips offered as the shape's own, snaps,
// stretch and intersection of one part.
#include "kvnDbPolyShapeBase.h"

#include "GripAppDataWrapper.h"
#include "kvnServices.h"
#include "IkvnPropSystem.h"

#include "OdDbDatabase.h"
#include "OdError.h"
#include "OdGeExtents3d.h"
#include "OdGiWorldDraw.h"

#include <cmath>
#include <vector>

namespace {

// A source's pick box is its extents scaled by this factor about their centre, so a curve spanning
// 10 units along an axis has a half width of 10 * 1.05 / 2 = 5.25 there.
const double kPickScale = 1.05;
// Added to the half width on each axis. A curve lying flat in a plane has zero extent across it,
// which scaling leaves at zero; the margin still gives that axis a tolerance of 0.001.
const double kPickMargin = 0.001;
// The platform's code for a path of another sub-entity type.
const OdResult kWrongSubentType = OdResult(189);

// Splits an element index into its decimal digits, most significant first: 213 becomes 2, 1, 3.
// The callers read the last digit as the element and those before it as one-based source numbers.
// The sign is dropped.
std::vector<int> digitsOf(int index)
{
  std::vector<int> digits;
  unsigned value = static_cast<unsigned>(index < 0 ? -index : index);
  // The body runs once even for 0, so the list holds at least one digit. The callers take
  // digits.back() without a check and would read from an empty list otherwise.
  do
  {
    digits.insert(digits.begin(), int(value % 10));
    value /= 10;
  } while (value);
  return digits;
}

// Puts a source number in front of an index that may already carry prefixes, by finding the power
// of ten just above the index. For source 2 and index 13 the scale grows from 10 to 100, giving 2
// * 100 + 13 = 213.
int prefixed(int source, int index)
{
  int scale = 10;
  for (int n = index; n >= 10; n /= 10)
    scale *= 10;
  return source * scale + index;
}

int elementIndexOf(const OdDbFullSubentPath& path) { return static_cast<int>(path.subentId().index()); }

// The callbacks hand a source its own id instead of the shape's id that the platform passed in.
// The stub is null for a missing entity.
OdDbStub* stubOf(const OdDbEntity* entity)
{
  return entity ? static_cast<OdDbStub*>(entity->objectId()) : nullptr;
}

// Callbacks of the grips a shape offers for its sources -------------------------

OdResult wrappedHotGrip(OdDbGripData* grip, OdDbStub*, int flags)
{
  // The grip's application data leads back to the source. Without a wrapper, a source grip or a
  // callback on it there is nothing to forward, and that counts as success.
  GripAppDataWrapper* w = GripAppDataWrapper::of(grip);
  if (!w || w->sourceGrip().isNull() || !w->sourceGrip()->hotGripFunc())
    return eOk;
  return w->sourceGrip()->hotGripFunc()(w->sourceGrip().get(), stubOf(w->sourceEntity()), flags);
}

OdResult wrappedHover(OdDbGripData* grip, OdDbStub*, int flags)
{
  GripAppDataWrapper* w = GripAppDataWrapper::of(grip);
  if (!w || w->sourceGrip().isNull() || !w->sourceGrip()->hoverFunc())
    return eOk;
  return w->sourceGrip()->hoverFunc()(w->sourceGrip().get(), stubOf(w->sourceEntity()), flags);
}

// Forwards the status to the source's grip first, while the wrapper is still alive, then ends the
// wrapper's life once the grip operation has ended or was aborted.
void wrappedStatus(OdDbGripData* grip, OdDbStub*, OdDbGripOperations::GripStatus status)
{
  GripAppDataWrapper* w = GripAppDataWrapper::of(grip);
  if (!w)
    return;
  if (!w->sourceGrip().isNull() && w->sourceGrip()->gripOpStatFunc())
    w->sourceGrip()->gripOpStatFunc()(w->sourceGrip().get(), stubOf(w->sourceEntity()), status);
  if (status == OdDbGripOperations::kGripEnd || status == OdDbGripOperations::kGripAbort)
  {
    // The pointer is cleared before the release. This gives up the reference taken in
    // newWrappedGrip, which may be the last one, and the grip must not keep a pointer to a
    // destroyed wrapper. A later callback on this grip then finds no wrapper.
    grip->setAppData(nullptr);
    w->release();
  }
}

// Stands in for source grips that bring no drawing callback of their own: a filled octagon around
// the image point when one is given, otherwise around the grip point.
void drawDefaultGlyph(OdDbGripData* grip, OdGiViewportDraw* vd, OdDbGripOperations::DrawType type,
                      OdGePoint3d* imagePoint, int gripSize)
{
  const OdGePoint3d center = imagePoint ? *imagePoint : grip->gripPoint();
  // Indexed by the draw type; values outside 0 to 3 fall back to colour 3, the same as type 0.
  static const OdInt16 colors[] = {3, 1, 6, 5};
  const int t = int(type);
  vd->subEntityTraits().setColor(t >= 0 && t < 4 ? colors[t] : 3);
  vd->subEntityTraits().setFillType(kOdGiFillAlways);
  OdGePoint2d density;
  // Converts the grip size from pixels to drawing units, so the glyph keeps its screen size while
  // zooming: size 5 at 10 pixels per unit gives a radius of 0.5. A density of zero would divide by
  // zero, so the size is then taken as drawing units.
  vd->viewport().getNumPixelsInUnitSquare(center, density);
  const double radius = density.x > 0 ? gripSize / density.x : double(gripSize);
  OdGePoint3d points[8];
  for (int i = 0; i < 8; ++i)
  {
    // Corners lie 45 degrees apart in a plane parallel to the drawing's XY plane, whatever the
    // view direction.
    const double a = i * M_PI / 4;
    points[i] = center + OdGeVector3d(std::cos(a) * radius, std::sin(a) * radius, 0);
  }
  vd->geometry().polygon(8, points);
}

void wrappedDraw(OdDbGripData* grip, OdGiViewportDraw* vd, OdDbStub*, OdDbGripOperations::DrawType type,
                 OdGePoint3d* imagePoint, int gripSize)
{
  GripAppDataWrapper* w = GripAppDataWrapper::of(grip);
  if (!w)
    return;
  // The grips of one source share its entity, so the one with index 0 draws it for them all;
  // without this test the entity would be drawn again for every grip.
  if (w->gripIndex() == 0 && !w->sourceEntity().isNull())
    vd->geometry().draw(w->sourceEntity().get());
  if (!w->sourceGrip().isNull() && w->sourceGrip()->viewportDraw())
    w->sourceGrip()->viewportDraw()(w->sourceGrip().get(), vd, stubOf(w->sourceEntity()), type, imagePoint,
                                    gripSize);
  else
    drawDefaultGlyph(grip, vd, type, imagePoint, gripSize);
}

// The glyph of an element selection grip is the whole source, drawn in colour 5 with a 2 mm line,
// so the grip size and image point play no part.
void elementDraw(OdDbGripData* grip, OdGiViewportDraw* vd, OdDbStub*, OdDbGripOperations::DrawType,
                 OdGePoint3d*, int)
{
  GripAppDataWrapper* w = GripAppDataWrapper::of(grip);
  if (!w || w->sourceEntity().isNull())
    return;
  vd->subEntityTraits().setColor(5);
  vd->subEntityTraits().setLineWeight(OdDb::kLnWt200);
  vd->geometry().draw(w->sourceEntity().get());
}

OdResult wrappedRightClick(OdDbGripDataArray& hotGrips, OdDbStubPtrArray&, OdString& menuName, ODHMENU& menu,
                           ContextMenuItemIndexPtr& cb)
{
  for (OdDbGripData& hot : hotGrips)
  {
    GripAppDataWrapper* w = GripAppDataWrapper::of(&hot);
    if (!w || w->sourceGrip().isNull() || !w->sourceGrip()->rtClk())
      continue;
    // Each source callback sees just its own grip and id, in arrays of one. The menu name, menu
    // and item callback are shared by all rounds, so with several hot grips a later source works
    // on what an earlier one left there.
    OdDbGripDataArray one;
    one.append(*w->sourceGrip());
    OdDbStubPtrArray ids;
    ids.append(stubOf(w->sourceEntity()));
    w->sourceGrip()->rtClk()(one, ids, menuName, menu, cb);
  }
  return eOk;
}

OdResult elementRightClick(OdDbGripDataArray&, OdDbStubPtrArray&, OdString&, ODHMENU&, ContextMenuItemIndexPtr&)
{
  return eNotImplementedYet;
}

// Builds a grip whose application data is a wrapper tying it to the source entity and, when there
// is one, the source's own grip. The local smart pointer drops its reference on return, so the
// extra one taken below keeps the wrapper alive behind the raw pointer until wrappedStatus
// releases it.
OdDbGripData* newWrappedGrip(const OdGePoint3d& point, int index, const OdSharedPtr<OdDbGripData>& source,
                             const OdSmartPtr<OdDbEntity>& entity)
{
  GripAppDataWrapperPtr w = GripAppDataWrapper::createObject();
  w->setGripIndex(index);
  w->setSourceGrip(source);
  w->setSourceEntity(entity);
  OdDbGripData* grip = new OdDbGripData();
  grip->setGripPoint(point);
  // The grip holds one reference until its operation ends.
  w->addRef();
  grip->setAppData(w.get());
  grip->setAppDataOdRxClass(GripAppDataWrapper::desc());
  return grip;
}

} // namespace

// Paths ------------------------------------------------------------------------

OdSmartPtr<kvnDbPolyShapeBase> kvnDbPolyShapeBase::getShapeContainer(OdDbFullSubentPath path, int& elementIndex,
                                                                     const kvnDbPolyShapeBase* shape,
                                                                     bool invalidate)
{
  // Walks from a starting shape down to the nested shape that owns the addressed element. Index
  // 213 goes to source 2, then to that shape's source 1, and leaves 3 in elementIndex. The result
  // is null when a source number is out of range; a source on the way that is no area shape
  // throws.
  kvnDbPolyShapeBasePtr current;
  const OdDbObjectId last = path.entityId();
  // The path's object is opened only when it is another one than the given shape and both have
  // ids. A path without an id, as the snap and intersection code builds, starts at the shape
  // itself.
  if (shape && shape->objectId().isValid() && !last.isNull() && shape->objectId() != last)
  {
    // Invalidation changes the object, so it is opened for write then, and for read otherwise. A
    // failed open throws.
    OdDbObjectPtr object = last.safeOpenObject(invalidate ? OdDb::kForWrite : OdDb::kForRead);
    if (!object->isKindOf(desc()))
      throw OdError_NotThatKindOfClass(object->isA(), desc());
    current = static_cast<kvnDbPolyShapeBase*>(object.get());
  }
  else
    current = const_cast<kvnDbPolyShapeBase*>(shape);
  if (current.isNull())
    return current;
  // With invalidate set, every shape passed on the way down drops its results, since they were
  // computed from the nested part that is about to change.
  if (invalidate)
    current->invalidateResults(true);
  const std::vector<int> digits = digitsOf(elementIndexOf(path));
  elementIndex = digits.back();
  // Every source number descends one level.
  for (size_t i = 0; i + 1 < digits.size(); ++i)
  {
    const int number = digits[i];
    // Source numbers count from one, so a digit 0 addresses no source and ends the search with
    // null.
    if (number < 1 || OdUInt64(number) > current->m_sources.size())
      return kvnDbPolyShapeBasePtr();
    OdSmartPtr<OdDbEntity> source = current->m_sources[number - 1];
    if (source.isNull() || !source->isKindOf(desc()))
      throw OdError_NotThatKindOfClass(source.isNull() ? nullptr : source->isA(), desc());
    current = static_cast<kvnDbPolyShapeBase*>(source.get());
    if (invalidate)
    {
      // Only a source with an id has an open mode to raise; one held purely in memory can be
      // changed as it is.
      if (current->objectId().isValid() && !current->isWriteEnabled())
        current->upgradeOpen();
      current->invalidateResults(true);
    }
  }
  return current;
}

// The same descent as above, but it starts at the path's own object, opened for read, invalidates
// nothing and returns an id. A source number out of range gives a null id, and so does a nested
// shape that is not in the database.
OdDbObjectId kvnDbPolyShapeBase::getShapeContainer(OdDbFullSubentPath path, int& elementIndex)
{
  OdDbObjectPtr object = path.entityId().safeOpenObject();
  if (!object->isKindOf(desc()))
    throw OdError_NotThatKindOfClass(object->isA(), desc());
  kvnDbPolyShapeBasePtr current = static_cast<kvnDbPolyShapeBase*>(object.get());
  const std::vector<int> digits = digitsOf(elementIndexOf(path));
  elementIndex = digits.back();
  for (size_t i = 0; i + 1 < digits.size(); ++i)
  {
    const int number = digits[i];
    if (number < 1 || OdUInt64(number) > current->m_sources.size())
      return OdDbObjectId();
    OdSmartPtr<OdDbEntity> source = current->m_sources[number - 1];
    if (source.isNull() || !source->isKindOf(desc()))
      throw OdError_NotThatKindOfClass(source.isNull() ? nullptr : source->isA(), desc());
    current = static_cast<kvnDbPolyShapeBase*>(source.get());
  }
  return current->objectId();
}

// The reverse of getShapeContainer: climbs the owners while they are area shapes, adds a source
// number at each nested level and returns a path on the outermost shape. Element 3 of a shape that
// is source 2 of its owner becomes 23; if that owner is source 1 of another shape, it becomes 123.
OdDbFullSubentPath kvnDbPolyShapeBase::getUniversalShapeId(OdDbObjectId id, int index)
{
  OdDbObjectId current = id;
  int n = index;
  OdDbObjectPtr entity = id.openObject();
  OdDbObjectId ownerId = entity.isNull() ? OdDbObjectId() : entity->ownerId();
  // Ownership cannot loop in a drawing; the bound only guards a broken one.
  for (int depth = 0; depth < 64 && ownerId.isValid(); ++depth)
  {
    OdDbObjectPtr owner = ownerId.openObject();
    if (owner.isNull() || !owner->isKindOf(desc()))
      break;
    const kvnDbPolyShapeBase* shape = static_cast<const kvnDbPolyShapeBase*>(owner.get());
    for (unsigned j = 0; j < shape->m_sources.size(); ++j)
    {
      const OdSmartPtr<OdDbEntity>& source = shape->m_sources[j];
      // Only nested shapes add a digit. For a plain curve the first step moves to the owning shape
      // and leaves the index as it was, so picking can pass a curve's id together with its
      // position.
      if (!source.isNull() && source->isKindOf(desc()) && source->objectId() == current)
      {
        n = prefixed(int(j) + 1, n);
        break;
      }
    }
    current = ownerId;
    ownerId = owner->ownerId();
  }
  return OdDbFullSubentPath(current, OdDb::kClassSubentType, n);
}

// Resolves the running part number first. With 2 result curves, 3 sources and 1 hatch, 0 and 1 are
// curves, 2 to 4 sources and 5 the hatch; from 6 on the index is read as source numbers followed
// by an element. The numbers therefore shift whenever results are made or dropped, and a stored
// index must not outlive such a change.
OdSmartPtr<OdDbEntity> kvnDbPolyShapeBase::getEntityAtPath(const OdDbFullSubentPath& path) const
{
  assertReadEnabled();
  const int i = elementIndexOf(path);
  const int r = int(m_resultCurves.size()), s = int(m_sources.size()), h = int(m_resultHatches.size());
  if (i < 0)
    return OdSmartPtr<OdDbEntity>();
  if (i < r)
    return OdSmartPtr<OdDbEntity>(m_resultCurves[i].get());
  if (i < r + s)
    return m_sources[i - r];
  if (i < r + s + h)
    return OdSmartPtr<OdDbEntity>(m_resultHatches[i - r - s].get());
  int k = 0;
  kvnDbPolyShapeBasePtr nested = getShapeContainer(path, k, this, false);
  // A single digit, or a source number beyond the count, reaches no nested part.
  if (nested.isNull() || nested.get() == this)
    return OdSmartPtr<OdDbEntity>();
  // k is a single digit, so the nested call finds a part of that shape or returns null; it does
  // not descend further.
  return nested->getEntityAtPath(OdDbFullSubentPath(nested->objectId(), OdDb::kClassSubentType, k));
}

OdDbEntityPtr kvnDbPolyShapeBase::subSubentPtr(const OdDbFullSubentPath& path) const { return getEntityAtPath(path); }

OdResult kvnDbPolyShapeBase::subGetGsMarkersAtSubentPath(const OdDbFullSubentPath& path, OdGsMarkerArray& markers) const
{
  markers.clear();
  if (path.subentId().type() != OdDb::kClassSubentType)
    return kWrongSubentType;
  // Markers and element indices are the same numbers, which lets the snap and intersection code
  // turn a marker straight into a path.
  markers.append(path.subentId().index());
  return eOk;
}

// Picking ------------------------------------------------------------------------

OdResult kvnDbPolyShapeBase::subGetSubentPathsAtGsMarker(OdDb::SubentType type, OdGsMarker marker,
                                                         const OdGePoint3d& pickPoint,
                                                         const OdGeMatrix3d& viewTransform,
                                                         OdDbFullSubentPathArray& paths,
                                                         const OdDbObjectIdArray*) const
{
  assertReadEnabled();
  // The marker only has to lie within the source count. Which source is meant is decided below
  // from the pick point.
  if (type != OdDb::kClassSubentType || marker < 0 || OdUInt64(marker) >= m_sources.size())
    return kWrongSubentType;
  // The selection hands over the pick point in drawing coordinates.
  const OdGePoint3d& point = pickPoint;
  for (unsigned i = 0; i < m_sources.size(); ++i)
  {
    const OdSmartPtr<OdDbEntity>& source = m_sources[i];
    // A shape listed as its own source would call itself without end.
    if (source.isNull() || (source->objectId().isValid() && source->objectId() == objectId()))
      continue;
    // A nested shape tests its own sources against the same point and appends to the same list of
    // paths.
    if (source->isKindOf(desc()))
    {
      OdDbObjectIdArray stack;
      stack.append(source->objectId());
      source->getSubentPathsAtGsMarker(type, marker, pickPoint, viewTransform, paths, &stack);
      continue;
    }
    // Picking runs on hover: a source that is no curve is passed over.
    if (!source->isKindOf(OdDbCurve::desc()))
      continue;
    OdGeExtents3d extents;
    if (source->getGeomExtents(extents) != eOk || !extents.isValidExtents())
      continue;
    const OdGePoint3d mid = extents.minPoint() + (extents.maxPoint() - extents.minPoint()) / 2;
    const OdGeVector3d half = (extents.maxPoint() - extents.minPoint()) * (kPickScale / 2);
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis)
      inside = inside && std::fabs(point[axis] - mid[axis]) <= half[axis] + kPickMargin;
    if (!inside)
      continue;
    // The position is turned into a path on the outermost shape, so a hit deep inside nested
    // shapes is reported against the object that stands in the drawing.
    const OdDbFullSubentPath found = getUniversalShapeId(source->objectId(), int(i));
    paths.append(found);
    IkvnPropSystem* props = getPropSystem();
    IkvnServices* app = IkvnServices::instance();
    if (props && app)
    {
      const QString text = props->subentPathText(found);
      // Hover repeats the pick for the same part many times; the refresh goes out only when the
      // part differs from the current one.
      if (text != props->subentPathText(props->currentSubentPart(database())))
        app->broadcastRefresh(QStringLiteral("<event-refresh:hotgrip_changed>"), text);
    }
    return eOk;
  }
  return eInvalidInput;
}

// Grips --------------------------------------------------------------------------

OdResult kvnDbPolyShapeBase::getEntityGrips(OdSmartPtr<OdDbEntity> entity, OdDbGripDataPtrArray& grips,
                                            double viewUnitSize, int gripSize, const OdGeVector3d& viewDirection,
                                            int flags) const
{
  if (entity.isNull())
    return eOk;
  // The source's full grip data is preferred, because its callbacks and application data can be
  // forwarded. Null entries are skipped, but the index stays the position in the source's own
  // list.
  OdDbGripDataPtrArray own;
  std::vector<OdDbGripData*> made;
  if (entity->getGripPoints(own, viewUnitSize, gripSize, viewDirection, flags) == eOk)
  {
    for (unsigned k = 0; k < own.size(); ++k)
      if (!own[k].isNull())
        made.push_back(newWrappedGrip(own[k]->gripPoint(), int(k), own[k], entity));
  }
  else
  {
    // Sources that offer just points get wrappers without a source grip. Moving them goes by
    // index, and drawing falls back to the default glyph.
    OdGePoint3dArray points;
    if (entity->getGripPoints(points) == eOk)
      for (unsigned k = 0; k < points.size(); ++k)
        made.push_back(newWrappedGrip(points[k], int(k), OdSharedPtr<OdDbGripData>(), entity));
  }
  // The callbacks set here replace the source's own ones, which were written for its grip and
  // application data; the wrapped versions look those up before calling them.
  for (OdDbGripData* grip : made)
  {
    grip->disableRubberBandLine(false);
    grip->setMapGripHotToRtClk(false);
    grip->setViewportDraw(&wrappedDraw);
    grip->setGripOpStatFunc(&wrappedStatus);
    grip->setRtClk(&wrappedRightClick);
    grips.append(OdDbGripDataPtr(grip));
  }
  return eOk;
}

OdSharedPtr<OdDbGripData> kvnDbPolyShapeBase::createElementSelectionGrip(OdSmartPtr<OdDbEntity> entity,
                                                                          int index) const
{
  OdGeExtents3d extents;
  if (!entity.isNull())
    entity->getGeomExtents(extents);
  // Extents start out invalid and stay so when the entity is missing or cannot give any; the grip
  // then sits at the origin. Otherwise it sits at the lower corner of the source's box.
  OdDbGripData* grip = newWrappedGrip(extents.isValidExtents() ? extents.minPoint() : OdGePoint3d::kOrigin, index,
                                      OdSharedPtr<OdDbGripData>(), entity);
  grip->setSkipWhenShared(true);
  grip->disableRubberBandLine(true);
  grip->disableModeKeywords(true);
  grip->setTriggerGrip(true);
  grip->setMapGripHotToRtClk(false);
  // The wrapper holds no source grip here, so both callbacks return eOk at once.
  grip->setHotGripFunc(&wrappedHotGrip);
  grip->setHoverFunc(&wrappedHover);
  grip->setViewportDraw(&elementDraw);
  grip->setGripOpStatFunc(&wrappedStatus);
  grip->setRtClk(&elementRightClick);
  return OdSharedPtr<OdDbGripData>(grip);
}

// Plain points cannot carry the link to a source, so grips are offered through the overload with
// grip data.
OdResult kvnDbPolyShapeBase::subGetGripPoints(OdGePoint3dArray&) const { return eNotHandled; }

OdResult kvnDbPolyShapeBase::subGetGripPoints(OdDbGripDataPtrArray& grips, const double viewUnitSize,
                                              const int gripSize, const OdGeVector3d& viewDirection,
                                              const int flags) const
{
  assertReadEnabled();
  // Each enabled source contributes its own grips and then one grip standing for the whole source.
  // A derived class hides a source's grips through sourceEntitySubPointsEnabled.
  for (unsigned i = 0; i < m_sources.size(); ++i)
  {
    if (!sourceEntitySubPointsEnabled(i) || m_sources[i].isNull())
      continue;
    getEntityGrips(m_sources[i], grips, viewUnitSize, gripSize, viewDirection, flags);
    grips.append(createElementSelectionGrip(m_sources[i], 1));
  }
  return eOk;
}

OdResult kvnDbPolyShapeBase::subMoveGripPointsAt(const OdIntArray&, const OdGeVector3d&) { return eNotHandled; }

// Sorts the moved grips by the source their wrappers point to and lets each source move its own.
// Every non-null entry must point to an OdRxObject, because it is cast before its class is tested;
// objects other than wrappers are then ignored.
OdResult kvnDbPolyShapeBase::subMoveGripPointsAt(const OdDbVoidPtrArray& gripAppData, const OdGeVector3d& offset,
                                                 int flags)
{
  assertWriteEnabled();
  // Sources kept only in memory take the shape's database defaults before any of them is changed.
  for (const OdSmartPtr<OdDbEntity>& source : m_sources)
    if (!source.isNull() && !source->database() && database())
      source->setDatabaseDefaults(database(), false);
  const OdDbEntity* previous = nullptr;
  for (const OdSmartPtr<OdDbEntity>& source : m_sources)
  {
    // The same entity in two neighbouring slots must move once; a second round would shift it by
    // twice the offset.
    if (source.isNull() || source.get() == previous)
      continue;
    previous = source.get();
    OdDbVoidPtrArray pointers;
    OdIntArray indices;
    for (void* data : gripAppData)
    {
      OdRxObject* object = static_cast<OdRxObject*>(data);
      if (!object || !GripAppDataWrapper::desc() || !object->isKindOf(GripAppDataWrapper::desc()))
        continue;
      GripAppDataWrapper* w = static_cast<GripAppDataWrapper*>(object);
      if (w->sourceEntity().get() != source.get())
        continue;
      // The source gets back the application data it gave its own grip, not the wrapper, which it
      // would not know how to read.
      if (!w->sourceGrip().isNull())
        pointers.append(w->sourceGrip()->appData());
      else
        indices.append(w->gripIndex());
    }
    // Sources without a moved grip are left alone, so they are neither opened for write nor cause
    // the results to be dropped.
    if (pointers.isEmpty() && indices.isEmpty())
      continue;
    if (source->objectId().isValid() && !source->isWriteEnabled())
      source->upgradeOpen();
    if (!pointers.isEmpty())
      source->moveGripPointsAt(pointers, offset, flags);
    else
      source->moveGripPointsAt(indices, offset);
    // The results were computed from the contour as it was before the move.
    if (isWriteEnabled())
      invalidateResults(true);
  }
  return eOk;
}

// The first path decides which shape handles the move; within it, the wrappers in the application
// data pick the sources.
OdResult kvnDbPolyShapeBase::subMoveGripPointsAtSubentPaths(const OdDbFullSubentPathArray& paths,
                                                            const OdDbVoidPtrArray& gripAppData,
                                                            const OdGeVector3d& offset, const OdUInt32 flags)
{
  assertWriteEnabled();
  if (paths.isEmpty())
    return eNotHandled;
  const int i = elementIndexOf(paths.first());
  const int parts = int(m_resultCurves.size() + m_sources.size() + m_resultHatches.size());
  // A running part number belongs to this shape. Larger numbers carry source numbers and lead to a
  // nested shape.
  if (i < parts)
    return subMoveGripPointsAt(gripAppData, offset, int(flags));
  int k = 0;
  // Invalidating on the way down also opens the nested shapes for write, which the call on the
  // nested shape asserts.
  kvnDbPolyShapeBasePtr nested = getShapeContainer(paths.first(), k, this, true);
  if (nested.isNull())
    return eInvalidIndex;
  return nested->subMoveGripPointsAt(gripAppData, offset, int(flags));
}

OdResult kvnDbPolyShapeBase::subGetGripPointsAtSubentPath(const OdDbFullSubentPath& path, OdDbGripDataPtrArray& grips,
                                                          const double viewUnitSize, const int gripSize,
                                                          const OdGeVector3d& viewDirection,
                                                          const OdUInt32 flags) const
{
  OdSmartPtr<OdDbEntity> part = getEntityAtPath(path);
  if (!part.isNull())
    getEntityGrips(part, grips, viewUnitSize, gripSize, viewDirection, int(flags));
  return eInvalidIndex;
}

// Snaps, stretch and intersection ----------------------------------------------------

OdResult kvnDbPolyShapeBase::subGetOsnapPoints(OdDb::OsnapMode mode, OdGsMarker marker, const OdGePoint3d& pickPoint,
                                               const OdGePoint3d& lastPoint, const OdGeMatrix3d& viewTransform,
                                               OdGePoint3dArray& snapPoints) const
{
  // The path carries no object id, so the marker is resolved within this shape. A marker without a
  // part adds no snap points and still succeeds.
  OdSmartPtr<OdDbEntity> part =
    getEntityAtPath(OdDbFullSubentPath(OdDbObjectIdArray(), OdDbSubentId(OdDb::kClassSubentType, marker)));
  if (!part.isNull())
    part->getOsnapPoints(mode, marker, pickPoint, lastPoint, viewTransform, snapPoints);
  return eOk;
}

OdResult kvnDbPolyShapeBase::subGetOsnapPoints(OdDb::OsnapMode, OdGsMarker, const OdGePoint3d&, const OdGePoint3d&,
                                               const OdGeMatrix3d&, OdGePoint3dArray&, const OdGeMatrix3d&) const
{
  return eNotHandled;
}

OdResult kvnDbPolyShapeBase::subGetStretchPoints(OdGePoint3dArray& points) const
{
  // In this class the call answers eNotHandled, which is passed on with the points untouched. The
  // removal takes effect only where an override supplies points.
  const OdResult res = subGetGripPoints(points);
  if (res == eOk && !points.isEmpty())
    points.removeLast();
  return res;
}

OdResult kvnDbPolyShapeBase::subMoveStretchPointsAt(const OdIntArray& indices, const OdGeVector3d& offset)
{
  return subMoveGripPointsAt(indices, offset);
}

// Intersects just the part named by the marker. The default marker 0 means the first result curve,
// or the first source while there are no result curves.
OdResult kvnDbPolyShapeBase::subIntersectWith(const OdDbEntity* other, OdDb::Intersect type, OdGePoint3dArray& points,
                                              OdGsMarker thisMarker, OdGsMarker otherMarker) const
{
  OdSmartPtr<OdDbEntity> part =
    getEntityAtPath(OdDbFullSubentPath(OdDbObjectIdArray(), OdDbSubentId(OdDb::kClassSubentType, thisMarker)));
  if (!part.isNull())
    return part->intersectWith(other, type, points, thisMarker, otherMarker);
  // Without the part there is nothing to intersect; the entity's own
  // intersection would come back here.
  return eNoIntersections;
}

OdResult kvnDbPolyShapeBase::subIntersectWith(const OdDbEntity* other, OdDb::Intersect type, const OdGePlane& plane,
                                              OdGePoint3dArray& points, OdGsMarker thisMarker,
                                              OdGsMarker otherMarker) const
{
  OdSmartPtr<OdDbEntity> part =
    getEntityAtPath(OdDbFullSubentPath(OdDbObjectIdArray(), OdDbSubentId(OdDb::kClassSubentType, thisMarker)));
  if (!part.isNull())
    return part->intersectWith(other, type, plane, points, thisMarker, otherMarker);
  return eNoIntersections;
}
