// The drawing's IFC projects as one PRC model for the publication.
#include "kvnPublishingPrc.h"
#include "kvnExportToPDF3D.h"
#include "kvnIfcProductTriangles.h"
#include "kvnPrcSetup.h"
#include "kvnPrcTriangles.h"

#include "kvnBimRepresentationDataOf.h"
#include "kvnBimRepresentationTree.h"
#include "kvnBimVisProjectTreeModel.h"
#include "kvnDbIfcProjectInstance.h"
#include "kvnIBimModule.h"
#include "kvnIfcAttribReaders.h"
#include "kvnIfcDataTree.h"
#include "kvnIfcMaterialReaders.h"
#include "kvnIfcUnits.h"
#include "kvnBimIfcInterfaces.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbObjectIterator.h"
#include "OdError.h"
#include "OdUnitsFormatter.h"
#include "IkvnDrawingUnits.h"
#include "OdPrcExport.h"
#include "OdRxSystemServices.h"
#include "PdfExportService.h"
#include "OdDbEntity.h"

#include <QCoreApplication>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace kvn {
namespace pdf {

namespace {

typedef kvnIBimRepresentationNode Node;
// The values are raw database stubs that own nothing, so the map is of use only while the database
// is open.
typedef std::unordered_map<std::string, OdDbStub*> GlobalIdMap;

// Ignores case, so type names can be compared with the lower-case literals used below however the
// model spells them.
bool sameText(const OdString& a, const char* b)
{
  return a.toQString().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Every model-space entity that carries IFC items, by the global id of each
// of its items; a later entity replaces an earlier one.
void fillGlobalIdMap(OdDbDatabase* database, GlobalIdMap& map)
{
  OdDbBlockTableRecordPtr space = database->getModelSpaceId().safeOpenObject();
  for (OdDbObjectIteratorPtr it = space->newIterator(true, true); !it->done(); it->step(true, true))
  {
    OdDbEntityPtr entity = it->entity(OdDb::kForRead);
    // The interface is found by dynamic_cast, which also gives null for a null entity, so the one
    // test below covers both cases.
    const kvn::ifc::IReprItemData* items = dynamic_cast<const kvn::ifc::IReprItemData*>(entity.get());
    if (!items)
      continue;
    const unsigned long count = items->getSubentCount();
    // One entity may carry several items; each item's id leads to the same entity.
    for (unsigned long j = 0; j < count; ++j)
      map[std::string(items->getGUID(j).c_str())] = static_cast<OdDbStub*>(it->objectId());
  }
}

// The default project's identifier, in any case, as the BIM module reads it.
bool isDefaultProject(const kvnDbIfcProjectInstance& instance)
{
  return instance.getUuid().iCompare(OD_T("Default")) == 0;
}

// The tree of one project for PRC; the default project's becomes the default instance.
std::shared_ptr<kvnIBimRepresentationTree> projectTree(const kvnDbIfcProjectInstancePtr& instance,
                                                       OdDbDatabase* database, GlobalIdMap& map,
                                                       PublishingTree& out)
{
  // Other projects build their tree by themselves. The walk over model space that fills the map is
  // spent only on the default project, whose tree needs it.
  if (!isDefaultProject(*instance))
    return instance->getTreeForPRC(false, database);
  // The smart pointer is kept in the result because the list of instances that also holds it ends
  // with buildPublishingTree.
  out.defaultProject = instance;
  fillGlobalIdMap(database, map);
  return instance->getTreeForDefaultPRC(map);
}

// The node's drawing object as the single view captures it, where one of
// its faces is of a material with a diffuse picture: every triangle in the
// colour of the node's IFC type, a picture laid over those of its material.
// False, with nothing captured, for an object without such a face.
bool texturedAsDrawn(const OdDbObjectId& drawn, const Node& node, const std::unique_ptr<OdPrcEntityCapture>& capture,
                     OdPrcCapturedEntity& captured)
{
  // There is no capture object when the drawing has no textured material, and then the caller
  // draws plain triangles.
  if (!capture)
    return false;
  OdDbEntityPtr entity = OdDbEntity::cast(drawn.openObject(OdDb::kForRead));
  OdPrcCapturedEntity record;
  // Only what the model draws: an object with IFC visualisation data.
  if (entity.isNull() || !kvnRepresentationDataOf(entity.get()) || !capture->capture(entity, record))
    return false;
  // An empty record passes this test as well, so an object captured without triangles is also
  // reported as untextured.
  if (std::none_of(record.triangles.begin(), record.triangles.end(),
                   [](const OdPrcCapturedTriangle& t) { return !t.texture.isEmpty(); }))
    return false;
  // The captured colours are replaced so that a textured object matches the plain ones, which are
  // coloured by type. Transparency is held once for the whole object.
  const TriangleColor color = ifcTypeTriangleColor(node.getType());
  for (OdPrcCapturedTriangle& t : record.triangles)
  {
    t.red = color.red;
    t.green = color.green;
    t.blue = color.blue;
  }
  record.alpha = color.alpha;
  // The output is written only on success, so the caller can tell the two cases apart by whether
  // captured has triangles.
  captured = std::move(record);
  return true;
}

// Callers rely on this before they take child 0 of the root; a null tree or a null root counts as
// a failure.
bool hasSingleChild(const std::shared_ptr<kvnIBimRepresentationTree>& tree)
{
  const Node::Ptr root = tree ? tree->getRoot() : Node::Ptr();
  return root && root->getChildrenCount() == 1;
}

void appendRows(OdPrcProductOccurrence& occurrence, const PrcAttributeReaders::Rows& rows)
{
  for (const auto& row : rows)
    addPrcAttribute(occurrence, OdString::fromQString(row.first), OdString::fromQString(row.second));
}

} // namespace

// Collects the project ids from the BIM panel's tree, opens their instances and merges one tree
// per project into a single model. Any step that leaves nothing to publish throws, so a returned
// result has a tree whose root has exactly one child.
PublishingTree buildPublishingTree(OdDbDatabase* database, IkvnBimModule& module)
{
  const std::shared_ptr<kvnIBimRepresentationTree> panel = module.getBimVisDockRepresentationTree();
  if (!hasSingleChild(panel))
    throw OdError(eNullPtr);

  // The project ids, the last of the tree first.
  std::vector<OdDbObjectId> ids;
  // Children are pushed in order and popped from the end, so projects A, B, C are collected as C,
  // B, A.
  std::vector<Node::Ptr> stack{panel->getRoot()};
  while (!stack.empty())
  {
    const Node::Ptr node = stack.back();
    stack.pop_back();
    if (!node)
      continue;
    // The search stops at a project node; whatever lies below it comes later from the project's
    // own tree.
    if (node->getDataType() == Node::Project)
      ids.push_back(node->getIfcProjectInstanceId());
    else
      for (const Node::Ptr& child : node->getChildren())
        stack.push_back(child);
  }
  if (ids.empty())
    throw OdError(eNullObjectId);

  std::vector<kvnDbIfcProjectInstancePtr> instances;
  for (const OdDbObjectId& id : ids)
  {
    kvnDbIfcProjectInstancePtr instance = kvnDbIfcProjectInstance::cast(id.safeOpenObject().get());
    if (instance.isNull())
      throw OdError(eNotThatKindOfClass);
    // The stored default project is swapped for a copy that holds IFC entities, and the module may
    // return none.
    if (isDefaultProject(*instance))
      instance = module.getCopyOfDefaultIfcProjectWithIfcEntities();
    // A default project without a copy to publish has nothing to give.
    if (!instance.isNull())
      instances.push_back(instance);
  }
  // Reached when the panel listed projects but the default one was the sole entry and had no copy.
  if (instances.empty())
    throw OdError(eNullObjectId);

  PublishingTree out;
  GlobalIdMap map;
  // The first instance's tree becomes the base and the others are merged into it in list order, so
  // the order collected above decides which project is the host.
  out.model = std::make_shared<kvnBimVisProjectTreeModelHelper>(database,
                                                               projectTree(instances.front(), database, map, out));
  for (size_t i = 1; i < instances.size(); ++i)
    if (!out.model->mergeWith(projectTree(instances[i], database, map, out)))
      throw OdError(eInvalidInput);
  // Read after the merging, so that it is the combined tree that is checked and returned.
  out.tree = out.model->getReprTree();
  if (!hasSingleChild(out.tree))
    throw OdError(eNullPtr);
  return out;
}

// Bundles the reads from the IFC model as replaceable functions, so the code that names nodes and
// picks their attributes does not call the model directly and can run on other readers.
PrcAttributeReaders PrcAttributeReaders::ifcModel()
{
  PrcAttributeReaders r;
  r.attributes = [](const OdDAIObjectId& d, Rows& main, Rows& history, Rows& placement, Rows& units) {
    return kvn::ifc::getAttributes(d, main, history, placement, units);
  };
  r.propertySet = [](const OdDAIObjectId& d, Rows& rows) { return kvn::ifc::getPSetProperty(d, rows); };
  r.quantitySet = [](const OdDAIObjectId& d, Rows& rows) { return kvn::ifc::getQSetProperty(d, rows); };
  r.material = [](const OdDAIObjectId& d, Rows& rows) { return kvn::ifc::getMaterialAttrs(d, rows); };
  r.inverses = [](const OdDAIObjectId& d, std::vector<kvn::ifc::ElementInversesAttrData>& records) {
    return kvn::ifc::getElementInversesAttrs(d, records);
  };
  r.doorData = [](const Node* node, Rows& rows) { return kvn::ifc::getMainViewAdditionalDataForDoor(node, rows); };
  r.windowData = [](const Node* node, Rows& rows) {
    return kvn::ifc::getMainViewAdditionalDataForWindow(node, rows);
  };
  // False means the project has no units. Units without display data still count as read, just
  // without rows.
  r.units = [](const OdDAIObjectId& d, Rows& rows) {
    const OdDAIObjectIds units = kvn::ifc::UnitAssignment::getUnits(d);
    if (units.empty())
      return false;
    if (const auto pairs = kvn::ifc::UnitAssignment::getUnitsVisData(units))
      rows.insert(rows.end(), pairs->begin(), pairs->end());
    return true;
  };
  r.isNullOrErased = [](const OdDAIObjectId& d) { return d.isNull() || d.isErased(); };
  // The id is checked before it is opened, so a null or erased one is simply of no type.
  r.isKindOf = [](const OdDAIObjectId& d, const char* type) {
    if (d.isNull() || d.isErased())
      return false;
    OdDAI::ApplicationInstancePtr instance = d.openObject();
    return !instance.isNull() && instance->isKindOf(type);
  };
  return r;
}

// Gives "type: name", for example "IfcWall: North wall", with a fixed not-available text for an
// empty name. Nodes without a live instance, and those for owner history, placement and units,
// show the type alone.
OdString publishingNodeName(const Node& node, const PrcAttributeReaders& readers)
{
  const OdString type = node.getType();
  if (readers.isNullOrErased(node.getDAIObjId()) || sameText(type, "ownerhistory") ||
      sameText(type, "objectplacement") || node.getDataType() == Node::Units)
    return type;
  const OdString name = node.getName();
  return type + OD_T(": ") + (name.isEmpty() ? kvn::ifc::DisplayTexts::get().notAvailableOd : name);
}

// Picks one reader by the node's type text or its data type, the first match winning, and returns
// the rows that belong to this kind of node. A reader that reports failure leads to an empty list,
// even if it had added rows.
PrcAttributeReaders::Rows publishingNodeAttributes(const Node& node, const PrcAttributeReaders& readers)
{
  typedef PrcAttributeReaders::Rows Rows;
  const OdString t = node.getType();
  const Node::DataType k = node.getDataType();
  const OdDAIObjectId d = node.getDAIObjId();
  Rows main;
  // Units nodes are handled first and apart from the rest: their reader's result is not checked,
  // so whatever rows it gives are returned.
  if (k == Node::Units)
  {
    if (!readers.isNullOrErased(d))
      readers.units(d, main);
    return main;
  }
  if (readers.isNullOrErased(d))
    return main;
  Rows history, placement, units;
  bool read = false;
  if (sameText(t, "pset") || k == Node::PropertySet)
    read = readers.propertySet(d, main);
  else if (sameText(t, "qset") || k == Node::QuantitySet)
    read = readers.quantitySet(d, main);
  else if (sameText(t, "material") || k == Node::Material)
    read = readers.material(d, main);
  else if (sameText(t, "relations") || k == Node::Relations)
  {
    std::vector<kvn::ifc::ElementInversesAttrData> records;
    read = readers.inverses(d, records);
    if (read)
      for (const kvn::ifc::ElementInversesAttrData& r : records)
      {
        // Drops the three letters of the Ifc prefix, so IfcWall becomes Wall. The four texts go
        // into one arg call, which fills all places in a single pass; chained calls would also
        // replace a %1 that happened to stand in an element's name.
        const QString type = r.typeName.toQString().mid(3);
        main.emplace_back(r.inverseName.toQString(), QStringLiteral("%1, %2, %3, %4")
                                                       .arg(type, r.name.toQString(), r.tag.toQString(),
                                                            r.globalId.toQString()));
      }
  }
  else
  {
    // One read fills four lists. Which of them is returned is decided below by the node's type, so
    // an owner history node shows just that part of the attributes.
    read = readers.attributes(d, main, history, placement, units);
    // Door and window rows are added behind the general ones in main, and are lost with them if
    // the general read failed.
    if (readers.isKindOf(d, "ifcdoor"))
      readers.doorData(&node, main);
    else if (readers.isKindOf(d, "ifcwindow"))
      readers.windowData(&node, main);
  }
  if (!read)
    return Rows();
  if (sameText(t, "ownerhistory"))
    return history;
  if (sameText(t, "objectplacement"))
    return placement;
  if (sameText(t, "unitsincontext"))
    return units;
  return main;
}

// Supplies the readers of the real model and the usual texture functions; the other overload does
// the work.
OdGeExtents3d writePublishingPrc(const std::shared_ptr<kvnIBimRepresentationTree>& tree, const OdString& path,
                                 OdDbDatabase* database)
{
  const OdPrcTextureFinder findTexture = &diffuseTextureFile;
  return writePublishingPrc(tree, path, database, PrcAttributeReaders::ifcModel(), &findTexture, &pictureAsPng);
}

// Works in two passes. The first visits the visible nodes depth first and gives each its own file
// structure, product occurrence, attributes and, where it has a drawing object, a body. The second
// links sons to parents, which needs the entries of both. The file is written at the end, and the
// box around all bodies is returned.
OdGeExtents3d writePublishingPrc(const std::shared_ptr<kvnIBimRepresentationTree>& tree, const OdString& path,
                                 OdDbDatabase* database, const PrcAttributeReaders& readers,
                                 const OdPrcTextureFinder* findTexture, const OdPrcPictureConverter& convert)
{
  // The box starts inside out so that the first body added sets both corners. If no node has
  // geometry, it is returned in that state, and a caller must be ready for it.
  OdGeExtents3d extents(OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20));
  if (!hasSingleChild(tree))
    throw OdError(eNullPtr);
  const Node::Ptr top = tree->getRoot()->getChild(0);
  // The room kept for the next large tessellation goes with the file.
  struct ReleaseRoom
  {
    // Being a destructor, this runs on every way out, exceptions included.
    ~ReleaseRoom() { releaseKeptPrcTriangleRoom(); }
  } releaseRoom;
  // Coordinates in drawing units: the file says how many millimetres one is.
  OdPrcFilePtr file =
    createPrcFile(database ? 1000.0 * OdUnitsFormatter::metersPerUnit(kvnDrawingUnit(database)) : 1.0);

