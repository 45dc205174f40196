// The drawing's own entities written into IFC through its default project.
#include "kvnBimKit.h"

#include "kvnBimIfcInterfaces.h"
#include "kvnBimRepresentationTree.h"
#include "kvnDbIfcProjectInstance.h"
#include "kvnIfcBuildingProxyWriters.h"
#include "kvnIfcGeometryWriters.h"

#include "IkvnConsole.h"
#include "IkvnProjectManager.h"

#include "OdDAI.h"
#include "OdDAIModel.h"
#include "OdDbEntity.h"
#include "OdError.h"
#include "OdIfcFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <deque>

namespace
{
// Writes entities of the current drawing into an IFC model, either inside a copy of the drawing's
// default project or in a model read from a file. Both routes meet in appendEntities, which first
// obtains one body context, then walks the children of a project node breadth first and finally
// adds the lawns and imported products. The in-memory route copies the default project and its
// node tree, loads its IFC file and fills the model. The file route makes a temporary copy of the
// project's IFC file, reads and fills it, and writes the result under the requested name. Most
// steps report an OdResult, and the first one that is not eOk ends the work.
bool isLive(const OdDAIObjectId& id) { return id.isValid() && !id.isErased(); }

typedef std::shared_ptr<kvnIBimRepresentationNode> NodePtr;

// A null instance gives a null id instead of reaching the model, so bodyContext can create and
// append everything first and test all the ids in one loop.
OdDAIObjectId append(OdDAI::Model* model, const OdDAI::ApplicationInstancePtr& instance)
{
  return instance.isNull() ? OdDAIObjectId() : model->appendEntityInstance(instance);
}

// The "Body" sub-context the model's products are drawn in: the model's own
// when it has one, else a new placement and context set whose context joins
// the project's representation contexts. 21 when an instance is not appended.
OdResult bodyContext(OdDAI::Model* model, OdDAIObjectId& body)
{
  for (const OdDAIObjectId& id : model->getEntityExtent("ifcgeometricrepresentationsubcontext"))
  {
    OdDAI::ApplicationInstancePtr sub = isLive(id) ? id.openObject() : OdDAI::ApplicationInstancePtr();
    // The match is on the exact text "Body", and the first live sub-context that carries it is
    // taken, whatever its parent context is.
    if (!sub.isNull() && sub->getAttr("contextidentifier") == OdRxValue(OdString(OD_T("Body"))))
    {
      body = id;
      return eOk;
    }
  }
  OdDAI::ApplicationInstancePtr point = model->createEntityInstance("ifccartesianpoint");
  OdDAI::ApplicationInstancePtr axis = model->createEntityInstance("ifcdirection");
  OdDAI::ApplicationInstancePtr ref = model->createEntityInstance("ifcdirection");
  OdDAI::ApplicationInstancePtr placement = model->createEntityInstance("ifcaxis2placement3d");
  OdDAI::ApplicationInstancePtr context = model->createEntityInstance("ifcgeometricrepresentationcontext");
  OdDAI::ApplicationInstancePtr sub = model->createEntityInstance("ifcgeometricrepresentationsubcontext");
  // All six instances are appended before any attribute is set, because the attributes below refer
  // to one another by these ids: the placement needs the point and both directions, the context
  // needs the placement, and the sub-context needs the context.
  const OdDAIObjectId pointId = append(model, point), axisId = append(model, axis), refId = append(model, ref);
  const OdDAIObjectId placementId = append(model, placement);
  const OdDAIObjectId contextId = append(model, context), subId = append(model, sub);
  for (const OdDAIObjectId& id : {pointId, axisId, refId, placementId, contextId, subId})
    if (!isLive(id))
      return eNullObjectId;
  point->putAttr("coordinates", OdRxValue(OdDoubleArray{0.0, 0.0, 0.0}));
  axis->putAttr("directionratios", OdRxValue(OdDoubleArray{0.0, 0.0, 1.0}));
  ref->putAttr("directionratios", OdRxValue(OdDoubleArray{1.0, 0.0, 0.0}));
  placement->putAttr("location", OdRxValue(pointId));
  placement->putAttr("axis", OdRxValue(axisId));
  placement->putAttr("refdirection", OdRxValue(refId));
  context->putAttr("contexttype", OdRxValue(OdString(OD_T("Model"))));
  context->putAttr("coordinatespacedimension", OdRxValue(int(3)));
  context->putAttr("worldcoordinatesystem", OdRxValue(placementId));
  sub->putAttr("contextidentifier", OdRxValue(OdString(OD_T("Body"))));
  sub->putAttr("contexttype", OdRxValue(OdString(OD_T("Model"))));
  sub->putAttr("parentcontext", OdRxValue(contextId));
  sub->putAttr("targetview", OdRxValue(OdString(OD_T("MODEL_VIEW"))));
  for (const OdDAIObjectId& projectId : model->getEntityExtent("ifcproject"))
  {
    OdDAI::ApplicationInstancePtr project = projectId.openObject();
    // putAttr replaces the whole attribute, so the existing members are gathered first and the new
    // context is added at the end: a project with two contexts ends up with three. If the
    // attribute holds no aggregate, the new context becomes the sole member. The sub-context is
    // not listed, as it hangs on the context through parentcontext.
    OdDAIObjectIds contexts;
    const OdRxValue value = project->getAttr("representationcontexts");
    if (const OdDAI::Aggregate* list = value.get<OdDAI::Aggregate>())
      for (int i = 0; i < list->getMemberCount(); ++i)
      {
        const OdRxValue item = list->getValue(i);
        if (const OdDAIObjectId* member = item.get<OdDAIObjectId>())
          contexts.append(*member);
      }
    contexts.append(contextId);
    project->putAttr("representationcontexts", OdRxValue(contexts));
  }
  body = subId;
  return eOk;
}

// The entities of the element nodes below the project node that have no IFC
// instance yet, written in one body context at the drawing's true size.
OdResult appendEntities(OdDAI::Model* model, kvn::ifc::Version version, const NodePtr& projectNode,
                        OdDbDatabase* drawing)
{
  OdDAIObjectId body;
  if (const OdResult res = bodyContext(model, body))
    return res;
  // The scope object lives until the function returns, so it also spans the two proxy writers at
  // the end, not just the walk over the nodes.
  kvn::ifc::LengthFactorScope scale(drawing, model);
  // The walk starts at the children, so the project node itself is not written.
  std::deque<NodePtr> queue(projectNode->getChildren().begin(), projectNode->getChildren().end());
  while (!queue.empty())
  {
    const NodePtr node = queue.front();
    queue.pop_front();
    if (!node)
      continue;
    const OdDbObjectId entity = node->getReprInstId();
    // A node that already has an IFC instance is passed over, otherwise its product would be in
    // the model twice. Nodes without a live drawing entity are passed over too.
    if (node->getDataType() == kvnIBimRepresentationNode::Product && node->getDAIObjId().isNull() &&
        entity.isValid() && !entity.isErased())
    {
      OdDbObjectPtr pObj = entity.openObject();
      // An entity whose class does not implement IReprItemData is skipped without an error. pObj
      // must outlive item, which is just another view of the same object.
      if (kvn::ifc::IReprItemData* item = dynamic_cast<kvn::ifc::IReprItemData*>(pObj.get()))
        if (const OdResult res = item->createIfcEntities(model, version, node->getSubEntityId(), body))
          return res;
    }
    // Children are queued whether or not their parent was written, so a product below a skipped
    // node is still reached.
    queue.insert(queue.end(), node->getChildren().begin(), node->getChildren().end());
  }
  // The lawns and the imported products, which no project's tree holds.
  int written = 0;
  if (const OdResult res = kvn::ifc::appendLawnProxies(model, version, drawing, body, written))
    return res;
  return kvn::ifc::appendImportedProxies(model, version, drawing, body, written);
}

// The project nodes breadth first from the root, not descending into them;
// with first only the first one.
std::vector<NodePtr> projectNodes(const NodePtr& root, bool firstOnly)
{
  std::vector<NodePtr> found;
  std::deque<NodePtr> queue{root};
  // A null root is harmless: it is taken off the queue and skipped, and the result is empty. For a
  // root with a project A and a group holding a project C, the result is A, C; with firstOnly the
  // loop ends after A.
  while (!queue.empty() && !(firstOnly && !found.empty()))
  {
    const NodePtr node = queue.front();
    queue.pop_front();
    if (!node)
      continue;
    if (node->getDataType() == kvnIBimRepresentationNode::Project)
      found.push_back(node);
    else
      queue.insert(queue.end(), node->getChildren().begin(), node->getChildren().end());
  }
  return found;
}
} // namespace

