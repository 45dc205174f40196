/*
 * Gives a site entity's BIM product its identity, then ties it to the drawing's project: parent
 * site, product list and tree entry. Without a usable project the identity and name are still set
 * and the result is still true.
 */
#include "kvnSiteBimProduct.h"

#include "kvnBimBases.h"
#include "kvnDbBimSpatial.h"
#include "kvnIBimModule.h"

#include "OdDbDatabase.h"

#include <algorithm>

bool kvnRegisterSiteBimProduct(kvnADbBimProduct& product, const OdDbObject& object, const OdDbObjectId& owner,
                               const OdString& visualizationName)
{
  const kvn::bim::GlobalId& id = product.getGlobalId();
  // An id of nothing but zeros counts as not given yet; any other is kept.
  if (std::all_of(id.begin(), id.end(), [](char c) { return c == 0; }))
    product.setGlobalId(kvn::bim::generateGloballyUniqueId());
  IkvnBimModule* bim = getBimModule();
  if (!bim)
    return false;
  // An object not yet in a drawing borrows its owner's.
  OdDbDatabase* db = object.database() ? object.database() : owner.database();
  const OdDbObjectId projectId = db ? bim->getBimProjectId(db) : OdDbObjectId();
  const bool hasProject = projectId.isValid() && !projectId.isErased();
  if (hasProject)
  {
    kvnDbBimProjectPtr project = kvnDbBimProject::cast(projectId.openObject().get());
    const OdDbObjectId siteId = project.isNull() ? OdDbObjectId() : project->getSite();
    if (siteId.isValid() && !siteId.isErased())
    {
      product.setParentSpacialStructure(siteId);
      kvnDbBimSitePtr site = kvnDbBimSite::cast(siteId.openObject().get());
      // The site lists products by object id, so one without an id is not appended.
      if (!site.isNull() && object.objectId().isValid())
        site->appendProduct(object.objectId());
    }
  }
  // Set before the tree entry, which reads the name back from the product.
  product.setVisualizationName(visualizationName);
  if (hasProject)
    bim->appendProductToTreeModel(&product, product.getVisualizationName());
  return true;
}
