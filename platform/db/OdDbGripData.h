#ifndef OD_DB_GRIP_DATA_H
#define OD_DB_GRIP_DATA_H

// Grips as entities hand them out (OdDbEntity::getGripPoints, grip-data form):
// a point, an untyped application datum (with its run-time class, so that
// callbacks can check whether a grip is theirs), the callbacks the grip
// manager calls, an optional alternate base point and a flag word.
//
// The record owns nothing: the application datum and the alternate base point
// belong to the entity that made the grip (usually released by the grip
// status callback on kGripEnd/kGripAbort). Copies share those pointers.
//
//   OdDbGripDataPtr pGrip(new OdDbGripData());
//   pGrip->setGripPoint(point);
//   pGrip->setAppData(pMyData);  pGrip->setAppDataOdRxClass(MyData::desc());
//   pGrip->setViewportDraw(&myDraw);  pGrip->setGripOpStatFunc(&myStatus);
//   grips.append(pGrip);
#include "OdArray.h"
#include "OdDb.h"
#include "OdGePoint3d.h"
#include "OdResult.h"
#include "OdSharedPtr.h"
#include "OdString.h"

class OdDbStub;
class OdDbGripData;
class OdDbDimData;
class OdGiWorldDraw;
class OdGiViewportDraw;
class OdRxClass;

namespace OdDbGripOperations
{
// How a grip is drawn; the grip manager passes its grip state.
enum DrawType
{
  kWarmGrip = 0,
  kHoverGrip = 1,
  kHotGrip = 2,
  kDragImageGrip = 3
};

// What happened to a grip (the grip status callback).
enum GripStatus
{
  kGripStart = 0,
  kGripEnd = 1,
  kGripAbort = 2,
  kStretch = 3,
  kMove = 4,
  kRotate = 5,
  kScale = 6,
  kMirror = 7,
  kDimFocusChanged = 8,
  kPopUpMenu = 9
};

// Context flags of the hot-grip and hover callbacks.
enum GripContextFlags
{
  kSharedGrip = 1,
  kMultiHotGrip = 2
};

// Flags of OdDbEntity::getGripPoints (bitFlags).
enum GetGripPointsFlags
{
  kGripPointsOnly = 1,
  kCyclableGripsOnly = 2,
  kDynamicDimMode = 4,
  kNoMultiModesGrip = 8
};

// Flags of OdDbEntity::moveGripPointsAt (bitFlags).
enum MoveGripPointsFlags
{
  kOsnapped = 1,
  kPolar = 2,
  kOtrack = 4,
  kZdir = 8,
  kKeyboard = 16,
  kDragging = 32
};
} // namespace OdDbGripOperations

typedef OdSharedPtr<OdDbGripData> OdDbGripDataPtr;
typedef OdArray<OdDbGripDataPtr> OdDbGripDataPtrArray;
typedef OdArray<OdDbGripData> OdDbGripDataArray;
typedef OdArray<OdDbDimData*, OdMemoryAllocator<OdDbDimData*>> OdDbDimDataPtrArray;
typedef OdArray<OdDbStub*, OdMemoryAllocator<OdDbStub*>> OdDbStubPtrArray;
typedef void* ODHMENU;
typedef void (*ContextMenuItemIndexPtr)(unsigned int itemIndex);

// Hot grip and hover: eOk, or eGripHotToWarm (317) / eGripRebuildRequired (318).
typedef OdResult (*GripOperationPtr)(OdDbGripData* pThis, OdDbStub* entId, int contextFlags);
// Draws the grip itself; true when it drew (the manager draws the default glyph otherwise).
typedef bool (*GripWorldDrawPtr)(OdDbGripData* pThis, OdGiWorldDraw* pWd, OdDbStub* entId,
                                 OdDbGripOperations::DrawType type, OdGePoint3d* imageGripPoint, double gripSize);
typedef void (*GripViewportDrawPtr)(OdDbGripData* pThis, OdGiViewportDraw* pVd, OdDbStub* entId,
                                    OdDbGripOperations::DrawType type, OdGePoint3d* imageGripPoint, int gripSize);
