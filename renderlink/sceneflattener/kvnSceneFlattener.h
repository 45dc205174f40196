#ifndef KVN_SCENE_FLATTENER_H
#define KVN_SCENE_FLATTENER_H

// A model of a nested scene as a host describes it (definitions, groups,
// instances, meshes, lights, materials), resolved into flat placements for
// a sink: every object with its world matrices and the material key that
// applies to it. Registrations mark ids as pending; the synchronisation runs
// at once outside a transaction and at the end of the outermost one inside.
//
// Matrices arrive as 16 floats row by row and are composed parent times own
// (column vectors) everywhere. Walks and resolutions keep the ids on their
// path and stop at a cycle with one debug line.
#include "kvnFastContainers.h"

#include <QGenericMatrix>
#include <QJsonDocument>
#include <QJsonObject>
#include <QVector>
#include <QMatrix4x4>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// What the flattener hands its results to. Texts are NUL-terminated UTF-8.
class kvnIFlattenerSink
{
public:
  virtual ~kvnIFlattenerSink() = default;
  virtual void removeEntity(const char* id, bool retain) = 0;
  virtual void removeEntityMeshes(const char* name) = 0;
  virtual void addMesh(const char* meshId, const char* text1, const float* a1, const float* a2, const float* a3,
                       const float* a4, const bool* flags, const int* indices, int count1, int count2,
                       const char* text2) = 0;
  virtual void spawnInstance(const char* usage, const char* objectId, const char* assetName, const float* matrix,
                             const char* key) = 0;
  virtual void addLight(const char* id, const QJsonObject* properties, const QMatrix4x4* matrix) = 0;
  virtual void addMaterial(const char* id, const QJsonDocument& document) = 0;
  virtual void spawnInstances(const char* usage, const char* objectId, const char* assetName, int count,
                              const float* matrices, const char* key) = 0;
  virtual void clearSession() = 0;
  // label is null when the synchronisation opens the bracket itself.
  virtual void beginTransaction(const char* label) = 0;
  virtual void endTransaction() = 0;
  virtual bool acceptsInstanceBatches() = 0;
  virtual bool isInTransaction() = 0;
};

class kvnSceneFlattener
{
public:
  typedef QGenericMatrix<4, 4, double> Matrix;
  typedef kvnFastMap<QString, QVector<Matrix>> PlacementMap;
  typedef kvnFastMap<QString, std::vector<float>> MeshInstanceMap;

  enum EntityKind : qint32
  {
    Mesh = 0,
    ComponentDefinition = 1,
    InlineDefinition = 2,
    Instance = 3,
    Light = 4,
  };

  struct EntityRef
  {
    QString name;
    QString parentId;
    QString definitionId;
    QString materialId;
    QVector<Matrix> transforms;
    qint32 kind = Mesh;
    QString extraText;
    std::shared_ptr<QJsonObject> payload;
  };

  struct MaterialRef
  {
    QString name;
    QString definitionJson;
  };

  // A single placement goes in one call each up to this many; beyond it a
  // batch when the sink takes batches. The batch starts right above the limit:
  // a later start would drop the placements between the two for such a sink.
  static constexpr int kMaxSingleSpawns = 5000;

  explicit kvnSceneFlattener(kvnIFlattenerSink* sink);

  void addComponentDef(const char* id);
  void addGroup(const char* id, const char* parentId, const char* unused, const float* matrix, const char* materialId);
  void addInstance(const char* id, const char* parentId, const char* definitionId, const char* definitionByName,
                   const float* matrix, const char* materialId);
  void spawnInstances(const char* id, const char* parentId, const char* definitionId, const char* unused, int count,
                      const float* matrices, const char* materialId);
  void addMesh(const char* meshId, const char* parentId, const char* text1, const float* a1, const float* a2,
               const float* a3, const float* a4, const bool* flags, const int* indices, int count1, int count2,
               const char* text2);
  void addLight(const char* id, const char* parentId, const QJsonObject& properties, const float* matrix);
  void addMaterial(const char* id, const QJsonDocument& document);
  void assureEntityConnected(const QString& id, const QString& parentId);
  void removeEntity(const char* id, const char* unused, bool clearLists, bool retain);
  void removeEntityMeshes(const char* id);
  void clearSession();
  void beginTransaction(const char* label);
  void endTransaction();

