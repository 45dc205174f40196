#include "CEntityMeshManager.h"

#include "kvnIPickable.h"
#include "kvnOCTextureManager.h"

#include "OdDbFiler.h"
#include "OdError.h"
#include "OdGeLinearEnt3d.h"
#include "OdGiWorldDraw.h"

#include <cmath>
#include <set>

CEntityMeshManager::~CEntityMeshManager()
{
  clear();
}

void CEntityMeshManager::clear()
{
  m_entries.clear();
  m_startGsMarker = 1;
}

int CEntityMeshManager::addMesh(const kvnDbPolyMeshPtr& mesh, OdInt64 startMarker, OdInt64 endMarker,
                                int materialRefId, bool allowDrawing, int tag)
{
  if (mesh.isNull())
    return -1;
  SEntityMesh entry;
  entry.mesh = mesh;
  entry.startGsMarker = startMarker;
  entry.endGsMarker = endMarker;
  entry.materialRefId = materialRefId;
  entry.allowDrawing = allowDrawing;
  entry.tag = tag;
  m_entries.append(entry);
  return int(m_entries.size()) - 1;
}

void CEntityMeshManager::DeleteMeshAtIndex(int index)
{
  if (inside(index))
    m_entries.removeAt(unsigned(index));
}

bool CEntityMeshManager::getMeshAt(int index, kvnDbPolyMeshPtr& mesh, bool* allowDrawing) const
{
  if (!inside(index))
    return false;
  const SEntityMesh& entry = m_entries.at(unsigned(index));
  mesh = entry.mesh;
  if (allowDrawing)
    *allowDrawing = entry.allowDrawing;
  return true;
}

bool CEntityMeshManager::getMeshReafIdAt(int index, int& materialRefId) const
{
  if (!inside(index))
    return false;
  materialRefId = m_entries.at(unsigned(index)).materialRefId;
  return true;
}

bool CEntityMeshManager::getAllowDrawing(int index) const
{
  return inside(index) && m_entries.at(unsigned(index)).allowDrawing;
}

void CEntityMeshManager::setAllowDrawing(int index, bool allow)
{
  if (inside(index))
    m_entries[unsigned(index)].allowDrawing = allow;
}

int CEntityMeshManager::getNextGroupMeshIndex(int index) const
{
  return inside(index) ? m_entries.at(unsigned(index)).nextGroupMeshIndex : -1;
}

int CEntityMeshManager::getLastGroupMeshIndex(int index) const
{
  if (!inside(index))
    return -1;
  // Links are kept as filed and may name any entry: the walk ends at a
  // negative link, a link outside the entries, or an entry it has seen.
  std::vector<char> seen(m_entries.size(), 0);
  int current = index;
  seen[size_t(current)] = 1;
  for (;;)
  {
    const int next = m_entries.at(unsigned(current)).nextGroupMeshIndex;
    if (next < 0 || !inside(next) || seen[size_t(next)])
      return current;
    seen[size_t(next)] = 1;
    current = next;
  }
}

void CEntityMeshManager::connectToGroupMeshIndex(int index, int nextIndex)
{
  if (inside(index))
    m_entries[unsigned(index)].nextGroupMeshIndex = nextIndex;
}

bool CEntityMeshManager::findMeshByMarker(OdInt64 marker, kvnDbPolyMeshPtr& mesh, int& materialRefId) const
{
  for (const SEntityMesh& entry : m_entries)
    if (entry.startGsMarker <= marker && marker <= entry.endGsMarker)
    {
      mesh = entry.mesh;
      materialRefId = entry.materialRefId;
      return true;
    }
  return false;
}

int CEntityMeshManager::findMeshByTag(int tag) const
{
  for (unsigned i = 0; i < m_entries.size(); ++i)
    if (m_entries.at(i).tag == tag)
      return int(i);
  return -1;
}

bool CEntityMeshManager::findMeshesByTag(int tag, std::vector<int>& indices) const
{
  for (unsigned i = 0; i < m_entries.size(); ++i)
    if (m_entries.at(i).tag == tag)
      indices.push_back(int(i));
  return !indices.empty();
}

