/*
 * Brings up the platform, the animator module and a fresh metric drawing for each test and takes
 * them down again. The helpers build an entity, hand it to addToModelSpace and return its id
 * instead of an open object, so a test opens it in the mode it needs. A derived fixture calls this
 * SetUp before its own and this TearDown after its own, since its work needs the module and m_pDb.
 */
#ifndef KVN_ANIMATION_DRAWING_TEST_H
#define KVN_ANIMATION_DRAWING_TEST_H

// A running platform with the animation module loaded by name and a drawing
// in metres.
#include "kvnDbAnimation.h"

#include "kvnModuleTest.h"

#include "OdDbBlockTable.h"
#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbHostAppServices.h"
#include "OdDbLine.h"

class kvnAnimationDrawingTest : public kvnModuleTest
{
protected:
  void SetUp() override
  {
    startPlatform();
    m_module = loadModule(OD_T("kvnAnimator"));
    ASSERT_FALSE(m_module.isNull());
    m_pDb = m_services.createDatabase(true, OdDb::kMetric);
  }
  void TearDown() override
  {
    // The drawing goes first because its objects can be of classes the module defines; the module
    // goes before the platform that loaded it.
    m_pDb.release();
    m_module.release();
    stopPlatform();
  }

  OdDbObjectId addToModelSpace(OdDbEntity* entity, OdDbDatabase* pDb = nullptr)
  {
    OdDbDatabase* db = pDb ? pDb : m_pDb.get();
    entity->setDatabaseDefaults(db);
    OdDbBlockTableRecordPtr space = db->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(entity);
  }
  OdDbObjectId newAnimation(const QString& name = QStringLiteral("Walk"))
  {
    kvnDbAnimationPtr animation = kvnDbAnimation::createObject();
    animation->setName(name);
    return addToModelSpace(animation);
  }
  // A block of one unit box outline from (0, 0, 0) to (2, 4, 3) and a reference to it at at.
  OdDbObjectId newBlockReference(const OdGePoint3d& at, const OdString& blockName = OD_T("Box"))
  {
    // The block is made on the first call with a name. A second call with "Box" finds it in the
    // table and adds just another reference, so both references share one definition.
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbObjectId blockId = table->getAt(blockName);
    if (blockId.isNull())
    {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::createObject();
      block->setName(blockName);
      blockId = table->add(block);
      OdDbLinePtr line = OdDbLine::createObject();
      line->setDatabaseDefaults(m_pDb);
      line->setStartPoint(OdGePoint3d(0, 0, 0));
      line->setEndPoint(OdGePoint3d(2, 4, 3));
      block->appendOdDbEntity(line);
    }
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setBlockTableRecord(blockId);
    reference->setPosition(at);
    return addToModelSpace(reference);
  }
  // The number of live objects of a class in model space.
  int countInModelSpace(const OdRxClass* cls) const
  {
    int n = 0;
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
    for (OdDbObjectIteratorPtr it = space->newIterator(); !it->done(); it->step())
      if (it->entity()->isKindOf(cls))
        ++n;
    return n;
  }

  OdStaticRxObject<ExHostAppServices> m_services;
  OdRxModulePtr m_module;
  OdDbDatabasePtr m_pDb;
};

#endif
