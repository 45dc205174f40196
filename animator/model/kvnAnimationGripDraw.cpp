// The drawing of animation grips. Every grip draws its marker (a filled
// circle of the grip size, in eye coordinates); the grip of the keyframe at
// the animation's current position of the selected sub-track also draws what
// the sub-track does: the path, the spline with its tangents, the scale and
// rotation handles, the target line, the axis gizmo at the object, the
// 24-hour dial of the sun's time or the compass rose with the north arrow.
#include "AnimationGripAppData.h"
#include "kvnAnimationTrack.h"
#include "kvnAnimator.h"
#include "kvnDbAnimation.h"
#include "kvnGripPointUtils.h"

#include "IkvnGraphics.h"
#include "OdCmEntityColor.h"
#include "OdError.h"
#include "OdGeMatrix3d.h"
#include "OdGiGeometry.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"
#include "OdRxClass.h"

#include <QChar>
#include <QString>

#include <algorithm>
#include <cmath>

namespace
{
const double kPi = 3.14159265358979323846;
// Replaces the colour a caller passes to markerColor while the grip is hot or hovered, so the
// state shows whatever the grip's type.
const OdUInt16 kHotColor = 6;
const OdUInt16 kDragColor = 5;

// Carries one call's drawing target, grip state and size to the helpers below. It holds a raw draw
// pointer, so it must not outlive the viewportDraw call that builds it. Two kinds of coordinates
// pass through it: markers, eyeLine and polygonEye take eye points, while circle, polyline, text
// and draw take world points. A world point handed to the first group must go through eye() first.
struct GripDraw
{
  OdGiViewportDraw* draw;
  OdDbGripOperations::DrawType state;
  int gripSize;
  OdGeMatrix3d toEye;

  OdGiSubEntityTraits& traits() const { return draw->subEntityTraits(); }
  OdGiViewportGeometry& geometry() const { return draw->geometry(); }
  OdGePoint3d eye(const OdGePoint3d& world) const { return toEye * world; }