int CEntityMeshManager::findMeshByMaterialID(int materialRefId) const
{
  for (unsigned i = 0; i < m_entries.size(); ++i)
    if (m_entries.at(i).materialRefId == materialRefId)
      return int(i);
  return -1;
}

kvnDbPolyMesh* CEntityMeshManager::meshForChange(int index)
{
  SEntityMesh& entry = m_entries[unsigned(index)];
  if (entry.mesh.isNull())
    return nullptr;
  if (entry.mesh->numRefs() > 1)
  {
    kvnDbPolyMeshPtr copy = kvnDbPolyMesh::cast(entry.mesh->clone());
    if (!copy.isNull())
      entry.mesh = copy;
  }
  return entry.mesh.get();
}

int CEntityMeshManager::addTextureManager(const std::shared_ptr<kvnOCTextureManager>& manager,
                                          double linearDeflection, double angularDeflection, bool allowDrawing,
                                          bool keepDoubleFaces, bool swapUV, double uOffset, double vOffset, int tag,
                                          double creaseAngle)
{
  return addGroups(manager, linearDeflection, angularDeflection, allowDrawing, keepDoubleFaces, swapUV, uOffset,
                   vOffset, tag, creaseAngle, false);
}

int CEntityMeshManager::addTextureManagerFullyParallelExecution(
  const std::shared_ptr<kvnOCTextureManager>& manager, double linearDeflection, double angularDeflection,
  bool allowDrawing, bool keepDoubleFaces, bool swapUV, double uOffset, double vOffset, int tag, double creaseAngle)
{
  return addGroups(manager, linearDeflection, angularDeflection, allowDrawing, keepDoubleFaces, swapUV, uOffset,
                   vOffset, tag, creaseAngle, true);
}

int CEntityMeshManager::addGroups(const std::shared_ptr<kvnOCTextureManager>& manager, double linearDeflection,
                                  double angularDeflection, bool allowDrawing, bool keepDoubleFaces, bool swapUV,
                                  double uOffset, double vOffset, int tag, double creaseAngle, bool parallel)
{
  int result = -1;
  if (!manager)
    return result;
  for (int i = 0; i < manager->nbTexturedFaces(); ++i)
  {
    std::shared_ptr<kvnTexturedFaces> group;
    if (!manager->getTexturedFaces(i, group) || !group || (group->nbFaces() <= 0 && group->NbTriagles() <= 0))
      continue;
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    mesh->setDatabaseDefaults(m_pDb);
    OdGePoint3dArray points, uvs;
    OdGeVector3dArray normals;
    OdArray<long> faceList;
    if (parallel)
      kvnOCTextureManager::appendMeshFullyParallelExecution(group, points, uvs, normals, faceList, linearDeflection,
                                                            angularDeflection, swapUV, uOffset, vOffset);
    else
      kvnOCTextureManager::appendMesh(group, points, uvs, normals, faceList, linearDeflection, angularDeflection,
                                      swapUV, uOffset, vOffset);
    OdArray<OdInt32> faces;
    faces.reserve(faceList.size());
    for (long value : faceList)
      faces.append(OdInt32(value));
    OdArray<OdGePoint3d> coordinates;
    coordinates.reserve(uvs.size());
    for (const OdGePoint3d& uv : uvs)
      coordinates.append(uv);
    // The creasing angle must lie in 0-180; outside it the mesh stays empty and still takes its marker.
    if (creaseAngle >= 0.0 && creaseAngle <= 180.0)
      mesh->buildV3(points, faces, creaseAngle, &coordinates);
    mesh->setupVisualization(m_startGsMarker, keepDoubleFaces, true, true);
    const OdInt64 faceCount = OdInt64(mesh->getFaces().size());
    const OdInt64 last = faceCount == 0 ? m_startGsMarker : (m_startGsMarker < 2 ? 0 : m_startGsMarker - 1) + faceCount;
    const int index = addMesh(mesh, m_startGsMarker, last, group->getMaterialID(), allowDrawing, tag);
    connectToGroupMeshIndex(index, result);
    result = index;
    m_startGsMarker = last + 1;
    // No material slot records yet: every mesh keeps the identity mapping.
    mesh->resetUvTransformation();
  }
  return result;
}