  // What the linking pass needs of a node: the structure that takes new objects, the occurrence
  // that lists sons, and the id by which a parent's structure refers to it.
  struct Entry
  {
    OdPrcFileStructurePtr structure;
    OdPrcProductOccurrencePtr occurrence;
    OdPrcObjectId occurrenceId;
  };
  // By node identity; visited records the visit order, which is the tree's.
  std::unordered_map<const Node*, Entry> nodes;
  // The raw pointers stay valid because the caller's tree keeps its nodes alive throughout.
  std::vector<const Node*> visited;
  OdPrcExportContextPtr context;
  const OdString representation =
    OdString::fromQString(QCoreApplication::translate("kvnExporter", "representation"));

  // Drawing objects of textured materials are drawn as "exportpdf3d" draws
  // them; a drawing without such materials is not drawn twice.
  std::unique_ptr<OdPrcEntityCapture> capture;
  if (database && findTexture && odPrcHasTexturedMaterial(database, *findTexture))
    capture.reset(new OdPrcEntityCapture(database, *findTexture));

  std::vector<Node::Ptr> stack{top};
  while (!stack.empty())
  {
    // An unchecked node is dropped before its children are pushed, so its whole branch stays out
    // of the file. A partly checked one is written.
    const Node::Ptr node = stack.back();
    stack.pop_back();
    // A node met again (a damaged tree sharing nodes) is written once.
    if (!node || node->isVisible() == Qt::Unchecked || nodes.count(node.get()))
      continue;
    OdPrcFileStructurePtr structure = addPrcFileStructure(file);
    structure->fileStructureId() = OdPrcUniqueId::generateUID();
    OdPrcProductOccurrencePtr occurrence = OdPrcProductOccurrence::createObject();
    const OdPrcObjectId occurrenceId = structure->addObject(occurrence);
    structure->fileStructureTree().internalData().setRootProductOccurrence(occurrenceId);
    occurrence->name().setName(publishingNodeName(*node, readers));
    appendRows(*occurrence, publishingNodeAttributes(*node, readers));
    // Entered before the children are reached, so a tree that loops back to this node ends there.
    nodes.emplace(node.get(), Entry{structure, occurrence, occurrenceId});
    visited.push_back(node.get());

    // A node without a live drawing object, such as a grouping level, still gets its occurrence
    // with name and attributes, just no body.
    const OdDbObjectId drawn = node->getReprInstId();
    if (!drawn.isNull() && !drawn.isErased())
    {
      TriangleInfoList triangles;
      OdPrcCapturedEntity captured;
      // One source fills or the other: plain triangles are collected when the textured capture
      // declines.
      if (!texturedAsDrawn(drawn, *node, capture, captured))
        collectNodeTriangles(*node, database, triangles);
      if (!triangles.empty() || !captured.triangles.empty())
      {
        // The export context is made at the first node with triangles and then shared, so a tree
        // without geometry needs no PDF export service.
        if (context.isNull())
        {
          PdfExportServiceInterfacePtr service = PdfExportServiceInterface::service();
          if (service.isNull())
            throw OdError(eNullObjectPointer);
          context = OdPrcExportContext::cast(service->createPrcExportContext(nullptr).get());
          if (context.isNull())
            throw OdError(eNullObjectPointer);
        }
        OdPrcPartDefinitionPtr part = addPrcPartDefinition(structure, occurrence);
        OdPrcPolyBrepModelPtr body = addPolyBrepModel(*structure, *part);
        OdGeExtents3d box;
        if (!captured.triangles.empty())
        {
          // The styles are made anew for each node, as they belong to that node's file structure.
          OdPrcTextureStyles textures(*structure, convert);
          odPrcCapturedTessellation(*structure, captured, *context, textures, box);
        }
        else
        {
          buildPrcTessellation(*structure, triangles, *context);
          computeTrianglesExtents(triangles, box);
        }
        // The tessellation just built is the last in the structure's list. Adding another between
        // the build and this line would give the body the wrong one.
        body->representationItemContent().tessellation() =
          structure->fileStructureTessellation().tessellations().last();
        body->representationItemContent().name().setName(representation);
        extents.addExt(box);
        part->boundingBox().box() = box;
      }
    }
    const Node::Children& children = node->getChildren();
    // Pushed in reverse so that the first child is popped first: children A, B go on as B, A and
    // are visited as A, B.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back(*it);
  }

