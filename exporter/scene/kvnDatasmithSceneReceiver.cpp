/*
 * Turns the entities of a drawing view into meshes, materials and actors of a Datasmith scene and
 * writes the scene out. For an entity the calls run beginEntity, then triangles through
 * addTriangle or addTriangles, then endEntity, with m_current and the last-section state linking
 * them. Triangles are grouped into sections by resolved material; the first section goes straight
 * into the mesh being built and the others wait in corner lists until makeMesh appends them.
 * Vertices are converted to mirrored scene units on the way in, so placeActor must not apply that
 * factor again. exportDatasmithScene sets up the scene, runs the view through a SceneReceiver and
 * saves the result.
 */
#include "kvnDatasmithSceneReceiver.h"

#include "kvnDatasmithMaterials.h"
#include "kvnExportGeometryDevice.h"

#include "IkvnAppSettings.h"

#include "OdDbLight.h"
#include "OdGePlane.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cmath>
#include <limits>

namespace {

// Written into every scene.
const char* const kHostName = "SiteDesigner";
const char* const kVendorName = "kvn";

// Negates x and multiplies by 100: (1, 2, 3) becomes (-100, 200, 300). The factor is uniform and
// both parts are centred on the origin, so their order does not change the result.
OdGeMatrix3d makeSceneConversion()
{
  const OdGeMatrix3d mirror = OdGeMatrix3d::mirroring(OdGePlane(OdGePoint3d::kOrigin, OdGeVector3d::kXAxis));
  const OdGeMatrix3d scale = OdGeMatrix3d::scaling(100.0, OdGePoint3d::kOrigin);
  return mirror * scale;
}

// Normals take the mirror without the factor of 100, so a unit normal keeps its length.
OdGeVector3d mirrored(const OdGeVector3d& n) { return OdGeVector3d(-n.x, n.y, n.z); }

#ifdef __SSE2__
// m * p with the matrix's rows taken two at a time: each lane does
// the operations of its row in the order the geometry kit does them, so
// the same answers.
struct PairedRows
{
  __m128d column[4][2];  // (row 0, row 1) and (row 2, row 3) of each column
  explicit PairedRows(const OdGeMatrix3d& m)
  {
    for (int c = 0; c < 4; ++c)
    {
      // _mm_set_pd takes the high lane first, so the lower row of each pair ends up in the low
      // lane, where convertPoint reads it.
      column[c][0] = _mm_set_pd(m.entry[1][c], m.entry[0][c]);
      column[c][1] = _mm_set_pd(m.entry[3][c], m.entry[2][c]);
    }
  }
};

inline OdGePoint3d convertPoint(const PairedRows& m, const OdGePoint3d& p)
{
  const __m128d x = _mm_set1_pd(p.x), y = _mm_set1_pd(p.y), z = _mm_set1_pd(p.z);
  __m128d rows[2];
  // The first pass gives x and y, the second z and the homogeneous w.
  for (int h = 0; h < 2; ++h)
    rows[h] = _mm_add_pd(
        _mm_add_pd(_mm_add_pd(_mm_mul_pd(m.column[0][h], x), _mm_mul_pd(m.column[1][h], y)), _mm_mul_pd(m.column[2][h], z)),
        m.column[3][h]);
  OdGePoint3d res(_mm_cvtsd_f64(rows[0]), _mm_cvtsd_f64(_mm_unpackhi_pd(rows[0], rows[0])), _mm_cvtsd_f64(rows[1]));
  const double w = _mm_cvtsd_f64(_mm_unpackhi_pd(rows[1], rows[1]));
  // An affine matrix gives w = 1 and skips the division; w = 0 skips it too, as there is nothing
  // finite to divide by.
  if (w != 1.0 && w != 0.0)
    res /= w;
  return res;
}
#else
// m * p as the geometry kit computes it, inline for the per-corner path.
inline OdGePoint3d convertPoint(const OdGeMatrix3d& m, const OdGePoint3d& p)
{
  const double* r0 = m.entry[0];
  const double* r1 = m.entry[1];
  const double* r2 = m.entry[2];
  const double* r3 = m.entry[3];
  OdGePoint3d res(r0[0] * p.x + r0[1] * p.y + r0[2] * p.z + r0[3], r1[0] * p.x + r1[1] * p.y + r1[2] * p.z + r1[3],
                  r2[0] * p.x + r2[1] * p.y + r2[2] * p.z + r2[3]);
  const double w = r3[0] * p.x + r3[1] * p.y + r3[2] * p.z + r3[3];
  if (w != 1.0 && w != 0.0)
    res /= w;
  return res;
}
#endif

} // namespace

