// The draw order commands: the selected entities brought to the top, sent to
// the bottom, or placed just above or below a reference entity, through the
// sort-entities table of each block that owns some of them. The whole
// command is one transaction: a failure leaves every block as it was.
#include "kvnDrawOrder.h"

#include "kvnSelectionHandOver.h"

#include "kvnDraftToolsCommands.h"
#include "kvnEditCommandFrame.h"

#include "kvnDrawingHelpers.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbSortentsTable.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdDbEntity.h"

#include <QObject>

#include <unordered_map>
#include <vector>

using namespace kvn::drafttools;

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

// The members of one owning block, in selection order.
struct BlockGroup
{
  OdDbObjectId block;
  OdDbObjectIdArray members;
};


// One walk of the selection: members that are erased, do not open, lie on a
// locked layer (what keeps an entity from opening for write) or have no
// owner are passed over. Members are read, not opened for write: the move
// changes only the tables, and an entity opened for write would be recorded
// for undo for nothing.
std::vector<BlockGroup> groupByBlock(const OdDbSelectionSet* set)
{
  std::vector<BlockGroup> groups;
  std::unordered_map<OdDbObjectId, size_t> index;
  kvn::utils::db::LayerLocks locks;
  size_t last = 0;
  for (const OdDbObjectId& id : set->objectIdArray())
  {
    if (id.isNull() || !id.isValid() || id.isErased())
      continue;
    const OdDbObjectPtr object = id.openObject(OdDb::kForRead);
    if (object.isNull() || !object->isKindOf(OdDbEntity::desc()))
      continue;
    const OdDbEntity* entity = static_cast<const OdDbEntity*>(object.get());
    if (locks.locked(entity))
      continue;
    const OdDbObjectId block = entity->ownerId();
    if (block.isNull() || block.isErased())
      continue;
    // Members of one block mostly come together.
    if (groups.empty() || groups[last].block != block)
    {
      auto found = index.find(block);
      if (found == index.end())
      {
        found = index.emplace(block, groups.size()).first;
        groups.push_back(BlockGroup{block, OdDbObjectIdArray()});
      }
      last = found->second;
    }
    groups[last].members.append(id);
  }
  return groups;
}

} // namespace

namespace kvn {
namespace drafttools {

bool applyDrawOrder(const OdDbSelectionSet* set, DrawOrderPlacement placement, const OdDbObjectId& reference)
{
  const bool referenced = placement == DrawOrderPlacement::kAbove || placement == DrawOrderPlacement::kBelow;
  OdDbObjectId referenceBlock;
  if (referenced)
  {
    OdDbObjectPtr ref = reference.openObject();
    if (ref.isNull())
      throw OdError(eInvalidInput);
    referenceBlock = ref->ownerId();
  }
  bool otherBlock = false;
  for (BlockGroup& group : groupByBlock(set))
  {
    if (referenced && group.block != referenceBlock)
    {
      otherBlock = true;
      continue;
    }
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::cast(group.block.openObject(OdDb::kForWrite));
    if (block.isNull())
      throw OdError(eInvalidInput);
    OdDbSortentsTablePtr table = OdDbSortentsTable::cast(block->getSortentsTable(true));
    if (table.isNull())
      throw OdError(eInvalidInput);
    if (!table->isWriteEnabled())
      table->upgradeOpen();
    OdResult res = eOk;
    switch (placement)
    {
    case DrawOrderPlacement::kTop: res = table->moveToTop(group.members); break;
    case DrawOrderPlacement::kBottom: res = table->moveToBottom(group.members); break;
    case DrawOrderPlacement::kAbove: res = table->moveAbove(group.members, reference); break;
    case DrawOrderPlacement::kBelow: res = table->moveBelow(group.members, reference); break;
    }
    if (res != eOk)
      throw OdError(res);
  }
  return otherBlock;
}

} // namespace drafttools
} // namespace kvn

namespace {

OdDbObjectId pickReference(const EditScope& scope)
{
  OdDbSelectionSetPtr picked = scope.io->select(tr("Select a reference:"), 14);
  if (picked.isNull() || picked->numEntities() != 1)
    throw OdError(eDictEntryNotAdded);
  const OdDbObjectId id = picked->objectIdArray().first();
  if (id.isNull() || id.isErased())
    throw OdError(eInvalidInput);
  return id;
}

void reorder(OdEdCommandContext* pCmdCtx, DrawOrderPlacement placement)
{
  runEditCommand(pCmdCtx, [&](const EditScope& scope) {
    OdDbSelectionSetPtr set = scope.console->workingSelectionSet(scope.db.get());
    if (!holdsEntity(set.get()))
      set = scope.io->select(tr("Select objects:"), 0);
    const bool referenced = placement == DrawOrderPlacement::kAbove || placement == DrawOrderPlacement::kBelow;
    const OdDbObjectId reference = referenced ? pickReference(scope) : OdDbObjectId();
    if (set.isNull())
      throw OdError(eInvalidInput);
    kvn::utils::DatabaseTransactionScope transaction(scope.db.get(), true);
    if (applyDrawOrder(set.get(), placement, reference))
      sayLine(scope, "The reference lies in another block: entities of other blocks keep their order.");
    transaction.commit();
    scope.console->runCommand(QStringLiteral("regen"), false, nullptr, 0, false);
  });
}

} // namespace

void _draworder_front_func(OdEdCommandContext* pCmdCtx) { reorder(pCmdCtx, DrawOrderPlacement::kTop); }
void _draworder_back_func(OdEdCommandContext* pCmdCtx) { reorder(pCmdCtx, DrawOrderPlacement::kBottom); }
void _draworder_above_func(OdEdCommandContext* pCmdCtx) { reorder(pCmdCtx, DrawOrderPlacement::kAbove); }
void _draworder_under_func(OdEdCommandContext* pCmdCtx) { reorder(pCmdCtx, DrawOrderPlacement::kBelow); }