typedef void (*GripOpStatusPtr)(OdDbGripData* pThis, OdDbStub* entId, OdDbGripOperations::GripStatus status);
typedef const OdChar* (*GripToolTipPtr)(OdDbGripData* pThis);
typedef void (*GripDimensionPtr)(OdDbGripData* pThis, OdDbStub* entId, double dimScale,
                                 OdDbDimDataPtrArray& dimData);
// The right-click handler: the hot grips (copies), the distinct entity ids,
// and the menu name, menu and menu callback it fills in.
typedef OdResult (*GripRtClkHandler)(OdDbGripDataArray& hotGrips, OdDbStubPtrArray& ents, OdString& menuName,
                                     ODHMENU& menu, ContextMenuItemIndexPtr& cb);

class OdDbGripData
{
public:
  // The flag word (bitFlags).
  enum
  {
    kSkipWhenShared = 0x1,
    kDisableRubberBandLine = 0x2,
    kDisableModeKeywords = 0x4,
    kDrawAtDragImageGripPoint = 0x8,
    kTriggerGrip = 0x10,
    kTurnOnForcedPick = 0x20,
    kMapGripHotToRtClk = 0x40,
    kGizmosEnabled = 0x80,
    kGripIsPerViewport = 0x100
  };

  OdDbGripData();
  // Entities may hand out grip data of a derived class (one that owns its
  // application datum, say); the last shared pointer deletes it as such.
  virtual ~OdDbGripData() = default;
  OdDbGripData(const OdDbGripData&) = default;
  OdDbGripData& operator=(const OdDbGripData&) = default;
  OdDbGripData(const OdGePoint3d& point, void* pAppData, GripOperationPtr hotGrip = nullptr,
               GripOperationPtr hoverGrip = nullptr, GripRtClkHandler rtClk = nullptr,
               GripWorldDrawPtr worldDraw = nullptr, GripViewportDrawPtr viewportDraw = nullptr,
               GripOpStatusPtr opStatus = nullptr, GripToolTipPtr toolTip = nullptr,
               GripDimensionPtr hoverDimension = nullptr, GripDimensionPtr hotGripDimension = nullptr,
               unsigned int bitFlags = 0, OdGePoint3d* pAltBasePoint = nullptr);

  void setAllData(const OdGePoint3d& point, void* pAppData, GripOperationPtr hotGrip = nullptr,
                  GripOperationPtr hoverGrip = nullptr, GripRtClkHandler rtClk = nullptr,
                  GripWorldDrawPtr worldDraw = nullptr, GripViewportDrawPtr viewportDraw = nullptr,
                  GripOpStatusPtr opStatus = nullptr, GripToolTipPtr toolTip = nullptr,
                  GripDimensionPtr hoverDimension = nullptr, GripDimensionPtr hotGripDimension = nullptr,
                  unsigned int bitFlags = 0, OdGePoint3d* pAltBasePoint = nullptr);

  const OdGePoint3d& gripPoint() const { return m_point; }
  void setGripPoint(const OdGePoint3d& point) { m_point = point; }

  void* appData() const { return m_pAppData; }
  void setAppData(void* pAppData) { m_pAppData = pAppData; }
  // The run-time class of the application datum (null when the entity set none).
  OdRxClass* appDataOdRxClass() const { return m_pAppDataClass; }
  void setAppDataOdRxClass(OdRxClass* pClass) { m_pAppDataClass = pClass; }

