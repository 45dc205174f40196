/*
 * Draws a ray from a tracked point through the segment between two given points, and filters
 * selections by object class. DimBreakTrackerBase::create builds one drawable by kind; setValue
 * then passes it each new point, and its subWorldDraw works out a direction from the current UCS
 * and leaves the drawing to drawBreakLine. The filtering tracker answers append and remove by
 * testing the object's class against a set. registerTrackerClasses must run before these classes
 * are used, and unregisterTrackerClasses undoes it.
 */
#include "kvnDimBreakTrackers.h"

#include "kvnDrawingHelpers.h"

#include "IkvnConsole.h"

#include "OdDbDimension.h"
#include "OdDbSelectionSet.h"
#include "OdDbSubentPath.h"

#include "OdCmEntityColor.h"
#include "OdGeLine3d.h"
#include "OdGeLineSeg3d.h"
#include "OdGeMatrix3d.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"
#include "OdGsView.h"
#include "OdRxClass.h"
#include "OdRxObjectImpl.h"

namespace kvn {
namespace utils {
namespace tracker {

// Defined without a pseudo-constructor, so the class registry cannot make such objects; the create
// functions below do it through OdRxObjectImpl.
ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(DimBreakTrackerDrawableBase, OdGiDrawable,
                                    OD_T("kvn::utils::tracker::DimBreakTrackerDrawableBase"));
ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(AlignedDimBreakTrackerDrawableBase, DimBreakTrackerDrawableBase,
                                    OD_T("kvn::utils::tracker::AlignedDimBreakTrackerDrawableBase"));
ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(RotatedDimBreakTrackerDrawableBase, DimBreakTrackerDrawableBase,
                                    OD_T("kvn::utils::tracker::RotatedDimBreakTrackerDrawableBase"));
ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(DimBreakTrackerBase, OdEdPointTracker,
                                    OD_T("kvn::utils::tracker::DimBreakTrackerBase"));
ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(DimBreakSSetTrackerBase, OdSSetTracker,
                                    OD_T("kvn::utils::tracker::DimBreakSSetTrackerBase"));
ODRX_NO_CONS_DEFINE_MEMBERS_ALTNAME(kvnFilteredSelectionSetTrackerBase, OdSSetTracker,
                                    OD_T("kvn::utils::tracker::kvnFilteredSelectionSetTrackerBase"));

void registerTrackerClasses()
{
  // A parent class must be registered before its children, so DimBreakTrackerDrawableBase comes
  // before the aligned and rotated drawables.
  kvnFilteredSelectionSetTrackerBase::rxInit();
  DimBreakTrackerDrawableBase::rxInit();
  DimBreakSSetTrackerBase::rxInit();
  AlignedDimBreakTrackerDrawableBase::rxInit();
  RotatedDimBreakTrackerDrawableBase::rxInit();
  DimBreakTrackerBase::rxInit();
}

void unregisterTrackerClasses()
{
  // The reverse order, so that children leave before their parent.
  DimBreakTrackerBase::rxUninit();
  RotatedDimBreakTrackerDrawableBase::rxUninit();
  AlignedDimBreakTrackerDrawableBase::rxUninit();
  DimBreakSSetTrackerBase::rxUninit();
  DimBreakTrackerDrawableBase::rxUninit();
  kvnFilteredSelectionSetTrackerBase::rxUninit();
}

bool isDimension(const OdDbObjectId& id)
{
  if (!id.isValid() || id.isErased())
    return false;
  OdDbObjectPtr object = id.openObject();
  return !object.isNull() && object->isKindOf(OdDbDimension::desc());
}

OdSmartPtr<DimBreakSSetTrackerBase> DimBreakSSetTrackerBase::create()
{
  return OdRxObjectImpl<DimBreakSSetTrackerBase>::createObject();
}

OdSmartPtr<kvnFilteredSelectionSetTrackerBase>
kvnFilteredSelectionSetTrackerBase::create(const std::set<OdRxClass*>& classes)
{
  OdSmartPtr<kvnFilteredSelectionSetTrackerBase> tracker =
      OdRxObjectImpl<kvnFilteredSelectionSetTrackerBase>::createObject();
  // The set is copied, so later changes by the caller have no effect; an empty set admits nothing.
  tracker->m_classes = classes;
  return tracker;
}

bool kvnFilteredSelectionSetTrackerBase::admits(const OdDbObjectId& id) const
{
  if (!id.isValid() || id.isErased())
    return false;
  OdDbObjectPtr object = id.openObject();
  if (object.isNull())
    return false;
  // isKindOf also accepts derived classes: with OdDbDimension::desc() in the set, a rotated
  // dimension passes.
  for (OdRxClass* cls : m_classes)
    if (cls && object->isKindOf(cls))
      return true;
  return false;
}

bool kvnFilteredSelectionSetTrackerBase::append(const OdDbObjectId& id, const OdDbSelectionMethod*)
{
  return admits(id);
}

bool kvnFilteredSelectionSetTrackerBase::remove(const OdDbObjectId& id, const OdDbSelectionMethod*)
{
  if (!admits(id))
    return false;
  // Removal also needs the object to be in the console's working selection set; without a console
  // or a set the answer is false.
  IkvnConsole* console = getConsole();
  OdDbSelectionSetPtr working = console ? console->workingSelectionSet(nullptr) : OdDbSelectionSetPtr();
  return !working.isNull() && working->isMember(id);
}

bool kvnFilteredSelectionSetTrackerBase::append(const OdDbFullSubentPath& path, const OdDbSelectionMethod* pMethod)
{
  // The path's first id alone decides, and an empty path is refused before first() is called.
  return !path.objectIds().isEmpty() && append(path.objectIds().first(), pMethod);
}

bool kvnFilteredSelectionSetTrackerBase::remove(const OdDbFullSubentPath& path, const OdDbSelectionMethod* pMethod)
{
  return !path.objectIds().isEmpty() && remove(path.objectIds().first(), pMethod);
}

void DimBreakTrackerDrawableBase::init(OdDbDatabase* pDb, const OdGePoint3d& first, const OdGePoint3d& second,
                                       const OdGePoint3d& tracked)
{
  m_pDb = pDb;
  m_first = first;
  m_second = second;
  m_tracked = tracked;
}

void DimBreakTrackerDrawableBase::drawBreakLine(OdGiWorldDraw* pWd, const OdGeVector3d& dir) const
{
  OdCmEntityColor color;
  color.setRGB(16, 16, 16);
  pWd->subEntityTraits().setTrueColor(color);
  if (dir.isZeroLength() || m_first.isEqualTo(m_second))
    return;
  // The segment is bounded and the line is not. With a segment from (0,0,0) to (10,0,0) and
  // direction (0,1,0), the tracked point (4,5,0) gives the meeting point (4,0,0), and the ray runs
  // from the tracked point through it. From (12,5,0) the line passes x = 12, beyond the end, and
  // nothing is drawn.
  const OdGeLineSeg3d segment(m_first, m_second);
  const OdGeLine3d line(m_tracked, dir);
  OdGePoint3d meet;
  if (segment.intersectWith(line, meet))
    pWd->geometry().ray(m_tracked, meet);
}

OdSmartPtr<AlignedDimBreakTrackerDrawableBase>
AlignedDimBreakTrackerDrawableBase::create(OdDbDatabase* pDb, const OdGePoint3d& first, const OdGePoint3d& second,
                                           const OdGePoint3d& tracked)
{
  OdSmartPtr<AlignedDimBreakTrackerDrawableBase> p = OdRxObjectImpl<AlignedDimBreakTrackerDrawableBase>::createObject();
  p->init(pDb, first, second, tracked);
  return p;
}

bool AlignedDimBreakTrackerDrawableBase::subWorldDraw(OdGiWorldDraw* pWd) const
{
  const OdGeVector3d normal = currentUcsNormal(m_pDb);
  const OdGeVector3d along = m_second - m_first;
  // Perpendicular to the segment within the UCS plane: normal (0,0,1) and along (10,0,0) give
  // (0,10,0), scaled to (0,1,0). For coincident points a zero vector goes on, which drawBreakLine
  // rejects.
  drawBreakLine(pWd, along.isZeroLength() ? OdGeVector3d() : normal.crossProduct(along).normal());
  return true;
}

OdSmartPtr<RotatedDimBreakTrackerDrawableBase>
RotatedDimBreakTrackerDrawableBase::create(OdDbDatabase* pDb, const OdGePoint3d& first, const OdGePoint3d& second,
                                           const OdGePoint3d& tracked, double rotation)
{
  OdSmartPtr<RotatedDimBreakTrackerDrawableBase> p = OdRxObjectImpl<RotatedDimBreakTrackerDrawableBase>::createObject();
  p->init(pDb, first, second, tracked);
  p->m_rotation = rotation;
  return p;
}

bool RotatedDimBreakTrackerDrawableBase::subWorldDraw(OdGiWorldDraw* pWd) const
{
  const std::optional<OdGeVector3d> y = currentUcsYAxis(m_pDb);
  if (!y)
    return true;
  // The angle is in radians about the UCS normal: in the world UCS, 0 keeps (0,1,0) and pi/2 turns
  // it to (-1,0,0).
  drawBreakLine(pWd, OdGeMatrix3d::rotation(m_rotation, currentUcsNormal(m_pDb)) * *y);
  return true;
}

OdSmartPtr<DimBreakTrackerBase> DimBreakTrackerBase::create(OdDbDatabase* pDb, const OdGePoint3d& first,
                                                            const OdGePoint3d& second, const OdGePoint3d& tracked,
                                                            int kind, const std::map<int, OdVariant>& options)
{
  OdSmartPtr<DimBreakTrackerBase> tracker = OdRxObjectImpl<DimBreakTrackerBase>::createObject();
  tracker->m_pDb = pDb;
  tracker->m_kind = kind;
  // Other kinds leave m_drawable null, which the methods below check for.
  if (kind == 0)
    tracker->m_drawable = AlignedDimBreakTrackerDrawableBase::create(pDb, first, second, tracked);
  else if (kind == 1)
  {
    // Key 0 holds the rotation; without it the angle is 0.
    const auto rotation = options.find(0);
    tracker->m_drawable = RotatedDimBreakTrackerDrawableBase::create(
        pDb, first, second, tracked, rotation == options.end() ? 0.0 : rotation->second.getDouble());
  }
  return tracker;
}

int DimBreakTrackerBase::addDrawables(OdGsView* pView)
{
  if (pView && !m_drawable.isNull())
    pView->add(m_drawable.get(), nullptr);
  return 1;
}

void DimBreakTrackerBase::removeDrawables(OdGsView* pView)
{
  // Erases by pointer, so it must be the same drawable that addDrawables gave to the view.
  if (pView && !m_drawable.isNull())
    pView->erase(m_drawable.get());
}

void DimBreakTrackerBase::setValue(const OdGePoint3d& point)
{
  // The drawable is updated in place, not replaced, so a view keeps the one it was given.
  if (!m_drawable.isNull())
    m_drawable->setTrackedPoint(point);
}

} // namespace tracker
} // namespace utils
} // namespace kvn