// Failure shows in two ways, and callers must handle both. It throws when there is no tree, when
// the root does not have exactly one child, when no project node exists, or when an examined
// project's object cannot be opened or has the wrong class. It returns null when no project is
// called "Default" or when the copy cannot be filled. The copy is a new object that is not added
// to the drawing here.
OdSmartPtr<kvnDbIfcProjectInstance> kvnBimKit::getCopyOfDefaultIfcProjectWithIfcEntities()
{
  const std::shared_ptr<kvnIBimRepresentationTree> tree = getBimVisDockRepresentationTree();
  const NodePtr root = tree ? tree->getRoot() : nullptr;
  if (!root || root->getChildrenCount() != 1)
    throw OdError(eNullPtr);
  // The whole list is needed, as the default project may come after others.
  const std::vector<NodePtr> projects = projectNodes(root, false);
  if (projects.empty())
    throw OdError(eNullObjectId);
  kvnDbIfcProjectInstancePtr pDefault;
  for (const NodePtr& project : projects)
  {
    OdDbObjectPtr pObj = project->getIfcProjectInstanceId().safeOpenObject();
    kvnDbIfcProjectInstancePtr pInstance = kvnDbIfcProjectInstance::cast(pObj);
    if (pInstance.isNull())
      throw OdError_NotThatKindOfClass(pObj->isA(), kvnDbIfcProjectInstance::desc());
    // The comparison ignores case, and the first match ends the search, so later projects are not
    // opened.
    if (pInstance->getUuid().iCompare(OD_T("Default")) == 0)
    {
      pDefault = pInstance;
      break;
    }
  }
  if (pDefault.isNull())
    return kvnDbIfcProjectInstancePtr();

  kvnDbIfcProjectInstancePtr pCopy = kvnDbIfcProjectInstance::createObject();
  pCopy->setFilepath(pDefault->getFilepath());
  pCopy->setUuid(OD_T("Default"));
  std::shared_ptr<kvn::ifc::model::RepresentationTree> source = pDefault->getRepresentationTree();
  std::shared_ptr<kvn::ifc::model::RepresentationTree> copy;
  if (source)
  {
    copy = std::dynamic_pointer_cast<kvn::ifc::model::RepresentationTree>(source->copyForPdf3d());
    // The tree is rebuilt level by level from pairs of a source node and its copy. If the root has
    // children a and b, and a has a child c, the queue takes (root, root'), then (a, a') and (b,
    // b'), then (c, c'). A pair with a missing side is dropped, which also covers a tree copy that
    // came back null.
    std::deque<std::pair<NodePtr, NodePtr>> pairs{{source->getRoot(), copy ? copy->getRoot() : nullptr}};
    while (!pairs.empty())
    {
      const std::pair<NodePtr, NodePtr> pair = pairs.front();
      pairs.pop_front();
      if (!pair.first || !pair.second)
        continue;
      for (const NodePtr& child : pair.first->getChildren())
      {
        if (!child)
          continue;
        const NodePtr childCopy = child->copyForPdf3d();
        // The link is made in both directions: the child copy learns its parent, and the parent
        // copy lists the child.
        childCopy->setParent(pair.second);
        pair.second->appendChild(childCopy, false);
        pairs.emplace_back(child, childCopy);
      }
    }
  }
  // The tree may be null here. The fill then finds no project node and fails, so the caller gets
  // null.
  pCopy->setRepresentationTree(copy);
  pCopy->setVisibleConfIds(pDefault->getVisibleConfIds());
  // Lets go of the default project before the fill starts opening the drawing's entities.
  pDefault.release();
  const OdResult filled = fillIfcProjectWithIfcEntities(pCopy, m_currentDb.get());
  if (filled != eOk)
  {
    qWarning("The drawing's entities could not be written into the copy of its default IFC project: %s",
             OdError(filled).description().toQString().toUtf8().constData());
    return kvnDbIfcProjectInstancePtr();
  }
  return pCopy;
}

