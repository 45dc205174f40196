// "billboard": each picked entity goes into a billboard of a block of its own,
// and a reference to that block takes the entity's place.
#include "kvnDbBillboard.h"
#include "kvnCustomEntityCommandSet.h"
#include "kvnDbCoreDrawing.h"
#include "kvnKeywordPrompt.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbSelectionSet.h"
#include "OdEdCommandContext.h"
#include "OdEdException.h"
#include "OdEdUserIO.h"
#include "OdError.h"
#include "OdSSetTracker.h"
#include "OdStaticRxObject.h"

namespace {

const OdChar* const kImpossible = OD_T("Impossible to create a billboard entity");

// Billboards and their mappers are not made into billboards again.
class SourceEntityFilter : public OdEdSSetTracker
{
public:
  bool append(const OdDbObjectId& entId, const OdDbSelectionMethod*) override
  {
    OdDbObjectPtr object = entId.openObject();
    return !object.isNull() && !object->isKindOf(kvnDbBillboard::desc()) &&
           !object->isKindOf(kvnDbBillboardMapper::desc());
  }
  bool remove(const OdDbObjectId&, const OdDbSelectionMethod*) override { return true; }
  int addDrawables(OdGsView*) override { return 0; }
  void removeDrawables(OdGsView*) override {}
};

OdString pointPrompt(const char* text, const OdGePoint3d& p)
{
  OdString prompt;
  prompt.format(OD_T("%hs <(%.4f, %.4f, %.4f)>"), text, p.x, p.y, p.z);
  return prompt;
}

// What was made for one entity, taken back when a later step fails.
struct Made
{
  OdDbObjectId block, billboard, reference;
  OdString mapperKey;

  void undo(OdDbDatabase* pDb)
  {
    for (const OdDbObjectId& id : {reference, billboard, block})
      if (!id.isNull() && !id.isErased())
        if (OdDbObjectPtr object = id.openObject(OdDb::kForWrite))
          object->erase();
    if (!mapperKey.isEmpty())
    {
      OdDbDictionaryPtr dict = kvnGetBillboardDict(pDb).safeOpenObject(OdDb::kForWrite);
      OdDbObjectId mapper;
      if (dict->remove(mapperKey, mapper) == eOk && !mapper.isNull())
        if (OdDbObjectPtr object = mapper.openObject(OdDb::kForWrite))
          object->erase();
    }
  }
};

// The key of the mapper kvnAddToBillboardDict just added for the billboard.
OdString mapperKeyOf(OdDbDatabase* pDb, const OdDbObjectId& billboard)
{
  OdDbDictionaryPtr dict = kvnGetBillboardDict(pDb).safeOpenObject();
  OdString key;
  for (OdDbDictionaryIteratorPtr it = dict->newIterator(); !it->done(); it->next())
  {
    kvnDbBillboardMapperPtr mapper = kvnDbBillboardMapper::cast(it->objectId().openObject());
    if (!mapper.isNull() && mapper->billboardId() == billboard)
      key = it->name();
  }
  return key;
}

// One entity into a billboard: all or nothing. The picked entity is erased
// only when its billboard, block and reference exist.
bool makeBillboard(OdDbDatabase* pDb, const OdDbObjectId& sourceId, const OdGePoint3d& centre,
                   const OdGeVector3d& forward, const OdGeVector3d& second)
{
  Made made;
  try
  {
    OdDbEntityPtr source = OdDbEntity::cast(sourceId.openObject(OdDb::kForWrite));
    if (source.isNull())
      return false;
    OdDbBlockTableRecordPtr owner = OdDbBlockTableRecord::cast(source->ownerId().openObject(OdDb::kForWrite));
    if (owner.isNull())
      return false;
    OdDbEntityPtr copy = OdDbEntity::cast(source->clone());
    if (copy.isNull())
      return false;

    kvnDbBillboardPtr billboard = kvnDbBillboard::createObject();
    billboard->setDatabaseDefaults(pDb);
    if (billboard->attachEntity(copy) != eOk || billboard->set(centre, forward, second) != eOk)
      return false;

    OdDbBlockTablePtr table = pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
    block->setName(OD_T("Billboard ") + sourceId.getHandle().ascii());
    block->setBlockScaling(OdDbBlockTableRecord::kAny);
    made.block = table->add(block);
    if (made.block.isNull())
      return false;
    made.billboard = block->appendOdDbEntity(billboard);
    kvnAddToBillboardDict(pDb, billboard);
    made.mapperKey = mapperKeyOf(pDb, made.billboard);

    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setBlockTableRecord(made.block);
    made.reference = owner->appendOdDbEntity(reference);
    if (made.reference.isNull())
    {
      made.undo(pDb);
      return false;
    }
    source->erase();
    return true;
  }
  catch (const OdError&)
  {
    made.undo(pDb);
    return false;
  }
}

void createBillboards(OdDbDatabase* pDb, OdDbUserIO* io)
{
  OdStaticRxObject<SourceEntityFilter> filter;
  OdDbSelectionSetPtr selection;
  while (selection.isNull() || selection->numEntities() == 0)
  {
    try
    {
      selection = io->select(OD_T("Select an entity"), OdEd::kSelSinglePass, nullptr, OdString::kEmpty, &filter);
    }
    catch (const OdEdEmptyInput&)
    {
    }
  }
  const OdDbObjectIdArray ids = selection->objectIdArray();
  for (const OdDbObjectId& id : ids)
  {
    const OdGePoint3d origin = OdGePoint3d::kOrigin;
    const OdGePoint3d centre = io->getPoint(pointPrompt("Rotation center:", origin), 0, &origin);
    const OdGePoint3d forwardDefault = centre + OdGeVector3d(0, 1, 0);
    const OdGePoint3d forwardPoint = io->getPoint(pointPrompt("Forward dir:", forwardDefault), 0, &forwardDefault);
    const OdGePoint3d rightDefault = centre + OdGeVector3d(1, 0, 0);
    const OdGePoint3d rightPoint = io->getPoint(pointPrompt("Rigth dir:", rightDefault), 0, &rightDefault);
    OdGeVector3d forward = forwardPoint - centre;
    OdGeVector3d second = forward.crossProduct(rightPoint - centre);
    // Points on one line give no frame: the entity stays as it is.
    if (forward.isZeroLength() || second.isZeroLength() || !makeBillboard(pDb, id, centre, forward.normal(),
                                                                         second.normal()))
      io->putError(kImpossible);
  }
}

} // namespace

void kvnCmdBillboard::executeCommand(OdEdCommandContext* pCmdCtx)
{
  OdDbCommandContextPtr context = kvnDbCommandContextOf(pCmdCtx);
  OdDbDatabase* pDb = context->database();
  OdDbUserIO* io = context->dbUserIO();
  if (!pDb || !io)
    throw OdError(eNoDatabase);
  const KeywordPrompt keywords(OD_T("Create Update Delete Count"));
  try
  {
    const int chosen = io->getKeyword(keywords.promptText(), keywords.keywordList(), -1, 0);
    if (chosen == keywords.indexOf(OD_T("Create")))
      createBillboards(pDb, io);
    else if (chosen == keywords.indexOf(OD_T("Update")) || chosen == keywords.indexOf(OD_T("Delete")) ||
             chosen == keywords.indexOf(OD_T("Count")))
      io->putError(OD_T("Not implemented"));
  }
  catch (const OdEdKeyword&)
  {
  }
  catch (const OdEdCancel&)
  {
  }
}
