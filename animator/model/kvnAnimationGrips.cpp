// The grips of an animation: the keyframes of the selected sub-track of the
// selected track as points in the drawing, and the moves that rewrite them.
// Key times are relative to the track's start; a grip is placed with the
// track's translation at its key's own moment (start plus key time).
#include "AnimationGripAppData.h"
#include "kvnAnimationTrack.h"
#include "kvnDbAnimation.h"

#include "IkvnViewSystem.h"
#include "OdGeMatrix3d.h"
#include "OdGePlane.h"
#include "OdGePoint2d.h"

#include <QObject>
#include <QVariantList>

#include <algorithm>
#include <cmath>
#include <map>

namespace
{
const double kPi = 3.14159265358979323846;
// A drag multiplies the old scale, so a key that once reached zero could never be enlarged again.
// The lower limit keeps the factor positive.
const double kMinScale = 1e-6;
const double kMaxScale = 1e6;

OdGePoint3d pointOf(const QVariantList& list, int first = 0)
{
  // value() yields an invalid variant past the end of the list, which converts to 0.0, so a short
  // list gives zeros rather than a failed access. With first = 3 the second triple is read, for
  // example a target point.
  return OdGePoint3d(list.value(first).toDouble(), list.value(first + 1).toDouble(),
                     list.value(first + 2).toDouble());
}

// A list of at least n entries, the missing ones taken from the padding.
QVariantList padded(QVariantList list, const QVariantList& padding)
{
  // Each missing entry comes from the same position of the padding: three coordinates padded with
  // sixZeros gain three zeros behind them. A list that is already long enough is returned
  // unchanged.
  while (list.size() < padding.size())
    list.append(padding[list.size()]);
  return list;
}

const QVariantList& sixZeros()
{
  // Fits the keys that hold a point in entries 0 to 2 and a second triple in 3 to 5: a spline
  // tangent, three angles in degrees or a target point.
  static const QVariantList zeros{0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
  return zeros;
}

const QVariantList& entityPadding()
{
  // Keys of a rotation to an entity hold a point and then a text, so the fourth entry must be a
  // string and not a number.
  static const QVariantList padding{0.0, 0.0, 0.0, QString()};
  return padding;
}

// A point list, or the centre when it holds fewer than three entries.
QVariantList pointListOr(const QVariant& value, const OdGePoint3d& centre)
{
  QVariantList list = value.toList();
  // Only a short list is replaced. A longer one keeps its further entries, so moving a spline key
  // does not lose its tangent.
  if (list.size() < 3)
    list = QVariantList{centre.x, centre.y, centre.z};
  return list;
}

void addTo(QVariantList& list, int first, const OdGeVector3d& offset)
{
  // Writes through operator[], which does not extend a list: the caller must make sure that first
  // + 3 entries exist, by padded or pointListOr.
  list[first] = list[first].toDouble() + offset.x;
  list[first + 1] = list[first + 1].toDouble() + offset.y;
  list[first + 2] = list[first + 2].toDouble() + offset.z;
}

bool isTimeParameter(const kvnAnimationItem& item)
{
  return item.customParameterName() == QObject::tr("Time");
}

bool isNorthParameter(const kvnAnimationItem& item)
{
  return item.customParameterName() == QObject::tr("North");
}

// The angle of the grip about Q in the XY plane, before and after the offset.
void anglesAbout(const OdGePoint3d& q, const OdGePoint3d& g, const OdGeVector3d& offset, double& u, double& v)
{
  const OdGePlane plane(q, OdGeVector3d::kZAxis);
  // Both angles are measured in the plane through q, so height differences do not count. Their
  // difference can jump by a full turn when the drag crosses the zero direction; turnedDialValue
  // absorbs that with fmod.
  u = (g - q).angleOnPlane(plane);
  v = (g + offset - q).angleOnPlane(plane);
}

// The direction of a screen vector in degrees, 0 to 360.
double screenAngle(const OdGePoint2d& from, const OdGePoint2d& to)
{
  // atan2 gives -180 to 180 and negative results are lifted by a turn: a vector (0, -1) gives -90
  // and so 270.
  double a = std::atan2(to.y - from.y, to.x - from.x) * 180.0 / kPi;
  if (a < 0)
    a += 360.0;
  return a;
}

// Calls f(n, value) for the keys in ascending order, n their position.
template <class F>
void forEachKey(const kvnAnimationItem::Keyframes& values, F f)
{
  // n equals the key's place in values.keys(). getTrackGripPoints and movetrackGripPointsAt use
  // that place to find the key time again.
  int n = 0;
  for (auto it = values.constBegin(); it != values.constEnd(); ++it, ++n)
    f(n, it.value());
}

// Four parallel arrays in which entry i describes one grip. Filling them through add keeps them
// equally long, which getTrackGripPoints relies on when it reads them by one index.
struct GripLayout
{
  OdGePoint3dArray points, pivots;
  OdArray<int> valueIndices;
  OdArray<AnimationGripPointType> types;
  void add(const OdGePoint3d& point, const OdGePoint3d& pivot, int index, AnimationGripPointType type)
  {
    points.append(point);
    pivots.append(pivot);
    valueIndices.append(index);
    types.append(type);
  }
};

// A sun time or north angle key turned by the drag of its handle about the
// pivot: hours kept in [0, 24), degrees in (-180, 180]; false when it turns
// too little to count.
bool turnedDialValue(const kvnAnimationItem::Keyframes& values, int k, AnimationGripPointType type,
                     const OdGePoint3d& q, const OdGePoint3d& g, const OdGeVector3d& offset, double& value)
{
  if (type != kSunTime && type != kNorthAngle)
    return false;
  double u = 0, v = 0;
  anglesAbout(q, g, offset, u, v);
  // The limit is in radians: 0.01 is about 0.57 degrees, or a little over two minutes on the sun
  // dial.
  if (std::fabs(v - u) <= 0.01)
    return false;
  value = values.value(k).toDouble();
  if (type == kSunTime)
  {
    // An hour is pi / 12 of the dial and later hours lie clockwise, so an anticlockwise turn
    // lowers the value. From 2 hours a turn of pi / 4 takes off 3 and gives -1. fmod keeps the
    // sign of its dividend, so the loop has to lift that to 23.
    value = std::fmod(value - (v - u) / (kPi / 12), 24.0);
    while (value < 0)
      value += 24.0;
  }
  else
  {
    // Clockwise is positive here as well: 170 degrees turned clockwise by 20 gives 170 + 360 + 20
    // = 550, then 190 after fmod and -170 after the loop. For an old value above -180 and a turn
    // of less than 360 degrees the dividend stays above -180, so just the upper side needs
    // wrapping.
    value = std::fmod(value + 360.0 - (v - u) * 180.0 / kPi, 360.0);
    while (value > 180.0)
      value -= 360.0;
  }
  return true;
}

// A rotation handle's drag turned into degrees about its axis, seen on the
// screen of the drawing's view, added to the list's angle of that axis.
void turnAngleByDrag(QVariantList& list, const AnimationGripAppData& f, AnimationGripPointType type,
                     const OdGePoint3d& q, const OdGePoint3d& g, const OdGeVector3d& offset)
{
  IkvnViewSystem* views = getViewSystem();
  OdDbDatabase* db = f.animationId().database();
  IkvnView* view = views && db ? views->viewOfDatabase(db, 0, 0, false) : nullptr;
  OdGePoint2d sq, sg, sm;
  // Without a view, or when one of the three points has no place on the screen, the list keeps its
  // angles.
  if (view && view->worldToScreen(q, sq) && view->worldToScreen(g, sg) &&
      view->worldToScreen(g + offset, sm))
  {
    // Entries 3, 4 and 5 hold the angles about X, Y and Z.
    const int entry = type == kRotationX ? 3 : type == kRotationY ? 4 : 5;
    const double along = type == kRotationX   ? f.viewDirection().x
                         : type == kRotationY ? f.viewDirection().y
                                              : f.viewDirection().z;
    // The directions from the grip to the pivot before and after the
    // move; a drag across the 0 degree direction turns the short way.
    double turn = screenAngle(sm, sq) - screenAngle(sg, sq);
    // From 350 to 10 degrees the plain difference is -340; adding a turn makes it the 20 degrees
    // that were really dragged.
    if (turn > 180.0)
      turn -= 360.0;
    else if (turn <= -180.0)
      turn += 360.0;
    // The same turn on the screen means opposite rotations depending on which side the axis is
    // seen from, so the sign of the view direction along the axis decides: an angle of 30 and a
    // turn of 20 give 50 or 10.
    list[entry] = list[entry].toDouble() + (along > 0 ? turn : -turn);
  }
}

} // namespace

// Lays the grips out from the key values alone; getTrackGripPoints then moves the types that need
// it to the track's place. On false the four arrays are untouched, because they are appended to at
// the very end, but extents may already have been written.
bool kvnAnimationTrack::getElementGripPoints(int elementIndex, OdGePoint3dArray& points, OdGePoint3dArray& pivots,
                                             OdArray<int>& valueIndices, OdArray<AnimationGripPointType>& types,
                                             OdGeExtents3d& extents) const
{
  if (elementIndex < 0 || elementIndex >= numElements())
    return false;
  // The cast is there because a const method needs the track's block reference, which is used here
  // just for its extents.
  OdDbBlockReferencePtr reference = const_cast<kvnAnimationTrack*>(this)->getEntityForPaint(true, true);
  if (reference.isNull())
    return false;
  if (reference->getGeomExtents(extents) != eOk || !extents.isValidExtents())
    return false;
  // Half the extents' diagonal serves as the distance of rotation handles and dial handles from
  // their pivot, so they grow with the object.
  const double k = extents.minPoint().distanceTo(extents.maxPoint()) / 2;
  const OdGePoint3d c = extents.center();
  const OdGeVector3d size = extents.maxPoint() - extents.minPoint();
  const kvnAnimationItem& item = elementAt(elementIndex);

  GripLayout grips;
  const kvnAnimationItem::Keyframes& values = item.values();
  kvnAnimationItem::AnimationType type = item.animationType();
  // Point parameters take the path grips, which leaves just the time and north parameters for the
  // first case below. A parameter of any other name has no grips.
  if (type == kvnAnimationItem::CustomParameter && item.paramsType() == kvnAnimationItem::Point)
    type = kvnAnimationItem::LocationByPoints;
  switch (type)
  {
    case kvnAnimationItem::CustomParameter:
    {
      const bool time = isTimeParameter(item);
      if (!time && !isNorthParameter(item))
        return false;
      forEachKey(values, [&](int n, const QVariant& value) {
        const double number = value.toDouble();
        // Hour 0 stands at the top and hours run clockwise: 6 gives an angle of 0, on the X axis,
        // and 12 gives -pi / 2, at the bottom.
        if (time)
          grips.add(OdGePoint3d(k, 0, 0).rotateBy(kPi / 2 - number * kPi / 12, OdGeVector3d::kZAxis),
                    OdGePoint3d::kOrigin, n, kSunTime);
        else
          grips.add(OdGePoint3d(k + 1, 0, 0).rotateBy(-(number + 270) * kPi / 180, OdGeVector3d::kZAxis),
                    OdGePoint3d::kOrigin, n, kNorthAngle);
      });
      break;
    }
    case kvnAnimationItem::LocationByPoints:
    {
      forEachKey(values, [&](int n, const QVariant& value) {
        const QVariantList list = value.toList();
        const OdGePoint3d p = list.size() < 3 ? c : pointOf(list);
        grips.add(p, p, n, kPathPoint);
      });
      break;
    }
    case kvnAnimationItem::LocationBySpline:
    {
      OdDbSplinePtr spline = item.getValuesAsSpline();
      if (spline.isNull())
        return false;
      OdGePoint3dArray g;
      // The last three grip points of the spline are the two tangent handles and the grip of the
      // whole path, so fewer than four leave no key.
      if (spline->getGripPoints(g) != eOk || g.size() < 4)
        return false;
      const int m = int(g.size());
      // With six grip points, 0 to 2 are the keys, 3 is the start tangent with its pivot at key 0,
      // 4 is the end tangent with its pivot at key 2, and 5 is the path grip. The path grip gets
      // index -1, since it belongs to no single key.
      for (int i = 0; i <= m - 4; ++i)
        grips.add(g[unsigned(i)], g[unsigned(i)], i, kPathPoint);
      grips.add(g[unsigned(m - 3)], g[0], 0, kTangent);
      grips.add(g[unsigned(m - 2)], g[unsigned(m - 4)], m - 4, kTangent);
      grips.add(g[unsigned(m - 1)], g[unsigned(m - 1)], -1, kSplinePath);
      break;
    }
    case kvnAnimationItem::Scale:
    {
      forEachKey(values, [&](int n, const QVariant& value) {
        const double s = value.toDouble();
        // The handle's distance from the pivot is the scale times the object's size: at scale 2 an
        // object 5 wide has its X handle at 10. The move relies on this proportion when it turns a
        // ratio of distances into a new scale.
        grips.add(OdGePoint3d(s * size.x, 0, 0), OdGePoint3d::kOrigin, n, kScaleAxis);
        grips.add(OdGePoint3d(0, s * size.y, 0), OdGePoint3d::kOrigin, n, kScaleAxis);
        grips.add(OdGePoint3d(0, 0, s * size.z), OdGePoint3d::kOrigin, n, kScaleAxis);
      });
      break;
    }
    case kvnAnimationItem::RotationByAngles:
    {
      forEachKey(values, [&](int n, const QVariant& value) {
        const QVariantList list = padded(value.toList(), sixZeros());
        const OdGePoint3d p = pointOf(list);
        const double degree = kPi / 180;
        grips.add(p, p, n, kPivotPoint);
        // Each handle starts off its own axis, since a point on the axis would not move when
        // turned: the X handle starts along Y, the Y and Z handles along X. The extra 45 degrees
        // keep the Z handle from lying on the Y handle when the angles are zero.
        grips.add(OdGePoint3d(p.x, p.y + k, p.z).rotateBy(list[3].toDouble() * degree, OdGeVector3d::kXAxis, p), p, n,
                  kRotationX);
        grips.add(OdGePoint3d(p.x + k, p.y, p.z).rotateBy(list[4].toDouble() * degree, OdGeVector3d::kYAxis, p), p, n,
                  kRotationY);
        grips.add(OdGePoint3d(p.x + k, p.y, p.z).rotateBy((list[5].toDouble() + 45) * degree, OdGeVector3d::kZAxis, p),
                  p, n, kRotationZ);
      });
      break;
    }
    case kvnAnimationItem::RotationToTarget:
    {
      forEachKey(values, [&](int n, const QVariant& value) {
        const QVariantList list = padded(value.toList(), sixZeros());
        const OdGePoint3d p = pointOf(list);
        grips.add(p, p, n, kPivotPoint);
        grips.add(pointOf(list, 3), p, n, kTargetPoint);
      });
      break;
    }
    case kvnAnimationItem::RotationToEntity:
    {
      forEachKey(values, [&](int n, const QVariant& value) {
        const OdGePoint3d p = pointOf(padded(value.toList(), entityPadding()));
        grips.add(p, p, n, kPivotPoint);
      });
      break;
    }
    default:
      return false;
  }
  // Reached only when the whole layout succeeded, so a caller never sees half of it.
  points.append(grips.points);
  pivots.append(grips.pivots);
  valueIndices.append(grips.valueIndices);
  types.append(grips.types);
  return true;
}

OdResult kvnAnimationTrack::getTrackGripPoints(int elementIndex, const kvnDbAnimation* animation,
                                               OdDbGripDataPtrArray& grips, double, int, const OdGeVector3d& viewDir,
                                               int) const
{
  OdGeExtents3d extents;
  OdGePoint3dArray points, pivots;
  OdArray<int> valueIndices;
  OdArray<AnimationGripPointType> types;
  // A sub-track without grips is no error to the caller, which simply gets none.
  if (!getElementGripPoints(elementIndex, points, pivots, valueIndices, types, extents) || points.isEmpty())
    return eOk;
  const QList<int> keys = elementAt(elementIndex).values().keys();
  // Several grips can share a key, three for a scale and four for a rotation by angles, so the
  // placement is worked out once per key time and reused.
  std::map<int, OdGeMatrix3d> placements;
  // The one list handed to createGrip for each grip made here. The drawing walks it to join the
  // path points and to find the record of the current key.
  AnimationGripListPtr list = std::make_shared<AnimationGripList>();
  for (unsigned i = 0; i < points.size(); ++i)
  {
    const int index = valueIndices[i];
    // The index -1 of the spline's path grip names no key, so its time becomes 0 and it is placed
    // at the track's start.
    const int t = index >= 0 && index < keys.size() ? keys[index] : 0;
    auto placed = placements.find(t);
    if (placed == placements.end())
      placed = placements.emplace(t, computeTranslationAtMillisecond(kvnClampedMs(double(m_startMillisecond) + t)))
                 .first;
    const OdGeMatrix3d& m = placed->second;
    const AnimationGripPointType type = types[i];
    OdGePoint3d point = points[i], pivot = pivots[i];
    // These comparisons rest on the order of AnimationGripPointType. A value inserted between
    // kScaleAxis and kRotationZ, or added after them, is moved by the track's placement without
    // any change here.
    if (type >= kScaleAxis)
      pivot.transformBy(m);
    if ((type >= kScaleAxis && type <= kRotationZ) || type == kSunTime || type == kNorthAngle)
      point.transformBy(m);

    AnimationGripAppDataPtr record;
    grips.append(AnimationGripAppData::createGrip(point, record, list));
    record->elementIndex() = elementIndex;
    record->elementValueIndex() = index;
    record->elementValueTime() = t;
    record->gripPointIndex() = int(i);
    record->setGripPointType(type);
    record->setAnimationId(animation ? animation->objectId() : OdDbObjectId());
    record->setEntityExtent(extents);
    record->setPivotPoint(pivot);
    // movetrackGripPointsAt measures a drag from this point and the pivot, so both must be stored
    // after the placement has been applied.
    record->setPointData(point);
    record->setDraggingAnimation(animation ? animation->selectedTrack() : kvnAnimationTrackPtr());
    record->setViewDirection(viewDir);
  }
  return eOk;
}

// Each entry is cast without a check, so it must be null or a record that getTrackGripPoints made.
// The result is true when at least one key was rewritten.
bool kvnAnimationTrack::movetrackGripPointsAt(const OdDbVoidPtrArray& appData, const OdGeVector3d& offset, int)
{
  if (offset.x == 0.0 && offset.y == 0.0 && offset.z == 0.0)
    return false;
  bool changed = false;
  for (void* p : appData)
  {
    AnimationGripAppData* f = static_cast<AnimationGripAppData*>(p);
    // The sub-track may have been removed since the grip was made; such a record is skipped and
    // the others are still moved.
    if (!f || f->elementIndex() < 0 || f->elementIndex() >= numElements())
      continue;
    kvnAnimationItem& item = elementAt(f->elementIndex());
    // keys() returns a copy, so the spline case can write values while it walks the list.
    const QList<int> keys = item.values().keys();
    const int index = f->elementValueIndex();
    const bool hasKey = index >= 0 && index < keys.size();
    const int k = hasKey ? keys[index] : 0;
    const OdGePoint3d c = f->entityCenter();
    const OdGePoint3d& g = f->pointData();
    const OdGePoint3d& q = f->pivotPoint();
    const AnimationGripPointType type = f->gripPointType();
    const kvnAnimationItem::Keyframes& values = item.values();

    switch (item.animationType())
    {
      case kvnAnimationItem::CustomParameter:
      {
        if (!hasKey)
          break;
        if (item.paramsType() == kvnAnimationItem::Point)
        {
          QVariantList list = pointListOr(values.value(k), c);
          addTo(list, 0, offset);
          item.setValue(k, list);
          changed = true;
          break;
        }
        double value = 0.0;
        if (!turnedDialValue(values, k, type, q, g, offset, value))
          break;
        item.setValue(k, value);
        changed = true;
        break;
      }
      case kvnAnimationItem::LocationByPoints:
      {
        if (!hasKey)
          break;
        QVariantList list = pointListOr(values.value(k), c);
        addTo(list, 0, offset);
        item.setValue(k, list);
        changed = true;
        break;
      }
      case kvnAnimationItem::LocationBySpline:
      {
        if (type == kSplinePath)
        {
          // Shifting each key by the same offset moves the path without changing its shape, and
          // the tangents in entries 3 to 5 stay as they are.
          for (int key : keys)
          {
            QVariantList list = pointListOr(item.values().value(key), c);
            addTo(list, 0, offset);
            item.setValue(key, list);
          }
          changed = !keys.isEmpty();
          break;
        }
        // Looks the key up by its recorded time, not its position, so a key deleted in the
        // meantime is left alone.
        const int key = f->elementValueTime();
        if (!item.values().contains(key))
          break;
        QVariantList list = pointListOr(values.value(key), c);
        if (type == kTangent)
        {
          list = padded(list, sixZeros());
          const OdGePoint3d moved = g + offset;
          // Both tangents point the way the path runs, so the end handle, which lies before its
          // key, is subtracted the other way round. The stored tangent is a tenth of the drawn
          // distance: a start key at the origin with its handle at (10, 0, 0) gives (1, 0, 0).
          const OdGeVector3d tangent = (index == 0 ? moved - q : q - moved) * 0.1;
          list[3] = tangent.x;
          list[4] = tangent.y;
          list[5] = tangent.z;
        }
        else
          addTo(list, 0, offset);
        item.setValue(key, list);
        changed = true;
        break;
      }
      case kvnAnimationItem::Scale:
      {
        if (!hasKey)
          break;
        const double before = q.distanceTo(g);
        // A handle on its pivot (an object flat along that axis) measures nothing.
        if (before < 1e-12)
          break;
        // The scale grows with the handle's distance from the pivot: a scale of 2 dragged from
        // distance 10 to 15 becomes 3. Since distances have no sign, a drag past the pivot
        // enlarges the object again and does not mirror it.
        const double s = values.value(k).toDouble() * q.distanceTo(g + offset) / before;
        item.setValue(k, std::min(kMaxScale, std::max(kMinScale, s)));
        changed = true;
        break;
      }
      case kvnAnimationItem::RotationByAngles:
      {
        if (!hasKey)
          break;
        QVariantList list = padded(values.value(k).toList(), sixZeros());
        if (type == kPivotPoint)
          addTo(list, 0, offset);
        else if (type == kRotationX || type == kRotationY || type == kRotationZ)
        {
          turnAngleByDrag(list, *f, type, q, g, offset);
        }
        item.setValue(k, list);
        changed = true;
        break;
      }
      case kvnAnimationItem::RotationToTarget:
      {
        if (!hasKey)
          break;
        QVariantList list = padded(values.value(k).toList(), sixZeros());
        // The pivot occupies entries 0 to 2 and the target 3 to 5, so either can be dragged while
        // the other stays in place.
        addTo(list, type == kPivotPoint ? 0 : 3, offset);
        item.setValue(k, list);
        changed = true;
        break;
      }
      case kvnAnimationItem::RotationToEntity:
      {
        if (!hasKey)
          break;
        QVariantList list = padded(values.value(k).toList(), entityPadding());
        // Entry 3, the text, is carried over unchanged, so moving the point does not change what
        // the key refers to.
        addTo(list, 0, offset);
        item.setValue(k, list);
        changed = true;
        break;
      }
      default:
        break;
    }
  }
  return changed;
}

// ---- The entity's grip operations

OdResult kvnDbAnimation::subGetGripPoints(OdDbGripDataPtrArray& grips, const double curViewUnitSize,
                                          const int gripSize, const OdGeVector3d& curViewDir,
                                          const int bitFlags) const
{
  assertReadEnabled();
  const kvnAnimationTrackPtr track = selectedTrack();
  // An element index of -1 means that no sub-track is selected, in which case the animation shows
  // no grips.
  if (track && m_selectedElementIndex != -1)
    track->getTrackGripPoints(m_selectedElementIndex, this, grips, curViewUnitSize, gripSize, curViewDir, bitFlags);
  return eOk;
}

OdResult kvnDbAnimation::subMoveGripPointsAt(const OdDbVoidPtrArray& grips, const OdGeVector3d& offset, int bitFlags)
{
  // Comes before the change because it also records the object's state for undo by default.
  assertWriteEnabled();
  if (const kvnAnimationTrackPtr track = selectedTrack())
    track->movetrackGripPointsAt(grips, offset, bitFlags);
  return eOk;
}

bool kvnDbAnimation::subCloneMeForDragging()
{
  assertReadEnabled();
  // Makes a drag work on a clone, so the animation in the drawing is not changed until the drag
  // ends.
  return true;
}