// Built on the first call and shared from then on, so the vertices and the actor placements use
// one and the same matrix.
const OdGeMatrix3d& SceneReceiver::sceneConversion()
{
  static const OdGeMatrix3d conversion = makeSceneConversion();
  return conversion;
}

// The assets folder is the first entry of the scene's semicolon-separated resource path, so that
// path must be set on the scene beforehand. The default material is stored under the null key,
// which lets material() answer a null id from the table without converting anything.
SceneReceiver::SceneReceiver(const std::shared_ptr<IDatasmithScene>& scene) : m_scene(scene)
{
  m_assetsFolder = m_scene->GetResourcePath().split(QLatin1Char(';')).value(0);
  std::shared_ptr<IDatasmithUEPbrMaterialElement> fallback =
      convertMaterial(*this, m_assetsFolder, OdDbObjectId(), QString());
  m_scene->AddMaterial(fallback);
  m_materials.emplace(nullptr, std::move(fallback));
}

SceneReceiver::~SceneReceiver() = default;

// Starts one occurrence and tells the caller through draw whether its triangles are needed. They
// are not for a null entity, for a light, which is placed here at once, or for a key that already
// has sections from an earlier occurrence. In the first two cases m_current stays null, so
// triangles and endEntity do nothing.
void SceneReceiver::beginEntity(OdDbObjectId byBlockMaterial, OdDbObjectId byLayerMaterial, OdDbEntity* entity,
                                const OdGeMatrix3d& transform, bool& draw)
{
  draw = false;
  m_transform = transform;
  m_materialContext.setEntity(byBlockMaterial, byLayerMaterial, entity);
  m_current = nullptr;
  m_haveLast = false;
  m_primitiveLeft = 0;
  if (!entity)
    return;
  if (entity->isKindOf(OdDbLight::desc()))
  {
    placeActor(*m_scene, FDatasmithSceneFactory::CreateSpotLight(elementName(entity->objectId(), OdDbObjectId())),
               m_transform);
    return;
  }
  // Another material context is drawn again: its ByBlock and ByLayer
  // triangles take other materials. An occurrence that gave nothing is
  // offered again.
  const kvnExportOccurrenceKey key{entity->objectId().stub(), byBlockMaterial.stub(), byLayerMaterial.stub()};
  EntityMeshes& found = m_entities[key];
  m_current = &found;
  draw = found.sections.empty();
}

// Converts a material and adds it to the scene on its first use; later requests for the same stub
// get the same element, so materials are not added twice.
const std::shared_ptr<IDatasmithUEPbrMaterialElement>& SceneReceiver::material(OdDbStub* resolved)
{
  auto found = m_materials.find(resolved);
  if (found != m_materials.end())
    return found->second;
  const OdDbObjectId id(resolved);
  std::shared_ptr<IDatasmithUEPbrMaterialElement> made =
      convertMaterial(*this, m_assetsFolder, id, elementName(id, OdDbObjectId()));
  m_scene->AddMaterial(made);
  return m_materials.emplace(resolved, std::move(made)).first->second;
}

// Makes the section of the drawn material current, adding it if it is new. Ids that differ as
// drawn but resolve to the same material share a section. A section's index is also its material
// slot in the mesh, so sections must not be reordered.
void SceneReceiver::selectSection(const OdDbObjectId& drawn)
{
  // Runs of triangles with one material skip resolving and searching. The flag is needed because a
  // null drawn id is a valid value and could not mark "nothing selected yet".
  if (m_haveLast && drawn.stub() == m_lastMaterial)
    return;
  const OdDbObjectId resolved = m_materialContext.resolve(drawn);
  OdDbStub* key = resolved.isNull() ? nullptr : resolved.stub();
  std::vector<Section>& sections = m_current->sections;
  size_t index = 0;
  while (index < sections.size() && sections[index].materialKey != key)
    ++index;
  if (index == sections.size())
    sections.push_back(Section{material(key), key, MeshData()});
  m_lastSection = index;
  m_lastMaterial = drawn.stub();
  m_haveLast = true;
}