  void color(OdUInt16 c) const { traits().setColor(c); }
  void fill(bool on) const { traits().setFillType(on ? kOdGiFillAlways : kOdGiFillNever); }
  // The marker colour: the given one while warm, the hot colour while hot or
  // hovered, the drag colour for the drag image.
  void markerColor(OdUInt16 c) const
  {
    fill(true);
    switch (state)
    {
      case OdDbGripOperations::kWarmGrip:
        color(c);
        break;
      case OdDbGripOperations::kHotGrip:
      case OdDbGripOperations::kHoverGrip:
        color(kHotColor);
        break;
      case OdDbGripOperations::kDragImageGrip:
        color(kDragColor);
        break;
    }
  }
  void marker(OdUInt16 c, const OdGePoint3d& eyePoint) const
  {
    markerColor(c);
    kvnGripPointUtils::drawCircle(draw, eyePoint, gripSize);
  }
  // Both ends must already be in eye coordinates, as nothing is converted here.
  void eyeLine(const OdGePoint3d& a, const OdGePoint3d& b) const
  {
    const OdGePoint3d points[2] = {a, b};
    geometry().polylineEye(2, points);
  }
};

// Key times count from the track's start, so the start is added before the comparison: with a
// start of 2000 a key at 500 matches position 2500 and not 2501. The sum is formed in double so
// that it cannot overflow an int.
bool keyAtCurrentPosition(const kvnDbAnimation* animation, const kvnAnimationTrack& track, int keyTime)
{
  return double(track.startMillisecond()) + keyTime == double(animation->shownPositionMs());
}

// The record that makes the grip draw as active: its own, or that of a grip
// made with it at the same place for the current key; null when none does.
AnimationGripAppData* activeRecord(AnimationGripAppData* r, const kvnDbAnimation* animation,
                                   const kvnAnimationTrack* track)
{
  // Tracks are compared by identity, not content, so a record that holds another track object
  // never draws as active, even if that track is equal.
  if (!animation || animation->selectedTrack().get() != track)
    return nullptr;
  const int selected = animation->selectedElementIndex();
  if (selected == r->elementIndex() && keyAtCurrentPosition(animation, *track, r->elementValueTime()))
    return r;
  if (!r->elementGripPoints())
    return nullptr;
  // Two keys can lie on the same point, and then the grip drawn may belong to the wrong one. With
  // keys at 0 and 1000 in one place and the animation 1000 ms into the track, the grip of key 0
  // finds the record of key 1000 here and draws as that key. The grip type must agree too, so a
  // tangent does not stand in for a path point.
  for (OdDbGripData* grip : *r->elementGripPoints())
  {
    AnimationGripAppData* other = AnimationGripAppData::of(grip);
    if (other && other->elementIndex() == selected &&
        keyAtCurrentPosition(animation, *track, other->elementValueTime()) &&
        other->gripPointType() == r->gripPointType() && other->pointData().isEqualTo(r->pointData()))
      return other;
  }
  return nullptr;
}

void drawAxisGizmo(const GripDraw& d, const AnimationGripAppData& r, const kvnAnimationTrack& track, double g)
{
  // The gizmo takes the track's full transform at the key's own moment, so it shows how the object
  // is turned there. The sum of start and key time is clamped before it is used as a time.
  const OdGeMatrix3d m =
    track.computeTransformAtMillisecond(kvnClampedMs(double(track.startMillisecond()) + r.elementValueTime()));
  // The axis length is half the extents' diagonal, kept between 0.01 and 20: a diagonal of 10
  // gives 5, one of 100 gives 20 and a flat 0 gives 0.01, so the scaling below never collapses to
  // zero.
  const double l = std::min(20.0, std::max(0.01, g / 2));
  const OdGeMatrix3d toEye = d.toEye * m;
  // The origin and the axis ends go through the combined transform as points and are then
  // subtracted. The resulting vectors are in eye coordinates and can be added to o directly.
  const OdGePoint3d o = toEye * OdGePoint3d::kOrigin;
  const OdGeVector3d x = toEye * OdGePoint3d(l, 0, 0) - o;
  const OdGeVector3d y = toEye * OdGePoint3d(0, l, 0) - o;
  const OdGeVector3d z = toEye * OdGePoint3d(0, 0, l) - o;

  // Taken by reference so that the first gizmo fills the list and later ones reuse the solids.
  std::vector<OdDb3dSolidPtr>& solids = kvnDbAnimation::gizmoSolids();
  if (solids.empty())
    solids = kvnDbAnimation::makeGizmoSolids();
  // The scaling is pushed last and so acts first on the solids, which are then placed by m. Each
  // push needs its pop, or what is drawn afterwards would be moved and scaled as well.
  d.geometry().pushModelTransform(m);
  d.geometry().pushModelTransform(OdGeMatrix3d::scaling(l));
  for (const OdDb3dSolidPtr& solid : solids)
    d.geometry().draw(solid);
  d.geometry().popModelTransform();
  d.geometry().popModelTransform();

  struct Plane
  {
    OdGeVector3d a, b;
    OdUInt16 color;
  };
  // The colour of a plane goes with the axis normal to it: 5 for Z, 1 for Y, 3 for X. drawAngleKey
  // uses the same numbers for its circles, so change both together.
  const Plane planes[] = {{x, y, 5}, {x, z, 1}, {y, z, 3}};
  d.fill(true);
  for (const Plane& plane : planes)
  {
    d.color(plane.color);
    d.traits().setTransparency(OdCmTransparency(OdUInt8(128)));
    // Each square reaches half way along its two axes, so axes of length 10 get a 5 by 5 square at
    // the origin.
    const OdGePoint3d corners[4] = {o, o + plane.a / 2, o + plane.a / 2 + plane.b / 2, o + plane.b / 2};
    d.geometry().polygonEye(4, corners);
  }
}

const OdGiTextStyle* labelStyle()
{
  IkvnGraphics* app = kvnFindService<IkvnGraphics>();
  // Without the graphics service there is no style, and drawDialTicks then draws the ticks without
  // labels.
  return app ? app->cachedTextStyle(OD_T("Arial"), 0.16, true, false, 0x20, 0, 2) : nullptr;
}

// Twenty-four ticks clockwise from the top, with a label beside each.
void drawDialTicks(const GripDraw& d, const OdGePoint3d& c, double r, const OdGeVector3d& labelShift,
                   const OdGiTextStyle* style, QString (*label)(int))
{
  OdGePoint3d p1 = c + OdGeVector3d(0, r, 0), p2 = c + OdGeVector3d(0, 0.95 * r, 0);
  // The labels run on a circle of 0.85 r about a shifted centre. Turning them about that centre
  // keeps the shift the same for each label instead of letting it turn with the tick.
  OdGePoint3d q = c + labelShift + OdGeVector3d(0, 0.85 * r, 0);
  const OdGePoint3d labelCentre = c + labelShift;
  // A 24th of a turn, negative to go clockwise about Z. Tick 6 thus stands at the right and tick
  // 12 at the bottom, which is where getElementGripPoints puts the handles for 6 and 12 hours.
  const double step = -15.0 * kPi / 180;
  for (int i = 0; i < 24; ++i)
  {
    if (style)
    {
      const OdString text = OdString::fromQString(label(i));
      d.geometry().text(q, OdGeVector3d::kZAxis, OdGeVector3d::kXAxis, text.c_str(), -1, true, style);
    }
    const OdGePoint3d tick[2] = {p1, p2};
    d.geometry().polyline(2, tick, &OdGeVector3d::kZAxis);
    p1.rotateBy(step, OdGeVector3d::kZAxis, c);
    p2.rotateBy(step, OdGeVector3d::kZAxis, c);
    q.rotateBy(step, OdGeVector3d::kZAxis, labelCentre);
  }
}

QString hourLabel(int i) { return QString::number(i); }
QString degreeLabel(int k)
{
  const int a = 15 * k;
  // Past the half turn the labels go negative: k = 12 gives 180, k = 13 gives 195 - 360 = -165 and
  // k = 23 gives -15. This is the range turnedDialValue keeps north angles in.
  return QString::number(k <= 12 ? a : a - 360) + QChar(0x00B0);
}

void drawSunDial(const GripDraw& d, const AnimationGripAppData& r, const OdGePoint3d& e)
{
  const OdGePoint3d& c = r.pivotPoint();
  // The radius is the handle's distance from the pivot, so the dial's circle runs through the
  // grip.
  const double radius = c.distanceTo(r.pointData());
  const OdGePoint3d ce = d.eye(c);
  d.color(7);
  d.eyeLine(ce, e);
  d.fill(false);
  d.geometry().circle(c, radius, OdGeVector3d::kZAxis);
  d.fill(true);
  // The numbers only while they can be read.
  if (kvnGripPointUtils::getGripSize(d.draw, ce, 5) < 0.4)
    drawDialTicks(d, c, radius, OdGeVector3d(-0.1, -0.1, 0), labelStyle(), &hourLabel);
}

void drawCompass(const GripDraw& d, const AnimationGripAppData& r, const OdGePoint3d& e)
{
  const OdGePoint3d& c = r.pivotPoint();
  const double radius = c.distanceTo(r.pointData());
  d.color(7);
  d.fill(false);
  d.geometry().circle(c, radius, OdGeVector3d::kZAxis);
  drawDialTicks(d, c, radius, OdGeVector3d(-0.2, -0.1, 0), labelStyle(), &degreeLabel);

  const kvnAnimationImage& image = kvnDbAnimation::northArrowImage();
  // Without a usable image the rose stays as drawn and just the arrow is left out. The check also
  // keeps the divisions by width and height below from dividing by zero.
  if (!image.pixels || image.width <= 0 || image.height <= 0)
    return;
  // Normalizing the image's diagonal keeps its proportions: 30 by 40 pixels give (0.6, 0.8), so
  // with s = 10 the arrow measures 6 by 8 and its diagonal is s.
  OdGeVector3d n(image.width, image.height, 0);
  n.normalize();
  const double s = kvnGripPointUtils::getGripSize(d.draw, e, 10 * d.gripSize);
  OdGeVector3d dir = r.pointData() - c;
  // A handle on the centre has no direction to point in, and a zero vector cannot be normalized.
  if (dir.isZeroLength())
    return;
  dir.normalize();
  // v runs from the grip towards the centre and u across it. Starting the image at the grip minus
  // u / 2 therefore centres it on the radius line.
  const OdGeVector3d u = dir.perpVector() * (n.x * s), v = -dir * (n.y * s);
  const std::vector<OdGiPixelBGRA32>& pixels = kvnDbAnimation::imagePixels(image);
  // The platform's image spans origin + u * width: the vectors per pixel.
  d.geometry().image(OdGiImageBGRA32(OdUInt32(image.width), OdUInt32(image.height), pixels.data()),
                     r.pointData() - u / 2, u / image.width, v / image.height);
}

// A key of a location by spline: the gizmo when active; on the path the
// spline and a filled square, on a tangent its line from the key and a
// marker, a marker otherwise.
void drawSplineKey(const GripDraw& d, const AnimationGripAppData& r, const kvnAnimationTrack& track,
                   const kvnAnimationItem& item, const OdGePoint3d& e, double g, bool active, int gripSize)
{
  const AnimationGripPointType gripType = r.gripPointType();
  OdGiViewportDraw* draw = d.draw;
  if (active)
    drawAxisGizmo(d, r, track, g);
  if (gripType == kSplinePath)
  {
    // When the keys yield no spline, the square grip below is still drawn and can be dragged.
    if (OdDbSplinePtr spline = item.getValuesAsSpline())
    {
      spline->setColorIndex(7, true);
      d.color(7);
      d.geometry().draw(spline);
    }
    d.fill(true);
    d.markerColor(5);
    // s is half the side: the square spans 2 s about the grip, in eye coordinates, at the grip's
    // own depth.
    const double s = kvnGripPointUtils::getGripSize(draw, e, gripSize);
    const OdGePoint3d square[4] = {OdGePoint3d(e.x - s, e.y - s, e.z), OdGePoint3d(e.x - s, e.y + s, e.z),
                                   OdGePoint3d(e.x + s, e.y + s, e.z), OdGePoint3d(e.x + s, e.y - s, e.z)};
    d.geometry().polygonEye(4, square);
  }
  else if (gripType == kTangent)
  {
    d.fill(false);
    d.color(7);
    d.eyeLine(d.eye(r.pivotPoint()), e);
    d.fill(true);
    d.marker(30, e);
  }
  else
    d.marker(5, e);
}

// The active key of a rotation by angles: the gizmo and a marker on the
// pivot, a circle about it and a marker on a rotation handle.
void drawAngleKey(const GripDraw& d, const AnimationGripAppData& r, const kvnAnimationTrack& track,
                  const OdGePoint3d& e, double g)
{
  const AnimationGripPointType gripType = r.gripPointType();
  if (gripType == kPivotPoint)
  {
    drawAxisGizmo(d, r, track, g);
    d.fill(true);
    d.marker(2, e);
  }
  else if (gripType == kRotationX || gripType == kRotationY || gripType == kRotationZ)
  {
    const OdUInt16 c = gripType == kRotationX ? 3 : gripType == kRotationY ? 1 : 5;
    const OdGeVector3d& normal = gripType == kRotationX   ? OdGeVector3d::kXAxis
                                 : gripType == kRotationY ? OdGeVector3d::kYAxis
                                                          : OdGeVector3d::kZAxis;
    d.fill(false);
    d.color(c);
    // Half the extents' diagonal is also the distance at which getElementGripPoints places the
    // rotation handles, so the circle passes through the handle it belongs to.
    d.geometry().circle(r.pivotPoint(), g / 2, normal);
    d.fill(true);
    d.marker(c, e);
  }
}

} // namespace

