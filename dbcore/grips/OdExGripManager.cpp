/*
 * Ties grips to their host views and database, and turns a press on hot grips into a stretch
 * command. attachHost supplies the layout helper, model, command context and selection getter that
 * the other methods read; detachHost drops them again. pressAt fills drags from the hot grips and
 * hands the command object to the command stack, whose execute calls back into runStretch.
 * runStretch reads the target point, moves the dragged entities and rebuilds their grips, and
 * leaves drags empty however it ends. Database changes come in separately, through the reactor,
 * and are passed on by object id.
 */
#include "OdExGripManager.h"

#include <algorithm>

#include "IkvnConsole.h"
#include "OdDbAbstractViewportData.h"
#include "OdDbEditScopes.h"
#include "OdDbEntity.h"
#include "OdEdCommandStack.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGeLine3d.h"
#include "OdGePlane.h"
#include "OdGsLayoutHelper.h"
#include "OdGsModel.h"
#include "OdGsView.h"
#include "OdRxVariantValue.h"
#include "OdDbHostAppServices.h"

#include <cmath>

namespace {

// Through the class tree first: a dynamic_cast across modules compares type names.
OdDbEntity* asEntity(OdGiDrawable* pObj)
{
  // A null pointer fails this test and the cast below also gives null, so callers need only one
  // check on the result.
  if (pObj && pObj->isKindOf(OdDbEntity::desc()))
    return static_cast<OdDbEntity*>(pObj);
  return dynamic_cast<OdDbEntity*>(pObj);
}

} // namespace

// ---- Reactor

void OdExGripDbReactor::objectAppended(const OdDbDatabase*, const OdDbObject*) {}

// Runs inside the database's own notification, so nothing may be thrown back into the code that is
// modifying the object. Only the id is passed on; the object itself is not kept.
void OdExGripDbReactor::objectModified(const OdDbDatabase*, const OdDbObject* pObject)
{
  try
  {
    if (manager && pObject)
      manager->markModified(pObject->objectId());
  }
  catch (...)
  {
  }
}

// The database also sends this with erased false when an erase is undone; that call is ignored
// here.
void OdExGripDbReactor::objectErased(const OdDbDatabase*, const OdDbObject* pObject, bool erased)
{
  try
  {
    if (manager && pObject && erased)
      manager->markErased(pObject->objectId());
  }
  catch (const OdError& e)
  {
    OdExGripManager::reportError("grips", e.description());
  }
}

// ---- Manager

OdExGripManager::OdExGripManager()
{
  m_reactor.manager = this;
  m_command.manager = this;
}

// Both the database and the views hold pointers that would outlive the manager, so the reactor and
// the grips are withdrawn here. After detachHost the reactor database and the helper are null and
// both steps are skipped.
OdExGripManager::~OdExGripManager()
{
  // An exception leaving a destructor would end the program, so a failure to clear the hover is
  // dropped.
  try
  {
    clearHover();
  }
  catch (...)
  {
  }
  if (!m_pReactorDb.isNull())
    m_pReactorDb->removeReactor(&m_reactor);
  m_pReactorDb.release();
  // The views hold the grips they were given.
  if (layoutHelper())
    for (auto& r : entityRecords)
      removeGripFromViews(r.second.drawable, true);
  m_pLayoutHelper.release();
}

