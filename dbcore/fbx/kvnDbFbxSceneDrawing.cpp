// The wrapper's drawing: extents, shells, the red limbs and the record of the
// view that drew it last.
#include "kvnDbFbxSceneWrapper.h"

#include "kvnPolyMeshSettings.h"
#include "IkvnViewSystem.h"

#include "OdGeExtents3d.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"

#include <QHash>

#include <mutex>

namespace
{
// Wrapper id -> the key of the view that drew it last. Views may record on
// several threads at once, so every access takes the lock.
QHash<const void*, QString> s_paintedViews;
std::mutex s_paintedViewsLock;
// While set, this takes the place of the view system lookup; an empty function brings the lookup
// back.
std::function<QString()> s_activeViewKey;

// An empty key means that no view is known: subWorldDraw then records nothing and isBeingPainted
// answers false.
QString activeViewKey()
{
  if (s_activeViewKey)
    return s_activeViewKey();
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->activeView() : nullptr;
  if (!view)
    return QString();
  return QString::number(quintptr(view)) + QLatin1Char('_') + view->kindText();
}

}

void kvnDbFbxSceneWrapper::setActiveViewKeySource(std::function<QString()> source)
{
  s_activeViewKey = std::move(source);
}

// True when the view that recorded this wrapper last is the active one now; a wrapper without a
// record gives false. The stored key is copied out and the lock released before activeViewKey()
// runs, so a key source is not called with the lock held.
bool kvnDbFbxSceneWrapper::isBeingPainted() const
{
  assertReadEnabled();
  QString stored;
  {
    std::lock_guard<std::mutex> lock(s_paintedViewsLock);
    auto found = s_paintedViews.constFind(objectId().operator OdDbStub*());
    if (found == s_paintedViews.constEnd())
      return false;
    stored = found.value();
  }
  const QString key = activeViewKey();
  return !key.isEmpty() && key == stored;
}

// Measures the transformed vertices, whatever the mesh and skeleton switches say. With no vertices
// it returns eInvalidExtents and leaves the caller's box as it was.
OdResult kvnDbFbxSceneWrapper::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  OdGeExtents3d box;
  for (auto it = m_meshDataContainers.begin(); it != m_meshDataContainers.end(); ++it)
  {
    // The rightmost matrix acts first: a vertex goes through its node's placement, then through
    // the wrapper's transform.
    const OdGeMatrix3d m = m_transform * it.value()->nodeTransform;
    for (const OdGePoint3d& v : it.value()->vertices)
      box.addPoint(m * v);
  }
  if (!box.isValidExtents())
    return eInvalidExtents;
  extents = box;
  return eOk;
}