// Loads the instance's IFC file and appends the drawing's entities to its model in memory; nothing
// is written to disk here. The instance's tree must hold a project node, and the first one found
// breadth first supplies the elements.
OdResult kvnBimKit::fillIfcProjectWithIfcEntities(kvnDbIfcProjectInstance* instance, OdDbDatabase* drawing)
{
  if (!instance)
    return eNullPtr;
  std::shared_ptr<kvn::ifc::model::RepresentationTree> tree = instance->getRepresentationTree();
  const std::vector<NodePtr> first = tree ? projectNodes(tree->getRoot(), true) : std::vector<NodePtr>();
  const NodePtr project = first.empty() ? nullptr : first.front();
  if (const OdResult res = instance->loadIfcFile(drawing, true))
    return res;
  OdIfcFilePtr file = instance->getifcDb();
  OdDAI::ModelPtr model = file.isNull() ? OdDAI::ModelPtr() : file->getModel(OdDAI::Model::kReadWrite);
  if (model.isNull())
    return eNullPtr;
  // Tested after the load, so a load error is reported ahead of a missing project node.
  if (!project)
    return eNullPtr;
  return appendEntities(model, instance->getIfcVersion(), project, drawing);
}

// Reads source into a fresh IFC database and appends the entities of m_currentDb found below node,
// which is expected to be the project node, since its children are written and not itself. With
// write false the model is still filled, so errors show up, but target is left untouched.
OdResult kvnBimKit::writeIfcProjectWithIfcEntities(const OdString& source, const OdString& target,
                                                   kvn::ifc::ServicesManager& services,
                                                   const std::shared_ptr<kvnIBimRepresentationNode>& node,
                                                   kvn::ifc::Version version, bool write)
{
  OdIfcFilePtr file = services->createDatabase(OdIfcHostAppServices::kNoSchema);
  if (file.isNull())
    return eNullPtr;
  if (const OdResult res = file->readFile(source))
    return res;
  OdDAI::ModelPtr model = file->getModel(OdDAI::Model::kReadWrite);
  if (model.isNull() || !node)
    return eNullPtr;
  if (const OdResult res = appendEntities(model, version, node, m_currentDb.get()))
    return res;
  return write ? file->writeFile(target) : eOk;
}