// The class check comes before any member is set, so a wrong helper throws and leaves the manager
// as it was. layoutHelper() relies on this check for its static_cast. A null helper is accepted,
// and the view methods then have nothing to work on.
void OdExGripManager::attachHost(OdRxObject* pLayoutHelper, OdGsModel* pModel, OdDbCommandContext* pContext,
                                 SelectionGetter getter)
{
  if (pLayoutHelper && !pLayoutHelper->isKindOf(OdGsLayoutHelper::desc()))
    throw OdError_NotThatKindOfClass(pLayoutHelper->isA(), OdGsLayoutHelper::desc());
  m_pLayoutHelper = pLayoutHelper;
  // Stays null for a helper that is not a paper layout; addGripToViews chooses between one view
  // and all views by it.
  m_pPaperHelper = dynamic_cast<OdGsPaperLayoutHelper*>(layoutHelper());
  m_pModel = pModel;
  m_pContext = pContext;
  m_getter = std::move(getter);
  OdDbDatabase* pDb = pContext ? pContext->database() : nullptr;
  if (pDb)
  {
    // Must follow the assignment of m_pContext, because setSuspended takes the database to watch
    // from it.
    setSuspended(false);
    if (OdDbHostAppServices* pSvc = pDb->appServices())
    {
      gripSize = boundedGripSize(pSvc->getGRIPSIZE());
      gripObjectLimit = std::max(0, int(pSvc->getGRIPOBJLIMIT()));
      warmColor.setColorIndex(pSvc->getGRIPCOLOR());
      hoverColor.setColorIndex(pSvc->getGRIPHOVER());
      hotColor.setColorIndex(pSvc->getGRIPHOT());
    }
  }
  m_command.manager = this;
}

void OdExGripManager::detachHost()
{
  if (!m_pContext.isNull())
  {
    setSuspended(true);
    m_pContext.release();
  }
  m_pLayoutHelper.release();
  m_pPaperHelper = nullptr;
  m_pModel = nullptr;
  m_selectionIndex.release();
}

// Adds or removes the database reactor as the flag changes; a call with the current value does
// nothing. With no database the flag still turns false, but no reactor is added.
void OdExGripManager::setSuspended(bool value)
{
  if (value == suspended)
    return;
  suspended = value;
  if (value && !m_pReactorDb.isNull())
  {
    // m_pReactorDb remembers the database the reactor was added to, so it is taken off that same
    // one whatever the context now returns.
    m_pReactorDb->removeReactor(&m_reactor);
    m_pReactorDb.release();
  }
  else if (!value && m_pReactorDb.isNull())
  {
    OdDbDatabase* pDb = m_pContext.isNull() ? nullptr : m_pContext->database();
    if (pDb)
    {
      pDb->addReactor(&m_reactor);
      m_pReactorDb = pDb;
    }
  }
}

OdGsLayoutHelper* OdExGripManager::layoutHelper() const
{
  return static_cast<OdGsLayoutHelper*>(m_pLayoutHelper.get());
}

// The drags go in with a null model, unlike the grips, which addGripToViews adds with m_pModel.
// removeDrawables must run on the same view while drags still holds the same records.
int OdExGripManager::addDrawables(OdGsView* pView)
{
  for (const OdExGripDragPtr& d : drags)
    pView->add(d, nullptr);
  return int(drags.size());
}

void OdExGripManager::removeDrawables(OdGsView* pView)
{
  for (const OdExGripDragPtr& d : drags)
    pView->erase(d);
}

// With a model only this drawable is marked as changed; without one the whole layout is
// invalidated, since nothing finer can be told what to redraw.
void OdExGripManager::refreshDrawable(OdGiDrawable* pDrawable)
{
  if (m_pModel)
    m_pModel->onModified(pDrawable, (OdGiDrawable*)nullptr);
  else if (OdGsLayoutHelper* pHelper = layoutHelper())
    pHelper->invalidate();
}

// Gives null when the object is not an entity, declines to be cloned for dragging, or fails to
// clone. The caller must therefore cope with a drag that has no clone.
OdGiDrawablePtr OdExGripManager::makeDragClone(const OdDbObjectId& id)
{
  OdDbEntityPtr pEnt = OdDbEntity::cast(id.openObject());
  if (pEnt.isNull() || !pEnt->cloneMeForDragging())
    return OdGiDrawablePtr();
  OdDbEntityPtr pClone = OdDbEntity::cast(pEnt->clone());
  if (pClone.isNull())
    return OdGiDrawablePtr();
  // Comes before setPropertiesFrom so that setting up the temporary copy leaves nothing in the
  // undo record.
  pClone->disableUndoRecording(true);
  pClone->setPropertiesFrom(pEnt, false);
  return OdGiDrawablePtr(pClone.get());
}

