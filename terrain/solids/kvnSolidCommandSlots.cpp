/*
 * Shows the parameter panel of a solid-placing command and manages its material slots. renewSlots
 * has to run before the Materials tab can appear or saveSlots can store anything, because both do
 * nothing while the collector or its material manager is absent.
 */
#include "kvnSolidCommandSlots.h"

#include "kvnFieldEntityUnitTransform.h"
#include "kvnMaterialUICollector.h"
#include "kvnOCMaterialManager.h"
#include "kvnTerrainPages.h"

#include <QObject>

bool kvnSolidCommandSlots::getPropertyValues(OdPropContext& root) const
{
  if (getDatabase().isNull())
    return false;
  OdPropContext params = root.addCategory(panelCategory());
  params.attr(OD_T("expandable"), OD_T("true")).setVisibleName(kvnTerrainTr(QObject::tr("Parameters")));
  addPanelRows(params);
  // The tab goes on root, not on params, so it stands beside the "Parameters" category.
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    kvnMaterialTabProperties(m_pMaterialCollector.get(), root, false, false);
  return true;
}

bool kvnSolidCommandSlots::knownUnit(int unit)
{
  if (unit < OdDb::kUnitsUndefined || unit > OdDb::kUnitsMax)
    return false;
  const auto u = static_cast<OdDb::UnitsValue>(unit);
  // A factor of 1.0 counts as no factor, so metres, whose true factor is 1.0, have to be let
  // through by name.
  return u == OdDb::kUnitsMeters || kvnFieldEntityUnitTransform::getAbsoluteValue(u) != 1.0;
}

void kvnSolidCommandSlots::renewSlots(OdDbDatabase* pDb)
{
  kvnRenewMaterialCollector(m_pMaterialCollector, m_pMaterialCollectorDb, pDb);
  // A collector that already has a manager keeps it, and with it the materials chosen in earlier
  // runs.
  if (!m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->setMaterialManager(newMaterialManager(pDb), OdDbObjectId());
}

void kvnSolidCommandSlots::saveSlots() const
{
  if (m_pMaterialCollector && m_pMaterialCollector->hasMaterialManager())
    m_pMaterialCollector->materialManager()->saveMaterialsToIni();
}
