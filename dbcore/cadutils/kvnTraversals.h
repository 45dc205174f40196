#ifndef KVN_TRAVERSALS_H
#define KVN_TRAVERSALS_H

// Walks over the entities of a block, of model space or of a selection set,
// handing each to an algorithm object that answers whether to go on.
//
//   struct CountVisible : kvn::utils::db::ITraverseAlgo { ... bool process(OdDbEntity*) override; };
//   kvn::utils::db::traverseModelSpace(pDb, &algo, OdDb::kForRead);
#include "OdDb.h"
#include "OdDbObjectId.h"

#include <memory>
#include <unordered_set>

class OdDbBlockTableRecord;
class OdDbDatabase;
class OdDbEntity;
class OdDbSelectionSet;

namespace kvn {
namespace utils {
namespace db {

class ITraverseAlgo
{
public:
  virtual ~ITraverseAlgo() = default;
  // True to go on with the next entity.
  virtual bool process(OdDbEntity* entity) = 0;
  bool visit(OdDbEntity* entity) { return process(entity); }
};

// An algorithm that collects into a map of its own, shared with the caller.
template <class Map>
class ITraverseAlgoWithResult : public ITraverseAlgo
{
public:
  std::shared_ptr<Map> result() const { return m_result; }

protected:
  std::shared_ptr<Map> m_result = std::make_shared<Map>();
};

// The block's entities in order, erased ones skipped, each opened in mode;
// false when the block is null or as soon as the algorithm answers false.
bool traverseBlock(OdDbBlockTableRecord* block, ITraverseAlgo* algo, OdDb::OpenMode mode);
// The model space of the drawing; false without a drawing or an algorithm.
// A model-space id that is no block table record raises the wrong-class error.
bool traverseModelSpace(OdDbDatabase* pDb, ITraverseAlgo* algo, OdDb::OpenMode mode);
// The members of the set in order; a member that does not open is skipped,
// one that is no entity raises the wrong-class error.
bool traverseSelectionSet(const OdDbSelectionSet* set, ITraverseAlgo* algo, OdDb::OpenMode mode);
// The same, passing over members that are invalid, erased or no entity.
bool traverseSelectedEntities(const OdDbSelectionSet* set, ITraverseAlgo* algo, OdDb::OpenMode mode);

// The ids of the console's working selection of the drawing (the current
// drawing's when null) that are valid, not erased entities, in the set's order.
OdDbObjectIdArray selectedEntityIds(OdDbDatabase* pDb = nullptr);
// The same ids of a given set.
OdDbObjectIdArray entityIdsOf(const OdDbSelectionSet* set);
// The ids of selectedEntityIds added to a list or a set the caller holds.
void appendSelectedEntityIds(OdDbObjectIdArray& ids, OdDbDatabase* pDb = nullptr);
void collectSelectedEntityIds(std::unordered_set<OdDbObjectId>& ids, OdDbDatabase* pDb = nullptr);

} // namespace db
} // namespace utils
} // namespace kvn

#endif
