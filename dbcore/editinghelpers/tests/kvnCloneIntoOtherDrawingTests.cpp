// The copy of an entity into another drawing: what it reads back, where it
// joins, when the entity's own preparation runs, and when nothing is copied.
#include "kvnCloneIntoOtherDrawing.h"

#include "../../occbridge/tests/kvnRuntimeTest.h"

#include "OdDbBlockTableRecord.h"
#include "OdDbDatabase.h"
#include "OdDbEntity.h"
#include "OdDbFiler.h"
#include "OdError.h"
#include "OdRxClass.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// An entity with a value, an object it owns and a cache that must point at its drawing.
class kvnCloneProbe : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnCloneProbe);
  int value = 0;
  // The object this probe owns. It is filed as a hard ownership id, so a copy into another drawing
  // brings that object along; null when the probe owns nothing.
  OdDbObjectId target;
  // Not filed, so a copy starts with null here and depends on the preparation in subWblockClone to
  // set it.
  OdDbDatabase* cacheDb = nullptr;
  // The state of the copy each time the preparation ran.
  static std::vector<OdDbObjectId> s_prepared;
  // Filled together with s_prepared: the same index in the three vectors describes the same run of
  // the preparation.
  static std::vector<bool> s_ownerSetWhenPrepared;
  // False while the copy's target still names an object of another drawing than the copy's own.
  static std::vector<bool> s_targetTranslatedWhenPrepared;

  // Reads in exactly the order dwgOutFields writes; a field added to one must go at the same place
  // in the other, or the values after it are misread.
  OdResult dwgInFields(OdDbDwgFiler* filer) override
  {
    const OdResult res = OdDbEntity::dwgInFields(filer);
    if (res != eOk)
      return res;
    value = filer->rdInt32();
    target = filer->rdHardOwnershipId();
    return filer->filerStatus();
  }
  void dwgOutFields(OdDbDwgFiler* filer) const override
  {
    OdDbEntity::dwgOutFields(filer);
    filer->wrInt32(value);
    // The kind of id matters: hard ownership is what makes the clone follow the target, where a
    // pointer id would only be translated.
    filer->wrHardOwnershipId(target);
  }

protected:
  kvnCloneProbe() = default;
  // The helper answers false when it leaves the cloning to the caller, as within one drawing, and
  // the base class then does it. The lambda is the preparation: it records the state of the copy
  // before changing it, then points the cache at the copy's own drawing.
  OdDbObjectPtr subWblockClone(OdDbIdMapping& idMap, OdDbObject* owner, bool primary) const override
  {
    OdDbObjectPtr copy;
    if (!kvnCloneIntoOtherDrawing(this, idMap, owner, primary, copy, [](kvnCloneProbe& c) {
          s_prepared.push_back(c.objectId());
          s_ownerSetWhenPrepared.push_back(!c.ownerId().isNull());
          s_targetTranslatedWhenPrepared.push_back(c.target.database() == c.database());
          c.cacheDb = c.database();
        }))
      return OdDbEntity::subWblockClone(idMap, owner, primary);
    return copy;
  }
};
std::vector<OdDbObjectId> kvnCloneProbe::s_prepared;
std::vector<bool> kvnCloneProbe::s_ownerSetWhenPrepared;
std::vector<bool> kvnCloneProbe::s_targetTranslatedWhenPrepared;
typedef OdSmartPtr<kvnCloneProbe> kvnCloneProbePtr;

} // namespace

