#ifndef KVN_DB_TERRAIN_SESSION_H
#define KVN_DB_TERRAIN_SESSION_H

// The database reactor of a terrain border: keeps the ordered list of the
// objects that shape the terrain and posts "BuildTerrain <reference>" to the
// console when one of them is added, changed, undone or erased. While locked
// it only counts such changes.
#include "OdDbDatabase.h"
#include "OdDbObjectId.h"
#include "OdGeMatrix3d.h"

#include <QString>

#include <unordered_map>
#include <utility>
#include <vector>

class OdDbBlockReference;
class OdDbObject;

class kvnDbTerrainSession : public OdDbDatabaseReactor
{
public:
  // A new session, reference counted.
  static OdSmartPtr<kvnDbTerrainSession> createObject();

  void init(const OdDbObjectId& borderId);
  const OdDbObjectId& borderId() const { return m_borderId; }

  // The class test of the notifications.
  static bool isTerrainObject(const OdDbObject* pObject);
  static bool isBorder(const OdDbObject* pObject);

  void track(OdDbStub* id);
  void untrack(OdDbStub* id);
  bool isTracked(OdDbStub* id) const;
  // visibleOnly: the ids that open as entities that are not erased and are visible.
  void listTrackedIds(OdDbObjectIdArray& ids, bool visibleOnly) const;
  // The borders in a block with their transforms in it; with descend also
  // those inside external references placed in the block.
  static std::vector<std::pair<OdDbObjectId, OdGeMatrix3d>> collectSubBorders(const OdDbObjectId& blockId, bool descend);
  // Every placement in model space of what lies in the reference's block.
  static std::vector<OdGeMatrix3d> collectBlockInstanceTransforms(const OdDbBlockReference* ref);
  void setTrackedIds(const OdDbObjectIdArray& ids);
  const OdDbObjectIdArray& trackedIds() const { return m_trackedIds; }

  void lock();
  void unlock(OdDbDatabase* pDb, bool noBuild);
  bool isLocked() const { return m_locked; }
  int lockDepth() const { return m_lockDepth; }
  OdUInt32 pendingChanges() const { return m_pendingChanges; }

  // Posts a rebuild for the trigger, or counts it while locked.
  void queueTerrainBuild(OdDbDatabase* pDb, const OdDbObjectId& trigger);
  // The same with the trigger's reference taken before.
  void queueTerrainBuildFor(OdDbDatabase* pDb, const QString& reference);
  // Whether a change of the tracked object may have moved the terrain since
  // it was last seen; it is seen as it is now.
  bool noteSeen(const OdDbObject* pObject);

  void objectAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectUnAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectReAppended(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectModified(const OdDbDatabase* pDb, const OdDbObject* pObject) override;
  void objectErased(const OdDbDatabase* pDb, const OdDbObject* pObject, bool erased = true) override;

  kvnDbTerrainSession() = default;

private:
  static bool restoredByUndo(const OdDbDatabase* pDb);
  // Tracked, with the build counter of a kind that keeps one not seen yet.
  void trackWithVersions(const OdDbObject* pObject);
  bool mayPost();
  void post(OdDbDatabase* pDb, const QString& reference);

  OdDbObjectId m_borderId;
  OdDbObjectIdArray m_trackedIds;
  // The build counters of roads, buildings and pools as last seen (not filed).
  std::unordered_map<OdDbStub*, OdUInt32> m_roadVersions;
  OdUInt32 m_pendingChanges = 0;
  OdInt32 m_lockDepth = 0;
  bool m_locked = false;
};
typedef OdSmartPtr<kvnDbTerrainSession> kvnDbTerrainSessionPtr;

#endif
