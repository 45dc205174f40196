// The terrain exchange file: read into a mesh builder with its polylines and
// boundary, then the heights, edges, normals and cleaning a terrain import uses,
// and what the import makes of the answer on a scratch drawing: the outline,
// the contour lines and the texture's image and material.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "TMeshBuilder.h"
#include "kvnBorderImport.h"

#include <QFile>

#include <algorithm>
#include <vector>

int kvnFuzzSurround(const uint8_t* data, size_t size)
{
  const QString path = kvnFuzzPath(QStringLiteral("surround.sff"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
    kvnFuzzFail("cannot write the input");
  file.close();
  TMeshBuilder mesh;
  TPolylineManager lines;
  TPolyline boundary;
  std::string name;
  OdGePoint3d origin(0, 0, 0);
  if (!mesh.readSurroundFile(origin, path.toStdWString(), name, lines, boundary)) {
    if (mesh.lastError().empty())
      kvnFuzzFail("a refused surround file has no reason");
    if (mesh.vertexCount() || mesh.triangleCount() || lines.count() || boundary.vertexCount())
      kvnFuzzFail("a refused surround file left something behind");
    return 0;
  }
  for (T_SINT32 k = 1; k <= mesh.triangleCount(); ++k) {
    const TMeshTriangle& t = mesh.triangle(k);
    for (T_SINT32 v : {t.a, t.b, t.c})
      if (v < 1 || v > mesh.vertexCount())
        kvnFuzzFail("a read triangle names a missing vertex");
  }
  if (!boundary.isClosed())
    kvnFuzzFail("the boundary is not closed");
  double z = 0;
  for (T_SINT32 i = 1; i <= std::min<T_SINT32>(mesh.vertexCount(), 64); ++i)
    mesh.zAt(OdGePoint3d(mesh.vertex(i).x, mesh.vertex(i).y, 0), z);
  mesh.buildEdges();
  mesh.computeNormals();
  mesh.removeDegenerateTriangles();
  mesh.compact();
  (void)mesh.surfaceArea();

  OdGePoint3dArray outline;
  if (kvnBorderOutlineFromPerimeter(boundary, outline) && (outline.size() < 4 || outline.first() != outline.last()))
    kvnFuzzFail("an accepted perimeter gives no closed outline");
  int skipped = 0;
  std::vector<kvnContourSource> sources = kvnContourSources(lines, skipped);
  if (static_cast<int>(sources.size()) + skipped != lines.count())
    kvnFuzzFail("a contour polyline was neither taken nor skipped");
  for (const kvnContourSource& source : sources)
    if (source.points.size() < 2)
      kvnFuzzFail("a contour source of fewer than two points");
  // The conversion of a few, kept short: it is Open CASCADE's work.
  sources.resize(std::min<size_t>(sources.size(), 4));
  for (kvnContourSource& source : sources)
    if (source.points.size() > 64)
      source.points.resize(64);
  OdDbDatabasePtr pDb = kvnFuzzNewDrawing();
  const auto converted = kvnContourLinesFromSources(pDb, sources, skipped);
  if (converted.size() != sources.size())
    kvnFuzzFail("the conversion lost a contour source");
  kvnImageWorldFileObject image;
  OdString reference;
  const QString texture = QString::fromStdString(name);
  kvnTextureMaterial(pDb, path, texture, image, reference);
  if (!kvnIsPlainTextureName(texture) && (image.isValid() || reference != OdString(OD_T("Global"))))
    kvnFuzzFail("a texture name that is not plain was used");
  return 0;
}
