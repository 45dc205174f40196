#include "kvnSitePropSource.h"

#include "CBillOfMaterials.h"
#include "OdPropContext.h"
#include "kvnIndexedPropKeys.h"

#include <QObject>

const OdString& kvnSitePropSource::getDisplayName() const
{
  return getPageDisplayName(kvnTerrainTr(QObject::tr(m_objectName)), m_displayName, getPageId());
}

void kvnBomPageProperties(OdPropContext& root, const CBillOfMaterials& bom, OdDbDatabase* pDb, const OdString& prefix)
{
  OdPropContext bill = root.addCategory(OD_T("BillOfMaterials"));
  bill.setVisibleName(kvnTerrainTr(QObject::tr("Bill of Materials")));
  bill.attr(OD_T("Merge"), OD_T("true")).setExpandable(true).setExpanded(false);
  bill.addProperty(makePropKey(prefix, OD_T("BOM_ID"), OD_T('0')), bom.getId(), OD_T("string"))
    .setVisibleName(kvnTerrainTr(QObject::tr("ID")))
    .setEnabled(false);
  bill.addProperty(makePropKey(prefix, OD_T("BOM_SHOW"), OD_T('0')), bom.isShown() ? OD_T("true") : OD_T("false"),
        OD_T("bool"))
    .setVisibleName(kvnTerrainTr(QObject::tr("Add to bill of materials")));
  bom.fillProperties(pDb, prefix, bill);
}
