#include "CEntityMeshManager.h"

#include "OdDbTaggedFiler.h"

#include <algorithm>

#include "ThruSectionsAlgo.h"
#include "kvnIPickable.h"
#include "kvnOCParallel.h"
#include "kvnOCMaterialManager.h"
#include "kvnOCTextureManager.h"
#include "kvnTextureSpace.h"

#include "OdDbFiler.h"
#include "OdError.h"
#include "OdGeLinearEnt3d.h"
#include "OdGiWorldDraw.h"

#include "OdGeMatrix2d.h"
#include "OdGeVector2d.h"
#include "entities/OdDbMaterial.h"

#include <TopoDS.hxx>

#include <cmath>
#include <set>

namespace
{
  OdCmEntityColor meshGrey()
  {
    OdCmEntityColor grey;
    grey.setRGB(128, 128, 128);
    return grey;
  }

  bool nearly(double a, double b, double tolerance) { return std::fabs(a - b) <= tolerance; }

  // Builds the mesh from the arrays (left empty for a crease angle outside
  // 0-180) and numbers its drawing elements from start; the last marker.
  OdInt64 buildAndNumber(kvnDbPolyMesh* mesh, const OdGePoint3dArray& points, const OdGePoint3dArray& uvs,
                         const OdArray<long>& faceList, const OdDbObjectId& material, double creaseAngle,
                         bool keepDoubleFaces, OdInt64 start)
  {
    OdArray<OdInt32> faces;
    faces.reserve(faceList.size());
    for (long value : faceList)
      faces.append(OdInt32(value));
    OdArray<OdGePoint3d> coordinates;
    coordinates.reserve(uvs.size());
    for (const OdGePoint3d& uv : uvs)
      coordinates.append(uv);
    if (creaseAngle >= 0.0 && creaseAngle <= 180.0)
    {
      if (material.isNull())
        mesh->buildV3(points, faces, creaseAngle, &coordinates);
      else
        mesh->buildV2(points, coordinates, faces, boost::none, material, boost::none, meshGrey(), false, creaseAngle,
                      1e-10);
    }
    mesh->setupVisualization(start, keepDoubleFaces, true, true);
    const OdInt64 faceCount = OdInt64(mesh->getFaces().size());
    return faceCount == 0 ? start : (start < 2 ? 0 : start - 1) + faceCount;
  }
} // namespace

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
  m_entries.append(SEntityMesh{mesh, startMarker, endMarker, materialRefId, allowDrawing, -1, tag});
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

bool CEntityMeshManager::supportsMarkerMaterial(OdInt64 marker) const
{
  kvnDbPolyMeshPtr mesh;
  int slot = 0;
  return findMeshByMarker(marker, mesh, slot);
}

OdDbObjectId CEntityMeshManager::markerMaterial(OdInt64 marker) const
{
  kvnDbPolyMeshPtr mesh;
  int slot = 0;
  if (!findMeshByMarker(marker, mesh, slot) || mesh.isNull())
    return OdDbObjectId();
  return mesh->getGsMarkerMaterial(marker);
}

OdResult CEntityMeshManager::setMarkerMaterial(kvnOCMaterialManager* slots, OdInt64 marker,
                                               const OdDbObjectId& material)
{
  kvnDbPolyMeshPtr mesh;
  int slot = 0;
  if (!findMeshByMarker(marker, mesh, slot) || mesh.isNull())
    return eOk;
  if (slots)
  {
    // The slot is named by its new material, as the material tab names it
    // (a library import's description is the library file's name).
    slots->setMaterialName(slot, material);
    const OdDbMaterialPtr opened = OdDbMaterial::cast(material.openObject().get());
    if (!opened.isNull())
      slots->setMaterialNameEx(slot, (opened->description().isEmpty() ? opened->name() : opened->description())
                                       .toQString());
  }
  return setMaterialByRefID(slot, material);
}

int CEntityMeshManager::findMeshByTag(int tag) const
{
  for (unsigned i = 0; i < m_entries.size(); ++i)
    if (m_entries.at(i).tag == tag)
      return int(i);
  return -1;
}