bool kvnDbFbxSceneWrapper::subWorldDraw(OdGiWorldDraw* pWd) const
{
  assertReadEnabled();
  const bool showNormals = kvnPolyMeshSettings::showNormals();

  // An extents pass ends inside this branch, before the view is recorded, so asking for extents
  // does not count as painting.
  if (pWd->regenType() == kOdGiForExtents)
  {
    OdGePoint3d box[2] = {OdGePoint3d(1e20, 1e20, 1e20), OdGePoint3d(-1e20, -1e20, -1e20)};
    bool empty = true;
    for (auto it = m_meshDataContainers.begin(); it != m_meshDataContainers.end(); ++it)
    {
      const MeshDataContainer& c = *it.value();
      const OdGeMatrix3d m = m_transform * c.nodeTransform;
      for (const OdGePoint3d& v : c.vertices)
      {
        const OdGePoint3d p = m * v;
        if (empty)
        {
          box[0] = box[1] = p;
          empty = false;
          continue;
        }
        box[0].set(std::min(box[0].x, p.x), std::min(box[0].y, p.y), std::min(box[0].z, p.z));
        box[1].set(std::max(box[1].x, p.x), std::max(box[1].y, p.y), std::max(box[1].z, p.z));
      }
    }
    pWd->geometry().setExtents(box);
    return true;
  }

  // A wrapper outside a database has a null id, and all such wrappers would share one table entry.
  if (!objectId().isNull())
  {
    const QString key = activeViewKey();
    if (!key.isEmpty())
    {
      std::lock_guard<std::mutex> lock(s_paintedViewsLock);
      s_paintedViews.insert(objectId().operator OdDbStub*(), key);
    }
  }

  // The pushes nest: the wrapper's transform stays on for the whole drawing, a node's transform
  // for its own mesh. The skeleton needs the outer one alone, because its points are already
  // global within the scene.
  pWd->geometry().pushModelTransform(m_transform);
  for (auto it = m_meshDataContainers.begin(); it != m_meshDataContainers.end(); ++it)
  {
    const MeshDataContainer& c = *it.value();
    // The smallest shell is one triangle: three vertices and four list entries, the corner count
    // and three corners.
    if (c.vertices.size() < 3 || c.faceList.size() < 4)
      continue;
    pWd->geometry().pushModelTransform(c.nodeTransform);
    const OdInt32 n = OdInt32(c.vertices.size());
    const OdInt32 listSize = OdInt32(c.faceList.size());
    // "Draw mesh" off hides the shells; the overlay still follows the option.
    if (m_drawMesh)
    {
      OdCmEntityColor grey(128, 128, 128);
      pWd->subEntityTraits().setTrueColor(grey);
      pWd->geometry().shell(n, c.vertices.data(), listSize, c.faceList.data(), nullptr, c.faceData.get(),
                            c.vertexData.get());
    }
    if (showNormals)
      kvnFbx::drawMeshNormals(pWd, n, c.vertices.data(), listSize, c.faceList.data(),
                              OdUInt32(quintptr(c.faceData.get()) & 0xFFFFFFFFu), c.vertexData.get());
    pWd->geometry().popModelTransform();
  }
  // Limbs come from the scene's nodes, so a wrapper without a loaded scene draws its stored meshes
  // and no skeleton.
  if (m_drawSkeleton && m_scene && m_scene->GetRootNode())
    drawNodeRecursive(pWd, m_scene->GetRootNode(), *m_currentTime, FbxAMatrix());
  pWd->geometry().popModelTransform();
  return true;
}

void kvnDbFbxSceneWrapper::drawNodeRecursive(OdGiWorldDraw* pWd, FbxNode* root, FbxTime time,
                                             const FbxAMatrix& parentGlobal) const
{
  // Depth first without recursion: a deep chain of bones cannot exhaust the stack.
  struct Item
  {
    FbxNode* node;
    FbxAMatrix parent;
  };
  std::vector<Item> pending{{root, parentGlobal}};
  while (!pending.empty())
  {
    Item item = pending.back();
    pending.pop_back();
    const FbxAMatrix global = kvnFbx::nodeGlobalPosition(item.node, time, &item.parent);
    // A null node draws nothing but still passes its position on. The geometric offset goes into
    // the node's own drawing and not into what its children inherit.
    if (item.node->GetAttributeType() != FbxNodeAttribute::eNull)
      drawNode(pWd, item.node, item.parent, kvnFbx::geometricOffset(item.node) * global);
    // Pushed from last to first, so that taking from the back visits child 0 first.
    for (int i = item.node->GetChildCount() - 1; i >= 0; --i)
      if (FbxNode* child = item.node->GetChild(i))
        pending.push_back({child, global});
  }
}

// Draws a bone as a line from its parent's origin to its own. A limb whose parent is not a
// skeleton node has no line of its own.
void kvnDbFbxSceneWrapper::drawNode(OdGiWorldDraw* pWd, FbxNode* node, const FbxAMatrix& parentGlobal,
                                    const FbxAMatrix& nodeGlobal) const
{
  if (node->GetAttributeType() != FbxNodeAttribute::eSkeleton || node->GetSkeletonType() != FbxSkeleton::eLimbNode)
    return;
  FbxNode* parent = node->GetParent();
  if (!parent || parent->GetAttributeType() != FbxNodeAttribute::eSkeleton)
    return;
  pWd->subEntityTraits().setColor(1);
  const FbxVector4 a = parentGlobal.GetT(), b = nodeGlobal.GetT();
  const OdGePoint3d line[2] = {OdGePoint3d(a[0], a[1], a[2]), OdGePoint3d(b[0], b[1], b[2])};
  pWd->geometry().polyline(2, line, nullptr, -1);
}
