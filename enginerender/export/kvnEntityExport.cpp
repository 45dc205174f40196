/*
 * Sends an entity to the viewer as one instance with a mesh for each material in use. startDrawing
 * fills the shared currentEntity and opens a transaction, the triangles are collected there, and
 * endDrawing groups, packs and sends them. After startDrawing returns true, endDrawing or
 * abandonDrawing must follow, or the transaction stays open. xBlocks shown as assets leave through
 * startXBlockDrawing, which closes the bracket itself.
 */
#include "kvnEntityExport.h"

#include "kvnDbUnrealRenderSession.h"
#include "kvnEngineReferences.h"
#include "kvnUnrealRenderSimplifier.h"

#include "kvnDbXBlock.h"

#include "OdDbEntity.h"
#include "OdParallelFor.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

inline void normalised(double x, double y, double z, float* out)
{
  const double length = std::sqrt(x * x + y * y + z * z);
  // A triangle without area gives a zero vector; the test keeps the division from producing NaN.
  if (length > 0.0)
  {
    out[0] = float(x / length);
    out[1] = float(y / length);
    out[2] = float(z / length);
  }
  else
    out[0] = out[1] = out[2] = 0.0f;
}

} // namespace

// Each record is one triangle: 9 doubles of points, 9 of normals and 6 of texture coordinates. The
// output buffers are resized to fit and fully overwritten, so a caller may reuse one mesh for
// several lists.
void packMesh(const kvnTriangleList& list, const std::vector<int>& records, kvnPackedMesh& out)
{
  const long count = long(records.size());
  out.positions.resize(size_t(count) * 9);
  out.normals.resize(size_t(count) * 9);
  out.uvs.resize(size_t(count) * 6);
  out.faces = int(count);
  const double* points = list.points.data();
  const double* normals = list.normals.data();
  const double* uvs = list.uvs.data();
  float* positionsOut = out.positions.data();
  float* normalsOut = out.normals.data();
  float* uvsOut = out.uvs.data();
  const int* order = records.data();
  odParallelFor(0L, count, [&](long i) {
    // Output triangle i comes from record order[i]. With records {4, 7}, triangle 1 reads its
    // points from index 63 and writes them from index 9.
    const size_t r = size_t(order[i]);
    const double* p = points + 9 * r;
    const double* n = normals + 9 * r;
    const double* t = uvs + 6 * r;
    float* po = positionsOut + 9 * i;
    float* no = normalsOut + 9 * i;
    float* uo = uvsOut + 6 * i;
    for (int k = 0; k < 9; ++k)
      po[k] = float(p[k]);
    for (int k = 0; k < 3; ++k)
    {
      const double* nk = n + 3 * k;
      // A normal of exactly zero means that the corner has none, and the normal of the face takes
      // its place. This is decided for each corner separately.
      if (nk[0] == 0.0 && nk[1] == 0.0 && nk[2] == 0.0)
      {
        // The corners wind the other way in the mirrored frame: (p2 - p0) x (p1 - p0).
        const double ax = p[6] - p[0], ay = p[7] - p[1], az = p[8] - p[2];
        const double bx = p[3] - p[0], by = p[4] - p[1], bz = p[5] - p[2];
        // For corners (0,0,0), (1,0,0), (0,1,0) this gives (0,0,-1).
        normalised(ay * bz - az * by, az * bx - ax * bz, ax * by - ay * bx, no + 3 * k);
      }
      else
      {
        // Records hold unit normals already.
        no[3 * k] = float(nk[0]);
        no[3 * k + 1] = float(nk[1]);
        no[3 * k + 2] = float(nk[2]);
      }
      uo[2 * k] = float(t[2 * k]);
      uo[2 * k + 1] = float(-t[2 * k + 1]);
    }
  }, 65537);
}

// Returns true only when the caller should go on and collect geometry. The early returns come
// before beginTransaction and so leave nothing to close.
bool startDrawing(kvnDbUnrealRenderSession* session, OdDbObject* object)
{
  if (!session || !object)
    return false;
  const QString entityId = engineReference(object);
  if (entityId.isEmpty())
    return false;
  const QString parentId = engineReference(session->parentIdOf(object));
  if (parentId.isEmpty())
    return false;
  if (session->isKnownToViewer(entityId, parentId))
  {
    if (session->m_sender)
      session->m_sender->assureEntityConnected(entityId, parentId);
    return false;
  }
  kvnCurrentEntity& entity = currentEntity();
  entity.triangles.clear();
  entity.materialIndex = -1;
  // The cast gives null for an object that is no entity, such as a block definition, and the
  // material reference is then empty.
  entity.material = entityMaterialReference(OdDbEntity::cast(object).get());
  entity.entityId = entityId;
  entity.parentId = parentId;
  entity.database = object->database();
  session->beginTransaction("startDrawing");
  // desc is null while the xBlock class is not registered, and the cast is then skipped.
  if (kvnDbXBlock::desc())
    if (kvnDbXBlock* xblock = kvnDbXBlock::cast(object).get())
      return startXBlockDrawing(session, xblock, entityId, parentId);
  return true;
}

