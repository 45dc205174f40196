// How the fence draws: rails and X boards in place, the column, cap and
// board templates at every position under a model transform with a variant
// order that is the same on every redraw, the gate leaves swung open; the
// extents of that drawing; and how
// its markers lead back to meshes and material slots.
#include "kvnDbFence.h"
#include "kvnDbFenceFiled.h"

#include "TLine2d.h"
#include "kvnOCTools.h"

#include "OdDbSubentPath.h"
#include "OdGiWorldDraw.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <random>

namespace {

// The meshes of a chain of the cache, from its first index.
void chainMeshes(const CEntityMeshManager& cache, int first, std::vector<kvnDbPolyMeshPtr>& meshes)
{
  int guard = cache.getMeshCount();
  for (int i = first; i >= 0 && guard-- > 0; i = cache.getNextGroupMeshIndex(i))
  {
    kvnDbPolyMeshPtr mesh;
    if (cache.getMeshAt(i, mesh) && !mesh.isNull())
      meshes.push_back(mesh);
  }
}

} // namespace

const std::array<int, kvnDbFence::kVariants>& kvnDbFence::variantTable()
{
  static const std::array<int, kVariants> order = [] {
    std::array<int, kVariants> o;
    for (int i = 0; i < kVariants; ++i)
      o[size_t(i)] = i;
    std::mt19937 generator(0);
    std::shuffle(o.begin(), o.end(), generator);
    return o;
  }();
  return order;
}

bool kvnDbFence::subWorldDraw(OdGiWorldDraw* draw) const
{
  assertReadEnabled();
  if (objectId().isValid())
  {
    m_filed->railMeshes.subDraw(draw, false);
    DrawColumns(draw);
    DrawBoards(draw);
    DrawGates(draw);
  }
  m_filed->terrainPath.worldDraw(draw);
  return kvnTerrainXSplineParent::subWorldDraw(draw);
}

OdResult kvnDbFence::subGetGeomExtents(OdGeExtents3d& extents) const
{
  assertReadEnabled();
  OdGeExtents3d drawn;
  if (kvnTerrainXSplineParent::subGetGeomExtents(drawn) != eOk)
    drawn = OdGeExtents3d();
  for (const OdGePoint3d& point : m_filed->terrainPath.points())
    drawn.addPoint(point);
  if (!objectId().isValid())
  {
    if (!drawn.isValidExtents())
      return eInvalidExtents;
    extents = drawn;
    return eOk;
  }
  const PlacementVisitor bound = [&drawn](const OdGeMatrix3d& matrix, const CEntityMeshManager& cache,
                                          const std::vector<int>& firsts) {
    std::vector<kvnDbPolyMeshPtr> meshes;
    for (int first : firsts)
      chainMeshes(cache, first, meshes);
    for (const kvnDbPolyMeshPtr& mesh : meshes)
    {
      OdGeExtents3d own;
      if (mesh->getGeomExtents(own) != eOk || !own.isValidExtents())
        continue;
      own.transformBy(matrix);
      drawn.addExt(own);
    }
  };
  placeColumns(bound);
  placeBoards(&bound);
  placeGates(bound);
  return m_filed->railMeshes.withDrawnMeshes(drawn.isValidExtents() ? eOk : eInvalidExtents, drawn, extents);
}

namespace {

// Draws each placement's chains under its matrix.
kvnDbFence::PlacementVisitor drawingVisitor(OdGiWorldDraw* draw)
{
  return [draw](const OdGeMatrix3d& matrix, const CEntityMeshManager& cache, const std::vector<int>& firsts) {
    std::vector<kvnDbPolyMeshPtr> meshes;
    for (int first : firsts)
      chainMeshes(cache, first, meshes);
    draw->geometry().pushModelTransform(matrix);
    for (const kvnDbPolyMeshPtr& mesh : meshes)
      draw->geometry().draw(mesh.get());
    draw->geometry().popModelTransform();
  };
}

} // namespace

void kvnDbFence::placeColumns(const PlacementVisitor& visit) const
{
  const SFenceParameters& p = m_filed->params;
  const std::array<int, kVariants>& order = variantTable();
  const OdArray<SFenceColumn>& columns = m_filed->columns;
  for (size_t i = 0; i < columns.size(); ++i)
  {
    const SFenceColumn& c = columns[i];
    OdGePoint3d foot = c.position;
    if (p.Stepped)
      foot.z += std::fabs(c.stepExtra) - std::fabs(p.MaxStep);
    const int v = p.UVScrambling ? order[i % kVariants] : 0;
    const kvnFencePartGroups& groups = m_filed->partGroups;
    visit(OdGeMatrix3d::translation(foot.asVector()) * OdGeMatrix3d::rotation(c.rotation, OdGeVector3d::kZAxis),
          m_filed->partMeshes,
          { groups.at(kColumnBodies, v), groups.at(kSphereCaps, v), groups.at(kPrismCaps, v),
            groups.at(kPyramidCaps, v) });
  }
}

