// The paths that give an object its owner call the object's own setOwnerId
// once it has its id; reading a drawing, undo and the copy filer bring the
// owner back with the record and do not.
#include "OdDbCoreTestUtils.h"
#include "OdDbIdMapping.h"

#include <vector>

namespace
{
// An entity that notes every owner it is given through setOwnerId.
class kvnOwnerListener : public OdDbEntity
{
public:
  ODDB_DECLARE_MEMBERS(kvnOwnerListener);
  // Static because the objects are made by createObject(), which takes no arguments, so a test has
  // no other way in. While either pointer is null, that list is not written.
  static std::vector<OdDbObjectId>* s_owners;
  static std::vector<bool>* s_hadId;

  // Notes are taken before the base class is called, so objectId() shows whether the object
  // already had its id when the call arrived. Without the call to the base the owner would not be
  // stored, and the ownerId() checks would fail.
  void setOwnerId(OdDbObjectId ownerId) override
  {
    if (s_owners)
      s_owners->push_back(ownerId);
    if (s_hadId)
      s_hadId->push_back(!objectId().isNull());
    OdDbEntity::setOwnerId(ownerId);
  }

protected:
  kvnOwnerListener() = default;
};
std::vector<OdDbObjectId>* kvnOwnerListener::s_owners = nullptr;
std::vector<bool>* kvnOwnerListener::s_hadId = nullptr;
typedef OdSmartPtr<kvnOwnerListener> kvnOwnerListenerPtr;
}

ODRX_DEFINE_MEMBERS_EX(kvnOwnerListener, OdDbEntity, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNOWNERLISTENER"), OD_T("kvnTest"))

class OwnerIdTest : public DbTestWith<kvnOwnerListener>
{
protected:
  void SetUp() override
  {
    DbTestWith::SetUp();
    // Set after the base set-up, so calls made while the database is prepared are not counted.
    kvnOwnerListener::s_owners = &m_owners;
    kvnOwnerListener::s_hadId = &m_hadId;
  }
  void TearDown() override
  {
    // The lists are members of the fixture, so the static pointers must be cleared before it goes;
    // otherwise a later setOwnerId would write to a destroyed vector.
    kvnOwnerListener::s_owners = nullptr;
    kvnOwnerListener::s_hadId = nullptr;
    DbTestWith::TearDown();
  }
  OdDbObjectId append()
  {
    OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
    return space->appendOdDbEntity(kvnOwnerListener::createObject());
  }

  std::vector<OdDbObjectId> m_owners;
  std::vector<bool> m_hadId;
};

TEST_F(OwnerIdTest, AppendingAddingWithAnOwnerAndACloneJoiningItsOwnerCallTheObjectOnceWithItsId)
{
  const OdDbObjectId space = m_pDb->getModelSpaceId();
  const OdDbObjectId appended = append();
  ASSERT_EQ(m_owners.size(), 1u);
  EXPECT_EQ(m_owners[0], space);
  EXPECT_TRUE(m_hadId[0]);
  kvnOwnerListenerPtr listener = appended.safeOpenObject();
  EXPECT_EQ(listener->ownerId(), space);
  listener = nullptr;

  m_owners.clear();
  const OdDbObjectId owned = m_pDb->addOdDbObject(kvnOwnerListener::createObject(), appended);
  ASSERT_EQ(m_owners.size(), 1u);
  EXPECT_EQ(m_owners[0], appended);
  // m_hadId is not cleared along with m_owners, so index 0 still belongs to the first append;
  // back() is the latest call.
  EXPECT_TRUE(m_hadId.back());
  EXPECT_EQ(owned.safeOpenObject()->ownerId(), appended);

  // Added without an owner: nothing to tell.
  m_owners.clear();
  m_pDb->addOdDbObject(kvnOwnerListener::createObject());
  EXPECT_TRUE(m_owners.empty());

  m_owners.clear();
  OdDbObjectIdArray ids;
  ids.append(appended);
  OdDbIdMappingPtr map = OdDbIdMapping::createObject();
  m_pDb->deepCloneObjects(ids, space, *map);
  // The pair goes in with the source's id as key, and compute() fills in the id of its clone.
  OdDbIdPair pair(appended);
  ASSERT_TRUE(map->compute(pair));
  ASSERT_EQ(m_owners.size(), 1u) << "the clone joins its owner once";
  EXPECT_EQ(m_owners[0], space);
  EXPECT_TRUE(m_hadId.back());
  EXPECT_EQ(pair.value().safeOpenObject()->ownerId(), space);
}

TEST_F(OwnerIdTest, ReadingADrawingUndoAndTheCopyFilerBringTheOwnerBackWithoutTheCall)
{
  const OdDbObjectId id = append();
  // Ids belong to one database. The handle is what is saved in the file, so it finds the same
  // object in the drawing read back.
  const OdDbHandle handle = id.getHandle();
  m_owners.clear();

  kvnOwnerListenerPtr listener = id.safeOpenObject();
  OdDbObjectPtr copy = listener->clone();
  ASSERT_FALSE(copy.isNull());
  listener = nullptr;
  EXPECT_TRUE(m_owners.empty()) << "the copy filer";

  m_pDb->startUndoRecord();
  // The temporary pointer closes the object at the end of the statement, before undo() has to
  // change it.
  id.safeOpenObject(OdDb::kForWrite)->erase();
  m_pDb->undo();
  EXPECT_FALSE(id.isErased());
  EXPECT_EQ(id.safeOpenObject()->ownerId(), m_pDb->getModelSpaceId());
  EXPECT_TRUE(m_owners.empty()) << "undo";

  const OdString path = tempFile("owners.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr read = odDbReadDrawing(path, &m_runtime->services());
  ASSERT_FALSE(read.isNull());
  const OdDbObjectId back = read->getOdDbObjectId(handle);
  ASSERT_FALSE(back.isNull());
  // The owner must be the model space of the database that was read, not that of m_pDb.
  EXPECT_EQ(back.safeOpenObject()->ownerId(), read->getModelSpaceId());
  EXPECT_TRUE(m_owners.empty()) << "reading a drawing";
}
