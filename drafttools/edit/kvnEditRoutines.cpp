#include "kvnEditRoutines.h"

#include "IkvnMessages.h"
#include "IkvnTerrainModellerModule.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbEditScopes.h"
#include "OdDbEntity.h"
#include "OdDbHatch.h"
#include "OdDbIdMapping.h"

#include <QObject>

#include <set>
#include <utility>
#include <vector>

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

// A copied associative hatch whose boundary was not copied with it follows
// no curve: else a change of the source's boundary would pull the copy back.
void letGoOfSources(const OdDbObjectId& id, const std::set<OdDbObjectId>& copies)
{
  OdDbHatchPtr hatch = OdDbHatch::cast(id.openObject());
  if (hatch.isNull() || !hatch->associative())
    return;
  OdDbObjectIdArray followed;
  hatch->getAssocObjIds(followed);
  for (const OdDbObjectId& curve : followed)
  {
    if (copies.count(curve))
      continue;
    hatch->upgradeOpen();
    hatch->removeAssocObjIds();
    hatch->setAssociative(false);
    return;
  }
}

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
  // One map a matrix: what the copies of one matrix refer to among themselves
  // (a hatch its boundary, a divider its curve) is translated to the copies.
  std::vector<OdDbIdMappingPtr> maps;
  for (unsigned k = 0; k < transforms.size(); ++k)
    maps.push_back(OdDbIdMapping::createObject());
  std::vector<std::pair<OdDbObjectId, unsigned>> clones;  // each clone and its matrix, source by source
  bool cloned = true;
  for (const OdDbObjectId& id : set->objectIdArray())
  {
    if (!id.isValid() || id.isErased() || id.database() != pDb)
      continue;
    OdDbEntityPtr source = OdDbEntity::cast(id.openObject());
    if (source.isNull())
      continue;
    const OdDbObjectId owner = source->ownerId();
    source.release();
    // An entity of no block (an attribute) is copied with what owns it.
    if (OdDbObjectPtr held = owner.openObject(); !held.isNull() && !held->isKindOf(OdDbBlockTableRecord::desc()))
      continue;
    // Held open for all its copies, so that each clone finds it open.
    const OdDbBlockTableRecordPtr space = OdDbBlockTableRecord::cast(owner.openObject(OdDb::kForWrite));
    if (space.isNull())
    {
      cloned = false;
      break;
    }
    const OdDbObjectIdArray one{id};
    for (unsigned k = 0; k < transforms.size() && cloned; ++k)
    {
      pDb->deepCloneObjects(one, owner, *maps[k], true);
      OdDbIdPair pair(id);
      cloned = maps[k]->compute(pair) && pair.isCloned() && !pair.value().isNull();
      if (cloned)
        clones.emplace_back(pair.value(), k);
    }
    if (!cloned)
      break;
  }
  for (const OdDbIdMappingPtr& map : maps)
    pDb->translateClonedIds(*map);
  std::set<OdDbObjectId> copies;
  for (const auto& clone : clones)
    copies.insert(clone.first);
  for (const auto& clone : clones)
    letGoOfSources(clone.first, copies);
  // Each copy moves once: one rebuilt from a copy it follows is not moved again.
  OdDbTransformOnceScope once(pDb);
  for (const auto& [id, k] : clones)
  {
    OdDbEntityPtr clone = OdDbEntity::cast(id.openObject(OdDb::kForWrite));
    if (clone.isNull())
      return false;
    if (terrain)
      terrain->afterCopy(clone.get(), pDb);
    clone->transformBy(transforms[k]);
    if (made)
      made->append(id);
    progress.step();
  }
  return cloned;
}

} // namespace drafttools
} // namespace kvn