OdResult CEntityMeshManager::setMaterialByRefID(int materialRefId, const OdDbObjectId& materialId)
{
  for (unsigned i = 0; i < m_entries.size(); ++i)
  {
    if (m_entries.at(i).materialRefId != materialRefId)
      continue;
    kvnDbPolyMesh* mesh = meshForChange(int(i));
    if (!mesh)
      continue;
    const OdResult res = mesh->setMaterial(materialId, true);
    if (res != eOk)
      return res;
  }
  return eOk;
}

void CEntityMeshManager::setOdCadProperty(OdDbEntity* owner)
{
  if (!owner)
    return;
  for (unsigned i = 0; i < m_entries.size(); ++i)
  {
    kvnDbPolyMesh* mesh = meshForChange(int(i));
    if (!mesh)
      continue;
    if (!mesh->isWriteEnabled() && !mesh->objectId().isNull())
      mesh->upgradeOpen();
    mesh->setColor(owner->color(), true);
    mesh->setLayer(owner->layerId(), true, false);
    mesh->setTransparency(owner->transparency(), true);
    mesh->setLinetype(owner->linetypeId(), true);
    mesh->setLineWeight(owner->lineWeight(), true);
  }
}

bool CEntityMeshManager::getGeomExtents(OdGeExtents3d& extents) const
{
  bool any = false;
  for (const SEntityMesh& entry : m_entries)
  {
    if (entry.mesh.isNull())
      continue;
    OdGeExtents3d own;
    if (entry.mesh->getGeomExtents(own) == eOk)
      extents.addExt(own);
    any = true;
  }
  return any;
}

void CEntityMeshManager::subTransformBy(const OdGeMatrix3d& xform)
{
  for (unsigned i = 0; i < m_entries.size(); ++i)
    if (m_entries.at(i).allowDrawing)
      if (kvnDbPolyMesh* mesh = meshForChange(int(i)))
        mesh->transformBy(xform);
}

bool CEntityMeshManager::subDraw(OdGiCommonDraw* pDraw, bool translucent) const
{
  if (!pDraw)
    return true;
  OdGiSubEntityTraits& traits = pDraw->subEntityTraits();
  const OdCmTransparency before = traits.transparency();
  const OdCmTransparency glass(0.75);
  if (translucent)
    traits.setTransparency(glass);
  for (const SEntityMesh& entry : m_entries)
  {
    kvnDbPolyMesh* mesh = entry.mesh.get();
    // Cache meshes are never in the drawing: the cache's drawing stands for theirs.
    if (!mesh || !entry.allowDrawing || (!mesh->database() && !m_pDb) || mesh->getVertices().isEmpty() ||
        mesh->getFaces().isEmpty())
      continue;
    if (translucent)
    {
      const OdCmTransparency own = mesh->transparency();
      mesh->setTransparency(glass, true);
      pDraw->rawGeometry().draw(mesh);
      mesh->setTransparency(own, true);
    }
    else
      pDraw->rawGeometry().draw(mesh);
  }
  if (translucent)
    traits.setTransparency(before);
  return true;
}

OdResult CEntityMeshManager::rayIntersect(const OdGeLinearEnt3d& ray, const OdGeMatrix3d& transform, int& marker,
                                          OdGePoint3d& point, OdGeVector3d* normal) const
{
  OdResult result = kNoHit;
  const OdGePoint3d base = ray.pointOnLine();
  const OdGeVector3d towardsViewer = -ray.direction();
  double best = 0.0;
  OdGeVector3d bestNormal;
  for (const SEntityMesh& entry : m_entries)
  {
    const auto* pickable = dynamic_cast<const kvnIPickable*>(entry.mesh.get());
    if (!pickable)
      continue;
    int hitMarker = 0;
    OdGePoint3d hit;
    OdGeVector3d hitNormal;
    if (pickable->rayIntersect(ray, transform, hitMarker, hit, &hitNormal) != eOk)
      continue;
    const double distance = base.distanceTo(hit);
    bool better = result != eOk || distance < best - 1e-10;
    if (!better && std::fabs(distance - best) <= 1e-10)
      better = hitNormal.angleTo(towardsViewer) < bestNormal.angleTo(towardsViewer);
    if (better)
    {
      result = eOk;
      best = distance;
      bestNormal = hitNormal;
      marker = hitMarker;
      point = hit;
    }
  }
  if (result == eOk && normal)
    *normal = bestNormal;
  return result;
}

