// Blocks made in drawings and found again: by name, reference, definition,
// in the project; the source record under its own application.
#include "kvnXBlockTestFixture.h"

#include "OdDbBlockReference.h"
#include "OdDbBlockTable.h"
#include "OdDbLine.h"
#include "OdDbRegAppTable.h"
#include "OdError.h"
#include "OdResBuf.h"

namespace {

// Each helper puts one kind of object into m_pDb, the drawing the base fixture holds, and returns
// its id. The open pointers end with the helper, so the objects are closed by the time a lookup
// opens them, and a test compares the id a lookup gives with the id it already knows.
class LookupTest : public XBlockTest
{
protected:
  // A block made from a drawing already in its content folder.
  OdDbObjectId makeBlock(const char* name, OdDbObjectId* container = nullptr)
  {
    // The file goes to <name>/<name>.dwg, for example Oak/Oak.dwg, before the block is made, so
    // the bare "Oak.dwg" handed to createXBlock names a file that is already there.
    write(xBlocks() + QLatin1Char('/') + QString::fromLatin1(name) + QLatin1Char('/') + QString::fromLatin1(name) +
            QStringLiteral(".dwg"),
          "drawing");
    OdDbObjectId blockId, containerId;
    // The false asks for the name as given, even when it is taken. Two calls with "Oak" therefore
    // leave two containers whose blocks are both called "Oak", which the test of the later
    // container depends on.
    kvnOdDbXBlocksManager::createXBlock(m_pDb, OdString::fromQString(QStringLiteral("%1.dwg").arg(QLatin1String(name))),
                                        OdString(name), false, blockId, containerId);
    if (container)
      *container = containerId;
    return blockId;
  }
  OdDbObjectId addDefinition(const OdString& name, OdDbEntity* content)
  {
    OdDbBlockTablePtr table = m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite);
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::createObject();
    record->setName(name);
    // The record joins the table before it gets its entity, so the entity receives its id and
    // handle on being appended. Callers read both from their own pointer right afterwards.
    const OdDbObjectId id = table->add(record);
    if (content)
      record->appendOdDbEntity(content);
    return id;
  }
  OdDbObjectId referenceTo(const OdDbObjectId& definition)
  {
    OdDbBlockReferencePtr reference = OdDbBlockReference::createObject();
    reference->setBlockTableRecord(definition);
    return addToModelSpace(reference);
  }
};

} // namespace

TEST_F(LookupTest, ABlockLivesInItsContainerWithItsDrawingInEveryRepresentation)
{
  OdDbObjectId container;
  const OdDbObjectId id = makeBlock("Oak", &container);
  OdDbBlockTableRecordPtr record = container.safeOpenObject();
  // indexOf gives -1 when the marker is absent, so it may stand anywhere in the container's name.
  EXPECT_NE(record->getName().toQString().indexOf(QLatin1String("_kvnDbXBlock_")), -1);
  kvnDbXBlockPtr block = id.safeOpenObject();
  EXPECT_EQ(block->ownerId(), container);
  EXPECT_EQ(block->getName(), OdString(OD_T("Oak")));
  // Each shows the drawing in the drawing's unit (as "definexblockprj" and
  // "createmultiblock" make it): sized alike in a drawing of another unit.
  for (int r = 0; r < kvnDbXBlock::kRepresentations; ++r)
  {
    // createXBlock was given one path, yet the same file name has to come back for each index
    // below kRepresentations.
    EXPECT_EQ(block->subObjectPath(kvnDbXBlock::RepresentationType(r)), OdString(OD_T("Oak.dwg")));
    EXPECT_EQ(block->getUnitForRepr(kvnDbXBlock::RepresentationType(r)), block->getUnitForRepr(kvnDbXBlock::kCAD2D))
      << r;
  }
  EXPECT_TRUE(QFileInfo::exists(infoFile(QStringLiteral("Oak"))));

  // A free name in the project when asked.
  OdDbObjectId other, otherContainer;
  // "Oak" is taken by the first block, so the true leads to "Oak_1". The drawing path passed in
  // stays "Oak.dwg".
  kvnDbXBlockPtr second = kvnOdDbXBlocksManager::createXBlock(m_pDb, OD_T("Oak.dwg"), OD_T("Oak"), true, other, otherContainer);
  EXPECT_EQ(second->getName(), OdString(OD_T("Oak_1")));
}

