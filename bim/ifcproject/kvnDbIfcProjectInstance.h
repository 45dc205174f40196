#ifndef KVN_DB_IFC_PROJECT_INSTANCE_H
#define KVN_DB_IFC_PROJECT_INSTANCE_H

// The object that links a drawing to one IFC file of the project: the file's
// path relative to the project root, its schema version and uuid, which
// drawing entity draws which IFC product, and the visibility configurations.
// All of it is filed whatever the state of the file: while no model is
// loaded the filed links stay (global id, handle) pairs, written back as
// they were read, and are resolved when a model is loaded. Opening a drawing
// only finds the file; loading it is left to the first use of the model.
#include "kvnBimIfcInterfaces.h"
#include "kvnBimRepresentationTree.h"
#include "kvnIfcBuildingProxy.h"
#include "kvnIfcCapture.h"
#include "kvnIfcServices.h"
#include "kvnIfcSpatialTree.h"

#include "OdDbObject.h"
#include "OdIfcFile.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace kvn
{
namespace ifc
{
namespace project
{
struct PlacementReport;
}
} // namespace ifc
} // namespace kvn

class kvnDbIfcProjectInstance : public OdDbObject, public kvn::ifc::IRepresentationTreeProject
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbIfcProjectInstance);

  static constexpr OdInt64 K_VERSION_202306061240 = 202306061240LL;
  static constexpr OdInt64 K_CURRENT_VERSION = K_VERSION_202306061240;

  typedef std::unordered_set<OdDbStub*> IdSet;
  typedef std::pair<std::shared_ptr<IdSet>, bool> Configuration;  // the ids, locked
  typedef std::map<std::wstring, Configuration> Configurations;
  // A filed link while no model resolves it: the product's global id and the entity.
  struct FiledLink
  {
    OdAnsiString globalId;
    OdDbObjectId entity;
  };

  // What the object knows of its IFC file.
  enum FileState
  {
    kFileNotLooked = 0,    // not read from a drawing file yet
    kFileFound = 1,        // the file exists; no model loaded
    kFileLoaded = 2,       // a model is loaded
    kFileMissing = 3,      // no file under the project folder, also after the repair
    kFileUnreadable = 4,   // the file exists but gave no model
    kFilePathRefused = 5   // the stored path leaves the project's root folder
  };

  kvnDbIfcProjectInstance();
  ~kvnDbIfcProjectInstance() override;

  OdString getFilepath() const;
  void setFilepath(const OdString& path);
  // The project root of the object's drawing followed by the path; empty in
  // no database, without a project or for a path that leaves the root.
  OdString getAbsoluteFilepath() const;
  OdString getUuid() const { return m_uuid; }
  void setUuid(const OdString& uuid) { m_uuid = uuid; }
  kvn::ifc::Version getIfcVersion() const { return m_ifcVersion; }
  // IFC2X3, IFC4X3 or IFC4 by what the name contains, in that order.
  static kvn::ifc::Version versionOfSchema(const OdAnsiString& schemaName);
  void setIfcVersion(kvn::ifc::Version version) { m_ifcVersion = version; }
  FileState fileState() const { return m_fileState; }

  OdSmartPtr<OdIfcFile> getifcDb() const { return m_ifcFile; }
  OdSmartPtr<OdDAI::Model> getIfcModel() const;
  std::shared_ptr<kvn::ifc::model::RepresentationTree> getRepresentationTree() const;
  void setRepresentationTree(std::shared_ptr<kvn::ifc::model::RepresentationTree> tree);
  std::shared_ptr<kvn::ifc::model::RepresentationTree> getTypesTree() const;
  // The product with that global id in the loaded file; null without one.
  OdDAIObjectId getEntityId(const OdDAI::CompressedGUID& guid) const;
  kvn::ifc::ServicesManager& getServices() { return m_services; }

  // The links between IFC products and the drawing entities that draw them.
  // The links the loaded model resolves; the others stay filed as they were.
  const std::unordered_map<OdDbStub*, OdDbStub*>& entityByDaiId() const { return m_entityByDaiId; }
  const std::unordered_map<OdDbStub*, OdDbStub*>& daiIdByEntity() const { return m_daiIdByEntity; }
  const std::vector<FiledLink>& unresolvedEntityLinks() const { return m_unresolvedEntities; }
  const std::vector<FiledLink>& unresolvedDaiLinks() const { return m_unresolvedDaiIds; }
  // Enters the pair in both maps, replacing the entries of the same keys.
  void addMapItem(OdDbStub* daiId, OdDbStub* entity);
  // The DAI id the entity draws; null without an entry.
  OdDAIObjectId getDaiIdFrom(OdDbStub* entity) const;
  bool isRepresentationMember(OdDbStub* entity) const;
  // The node the last tree build made for the instance, or empty.
  std::shared_ptr<kvn::ifc::model::RepresentationNode> getNode(const OdDAIObjectId& id) const;
  // Per id: its handle and its node's representation instance (null without a node).
  std::vector<std::pair<OdDbStub*, OdDbStub*>> getDAIObjAndReprInstIds(const OdArray<OdDAIObjectId>& ids) const;
  // The instances of that type in the model; 0 without a model.
  unsigned int countOf(const OdAnsiString& typeName) const;
  // Whether the node is in the representation tree (walked until it is found).
  bool isMember(const kvnIBimRepresentationNode* node) const;
  bool isMember(const std::shared_ptr<kvn::ifc::model::RepresentationNode>& node) const;
  // Nodes of drawing entities without an IFC instance, keyed by the entity;
  // adding and removing one keeps the "Only" configuration in step.
  bool addNodeWithDwgIdButNoDaiId(const std::shared_ptr<kvnIBimRepresentationNode>& node);
  std::shared_ptr<kvnIBimRepresentationNode> getNodeWithDwgIdButNoDaiId(OdDbStub* entity) const;
  bool removeNodeWithDwgIdButNoDaiId(OdDbStub* entity);

  // The site entities' nodes under the tree's first site node.
  bool hasRepresentationTree() const override;
  bool hasBuildingProxyNode(const OdDbObjectId& entity) const override;
  // eNullPtr without a site node, eInvalidKey when the entity has a node
  // already; else what the BIM module answers to the new rows (eNullPtr
  // without one), the entity's row and then each part's below it.
  OdResult appendBuildingProxyNode(const OdDbObjectId& entity, const OdString& name, const OdString& type,
                                   const std::vector<kvn::ifc::PartNode>& parts) override;
  // eNullPtr without a site node, eDictEntryNotAdded when it has no child of
  // the entity; the removal runs inside the BIM module's row removal.
  OdResult removeBuildingProxyNode(const OdDbObjectId& entity) override;
  bool isAddedDwgIdButNoDaiId(const OdDbObjectId& entity) const override;
  // Queries of the tree and the model: empty results for missing data.
  // The selected (checked or partly checked) instances of the node map, but
  // those of the excluded type names or ids; the leaf variant only childless nodes.
  OdArray<OdDAIObjectId> getSelectedItemsExcluding(const OdArray<OdAnsiString>& types,
                                                   const OdArray<OdDAIObjectId>& ids) const;
  OdArray<OdDAIObjectId> getSelectedLeafItemsExcluding(const OdArray<OdAnsiString>& types,
                                                       const OdArray<OdDAIObjectId>& ids) const;
  // Widens each given part to the whole unselected building element above
  // it (checked, with every node below); appends and returns the ids gained.
  OdArray<OdDAIObjectId> addBuildingElementParentsAndSiblings(OdArray<OdDAIObjectId>& ids);
  // The entity whose kinds count as building elements in that schema.
  static const char* buildingElementKind(kvn::ifc::Version version);
  // Per id, its ancestors below the first of a stop type, then the id; one
  // id without a node empties the whole result.
  OdArray<OdArray<OdDAIObjectId>> getPathIds(const OdArray<OdDAIObjectId>& ids,
                                             const OdArray<OdAnsiString>& stopTypes) const;
  // Moves the elements at the ends of the paths under the target site or
  // building (kvnIfcMoveElements.cpp); the paths then name the copies of the
  // unselected containers. False, with the model unchanged, for no paths or
  // an entry without a node or instance.
  bool moveElementsToBuiling(OdArray<OdArray<OdDAIObjectId>>& paths, const OdDAIObjectId& target);
  // The named groups of the model, in extent order.
  std::vector<std::pair<OdString, OdDbStub*>> getGroups() const;
  // The group's members, all or nothing.
  OdArray<OdDAIObjectId> getGroupObjIds(const OdDAIObjectId& group) const;
  // The named groups with a member drawn by a representation instance.
  std::vector<std::pair<OdString, OdDbStub*>> getGroupsWithEntitiesWithRepresentation() const;

  // A new tree of the loaded model's spatial structure (the "Body" contexts
  // selected first when asked, a units node when asked); the node map is
  // replaced only when the build succeeds. OdError 418 without a model or
  // for a context that does not open.
  std::shared_ptr<kvn::ifc::model::RepresentationTree> buildSpatialStructure(bool selectContexts, bool withUnits);

  // Metres per IFC length unit of the loaded project (1.0 without a tree).
  double getLengthScale() const;

  // Visibility configurations.
  const Configurations& getVisibleConfIds() const { return m_visibleConfIds; }
  // A copy that shares the id sets; the object's own map changes nothing.
  void setVisibleConfIds(const Configurations& confs);
  // The configuration's set (shared), or empty.
  std::shared_ptr<const IdSet> getVisibility(const std::wstring& name) const;
  // Appends the names in ascending order.
  void getVisibilityConfNames(std::vector<std::wstring>& names) const;
  // The first name that begins with "Only ", else the first locked one (the
  // module's "Only" in another language); empty when there is neither.
  const std::wstring& getVisibilityNameOnly() const;
  // False for an empty name, no such configuration or a locked one.
  bool deleteVisibilityConf(const std::wstring& name);
  // These walk the representation tree; before one is built they act on
  // the entities the links name. False for an empty or a locked name.
  bool saveCurrentVisibilityAs(const std::wstring& name, bool locked);
  void setVisibility(std::shared_ptr<const IdSet> ids, bool viaNodes);
  void setAllVisible(bool viaNodes);
  void setAllInvisible(bool viaNodes);
  // Every node of the representation tree unselected.
  void deselectAll();
  // The instances of the node map of exactly that type name whose nodes are not unchecked.
  OdArray<OdDAIObjectId> getVisibleDAIObjectIdsOf(const OdAnsiString& typeName) const;
  // Trees for the 3D PDF export: the spatial structure with units, every
  // node's sets, material, relations and type object, and the model's
  // elements; the node map holds the new tree's nodes afterwards. OdError
  // 418 for a null drawing or without a model.
  // Products linked to the representation instances that draw them (shown
  // again, not highlighted); with recreate the file is read and drawn anew
  // (OdError 48 or 55 with nothing changed), the instances before erased and
  // the panels' tree rebuilt over the new file. The object's tree stays.
  std::shared_ptr<kvn::ifc::model::RepresentationTree> getTreeForPRC(bool recreate, OdDbDatabase* drawing);
  // Products linked by GlobalId to the drawing's entities; the tree becomes the object's.
  std::shared_ptr<kvn::ifc::model::RepresentationTree>
  getTreeForDefaultPRC(std::unordered_map<std::string, OdDbStub*> entitiesByGlobalId);

  // Loads the file of the path into a new file object (through a temporary
  // copy when copyFirst is set) and resolves the filed links (the trees of
  // the model before are dropped): eNullPtr without
  // a database or a model, 55 when the copy fails, else the read's result.
  OdResult loadIfcFile(OdDbDatabase* database, bool copyFirst);
  // Writes the loaded file; eNullPtr without one.
  OdResult saveAs(const OdString& path);
  // Rebuilds the tree, the node map, the links and the types tree (kept
  // when the model has no element) from the model: with
  // reload the file is read and composed again and every product with a
  // body gets a new representation instance; without it the existing
  // instances are linked again and shown (a model not loaded yet since the
  // drawing was opened is loaded first). False for any failure, with the
  // drawing, the maps and the trees as they were; updateError then tells
  // why (the reader's own text for a file that does not read).
  bool updateModel(bool reload, OdDbDatabase* database);
  const QString& updateError() const { return m_updateError; }

  // What the last reload drew.
  struct LoadCounts
  {
    int drawn = 0;
    int withoutBody = 0;
    int skipped = 0;          // empty or inconsistent capture, or no mesh
    int notLocallyPlaced = 0; // placed at their shape coordinates
    int placementsRepaired = 0;
  };
  const LoadCounts& lastLoadCounts() const { return m_loadCounts; }

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

