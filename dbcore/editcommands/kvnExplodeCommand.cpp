// "explode": each selected entity breaks into its parts in the block that owns
// it; the parts take its place in the draw order, and the parts of a block
// reference with a material of its own take that material where they were
// ByBlock (whole entities and each material slot of multi-material parts).
#include "kvnEditCommandSet.h"
#include "kvnDbCoreDrawing.h"
#include "kvnIMultiMaterialEntity.h"

#include "IkvnConsole.h"
#include "kvnSelectionHandOver.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbSelectionSet.h"
#include "OdDbSortentsTable.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"

#include <QCoreApplication>

namespace {

// Parts where ByBlock stands, whole or per slot, take the material.
void handOnMaterial(const OdDbObjectIdArray& parts, const OdDbObjectId& material, const OdDbObjectId& byBlock)
{
  for (const OdDbObjectId& id : parts)
  {
    OdDbEntityPtr part = OdDbEntity::cast(id.openObject());
    if (part.isNull())
      continue;
    if (part->materialId() == byBlock)
    {
      part->upgradeOpen();
      part->setMaterial(material, true);
    }
    kvnIMultiMaterialEntity* multi = dynamic_cast<kvnIMultiMaterialEntity*>(part.get());
    if (!multi)
      continue;
    // Slots are numbered from 1 with no gaps: the first one missing ends them.
    for (OdGsMarker marker = 1; multi->supportGsMarkerMaterial(marker); ++marker)
    {
      if (multi->getGsMarkerMaterial(marker) != byBlock)
        continue;
      if (!part->isWriteEnabled())
        part->upgradeOpen();
      multi->setGsMarkerMaterial(marker, material);
    }
  }
}

// Explodes one entity into its owner; false with the platform's text when it
// cannot be exploded.
bool explodeInPlace(const OdDbObjectId& id, const OdDbObjectId& byBlock, OdDbHostAppServices* services,
                    OdDbUserIO* io)
{
  OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForWrite));
  if (entity.isNull())
    return false;
  OdDbBlockTableRecordPtr owner = OdDbBlockTableRecord::cast(entity->ownerId().openObject(OdDb::kForWrite));
  if (owner.isNull())
    return false;
  OdDbObjectIdArray parts;
  const OdResult res = entity->explodeToBlock(owner, &parts);
  if (res != eOk)
  {
    io->putString(services ? services->getErrorDescription(res) : OdError(res).description());
    return false;
  }
  // The platform's explode may have erased the entity already: it keeps its
  // draw-order place until the parts are below it.
  if (entity->isErased())
    entity->erase(false);
  if (!parts.isEmpty())
  {
    OdDbSortentsTablePtr order = OdDbSortentsTable::cast(owner->getSortentsTable(true));
    if (!order.isNull())
    {
      order->upgradeOpen();
      order->moveBelow(parts, id);
    }
  }
  if (entity->isKindOf(OdDbBlockReference::desc()) && entity->materialId() != byBlock)
    handOnMaterial(parts, entity->materialId(), byBlock);
  entity->erase();
  return true;
}

} // namespace

void kvnCmdExplode::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr ctx = kvnDbCommandContextOf(pCmdCtx);
  OdDbDatabase* db = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  if (!db || !io)
    return;
  OdDbSelectionSetPtr selection;
  try
  {
    selection = io->select(OdString::fromQString(QCoreApplication::translate("kvnCmdExplode", "Select objects to explode:")),
                           0x880);
  }
  catch (const OdEdKeyword&)
  {
    return;
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  catch (const OdEdEmptyInput&)
  {
    return;
  }
  selection = kvn::utils::db::editableMembers(io, selection);
  const OdDbObjectIdArray ids = selection->objectIdArray();
  if (IkvnConsole* console = getConsole())
    console->clearSelection(nullptr);
  const OdDbObjectId byBlock = db->byBlockMaterialId();
  for (const OdDbObjectId& id : ids)
    explodeInPlace(id, byBlock, db->appServices(), io);
}
