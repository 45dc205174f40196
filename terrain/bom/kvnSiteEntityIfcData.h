#ifndef KVN_SITE_ENTITY_IFC_DATA_H
#define KVN_SITE_ENTITY_IFC_DATA_H

// The IFC identity of a site entity exported as a building element proxy: a
// GUID made with the entity and four texts. Filed as Int32 442558006, then
// the GUID's 22-character text, name, description, object type and tag; the
// reader skips the Int32.
#include "OdString.h"

class OdDbDwgFiler;

struct kvnSiteEntityIfcData
{
  static const OdInt32 kRecordMark = 442558006;
  kvnSiteEntityIfcData(const OdString& name, const OdString& objectType, const OdString& tag);

  OdAnsiString guid;
  OdString name;
  OdString description;
  OdString objectType;
  OdString tag;

  void dwgOutFields(OdDbDwgFiler* filer) const;
  void dwgInFields(OdDbDwgFiler* filer);
};

// The translated "N/A" taken once (the module takes it when it loads), so a
// language chosen later in the session gives new records no other text.
const OdString& kvnSiteNotAvailableText();

// The filed form of an IFC identity as kvnSiteEntityIfcData files it, for any
// record of the same texts: the mark, the GUID's text and the four texts.
void kvnDwgOutIfcIdentity(OdDbDwgFiler* filer, const char* guid, const OdString& name, const OdString& description,
                          const OdString& objectType, const OdString& tag);
// What kvnDwgOutIfcIdentity filed, the mark skipped: the four texts read, and
// the GUID's text returned.
OdString kvnDwgInIfcIdentity(OdDbDwgFiler* filer, OdString& name, OdString& description, OdString& objectType,
                             OdString& tag);

#endif