private:
  struct Filed;
  OdResult readFields(OdDbDwgFiler* filer, Filed& filed) const;
  void locateFile(OdDbDatabase* database);
  void resolveFiledLinks();
  void releaseModel();
  void updateModelHelper(bool reload, OdDbDatabase* database);
  typedef std::shared_ptr<kvn::ifc::model::RepresentationNode> NodePtr;
  OdArray<OdDAIObjectId> selectedItems(const OdArray<OdAnsiString>& types, const OdArray<OdDAIObjectId>& ids,
                                       bool leavesOnly) const;
  std::shared_ptr<kvn::ifc::model::RepresentationTree> buildTreeAside(OdIfcFile* file, OdDAI::Model* model,
                                                                      bool selectContexts, bool withUnits,
                                                                      kvn::ifc::project::NodeMap& nodes,
                                                                      std::vector<NodePtr>* inOrder) const;
  void relink(kvn::ifc::project::NodeMap& nodes);
  // The nodes of drawing entities without an IFC instance moved into the new tree.
  void carryDrawingEntityNodes(kvn::ifc::model::RepresentationTree& tree);
  std::shared_ptr<kvn::ifc::model::RepresentationTree> buildExportTree(OdIfcFile* file, OdDAI::Model* model,
                                                                       bool selectContexts,
                                                                       kvn::ifc::project::NodeMap& nodes,
                                                                       std::vector<NodePtr>& inOrder) const;
  std::shared_ptr<kvn::ifc::model::RepresentationTree> recreatedTreeForPRC(OdDbDatabase* drawing);
  // The file read again from the project folder and composed: OdError 48
  // when it cannot be read, 55 or 418 from the composition, 418 without a model.
  OdIfcFilePtr readComposedFile(OdDbDatabase* drawing, OdDAI::Model*& model);
  void drawNodes(OdIfcFile* file, kvn::ifc::GiGeometrySimplifier* simplifier, OdDbDatabase* drawing,
                 const std::vector<NodePtr>& inOrder, double scale,
                 std::unordered_map<OdDbStub*, OdDbStub*>& entityByDaiId,
                 std::unordered_map<OdDbStub*, OdDbStub*>& daiIdByEntity, std::vector<OdDbObjectId>& made,
                 LoadCounts& counts, kvn::ifc::project::PlacementReport& placements);
  static std::shared_ptr<kvn::ifc::model::RepresentationTree>
  buildTypesTree(OdDAI::Model* model, const kvn::ifc::model::RepresentationTree& tree,
                 const std::unordered_map<OdDbStub*, OdDbStub*>& entities);
  void setAllVisibility(bool visible, bool viaNodes);
  std::vector<OdDbObjectId> mappedEntities() const;
  OdString projectRoot(OdDbDatabase* database) const;

  OdString m_filePath;
  std::shared_ptr<kvn::ifc::model::RepresentationTree> m_representationTree;
  std::shared_ptr<kvn::ifc::model::RepresentationTree> m_typesTree;
  OdDAI::Model* m_model = nullptr;
  kvn::ifc::ServicesManager m_services;
  OdSmartPtr<OdIfcFile> m_ifcFile;
  OdSharedPtr<kvn::ifc::GiGeometrySimplifier> m_simplifier;
  std::unordered_map<OdDbStub*, std::shared_ptr<kvn::ifc::model::RepresentationNode>> m_nodeByDaiId;
  std::unordered_map<OdDbStub*, OdDbStub*> m_entityByDaiId;
  std::unordered_map<OdDbStub*, OdDbStub*> m_daiIdByEntity;
  std::vector<FiledLink> m_unresolvedEntities;
  std::vector<FiledLink> m_unresolvedDaiIds;
  OdString m_uuid;
  Configurations m_visibleConfIds;
  std::unordered_map<OdDbStub*, std::shared_ptr<kvnIBimRepresentationNode>> m_nodesWithDwgIdButNoDaiId;
  kvn::ifc::Version m_ifcVersion = kvn::ifc::kVersionUnknown;
  FileState m_fileState = kFileNotLooked;
  QString m_updateError;
  LoadCounts m_loadCounts;
};
typedef OdSmartPtr<kvnDbIfcProjectInstance> kvnDbIfcProjectInstancePtr;

#endif
