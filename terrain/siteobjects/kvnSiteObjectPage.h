#ifndef KVN_SITE_OBJECT_PAGE_H
#define KVN_SITE_OBJECT_PAGE_H

// What the parameter pages of the lofted site objects (curb, hedge) share:
// their categories and typed properties under the page's key prefix (set by
// the caller), the settings their commands keep (kvnSiteStoredFields.h), and
// the drawing's unit.
#include "OdDbDatabase.h"
#include "CBillOfMaterials.h"
#include "OdPropContext.h"
#include "kvnFieldEntityUnitTransform.h"
#include "kvnSiteParameterTable.h"
#include "kvnSiteStoredFields.h"

namespace kvn {
namespace siteobjects {

const OdChar kPageKeyLetter = L'0';

OdString pageKey(const char* name);
OdPropContext pageCategory(OdPropContext& parent, const char* name, const char* label);
void pageProperty(OdPropContext& parent, const char* name, const char* label, const OdVariant& value,
                  const char* type);
// The table's page rows from page row first to last under parent, in page
// order, each typed as its row says.
template <class Params, class Table>
void pageRows(OdPropContext& parent, const Params& p, const Table& table, int first, int last)
{
  for (const kvnSiteParameter<Params>* r : kvnPageRows<Params>(table))
    if (r->pageRow >= first && r->pageRow <= last)
      pageProperty(parent, r->pageName(), r->label, kvnParameterPageValue(*r, p), kvnParameterPageType(*r));
}
// The bill-of-materials page: its id, the show switch ("BOM_SHOW") and the rows under the prefix.
void writeBomPage(const CBillOfMaterials& bom, OdDbDatabase* db, const OdString& prefix, OdPropContext& root);
bool isBomShowKey(const OdString& path);
// A length typed on a page, in the drawing's format: false without a drawing
// or when the text does not read.
bool unformatLength(OdDbDatabase* db, const OdString& value, double& length);

} // namespace siteobjects
} // namespace kvn

#endif
