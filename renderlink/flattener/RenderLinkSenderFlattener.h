#ifndef RENDER_LINK_SENDER_FLATTENER_H
#define RENDER_LINK_SENDER_FLATTENER_H

// The sender the engine render module drives: it keeps the caller's nested
// scene (definitions, groups, instances, meshes, lights, placed assets) as
// records, composes world transforms itself, and sends the viewer only
// meshes, mesh definitions, materials, one-light definitions and flat
// placements under "Model".
//
// Registration invalidates what a record reaches; the synchronisation
// rebuilds the placements of what is invalid, at once outside transactions
// and at the end of the outermost one inside ("SceneSync"). Outside a
// transaction a new mesh definition's placement goes out before its
// "addComp": peers accept placements of components that follow.
//
// Walks and compositions keep a visited set and stop at a definition that is
// placed inside itself, or at kMaxNesting levels, with one debug line.
#include "RenderLinkSender.h"
#include "kvnFastContainers.h"

#include <QGenericMatrix>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <mutex>

typedef QGenericMatrix<4, 4, double> kvnMatrix4d;

// The light parameters of addLight, in argument order.
struct ALightData
{
  float a = 0;
  int b = 0;
  LightType type = PointLight;
  float c = 0, d = 0, e = 0, f = 0;
  bool g = false;
  float h = 0;
  std::wstring text;
  bool k = false;
};

struct EntityRef
{
  enum EntityKind
  {
    Mesh = 0,
    Definition = 1,
    MeshDefinition = 2,
    Instance = 3,
    Light = 4,
  };

  QString id;
  QString parentId;
  QString componentId;
  QString materialKey;
  QVector<kvnMatrix4d> transforms;
  int kind = Mesh;
  QString actorCall;
  std::shared_ptr<ALightData> light;
};

struct MaterialRef
{
  QString id;
  QString second;
  QString third;
  QString sixth;
  QString seventh;
  int colour = 0;
  float opacity = 0;
};

class RenderLinkSenderFlattener : public RenderLinkSender
{
public:
  typedef std::function<void(const char*)> TextCallback;
  typedef kvnFastMap<QString, QVector<kvnMatrix4d>> TransformsByKey;
  // The deepest nesting of definitions the walks and compositions follow.
  static constexpr int kMaxNesting = 256;
  // From this many placements on, one "spawnInst" carries them all.
  static constexpr int kSpawnThreshold = 1000;

  RenderLinkSenderFlattener(const wchar_t* sessionPath, MaterialMapsGenerator generator, int queueId,
                            TextCallback textCallback);
  ~RenderLinkSenderFlattener() override;

  RENDERLINK_SCENE_OVERRIDES;
  void beginTransaction(const char* name) override;
  void endTransaction(bool abort) override;
  void onRenderInit() override;
  void onRenderExit() override;
  void sendConsoleCommand(const QString& command) override;
  void assureEntityConnected(const QString& child, const QString& parent) override;

  const kvnFastList<QString>& getComponentContent(const QString& id) const;
  const kvnFastList<QString>& getComponentInstances(const QString& id) const;
  bool isAssetReference(const EntityRef& record) const;
  bool isEntityValid(const QString& id, const QString& parentId) const;
  // The record of an id, null when there is none.
  std::shared_ptr<const EntityRef> entityRecord(const QString& id) const { return entities.value(id); }

protected:
  void addEntityToMap(const QString& id, const QString& parentId, const std::shared_ptr<EntityRef>& record);
  bool isMarkedInvalid(const QString& id) const;
  static QString createUniqueEntityId(const QString& id);
  QString createRenderIdForEntity(const QString& id, bool removeOld);
  QString getEntityRenderId(const QString& id) const;

  TransformsByKey getAllTransformForComponent(const QString& definitionId, const QString& groupKey, int depth);
  void getAllMeshInstancesForUE(const QString& definitionId, kvnFastMap<QString, QVector<float>>& out);
  QString mapEntityUsage(const QString& recordId, const QString& key, int index);
  void removeEntityUsages(const QString& recordId, const QString& usageId);
  void spawnRenderInstances(const QString& recordId, const QString& key, const QVector<float>& floats);

  void syncRenderEntities();
  void invalidateChildRenderObjects(const QString& id);
  void invalidateEntity(const QString& id);
  void getMeshes(const QString& id, bool recursive, QStringList& out);
  void getRenderObjects(const QString& id, bool recursive, QStringList& out);

  kvnFastMap<QString, kvnFastList<QString>> componentContent;
  kvnFastMap<QString, kvnFastList<QString>> componentInstances;
  kvnFastMap<QString, kvnFastList<QString>> entityUsages;
  kvnFastMap<QString, std::shared_ptr<EntityRef>> entities;
  kvnFastMap<QString, std::shared_ptr<MaterialRef>> materials;
  kvnFastMap<QString, QString> renderIds;
  kvnFastList<QString> invalidMeshes;
  kvnFastList<QString> invalidRenderObjects;
  int transactionDepth = 0;
  TextCallback textCallback;
  mutable std::recursive_mutex mapsLock;

private:
  struct Walk;
  void walk(Walk& walk, const QString& id, int depth);
  TransformsByKey composeTransforms(const QString& definitionId, const QString& groupKey, int depth,
                                    QSet<QString>& path);
  // Calls place (output key, the parent's world transforms, instance) for each
  // instance of the definition and each key of its parent's transforms.
  typedef std::function<void(const QString&, const QVector<kvnMatrix4d>&, const EntityRef&)> Placer;
  void placingsOf(const QString& definitionId, const QString& groupKey, int depth, QSet<QString>& path,
                  const Placer& place);
  QVector<kvnMatrix4d> parentWorldTransforms(const QString& parentId);
  void syncMesh(const QString& id);
  void syncRenderObject(const QString& id);
};

// A transform of the protocol as a double matrix and back: value 4r + c is row r, column c.
kvnMatrix4d kvnMatrixFromFloats(const float* values);
void kvnMatrixToFloats(const kvnMatrix4d& matrix, float* values);

#endif
