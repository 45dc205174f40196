// Drawings with many objects are read on several threads: the same drawing
// comes back, objects of classes a module registered are read on the calling
// thread after all others, the first failure in file order is reported, and
// objects made from the database's arena outlive the database.
#include "OdDbBlockReference.h"
#include "OdDbCircle.h"
#include "OdDbCoreTestUtils.h"
#include "OdDbDictionary.h"
#include "OdDbLine.h"
#include "OdDbMText.h"
#include "OdDbObjectArena.h"
#include "OdLargeAlloc.h"
#include "OdDbPoint.h"
#include "OdDbPolyline.h"
#include "OdDbText.h"
#include "OdRxDynamicLinker.h"
#include "OdRxModule.h"

#include "kvnTestSupport.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
const OdChar* const kProbeModule = OD_T("kvnReadProbeModule");

// An object with a value; a negative value does not read back.
class kvnReadProbe : public OdDbObject
{
public:
  ODDB_DECLARE_MEMBERS(kvnReadProbe);
  OdInt32 value = 0;
  std::thread::id readOn;
  // How many of the named-objects dictionary's entries kEntryKeys name were
  // read already when this object was.
  int entriesRead = 0;
  static constexpr const OdChar* kEntryKeys[] = {OD_T("KVN_ENTRY"), OD_T("KVN_MODULE_ENTRY")};

  OdResult dwgInFields(OdDbDwgFiler* pFiler) override
  {
    OdResult res = OdDbObject::dwgInFields(pFiler);
    if (res != eOk)
      return res;
    value = pFiler->rdInt32();
    readOn = std::this_thread::get_id();
    const OdDbStub* pNod = pFiler->database()->getNamedObjectsDictionaryId().stub();
    if (const OdDbDictionary* pDict = dynamic_cast<const OdDbDictionary*>(pNod ? pNod->m_pObject : nullptr))
      for (const OdChar* key : kEntryKeys)
      {
        const OdDbObjectId entry = pDict->findEntry(key);
        entriesRead += !entry.isNull() && entry.stub()->m_pObject;
      }
    return value < 0 ? eInvalidInput : eOk;
  }
  void dwgOutFields(OdDbDwgFiler* pFiler) const override
  {
    OdDbObject::dwgOutFields(pFiler);
    pFiler->wrInt32(value);
  }
};
typedef OdSmartPtr<kvnReadProbe> kvnReadProbePtr;

// The same, registered by a module.
class kvnModuleReadProbe : public kvnReadProbe
{
public:
  ODDB_DECLARE_MEMBERS(kvnModuleReadProbe);
};
typedef OdSmartPtr<kvnModuleReadProbe> kvnModuleReadProbePtr;

class kvnReadProbeModule : public OdRxModule
{
public:
  void initApp() override { kvnModuleReadProbe::rxInit(); }
  void uninitApp() override { kvnModuleReadProbe::rxUninit(); }
};
ODRX_DEFINE_STATIC_MODULE(kvnReadProbeModule);
} // namespace

ODRX_DEFINE_MEMBERS_EX(kvnReadProbe, OdDbObject, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT, OdDb::kMReleaseCurrent, 0,
                       OD_T("KVNREADPROBE"), OD_T("kvnTests"))
ODRX_DEFINE_MEMBERS_EX(kvnModuleReadProbe, kvnReadProbe, DBOBJECT_CONSTR, OdDb::kDHL_CURRENT,
                       OdDb::kMReleaseCurrent, 0, OD_T("KVNMODULEREADPROBE"), OD_T("kvnTests"))

namespace
{
class ParallelReadTest : public DbTest
{
protected:
  // More than the reader reads on one thread.
  static const int kObjects = 40000;

  void SetUp() override
  {
    DbTest::SetUp();
    kvnReadProbe::rxInit();
    odrxRegisterBuiltInModule(kProbeModule, &odrxCreateModuleObject_kvnReadProbeModule);
    odrxDynamicLinker()->loadModule(kProbeModule, false);
  }
  void TearDown() override
  {
    m_pDb.release();
    odrxDynamicLinker()->unloadModule(kProbeModule);
    odrxUnregisterBuiltInModule(kProbeModule);
    kvnReadProbe::rxUninit();
    DbTest::TearDown();
  }

  OdDbObjectId addProbe(OdInt32 value, bool ofModule = false)
  {
    kvnReadProbePtr p = ofModule ? kvnReadProbePtr(kvnModuleReadProbe::createObject()) : kvnReadProbe::createObject();
    p->value = value;
    return m_pDb->addOdDbObject(p, m_pDb->getNamedObjectsDictionaryId());
  }
  OdDbDatabasePtr read(const OdString& path) { return odDbReadDrawing(path, &m_runtime->services()); }
};
} // namespace

