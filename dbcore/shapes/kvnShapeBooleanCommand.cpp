/*
 * Turns a row of picked area shapes into one chained boolean shape. pickShapes gathers the ids,
 * and runShapeBooleanCommand folds them from the left: the result of each step becomes the first
 * argument of the next. New shapes enter the database without an owner, and the outcome joins the
 * current space only at the end, unless a picked curve container holds it instead. Arguments that
 * a step has used up are erased from the view and then from the database, after the new shape has
 * been built.
 */
#include "kvnShapeBooleanCommand.h"

#include "IkvnConsole.h"
#include "IkvnViewSystem.h"
#include "kvnDbCoreDrawing.h"
#include "kvnSelectionHandOver.h"
#include "kvnDbCurveContainer.h"
#include "kvnDynamicSelectionFilter.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbSelectionSet.h"
#include "OdEd.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdGsView.h"

#include <QObject>

namespace {

// Asks until at least two ids are collected; an empty answer ends the loop early, so the caller
// must check the size. One selection may bring several entities and push the count past two. A
// pick of an unsupported class adds nothing, and the same number is asked for again.
OdDbObjectIdArray pickShapes(OdDbUserIO* io)
{
  OdDbObjectIdArray picked;
  kvnDynamicSelectionFilter* filter = kvnDynamicSelectionFilter::instance();
  while (picked.size() < 2)
  {
    const OdString prompt =
      OdString::fromQString(QObject::tr("Select Entity nr.%1:").arg(int(picked.size()) + 1));
    // The filter is a shared instance, so the ids are excluded only while the prompt is open and
    // are taken out again on both the normal and the throwing path. Otherwise these entities would
    // stay excluded for later selections.
    if (filter)
      for (const OdDbObjectId& id : picked)
        filter->excludedIds().append(id);
    OdDbSelectionSetPtr selection;
    try
    {
      selection = io->select(prompt, OdEd::kSelSinglePass);
    }
    catch (const OdEdEmptyInput&)
    {
    }
    catch (...)
    {
      if (filter)
        for (const OdDbObjectId& id : picked)
          filter->excludedIds().remove(id);
      throw;
    }
    if (filter)
      for (const OdDbObjectId& id : picked)
        filter->excludedIds().remove(id);
    if (selection.isNull() || selection->numEntities() == 0)
      break;
    selection = kvn::utils::db::editableMembers(io, selection);
    for (const OdDbObjectId& id : selection->objectIdArray())
    {
      if (picked.contains(id))
        continue;
      OdDbEntityPtr entity = OdDbEntity::cast(id.openObject(OdDb::kForRead));
      if (!entity.isNull()
          && (kvnDbPolyShapeBase::isShapeSupported(entity) || dynamic_cast<kvnDbCurveContainer*>(entity.get())))
        picked.append(id);
    }
  }
  return picked;
}

void eraseFromView(OdDbDatabase* db, OdDbEntity* entity)
{
  IkvnViewSystem* views = getViewSystem();
  IkvnView* view = views ? views->viewOf(db) : nullptr;
  if (OdGsView* gs = view ? view->graphicsView() : nullptr)
    gs->erase(entity);
}

// Ignores null and already erased ids, so callers may pass the id of an object that never entered
// the database.
void eraseEntity(const OdDbObjectId& id)
{
  if (!id.isValid() || id.isErased())
    return;
  OdDbObjectPtr object = id.openObject(OdDb::kForWrite);
  if (!object.isNull())
    object->erase(true);
}

} // namespace

