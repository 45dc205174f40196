/*
 * Keeps a scene's source path, animation names and one object reference in a drawing record, and
 * offers lookups for these records and for the wrappers in a block. The accessors demand the
 * matching open mode, and dwgOutFields and dwgInFields form a pair that must agree on the field
 * order. getDbDescriptors reads the scenes dictionary under the named objects dictionary, while
 * findFbxInBlock goes through a block's entities.
 */
#include "kvnDbFbxSceneDescriptor.h"

#include "kvnDbFbxSceneWrapper.h"

#include "kvnBlockWalk.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbDictionary.h"
#include "OdDbFiler.h"
#include "OdRxClass.h"

ODRX_DEFINE_MEMBERS_EX(kvnDbFbxSceneDescriptor, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_1015, OdDb::kMRelease0, 0,
                       OD_T("kvnDbFbxSceneDescriptor"), OD_T("kvnDbFbxSceneDescriptor"))

OdString kvnDbFbxSceneDescriptor::getSourceFile() const
{
  assertReadEnabled();
  return m_sourceFile;
}

void kvnDbFbxSceneDescriptor::setSourceFile(const OdString& path)
{
  assertWriteEnabled();
  m_sourceFile = path;
}

OdArray<OdString> kvnDbFbxSceneDescriptor::getAnimations() const
{
  assertReadEnabled();
  return m_animations;
}

void kvnDbFbxSceneDescriptor::setAnimations(const OdArray<OdString>& names)
{
  assertWriteEnabled();
  m_animations = names;
}

OdDbObjectId kvnDbFbxSceneDescriptor::getObjectId() const
{
  assertReadEnabled();
  return m_objectId;
}

void kvnDbFbxSceneDescriptor::setObjectId(const OdDbObjectId& id)
{
  assertWriteEnabled();
  m_objectId = id;
}

// The reference is written as a bare handle, and the count goes ahead of the names because the
// reader needs it to know where they end.
void kvnDbFbxSceneDescriptor::dwgOutFields(OdDbDwgFiler* pFiler) const
{
  assertReadEnabled();
  OdDbObject::dwgOutFields(pFiler);
  pFiler->wrInt32(classSerializationVersion);
  pFiler->wrString(m_sourceFile);
  pFiler->wrDbHandle(m_objectId.getHandle());
  pFiler->wrInt32(OdInt32(m_animations.size()));
  for (const OdString& name : m_animations)
    pFiler->wrString(name);
}

OdResult kvnDbFbxSceneDescriptor::dwgInFields(OdDbDwgFiler* pFiler)
{
  assertWriteEnabled();
  OdResult res = OdDbObject::dwgInFields(pFiler);
  if (res != eOk)
    return res;
  // Every version word reads as this layout: later fields of a newer writer are left unread.
  pFiler->rdInt32();
  // Everything is read into locals and assigned at the end, so a record that breaks off leaves the
  // path, reference and names as they were.
  const OdString sourceFile = pFiler->rdString();
  const OdDbHandle handle = pFiler->rdDbHandle();
  const OdInt32 count = pFiler->rdInt32();
  if (count < 0)
    return eInvalidDrawing;
  // Names are read one by one without reserving, so a count beyond what the
  // record holds ends at the record's end instead of allocating for it.
  OdArray<OdString> names;
  try
  {
    for (OdInt32 i = 0; i < count; ++i)
    {
      names.append(pFiler->rdString());
      if (pFiler->filerStatus() != eOk)
        return eInvalidDrawing;
    }
  }
  catch (const OdError&)
  {
    return eInvalidDrawing;
  }
  OdDbDatabase* pDb = pFiler->database();
  m_sourceFile = sourceFile;
  // The handle is looked up without creating an entry for it; a null handle or a filer without a
  // database gives a null id.
  m_objectId = pDb && !handle.isNull() ? pDb->getOdDbObjectId(handle, false) : OdDbObjectId();
  m_animations = names;
  return eOk;
}

// A null database or a drawing without the dictionary gives an empty array. A dictionary or entry
// of another class throws, so callers get all descriptors or none.
OdArray<kvnDbFbxSceneDescriptorPtr> kvnDbFbxSceneDescriptor::getDbDescriptors(OdDbDatabase* pDb)
{
  OdArray<kvnDbFbxSceneDescriptorPtr> result;
  if (!pDb)
    return result;
  OdDbDictionaryPtr pNod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForRead);
  if (!pNod->has(dictionaryName()))
    return result;
  OdDbObjectPtr pEntry = pNod->getAt(dictionaryName(), OdDb::kForRead);
  OdDbDictionaryPtr pScenes = OdDbDictionary::cast(pEntry);
  if (pScenes.isNull())
    throw OdError_NotThatKindOfClass(pEntry.isNull() ? nullptr : pEntry->isA(), OdDbDictionary::desc());
  for (OdDbDictionaryIteratorPtr it = pScenes->newIterator(); !it->done(); it->next())
  {
    OdDbObjectPtr pObject = it->getObject(OdDb::kForRead);
    kvnDbFbxSceneDescriptorPtr pDescriptor = kvnDbFbxSceneDescriptor::cast(pObject);
    if (pDescriptor.isNull())
      throw OdError_NotThatKindOfClass(pObject.isNull() ? nullptr : pObject->isA(), desc());
    result.append(pDescriptor);
  }
  return result;
}

OdDbObjectIdArray kvnDbFbxSceneDescriptor::findFbxInBlock(const OdDbObjectId& blockId, bool recursive)
{
  // The application's walk: nesting bounded, the copies inside other blocks
  // counted against the view's budget.
  OdDbObjectIdArray found;
  // Collects ids rather than pointers, so no entity stays open after the walk; wrappers without a
  // valid id are left out.
  kvnForEachEntityInBlock(blockId, [&found](OdDbEntity* entity, const OdGeMatrix3d&, bool&) {
    if (entity->isKindOf(kvnDbFbxSceneWrapper::desc()) && entity->objectId().isValid())
      found.append(entity->objectId());
  }, recursive);
  return found;
}