inline void SceneReceiver::addCorners(const OdGePoint3d* vertices, const int* corners,
                                      const OdGeVector3d* const* normals, const OdGePoint3d* const* texCoords)
{
  if (m_lastSection == 0)
  {
    // Called before the count goes down, since the room it reserves is worked out from
    // m_primitiveLeft with the current triangle still included.
    addFirstSectionCorners(*m_current, vertices, corners, normals, texCoords);
    if (m_primitiveLeft > 0)
      --m_primitiveLeft;
    return;
  }
  std::vector<Corner>& stored = m_current->sections[m_lastSection].data.corners;
  // Room for what the primitive may still bring, once, rather than growing
  // (and copying) the corners again and again.
  if (stored.size() + 3 > stored.capacity() && m_primitiveLeft > 0)
    stored.reserve(stored.size() + 3 * size_t(m_primitiveLeft));
  if (m_primitiveLeft > 0)
    --m_primitiveLeft;
#ifdef __SSE2__
  static const PairedRows conversion(sceneConversion());
#else
  const OdGeMatrix3d& conversion = sceneConversion();
#endif
  // Each triangle stores its own three corners, with no sharing between triangles; makeMesh relies
  // on this to form faces from consecutive corners.
  for (int k = 0; k < 3; ++k)
  {
    const OdGePoint3d p = convertPoint(conversion, vertices[corners[k]]);
    const OdGeVector3d n = mirrored(*normals[k]);
    const OdGePoint3d& t = *texCoords[k];
    stored.push_back(Corner{{float(p.x), float(p.y), float(p.z)},
                            {float(n.x), float(n.y), float(n.z)},
                            {float(t.x), float(t.y)}});
  }
}

void SceneReceiver::addTriangle(int i0, int i1, int i2, int, const OdDbObjectId&, const OdGePoint3d* vertices,
                                const OdGeVector3d* normals, const OdGePoint3d* texCoords,
                                const OdDbObjectId& drawn, const OdGeMatrix3d&)
{
  // Once the entity's mesh is built its corner lists are gone, so further triangles are ignored.
  if (!m_current || m_current->mesh)
    return;
  selectSection(drawn);
  const int corners[3] = {i0, i1, i2};
  const OdGeVector3d* const n[3] = {normals + i0, normals + i1, normals + i2};
  const OdGePoint3d* const t[3] = {texCoords + i0, texCoords + i1, texCoords + i2};
  addCorners(vertices, corners, n, t);
}

// A run has one material and one normal per triangle, but texture coordinates per corner: triangle
// 2 uses normals[2] and entries 6 to 8 of corners and texCoords.
void SceneReceiver::addTriangles(const kvnExportTriangleRun& run)
{
  if (!m_current || m_current->mesh || run.count <= 0)
    return;
  selectSection(run.material);
  for (int k = 0; k < run.count; ++k)
  {
    const OdGeVector3d* normal = run.normals + k;
    const OdGePoint3d* texCoords = run.texCoords + 3 * k;
    const OdGeVector3d* const n[3] = {normal, normal, normal};
    const OdGePoint3d* const t[3] = {texCoords, texCoords + 1, texCoords + 2};
    addCorners(run.vertices, run.corners + 3 * k, n, t);
  }
}

namespace {

// The mesh holds room for corners (and their faces).
void sizeMesh(FDatasmithMesh& mesh, int corners)
{
  mesh.SetVerticesCount(corners);
  mesh.SetFacesCount(corners / 3);
  mesh.SetUVCount(0, corners);
}

} // namespace