OdInt64 CEntityMeshManager::nextFreeMarker() const
{
  OdInt64 next = m_startGsMarker;
  for (unsigned i = 0; i < m_entries.size(); ++i)
    next = std::max(next, m_entries.at(i).endGsMarker + 1);
  return next;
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
    // A cache mesh is in no drawing: it is copied through a filer of the
    // cache's drawing, where the materials its faces name by handle are
    // found again (a plain clone's filer has no drawing and loses them).
    OdDbDatabase* db = entry.mesh->database() ? entry.mesh->database() : m_pDb;
    kvnDbPolyMeshPtr copy = kvnDbPolyMesh::createObject();
    OdDbTaggedFilerPtr filer = OdDbTaggedFiler::create(OdDb::kCopyFiler, db);
    entry.mesh->dwgOutFields(filer);
    filer->rewind();
    if (copy->dwgInFields(filer) == eOk)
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
  return addMeshedGroups(manager,
                         meshGroups(manager, linearDeflection, angularDeflection, swapUV, uOffset, vOffset, parallel),
                         allowDrawing, keepDoubleFaces, tag, creaseAngle);
}

std::vector<CEntityMeshManager::SMeshedGroup>
CEntityMeshManager::meshGroups(const std::shared_ptr<kvnOCTextureManager>& manager, double linearDeflection,
                               double angularDeflection, bool swapUV, double uOffset, double vOffset, bool parallel)
{
  std::vector<SMeshedGroup> meshed;
  if (!manager)
    return meshed;
  for (int i = 0; i < manager->nbTexturedFaces(); ++i)
  {
    SMeshedGroup m;
    if (!manager->getTexturedFaces(i, m.group) || !m.group || (m.group->nbFaces() <= 0 && m.group->NbTriagles() <= 0))
      continue;
    if (parallel)
      kvnOCTextureManager::appendMeshFullyParallelExecution(m.group, m.points, m.uvs, m.normals, m.faceList,
                                                            linearDeflection, angularDeflection, swapUV, uOffset,
                                                            vOffset);
    else
      kvnOCTextureManager::appendMesh(m.group, m.points, m.uvs, m.normals, m.faceList, linearDeflection,
                                      angularDeflection, swapUV, uOffset, vOffset);
    meshed.push_back(std::move(m));
  }
  return meshed;
}

std::vector<CEntityMeshManager::SMeshedGroup>
CEntityMeshManager::meshGroupsTogether(const std::shared_ptr<kvnOCTextureManager>& manager, double linearDeflection,
                                       double angularDeflection, bool swapUV, double uOffset, double vOffset)
{
  std::vector<SMeshedGroup> meshed;
  if (!manager)
    return meshed;
  std::vector<std::shared_ptr<kvnTexturedFaces>> groups;
  for (int i = 0; i < manager->nbTexturedFaces(); ++i)
  {
    SMeshedGroup m;
    if (!manager->getTexturedFaces(i, m.group) || !m.group || (m.group->nbFaces() <= 0 && m.group->NbTriagles() <= 0))
      continue;
    groups.push_back(m.group);
    meshed.push_back(std::move(m));
  }
  kvnOCTextureManager::meshTogether(groups, linearDeflection, angularDeflection);
  kvnOCParallelFor(0, int(meshed.size()), [&](int i) {
    SMeshedGroup& m = meshed[size_t(i)];
    kvnOCTextureManager::appendMeshed(m.group, m.points, m.uvs, m.normals, m.faceList, swapUV, uOffset, vOffset);
  }, 2);
  return meshed;
}

int CEntityMeshManager::addTextureManagerMeshedTogether(const std::shared_ptr<kvnOCTextureManager>& manager,
                                                        double linearDeflection, double angularDeflection,
                                                        bool allowDrawing, bool keepDoubleFaces, bool swapUV,
                                                        double uOffset, double vOffset, int tag, double creaseAngle)
{
  return addMeshedGroups(manager,
                         meshGroupsTogether(manager, linearDeflection, angularDeflection, swapUV, uOffset, vOffset),
                         allowDrawing, keepDoubleFaces, tag, creaseAngle);
}

int CEntityMeshManager::addMeshedGroups(const std::shared_ptr<kvnOCTextureManager>& manager,
                                        const std::vector<SMeshedGroup>& groups, bool allowDrawing,
                                        bool keepDoubleFaces, int tag, double creaseAngle)
{
  int result = -1;
  if (!manager)
    return result;
  for (const SMeshedGroup& m : groups)
  {
    if (!m.group)
      continue;
    kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
    mesh->setDatabaseDefaults(m_pDb);
    const int slotIndex = m.group->getMaterialID();
    QString materialName;
    manager->getMaterialName(slotIndex, materialName);
    kvnMaterialData slot;
    manager->getMaterialData(slotIndex, slot);
    const OdInt64 last = buildAndNumber(mesh, m.points, m.uvs, m.faceList, meshMaterial(materialName, slot),
                                        creaseAngle, keepDoubleFaces, m_startGsMarker);
    const int index = addMesh(mesh, m_startGsMarker, last, slotIndex, allowDrawing, tag);
    connectToGroupMeshIndex(index, result);
    result = index;
    m_startGsMarker = last + 1;
    applySlotTexture(mesh, slot, true);
  }
  return result;
}