void AnimationGripAppData::viewportDraw(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub*,
                                        OdDbGripOperations::DrawType type, OdGePoint3d*, int gripSize)
{
  // Grips stay out of the picture while an animation plays or is being produced.
  if (!draw || kvnAnimator::isPlaying() || kvnAnimator::isProducing())
    return;
  AnimationGripAppData* r = of(grip);
  if (!r)
    return;
  // Stays null when the record has no animation id or the object cannot be opened. activeRecord
  // then returns null, so just the plain markers of inactive keys are drawn.
  kvnDbAnimationPtr animation;
  if (!r->animationId().isNull())
    if (OdDbObjectPtr object = r->animationId().openObject(OdDb::kForRead))
    {
      if (!object->isKindOf(kvnDbAnimation::desc()))
        throw OdError_NotThatKindOfClass(object->isA(), kvnDbAnimation::desc());
      animation = kvnDbAnimation::cast(object);
    }
  const kvnAnimationTrackPtr track = r->draggingAnimation();
  // The index is checked against the track as it is now, so a record whose sub-track no longer
  // exists draws nothing.
  if (!track || r->elementIndex() < 0 || r->elementIndex() >= track->numElements())
    return;
  const kvnAnimationItem& item = track->elementAt(r->elementIndex());

  const GripDraw d{draw, type, gripSize, draw->viewport().getWorldToEyeTransform()};
  // What the grip sets holds for its own drawing only.
  struct KeptTraits
  {
    OdGiSubEntityTraits& traits;
    OdUInt16 color;
    OdGiFillType fill;
    OdCmTransparency transparency;
    // As a destructor this runs on each way out of the function, on a throw too. The old values
    // are read in the initializer below, before any helper changes the traits.
    ~KeptTraits()
    {
      traits.setColor(color);
      traits.setFillType(fill);
      traits.setTransparency(transparency);
    }
  } kept{d.traits(), d.traits().color(), d.traits().fillType(), d.traits().transparency()};
  // Taken from the grip's own record before r may be replaced. It stays valid afterwards, because
  // activeRecord accepts another record only at an equal point.
  const OdGePoint3d e = d.eye(r->pointData());
  AnimationGripAppData* activeOne = activeRecord(r, animation.get(), track.get());
  const bool active = activeOne != nullptr;
  if (activeOne)
    r = activeOne;
  const OdGeExtents3d& extents = r->entityExtent();
  const double g = extents.minPoint().distanceTo(extents.maxPoint());
  const AnimationGripPointType gripType = r->gripPointType();

  switch (item.animationType())
  {
    case kvnAnimationItem::LocationByPoints:
      if (active)
      {
        d.color(7);
        OdGePoint3dArray path;
        for (OdDbGripData* other : *r->elementGripPoints())
        {
          AnimationGripAppData* record = of(other);
          // The list can hold grips of other types, such as tangents, which would bend the path
          // line away from the keys.
          if (record && record->gripPointType() == kPathPoint)
            path.append(other->gripPoint());
        }
        if (path.size() > 1)
          d.geometry().polyline(OdInt32(path.size()), path.getPtr());
        drawAxisGizmo(d, *r, *track, g);
      }
      d.marker(5, e);
      break;
    case kvnAnimationItem::LocationBySpline:
      drawSplineKey(d, *r, *track, item, e, g, active, gripSize);
      break;
    // The three handles of a key share its time, so at the current key each draws its own line
    // from the pivot; the handles of other keys stay invisible.
    case kvnAnimationItem::Scale:
      if (active)
      {
        d.color(7);
        d.eyeLine(d.eye(r->pivotPoint()), e);
        d.fill(true);
        d.marker(2, e);
      }
      break;
    case kvnAnimationItem::RotationByAngles:
      if (active)
        drawAngleKey(d, *r, *track, e, g);
      break;
    case kvnAnimationItem::RotationToTarget:
      if (!active)
        break;
      drawAxisGizmo(d, *r, *track, g);
      d.color(2);
      if (gripType == kTargetPoint)
      {
        d.eyeLine(d.eye(r->pivotPoint()), e);
        d.markerColor(5);
      }
      else
        d.markerColor(2);
      d.fill(true);
      kvnGripPointUtils::drawCircle(draw, e, gripSize);
      break;
    case kvnAnimationItem::RotationToEntity:
    {
      if (!active)
        break;
      const OdGePoint3d t = d.eye(r->pivotPoint());
      d.fill(true);
      d.color(2);
      d.eyeLine(e, t);
      d.marker(2, t);
      // When object and target coincide, a second marker would cover the first one.
      if (!e.isEqualTo(t))
        d.marker(5, e);
      break;
    }
    case kvnAnimationItem::CustomParameter:
      // Point parameters show their keys as Location By Points does.
      if (item.paramsType() == kvnAnimationItem::Point)
      {
        // The break leaves the whole switch, so a point parameter never reaches the dial code that
        // the other parameters fall through to.
        if (gripType == kPathPoint)
          d.marker(5, e);
        break;
      }
      [[fallthrough]];
    case kvnAnimationItem::LocationBySplineAndRotation:
      if (!active)
        break;
      if (gripType == kSunTime)
      {
        drawSunDial(d, *r, e);
        d.marker(2, e);
      }
      else if (gripType == kNorthAngle)
      {
        drawCompass(d, *r, e);
        d.marker(2, e);
      }
      break;
  }
}
