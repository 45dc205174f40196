#ifndef KVN_ENTITY_EXPORT_H
#define KVN_ENTITY_EXPORT_H

// One entity into the viewer: startDrawing opens the bracket (and decides
// whether the entity is vectorised), the simplifier fills the triangle
// records, endDrawing sends one node for the entity and one mesh per material.
#include <QString>
#include <QVector>

#include <vector>

class OdDbObject;
class kvnDbAssetsSpawner;
class kvnDbXBlock;
class kvnDbUnrealRenderSession;
class kvnUnrealRenderGsView;
struct kvnTriangleList;

bool startDrawing(kvnDbUnrealRenderSession* session, OdDbObject* object);
bool endDrawing(kvnDbUnrealRenderSession* session);
// Closes an open bracket without sending (a draw that raised).
void abandonDrawing(kvnDbUnrealRenderSession* session);

// The xBlock part of startDrawing: a package or engine asset goes out as an
// instance (false); a drawing is vectorised as geometry (true).
bool startXBlockDrawing(kvnDbUnrealRenderSession* session, kvnDbXBlock* xblock, const QString& entityId,
                        const QString& parentId);
// An assets spawner: its node, the components it scatters and one group of
// spawned instances per entry.
bool exportAssetsSpawner(kvnDbUnrealRenderSession* session, kvnDbAssetsSpawner* spawner, kvnUnrealRenderGsView* view);
// The spawner id, "[SE:", the component id with "_" as "*" and brackets as "|", and "]".
QString spawnGroupName(const QString& spawnerId, const QString& componentId);
// The viewer mounted an engine package: the instances waiting for it go out
// (the last request of each entity), on the GUI thread.
void onPakMounted(const wchar_t* path, bool mounted);
// A session's requests go with it.
void withdrawPakRequests(const kvnDbUnrealRenderSession* session);
// Requests waiting for the package at path (for tests).
int pendingPakRequests(const QString& path);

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
