/*
 * Files an identity as six items in one fixed order, so the writing and the reading function must
 * change together; the struct's methods only pass its fields to them.
 */
#include "kvnSiteEntityIfcData.h"

#include "OdDAI.h"
#include "OdDbFiler.h"
#include "kvnTerrainPages.h"

#include <QObject>

const OdString& kvnSiteNotAvailableText()
{
  // Set at the first call and kept from then on, so the returned reference stays valid.
  static const OdString text = kvnTerrainTr(QObject::tr("N/A"));
  return text;
}

// A record about to be read gets a fresh GUID too, which dwgInFields then replaces.
kvnSiteEntityIfcData::kvnSiteEntityIfcData(const OdString& name, const OdString& objectType, const OdString& tag)
  : guid(OdDAI::CompressedGUID::generate().text()), name(name), description(kvnTerrainTr(QObject::tr("N/A"))),
    objectType(objectType), tag(tag)
{
}

void kvnDwgOutIfcIdentity(OdDbDwgFiler* filer, const char* guid, const OdString& name, const OdString& description,
                          const OdString& objectType, const OdString& tag)
{
  filer->wrInt32(kvnSiteEntityIfcData::kRecordMark);
  filer->wrString(OdString(guid));
  filer->wrString(name);
  filer->wrString(description);
  filer->wrString(objectType);
  filer->wrString(tag);
}

OdString kvnDwgInIfcIdentity(OdDbDwgFiler* filer, OdString& name, OdString& description, OdString& objectType,
                             OdString& tag)
{
  // The value is dropped, but the read must stay: without it the strings would be read from the
  // wrong position.
  filer->rdInt32();
  const OdString guid = filer->rdString();
  name = filer->rdString();
  description = filer->rdString();
  objectType = filer->rdString();
  tag = filer->rdString();
  return guid;
}

void kvnSiteEntityIfcData::dwgOutFields(OdDbDwgFiler* filer) const
{
  kvnDwgOutIfcIdentity(filer, guid.c_str(), name, description, objectType, tag);
}

void kvnSiteEntityIfcData::dwgInFields(OdDbDwgFiler* filer)
{
  guid = OdAnsiString(kvnDwgInIfcIdentity(filer, name, description, objectType, tag).toUtf8().c_str());
}
