#ifndef KVN_POLY_MESH_COMMANDS_H
#define KVN_POLY_MESH_COMMANDS_H

// What the polygon mesh commands share: picking meshes one by one in the
// active view, and changing each in a transaction of its own.
#include "kvnDbPolyMesh.h"

#include "OdDbDatabase.h"

#include <functional>
#include <vector>

class OdEdCommandContext;
class OdDbUserIO;

// A transaction that is aborted unless it was ended (render sessions are the caller's).
class kvnTransactionScope
{
public:
  explicit kvnTransactionScope(OdDbDatabase* db) : m_db(db) { m_db->startTransaction(); }
  ~kvnTransactionScope()
  {
    if (m_db)
      m_db->abortTransaction();
  }
  kvnTransactionScope(const kvnTransactionScope&) = delete;
  kvnTransactionScope& operator=(const kvnTransactionScope&) = delete;
  void end()
  {
    m_db->endTransaction();
    m_db = nullptr;
  }
  void abort()
  {
    m_db->abortTransaction();
    m_db = nullptr;
  }

private:
  OdDbDatabase* m_db;
};

// The meshes the user picks in the active view ("Select a polymesh:", then
// "Continue to select?"), each once, in pick order. Says why and throws
// OdEdCancel without a view or a working selection set; clearSelection
// empties the console's working selection set first.
std::vector<OdDbObjectId> kvnPickPolyMeshes(OdEdCommandContext* pCmdCtx, bool clearSelection,
                                            const std::function<void()>& beforePicking = nullptr);

// Runs change on each mesh, opened for write in a transaction of its own,
// then rebuilds its drawing data. A mesh whose drawing data cannot be rebuilt
// is put back as it was and named; the others keep their change. Answers how
// many meshes were changed.
int kvnChangePolyMeshes(OdEdCommandContext* pCmdCtx, const std::vector<OdDbObjectId>& ids,
                        const std::function<void(kvnDbPolyMesh&)>& change);

// Erases the block definitions that hold no entity and that nothing
// references (never a layout's or an external reference's); answers how many.
int kvnPurgeEmptyBlocks(OdDbDatabase* db);

#endif