OdResult CEntityMeshManager::dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& transform,
                                         const OdGeMatrix3d& viewTransform, const OdGeLinearEnt3d& line,
                                         QMap<qint64, OdGePoint3d>& hits) const
{
  for (const SEntityMesh& entry : m_entries)
    if (const auto* pickable = dynamic_cast<const kvnIPickable*>(entry.mesh.get()))
      pickable->dcIntersect(rect, transform, viewTransform, line, hits);
  return hits.isEmpty() ? kNoHit : eOk;
}

bool CEntityMeshManager::dwgOutFields(OdDbDwgFiler* filer) const
{
  const bool wide = m_entries.size() > 32767;
  filer->wrInt32(wide ? 3 : 2);
  if (wide)
    filer->wrInt32(OdInt32(m_entries.size()));
  else
    filer->wrInt16(OdInt16(m_entries.size()));
  for (const SEntityMesh& entry : m_entries)
  {
    filer->wrBool(!entry.mesh.isNull());
    if (entry.mesh.isNull())
      continue;
    entry.mesh->dwgOutFields(filer);
    filer->wrInt64(entry.startGsMarker);
    filer->wrInt64(entry.endGsMarker);
    filer->wrInt32(entry.materialRefId);
    filer->wrBool(entry.allowDrawing);
    filer->wrInt32(entry.nextGroupMeshIndex);
    filer->wrInt32(entry.tag);
  }
  return true;
}

bool CEntityMeshManager::dwgInFields(OdDbDwgFiler* filer)
{
  clear();
  const OdInt32 version = filer->rdInt32();
  if (version < 0 || version > 3)
    throw OdError(eInvalidInput, OD_T("The mesh cache was written in a layout this version does not know"));
  const OdInt32 count = version >= 3 ? filer->rdInt32() : OdInt32(filer->rdInt16());
  if (count < 0 || OdUInt64(count) > filer->bytesLeft())
    throw OdError(eInvalidInput, OD_T("The mesh cache's entry count does not fit its data"));
  OdArray<SEntityMesh> read;
  bool shift = false;
  for (OdInt32 i = 0; i < count; ++i)
  {
    if (!filer->rdBool())
      continue;
    SEntityMesh entry;
    entry.mesh = kvnDbPolyMesh::createObject();
    entry.mesh->setDatabaseDefaults(filer->database());
    const OdResult meshRead = entry.mesh->dwgInFields(filer);
    if (meshRead != eOk)
      throw OdError(meshRead, OD_T("A mesh of the mesh cache could not be read"));
    entry.startGsMarker = filer->rdInt64();
    entry.endGsMarker = filer->rdInt64();
    // Data from before markers began at 1 starts at 0: that entry and every later one move up by one.
    if (entry.startGsMarker == 0)
      shift = true;
    if (shift)
    {
      ++entry.startGsMarker;
      ++entry.endGsMarker;
    }
    entry.materialRefId = filer->rdInt32();
    entry.allowDrawing = filer->rdBool();
    entry.nextGroupMeshIndex = filer->rdInt32();
    entry.tag = version >= 2 ? filer->rdInt32() : 0;
    if (filer->filerStatus() != eOk)
      throw OdError(filer->filerStatus(), filer->errorText());
    if (!entry.mesh->getFaces().isEmpty())
      read.append(entry);
  }
  m_entries = read;
  return true;
}
