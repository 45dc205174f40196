// The draw order commands: the selected entities brought to the top, sent to
// the bottom, or placed just above or below a reference entity, through the
// sort-entities table of each block that owns some of them. The whole
// command is one transaction: a failure leaves every block as it was.
#include "kvnDraftToolsCommands.h"
#include "kvnEditCommandFrame.h"

#include "kvnDrawingHelpers.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbLayerTable.h"
#include "OdDbLayerTableRecord.h"
#include "OdDbSortentsTable.h"
#include "OdEdUserIO.h"
#include "OdError.h"

#include <QObject>

#include <unordered_map>
#include <vector>

using namespace kvn::drafttools;

namespace {

OdString tr(const char* text) { return OdString::fromQString(QObject::tr(text)); }

enum class Placement
{
  kTop,
  kBottom,
  kAbove,
  kBelow
};

// The members of one owning block, in selection order.
struct BlockGroup
{
  OdDbObjectId block;
  OdDbObjectIdArray members;
};

bool onLockedLayer(const OdDbEntity* entity)
{
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::cast(entity->layerId().openObject());
  return !layer.isNull() && layer->isLocked();
}

// One walk of the selection: members that are erased, do not open for write
// (a locked layer) or have no owner are passed over.
std::vector<BlockGroup> groupByBlock(const OdDbSelectionSet* set)
{
  std::vector<BlockGroup> groups;
  std::unordered_map<OdDbObjectId, size_t> index;
  for (const OdDbObjectId& id : set->objectIdArray())
  {
    if (id.isNull() || !id.isValid() || id.isErased())
      continue;
    OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForWrite));
    if (entity.isNull() || onLockedLayer(entity))
      continue;
    const OdDbObjectId block = entity->ownerId();
    if (block.isNull() || block.isErased())
      continue;
    auto found = index.find(block);
    if (found == index.end())
    {
      found = index.emplace(block, groups.size()).first;
      groups.push_back(BlockGroup{block, OdDbObjectIdArray()});
    }
    groups[found->second].members.append(id);
  }
  return groups;
}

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

void reorder(OdEdCommandContext* pCmdCtx, Placement placement)
{
  runEditCommand(pCmdCtx, [&](const EditScope& scope) {
    OdDbSelectionSetPtr set = scope.console->workingSelectionSet(scope.db.get());
    if (!holdsEntity(set.get()))
      set = scope.io->select(tr("Select objects:"), 0);
    const bool referenced = placement == Placement::kAbove || placement == Placement::kBelow;
    const OdDbObjectId reference = referenced ? pickReference(scope) : OdDbObjectId();
    if (set.isNull())
      throw OdError(eInvalidInput);
    OdDbObjectId referenceBlock;
    if (referenced)
    {
      OdDbObjectPtr ref = reference.openObject();
      if (ref.isNull())
        throw OdError(eInvalidInput);
      referenceBlock = ref->ownerId();
    }

    kvn::utils::DatabaseTransactionScope transaction(scope.db.get(), true);
    bool saidOtherBlock = false;
    for (BlockGroup& group : groupByBlock(set.get()))
    {
      if (referenced && group.block != referenceBlock)
      {
        if (!saidOtherBlock)
          sayLine(scope, "The reference lies in another block: entities of other blocks keep their order.");
        saidOtherBlock = true;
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
      case Placement::kTop: res = table->moveToTop(group.members); break;
      case Placement::kBottom: res = table->moveToBottom(group.members); break;
      case Placement::kAbove: res = table->moveAbove(group.members, reference); break;
      case Placement::kBelow: res = table->moveBelow(group.members, reference); break;
      }
      if (res != eOk)
        throw OdError(res);
    }
    transaction.commit();
    scope.console->runCommand(QStringLiteral("regen"), false, nullptr, 0, false);
  });
}

} // namespace

void _draworder_front_func(OdEdCommandContext* pCmdCtx) { reorder(pCmdCtx, Placement::kTop); }
void _draworder_back_func(OdEdCommandContext* pCmdCtx) { reorder(pCmdCtx, Placement::kBottom); }
void _draworder_above_func(OdEdCommandContext* pCmdCtx) { reorder(pCmdCtx, Placement::kAbove); }
void _draworder_under_func(OdEdCommandContext* pCmdCtx) { reorder(pCmdCtx, Placement::kBelow); }