void kvnDbFence::DrawColumns(OdGiWorldDraw* draw) const { placeColumns(drawingVisitor(draw)); }

int kvnDbFence::placeBoards(const PlacementVisitor* visit) const
{
  const int n = int(m_filed->columns.size());
  if (m_filed->params.BoardType != SFenceParameters::kVerticalBoards || n < 2)
    return 0;
  int total = isClosed() ? placePartialBoards(n - 1, 0, visit) : 0;
  for (int i = 1; i < n; ++i)
    total += placePartialBoards(i - 1, i, visit);
  return total;
}

// What the stretches place, counted without drawing.
int kvnDbFence::getBoardsCount() const { return placeBoards(nullptr); }

void kvnDbFence::DrawBoards(OdGiWorldDraw* draw) const
{
  const PlacementVisitor visit = drawingVisitor(draw);
  placeBoards(&visit);
}

int kvnDbFence::DrawPartialBoards(OdGiWorldDraw* draw, int a, int b, bool countOnly) const
{
  if (countOnly || !draw)
    return placePartialBoards(a, b, nullptr);
  const PlacementVisitor visit = drawingVisitor(draw);
  return placePartialBoards(a, b, &visit);
}

int kvnDbFence::placePartialBoards(int a, int b, const PlacementVisitor* visit) const
{
  const SFenceParameters& p = m_filed->params;
  const OdArray<SFenceColumn>& columns = m_filed->columns;
  if (m_filed->partGroups.at(kBoards, 0) == -1 || columns[size_t(a)].kind == SFenceColumn::kGateStart ||
      columns[size_t(b)].kind == SFenceColumn::kGateEnd)
    return 0;
  const OdGePoint3d p1 = columns[size_t(a)].position, p2 = columns[size_t(b)].position;
  const double r = p.RailSectionType == SFenceParameters::kCircular ? p.RailDiameter / 2 : p.RailWidth / 2;
  const double t = p.BoardVType == SFenceParameters::kBoardCircular       ? p.BoardVDiameter / 2
                   : p.BoardVType == SFenceParameters::kBoardSemiCircular ? p.BoardVDiameter / 4
                                                                          : p.BoardVTickness / 2;
  const double e = std::fabs(r) + t;
  const double f = std::hypot(p2.x - p1.x, p2.y - p1.y) - p.ColumnWidth;
  const int count = std::max(0, int(std::floor((f - p.BoardVSpacing) / (p.BoardVWidth + p.BoardVSpacing))));
  if (!visit || count == 0)
    return count;
  const double gap = (f - count * p.BoardVWidth) / (count + 1);
  const double angle = kvnOCTools::calcAbsAngle(p1, p2);
  const double length = std::hypot(p2.x - p1.x, p2.y - p1.y);
  const OdGeVector3d along = OdGeVector3d(p2.x - p1.x, p2.y - p1.y, 0.0) / length;
  const OdGeVector3d normal(-along.y, along.x, 0.0);
  const double base = std::max(p1.z, p2.z) - p.MaxStep;
  const std::array<int, kVariants>& order = variantTable();
  bool side = p.Side;
  for (int k = 0; k < count; ++k)
  {
    const double d = p.ColumnWidth / 2 + gap + p.BoardVWidth / 2 + k * (p.BoardVWidth + gap);
    OdGePoint3d at = p1 + along * d;
    at.z = p1.z + (p2.z - p1.z) * (d / length);
    at += normal * (side ? e : -e);
    double rotation = angle;
    if (!side && p.BoardVType == SFenceParameters::kBoardSemiCircular)
      rotation = angle > M_PI ? angle - M_PI : angle + M_PI;
    at.z = (p.Stepped ? base : at.z) + p.BoardVLowerOffset;
    const int v = p.UVScrambling ? order[size_t(k % kVariants)] : 0;
    (*visit)(OdGeMatrix3d::translation(at.asVector()) * OdGeMatrix3d::rotation(rotation, OdGeVector3d::kZAxis),
             m_filed->partMeshes, { m_filed->partGroups.at(kBoards, v) });
    if (p.AlternateBoards)
      side = !side;
  }
  return count;
}

