#ifndef KVN_REMOTE_SCENE_H
#define KVN_REMOTE_SCENE_H

// The host's scene in the current drawing: components become block
// definitions, groups and instances block references, meshes polygon meshes,
// spawned rows an assets spawner, materials and lights what their services
// make. Every object the host names keeps its host id in the id map.
//
// Everything here runs on the GUI thread (the receiver hands each message
// over in the order sent); the id map is also read elsewhere, so it sits
// behind the receiver lock.
//
// Nothing the host sends is trusted: transforms and light values that are
// not finite, or whose axes are degenerate, are refused with one debug line;
// placements of a component not known yet wait for it (a bounded number per
// component), and "clearSess" drops the waiting ones.
#include "OdDbDatabase.h"
#include "OdDbObject.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"

#include <QDateTime>
#include <QHash>
#include <QRecursiveMutex>
#include <QString>
#include <QVector>

#include <functional>
#include <vector>

// The process-wide lock of the id map and the receiver's queue.
QRecursiveMutex& receiverLock();

// The items of a material's parameter text ("specular:0.5;roughness:0.3").
struct kvnRemoteMaterialParameters
{
  double specular = 0.0;
  double roughness = 1.0;
  double reflection = 0.0;
  double scaleX = 1.0;
  double scaleY = 1.0;

  static kvnRemoteMaterialParameters parse(const QString& text);
};

class kvnRemoteScene
{
public:
  // Placements of one unknown component kept at most; later ones are dropped.
  static constexpr int kMaxWaitingPlacements = 100000;
  // And of all unknown components together.
  static constexpr int kMaxWaitingTotal = 400000;
  static const QString kGroupSuffix;
  // The deepest nesting of blocks a placement check follows.
  static constexpr int kMaxNesting = 256;

  kvnRemoteScene() = default;
  kvnRemoteScene(const kvnRemoteScene&) = delete;
  kvnRemoteScene& operator=(const kvnRemoteScene&) = delete;

  // The console's current drawing; null without a console or a drawing.
  static OdDbDatabasePtr currentDatabase();
  // The 16 floats of a placement as a drawing transform (origin m12..m14,
  // axes m0..m2, m4..m6, m8..m10 as they are); false for values that are not
  // finite or axes that span no space.
  static bool toMatrix(const float* values, OdGeMatrix3d& matrix);

  OdDbObjectId lookup(const QString& key) const;
  QHash<QString, OdDbObjectId> idMap() const;
  // The object under the id when it is valid and not erased, opened; else null.
  OdDbObjectPtr findObject(const QString& id, OdDb::OpenMode mode) const;
  // The block definition a placement goes into: model space for a null or
  // empty parent, "Model" and "Root"; else the block definition the id map
  // holds under the parent. Null when there is none.
  OdDbObjectId resolveOwner(const QString& parentId) const;
  int waitingPlacements() const;
  // A placement of the block into the owner would make a block contain
  // itself (or nest deeper than kMaxNesting).
  static bool wouldNest(const OdDbObjectId& blockId, const OdDbObjectId& ownerId);

  void addComponentDef(const QString& componentId);
  void addGroup(const QString& groupId, const QString& parentId, const float* transform, const QString& key);
  void addInstance(const QString& instanceId, const QString& parentId, const QString& componentId,
                   const float* transform, const QString& key);
  // Corner k of the faces has position (positions[3k..3k+2]) and texture
  // coordinate (uv0[2k], uv0[2k+1]); faceCorners counts the corners of each face.
  void addMesh(const QString& meshId, const QString& parentId, const QString& layerName, const float* positions,
               const float* uv0, int vertexCount, const int* faceCorners, int faceCount, const QString& materialId);
  void spawnInstances(const QString& spawnerId, const QString& parentId, const QString& componentId, int count,
                      const float* transforms, const QString& key);
  void removeEntity(const QString& entityId);
  void removeEntityMeshes(const QString& componentId);
  void assureEntityConnected(const QString& childId, const QString& parentId);
  void clearSession();
  // Drops every key and waiting placement without touching the drawing (a
  // drawing that goes away under the receiver).
  void forget();

  void addMaterial(const QString& materialId, const QString& name, const QString& diffuseTexture, int colour,
                   float opacity, const QString& opacityMap, const QString& parameters);
  void addLight(const QString& lightId, const QString& parentId, float intensity, int colour, int type,
                float hotspot, float falloff, bool castShadows, const float* transform);
  void setCamera(const float p[9], bool flag1, float q1);

  void beginTransaction();
  void endTransaction(bool aborted);
  int transactionDepth() const { return m_transactionDepth; }
  // Aborts a host transaction still open (at exit); true when there was one.
  bool abortOpenTransaction();

  void setSunByPos(int north, float azimuth, float elevation, const QDateTime& searchStart);
  void setSunByTime(float latitude, float longitude, float north, int time);

  // The start-up project saved as its ".modified.kvnPrj" form; false (logged) when it was not.
  bool saveProject();
  static QString modifiedProjectPath(const QString& projectFile);
  // "hide", "show", or a console command.
  void consoleCommand(const QString& text);
  void setNavigationSpeed(int speed);

private:
  struct Placement
  {
    QString instanceId;
    QString parentId;
    std::vector<float> transform;
    QString key;
  };
  void setEntry(const QString& key, const OdDbObjectId& id);
  void applyMaterialKey(OdDbObject* object, const QString& key) const;
  OdDbObjectId validBlock(const QString& componentId) const;
  void placeWaiting(const QString& componentId);

  QHash<QString, OdDbObjectId> m_idMap;
  QHash<QString, QVector<Placement>> m_waiting;
  int m_waitingCount = 0;
  int m_transactionDepth = 0;
  OdDbDatabasePtr m_transactionDb;
};

#endif
