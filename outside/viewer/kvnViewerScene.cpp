/*
 * Holds the operations on the flat scene: removing entities, writing it as JSON and drawing it
 * into a QImage with QPainter alone. The maps are tied together by ids only: a mesh names its
 * parent component and its material, a placement names the component it shows, and render()
 * resolves these names afresh for each picture. Messages may therefore arrive in a different
 * order, and a name without a match is tolerated. Nothing here locks, so a scene shared between
 * threads must be copied or guarded by its owner.
 */
#include "kvnViewerScene.h"

#include <QJsonArray>
#include <QMatrix4x4>
#include <QPainter>
#include <QPolygonF>
#include <QVector3D>

#include <algorithm>
#include <cmath>
#include <limits>
#include <QHash>

namespace
{
QJsonArray numbers(const float* values, int count)
{
  QJsonArray array;
  for (int i = 0; i < count; ++i)
    array.append(double(values[i]));
  return array;
}

// The lowest byte is red and the third is blue, the reverse of the usual hex notation: 0x102030
// becomes #302010.
QString colourText(int colour)
{
  return QStringLiteral("#%1%2%3")
    .arg(colour & 0xff, 2, 16, QLatin1Char('0'))
    .arg((colour >> 8) & 0xff, 2, 16, QLatin1Char('0'))
    .arg((colour >> 16) & 0xff, 2, 16, QLatin1Char('0'));
}

// The protocol's transform as a matrix that maps column vectors.
QMatrix4x4 matrix(const kvnViewerScene::Transform& t)
{
  // QMatrix4x4 reads the 16 values row by row, while the protocol keeps the translation in
  // elements 12 to 14, the last row. Transposing moves it to the last column, where map() expects
  // it: a 5 in element 12 shifts x by 5.
  return QMatrix4x4(t.data()).transposed();
}

bool isRoot(const QString& id)
{
  return id == QLatin1String("Model") || id == QLatin1String("Root");
}

// One polygon ready to paint: its outline in pixels, its mean distance from the eye for sorting,
// and its colour with shading and opacity already applied.
struct Face
{
  QPolygonF outline;
  float depth;
  QColor colour;
};
} // namespace

