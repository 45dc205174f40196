// The curb's BIM and IFC project members: its BIM wall identity and one
// building element proxy "Curb".
#include "kvnDbCurb.h"

#include "kvnSiteBimProduct.h"
#include "kvnTerrainPages.h"

#include <QObject>

void kvnDbCurb::setOwnerId(OdDbObjectId ownerId)
{
  if (!ifcTakeOwner(ownerId))
    return;
  kvnTerrainXSplineParent::setOwnerId(ownerId);
  kvnRegisterSiteBimProduct(*this, *this, ownerId, kvnTerrainTr(QObject::tr("Curb")));
  ifcOwnerChanged(ownerId);
}

kvnSiteEntityIfcMembers::Texts kvnDbCurb::ifcTexts() const
{
  const kvnSiteEntityIfcData& d = *m_ifc;
  return Texts{ d.guid, d.name, d.description, d.objectType, d.tag };
}
