#include "kvnPatioRecords.h"

#include "kvnSiteEntityIfcData.h"

#include "kvnFieldEntityUnitTransform.h"

#include "OdDAI.h"
#include "OdDbFiler.h"

patioEdge::patioEdge(OdDbDatabase* pDb)
  : kvnSiteTerrainEdgeRuns(0.1, 0.5, kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.0),
                           kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.5))
{
}

bool patioEdge::operator==(const patioEdge& o) const
{
  return EdgeType == o.EdgeType && sameRuns(o);
}

void patioEdge::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrInt8(OdInt8(EdgeType & 0xFF));
  dwgOutRuns(filer);
}

void patioEdge::dwgInFields(OdDbDwgFiler* filer)
{
  EdgeType = filer->rdInt8();
  dwgInRuns(filer);
}

std::shared_ptr<kvnSiteEntityIfcData> kvnPatiosIfcRecord(const OdString& kind)
{
  return std::make_shared<kvnSiteEntityIfcData>(kind, OD_T("Custom") + kind, OD_T("KVNCUSTOM") + OdString(kind).makeUpper());
}

void kvnPatiosReadIfcRecord(kvnSiteEntityIfcData& data, OdDbDwgFiler* filer)
{
  data.dwgInFields(filer);
  OdDAI::CompressedGUID filed;
  filed = data.guid;
  if (!filed.isValid() || filer->filerType() == OdDb::kDeepCloneFiler)
    data.guid = OdDAI::CompressedGUID::generate().text();
}