OdDbObjectId CEntityMeshManager::meshMaterial(const QString& name, const kvnMaterialData& slot) const
{
  if (!m_pDb)
    return OdDbObjectId();
  // The slot's material itself when it is one of this drawing: a lookup by its
  // reference text would make a stray material of that name.
  if (!slot.materialId.isNull() && !slot.materialId.isErased() && slot.materialId.database() == m_pDb &&
      !OdDbMaterial::cast(slot.materialId.openObject()).isNull())
    return slot.materialId;
  return kvn::polymesh::findOrCreateMaterial(OdString::fromQString(name), m_pDb, meshGrey());
}

void CEntityMeshManager::applySlotTexture(kvnDbPolyMesh* mesh, const kvnMaterialData& slot, bool identityOnly)
{
  if (!mesh)
    return;
  const double tolerance = OdGeContext::gTol.equalPoint();
  const double scaleX = slot.mirrorX ? -slot.scaleX : slot.scaleX;
  const double scaleY = slot.mirrorY ? -slot.scaleY : slot.scaleY;
  mesh->resetUvTransformation();
  const bool identity = nearly(slot.shiftX, 0.0, tolerance) && nearly(slot.shiftY, 0.0, tolerance) &&
                        nearly(slot.rotation, 0.0, 1e-10) && nearly(scaleX, 1.0, tolerance) &&
                        nearly(scaleY, 1.0, tolerance);
  if (identity && identityOnly)
    return;
  // Result not checked: a zero scale is refused and the coordinates stay as reset.
  mesh->transformUvBy(OdGeVector2d(slot.shiftX, slot.shiftY), slot.rotation, OdGeVector2d(scaleX, scaleY));
}

void CEntityMeshManager::updatePolyMesh_AtIndex(int index, const std::shared_ptr<kvnOCMaterialManager>& materials)
{
  if (!materials || !inside(index))
    return;
  const int slotIndex = m_entries[unsigned(index)].materialRefId;
  kvnDbPolyMesh* mesh = meshForChange(index);
  if (!mesh)
    return;
  kvnMaterialData slot;
  materials->getMaterialData(slotIndex, slot);
  applySlotTexture(mesh, slot);
  if (!slot.materialId.isNull())
    mesh->setMaterial(slot.materialId, true);
}

void CEntityMeshManager::updatePolyMesh(int materialRefId, const std::shared_ptr<kvnOCMaterialManager>& materials)
{
  for (int i = 0; i < getMeshCount(); ++i)
    if (m_entries[unsigned(i)].materialRefId == materialRefId)
      updatePolyMesh_AtIndex(i, materials);
}

void CEntityMeshManager::updateAllPolyMesh(const std::shared_ptr<kvnOCMaterialManager>& materials)
{
  for (int i = 0; i < getMeshCount(); ++i)
    updatePolyMesh_AtIndex(i, materials);
}

void CEntityMeshManager::updatePolyMeshMaterials(const std::shared_ptr<kvnOCMaterialManager>& materials) const
{
  if (!materials)
    return;
  // The meshes change, the entries do not: a shared mesh is cloned first.
  CEntityMeshManager* self = const_cast<CEntityMeshManager*>(this);
  for (int i = 0; i < getMeshCount(); ++i)
  {
    if (m_entries[unsigned(i)].mesh.isNull())
      continue;
    kvnMaterialData slot;
    materials->getMaterialData(m_entries[unsigned(i)].materialRefId, slot);
    if (kvnDbPolyMesh* mesh = self->meshForChange(i))
      if (!slot.materialId.isNull())
        mesh->setMaterial(slot.materialId, true);
  }
}

