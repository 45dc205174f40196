#include "kvnPatioRecords.h"

#include "kvnSiteEntityIfcData.h"

#include "kvnFieldEntityUnitTransform.h"

#include "OdDbFiler.h"

#include <QObject>

#include <cmath>

patioEdge::patioEdge(OdDbDatabase* pDb)
  : toOffsetZ(kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.0)),
    toOffsetP(kvnFieldEntityUnitTransform::getDefaultDistance(pDb, 1.5))
{
}

bool patioEdge::operator==(const patioEdge& o) const
{
  return EdgeType == o.EdgeType && StartParam == o.StartParam && EndParam == o.EndParam &&
         toLinearIn == o.toLinearIn && toLinearOut == o.toLinearOut && toTransactionIn == o.toTransactionIn &&
         toTransactionOut == o.toTransactionOut && toOffsetZ == o.toOffsetZ && toOffsetP == o.toOffsetP;
}

bool patioEdge::isFinite() const
{
  for (double v : {StartParam, EndParam, toLinearIn, toLinearOut, toTransactionIn, toTransactionOut, toOffsetZ, toOffsetP})
    if (!std::isfinite(v))
      return false;
  return true;
}

void patioEdge::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrInt8(OdInt8(EdgeType & 0xFF));
  for (double v : {StartParam, EndParam, toLinearIn, toLinearOut, toTransactionIn, toTransactionOut, toOffsetZ, toOffsetP})
    filer->wrDouble(v);
}

void patioEdge::dwgInFields(OdDbDwgFiler* filer)
{
  EdgeType = filer->rdInt8();
  for (double* v : {&StartParam, &EndParam, &toLinearIn, &toLinearOut, &toTransactionIn, &toTransactionOut, &toOffsetZ,
                    &toOffsetP})
    *v = filer->rdDouble();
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
