// The terrain exchange file: read into a mesh builder with its polylines and
// boundary, then the heights, edges, normals and cleaning a terrain import uses.
#include "kvnFuzzBodies.h"
#include "kvnFuzzSupport.h"

#include "TMeshBuilder.h"

#include <QFile>

#include <algorithm>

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
  return 0;
}