// A write request that yields no object falls back to opening for read, so a non-null result does
// not prove that the entity can be written. Null and erased ids give null.
OdGiDrawablePtr OdExGripManager::openEntity(const OdDbObjectId& id, bool forWrite)
{
  if (id.isNull() || id.isErased())
    return OdGiDrawablePtr();
  OdDbObjectPtr pObj = forWrite ? id.openObject(OdDb::kForWrite) : OdDbObjectPtr();
  if (pObj.isNull())
    pObj = id.openObject();
  return OdGiDrawablePtr(dynamic_cast<OdGiDrawable*>(pObj.get()));
}

// Like the other grip forwarders below, this returns eNotApplicable for null or for a drawable
// that is not an entity; the status setters do nothing in that case.
OdResult OdExGripManager::gripDataAtSubentPath(OdGiDrawable* pObj, const OdDbFullSubentPath& path,
                                               OdDbGripDataPtrArray& grips, double pixelSize, int size,
                                               const OdGeVector3d& viewDir, OdUInt32 flags)
{
  OdDbEntity* pEnt = asEntity(pObj);
  return pEnt ? pEnt->getGripPointsAtSubentPath(path, grips, pixelSize, size, viewDir, flags) : eNotApplicable;
}

OdResult OdExGripManager::gripPointsOf(OdGiDrawable* pObj, OdGePoint3dArray& points)
{
  OdDbEntity* pEnt = asEntity(pObj);
  return pEnt ? pEnt->getGripPoints(points) : eNotApplicable;
}

OdResult OdExGripManager::gripDataOf(OdGiDrawable* pObj, OdDbGripDataPtrArray& grips, double pixelSize, int size,
                                     const OdGeVector3d& viewDir, int flags)
{
  OdDbEntity* pEnt = asEntity(pObj);
  return pEnt ? pEnt->getGripPoints(grips, pixelSize, size, viewDir, flags) : eNotApplicable;
}

OdResult OdExGripManager::moveGripsAtSubentPaths(OdGiDrawable* pObj, const OdDbFullSubentPathArray& paths,
                                                 const OdDbVoidPtrArray& appData, const OdGeVector3d& offset,
                                                 OdUInt32 flags)
{
  OdDbEntity* pEnt = asEntity(pObj);
  return pEnt ? pEnt->moveGripPointsAtSubentPaths(paths, appData, offset, flags) : eNotApplicable;
}

OdResult OdExGripManager::moveGripsByIndex(OdGiDrawable* pObj, const OdIntArray& indices, const OdGeVector3d& offset)
{
  OdDbEntity* pEnt = asEntity(pObj);
  return pEnt ? pEnt->moveGripPointsAt(indices, offset) : eNotApplicable;
}

OdResult OdExGripManager::moveGripsByAppData(OdGiDrawable* pObj, const OdDbVoidPtrArray& appData,
                                             const OdGeVector3d& offset, int flags)
{
  OdDbEntity* pEnt = asEntity(pObj);
  return pEnt ? pEnt->moveGripPointsAt(appData, offset, flags) : eNotApplicable;
}

void OdExGripManager::setSubentGripStatus(OdGiDrawable* pObj, OdDb::GripStat status, const OdDbFullSubentPath& path)
{
  if (OdDbEntity* pEnt = asEntity(pObj))
    pEnt->subentGripStatus(status, path);
}

void OdExGripManager::setGripStatus(OdGiDrawable* pObj, OdDb::GripStat status)
{
  if (OdDbEntity* pEnt = asEntity(pObj))
    pEnt->gripStatus(status);
}

void OdExGripManager::setDragStatus(OdGiDrawable* pObj, OdDb::DragStat status)
{
  if (OdDbEntity* pEnt = asEntity(pObj))
    pEnt->dragStatus(status);
}

bool OdExGripManager::entityFlagOf(OdGiDrawable*) { return true; }