  bool isEntityValid(const QString& id, const QString& parentId, bool checkContent) const;
  bool isMarkedInvalid(const QString& id) const;
  const kvnFastList<QString>& getComponentContent(const QString& id) const;
  const kvnFastList<QString>& getComponentInstances(const QString& id) const;
  void getMeshes(const QString& id, bool recursive, QStringList& out) const;
  void getRenderObjects(const QString& id, bool recursive, QStringList& out) const;
  QString getEntityRenderId(const QString& id);
  QString createRenderIdForEntity(const QString& id, bool removeOld);
  static QString createUniqueEntityId(const QString& text);

  std::shared_ptr<const EntityRef> entity(const QString& id) const { return entities.value(id); }
  std::shared_ptr<const MaterialRef> material(const QString& id) const { return materials.value(id); }
  const kvnFastList<QString>& entityUsages(const QString& id) const;
  int transactionLevel() const { return transactionDepth; }

  PlacementMap getAllTransformForComponent(const QString& id, const QString& key, qint32 depth) const;
  void getAllMeshInstancesForUE(const QString& id, MeshInstanceMap& map) const;
  static QString usageName(const QString& id, const QString& key, qint32 index);

private:
  void addEntityToMap(const QString& key, const QString& parentId, const std::shared_ptr<EntityRef>& record);
  void invalidateEntity(const QString& id);
  void invalidateChildRenderObjects(const QString& id);
  void collect(const QString& id, bool recursive, qint32 kind, QStringList& out, kvnFastList<QString>& listed,
               kvnFastList<QString>& visited, kvnFastList<QString>& path) const;
  PlacementMap resolve(const QString& id, const QString& key, qint32 depth, kvnFastList<QString>& path) const;
  // Hands each placed instance's parent placements and own matrices, with
  // the key they go under, to visit(key, parents, locals).
  template <typename Visit>
  void resolveEach(const QString& id, const QString& key, qint32 depth, kvnFastList<QString>& path,
                   Visit& visit) const;
  QVector<Matrix> parentPlacements(const EntityRef& record) const;
  // The floats of parentPlacements(record) times each own matrix, as the
  // synchronisation sends them.
  void placementFloats(const EntityRef& record, std::vector<float>& out) const;
  void syncRenderEntities();
  void spawnRenderInstances(const QString& id, const QString& key, const std::vector<float>& floats);
  // What spawnObject sends for each placement of one object, worked out once.
  struct ObjectSpawn
  {
    struct Content
    {
      QString id;
      QByteArray idUtf8;
      QString key;
      QByteArray keyUtf8;
      qint32 index; // among the content under the same key
    };
    std::shared_ptr<const EntityRef> object;
    QByteArray objectUtf8, assetUtf8, keyUtf8;
    std::vector<Content> content; // of an inline definition, in the order sent
  };
  ObjectSpawn prepareSpawn(const QString& objectId, const QString& assetName, const QString& key) const;
  void spawnObject(const QString& usage, const ObjectSpawn& spawn, const float* matrix);
  QString mapEntityUsage(const QString& id, const QString& key, qint32 index);
  void removeEntityUsages(const QString& id, const QString& usage);
  void removeUsageTree(const QString& usage, int depth);

  kvnFastMap<QString, kvnFastList<QString>> content;
  kvnFastMap<QString, kvnFastList<QString>> instances;
  kvnFastMap<QString, kvnFastList<QString>> usages;
  // Per id: the first count indices of its placements under tail have their
  // usage names in usages (dropped whenever its names are taken out).
  struct RegisteredUsages
  {
    QString tail;
    int count = 0;
  };
  kvnFastMap<QString, RegisteredUsages> registeredUsages;
  kvnFastMap<QString, std::shared_ptr<EntityRef>> entities;
  kvnFastMap<QString, std::shared_ptr<MaterialRef>> materials;
  kvnFastMap<QString, QString> renderIds;
  kvnFastList<QString> pendingInline;
  kvnFastList<QString> pendingOther;
  qint32 transactionDepth = 0;
  kvnIFlattenerSink* sink;
};

#endif
