#include "kvnSiteEntityIfcData.h"

#include "OdDAI.h"
#include "OdDbFiler.h"
#include "kvnTerrainPages.h"

#include <QObject>

kvnSiteEntityIfcData::kvnSiteEntityIfcData(const OdString& name, const OdString& objectType, const OdString& tag)
  : guid(OdDAI::CompressedGUID::generate().text()), name(name), description(kvnTerrainTr(QObject::tr("N/A"))),
    objectType(objectType), tag(tag)
{
}

void kvnSiteEntityIfcData::dwgOutFields(OdDbDwgFiler* filer) const
{
  filer->wrInt32(kRecordMark);
  filer->wrString(OdString(guid.c_str()));
  filer->wrString(name);
  filer->wrString(description);
  filer->wrString(objectType);
  filer->wrString(tag);
}

void kvnSiteEntityIfcData::dwgInFields(OdDbDwgFiler* filer)
{
  filer->rdInt32();
  guid = OdAnsiString(filer->rdString().toUtf8().c_str());
  name = filer->rdString();
  description = filer->rdString();
  objectType = filer->rdString();
  tag = filer->rdString();
}