TEST_F(LookupTest, BlocksAreFoundByNameReferenceAndDefinition)
{
  OdDbObjectId oakContainer, pineContainer;
  makeBlock("Oak", &oakContainer);
  const OdDbObjectId pine = makeBlock("Pine", &pineContainer);
  {
    // The inner scope ends the write access to the block before the lookups below open it for
    // themselves.
    kvnDbXBlockPtr block = pine.safeOpenObject(OdDb::kForWrite);
    block->setName(OD_T("Black pine"));
  }
  // A user block whose name only looks like a container's, over a line.
  OdDbLinePtr line = OdDbLine::createObject();
  // The final name needs the line's handle, which exists only once the line is in the drawing. The
  // "_1" just fills the place until the rename.
  const OdDbObjectId odd = addDefinition(OD_T("Garden_kvnDbXBlock_1"), line);
  {
    OdDbBlockTableRecordPtr record = odd.safeOpenObject(OdDb::kForWrite);
    // The name now has the marker followed by the handle of a real object, but that object is a
    // line. A lookup has to check what the handle leads to, not just that it leads somewhere.
    record->setName(OdString::fromQString(QStringLiteral("Garden_kvnDbXBlock_") + line->objectId().getHandle().ascii().toQString()));
  }

  // The character stands in for the spaces of a name: "Black pine" gives the key "Black_pine" with
  // '_' and stays as it is with ' '. QMap keeps its keys sorted, so the expected lists need no
  // sorting. The definition over the line appears in neither.
  const QMap<QString, OdDbObjectId> underscored = kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, '_');
  EXPECT_EQ(underscored.keys(), QStringList({QStringLiteral("Black_pine"), QStringLiteral("Oak")}));
  // The map's values are the ids of the containers, not of the blocks in them.
  EXPECT_EQ(underscored.value(QStringLiteral("Oak")), oakContainer);
  EXPECT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ').keys(),
            QStringList({QStringLiteral("Black pine"), QStringLiteral("Oak")}));

  // The search by name takes the name with its space and respects case, and it gives the block
  // itself rather than its container.
  EXPECT_EQ(kvnOdDbXBlocksManager::getXBlockByName(m_pDb, QStringLiteral("Black pine"))->objectId(), pine);
  EXPECT_TRUE(kvnOdDbXBlocksManager::getXBlockByName(m_pDb, QStringLiteral("black pine")).isNull());

  EXPECT_EQ(kvnOdDbXBlocksManager::getxBlockFromReference(referenceTo(pineContainer))->objectId(), pine);
  EXPECT_TRUE(kvnOdDbXBlocksManager::getxBlockFromReference(referenceTo(odd)).isNull());
  // Two failures have to stay apart: a reference to an ordinary definition gives a null pointer,
  // while an id that is no block reference at all throws.
  EXPECT_THROW(kvnOdDbXBlocksManager::getxBlockFromReference(line->objectId()), OdError);

  // A definition whose name names no block is searched through its entities.
  kvnDbXBlockPtr loose = kvnDbXBlock::createObject();
  const OdDbObjectId holder = addDefinition(OD_T("kvnDbXBlock holder"), loose);
  EXPECT_EQ(kvnOdDbXBlocksManager::getxBlockFromTableRecord(holder)->objectId(), loose->objectId());

  // An empty folder is enough to be listed as a project block. "Pine" is listed as well, although
  // its block is now called "Black pine".
  QDir().mkpath(xBlocks() + QStringLiteral("/Red maple"));
  QStringList project = kvnOdDbXBlocksManager::getXBlocksInProject('_');
  project.sort();
  EXPECT_EQ(project, QStringList({QStringLiteral("Black_pine"), QStringLiteral("Oak"), QStringLiteral("Pine"),
                                  QStringLiteral("Red_maple")}));
}

TEST_F(LookupTest, TheLaterOfTwoContainersOfOneNameWins)
{
  OdDbObjectId first, second;
  makeBlock("Oak", &first);
  makeBlock("Oak", &second);
  // A map has room for one container per name, so one of the two must give way, and it is the
  // first.
  EXPECT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, '_').value(QStringLiteral("Oak")), second);
}

