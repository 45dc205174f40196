#ifndef KVN_DB_ASSETS_SPAWNER_H
#define KVN_DB_ASSETS_SPAWNER_H

// The assets spawner scatters instances of multi-representation blocks over
// or around its associated entities, one spawn entry per block. It
// is a persistent reactor of every associated entity and refills its
// entries when one changes, while both its own switch and the
// application's "Vars/SpawnerAutoRecompute" allow it.
#include "AssetSpawnInfo.h"

#include "OdDbEntity.h"

#include <QVector>

class kvnDbAssetsSpawner : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnDbAssetsSpawner);

  // The record version written; 101 added spawn on collision, 102 the mode,
  // angle, ranges and normals, 103 the drawn representations, 104 the
  // spawner's own switch. Newer records are refused.
  static constexpr int ObjectVersion = 104;

  const QVector<AssetSpawnInfo>& spawnObjectsInfoForRead() const;
  QVector<AssetSpawnInfo>& spawnObjectsInfoForWrite();

  const QVector<OdDbObjectId>& associatedEntities() const { return m_associatedEntities; }
  // Each id is listed once; the spawner becomes the entity's persistent
  // reactor once it has an id itself. Neither recomputes.
  void addAssociatedEntity(const OdDbObjectId& id);
  void removeAssociatedEntity(const OdDbObjectId& id);
  // Empties the list; the reactor entries stay on the entities.
  void clearAssociatedObjectsArray();
  bool doesHaveAssociatedObjects() const;

  void enableAutoRecompute(bool enable);
  bool didEnableAutoRecompute() const;
  // The application's switch "Vars/SpawnerAutoRecompute"; off without the service.
  static bool autoRecomputeSpawners();
  static void setAutoRecomputeSpawners(bool enable);

  // Every spawner of the drawing's model space recomputed: eOk, eNullPtr
  // (418) without a drawing, eFailedToEvaluate (501) when the walk stopped.
  static OdResult recalculateAllAssetsSpawners(OdDbDatabase* pDb);
  // false for an invalid or erased id and for a spawner without entries.
  static bool tryToRecomputeAssetsSpawner(OdDbObjectId id);
  // Every entry recomputed by its mode; needs write access.
  void recomputeAll();

  void updateModifiedEntity(const OdDbObject* pObj);
  void modified(const OdDbObject* pObj) override;
  OdResult subErase(bool erasing) override;

  OdResult dwgInFields(OdDbDwgFiler* filer) override;
  void dwgOutFields(OdDbDwgFiler* filer) const override;

  // The ids of the associated list that name no entity, as handles; each is
  // named once on the console when the spawner is read or recomputed.
  OdStringArray strayAssociatedHandles() const;

protected:
  kvnDbAssetsSpawner();
  bool subWorldDraw(OdGiWorldDraw* pWd) const override;
  void subViewportDraw(OdGiViewportDraw* pVd) const override;

private:
  void addReactorTo(const OdDbObjectId& id);
  void reportStrayIds() const;

  QVector<AssetSpawnInfo> m_spawnInfos;
  QVector<OdDbObjectId> m_associatedEntities;
  bool m_autoRecomputeEnabled = true;
};
typedef OdSmartPtr<kvnDbAssetsSpawner> kvnDbAssetsSpawnerPtr;

#endif