void kvnDbFence::placeGates(const PlacementVisitor& visit) const
{
  for (const SFenceGate& gate : m_filed->gates)
  {
    if (!gate.placed)
      continue;
    if (gate.firstLeafMesh >= 0)
      visit(OdGeMatrix3d::rotation(gate.OpeningAngle, OdGeVector3d::kZAxis, gate.startHinge), m_filed->gateMeshes,
            { gate.firstLeafMesh });
    if (gate.secondLeafMesh >= 0)
      visit(OdGeMatrix3d::rotation(-gate.OpeningAngle, OdGeVector3d::kZAxis, gate.endHinge), m_filed->gateMeshes,
            { gate.secondLeafMesh });
  }
}

void kvnDbFence::DrawGates(OdGiWorldDraw* draw) const { placeGates(drawingVisitor(draw)); }

kvnDbFence::RepresentationList kvnDbFence::ifcRepresentationList() const
{
  RepresentationList list;
  std::vector<kvnDbPolyMeshPtr> rails;
  for (int i = 0; i < m_filed->railMeshes.getMeshCount(); ++i)
  {
    kvnDbPolyMeshPtr mesh;
    if (m_filed->railMeshes.getMeshAt(i, mesh) && !mesh.isNull())
      rails.push_back(mesh);
  }
  list.emplace_back(OdGeMatrix3d::kIdentity, std::move(rails));
  const PlacementVisitor collect = [&list](const OdGeMatrix3d& matrix, const CEntityMeshManager& cache,
                                           const std::vector<int>& firsts) {
    std::vector<kvnDbPolyMeshPtr> meshes;
    for (int first : firsts)
      chainMeshes(cache, first, meshes);
    if (!meshes.empty())
      list.emplace_back(matrix, std::move(meshes));
  };
  placeColumns(collect);
  placeBoards(&collect);
  placeGates(collect);
  return list;
}

OdDbEntityPtr kvnDbFence::subSubentPtr(const OdDbFullSubentPath& path) const
{
  const OdGsMarker marker = path.subentId().index();
  kvnDbPolyMeshPtr mesh;
  int slot = 0;
  if (!m_filed->partMeshes.findMeshByMarker(marker, mesh, slot) &&
      !m_filed->railMeshes.findMeshByMarker(marker, mesh, slot) &&
      !m_filed->gateMeshes.findMeshByMarker(marker, mesh, slot))
    return OdDbEntityPtr();
  if (mesh.isNull())
    return OdDbEntityPtr();
  return mesh->subentPtr(path);
}

OdResult kvnDbFence::rayIntersect(const OdGeLinearEnt3d& line, const OdGeMatrix3d& matrix, int& index,
                                  OdGePoint3d& point, OdGeVector3d* normal) const
{
  return m_filed->partMeshes.rayIntersect(line, matrix, index, point, normal);
}

OdResult kvnDbFence::dcIntersect(const OdGsDCRect& rect, const OdGeMatrix3d& matrix1, const OdGeMatrix3d& matrix2,
                                 const OdGeLinearEnt3d& line, QMap<qint64, OdGePoint3d>& hits) const
{
  return m_filed->partMeshes.dcIntersect(rect, matrix1, matrix2, line, hits);
}

bool kvnDbFence::supportGsMarkerMaterial(OdGsMarker marker) const
{
  kvnDbPolyMeshPtr mesh;
  int slot = 0;
  return m_filed->railMeshes.findMeshByMarker(marker, mesh, slot) ||
         m_filed->gateMeshes.findMeshByMarker(marker, mesh, slot);
}

OdDbObjectId kvnDbFence::getGsMarkerMaterial(OdGsMarker marker) const
{
  for (const CEntityMeshManager* cache : { &m_filed->railMeshes, &m_filed->gateMeshes })
  {
    kvnDbPolyMeshPtr mesh;
    int slot = 0;
    if (cache->findMeshByMarker(marker, mesh, slot) && !mesh.isNull())
      return mesh->getGsMarkerMaterial(marker);
  }
  return OdDbObjectId();
}

OdResult kvnDbFence::setGsMarkerMaterial(OdGsMarker marker, const OdDbObjectId& materialId)
{
  assertWriteEnabled();
  for (CEntityMeshManager* cache : { &m_filed->railMeshes, &m_filed->gateMeshes })
  {
    kvnDbPolyMeshPtr mesh;
    int slot = 0;
    if (cache->findMeshByMarker(marker, mesh, slot) && !mesh.isNull())
    {
      if (m_filed->materialManager)
        m_filed->materialManager->setMaterialName(slot, materialId);
      return cache->setMaterialByRefID(slot, materialId);
    }
  }
  return eOk;
}