TEST_F(LookupTest, TheSourceRecordLivesUnderItsOwnApplication)
{
  // Extended data can be attached only under application names the drawing has registered, so both
  // names come before any setXData.
  m_pDb->newRegApp(OD_T("KVN"));
  m_pDb->newRegApp(OD_T("OTHER"));
  // Links the items into one chain and returns its head, while last moves along to take the next
  // item. Code 1001 carries an application name and 1000 a string.
  const auto chain = [](std::initializer_list<std::pair<int, const char*>> items) {
    OdResBufPtr head, last;
    for (const auto& item : items)
    {
      OdResBufPtr rb = OdResBuf::newRb(item.first, OdString(item.second));
      if (head.isNull())
        head = last = rb;
      else
        last = last->setNext(rb);
    }
    return head;
  };
  // A key without a path after it still counts as found and gives an empty path. The same key
  // under another application does not count.
  const struct
  {
    const char* name;
    OdResBufPtr data;
    bool found;
    const char* path;
  } cases[] = {
    {"key and path", chain({{1001, "KVN"}, {1000, "SOB_PATH"}, {1000, "Trees/Oak.kvnObj"}}), true, "Trees/Oak.kvnObj"},
    {"key only", chain({{1001, "KVN"}, {1000, "SOB_PATH"}}), true, ""},
    {"another application", chain({{1001, "OTHER"}, {1000, "SOB_PATH"}, {1000, "x"}}), false, ""},
  };
  for (const auto& c : cases)
  {
    OdDbLinePtr line = OdDbLine::createObject();
    addToModelSpace(line);
    line->setXData(c.data);
    // The preset text shows whether the call writes the path: in the "key only" case it must be
    // replaced by an empty string.
    QString path = QStringLiteral("stale");
    EXPECT_EQ(kvnOdDbXBlocksManager::subObjectPathFromXData(line->objectId(), path), c.found) << c.name;
    if (c.found)
    {
      EXPECT_EQ(path, QString::fromLatin1(c.path)) << c.name;
    }
  }

  // Written once, under "KVN" even when another application's data comes first.
  OdDbLinePtr line = OdDbLine::createObject();
  const OdDbObjectId last = addToModelSpace(line);
  line->setXData(chain({{1001, "OTHER"}, {1000, "keep"}}));
  // Letting go of the pointer closes the line, which was open for writing, so storeSourcePath can
  // open it by its id.
  line = nullptr;
  EXPECT_TRUE(kvnOdDbXBlocksManager::storeSourcePath(last, QStringLiteral("Oak")));
  // The first source stays. A second call reports false and "Oak" is still what is read back.
  EXPECT_FALSE(kvnOdDbXBlocksManager::storeSourcePath(last, QStringLiteral("Elm")));
  QString path;
  EXPECT_TRUE(kvnOdDbXBlocksManager::subObjectPathFromXData(last, path));
  EXPECT_EQ(path, QStringLiteral("Oak"));
  OdDbObjectPtr object = last.safeOpenObject();
  OdResBufPtr other = object->xData(OD_T("OTHER"));
  ASSERT_FALSE(other.isNull());
  ASSERT_FALSE(other->next().isNull());
  EXPECT_EQ(other->next()->getString(), OdString(OD_T("keep")));
  // The chain under "OTHER" ends after "keep", so the source record was not added to that
  // application's data.
  EXPECT_TRUE(other->next()->next().isNull());
}

TEST_F(LookupTest, LookupsFollowRenamesErasuresAndNewContainers)
{
  OdDbObjectId container;
  const OdDbObjectId oak = makeBlock("Oak", &container);
  // The same question is asked after each change below, so an answer remembered from an earlier
  // call would show up as a wrong list.
  EXPECT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, '_').keys(), QStringList({QStringLiteral("Oak")}));
  {
    kvnDbXBlockPtr block = oak.safeOpenObject(OdDb::kForWrite);
    block->setName(OD_T("Old oak"));
  }
  EXPECT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, '_').keys(), QStringList({QStringLiteral("Old_oak")}));
  makeBlock("Elm");
  EXPECT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ').keys(),
            QStringList({QStringLiteral("Elm"), QStringLiteral("Old oak")}));
  {
    kvnDbXBlockPtr block = oak.safeOpenObject(OdDb::kForWrite);
    // The block alone is erased and its container stays in the table, so a container without a
    // live block must not be listed.
    block->erase();
  }
  EXPECT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ').keys(), QStringList({QStringLiteral("Elm")}));
  {
    OdDbBlockTableRecordPtr record = container.safeOpenObject(OdDb::kForWrite);
    record->setName(OD_T("Renamed"));
  }
  EXPECT_EQ(kvnOdDbXBlocksManager::getXBlocksInDb(m_pDb, ' ').keys(), QStringList({QStringLiteral("Elm")}));
}

TEST_F(LookupTest, AProjectBlockMissingInTheDrawingIsBroughtInWithoutAReference)
{
  makeBlock("Oak");
  // A new drawing with the project left as it was: "Oak" now exists in the project folder but not
  // in m_pDb.
  m_pDb = m_runtime->services().createDatabase(true, OdDb::kMetric);
  stampKvnDbVersion(m_pDb);
  // With false the search ends at the drawing and gives null. With true it goes on to the project,
  // and a name unknown there, like "Elm" below, gives null too.
  EXPECT_TRUE(kvnOdDbXBlocksManager::getXBlockByName(m_pDb, QStringLiteral("Oak"), false).isNull());
  kvnDbXBlockPtr block = kvnOdDbXBlocksManager::getXBlockByName(m_pDb, QStringLiteral("Oak"), true);
  ASSERT_FALSE(block.isNull());
  EXPECT_EQ(block->subObjectPath(kvnDbXBlock::kCAD2D), OdString(OD_T("Oak.dwg")));
  block = nullptr;
  OdDbBlockTableRecordPtr space = m_pDb->getModelSpaceId().safeOpenObject();
  // The default iterator passes over erased entities, so being done at once means that no live
  // entity is in model space.
  EXPECT_TRUE(space->newIterator()->done()) << "no reference is left behind";
  EXPECT_TRUE(kvnOdDbXBlocksManager::getXBlockByName(m_pDb, QStringLiteral("Elm"), true).isNull());
}
