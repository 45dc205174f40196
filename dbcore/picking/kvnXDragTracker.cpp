#include "kvnXDragTracker.h"

#include "PickHelper.h"
#include "kvnBorderReactorLocker.h"
#include "kvnDbCoreDrawing.h"
#include "kvnPlaceModelPanel.h"

#include "IkvnConsole.h"
#include "IkvnTerrainModellerModule.h"
#include "IkvnViewSystem.h"
#include "kvnDynamicSelectionFilter.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDictionary.h"
#include "OdDbGroup.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGeLine3d.h"
#include "OdGeExtents3d.h"
#include "OdGsDevice.h"

#include <QCoreApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

IkvnView* viewOf(OdDbDatabase* pDb)
{
  IkvnViewSystem* pViews = getViewSystem();
  return pViews && pDb ? pViews->viewOfDatabase(pDb, 0, 0, false) : nullptr;
}

void redraw(OdDbDatabase* pDb)
{
  if (IkvnViewSystem* pViews = getViewSystem())
    if (pDb)
      pViews->redrawViews(pDb);
}

// Takes the first occurrence of the id out of the dynamic filter on every way out.
class FilterEntry
{
public:
  explicit FilterEntry(const OdDbObjectId& id) : m_id(id)
  {
    kvnDynamicSelectionFilter::instance()->excludedIds().push_back(id);
  }
  ~FilterEntry()
  {
    OdDbObjectIdArray& ids = kvnDynamicSelectionFilter::instance()->excludedIds();
    for (unsigned i = 0; i < ids.size(); ++i)
      if (ids[i] == m_id)
      {
        ids.removeAt(i);
        break;
      }
  }

private:
  OdDbObjectId m_id;
};

} // namespace

kvnXDragTracker::kvnXDragTracker(const OdDbObjectId& entityId, OdDbDatabasePtr& pDb, bool noClone)
    : m_entityId(entityId)
{
  OdDbObjectPtr pObject = entityId.openObject(OdDb::kForRead);
  OdDbBlockReferencePtr pReference = OdDbBlockReference::cast(pObject.get());
  if (pReference.isNull())
    throw OdError_NotThatKindOfClass(pObject.isNull() ? OdDbObject::desc() : pObject->isA(),
                                     OdDbBlockReference::desc());
  if (noClone || !pReference->cloneMeForDragging() || !pReference->objectId().isValid())
  {
    m_pDragEntity = pReference;
  }
  else
  {
    OdDbDatabase* pDefaults = pDb.get();
    if (!pDefaults)
      if (IkvnConsole* console = getConsole())
        pDefaults = OdDbDatabase::cast(console->currentDatabase()).get();
    OdDbBlockReferencePtr pClone = OdDbBlockReference::createObject();
    pClone->setDatabaseDefaults(pDefaults ? pDefaults : pReference->database());
    pClone->setBlockTableRecord(pReference->blockTableRecord());
    pClone->setBlockTransform(pReference->blockTransform());
    m_pDragEntity = pClone;
    m_clone = true;
  }
  m_plane = OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kZAxis);
  if (IkvnView* pView = viewOf(pReference->database()))
  {
    OdGePlane plane;
    if (pView->workingPlane(plane))
      m_plane = plane;
  }
  m_insertion = OdDbBlockReference::cast(m_pDragEntity.get())->blockTransform();
}

kvnXDragTracker::~kvnXDragTracker()
{
  if (m_pView)
    removeDrawables(m_pView);
}

void kvnXDragTracker::setReferenceTempVisibility(OdDb::Visibility visibility)
{
  OdDbEntityPtr pReference = OdDbEntity::cast(m_entityId.openObject(OdDb::kForWrite).get());
  if (!pReference.isNull())
    pReference->setTempVisibility(visibility);
}

int kvnXDragTracker::addDrawables(OdGsView* pView)
{
  m_pView = pView;
  m_pPickView = pView;
  OdDbDatabase* pDb = m_entityId.database();
  int added = 0;
  if (m_clone && pView && pView->device())
  {
    m_pModel = pView->device()->createModel();
    if (!m_pModel.isNull() && pView->add(m_pDragEntity, m_pModel))
      added = 1;
  }
  // The clone stands in for the reference; a reference dragged itself stays shown.
  if (added)
    setReferenceTempVisibility(OdDb::kInvisible);
  if (IkvnTerrainModellerModule* terrain = getTerrainModeller())
  {
    terrain->lockMainBorderReactor(pDb);
    m_locked = true;
  }
  redraw(pDb);
  return added;
}

