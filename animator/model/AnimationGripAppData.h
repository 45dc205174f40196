#ifndef ANIMATION_GRIP_APP_DATA_H
#define ANIMATION_GRIP_APP_DATA_H

// The record every grip of an animation carries: which animation, track,
// sub-track and keyframe the grip stands for, what kind of grip it is, where
// it was placed and the other grips made with it.
//
// The grip owns its record (one reference) until the grip-operation status
// callback releases it at the end or abort of an operation, or until the grip
// itself is destroyed. The list of the grips made together holds them
// without owning them (a grip leaves it when destroyed), so neither the
// records nor the list outlive the grips however the grips are dropped.
#include "OdArray.h"
#include "OdDbGripData.h"
#include "OdDbObjectId.h"
#include "OdGeExtents3d.h"
#include "OdGePoint3d.h"
#include "OdGeVector3d.h"
#include "OdRxObject.h"
#include "OdSharedPtr.h"

#include <memory>

class kvnAnimationTrack;

enum AnimationGripPointType : int
{
  kPathPoint = 0,    // a point key: Location By Points, a spline's fit point, a Point parameter
  kTangent = 1,      // the start or end tangent of a spline path
  kSplinePath = 2,   // the whole spline path
  kScaleAxis = 3,    // one of the three handles of a Scale key
  kPivotPoint = 4,   // the pivot of a rotation key
  kRotationX = 5,    // the angle about X of a Rotation By Angles key
  kRotationY = 6,
  kRotationZ = 7,
  kTargetPoint = 8,  // the target of a Rotation To Target key
  kSunTime = 9,      // the hour hand of a "Time" parameter key
  kNorthAngle = 10   // the needle of a "North" parameter key
};

// The grips made in one call, in grip order; entries of destroyed grips are null.
typedef OdArray<OdDbGripData*, OdMemoryAllocator<OdDbGripData*>> AnimationGripList;
typedef std::shared_ptr<AnimationGripList> AnimationGripListPtr;

class AnimationGripAppData : public OdRxObject
{
public:
  ODRX_DECLARE_MEMBERS(AnimationGripAppData);
  // Registers the class when it is not registered yet.
  AnimationGripAppData();
  ~AnimationGripAppData() override;

  OdDbGripOperations::DrawType& status() { return m_status; }
  int& elementIndex() { return m_elementIndex; }
  int& elementValueIndex() { return m_elementValueIndex; }
  int& elementValueTime() { return m_elementValueTime; }
  int& gripPointIndex() { return m_gripPointIndex; }
  OdDbGripOperations::DrawType status() const { return m_status; }
  int elementIndex() const { return m_elementIndex; }
  int elementValueIndex() const { return m_elementValueIndex; }
  int elementValueTime() const { return m_elementValueTime; }
  int gripPointIndex() const { return m_gripPointIndex; }
  const AnimationGripPointType& gripPointType() const { return m_gripPointType; }
  const OdDbObjectId& animationId() const { return m_animationId; }
  const OdGePoint3d& pointData() const { return m_pointData; }
  const OdGePoint3d& pivotPoint() const { return m_pivotPoint; }
  const OdGeExtents3d& entityExtent() const { return m_entityExtent; }
  const OdGeVector3d& viewDirection() const { return m_viewDirection; }
  const AnimationGripListPtr& elementGripPoints() const { return m_elementGripPoints; }
  OdSharedPtr<kvnAnimationTrack> draggingAnimation() const { return m_draggingAnimation; }
  // The centre of the extents (minimum plus half the size per axis).
  OdGePoint3d entityCenter() const;

  void setGripPointType(AnimationGripPointType type) { m_gripPointType = type; }
  void setAnimationId(const OdDbObjectId& id) { m_animationId = id; }
  void setPointData(const OdGePoint3d& point) { m_pointData = point; }
  void setPivotPoint(const OdGePoint3d& point) { m_pivotPoint = point; }
  void setEntityExtent(const OdGeExtents3d& extents) { m_entityExtent = extents; }
  void setViewDirection(const OdGeVector3d& direction) { m_viewDirection = direction; }
  void setElementGripPoints(const AnimationGripListPtr& list) { m_elementGripPoints = list; }
  void setDraggingAnimation(const OdSharedPtr<kvnAnimationTrack>& track);

  // The record of an animation grip; null for grip data of another kind.
  static AnimationGripAppData* of(const OdDbGripData* grip);
  // Records alive in the process (for tests of their release).
  static int liveCount();

  // The callbacks of every animation grip.
  static OdResult hoverGrip(OdDbGripData* grip, OdDbStub* entity, int contextFlags);
  static void gripOpStatus(OdDbGripData* grip, OdDbStub* entity, OdDbGripOperations::GripStatus status);
  static void viewportDraw(OdDbGripData* grip, OdGiViewportDraw* draw, OdDbStub* entity,
                           OdDbGripOperations::DrawType type, OdGePoint3d* imageGripPoint, int gripSize);
  // A grip carrying a new record (one reference, held by the grip) with the
  // flags and callbacks of animation grips, entered in the list.
  static OdDbGripDataPtr createGrip(const OdGePoint3d& point, OdSmartPtr<AnimationGripAppData>& record,
                                    const AnimationGripListPtr& list);

private:
  OdDbGripOperations::DrawType m_status = OdDbGripOperations::kWarmGrip;
  int m_elementIndex = -1;
  int m_elementValueIndex = -1;
  int m_elementValueTime = 0;
  int m_gripPointIndex = -1;
  AnimationGripPointType m_gripPointType = kPathPoint;
  OdDbObjectId m_animationId;
  OdSharedPtr<kvnAnimationTrack> m_draggingAnimation;
  OdGePoint3d m_pointData;
  OdGePoint3d m_pivotPoint;
  OdGeExtents3d m_entityExtent;
  AnimationGripListPtr m_elementGripPoints;
  OdGeVector3d m_viewDirection;
};
typedef OdSmartPtr<AnimationGripAppData> AnimationGripAppDataPtr;

#endif