  GripOperationPtr hotGripFunc() const { return m_hotGrip; }
  void setHotGripFunc(GripOperationPtr func) { m_hotGrip = func; }
  GripOperationPtr hoverFunc() const { return m_hover; }
  void setHoverFunc(GripOperationPtr func) { m_hover = func; }
  GripRtClkHandler rtClk() const { return m_rtClk; }
  void setRtClk(GripRtClkHandler func) { m_rtClk = func; }
  GripWorldDrawPtr worldDraw() const { return m_worldDraw; }
  void setWorldDraw(GripWorldDrawPtr func) { m_worldDraw = func; }
  // Setting a viewport draw also marks the grip as drawn per viewport
  // (kGripIsPerViewport); clearing it clears that flag.
  GripViewportDrawPtr viewportDraw() const { return m_viewportDraw; }
  void setViewportDraw(GripViewportDrawPtr func);
  GripOpStatusPtr gripOpStatFunc() const { return m_opStatus; }
  void setGripOpStatFunc(GripOpStatusPtr func) { m_opStatus = func; }
  GripToolTipPtr toolTipFunc() const { return m_toolTip; }
  void setToolTipFunc(GripToolTipPtr func) { m_toolTip = func; }
  GripDimensionPtr hoverDimensionFunc() const { return m_hoverDimension; }
  void setHoverDimensionFunc(GripDimensionPtr func) { m_hoverDimension = func; }
  GripDimensionPtr hotGripDimensionFunc() const { return m_hotGripDimension; }
  void setHotGripDimensionFunc(GripDimensionPtr func) { m_hotGripDimension = func; }

  // The point rubber-band lines and relative input start from instead of the
  // grip point; null when none. Not owned.
  OdGePoint3d* alternateBasePoint() const { return m_pAltBasePoint; }
  void setAlternateBasePoint(OdGePoint3d* pAltBasePoint) { m_pAltBasePoint = pAltBasePoint; }

  unsigned int bitFlags() const { return m_bitFlags; }
  void setBitFlags(unsigned int flags) { m_bitFlags = flags; }

  bool skipWhenShared() const { return isSet(kSkipWhenShared); }
  void setSkipWhenShared(bool on) { setFlag(kSkipWhenShared, on); }
  bool isRubberBandLineDisabled() const { return isSet(kDisableRubberBandLine); }
  void disableRubberBandLine(bool disable) { setFlag(kDisableRubberBandLine, disable); }
  bool areModeKeywordsDisabled() const { return isSet(kDisableModeKeywords); }
  void disableModeKeywords(bool disable) { setFlag(kDisableModeKeywords, disable); }
  bool drawAtDragImageGripPoint() const { return isSet(kDrawAtDragImageGripPoint); }
  void setDrawAtDragImageGripPoint(bool on) { setFlag(kDrawAtDragImageGripPoint, on); }
  bool triggerGrip() const { return isSet(kTriggerGrip); }
  void setTriggerGrip(bool on) { setFlag(kTriggerGrip, on); }
  bool forcedPickOn() const { return isSet(kTurnOnForcedPick); }
  void setForcedPickOn(bool on) { setFlag(kTurnOnForcedPick, on); }
  bool mapGripHotToRtClk() const { return isSet(kMapGripHotToRtClk); }
  void setMapGripHotToRtClk(bool on) { setFlag(kMapGripHotToRtClk, on); }
  bool gizmosEnabled() const { return isSet(kGizmosEnabled); }
  void setGizmosEnabled(bool on) { setFlag(kGizmosEnabled, on); }
  bool gripIsPerViewport() const { return isSet(kGripIsPerViewport); }
  void setGripIsPerViewport(bool on) { setFlag(kGripIsPerViewport, on); }

private:
  bool isSet(unsigned int flag) const { return (m_bitFlags & flag) != 0; }
  void setFlag(unsigned int flag, bool on) { m_bitFlags = on ? (m_bitFlags | flag) : (m_bitFlags & ~flag); }

  OdGePoint3d m_point;
  void* m_pAppData = nullptr;
  OdRxClass* m_pAppDataClass = nullptr;
  GripOperationPtr m_hotGrip = nullptr;
  GripOperationPtr m_hover = nullptr;
  GripRtClkHandler m_rtClk = nullptr;
  GripWorldDrawPtr m_worldDraw = nullptr;
  GripViewportDrawPtr m_viewportDraw = nullptr;
  GripOpStatusPtr m_opStatus = nullptr;
  GripToolTipPtr m_toolTip = nullptr;
  GripDimensionPtr m_hoverDimension = nullptr;
  GripDimensionPtr m_hotGripDimension = nullptr;
  OdGePoint3d* m_pAltBasePoint = nullptr;
  unsigned int m_bitFlags = 0;
};

#endif
