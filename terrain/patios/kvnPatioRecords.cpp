#include "kvnPatioRecords.h"

#include "kvnSiteEntityIfcData.h"

#include "kvnFieldEntityUnitTransform.h"

#include "OdDbFiler.h"

#include <QObject>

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

kvnPatiosIfcData::kvnPatiosIfcData(const OdString& kind)
  : GlobalId(OdDAI::CompressedGUID::generate()), Name(kind), Description(OdString::fromQString(QObject::tr("N/A"))),
    ObjectType(OD_T("Custom") + kind), Tag(OD_T("KVNCUSTOM") + OdString(kind).makeUpper())
{
}

void kvnPatiosIfcData::dwgOutFields(OdDbDwgFiler* filer) const
{
  kvnDwgOutIfcIdentity(filer, GlobalId.c_str(), Name, Description, ObjectType, Tag);
}

void kvnPatiosIfcData::dwgInFields(OdDbDwgFiler* filer)
{
  const OdString guid = kvnDwgInIfcIdentity(filer, Name, Description, ObjectType, Tag);
  GlobalId = guid.toUtf8().c_str();
  // A copy inside its drawing is another element of the IFC model.
  if (!GlobalId.isValid() || filer->filerType() == OdDb::kDeepCloneFiler)
    GlobalId = OdDAI::CompressedGUID::generate();
}
