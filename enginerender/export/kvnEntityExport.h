#ifndef KVN_ENTITY_EXPORT_H
#define KVN_ENTITY_EXPORT_H

// One entity into the viewer: startDrawing opens the bracket (and decides
// whether the entity is vectorised), the simplifier fills the triangle
// records, endDrawing sends one node for the entity and one mesh per material.
#include <QString>
#include <QVector>

#include <vector>

class OdDbObject;
class kvnDbUnrealRenderSession;
struct kvnTriangleList;

bool startDrawing(kvnDbUnrealRenderSession* session, OdDbObject* object);
bool endDrawing(kvnDbUnrealRenderSession* session);

// The vertex arrays of one mesh, as addMesh takes them.
struct kvnPackedMesh
{
  std::vector<float> positions;  // 3 per vertex
  std::vector<float> normals;    // 3 per vertex, unit length
  std::vector<float> uvs;        // 2 per vertex: (u, -v)
  int faces = 0;
};
// The records of the list that carry material index material, in list order;
// the conversion runs in parallel.
void packMesh(const kvnTriangleList& list, const std::vector<int>& records, kvnPackedMesh& out);

#endif