// Only devices that list the DrawDragging property are told; for others this is silently a no-op.
// beginDragDisplay and endDragDisplay must be paired, or the device keeps the setting.
void OdExGripManager::setDeviceDragging(bool value)
{
  OdGsLayoutHelper* pHelper = layoutHelper();
  if (!pHelper)
    return;
  OdRxDictionaryPtr props = pHelper->properties();
  if (props.isNull() || !props->has(OD_T("DrawDragging")))
    return;
  OdRxVariantValue v;
  v->setBool(value);
  props->putAt(OD_T("DrawDragging"), v.get());
}

void OdExGripManager::beginDragDisplay() { setDeviceDragging(true); }
void OdExGripManager::endDragDisplay() { setDeviceDragging(false); }

// In a paper layout the grip goes to a single view: that of the active viewport, or the first
// layout view if that gives none. Otherwise it goes to each view of the helper.
void OdExGripManager::addGripToViews(OdGiDrawable* pGrip, bool)
{
  OdGsLayoutHelper* pHelper = layoutHelper();
  if (!pHelper)
    return;
  if (OdGsPaperLayoutHelper* pPaper = m_pPaperHelper)
  {
    OdGsView* pView = nullptr;
    OdDbDatabase* pDb = m_pContext ? m_pContext->database() : nullptr;
    if (pDb)
    {
      OdDbObjectPtr pVp = pDb->activeViewportId().openObject();
      if (!pVp.isNull())
      {
        OdDbAbstractViewportDataPtr pData = OdDbAbstractViewportData::cast(pVp);
        // An active viewport object without viewport data cannot name its view, so this throws
        // instead of picking another one.
        if (pData.isNull())
          throw OdError_NotThatKindOfClass(pVp->isA(), OdDbAbstractViewportData::desc());
        pView = pData->gsView(pVp);
      }
    }
    if (!pView && !pPaper->layoutViews().empty())
      pView = pPaper->layoutViews().front();
    // Only that view shows them (a rebuilt entity's may be in another).
    for (int i = 0; i < pHelper->numViews(); ++i)
      if (pHelper->viewAt(i) != pView)
        pHelper->viewAt(i)->erase(pGrip);
    if (pView)
      pView->add(pGrip, m_pModel);
    return;
  }
  for (int i = 0; i < pHelper->numViews(); ++i)
    pHelper->viewAt(i)->add(pGrip, m_pModel);
}

// Asks each view in turn, because nothing here records which of them was given the grip.
void OdExGripManager::removeGripFromViews(OdGiDrawable* pGrip, bool)
{
  OdGsLayoutHelper* pHelper = layoutHelper();
  if (!pHelper)
    return;
  for (int i = 0; i < pHelper->numViews(); ++i)
    pHelper->viewAt(i)->erase(pGrip);
}

OdGsView* OdExGripManager::currentView() const
{
  OdGsLayoutHelper* pHelper = layoutHelper();
  return pHelper ? pHelper->activeView() : nullptr;
}

OdDbObjectId OdExGripManager::currentViewportId() const
{
  OdGsView* pView = currentView();
  if (!pView)
    return OdDbObjectId();
  return OdDbObjectId(pView->clientViewInfo().viewportObjectId);
}

OdDbSelectionSetPtr OdExGripManager::currentSelection()
{
  if (!m_getter)
    return OdDbSelectionSetPtr();
  return m_getter(m_pContext.get());
}

// The unit vector runs from the target towards the viewer: position (0,0,10) with target (0,0,0)
// gives (0,0,1). Without an active view it throws, so callers need one first.
OdGeVector3d OdExGripManager::viewDirection() const
{
  OdGsView* pView = currentView();
  if (!pView)
    throw OdError(OdResult(418));
  return (pView->position() - pView->target()).normal();
}