namespace {

// Ends the current entity and its transaction. It empties the shared triangle list, so endDrawing
// may call it only after its last use of that list.
void closeBracket(kvnDbUnrealRenderSession* session)
{
  kvnCurrentEntity& entity = currentEntity();
  entity.entityId.clear();
  entity.parentId.clear();
  entity.database = nullptr;
  entity.triangles.clear();
  entity.materialIndex = -1;
  session->endTransaction(false);
}

} // namespace

void abandonDrawing(kvnDbUnrealRenderSession* session)
{
  if (session && currentEntity().isOpen())
    closeBracket(session);
}

bool endDrawing(kvnDbUnrealRenderSession* session)
{
  if (!session)
    return false;
  kvnCurrentEntity& entity = currentEntity();
  kvnTriangleList& list = entity.triangles;
  // Without triangles neither an instance nor a registration is made, so the entity does not count
  // as known to the session.
  if (list.empty())
  {
    closeBracket(session);
    return false;
  }
  const QByteArray entityId = entity.entityId.toUtf8();
  const QByteArray parentId = entity.parentId.toUtf8();
  RenderLinkSenderFlattener* sender = session->m_sender;
  // Records by material: counting sort into one list per reference.
  const int references = list.references.size();
  std::vector<std::vector<int>> byMaterial;
  byMaterial.resize(size_t(references));
  {
    // Counting first lets each list reserve its exact size. Materials {1, 0, 1} give the counts
    // {1, 2} and the lists {1} and {0, 2}, each in record order.
    std::vector<int> counts(size_t(references), 0);
    for (int m : list.materials)
      ++counts[size_t(m)];
    for (int m = 0; m < references; ++m)
      byMaterial[size_t(m)].reserve(size_t(counts[size_t(m)]));
    const int total = int(list.size());
    for (int r = 0; r < total; ++r)
      byMaterial[size_t(list.materials[size_t(r)])].push_back(r);
  }
  // Every material in the viewer first; a reference may change (an erased
  // material becomes the drawing's global one), so the table is merged.
  std::vector<int> remap(size_t(references), 0);
  try
  {
    QVector<QString> merged;
    for (int m = 0; m < references; ++m)
    {
      const QString sent = session->m_sender ? session->ensureMaterialSent(list.references[m]) : list.references[m];
      // If references A, B, C are sent as A, G, G, merged becomes {A, G} and remap {0, 1, 1}, so
      // the triangles of B and C end up in one mesh.
      int index = merged.indexOf(sent);
      if (index < 0)
      {
        index = merged.size();
        merged.append(sent);
      }
      remap[size_t(m)] = index;
    }
    // Equal sizes mean that no two references fell together, so each index is unchanged and the
    // lists can stay as they are.
    if (merged.size() != references)
    {
      std::vector<std::vector<int>> regrouped(size_t(merged.size()));
      for (int m = 0; m < references; ++m)
        regrouped[size_t(remap[size_t(m)])].insert(regrouped[size_t(remap[size_t(m)])].end(),
                                                 byMaterial[size_t(m)].begin(), byMaterial[size_t(m)].end());
      // Joining lists such as {1, 4} and {2} breaks the record order; sorting restores it to {1,
      // 2, 4}.
      for (std::vector<int>& records : regrouped)
        std::sort(records.begin(), records.end());
      byMaterial.swap(regrouped);
    }
    list.references = merged;
  }
  catch (...)
  {
    // The bracket is closed before the exception goes on, or the transaction would stay open.
    closeBracket(session);
    throw;
  }
  const int meshes = list.references.size();
  static const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The instance goes ahead of the meshes, which name it by its id. Identity is used because the
  // mesh points are sent as they were collected.
  if (sender)
    sender->addInstance(entityId.constData(), parentId.constData(), "", entityId.constData(), identity, "");
  session->registerEntity(entity.entityId, entity.parentId);
  kvnPackedMesh mesh;
  std::vector<int> faceSizes;
  for (int m = 0; m < meshes; ++m)
  {
    const std::vector<int>& records = byMaterial[size_t(m)];
    if (records.empty())
      continue;
    packMesh(list, records, mesh);
    const int vertices = mesh.faces * 3;
    // Triangles do not share vertices, so 10 faces have 30 vertices and each face size is 3.
    faceSizes.assign(size_t(mesh.faces), 3);
    // addMesh takes a pointer to plain bools, which std::vector<bool> cannot supply because it
    // packs its values.
    std::unique_ptr<bool[]> flags(new bool[size_t(vertices)]);
    std::fill(flags.get(), flags.get() + vertices, true);
    const QString& reference = list.references[m];
    const QByteArray material = reference.toUtf8();
    // The material is part of the mesh id, which keeps the meshes of one entity apart.
    const QByteArray meshId = entityId + '_' + material;
    if (sender)
      sender->addMesh(meshId.constData(), entityId.constData(), "", mesh.positions.data(), mesh.normals.data(),
                      mesh.uvs.data(), mesh.uvs.data(), flags.get(), faceSizes.data(), mesh.faces, vertices,
                      material.constData(), material.constData());
  }
  closeBracket(session);
  return true;
}
