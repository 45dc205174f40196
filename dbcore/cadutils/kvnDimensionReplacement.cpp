/*
 * Swaps one dimension entity for another in its drawing and carries the working selection across.
 * replaceDimension rejects unusable input before it touches anything, then adds the new object,
 * copies the parts the flags name, runs the caller's copier, builds the block and only then trades
 * ids. It ends in handOverSelectionAfterReplacement, which empties the selection at once and
 * leaves the reselecting to a queued call.
 */
#include "kvnDimensionReplacement.h"

#include "kvnDimEntityHelpers.h"
#include "kvnDimStyleCopies.h"
#include "kvnDimensionUtility.h"

#include "IkvnConsole.h"

#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdGsModel.h"

#include <QCoreApplication>
#include <QList>

namespace kvn {
namespace utils {
namespace dim {

void handOverSelectionAfterReplacement(OdDbDatabase* pDb)
{
  IkvnConsole* console = getConsole();
  if (!console || !pDb)
    return;
  OdDbSelectionSetPtr selection = console->workingSelectionSet(pDb);
  if (selection.isNull())
    return;
  if (QCoreApplication* app = QCoreApplication::instance())
  {
    // Copied by value, because the selection is cleared below before the queued call runs.
    const OdDbObjectIdArray ids = selection->objectIdArray();
    // Held until the call ran; a drawing closed meanwhile is left alone.
    const OdDbDatabasePtr held(pDb);
    QMetaObject::invokeMethod(
      app,
      [held, ids] {
        IkvnConsole* c = getConsole();
        if (!c)
          return;
        // The held pointer keeps the database object alive, so its address cannot have been reused
        // by another drawing when it is looked up here.
        QList<OdDbDatabase*> open;
        c->openDatabases(open);
        if (!open.contains(held.get()))
          return;
        OdDbSelectionSetPtr again = c->workingSelectionSet(held.get());
        if (again.isNull())
          return;
        // After the swap the old dimension's id opens the new one, so the stored ids need no
        // translation.
        for (const OdDbObjectId& id : ids)
          if (!id.isErased())
            again->append(id);
        c->refreshSelection(held.get());
      },
      Qt::QueuedConnection);
  }
  console->clearSelection(pDb);
  console->refreshSelection(pDb);
}

bool replaceDimension(OdDbDimension* pOld, OdDbDimension* pNew, unsigned copy, const DimensionCopier& more)
{
  if (!pOld || !pNew || pNew->database() || pOld->isErased())
    return false;
  OdDbDatabase* pDb = pOld->database();
  if (!pDb)
    return false;
  const OdDbObjectId styleId = pOld->dimensionStyle();
  if ((copy & kCopyStyle) && (!styleId.isValid() || styleId.isErased()))
    return false;
  if (!pOld->isWriteEnabled())
    pOld->upgradeOpen();

  pNew->setDatabaseDefaults(pDb, false);
  pNew->setNormal(ExCommandsUtils::ucsNormal(pDb));
  // The swap below needs an object id for pNew, which it gets by being added here.
  pDb->addOdDbObject(pNew);
  if (copy & kCopyStyle)
    pNew->setDimensionStyle(styleId);
  if (copy & kCopyXData)
    copyXDataIfNone(pOld, pNew);
  if (copy & kCopyPoints)
  {
    if (const std::optional<OdGePoint3d> p = getExtLine1Point(pOld))
      setExtLine1Point(pNew, *p);
    if (const std::optional<OdGePoint3d> p = getExtLine2Point(pOld))
      setExtLine2Point(pNew, *p);
    if (const std::optional<OdGePoint3d> p = getDimLinePoint(pOld))
      setDimLinePoint(pNew, *p);
  }
  if (copy & kCopyColorAndLayer)
  {
    pNew->setColor(pOld->color(), true);
    pNew->setLayer(pOld->layerId(), true, false);
  }
  if (more)
    more(*pOld, *pNew);
  // Comes after all copying, so that the block shows the final points, style and overrides.
  pNew->recomputeDimBlock(true);

  // Owner and graphics node are read while pOld still holds its place in the block.
  const OdDbObjectId ownerId = pOld->ownerId();
  OdGsCache* pNode = pOld->gsNode();
  // The false leaves extended data out of the swap, since kCopyXData has already dealt with it.
  pOld->swapIdWith(pNew->objectId(), false, (copy & kMoveExtensionDictionary) != 0);
  // Ownerless now; erased in the same undo step, so that none stays behind.
  pOld->erase();
  if (pNode)
    if (OdGsModel* pModel = pNode->model())
      pModel->onModified(pNew, ownerId.stub());
  handOverSelectionAfterReplacement(pDb);
  return true;
}

} // namespace dim
} // namespace utils
} // namespace kvn
