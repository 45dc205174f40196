// The wrapper's drawing: extents, shells, the red limbs, the record of the
// view that drew it last, and the normals overlay.
#include "kvnDbFbxSceneWrapper.h"

#include "IkvnSharedState.h"
#include "IkvnViewSystem.h"

#include "OdGeExtents3d.h"
#include "OdGiSubEntityTraits.h"
#include "OdGiWorldDraw.h"

#include <QHash>

#include <cmath>
#include <cstdlib>
#include <mutex>
#include <random>

namespace
{
// Wrapper id -> the key of the view that drew it last. Views may record on
// several threads at once, so every access takes the lock.
QHash<const void*, QString> s_paintedViews;
std::mutex s_paintedViewsLock;
std::function<QString()> s_activeViewKey;

const double kNormalMark = 0.3;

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

OdCmEntityColor normalColour(const OdGeMatrix3d& rotation, const OdGeVector3d& v)
{
  const OdGeVector3d w = rotation * v;
  auto c = [](double x) { return OdUInt8(int((std::fabs(2.0 * x) + x) * 85.0) & 0xFF); };
  return OdCmEntityColor(c(w.x), c(w.y), c(w.z));
}

std::mt19937& colourGenerator()
{
  static std::mt19937 generator;
  return generator;
}
std::mutex s_generatorLock;
}

void kvnDbFbxSceneWrapper::setActiveViewKeySource(std::function<QString()> source)
{
  s_activeViewKey = std::move(source);
}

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

OdResult kvnDbFbxSceneWrapper::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  OdGeExtents3d box;
  for (auto it = m_meshDataContainers.begin(); it != m_meshDataContainers.end(); ++it)
  {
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
  IkvnSharedState* app = kvnFindService<IkvnSharedState>();
  const bool showNormals = app && app->showNormals() != 0;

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

  if (!objectId().isNull())
  {
    const QString key = activeViewKey();
    if (!key.isEmpty())
    {
      std::lock_guard<std::mutex> lock(s_paintedViewsLock);
      s_paintedViews.insert(objectId().operator OdDbStub*(), key);
    }
  }

  pWd->geometry().pushModelTransform(m_transform);
  for (auto it = m_meshDataContainers.begin(); it != m_meshDataContainers.end(); ++it)
  {
    const MeshDataContainer& c = *it.value();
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
    if (item.node->GetAttributeType() != FbxNodeAttribute::eNull)
      drawNode(pWd, item.node, item.parent, kvnFbx::geometricOffset(item.node) * global);
    for (int i = item.node->GetChildCount() - 1; i >= 0; --i)
      if (FbxNode* child = item.node->GetChild(i))
        pending.push_back({child, global});
  }
}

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

namespace kvnFbx
{
void drawMeshNormals(OdGiWorldDraw* pWd, OdInt32 vertexCount, const OdGePoint3d* vertices, OdInt32 faceListSize,
                     const OdInt32* faceList, OdUInt32 colourSeed, const OdGiVertexData* vertexData)
{
  if (!pWd || !vertices || !faceList || vertexCount <= 0 || faceListSize <= 0)
    return;
  const OdGeMatrix3d m = pWd->geometry().getModelToWorldTransform();
  const double scale = m.scale();
  const double h = scale > 1e-300 ? kNormalMark / scale : kNormalMark;
  OdGeMatrix3d rotation;
  rotation.setCoordSystem(OdGePoint3d::kOrigin, m.getCsXAxis().normal(), m.getCsYAxis().normal(),
                          m.getCsZAxis().normal());
  OdGiSubEntityTraits& traits = pWd->subEntityTraits();
  const double ltScale = traits.lineTypeScale();
  const OdGiFillType fill = traits.fillType();
  traits.setFillType(kOdGiFillAlways);
  OdUInt32 base;
  {
    std::lock_guard<std::mutex> lock(s_generatorLock);
    base = OdUInt32(colourGenerator()()) * colourSeed;
  }
  const OdUInt32 red = base & 0xFF, green = (base >> 8) & 0xFF, blue = (base >> 16) & 0xFF;
  const OdGeVector3d* normals = vertexData ? vertexData->normals() : nullptr;

  OdInt32 p = 0;
  while (p < faceListSize)
  {
    const OdInt32 count = faceList[p];
    const OdInt32 n = std::abs(count);
    // A loop cut off by the list's end or naming a missing vertex ends the overlay.
    if (n > faceListSize - p - 1)
      break;
    bool inside = true;
    for (OdInt32 k = 0; k < n && inside; ++k)
      inside = faceList[p + 1 + k] >= 0 && faceList[p + 1 + k] < vertexCount;
    if (!inside)
      break;
    if (count > 0)
    {
      const OdUInt32 k = OdUInt32(p + 1) % 65536u;
      const OdCmEntityColor faceColour(OdUInt8((red * k) % 256), OdUInt8((green * k) % 256),
                                       OdUInt8((blue * k) % 256));
      OdGeVector3d centre, normal;
      for (OdInt32 i = 0; i < n; ++i)
      {
        const OdGePoint3d& a = vertices[faceList[p + 1 + i]];
        const OdGePoint3d& b = vertices[faceList[p + 1 + (i + 1) % n]];
        centre += a.asVector();
        normal += OdGeVector3d((a.y - b.y) * (a.z + b.z), (a.z - b.z) * (a.x + b.x), (a.x - b.x) * (a.y + b.y));
      }
      const OdGePoint3d c = OdGePoint3d::kOrigin + centre / n;
      if (!normal.isZeroLength())
        normal.normalize();
      traits.setTrueColor(normalColour(rotation, normal));
      traits.setLineTypeScale(5.0 * ltScale);
      const OdGePoint3d mark[2] = {c, c + normal * h};
      pWd->geometry().polyline(2, mark, nullptr, -1);
      traits.setTrueColor(faceColour);
      pWd->geometry().circle(mark[1], 0.1 * h, normal.isZeroLength() ? OdGeVector3d::kZAxis : normal);
      if (normals)
        for (OdInt32 i = 0; i < n; ++i)
        {
          const OdInt32 v = faceList[p + 1 + i];
          OdGeVector3d vn = normals[v];
          if (!vn.isZeroLength())
            vn.normalize();
          traits.setTrueColor(normalColour(rotation, vn));
          traits.setLineTypeScale(ltScale);
          const OdGePoint3d line[2] = {vertices[v], vertices[v] + vn * h};
          pWd->geometry().polyline(2, line, nullptr, -1);
          traits.setTrueColor(faceColour);
          pWd->geometry().circle(line[1], 0.1 * h, vn.isZeroLength() ? OdGeVector3d::kZAxis : vn);
        }
    }
    p += n + 1;
  }
  traits.setLineTypeScale(ltScale);
  traits.setFillType(fill);
}
}