TEST_F(ParallelReadTest, ManyObjectsReadBackAsTheyWereAndModuleClassesOnTheCallingThread)
{
  std::vector<OdDbObjectId> moduleProbes;
  for (int i = 0; i < kObjects; ++i)
  {
    if (i % 1000 == 7)
      moduleProbes.push_back(addProbe(i, true));
    else if (i % 2)
      addProbe(i);
    else
      addTestEntity(OdGePoint3d(i, -i, 0.5 * i));
  }
  const OdString path = tempFile("many.dwg");
  m_pDb->writeFile(path);

  OdDbDatabasePtr pRead = read(path);
  EXPECT_EQ(pRead->numObjects(), m_pDb->numObjects());
  // Written again, the drawing is the same file.
  const OdString again = tempFile("many-again.dwg");
  pRead->writeFile(again);
  EXPECT_EQ(kvn::testing::readFile(again.toQString()), kvn::testing::readFile(path.toQString()));
  for (const OdDbObjectId& id : moduleProbes)
  {
    kvnReadProbePtr p = pRead->getOdDbObjectId(id.getHandle()).safeOpenObject();
    EXPECT_TRUE(p->isKindOf(kvnModuleReadProbe::desc()));
    EXPECT_EQ(p->readOn, std::this_thread::get_id());
  }
}

// The named-objects dictionary's entries are read before every other object,
// also where they come last in the file: a reader that asks the dictionary
// for an entry finds it read.
TEST_F(ParallelReadTest, EntriesOfTheNamedObjectsDictionaryAreReadBeforeTheOtherObjects)
{
  std::vector<OdDbObjectId> others;
  for (int i = 0; i < kObjects; ++i)
    others.push_back(addProbe(i, i % 1000 == 7));
  {
    OdDbDictionaryPtr pNod = m_pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    for (bool ofModule : {false, true})
    {
      kvnReadProbePtr p = ofModule ? kvnReadProbePtr(kvnModuleReadProbe::createObject()) : kvnReadProbe::createObject();
      pNod->setAt(kvnReadProbe::kEntryKeys[ofModule], p);
    }
  }
  const OdString path = tempFile("entries.dwg");
  m_pDb->writeFile(path);

  OdDbDatabasePtr pRead = read(path);
  for (const OdDbObjectId& id : others)
  {
    kvnReadProbePtr p = pRead->getOdDbObjectId(id.getHandle()).safeOpenObject();
    ASSERT_EQ(p->entriesRead, 2) << "object " << id.getHandle().ascii().c_str();
  }
}

// The standard entities read on several threads come back as they were.
TEST_F(ParallelReadTest, StandardEntitiesReadOnSeveralThreadsComeBackAsTheyWere)
{
  OdDbBlockTableRecordPtr pBlock = OdDbBlockTableRecord::createObject();
  pBlock->setName(L"Tree");
  const OdDbObjectId tree = OdDbSymbolTablePtr(m_pDb->getBlockTableId().safeOpenObject(OdDb::kForWrite))->add(pBlock);
  pBlock.release();
  OdDbBlockTableRecordPtr pSpace = m_pDb->getModelSpaceId().safeOpenObject(OdDb::kForWrite);
  for (int i = 0; i < kObjects; ++i)
  {
    const OdGePoint3d p(i, 0.5 * i, 0.0);
    OdDbEntityPtr pEnt;
    switch (i % 7)
    {
    case 0:
    {
      OdDbLinePtr e = OdDbLine::createObject();
      e->setStartPoint(p);
      e->setEndPoint(p + OdGeVector3d(1, 2, 0));
      pEnt = e;
      break;
    }
    case 1:
    {
      OdDbCirclePtr e = OdDbCircle::createObject();
      e->setCenter(p);
      e->setRadius(1.0 + i % 5);
      pEnt = e;
      break;
    }
    case 2:
    {
      OdDbArcPtr e = OdDbArc::createObject();
      e->setCenter(p);
      e->setRadius(2.0);
      e->setStartAngle(0.1);
      e->setEndAngle(2.0);
      pEnt = e;
      break;
    }
    case 3:
    {
      OdDbPolylinePtr e = OdDbPolyline::createObject();
      for (unsigned int k = 0; k < 4; ++k)
        e->addVertexAt(k, OdGePoint2d(i + k, k * 0.5), k == 1 ? 0.5 : 0.0);
      pEnt = e;
      break;
    }
    case 4:
    {
      OdDbTextPtr e = OdDbText::createObject();
      e->setPosition(p);
      e->setHeight(2.5);
      e->setTextString(OdString().format(L"T%d", i));
      pEnt = e;
      break;
    }
    case 5:
    {
      OdDbMTextPtr e = OdDbMText::createObject();
      e->setLocation(p);
      e->setContents(OdString().format(L"M\\P%d", i));
      pEnt = e;
      break;
    }
    default:
    {
      OdDbBlockReferencePtr e = OdDbBlockReference::createObject();
      e->setBlockTableRecord(tree);
      e->setPosition(p);
      pEnt = e;
      break;
    }
    }
    pSpace->appendOdDbEntity(pEnt);
  }
  pSpace.release();
  const OdString path = tempFile("standard.dwg");
  m_pDb->writeFile(path);
  OdDbDatabasePtr pRead = read(path);
  const OdString again = tempFile("standard-again.dwg");
  pRead->writeFile(again);
  EXPECT_EQ(kvn::testing::readFile(again.toQString()), kvn::testing::readFile(path.toQString()));
}

