/*
 * Wraps what a derived fill supplies, the reading of its own record and the layout of its copies,
 * in steps that fills share. A read stops at the first failing stage, and a layout runs through
 * runBuild, where m_building blocks a second one. A close compares the spline with the last
 * snapshot to decide on a rebuild.
 */
#include "kvnDbFillSpline.h"

#include "kvnDbBorder.h"
#include "kvnObjectsLegend.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"
#include "OdError.h"

#include <Standard_Failure.hxx>

#include <exception>

kvnDbFillSpline::kvnDbFillSpline() { setModifyInterface(&m_modifyInterface); }

kvnDbFillSpline::~kvnDbFillSpline()
{
  // Another hook may have been set since; only the fill's own is detached here.
  if (modifyInterface() == &m_modifyInterface)
    setModifyInterface(nullptr);
}

OdResult kvnDbFillSpline::readFillRecord(OdDbDwgFiler* filer, const std::function<OdResult()>& readOwn)
{
  assertWriteEnabled();
  const OdResult base = readFillSplineFields(this, filer);
  if (base != eOk)
    return base;
  const OdResult own = readFillGuarded(readOwn);
  if (own != eOk)
    return own;
  return filer->filerStatus();
}

void kvnDbFillSpline::runBuild(const char* subject, const std::function<void()>& layout)
{
  assertWriteEnabled();
  if (m_building)
    return;
  m_building = true;
  ++m_buildCount;
  try
  {
    layout();
  }
  catch (const OdError& e)
  {
    qWarning("%s could not be laid out: %s", subject, qPrintable(e.description().toQString()));
  }
  catch (const Standard_Failure& e)
  {
    qWarning("%s could not be laid out: %s", subject, e.GetMessageString());
  }
  catch (const std::exception& e)
  {
    qWarning("%s could not be laid out: %s", subject, e.what());
  }
  // Also reached after a caught exception, so a failed layout does not block the next build.
  m_building = false;
}

bool kvnDbFillSpline::subWorldDraw(OdGiWorldDraw* draw) const
{
  pathData().worldDraw(draw);
  return kvnTerrainXSplineParent::subWorldDraw(draw);
}

OdResult kvnDbFillSpline::subErase(bool erasing)
{
  if (erasing)
  {
    // Detached first, so the hook is gone before the copies and then the spline are erased.
    setModifyInterface(nullptr);
    if (OdDbDatabase* pDb = database())
      kvnDbBorder::StaticRemoveFromUpdateList(pDb, objectId());
    erasePlacements();
    kvnObjectsLegend::updateMainLegendId(database());
  }
  return kvnTerrainXSplineParent::subErase(erasing);
}

OdResult kvnDbFillSpline::subClose()
{
  const OdResult res = kvnTerrainXSplineParent::subClose();
  closing();
  if (fillMayRebuildAtClose(this) && !m_building && splineChanged())
    triggerRebuild();
  return res;
}