bool CEntityMeshManager::addThruSectionsMesh(ThruSectionsAlgo& loft,
                                             const std::shared_ptr<kvnOCMaterialManager>& materials,
                                             int materialRefId, double linearDeflection, double angularDeflection,
                                             bool keepDoubleFaces, bool swapUV, double uOffset, double vOffset,
                                             int tag, double creaseAngle)
{
  const int count = loft.resultCount();
  if (count < 1)
    return false;
  kvnDbPolyMeshPtr mesh = kvnDbPolyMesh::createObject();
  mesh->setDatabaseDefaults(m_pDb);
  OdGePoint3dArray points, uvs;
  OdGeVector3dArray normals;
  OdArray<long> faceList;
  auto textures = std::make_shared<kvnOCTextureManager>();
  textures->Init(materials);
  textures->setMaterialRefID(materialRefId);

  double running = 0.0;
  gp_Pnt2d baseStart, baseEnd;
  auto linear = std::make_shared<kvnTextureSpaceLinear>(loft.makeSection(gp_Pnt(0, 0, 0), 0.0, baseStart, baseEnd));
  const bool openEnds = !loft.isClosed() && loft.capType() == 0;
  for (int i = 0; i < count; ++i)
  {
    ThruSectionsResult piece;
    if (!loft.getResult(i, piece) || piece.shape.IsNull())
      continue;
    textures->Clear();
    if (piece.kind >= 4 && piece.kind <= 6)
    {
      textures->SplitFaces2(piece.shape);
      const gp_Pnt top(piece.startPoint.X(), piece.startPoint.Y(), piece.startPoint.Z() + loft.height());
      const double radius = loft.width() / 2.0;
      for (int g : {0, 1})
        textures->setTexturedSpace(g, std::make_shared<kvnTextureSpacePlanar>(piece.startPoint, top));
      for (int g : {2, 3})
        textures->setTexturedSpace(g, std::make_shared<kvnTextureSpaceFromCylinder>(piece.startPoint, top, radius));
    }
    else if (piece.kind >= 1 && piece.kind <= 3)
    {
      textures->SplitFaces2(piece.shape);
      textures->resizeTexturedFaces(5);
      std::shared_ptr<kvnTexturedFaces> ends;
      textures->getTexturedFaces(4, ends);
      if (openEnds && ends)
      {
        if (i == 0)
        {
          const TopoDS_Face start = loft.resultStartFace(i);
          if (!start.IsNull())
            ends->addFace(TopoDS::Face(start.Reversed()), 0.0, 0.0, 0);
        }
        if (i == count - 1)
          ends->addFace(loft.resultEndFace(i), 0.0, 0.0, 0);
      }
      linear->setLine(piece.startPoint, piece.endPoint, running);
      if (piece.kind == 1)
        linear->resetArcCenter();
      else
        linear->setArcCenter(gp_Pnt(piece.centre.X(), piece.centre.Y(), piece.startPoint.Z()), piece.radius,
                             piece.kind == 2);
      textures->setTexturedSpace(linear);
      textures->setTexturedSpace(4, std::shared_ptr<kvnTextureSpace>());
    }
    else
      textures->AddAllFaces(piece.shape);
    for (int g = 0; g < textures->nbTexturedFaces(); ++g)
    {
      std::shared_ptr<kvnTexturedFaces> group;
      if (textures->getTexturedFaces(g, group) && group && (group->nbFaces() > 0 || group->NbTriagles() > 0))
        kvnOCTextureManager::appendMesh(group, points, uvs, normals, faceList, linearDeflection, angularDeflection,
                                        swapUV, uOffset, vOffset);
    }
    running += piece.startPoint.Distance(piece.endPoint);
  }

  QString materialName;
  textures->getMaterialName(materialRefId, materialName);
  kvnMaterialData slot;
  textures->getMaterialData(materialRefId, slot);
  const OdInt64 last = buildAndNumber(mesh, points, uvs, faceList, meshMaterial(materialName, slot), creaseAngle,
                                      keepDoubleFaces, m_startGsMarker);
  addMesh(mesh, m_startGsMarker, last, materialRefId, true, tag);
  return true;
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

OdResult CEntityMeshManager::withDrawnMeshes(OdResult outlineResult, const OdGeExtents3d& outline,
                                            OdGeExtents3d& extents, int leftOut) const
{
  OdGeExtents3d all;
  if (outlineResult == eOk && outline.isValidExtents())
    all = outline;
  for (unsigned i = 0; i < m_entries.size(); ++i)
  {
    const SEntityMesh& entry = m_entries.at(i);
    OdGeExtents3d own;
    if (int(i) != leftOut && entry.allowDrawing && !entry.mesh.isNull() && entry.mesh->getGeomExtents(own) == eOk &&
        own.isValidExtents())
      all.addExt(own);
  }
  if (!all.isValidExtents())
    return eInvalidExtents;
  extents = all;
  return eOk;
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