double OdExGripManager::pixelWorldSize() const
{
  OdGsView* pView = currentView();
  if (!pView)
    throw OdError(OdResult(418));
  OdGePoint2d ll, ur;
  pView->getViewport(ll, ur);
  OdGsDCRect rect;
  pView->getViewport(rect);
  const double size = double(boundedGripSize(gripSize));
  // Pixels per unit of field width. A view across the full width (0 to 1) of a 1000 pixel device
  // with a field 500 wide gives 2; at grip size 10, a is then 5, and a length-preserving matrix
  // yields 5 / 10 = 0.5 units per pixel.
  const double pixels = std::fabs((ur.x - ll.x) * double(rect.m_max.x - rect.m_min.x) / pView->fieldWidth());
  // Written as a negated comparison so that NaN is caught along with zero; an infinite value, as
  // from a zero field width, is caught by the second test.
  if (!(pixels > 0) || !std::isfinite(pixels))
    return 1.0;
  const double a = size / pixels;
  return (pView->viewingMatrix() * OdGeVector3d(a, 0, 0)).length() / size;
}

// Finds where the line of sight through the point meets a plane that passes through base and is
// parallel to the UCS axes. The UCS origin is read but plays no part, so a stretch stays at the
// height of its base point.
OdGePoint3d OdExGripManager::projectToUcsPlane(const OdGePoint3d& point, const OdGePoint3d& base)
{
  OdDbObjectPtr pVp = currentViewportId().safeOpenObject();
  OdDbAbstractViewportDataPtr pData = OdDbAbstractViewportData::cast(pVp);
  if (pData.isNull())
    throw OdError_NotThatKindOfClass(pVp->isA(), OdDbAbstractViewportData::desc());
  OdGePoint3d origin;
  OdGeVector3d xAxis, yAxis;
  pData->getUcs(pVp, origin, xAxis, yAxis);
  const OdGePlane plane(base, xAxis, yAxis);
  OdGeLine3d line;
  OdGsView* pView = pData->gsView(pVp);
  if (!pView)
    pView = currentView();
  if (pData->isPerspective(pVp) && pView)
  {
    OdGePoint3d eye = pView->position();
    // The eye is placed along the view direction at a distance taken from the field diagonal and
    // lens length, not at the stored position. A 30 by 40 field has diagonal 50, so lens length 42
    // puts it 50 from the target and 84 puts it 100 away.
    if (pView->isPerspective())
      eye = pView->target() + (pView->position() - pView->target()).normal() *
                                std::sqrt(pView->fieldWidth() * pView->fieldWidth() +
                                          pView->fieldHeight() * pView->fieldHeight()) *
                                pView->lensLength() / 42.0;
    line.set(eye, point - eye);
  }
  else
    line.set(point, viewDirection());
  OdGePoint3d result;
  if (plane.intersectWith(line, result))
    return result;
  // A line of sight parallel to the plane never meets it, as when the plane is seen edge on. The
  // point is then dropped along the plane's normal, and base is the last resort.
  line.set(point, xAxis.crossProduct(yAxis));
  if (plane.intersectWith(line, result))
    return result;
  return base;
}

// ---- Press and stretch

OdExGripData* OdExGripManager::rightClickGrip(const OdExGripDataPtrArray& hotGrips)
{
  // The first match in array order wins. A grip needs a handler and the flag, and must not be
  // shared.
  for (const OdExGripDataPtr& g : hotGrips)
    if (!g->gripData.isNull() && g->gripData->rtClk() && (g->gripData->bitFlags() & OdDbGripData::kMapGripHotToRtClk) &&
        !g->shared)
      return g.get();
  return nullptr;
}

// The two arrays need not match in length: three hot grips with data on two entities give three
// data entries and two entities.
void OdExGripManager::rightClickArguments(const OdExGripDataPtrArray& hotGrips, OdDbGripDataArray& data,
                                          OdDbStubPtrArray& entities)
{
  for (const OdExGripDataPtr& g : hotGrips)
  {
    if (!g->gripData.isNull())
      data.append(*g->gripData);
    if (!entities.contains(g->entityStub()))
      entities.append(g->entityStub());
  }
}