// Whatever the threads do, the error names the first bad object in file
// order, and the database takes nothing.
TEST_F(ParallelReadTest, TheFirstBadObjectInFileOrderIsReported)
{
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < kObjects; ++i)
    ids.push_back(addProbe(i, i % 5000 == 1));
  struct Case
  {
    const char* name;
    std::vector<int> bad;
    int reported;
  };
  const Case cases[] = {
    {"one late", {kObjects - 3}, kObjects - 3},
    {"two far apart", {kObjects / 2 + 17, kObjects - 5}, kObjects / 2 + 17},
    {"next to each other", {12345, 12346}, 12345},
    {"a module object first", {20001, 30000}, 20001},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    for (int i : c.bad)
      kvnReadProbePtr(ids[i].safeOpenObject(OdDb::kForWrite))->value = -1;
    const OdString path = tempFile("bad.dwg");
    m_pDb->writeFile(path);
    for (int i : c.bad)
      kvnReadProbePtr(ids[i].safeOpenObject(OdDb::kForWrite))->value = i;

    const OdError e = refusedRead(path);
    EXPECT_EQ(e.code(), eInvalidDrawing);
    const OdString handle = ids[c.reported].getHandle().ascii();
    EXPECT_NE(e.description().find(L"the object " + handle + L" of class"), -1) << e.description().toUtf8();
  }
}

TEST_F(ParallelReadTest, ObjectsOutliveTheDrawingTheyWereReadWith)
{
  std::vector<OdDbObjectId> ids;
  for (int i = 0; i < kObjects; ++i)
    ids.push_back(addProbe(i));
  const OdString path = tempFile("outlive.dwg");
  m_pDb->writeFile(path);
  std::vector<kvnReadProbePtr> kept;
  {
    OdDbDatabasePtr pRead = read(path);
    for (int i : {0, kObjects / 2, kObjects - 1})
      kept.push_back(pRead->getOdDbObjectId(ids[i].getHandle()).safeOpenObject());
  }
  EXPECT_EQ(kept[0]->value, 0);
  EXPECT_EQ(kept[1]->value, kObjects / 2);
  EXPECT_EQ(kept[2]->value, kObjects - 1);
}

// Threads that share one arena make and drop objects at once (with the
// slabs of an arena that expects many objects, and without); objects made
// outside a scope come from the heap.
TEST_F(ParallelReadTest, ObjectsOfOneArenaAreMadeOnSeveralThreadsAtOnce)
{
  for (bool many : {false, true})
  {
    SCOPED_TRACE(many ? "many" : "few");
    std::unique_ptr<OdDbObjectArena> pArena(new OdDbObjectArena);
    pArena->expectMany(many);
    const int kThreads = 4, kEach = 20000;
    std::vector<std::vector<kvnTestEntityPtr>> made(kThreads);
    std::vector<std::thread> threads;
    std::atomic<int> wrong{0};
    for (int t = 0; t < kThreads; ++t)
      threads.emplace_back([&, t] {
        OdDbObjectArena::Scope scope(pArena.get());
        for (int i = 0; i < kEach; ++i)
        {
          kvnTestEntityPtr p = kvnTestEntity::createObject();
          p->position = OdGePoint3d(t, i, 0);
          if (reinterpret_cast<OdUIntPtr>(p.get()) % 16 != 0)
            ++wrong;
          made[t].push_back(p);
        }
        // Dropping half while the others still make theirs.
        made[t].resize(kEach / 2);
      });
    for (std::thread& t : threads)
      t.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_GE(pArena->slabCount(), size_t(kThreads));
#ifdef __linux__
    // The many objects' slabs are in ordinary pages, filled a part at a time.
    if (many && !OD_ADDRESS_SANITIZER)
    {
      const QByteArray flags = kvn::testing::mappingFlags(made[0][0].get());
      EXPECT_TRUE(flags.contains(" nh")) << flags.constData();
    }
#endif
    pArena.reset();  // the objects keep their memory
    for (int t = 0; t < kThreads; ++t)
      for (int i = 0; i < kEach / 2; ++i)
        ASSERT_EQ(made[t][i]->position, OdGePoint3d(t, i, 0));
    made.clear();
    kvnTestEntityPtr pHeap = kvnTestEntity::createObject();
    EXPECT_EQ(reinterpret_cast<OdUIntPtr>(pHeap.get()) % 16, 0u);
  }
}