kvnViewerScene::Transform kvnViewerScene::identity()
{
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// One id can be in several maps, as a group is both component and placement, so each is tried. A
// component takes its meshes with it; placements that name it stay. Materials are not touched.
void kvnViewerScene::remove(const QString& id)
{
  placements.erase(id);
  meshes.erase(id);
  lights.erase(id);
  if (components.erase(id))
    removeMeshesOf(id);
}

void kvnViewerScene::removeMeshesOf(const QString& component)
{
  for (auto it = meshes.begin(); it != meshes.end();)
    it = it->second.parent == component ? meshes.erase(it) : std::next(it);
}

// Empties the content only: camera, sun, tone mapper, navigation settings and the pause state
// survive.
void kvnViewerScene::clear()
{
  meshes.clear();
  components.clear();
  placements.clear();
  materials.clear();
  lights.clear();
}

QJsonObject kvnViewerScene::toJson() const
{
  QJsonObject scene;
  scene.insert(QStringLiteral("viewer"), QStringLiteral("kvnViewer stand-in, renders simply"));
  QJsonArray meshArray;
  for (const auto& entry : meshes)
  {
    const Mesh& mesh = entry.second;
    meshArray.append(QJsonObject{{QStringLiteral("id"), entry.first},
                                 {QStringLiteral("parent"), mesh.parent},
                                 {QStringLiteral("material"), mesh.material},
                                 {QStringLiteral("vertices"), int(mesh.positions.size() / 3)},
                                 {QStringLiteral("faces"), int(mesh.faceCorners.size())}});
  }
  scene.insert(QStringLiteral("meshes"), meshArray);
  QJsonArray componentArray;
  for (const auto& entry : components)
    componentArray.append(entry.first);
  scene.insert(QStringLiteral("components"), componentArray);
  QJsonArray placementArray;
  for (const auto& entry : placements)
  {
    const Placement& placement = entry.second;
    QJsonArray transforms;
    for (const Transform& t : placement.transforms)
      transforms.append(numbers(t.data(), 16));
    placementArray.append(QJsonObject{{QStringLiteral("id"), entry.first},
                                      {QStringLiteral("parent"), placement.parent},
                                      {QStringLiteral("component"), placement.component},
                                      {QStringLiteral("asset"), placement.asset},
                                      {QStringLiteral("key"), placement.key},
                                      {QStringLiteral("transforms"), transforms}});
  }
  scene.insert(QStringLiteral("placements"), placementArray);
  QJsonArray materialArray;
  for (const auto& entry : materials)
    materialArray.append(QJsonObject{{QStringLiteral("id"), entry.first},
                                     {QStringLiteral("name"), entry.second.name},
                                     {QStringLiteral("colour"), colourText(entry.second.colour)},
                                     {QStringLiteral("opacity"), double(entry.second.opacity)}});
  scene.insert(QStringLiteral("materials"), materialArray);
  QJsonArray lightArray;
  for (const auto& entry : lights)
    lightArray.append(QJsonObject{{QStringLiteral("id"), entry.first},
                                  {QStringLiteral("parent"), entry.second.parent},
                                  {QStringLiteral("type"), entry.second.type},
                                  {QStringLiteral("intensity"), double(entry.second.intensity)},
                                  {QStringLiteral("transform"), numbers(entry.second.transform.data(), 16)}});
  scene.insert(QStringLiteral("lights"), lightArray);
  // Left out when no camera was received, so a reader can tell that from a camera at the origin.
  if (camera.set)
    scene.insert(QStringLiteral("camera"), QJsonObject{{QStringLiteral("position"), numbers(camera.position, 3)},
                                                       {QStringLiteral("target"), numbers(camera.target, 3)},
                                                       {QStringLiteral("up"), numbers(camera.up, 3)},
                                                       {QStringLiteral("width"), double(camera.width)}});
  QJsonObject sunObject{{QStringLiteral("north"), sun.north}};
  // Just one description of the sun is written, the one last set; byTime tells which fields are
  // valid.
  if (sun.byTime)
  {
    sunObject.insert(QStringLiteral("latitude"), double(sun.latitude));
    sunObject.insert(QStringLiteral("longitude"), double(sun.longitude));
    sunObject.insert(QStringLiteral("time"), sun.time);
  }
  else
  {
    sunObject.insert(QStringLiteral("azimuth"), double(sun.azimuth));
    sunObject.insert(QStringLiteral("elevation"), double(sun.elevation));
  }
  scene.insert(QStringLiteral("sun"), sunObject);
  return scene;
}

// Gathers meshes with their matrices, settles the camera, projects and shades each face, then
// paints from far to near and adds the labels on top. The raw Mesh pointers point into the meshes
// map, which must not change during the call.
void kvnViewerScene::render(QImage& image) const
{
  image.fill(QColor(235, 240, 245));
  // Also protects the aspect ratio below from a division by zero.
  if (image.width() < 1 || image.height() < 1)
    return;
  // The meshes of each component; meshes under the root are placed once as they are.
  QHash<QString, std::vector<const Mesh*>> byComponent;
  std::vector<std::pair<const Mesh*, QMatrix4x4>> placed;
  for (const auto& entry : meshes)
  {
    // Material carriers far from the origin are not part of the view.
    if (isRoot(entry.second.parent))
    {
      if (!entry.first.startsWith(QLatin1String("MaterialMesh_")))
        placed.emplace_back(&entry.second, QMatrix4x4());
    }
    else
      byComponent[entry.second.parent].push_back(&entry.second);
  }
  // The transforms are applied as they stand, without consulting the placement's parent. A
  // placement with 3 transforms of a component with 2 meshes adds 6 entries.
  for (const auto& entry : placements)
  {
    const auto found = byComponent.find(entry.second.component);
    if (found == byComponent.end())
      continue;
    for (const Transform& t : entry.second.transforms)
      for (const Mesh* mesh : found.value())
        placed.emplace_back(mesh, matrix(t));
  }

  // Without a camera the whole scene is looked at from the south-west, above.
  QVector3D eye(camera.position[0], camera.position[1], camera.position[2]);
  QVector3D target(camera.target[0], camera.target[1], camera.target[2]);
  QVector3D up(camera.up[0], camera.up[1], camera.up[2]);
  // A camera whose eye and target coincide has no viewing direction and is treated like a missing
  // one.
  if (!camera.set || (eye - target).lengthSquared() == 0.0f)
  {
    QVector3D low(std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                  std::numeric_limits<float>::max());
    // The box starts inside out, so the first point sets both corners.
    QVector3D high = -low;
    bool any = false;
    for (const auto& item : placed)
      for (size_t i = 0; i + 2 < item.first->positions.size(); i += 3)
      {
        const QVector3D p = item.second.map(
          QVector3D(item.first->positions[i], item.first->positions[i + 1], item.first->positions[i + 2]));
        low = QVector3D(std::min(low.x(), p.x()), std::min(low.y(), p.y()), std::min(low.z(), p.z()));
        high = QVector3D(std::max(high.x(), p.x()), std::max(high.y(), p.y()), std::max(high.z(), p.z()));
        any = true;
      }
    // Nothing to frame: the picture keeps its background.
    if (!any)
      return;
    target = (low + high) / 2;
    // At least 1, so that a scene of a single point does not put the eye onto the target. With a
    // diagonal of 5 the eye stands 7.5 units away.
    const float size = std::max(1.0f, (high - low).length());
    eye = target + QVector3D(-1, -1, 1).normalized() * size * 1.5f;
    up = QVector3D(0, 0, 1);
  }
  // Looking straight along up, as from right above with z up, leaves the roll undefined and
  // lookAt() without a usable side vector; the y axis then serves as up.
  if (QVector3D::crossProduct(target - eye, up).lengthSquared() == 0.0f)
    up = QVector3D(0, 1, 0);
  QMatrix4x4 view;
  view.lookAt(eye, target, up);
  // The camera's angle spans half the picture's width.
  const float aspect = float(image.width()) / float(image.height());
  // Outside the range, and for an unset width, 30 degrees are used; near 90 the tangent below
  // would run off to infinity.
  const float halfWidth = camera.width > 0.5f && camera.width < 89.5f ? camera.width : 30.0f;
  // perspective() wants the full vertical angle, so the half width is converted by the aspect
  // ratio. For 45 degrees and a picture twice as wide as high: tan 45 is 1, halved it is 0.5,
  // whose arc tangent doubled is about 53.1 degrees.
  const float fov = float(2.0 * std::atan(std::tan(halfWidth * M_PI / 180.0) / aspect) * 180.0 / M_PI);
  // Grows with the viewing distance to spare depth precision: 0.01 up to 100 units, 0.1 at 1000.
  const float nearPlane = 0.01f * std::max(1.0f, (target - eye).length() / 100.0f);
  QMatrix4x4 projection;
  projection.perspective(fov, aspect, nearPlane, 1e7f);
  const QMatrix4x4 toClip = projection * view;

  std::vector<Face> faces;
  for (const auto& item : placed)
  {
    const Mesh& mesh = *item.first;
    const auto material = materials.find(mesh.material);
    // A mesh whose material is unknown is drawn opaque in light grey. Opacity is clamped because
    // QColor accepts alpha from 0 to 255 only.
    const int colour = material == materials.end() ? 0xc0c0c0 : material->second.colour;
    const float opacity = material == materials.end() ? 1.0f : std::max(0.0f, std::min(1.0f, material->second.opacity));
    const QMatrix4x4 toWorld = item.second;
    size_t corner = 0;
    for (const int count : mesh.faceCorners)
    {
      // A face with fewer than three corners, or one reaching past the last vertex, is skipped,
      // but its corners still count. With counts 4, 2 and 3 the faces start at vertices 0, 4 and
      // 6, so the third one stays right.
      if (count < 3 || corner + size_t(count) > mesh.positions.size() / 3)
      {
        corner += size_t(std::max(0, count));
        continue;
      }
      QPolygonF outline;
      std::vector<QVector3D> world;
      float depth = 0;
      // The loop runs on after a corner proves invisible: leaving early would stop the advance of
      // corner and shift all later faces of the mesh.
      bool visible = true;
      for (int k = 0; k < count; ++k, ++corner)
      {
        const float* p = &mesh.positions[3 * corner];
        const QVector3D w = toWorld.map(QVector3D(p[0], p[1], p[2]));
        world.push_back(w);
        const QVector4D clip = toClip * QVector4D(w, 1);
        // w is the distance in front of the eye. A face with even one corner at or behind the near
        // plane is dropped whole, not clipped, since dividing by such a w would throw the point
        // across the picture.
        if (clip.w() <= nearPlane)
          visible = false;
        else
          // The scene's frame is mirrored in x: the picture shows it the drawing's way round.
          outline << QPointF((1 - clip.x() / clip.w()) * 0.5 * image.width(),
                             (1 - clip.y() / clip.w()) * 0.5 * image.height());
        depth += clip.w();
      }
      if (!visible)
        continue;
      // One light from the camera's side: the face's turn towards it.
      QVector3D normal;
      // Summing the cross products around the outline gives a normal that also holds for concave
      // faces and when some corners lie on one line. It is zero for a face without area, which
      // gets a middling shade.
      for (size_t k = 0; k < world.size(); ++k)
        normal += QVector3D::crossProduct(world[k], world[(k + 1) % world.size()]);
      const QVector3D toEye = (eye - world[0]).normalized();
      const float shade =
        normal.lengthSquared() > 0 ? std::fabs(QVector3D::dotProduct(normal.normalized(), toEye)) : 0.5f;
      // A face seen edge-on keeps 30 percent of its colour and one facing the eye all of it. The
      // absolute value above makes the corner order irrelevant, so back sides are lit alike.
      const float light = 0.3f + 0.7f * shade;
      const QColor base(colour & 0xff, (colour >> 8) & 0xff, (colour >> 16) & 0xff);
      faces.push_back({outline, depth / float(count),
                       QColor(int(base.red() * light), int(base.green() * light), int(base.blue() * light),
                              int(255 * opacity))});
    }
  }
  // Painter's order: the farthest faces first.
  std::sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.depth > b.depth; });
  QPainter painter(&image);
  // Smoothed edges would let the background shine through as thin seams between neighbouring
  // faces.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  for (const Face& face : faces)
  {
    painter.setBrush(face.colour);
    painter.drawPolygon(face.outline);
  }
  // Engine assets it cannot load (packages, engine paths, placeholders): labelled boxes where they stand.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QColor(90, 60, 20));
  for (const auto& entry : placements)
  {
    const Placement& placement = entry.second;
    const QString name = !placement.asset.isEmpty() ? placement.asset : placement.component;
    // Skipped are placements whose meshes were drawn above and those of a known component, such as
    // a group that holds no meshes of its own.
    if (name.isEmpty() || byComponent.contains(placement.component) || components.count(placement.component))
      continue;
    for (const Transform& t : placement.transforms)
    {
      // The mapped origin is the placement's translation, so the box marks where it stands but
      // ignores rotation and scale.
      const QVector4D clip = toClip * QVector4D(matrix(t).map(QVector3D(0, 0, 0)), 1);
      if (clip.w() <= nearPlane)
        continue;
      // Mirrored in x like the faces, otherwise the labels would land on the wrong side. They are
      // painted last and so are never hidden by a face.
      const QPointF at((1 - clip.x() / clip.w()) * 0.5 * image.width(), (1 - clip.y() / clip.w()) * 0.5 * image.height());
      painter.drawRect(QRectF(at - QPointF(8, 8), QSizeF(16, 16)));
      // Only the part after the last slash is shown: /Game/Trees/Oak is labelled Oak.
      painter.drawText(at + QPointF(10, -10), name.section(QLatin1Char('/'), -1));
    }
  }
}
