// The drawing's IFC projects as one PRC model for the publication.
#include "kvnPublishingPrc.h"

#include "OdError.h"

namespace kvn {
namespace pdf {

PublishingTree buildPublishingTree(OdDbDatabase*, kvnIBimModule&) { throw OdError(eNotImplementedYet); }

PrcAttributeReaders PrcAttributeReaders::ifcModel() { return PrcAttributeReaders(); }

OdGeExtents3d writePublishingPrc(const std::shared_ptr<kvnIBimRepresentationTree>& tree, const OdString& path,
                                 OdDbDatabase* database)
{
  return writePublishingPrc(tree, path, database, PrcAttributeReaders::ifcModel());
}

OdGeExtents3d writePublishingPrc(const std::shared_ptr<kvnIBimRepresentationTree>&, const OdString&, OdDbDatabase*,
                                 const PrcAttributeReaders&)
{
  throw OdError(eNotImplementedYet);
}

OdString publishingNodeName(const kvnIBimRepresentationNode&, const PrcAttributeReaders&)
{
  throw OdError(eNotImplementedYet);
}

PrcAttributeReaders::Rows publishingNodeAttributes(const kvnIBimRepresentationNode&, const PrcAttributeReaders&)
{
  throw OdError(eNotImplementedYet);
}

void addPrcAttribute(OdPrcProductOccurrence&, const OdString&, const OdString&) { throw OdError(eNotImplementedYet); }

OdPrcPolyBrepModelPtr addPolyBrepModel(OdPrcFileStructure&, OdPrcPartDefinition&)
{
  throw OdError(eNotImplementedYet);
}

} // namespace pdf
} // namespace kvn