bool OdExGripManager::offerRightClickHandler(const OdExGripDataPtrArray& hotGrips)
{
  OdExGripData* pGrip = rightClickGrip(hotGrips);
  if (!pGrip)
    return false;
  OdDbGripDataArray data;
  OdDbStubPtrArray ents;
  rightClickArguments(hotGrips, data, ents);
  OdString menuName;
  ODHMENU menu = nullptr;
  ContextMenuItemIndexPtr cb = nullptr;
  pGrip->gripData->rtClk()(data, ents, menuName, menu, cb);
  return false;
}

// Returns false when the base class does not take the press or no grip is hot afterwards. A shift
// press, or one that hits no grip, ends here as true without starting a drag.
bool OdExGripManager::pressAt(int x, int y, bool shift)
{
  try
  {
    if (!OdBaseGripManager::pressAt(x, y, shift))
      return false;
    if (shift)
      return true;
    OdExGripDataPtrArray keys;
    gripsAtScreenPoint(x, y, keys);
    if (keys.isEmpty())
      return true;
    OdExGripDataPtrArray hot;
    gripsWithStatus(kGripHot, hot);
    if (hot.isEmpty())
      return false;
    offerRightClickHandler(hot);
    // The status marks which grips take part, and the loop below picks entities by it, so it must
    // be set before the drags are made.
    for (const OdExGripDataPtr& g : hot)
      g->status = kGripDragImage;
    for (auto& r : entityRecords)
    {
      const bool whole = std::any_of(r.second.grips.begin(), r.second.grips.end(),
                                     [](const OdExGripDataPtr& g) { return g->status == kGripDragImage; });
      // One hot grip of the entity itself is enough for a drag of the whole entity, and its
      // subentity sets are then not looked at. An entity thus adds at most one drag.
      if (whole)
      {
        drags.append(OdExGripDrag::makeEntityDrag(r.first, this));
        continue;
      }
      for (const SubentGripSet& s : r.second.subentSets)
        if (std::any_of(s.grips.begin(), s.grips.end(),
                        [](const OdExGripDataPtr& g) { return g->status == kGripDragImage; }))
        {
          drags.append(OdExGripDrag::makeSubentDrag(s.path, this));
          break;
        }
    }
    for (const OdExGripDragPtr& d : drags)
    {
      d->beginEntityDrag();
      d->refreshClone();
    }
    // The stretch is measured from the grip under the cursor, not from the first hot one, unless
    // that grip's data supplies another base point. lastPoint keeps the grip's own position either
    // way.
    basePoint = lastPoint = keys.first()->point;
    if (!keys.first()->gripData.isNull() && keys.first()->gripData->alternateBasePoint())
      basePoint = *keys.first()->gripData->alternateBasePoint();
    // Opened before the command runs, so that undo takes back the stretch separately from earlier
    // work.
    if (m_pContext && m_pContext->database())
      m_pContext->database()->startUndoRecord();
    try
    {
      if (m_pContext)
        odedRegCmds()->executeCommand(&m_command, m_pContext.get());
    }
    catch (...)
    {
      for (const OdExGripDataPtr& g : hot)
        g->status = kGripWarm;
      throw;
    }
    // hot holds smart pointers, so these grips still exist even though runStretch may have rebuilt
    // the entity's records meanwhile.
    for (const OdExGripDataPtr& g : hot)
      g->status = kGripWarm;
    return true;
  }
  catch (const OdError& e)
  {
    reportError("grips", e.description());
    return true;
  }
}

OdString OdExGripManager::OdExGripCommand::groupName() const { return OD_T("EDIT"); }
OdString OdExGripManager::OdExGripCommand::globalName() const { return OD_T("GROUP_STRETCH"); }

void OdExGripManager::OdExGripCommand::execute(OdEdCommandContext*)
{
  if (manager)
    manager->runStretch();
}