// Writes one triangle directly into the mesh. firstCorners counts the corners filled, while the
// mesh's vertex count is the room available and may be larger until makeMesh trims it.
void SceneReceiver::addFirstSectionCorners(EntityMeshes& meshes, const OdGePoint3d* vertices, const int* corners,
                                           const OdGeVector3d* const* normals, const OdGePoint3d* const* texCoords)
{
  if (!meshes.building)
  {
    meshes.building.reset(new FDatasmithMesh);
    meshes.building->SetUVChannelsCount(1);
  }
  FDatasmithMesh& mesh = *meshes.building;
  int g = meshes.firstCorners;
  if (g + 3 > mesh.GetVerticesCount())
  {
    // The primitive's bound, else twice as many; the faces' normals count
    // nine floats each, which must stay within an int.
    const size_t limit = size_t(std::numeric_limits<int>::max() / 3);
    // With 300 corners stored and 50 triangles still expected the room becomes 450; with no bound
    // known it doubles to 600. Starting from nothing without a bound gives room for 3.
    size_t room = size_t(g) + 3 * std::max<size_t>(m_primitiveLeft, 1);
    if (m_primitiveLeft == 0)
      room = std::max(room, 2 * size_t(g));
    // Ended before the resize, which may move the arrays whose addresses were handed over.
    m_prefault.end();
    sizeMesh(mesh, int(std::min(room - room % 3, limit - limit % 3)));
    // At the limit the mesh grows no further and the triangle is left out.
    if (g + 3 > mesh.GetVerticesCount())
      return;
    // The room past the corners so far, which the primitive's triangles fill in order.
    const auto ahead = [this](const auto& array, size_t from) {
      if (from < array.size())
        m_prefault.add(array.data() + from, (array.size() - from) * sizeof(array[0]));
    };
    // Offsets follow each array's layout. With g = 6, two faces are filled, so vertices and
    // normals both start at 18, faces at 2, uvs at 12 and faceUvs at 6.
    const size_t faces = size_t(g) / 3;
    ahead(mesh.vertices(), 3 * size_t(g));
    ahead(mesh.normals(), 9 * faces);
    ahead(mesh.faces(), faces);
    ahead(mesh.uvs(0), 2 * size_t(g));
    ahead(mesh.faceUvs(0), 3 * faces);
    m_prefault.start();
  }
#ifdef __SSE2__
  static const PairedRows conversion(sceneConversion());
#else
  const OdGeMatrix3d& conversion = sceneConversion();
#endif
  for (int k = 0; k < 3; ++k, ++g)
  {
    const OdGePoint3d p = convertPoint(conversion, vertices[corners[k]]);
    const OdGeVector3d n = mirrored(*normals[k]);
    mesh.SetVertex(g, float(p.x), float(p.y), float(p.z));
    mesh.SetNormal(g, float(n.x), float(n.y), float(n.z));
    mesh.SetUV(0, g, float(texCoords[k]->x), float(texCoords[k]->y));
  }
  // The loop has moved g past the new corners: g = 9 means face 2 with corners 6, 7 and 8. The
  // last argument of SetFace is material slot 0, this section's index.
  const int face = g / 3 - 1;
  mesh.SetFace(face, g - 3, g - 2, g - 1, 0);
  mesh.SetFaceUV(face, 0, g - 3, g - 2, g - 1);
  meshes.firstCorners = g;
}

// Completes the entity's mesh: the first section is already in place, and the others follow in
// section order. With 6 corners in the first section and 3 in the second, the total is 9 and the
// second section becomes face 2, using corners 6 to 8 and slot 1.
std::unique_ptr<FDatasmithMesh> SceneReceiver::makeMesh(EntityMeshes& meshes)
{
  m_prefault.end();
  std::unique_ptr<FDatasmithMesh> mesh = std::move(meshes.building);
  if (!mesh)
  {
    mesh.reset(new FDatasmithMesh);
    mesh->SetUVChannelsCount(1);
  }
  int g = meshes.firstCorners;
  size_t total = size_t(g);
  for (size_t s = 1; s < meshes.sections.size(); ++s)
    total += meshes.sections[s].data.corners.size();
  // Cuts the spare room down to the exact size, or makes room for the other sections; the corners
  // already written must survive this.
  sizeMesh(*mesh, int(total));
  int face = g / 3;
  for (size_t s = 1; s < meshes.sections.size(); ++s)
  {
    const std::vector<Corner>& corners = meshes.sections[s].data.corners;
    for (size_t c = 0; c < corners.size(); ++c, ++g)
    {
      const Corner& corner = corners[c];
      mesh->SetVertex(g, corner.position[0], corner.position[1], corner.position[2]);
      mesh->SetNormal(g, corner.normal[0], corner.normal[1], corner.normal[2]);
      mesh->SetUV(0, g, corner.uv[0], corner.uv[1]);
      // The third corner of a triangle closes its face, when g stands on that corner.
      if (c % 3 == 2)
      {
        mesh->SetFace(face, g - 2, g - 1, g, int(s));
        mesh->SetFaceUV(face, 0, g - 2, g - 1, g);
        ++face;
      }
    }
  }
  return mesh;
}

