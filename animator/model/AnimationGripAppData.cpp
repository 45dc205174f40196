/*
 * Makes the grips of an animation and manages the life of the record attached to each. createGrip
 * builds both and gives the grip one counted reference to the record; gripOpStatus or the grip's
 * destructor gives that reference back, whichever comes first. Either one clears the grip's app
 * data before releasing, so the reference is dropped once. The callbacks here reach the record
 * through of(), which checks the class before casting.
 */
#include "AnimationGripAppData.h"

#include "kvnAnimationTrack.h"

#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

#include <atomic>

ODRX_CONS_DEFINE_MEMBERS(AnimationGripAppData, OdRxObject, RXIMPL_CONSTR);

namespace
{
std::atomic<int> g_liveRecords(0);

// Grip data that owns its record until the status callback takes it, and
// leaves the list of its call when it goes.
class AnimationGripData : public OdDbGripData
{
public:
  AnimationGripData(const AnimationGripListPtr& list) : m_list(list) {}
  ~AnimationGripData() override
  {
    // The entry is nulled, not removed, so the other grips keep their positions in the list. A
    // failed lock means the list is already gone.
    if (AnimationGripListPtr list = m_list.lock())
      for (OdDbGripData*& entry : *list)
        if (entry == this)
          entry = nullptr;
    if (AnimationGripAppData* record = AnimationGripAppData::of(this))
    {
      setAppData(nullptr);
      record->release();
    }
  }

private:
  std::weak_ptr<AnimationGripList> m_list;
};
} // namespace

AnimationGripAppData::AnimationGripAppData()
{
  if (!desc())
    rxInit();
  ++g_liveRecords;
}

AnimationGripAppData::~AnimationGripAppData() { --g_liveRecords; }

void AnimationGripAppData::setDraggingAnimation(const OdSharedPtr<kvnAnimationTrack>& track)
{
  m_draggingAnimation = track;
}

OdGePoint3d AnimationGripAppData::entityCenter() const
{
  const OdGePoint3d& a = m_entityExtent.minPoint();
  const OdGePoint3d& b = m_entityExtent.maxPoint();
  return OdGePoint3d(a.x + (b.x - a.x) / 2, a.y + (b.y - a.y) / 2, a.z + (b.z - a.z) / 2);
}

AnimationGripAppData* AnimationGripAppData::of(const OdDbGripData* grip)
{
  // A null desc() is rejected by itself, since a grip with no class set would otherwise equal it
  // and reach the cast.
  if (!grip || !grip->appData() || !desc() || grip->appDataOdRxClass() != desc())
    return nullptr;
  return static_cast<AnimationGripAppData*>(grip->appData());
}

int AnimationGripAppData::liveCount() { return g_liveRecords; }

OdDbGripDataPtr AnimationGripAppData::createGrip(const OdGePoint3d& point, AnimationGripAppDataPtr& record,
                                                 const AnimationGripListPtr& list)
{
  record = OdRxObjectImpl<AnimationGripAppData>::createObject();
  record->setElementGripPoints(list);
  AnimationGripData* grip = new AnimationGripData(list);
  OdDbGripDataPtr owned(grip);
  grip->setGripPoint(point);
  // The grip stores a bare pointer, so its reference is counted by hand, apart from the one in the
  // caller's smart pointer.
  record->addRef();
  grip->setAppData(record.get());
  grip->setAppDataOdRxClass(desc());
  grip->setSkipWhenShared(true);
  grip->disableModeKeywords(true);
  grip->setGizmosEnabled(true);
  grip->disableRubberBandLine(false);
  grip->setMapGripHotToRtClk(false);
  grip->setHoverFunc(&AnimationGripAppData::hoverGrip);
  grip->setViewportDraw(&AnimationGripAppData::viewportDraw);
  grip->setGripOpStatFunc(&AnimationGripAppData::gripOpStatus);
  if (list)
    list->append(grip);
  return owned;
}

OdResult AnimationGripAppData::hoverGrip(OdDbGripData* grip, OdDbStub*, int)
{
  // A grip whose record was already released at the end of an operation takes this exit.
  if (!grip || !grip->appData())
    return eGripHotToWarm;
  if (AnimationGripAppData* record = of(grip))
    record->status() = OdDbGripOperations::kHoverGrip;
  return eOk;
}

void AnimationGripAppData::gripOpStatus(OdDbGripData* grip, OdDbStub*, OdDbGripOperations::GripStatus status)
{
  if (status != OdDbGripOperations::kGripEnd && status != OdDbGripOperations::kGripAbort)
    return;
  if (AnimationGripAppData* record = of(grip))
  {
    grip->setAppData(nullptr);
    record->release();
  }
}
