#ifndef KVN_ENTITY_HYPERLINKS_H
#define KVN_ENTITY_HYPERLINKS_H

// The hyperlinks of entities, read and written through the platform's
// hyperlink protocol extension.
#include "OdDbObjectId.h"
#include "OdString.h"

class OdDbHyperlinkCollection;
class OdDbObject;
class OdRxObject;
typedef OdSmartPtr<OdDbHyperlinkCollection> OdDbHyperlinkCollectionPtr;
typedef OdSmartPtr<OdDbObject> OdDbObjectPtr;

namespace kvn {
namespace db {
namespace props {

// The first hyperlink of the object of a drawing database, opened for write
// (handed back through opened) or, without opened, for read; null when the
// object does not open or has no hyperlink protocol extension.
OdDbHyperlinkCollectionPtr hyperlinkCollection(OdDbStub* id, OdDbObjectPtr* opened = nullptr);
// The entity's first hyperlink (its name), empty when it has none.
OdString getEntityHyperLink(const OdRxObject* entity);
OdString getEntityHyperLink(OdDbStub* id);
inline OdString getEntityHyperLink(const OdDbObjectId& id) { return getEntityHyperLink(id.stub()); }
// Makes the text the entity's only hyperlink, as its name and description
// (none for an empty text); the entity is opened for write. False, nothing
// changed, for an object without hyperlinks.
bool setEntityHyperLink(const OdDbObjectId& id, const OdString& link);
void setEntityHyperLink(const OdString& link, OdDbStub* id);

} // namespace props
} // namespace db
} // namespace kvn

#endif