// Finishes the occurrence: builds the mesh if this is the first time, exports it under the
// occurrence's own name and places an actor for it. The state is cleared first, so an early return
// leaves nothing current.
void SceneReceiver::endEntity(OdDbEntity* entity)
{
  EntityMeshes* current = m_current;
  m_current = nullptr;
  m_haveLast = false;
  m_primitiveLeft = 0;
  if (!current || !entity || current->sections.empty())
    return;
  // Later occurrences with the same key reuse this mesh. The sections stay, without corners,
  // because their materials are needed below and because a non-empty list tells beginEntity not to
  // draw again.
  if (!current->mesh)
  {
    current->mesh = makeMesh(*current);
    // The corners live on in the mesh.
    for (Section& section : current->sections)
      section.data = MeshData();
  }
  const QString actorName = elementName(entity->objectId(), OdDbObjectId()) + QStringLiteral("_USG") +
                            m_occurrenceNames.next();
  const QString meshName = actorName + QStringLiteral("_Mesh");
  current->mesh->SetName(meshName);
  std::shared_ptr<IDatasmithMeshElement> element = exportMesh(meshName, *current->mesh);
  // A failed mesh is remembered and its actor left out, so no actor refers to a mesh that was not
  // written.
  if (!element)
  {
    m_meshFailed = true;
    return;
  }
  m_scene->AddMesh(element);
  std::shared_ptr<IDatasmithMeshActorElement> actor = FDatasmithSceneFactory::CreateMeshActor(actorName);
  actor->SetStaticMeshPathName(element->GetName());
  // Slot s is the number makeMesh gave to the faces of section s.
  for (size_t s = 0; s < current->sections.size(); ++s)
    actor->AddMaterialOverride(current->sections[s].material->GetName(), int(s));
  placeActor(*m_scene, actor, m_transform);
}

std::shared_ptr<IDatasmithMeshElement> SceneReceiver::exportMesh(const QString& name, const FDatasmithMesh& mesh)
{
  std::shared_ptr<IDatasmithMeshElement> element =
      m_meshExporter.ExportToUObject(m_assetsFolder, name, mesh, nullptr, EDSExportLightmapUV::Always);
  if (!element)
    qDebug().noquote() << QStringLiteral("Datasmith export: mesh %1 not written: %2")
                              .arg(name, m_meshExporter.GetLastError());
  return element;
}

// Splits a matrix into translation, scale and rotation. The columns of the matrix become the rows
// of m, their lengths the scale, and the normalized rows give the quaternion.
kvnSceneTransform splitSceneTransform(const OdGeMatrix3d& matrix)
{
  // Rows of m are the axes, as the kit's transform reads a matrix.
  double m[3][3];
  for (int axis = 0; axis < 3; ++axis)
    for (int c = 0; c < 3; ++c)
      m[axis][c] = matrix.entry[c][axis];
  kvnSceneTransform split;
  split.translation = FVector(matrix.entry[0][3], matrix.entry[1][3], matrix.entry[2][3]);
  double scale[3];
  for (int axis = 0; axis < 3; ++axis)
  {
    const double squared = m[axis][0] * m[axis][0] + m[axis][1] * m[axis][1] + m[axis][2] * m[axis][2];
    scale[axis] = 0;
    // An axis shorter than 1e-4 gets scale 0 and is not normalized, which avoids dividing by zero.
    if (squared > 1e-8)
    {
      scale[axis] = std::sqrt(squared);
      for (int c = 0; c < 3; ++c)
        m[axis][c] /= scale[axis];
    }
  }
  // A quaternion cannot hold a mirror, so it moves into the x scale. The scene conversion itself
  // splits into scale (-100, 100, 100) and, with its x axis turned back to (1, 0, 0), no rotation.
  if (matrix.det() < 0)
  {
    scale[0] = -scale[0];
    for (int c = 0; c < 3; ++c)
      m[0][c] = -m[0][c];
  }
  split.scale = FVector(scale[0], scale[1], scale[2]);
  double q[4];
  const double trace = m[0][0] + m[1][1] + m[2][2];
  // A positive trace keeps the root well above zero: the identity has trace 3, so invS is 0.5 and
  // q[3] is 1.
  if (trace > 0)
  {
    const double invS = 1.0 / std::sqrt(trace + 1.0);
    q[3] = 0.5 / invS;
    const double s = 0.5 * invS;
    q[0] = (m[1][2] - m[2][1]) * s;
    q[1] = (m[2][0] - m[0][2]) * s;
    q[2] = (m[0][1] - m[1][0]) * s;
  }
  else
  {
    // Otherwise the largest diagonal term leads, to avoid dividing by a root near zero. A half
    // turn about z has the diagonal (-1, -1, 1), so i is 2, the root is 2 and q[2] becomes 1.
    int i = 0;
    if (m[1][1] > m[0][0])
      i = 1;
    if (m[2][2] > m[i][i])
      i = 2;
    static const int next[3] = {1, 2, 0};
    const int j = next[i];
    const int k = next[j];
    const double invS = 1.0 / std::sqrt(m[i][i] - m[j][j] - m[k][k] + 1.0);
    q[i] = 0.5 / invS;
    const double s = 0.5 * invS;
    q[3] = (m[j][k] - m[k][j]) * s;
    q[j] = (m[i][j] + m[j][i]) * s;
    q[k] = (m[i][k] + m[k][i]) * s;
  }
  // Sheared or collapsed axes can give a quaternion that is not of unit length; it is normalized,
  // or replaced by the default one when its length is almost zero.
  const double length = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  split.rotation = length > 1e-8 ? FQuat(q[0] / length, q[1] / length, q[2] / length, q[3] / length) : FQuat();
  return split;
}

