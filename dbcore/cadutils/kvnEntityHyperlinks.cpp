/*
 * Reads and replaces an entity's hyperlink through the protocol extension registered for its
 * class. The readers return the name of the first link, while the writer fetches the collection
 * with the entity open for write, refills it and hands it back.
 */
#include "kvnEntityHyperlinks.h"

#include "OdDbBaseDatabasePE.h"
#include "OdDbDatabase.h"
#include "OdDbEntityHyperlinkPE.h"

namespace kvn {
namespace db {
namespace props {

OdDbHyperlinkCollectionPtr hyperlinkCollection(OdDbStub* id, OdDbObjectPtr* opened)
{
  if (!id || !OdDbDatabase::cast(baseDatabaseBy(id)))
    return OdDbHyperlinkCollectionPtr();
  OdDbObjectPtr object = OdDbObjectId(id).openObject(opened ? OdDb::kForWrite : OdDb::kForRead);
  if (object.isNull())
    return OdDbHyperlinkCollectionPtr();
  // Set before the extension check, so a caller can receive an open object together with a null
  // collection.
  if (opened)
    *opened = object;
  OdDbEntityHyperlinkPEPtr pe = OdDbEntityHyperlinkPE::cast(object);
  if (pe.isNull())
    return OdDbHyperlinkCollectionPtr();
  return pe->getHyperlinkCollection(object, true, true);
}

OdString getEntityHyperLink(const OdRxObject* entity)
{
  OdDbEntityHyperlinkPEPtr pe = OdDbEntityHyperlinkPE::cast(entity);
  if (pe.isNull())
    return OdString();
  OdDbHyperlinkCollectionPtr links = pe->getHyperlinkCollection(entity, true);
  if (links.isNull() || links->isEmpty())
    return OdString();
  return links->item(0)->name();
}

OdString getEntityHyperLink(OdDbStub* id)
{
  OdDbHyperlinkCollectionPtr links = hyperlinkCollection(id);
  if (links.isNull() || links->isEmpty())
    return OdString();
  return links->item(0)->name();
}

bool setEntityHyperLink(const OdDbObjectId& id, const OdString& link)
{
  OdDbObjectPtr entity;
  OdDbHyperlinkCollectionPtr links = hyperlinkCollection(id.stub(), &entity);
  if (links.isNull())
    return false;
  // This empties only the collection; the entity changes when setHyperlinkCollection gets it back.
  // With an empty link it goes back empty, which removes the hyperlink.
  while (!links->isEmpty())
    links->removeTail();
  if (!link.isEmpty())
    links->addHead(link, link, OdString());
  // The cast cannot be null here, since hyperlinkCollection got its result through the same one.
  OdDbEntityHyperlinkPE::cast(entity)->setHyperlinkCollection(entity, links);
  return true;
}

void setEntityHyperLink(const OdString& link, OdDbStub* id)
{
  setEntityHyperLink(OdDbObjectId(id), link);
}

} // namespace props
} // namespace db
} // namespace kvn
