#ifndef KVN_PUBLISHING_PRC_H
#define KVN_PUBLISHING_PRC_H

// The drawing's IFC projects as one PRC model: the projects of the BIM
// panel's tree merged into one representation tree, and that tree's
// visible nodes written as product occurrences, one file structure each,
// named after the node, with the node's IFC data as attributes and its
// drawing object's triangles as a tessellated part. Children become
// references under their parent's occurrence in tree order.
#include "OdGeExtents3d.h"
#include "OdPrcExport.h"
#include "OdPrcFile.h"
#include "OdSmartPtr.h"
#include "OdString.h"

#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class OdDAIObjectId;
class OdDbDatabase;
class kvnBimVisProjectTreeModelHelper;
class kvnDbIfcProjectInstance;
class IkvnBimModule;
class kvnIBimRepresentationNode;
class kvnIBimRepresentationTree;

namespace kvn {
namespace ifc {
struct ElementInversesAttrData;
}

namespace pdf {

// The merged tree of one page, with the model that holds it and the
// default project instance (null without one). Kept until the page is done.
struct PublishingTree
{
  std::shared_ptr<kvnIBimRepresentationTree> tree;
  OdSmartPtr<kvnDbIfcProjectInstance> defaultProject;
  std::shared_ptr<kvnBimVisProjectTreeModelHelper> model;
};

// Every IFC project of the panel's tree, each one's PRC tree, merged.
// Raises OdError 418 (panel's or merged root without exactly one child),
// 21 (no project), 5 (a merge failed), eNotThatKindOfClass (a project id
// that is no project instance).
PublishingTree buildPublishingTree(OdDbDatabase* database, IkvnBimModule& module);

// The IFC readers the attributes come from; the defaults are the IFC
// model's own. Each answers false when it cannot read the object.
struct PrcAttributeReaders
{
  typedef std::vector<std::pair<QString, QString>> Rows;
  std::function<bool(const OdDAIObjectId&, Rows&, Rows&, Rows&, Rows&)> attributes;
  std::function<bool(const OdDAIObjectId&, Rows&)> propertySet;
  std::function<bool(const OdDAIObjectId&, Rows&)> quantitySet;
  std::function<bool(const OdDAIObjectId&, Rows&)> material;
  std::function<bool(const OdDAIObjectId&, std::vector<kvn::ifc::ElementInversesAttrData>&)> inverses;
  std::function<bool(const kvnIBimRepresentationNode*, Rows&)> doorData;
  std::function<bool(const kvnIBimRepresentationNode*, Rows&)> windowData;
  // The units of a unit assignment as display rows; false when it has none.
  std::function<bool(const OdDAIObjectId&, Rows&)> units;
  // Whether the object is of the IFC class or a subtype ("ifcdoor").
  std::function<bool(const OdDAIObjectId&, const char*)> isKindOf;
  // Whether the object id is null or erased.
  std::function<bool(const OdDAIObjectId&)> isNullOrErased;

  static PrcAttributeReaders ifcModel();
};

// Writes the visible part of the tree below its root's single child to a
// PRC file at path; returns the box of all triangles written (invalid
// 1e20 .. -1e20 when none). The tree and the drawing are not changed.
// With a texture finder (the first form: diffuseTextureFile, and
// pictureAsPng for pictures of other formats), a node whose drawing object
// has a face of a material with a diffuse picture is drawn as "exportpdf3d"
// draws it, in its IFC type's colour with the pictures.
OdGeExtents3d writePublishingPrc(const std::shared_ptr<kvnIBimRepresentationTree>& tree, const OdString& path,
                                 OdDbDatabase* database);
OdGeExtents3d writePublishingPrc(const std::shared_ptr<kvnIBimRepresentationTree>& tree, const OdString& path,
                                 OdDbDatabase* database, const PrcAttributeReaders& readers,
                                 const OdPrcTextureFinder* findTexture = nullptr,
                                 const OdPrcPictureConverter& convert = OdPrcPictureConverter());

// The occurrence name of a node: its type, then ": " and its name (or the
// translated "N/A"), only the type for a node without IFC object, owner
// history, object placement and units.
OdString publishingNodeName(const kvnIBimRepresentationNode& node, const PrcAttributeReaders& readers);

// The (title, value) pairs the node's occurrence carries, in order.
PrcAttributeReaders::Rows publishingNodeAttributes(const kvnIBimRepresentationNode& node,
                                                   const PrcAttributeReaders& readers);

// One attribute of a title and one value appended to the occurrence.
void addPrcAttribute(OdPrcProductOccurrence& occurrence, const OdString& title, const OdString& value);

// A poly brep model added to the structure and listed in the part.
OdPrcPolyBrepModelPtr addPolyBrepModel(OdPrcFileStructure& structure, OdPrcPartDefinition& part);

} // namespace pdf
} // namespace kvn

#endif