void kvnXDragTracker::removeDrawables(OdGsView* pView)
{
  OdDbDatabase* pDb = m_entityId.database();
  if (m_clone)
  {
    OdDbBlockReferencePtr pReference = OdDbBlockReference::cast(m_entityId.openObject(OdDb::kForWrite).get());
    if (!pReference.isNull())
      pReference->setBlockTransform(OdDbBlockReference::cast(m_pDragEntity.get())->blockTransform());
    if (pView)
      pView->erase(m_pDragEntity);
    m_pModel.release();
  }
  // Shown again also when the reference itself was dragged.
  setReferenceTempVisibility(OdDb::kVisible);
  if (m_locked)
  {
    m_locked = false;
    if (IkvnTerrainModellerModule* terrain = getTerrainModeller())
      terrain->unlockMainBorderReactor(pDb);
  }
  redraw(pDb);
  m_pView = nullptr;
}

void kvnXDragTracker::setValue(const OdGePoint3d& point) { moveTo(point, m_pView); }

void kvnXDragTracker::moveTo(const OdGePoint3d& point, OdGsView* pView)
{
  OdGePoint3d target = point;
  if (pView)
  {
    OdGePoint3d hit;
    if (PickHelper::getPointOnEntity(OdDbDatabasePtr(m_entityId.database()), point, pView, hit, 0))
      target = hit;
    else
    {
      OdGePoint3d onPlane;
      // One eye point for the pick and for the plane (the cursor ray).
      const OdGeLine3d ray = PickHelper::pickRay(pView, point);
      if (pView->isPerspective())
      {
        if (m_plane.intersectWith(ray, onPlane))
          target = onPlane;
      }
      else
        target = m_plane.closestPointTo(point);
    }
  }
  OdGePoint3d origin;
  OdGeVector3d x, y, z;
  m_insertion.getCoordSystem(origin, x, y, z);
  m_insertion.setCoordSystem(target, x, y, z);

  const OdGeMatrix3d rotation = OdGeMatrix3d::rotation(m_rotation, m_plane.normal(), target);
  m_mirror = m_mirrorAxis.isZeroLength() ? OdGeMatrix3d::kIdentity
                                          : OdGeMatrix3d::mirroring(OdGePlane(target, m_mirrorAxis));
  OdDbBlockReferencePtr pDragged = OdDbBlockReference::cast(m_pDragEntity.get());
  if (m_clone)
  {
    pDragged->setBlockTransform(rotation * m_insertion * m_mirror * m_scale);
  }
  else
  {
    pDragged->upgradeOpen();
    pDragged->setBlockTransform(rotation * m_insertion * m_mirror * m_scale);
    pDragged->downgradeOpen();
  }
  if (m_clone && !m_pModel.isNull())
    m_pModel->onModified(m_pDragEntity, m_pDragEntity->ownerId());
}