void OdExGripManager::runStretch()
{
  // Whatever ends the command, no drag is left behind.
  bool applied = false;
  // Covers each return and exception below. Unless applied is set, the drags are aborted before
  // being dropped, so cancel, eXit and a failed move all end alike.
  struct DragGuard
  {
    OdExGripManager* m;
    bool& applied;
    ~DragGuard()
    {
      if (!applied)
        for (const OdExGripDragPtr& d : m->drags)
          d->abortEntityDrag();
      m->drags.clear();
    }
  } guard{this, applied};

  OdDbUserIO* pIO = m_pContext ? m_pContext->dbUserIO() : nullptr;
  if (!pIO)
    return;
  OdGePoint3d point;
  for (;;)
  {
    try
    {
      // The manager is passed as the tracker, which lets the prompt show the drags through
      // addDrawables while the point is being chosen.
      point = pIO->getPoint(OD_T("Specify stretch point or [Base point/Copy/Undo/eXit]:"), 3, &basePoint,
                            OD_T("Base Copy Undo eXit"), this);
      break;
    }
    catch (const OdEdCancel&)
    {
      return;
    }
    catch (const OdEdKeyword& kw)
    {
      // Base replaces the base point and prompts again, so the later offset starts from the new
      // point. Cancelling that inner prompt ends the whole stretch.
      if (kw.keyword() == OD_T("Base"))
      {
        try
        {
          basePoint = pIO->getPoint(OD_T("Specify base point:"), 0, &basePoint);
        }
        catch (const OdEdCancel&)
        {
          return;
        }
        continue;
      }
      if (kw.keyword() == OD_T("eXit"))
        return;
      // Reached by Copy and Undo, which the prompt lists; the loop then asks for the point again.
      pIO->putString(OdString(kw.keyword()) + OD_T(" is not available."));
    }
  }
  const OdGePoint3d target = projectToUcsPlane(point, basePoint);
  {
    // Each entity moves once: a follower moved by what it follows is not moved again.
    OdDbTransformOnceScope once(drags.isEmpty() ? nullptr : drags.first()->draggedEntityId().database());
    for (const OdExGripDragPtr& d : drags)
      d->applyMove(target);
  }
  // Set only once every applyMove has returned. If one throws, the guard still aborts all drags,
  // including those already moved.
  applied = true;
  for (const OdExGripDragPtr& d : drags)
  {
    d->endEntityDrag();
  }
  // The ids are read out first because the drags are released before the grips are rebuilt, and
  // draggedEntityId needs a live drag.
  std::vector<OdDbObjectId> ids;
  for (const OdExGripDragPtr& d : drags)
    ids.push_back(d->draggedEntityId());
  drags.clear();
  for (const OdDbObjectId& id : ids)
    rebuildEntityGrips(id);
  settleModified();
  resolveSharedGrips();
}

// Asks for a point only if useLastPoint is false or points is empty. An empty path means that
// nothing was hit in either selection pass.
OdDbFullSubentPath pickSubentPath(OdDbUserIO* pIO, OdDbDatabase* pDb, const OdString& prompt,
                                  const OdGePoint3dArray& points, bool useLastPoint)
{
  OdGePoint3d point;
  if (useLastPoint && !points.isEmpty())
    point = points.last();
  else
    point = pIO->getPoint(prompt, 0, nullptr);
  OdDbSelectionSetPtr pSet = OdDbSelectionSet::select(pDb->activeViewportId(), 1, &point, OdDbVisualSelection::kPick,
                                                      OdDbVisualSelection::SubentSelectionMode(3));
  OdDbSelectionSetIteratorPtr it = pSet->newIterator();
  if (it->done())
  {
    pSet = OdDbSelectionSet::select(pDb->activeViewportId(), 1, &point, OdDbVisualSelection::kPick,
                                    OdDbVisualSelection::SubentSelectionMode(2));
    it = pSet->newIterator();
  }
  if (it->done())
    return OdDbFullSubentPath();
  // The last subentity of the first object is taken: with a count of 3, index 2. The test for zero
  // must come first, since n is unsigned and n - 1 would wrap. With no subentity the path names
  // the whole object with a null subentity type.
  const OdUInt32 n = it->subentCount();
  OdDbFullSubentPath path;
  if (n > 0 && it->getSubentity(n - 1, path))
    return path;
  return OdDbFullSubentPath(it->objectId(), OdDb::kNullSubentType, 0);
}