// With picks p0, p1 and p2 the first step builds s1 from p0 and p1, and the second builds s2 from
// s1 and p2.
void runShapeBooleanCommand(OdEdCommandContext* pCmdCtx, kvnDbPolyShape::kvnPolyShapeOperation operation)
{
  OdDbCommandContext* ctx = dynamic_cast<OdDbCommandContext*>(pCmdCtx);
  if (!ctx)
    throw OdError_NotThatKindOfClass(pCmdCtx ? pCmdCtx->isA() : nullptr, OdDbCommandContext::desc());
  OdDbDatabase* db = ctx->database();
  OdDbUserIO* io = ctx->dbUserIO();
  if (!db || !io)
    return;
  OdDbObjectIdArray picked;
  try
  {
    picked = pickShapes(io);
  }
  catch (const OdEdCancel&)
  {
    return;
  }
  if (picked.size() < 2)
    return;

  if (IkvnConsole* console = getConsole())
  {
    console->clearSelection(db);
    console->refreshSelection(db);
  }
  // Opened before the chain starts, so a space that cannot be opened for writing stops the command
  // while the picks are still untouched.
  OdDbBlockTableRecordPtr space = kvnDbCoreDrawing::activeBlockTableRecord(db).safeOpenObject(OdDb::kForWrite);

  OdDbEntityPtr a = OdDbEntity::cast(picked[0].safeOpenObject(OdDb::kForRead));
  OdDbEntityPtr holder;
  for (unsigned i = 1; i < picked.size(); ++i)
  {
    OdDbEntityPtr b = OdDbEntity::cast(picked[i].safeOpenObject(OdDb::kForRead));
    OdDbObjectId created;
    try
    {
      if (holder.isNull())
      {
        if (kvnDbCurveContainer* container = dynamic_cast<kvnDbCurveContainer*>(a.get()))
        {
          holder = a;
          a = container->containedCurve();
        }
        else if (kvnDbCurveContainer* inB = dynamic_cast<kvnDbCurveContainer*>(b.get()))
        {
          holder = b;
          b = inB->containedCurve();
        }
      }
      kvnDbPolyShapePtr shape = kvnDbPolyShape::createObject();
      shape->setDatabaseDefaults(db, false);
      // The id is remembered so that the handler below can remove the shape if a later call in
      // this step throws; it is reset once the step has succeeded.
      created = db->addOdDbObject(shape);
      kvnDbPolyShapeBase* source = nullptr;
      if (!a.isNull() && a->isKindOf(kvnDbPolyShapeBase::desc()))
        source = static_cast<kvnDbPolyShapeBase*>(a.get());
      else if (!b.isNull() && b->isKindOf(kvnDbPolyShapeBase::desc()))
        source = static_cast<kvnDbPolyShapeBase*>(b.get());
      if (source)
      {
        shape->takeHatchPropertiesOf(*source, true);
        if (source->isKindOf(kvnDbPolyShape::desc()))
        {
          kvnDbPolyShape* boolean = static_cast<kvnDbPolyShape*>(source);
          shape->setResultType(boolean->getResultType());
          // The surface result type moves on to the new shape, and its source falls back to a
          // contour. The type is copied first, because the source is changed here.
          if (boolean->getResultType() == kvnDbPolyShape::kSurface)
          {
            const bool resident = boolean->objectId().isValid() && !boolean->isWriteEnabled();
            if (resident)
              boolean->upgradeOpen();
            boolean->setResultType(kvnDbPolyShape::kContour);
            if (resident)
              boolean->downgradeOpen();
          }
        }
      }
      shape->setArguments(a, b, operation);
      // The holder takes the result before anything is erased, so that a
      // failing step loses none of the picked entities.
      OdDbEntityPtr next = shape;
      if (!holder.isNull())
      {
        kvnDbCurveContainer* container = dynamic_cast<kvnDbCurveContainer*>(holder.get());
        if (holder->objectId().isValid() && !holder->isWriteEnabled())
          holder->upgradeOpen();
        container->setContainedCurve(OdDbCurve::cast(shape));
        next = container->containedCurve();
      }
      eraseFromView(db, b);
      eraseFromView(db, a);
      // The ids are taken before the pointers are released, and the release comes before erasing,
      // because eraseEntity has to open the objects for writing.
      const OdDbObjectId idA = a.isNull() ? OdDbObjectId() : a->objectId();
      const OdDbObjectId idB = b.isNull() ? OdDbObjectId() : b->objectId();
      a.release();
      b.release();
      eraseEntity(idB);
      eraseEntity(idA);
      a = next;
      created = OdDbObjectId();
    }
    catch (const OdError& e)
    {
      // A failed step is reported and the loop goes on with the next pick.
      io->putError(e.description());
      // A shape whose step failed does not stay in the drawing without owner.
      eraseEntity(created);
    }
  }
  if (a.isNull())
    return;
  if (holder.isNull())
  {
    if (a->ownerId().isNull() && a->objectId().isValid())
    {
      // The result was added without owner; it joins the current space now.
      const OdDbObjectId id = a->objectId();
      a.release();
      OdDbEntityPtr result = OdDbEntity::cast(id.safeOpenObject(OdDb::kForWrite));
      space->appendOdDbEntity(result);
    }
  }
  else if (a->objectId().isValid())
  {
    const OdDbObjectId id = a->objectId();
    a.release();
    eraseEntity(id);
  }
}