// Rotation and translation come from the converted matrix, but scale from the drawing's own,
// because the mesh vertices already carry the mirror and the factor of 100. A plain move by (1, 2,
// 3) gives translation (-100, 200, 300) and scale 1; the converted scale would enlarge the mesh a
// second time.
void placeActor(IDatasmithScene& scene, const std::shared_ptr<IDatasmithActorElement>& actor,
                const OdGeMatrix3d& transform)
{
  const kvnSceneTransform own = splitSceneTransform(transform);
  const kvnSceneTransform converted = splitSceneTransform(SceneReceiver::sceneConversion() * transform);
  actor->SetRotation(converted.rotation, true);
  actor->SetScale(own.scale, true);
  actor->SetTranslation(converted.translation, true);
  scene.AddActor(actor);
}

// Returns true once both the meshes and the scene file are written. Null or empty arguments fail
// before anything is created on disk.
bool exportDatasmithScene(OdDbDatabasePtr database, OdDbObjectId viewportId, const OdString& path, int representation)
{
  const QString target = path.toQString();
  if (database.isNull() || target.isEmpty() || viewportId.isNull())
    return false;
  const QFileInfo info(target);
  // baseName stops at the first dot. A target of /out/site.udatasmith puts the assets in
  // /out/site/site_Assets.
  const QString base = info.baseName();
  const QString assets = info.absolutePath() + QLatin1Char('/') + base + QLatin1Char('/') + base +
                         QStringLiteral("_Assets");
  if (!QDir().mkpath(assets))
  {
    qDebug().noquote() << QStringLiteral("Datasmith export: cannot make \"%1\"").arg(assets);
    return false;
  }
  FDatasmithSceneExporter exporter;
  exporter.SetName(base);
  exporter.SetOutputPath(info.absoluteFilePath());

  std::shared_ptr<IDatasmithScene> scene = FDatasmithSceneFactory::CreateScene(base);
  scene->SetHost(QLatin1String(kHostName));
  // Must come before the receiver is made, as its constructor takes the assets folder from here.
  scene->SetResourcePath(assets);
  scene->SetUsePhysicalSky(true);
  scene->SetVendor(QLatin1String(kVendorName));
  IkvnAppSettings* application = kvnFindService<IkvnAppSettings>();
  scene->SetProductName(application ? application->productName() : QCoreApplication::applicationName());
  scene->SetProductVersion(QCoreApplication::applicationVersion());

  bool written = false;
  {
    // The scope frees the receiver and the mesh data it holds before the scene is saved, so the
    // result has to be read inside it. The scene keeps its elements through shared pointers.
    SceneReceiver receiver(scene);
    exportDatabaseView(database, viewportId, &receiver, representation);
    // Drops this function's own reference, since the drawing is not needed for saving; the pointer
    // was passed by value, so the caller's is unaffected.
    database.release();
    written = receiver.meshesWritten();
  }
  // Without all its meshes the scene file is not written, though mesh files already exported stay
  // in the assets folder.
  if (!written)
    return false;
  if (!exporter.Export(scene, false))
  {
    qDebug().noquote() << QStringLiteral("Datasmith export: \"%1\" not written").arg(exporter.GetSceneFilePath());
    return false;
  }
  return true;
}