// The IFC file is looked up by its stored name in the project's own folder; the directory part of
// the stored path is not used.
OdResult kvnBimKit::saveDefaultIfcProjectAs(kvnDbIfcProjectInstance* instance,
                                            const std::shared_ptr<kvnIBimRepresentationNode>& node,
                                            const QString& fileName)
{
  if (!instance)
    return eNullPtr;
  IkvnProjectManager* projects = kvnFindService<IkvnProjectManager>();
  const QFileInfo stored(instance->getFilepath().toQString());
  const QString root = projects ? projects->projectPathForKind(0, m_currentDb.get(), true) : QString();
  const QString folder = projects ? projects->projectPathForKind(9, m_currentDb.get(), false) : QString();
  // Without a project manager both strings stay empty, so that case ends here as well.
  if (root.isEmpty() || folder.isEmpty())
    return eInvalidInput;
  // baseName stops at the first dot and completeSuffix takes all that follows it, so
  // "house.v2.ifc" is put together again unchanged from "house" and "v2.ifc". Root and folder are
  // joined as they come, with no separator added between them.
  const QString source =
    root + folder + QDir::separator() + stored.baseName() + QLatin1Char('.') + stored.completeSuffix();
  if (!QFileInfo(source).isFile())
    return eFileNotFound;
  // The reader works on a copy of its own, gone with the folder.
  QTemporaryDir temp;
  // An invalid temporary folder leaves the path empty, which the next test reports as eCopyFailed
  // without trying to copy.
  const QString copy = temp.isValid() ? temp.filePath(QFileInfo(source).fileName()) : QString();
  if (copy.isEmpty() || !QFile::copy(source, copy))
    return eCopyFailed;
  // temp is destroyed after this call has finished, so the copied file exists for as long as it is
  // being read and filled.
  return writeIfcProjectWithIfcEntities(OdString::fromQString(copy), OdString::fromQString(fileName),
                                        instance->getServices(), node, kvn::ifc::kIfc4x3, true);
}

OdResult kvnBimKit::saveCurrentIfcProjectAs(const OdString&) { return eNotImplementedYet; }