ODRX_DEFINE_MEMBERS_EX(kvnCloneProbe, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNCLONEPROBE"), OD_T("kvnTest"))

class CloneIntoOtherDrawingTest : public kvnRuntimeTest
{
protected:
  void registerClasses() override
  {
    kvnRegisterOnce<kvnCloneProbe>();
  }
  void unregisterClasses() override
  {
    kvnUnregisterOnce<kvnCloneProbe>();
  }
  // The base comes first because both databases are created with the services of its runtime. The
  // records are static and outlive a test, so they are emptied here or the counts of one test
  // would carry into the next.
  void SetUp() override
  {
    kvnRuntimeTest::SetUp();
    m_source = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    m_dest = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    kvnCloneProbe::s_prepared.clear();
    kvnCloneProbe::s_ownerSetWhenPrepared.clear();
    kvnCloneProbe::s_targetTranslatedWhenPrepared.clear();
  }
  // The databases go before the runtime whose services they were created with.
  void TearDown() override
  {
    m_source.release();
    m_dest.release();
    kvnRuntimeTest::TearDown();
  }
  // Adds a probe with the given value to the source's model space and returns its id. The probe it
  // owns keeps value 0 and a null target, which ends the chain.
  OdDbObjectId addProbe(int value)
  {
    OdDbBlockTableRecordPtr space = m_source->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    kvnCloneProbePtr probe = kvnCloneProbe::createObject();
    probe->value = value;
    probe->cacheDb = m_source.get();
    // Appended before the owned probe is made, since addOdDbObject needs this id as the owner.
    const OdDbObjectId id = space->appendOdDbEntity(probe);
    // The probe owns a second one, which a copy must bring along.
    kvnCloneProbePtr owned = kvnCloneProbe::createObject();
    owned->cacheDb = m_source.get();
    probe->target = m_source->addOdDbObject(owned, id);
    return id;
  }

  OdDbDatabasePtr m_source;
  OdDbDatabasePtr m_dest;
};

TEST_F(CloneIntoOtherDrawingTest, TheCopyReadsBackJoinsItsOwnerAndIsPreparedBeforeItsReferencesFollow)
{
  const OdDbObjectId id = addProbe(42);
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  map->setOrigDb(m_source);
  map->setDestDb(m_dest);
  OdDbBlockTableRecordPtr destSpace = m_dest->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  kvnCloneProbePtr probe = id.safeOpenObject();
  OdDbObjectPtr copyObject = probe->wblockClone(*map, destSpace, true);
  kvnCloneProbePtr copy = kvnCloneProbe::cast(copyObject);
  ASSERT_FALSE(copy.isNull());
  EXPECT_EQ(copy->database(), m_dest.get());
  // Shows that the copy went through the filer: 42 was written by dwgOutFields and read back by
  // dwgInFields.
  EXPECT_EQ(copy->value, 42);
  EXPECT_EQ(copy->ownerId(), destSpace->objectId());
  EXPECT_EQ(copy->cacheDb, m_dest.get());
  ASSERT_EQ(kvnCloneProbe::s_prepared.size(), 2u);  // the copy, then its target as it follows
  EXPECT_EQ(kvnCloneProbe::s_prepared.front(), copy->objectId());
  EXPECT_TRUE(kvnCloneProbe::s_ownerSetWhenPrepared.front());
  // At that moment target still held the source's id; the mapping is asked below for the id that
  // replaces it.
  EXPECT_FALSE(kvnCloneProbe::s_targetTranslatedWhenPrepared.front());
  // The owned object followed into the destination, prepared there too.
  OdDbIdPair owned(probe->target);
  // The pair is built with the source id as key; compute fills in the destination id and answers
  // false for a key the mapping does not hold.
  ASSERT_TRUE(map->compute(owned));
  ASSERT_EQ(owned.value().database(), m_dest.get());
  kvnCloneProbePtr target = owned.value().safeOpenObject();
  EXPECT_EQ(target->cacheDb, m_dest.get());
  EXPECT_EQ(kvnCloneProbe::s_prepared.back(), owned.value());
  OdDbIdPair pair(id);
  ASSERT_TRUE(map->compute(pair));
  EXPECT_EQ(pair.value(), copy->objectId());
  EXPECT_TRUE(pair.isCloned());
  EXPECT_TRUE(pair.isPrimary());

  // Asked again in the same mapping, nothing more is copied.
  EXPECT_TRUE(probe->wblockClone(*map, destSpace, true).isNull());
  EXPECT_EQ(kvnCloneProbe::s_prepared.size(), 2u);
}

TEST_F(CloneIntoOtherDrawingTest, InItsOwnDrawingTheCallerClonesAsItsBaseAndWithoutDestinationItThrows)
{
  const OdDbObjectId id = addProbe(7);
  kvnCloneProbePtr probe = id.safeOpenObject();
  {
    OdDbIdMappingPtr map = OdDbIdMapping::createObject();
    // Origin and destination are the same drawing, the case the helper refuses with false, leaving
    // copy null.
    map->setOrigDb(m_source);
    map->setDestDb(m_source);
    OdDbObjectPtr copy;
    EXPECT_FALSE(kvnCloneObjectIntoOtherDrawing(probe.get(), *map, nullptr, true, copy));
    EXPECT_TRUE(copy.isNull());
    EXPECT_TRUE(kvnCloneProbe::s_prepared.empty());
  }
  {
    OdDbIdMappingPtr map = OdDbIdMapping::createObject();
    OdDbObjectPtr copy;
    try
    {
      kvnCloneObjectIntoOtherDrawing(probe.get(), *map, nullptr, true, copy);
      // Reached only when nothing was thrown, so a silent return fails the test too.
      ADD_FAILURE() << "a mapping without a destination was accepted";
    }
    catch (const OdError& e)
    {
      EXPECT_EQ(e.code(), eNoDatabase);
    }
  }
}
