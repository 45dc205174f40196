#include "kvnDbFillSpline.h"

#include "kvnDbBorder.h"
#include "kvnObjectsLegend.h"

#include "OdDbDatabase.h"
#include "OdDbFiler.h"

kvnDbFillSpline::kvnDbFillSpline() { setModifyInterface(&m_modifyInterface); }

kvnDbFillSpline::~kvnDbFillSpline()
{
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

bool kvnDbFillSpline::subWorldDraw(OdGiWorldDraw* draw) const
{
  pathData().worldDraw(draw);
  return kvnTerrainXSplineParent::subWorldDraw(draw);
}

OdResult kvnDbFillSpline::subErase(bool erasing)
{
  if (erasing)
  {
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
