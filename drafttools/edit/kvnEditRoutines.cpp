#include "kvnEditRoutines.h"

#include "IkvnMessages.h"
#include "IkvnTerrainModellerModule.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbEntity.h"
#include "OdDbIdMapping.h"

#include <QObject>

namespace kvn {
namespace drafttools {

namespace {

// The application's progress window for a long pass.
class CloneProgress
{
public:
  explicit CloneProgress(unsigned total) : m_total(total)
  {
    if (total <= kCloneProgressThreshold)
      return;
    if (IkvnMessages* app = kvnFindService<IkvnMessages>())
      m_window = app->createProgressWindow(QObject::tr("Copying"));
  }
  void step()
  {
    ++m_done;
    if (!m_window.isNull() && m_done % 1000 == 0)
      m_window->setText(QObject::tr("Copied %1 of %2").arg(m_done).arg(m_total));
  }

private:
  OdSharedPtr<IkvnProgressWindow> m_window;
  unsigned m_total;
  unsigned m_done = 0;
};

} // namespace

bool cloneByTransforms(const OdDbSelectionSet* set, const OdArray<OdGeMatrix3d>& transforms, OdDbDatabase* pDb,
                       OdDbObjectIdArray* made)
{
  if (!set || !pDb)
    return false;
  if (transforms.isEmpty())
    return true;
  IkvnTerrainModellerModule* terrain = getTerrainModeller();
  CloneProgress progress(set->numEntities() * transforms.size());
  for (const OdDbObjectId& id : set->objectIdArray())
  {
    if (!id.isValid() || id.isErased() || id.database() != pDb)
      continue;
    OdDbEntityPtr source = OdDbEntity::cast(id.openObject());
    if (source.isNull())
      continue;
    const OdDbObjectId owner = source->ownerId();
    source.release();
    // Held open for all its copies, so that each clone finds it open.
    const OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(owner.openObject(OdDb::kForWrite));
    if (space.isNull())
      return false;
    const OdDbObjectIdArray one{id};
    for (const OdGeMatrix3d& matrix : transforms)
    {
      OdDbIdMappingPtr map = OdDbIdMapping::createObject();
      pDb->deepCloneObjects(one, owner, *map);
      OdDbIdPair pair(id);
      if (!map->compute(pair) || !pair.isCloned() || pair.value().isNull())
        return false;
      OdDbEntityPtr clone = OdDbEntity::cast(pair.value().openObject(OdDb::kForWrite));
      if (clone.isNull())
        return false;
      if (terrain)
        terrain->afterCopy(clone.get(), pDb);
      clone->transformBy(matrix);
      if (made)
        made->append(clone->objectId());
      progress.step();
    }
  }
  return true;
}

} // namespace drafttools
} // namespace kvn