namespace {

typedef std::function<OdGePoint3d(kvnXDragTracker& tracker, OdDbUserIO* pIO, int options)> kvnInsertionPrompt;

// Where the last insertion of a drawing's input placed its object: a series
// of insertions ends on a click there. The first insertion of a series has
// no such point (the input's last point is then another command's).
struct LastPlacement
{
  const OdDbUserIO* io = nullptr;
  OdGePoint3d point;
};
LastPlacement& lastPlacement()
{
  static LastPlacement last;
  return last;
}

// The common part of the insertions: the filter entry, the border lock, the
// last-point rule, and the created objects erased in one transaction on every
// failure.
bool runInsertion(OdEdCommandContext* pCtx, const OdDbObjectId& entityId, const OdDbObjectIdArray& createdIds,
                  bool& emptyInput, const kvnInsertionPrompt& prompt, bool resetInputOnFailure)
{
  OdDbCommandContextPtr pDbCtx = OdDbCommandContext::cast(pCtx);
  if (pDbCtx.isNull())
    throw OdError_NotThatKindOfClass(pCtx ? pCtx->isA() : OdRxObject::desc(), OdDbCommandContext::desc());
  OdDbUserIO* pIO = pDbCtx->dbUserIO();
  emptyInput = false;
  OdDbDatabasePtr pDb = pDbCtx->database();
  FilterEntry entry(entityId);
  borderReactorLocker locker(pDb.get());
  const OdGePoint3d lastPoint = pIO->getLastPoint();
  IkvnConsole* console = getConsole();
  bool placed = false;
  try
  {
    kvnXDragTracker tracker(entityId, pDb, false);
    const bool textInput = console && console->hasTextInput(pCtx);
    const int options = textInput ? 0x10 : int(0x80000010u);
    const LastPlacement before = lastPlacement();
    lastPlacement() = LastPlacement();
    const OdGePoint3d point = prompt(tracker, pIO, options);
    // A click on the last copy's point ends a series of insertions (the console's text input keeps it).
    if (!textInput && before.io == pIO && before.point.isEqualTo(lastPoint) && point.isEqualTo(lastPoint))
      throw OdEdEmptyInput();
    tracker.place(point);
    placed = true;
    lastPlacement() = LastPlacement{pIO, point};
  }
  catch (const OdEdEmptyInput&)
  {
    emptyInput = true;
  }
  catch (const OdEdCancel&)
  {
  }
  catch (const OdError& error)
  {
    qWarning("The insertion ended: %s", qPrintable(error.description().toQString()));
  }
  catch (const std::exception& error)
  {
    qWarning("The insertion ended: %s", error.what());
  }
  catch (...)
  {
    qWarning("The insertion ended by an unknown error");
  }
  if (placed)
    return true;
  if (resetInputOnFailure && console)
    console->resetInput(pDb.get());
  if (!pDb.isNull())
  {
    pDb->startTransaction();
    for (const OdDbObjectId& id : createdIds)
    {
      OdDbObjectPtr pObject = id.openObject(OdDb::kForWrite);
      if (!pObject.isNull())
        pObject->erase();
    }
    pDb->endTransaction();
  }
  return false;
}

OdString insertionPrompt() { return OdString::fromQString(QCoreApplication::translate("kvnXDragTracker", "Insertion Point")); }

void say(const QString& text)
{
  if (IkvnConsole* console = getConsole())
    if (OdEdUserIO* pSink = console->messageSink())
      pSink->putString(OdString::fromQString(text));
  qInfo("%s", qPrintable(text));
}

// The two points of a measurement, their difference in the UCS plane, and that plane's normal.
OdGeVector3d measuredInPlane(OdDbUserIO* pIO, OdDbDatabase* pDb, OdGeVector3d& normal)
{
  const OdGePoint3d first =
    pIO->getPoint(OdString::fromQString(QCoreApplication::translate("kvnXDragTracker", "First Point")), 0);
  const OdGePoint3d second =
    pIO->getPoint(OdString::fromQString(QCoreApplication::translate("kvnXDragTracker", "Second Point")), 0);
  const OdGeVector3d x = pDb ? pDb->getUCSXDIR() : OdGeVector3d::kXAxis;
  const OdGeVector3d y = pDb ? pDb->getUCSYDIR() : OdGeVector3d::kYAxis;
  normal = x.crossProduct(y);
  normal = normal.isZeroLength() ? OdGeVector3d::kZAxis : normal.normal();
  const OdGeVector3d d = second - first;
  return d - normal * d.dotProduct(normal);
}

} // namespace

void kvnXDragTracker::place(const OdGePoint3d& point)
{
  // The prompt has taken the drawables away by now: its view still picks.
  moveTo(point, m_pView ? m_pView : m_pPickView.get());
  if (!m_clone)
    return;
  OdDbBlockReferencePtr pReference = OdDbBlockReference::cast(m_entityId.openObject(OdDb::kForWrite).get());
  if (!pReference.isNull())
    pReference->setBlockTransform(OdDbBlockReference::cast(m_pDragEntity.get())->blockTransform());
}

bool dragToInsertionPoint(OdEdCommandContext* pCtx, const OdDbObjectId& entityId, OdDbObjectIdArray createdIds,
                          bool& emptyInput)
{
  return runInsertion(
    pCtx, entityId, createdIds, emptyInput,
    [](kvnXDragTracker& tracker, OdDbUserIO* pIO, int options) {
      return pIO->getPoint(insertionPrompt(), options, nullptr, OdString::kEmpty, &tracker);
    },
    false);
}