  // The top node has no entry if it was unchecked, and then the file gets no start occurrence.
  const auto topEntry = nodes.find(top.get());
  if (topEntry != nodes.end())
    file->modelFileData().addStartRootOccurrence(topEntry->second.occurrenceId);
  // The sons under each parent in the order they were visited.
  for (const Node* node : visited)
  {
    if (node == top.get())
      continue;
    // A node whose parent was not written is left unlinked.
    const Node::Ptr parent = node->getParent();
    const auto owner = parent ? nodes.find(parent.get()) : nodes.end();
    if (owner == nodes.end())
      continue;
    // A parent does not point straight at the child's occurrence, which lies in another file
    // structure. A new occurrence is put into the parent's structure, with the child's as its
    // prototype, and the parent lists that one as its son.
    OdPrcProductOccurrencePtr son = OdPrcProductOccurrence::createObject();
    const OdPrcObjectId sonId = owner->second.structure->addObject(son);
    son->referencesOfProductOccurrence().setPrototype(nodes[node].occurrenceId);
    owner->second.occurrence->referencesOfProductOccurrence().getSonProductOccurrences().push_back(sonId);
  }

  // An existing file at this path is replaced.
  OdStreamBufPtr stream = odrxSystemServices()->createFile(path, Oda::kFileWrite, Oda::kShareDenyNo,
                                                           Oda::kCreateAlways);
  file->writeFile(stream.get(), OdPrcFileSettings());
  // Lets go of the stream before returning, so the caller can open the finished file at once.
  stream.release();
  return extents;
}

// The title serves twice, as the attribute's title and as the key of its single pair.
void addPrcAttribute(OdPrcProductOccurrence& occurrence, const OdString& title, const OdString& value)
{
  OdPrcAttribute attribute;
  attribute.SetTitle(title);
  attribute.AddDataPair(title, value);
  occurrence.attributeData().attributes().push_back(attribute);
}

// The model is owned by the file structure, and the part holds just its id. It comes back without
// a tessellation, which the caller has to set.
OdPrcPolyBrepModelPtr addPolyBrepModel(OdPrcFileStructure& structure, OdPrcPartDefinition& part)
{
  OdPrcPolyBrepModelPtr model = OdPrcPolyBrepModel::createObject();
  part.representationItem().push_back(structure.addObject(model));
  return model;
}

} // namespace pdf
} // namespace kvn