bool dragToInsertionPointWithOptions(OdEdCommandContext* pCtx, const OdDbObjectId& entityId,
                                     OdDbObjectIdArray createdIds, bool& emptyInput,
                                     std::shared_ptr<ns_placemodelex::Data> data, ns_placemodelex::MagicPanel* pPanel)
{
  using ns_placemodelex::MagicPanel;
  OdDbDatabase* pDb = entityId.database();
  QPointer<QDoubleSpinBox> scaleBox(pPanel ? pPanel->scaleBox() : nullptr);
  QPointer<QDoubleSpinBox> rotationBox(pPanel ? pPanel->rotationBox() : nullptr);
  return runInsertion(
    pCtx, entityId, createdIds, emptyInput,
    [&](kvnXDragTracker& tracker, OdDbUserIO* pIO, int options) {
      bool askScale = false, askRotation = false;
      for (;;)
      {
        try
        {
          tracker.setRotationAngle(data->rotationAngle);
          if (askScale)
          {
            askScale = false;
            OdGeVector3d normal;
            const OdGeVector3d d = measuredInPlane(pIO, pDb, normal);
            OdGeExtents3d extents;
            double along = 0.0;
            if (!d.isZeroLength() && tracker.dragEntity()->getGeomExtents(extents) == eOk)
            {
              const OdGeVector3d size = extents.maxPoint() - extents.minPoint();
              const OdGeVector3d u = d.normal();
              along = std::fabs(size.x * u.x) + std::fabs(size.y * u.y) + std::fabs(size.z * u.z);
            }
            if (along <= 1e-10)
            {
              say(QCoreApplication::translate("kvnXDragTracker",
                                              "The object has no extent along the two points; the scale stays."));
              continue;
            }
            const double current = data->scaleFactor();
            double factor = d.length() / (along / current);
            if (scaleBox)
            {
              if (factor < scaleBox->minimum() || factor > scaleBox->maximum())
              {
                factor = std::min(std::max(factor, scaleBox->minimum()), scaleBox->maximum());
                say(QCoreApplication::translate("kvnXDragTracker", "The measured scale is limited to %1.")
                      .arg(factor));
              }
              // The box's own handler stores the value; its prompt end is this loop's next round.
              scaleBox->setValue(factor);
            }
            data->setScaleValue(factor);
            continue;
          }
          if (askRotation)
          {
            askRotation = false;
            OdGeVector3d normal;
            const OdGeVector3d d = measuredInPlane(pIO, pDb, normal);
            if (d.isZeroLength())
              continue;
            const OdGeVector3d x = pDb ? pDb->getUCSXDIR() : OdGeVector3d::kXAxis;
            const double angle = x.angleTo(d, normal);
            if (rotationBox)
              rotationBox->setValue(angle * 180.0 / 3.14159265358979323846);
            data->rotationAngle = angle;
            continue;
          }
          tracker.setScaleTransform(OdGeMatrix3d::scaling(data->scaleFactor()));
          switch (data->mirrorAxis)
          {
          case 1:
            tracker.setMirrorAxis(OdGeVector3d::kXAxis);
            break;
          case 2:
            tracker.setMirrorAxis(OdGeVector3d::kYAxis);
            break;
          case 3:
            tracker.setMirrorAxis(OdGeVector3d::kZAxis);
            break;
          default:
            tracker.setMirrorAxis(OdGeVector3d());
            break;
          }
          return pIO->getPoint(insertionPrompt(), options, nullptr, OdString::kEmpty, &tracker);
        }
        catch (const MagicPanel::ParamsChangedEx&)
        {
        }
        catch (const MagicPanel::GetRotationDataEx&)
        {
          askRotation = true;
        }
        catch (const MagicPanel::GetScaleDataEx&)
        {
          askScale = true;
        }
      }
    },
    true);
}

void insertBlockAsGroup(OdEdCommandContext* pCtx, const OdDbObjectId& blockRecordId, const OdGeMatrix3d& transform,
                        const QString& nextCommand)
{
  OdDbCommandContextPtr pDbCtx = OdDbCommandContext::cast(pCtx);
  if (pDbCtx.isNull())
    throw OdError_NotThatKindOfClass(pCtx ? pCtx->isA() : OdRxObject::desc(), OdDbCommandContext::desc());
  OdDbDatabasePtr pDb = pDbCtx->database();
  const OdDbObjectId spaceId = kvnDbCoreDrawing::activeBlockTableRecord(pDb.get());
  OdDbObjectId referenceId;
  {
    OdDbBlockTableRecordPtr pSpace = spaceId.safeOpenObject(OdDb::kForWrite);
    OdDbBlockReferencePtr pReference = OdDbBlockReference::createObject();
    pReference->setDatabaseDefaults(pDb);
    pReference->setBlockTableRecord(blockRecordId);
    pReference->setBlockTransform(transform);
    referenceId = pSpace->appendOdDbEntity(pReference);
  }
  bool empty = false;
  const bool placed = dragToInsertionPoint(pCtx, referenceId, OdDbObjectIdArray(), empty);
  if (empty && !nextCommand.isEmpty())
    if (IkvnConsole* console = getConsole())
      console->runCommandNow(nextCommand, false, pDb.get());
  OdDbEntityPtr pReference = referenceId.openObject(OdDb::kForWrite);
  if (pReference.isNull())
    return;
  if (placed)
  {
    OdDbBlockTableRecordPtr pSpace = spaceId.safeOpenObject(OdDb::kForWrite);
    OdDbObjectIdArray ids;
    pReference->explodeToBlock(pSpace, &ids);
    OdDbDictionaryPtr pGroups = pDb->getGroupDictionaryId(true).safeOpenObject(OdDb::kForWrite);
    OdDbGroupPtr pGroup = OdDbGroup::createObject();
    pGroups->setAt(OD_T("*"), pGroup);
    pGroup->append(ids);
    pGroup->setName(OD_T("*"));
    pGroup->setAnonymous();
    pGroup->setSelectable(true);
  }
  pReference->erase();
}
