// The project instance files everything it holds whatever the state of its
// IFC file: the links stay (global id, handle) pairs while no model resolves
// them, a missing file is a state and no error, a moved project folder is
// found again from the path's "/IFC" part on, a path that leaves the project
// is refused, and a damaged record changes nothing.
#include "kvnIfcProjectTestFixture.h"

#include "kvnRecordingFiler.h"

#include "OdDbDictionary.h"
#include "OdDbEntity.h"

#include <QFile>

#include <algorithm>
#include <functional>
#include <set>

namespace
{
// Pairs of global id and entity handle. Both survive a save, unlike stub pointers, so sets taken
// from different instances, filers and drawings can be compared directly.
typedef std::set<std::pair<std::string, OdUInt64>> LinkSet;

// The helpers build on each other: writeIfc() puts a model on disk, linked() loads it into a
// project instance and ties two entities to it, and links() and expectConfigurations() turn an
// instance into values that can be compared. write() with a Record goes round the class's own
// writer, so a test can change single fields of the filed record.
class IfcProjectInstanceTest : public IfcProjectTest
{
protected:
  // An IFC file of two walls with global ids at path (relative to the project root).
  std::vector<std::string> writeIfc(const QString& relative)
  {
    kvn::ifc::ServicesManager services;
    OdIfcFilePtr file = services->createDatabase(OdIfcHostAppServices::kIfc4x3);
    OdDAI::ModelPtr model = file->getModel(OdDAI::Model::kReadWrite);
    std::vector<std::string> guids;
    for (int i = 0; i < 2; ++i)
    {
      OdDAI::ApplicationInstancePtr wall = model->createEntityInstance("ifcwall");
      model->appendEntityInstance(wall);
      EXPECT_TRUE(OdIfc::Utils::assignGlobalId(wall));
      OdString text;
      EXPECT_TRUE(wall->getAttr("globalid").toString(text));
      guids.push_back(text.toQString().toStdString());
    }
    const QString path = m_projects->m_root + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_EQ(file->writeFile(OdString::fromQString(path)), eOk);
    return guids;
  }

  OdDbObjectId addEntity(OdDbDatabase* pDb = nullptr)
  {
    kvnDbIfcRepresentationInstancePtr entity = kvnDbIfcRepresentationInstance::createObject();
    entity->setDatabaseDefaults(pDb ? pDb : m_pDb.get());
    entity->appendPolyMesh(box());
    return addToModelSpace(entity, pDb);
  }

  OdDbObjectId addToDictionary(OdDbDatabase* pDb, kvnDbIfcProjectInstance* instance)
  {
    OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject(OdDb::kForWrite);
    return nod->setAt(OD_T("KVN_IFC_PROJECT_INSTANCE"), instance);
  }

  kvnDbIfcProjectInstancePtr instanceOf(OdDbDatabase* pDb, OdDb::OpenMode mode = OdDb::kForRead)
  {
    OdDbDictionaryPtr nod = pDb->getNamedObjectsDictionaryId().safeOpenObject();
    return kvnDbIfcProjectInstance::cast(nod->getAt(OD_T("KVN_IFC_PROJECT_INSTANCE")).safeOpenObject(mode));
  }

  // Brings both directions of the map to the same shape: with byEntity the key is the entity and
  // the value the IFC instance, otherwise the reverse. Unresolved links are added to the resolved
  // ones, so one expected set serves before and after a load; a pair present in both counts once.
  static LinkSet links(const kvnDbIfcProjectInstance& p, bool byEntity)
  {
    LinkSet out;
    const auto& map = byEntity ? p.daiIdByEntity() : p.entityByDaiId();
    for (const auto& e : map)
    {
      OdDbStub* entity = byEntity ? e.first : e.second;
      OdDbStub* dai = byEntity ? e.second : e.first;
      OdString guid;
      OdDAIObjectId(dai).openObject()->getAttr("globalid").toString(guid);
      out.emplace(guid.toQString().toStdString(), OdUInt64(OdDbObjectId(entity).getHandle()));
    }
    for (const auto& l : byEntity ? p.unresolvedDaiLinks() : p.unresolvedEntityLinks())
      out.emplace(std::string(l.globalId.c_str()), OdUInt64(l.entity.getHandle()));
    return out;
  }

  // Covers the three shapes a configuration takes here: locked with two ids, unlocked with none,
  // unlocked with one. The tests on filing, locking and deletion rely on these names and flags.
  static kvnDbIfcProjectInstance::Configurations configurations(const OdDbObjectId& a, const OdDbObjectId& b)
  {
    kvnDbIfcProjectInstance::Configurations confs;
    auto full = std::make_shared<kvnDbIfcProjectInstance::IdSet>();
    full->insert(a);
    full->insert(b);
    confs[L"Only walls.ifc"] = {full, true};
    confs[L"empty"] = {std::make_shared<kvnDbIfcProjectInstance::IdSet>(), false};
    auto one = std::make_shared<kvnDbIfcProjectInstance::IdSet>();
    one->insert(b);
    confs[L"second"] = {one, false};
    return confs;
  }

  static void expectConfigurations(const kvnDbIfcProjectInstance& p, OdDbDatabase* pDb, OdUInt64 a, OdUInt64 b)
  {
    const auto& confs = p.getVisibleConfIds();
    ASSERT_EQ(confs.size(), 3u);
    std::vector<std::wstring> names;
    for (const auto& c : confs)
      names.push_back(c.first);
    // The names are compared as a sequence: by character code O (79) comes before e (101) and s
    // (115), so a change in iteration order fails too.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"Only walls.ifc", L"empty", L"second"}));
    // Ids belong to one open database while handles are kept in the saved drawing, so the sets are
    // compared by handle. This lets a reread drawing be checked against the one it was saved from.
    auto handles = [](const kvnDbIfcProjectInstance::Configuration& c) {
      std::set<OdUInt64> out;
      for (OdDbStub* id : *c.first)
        out.insert(OdUInt64(OdDbObjectId(id).getHandle()));
      return out;
    };
    EXPECT_EQ(handles(confs.at(L"Only walls.ifc")), (std::set<OdUInt64>{a, b}));
    EXPECT_TRUE(confs.at(L"Only walls.ifc").second);
    EXPECT_TRUE(confs.at(L"empty").first->empty());
    EXPECT_FALSE(confs.at(L"empty").second);
    EXPECT_EQ(handles(confs.at(L"second")), (std::set<OdUInt64>{b}));
    (void)pDb;
  }

  // A linked instance of a loaded file: two links, three configurations.
  kvnDbIfcProjectInstancePtr linked(const std::vector<std::string>& guids, OdDbObjectId entities[2])
  {
    kvnDbIfcProjectInstancePtr p = kvnDbIfcProjectInstance::createObject();
    p->setUuid(OD_T("{5c1d}"));
    p->setFilepath(OD_T("/IFC/walls.ifc"));
    // Filed in the drawing before the load: an instance in no drawing has no absolute path to its
    // file.
    addToDictionary(m_pDb, p);
    EXPECT_EQ(p->loadIfcFile(m_pDb, true), eOk);
    EXPECT_EQ(p->fileState(), kvnDbIfcProjectInstance::kFileLoaded);
    EXPECT_EQ(p->getIfcVersion(), kvn::ifc::kIfc4x3);
    for (int i = 0; i < 2; ++i)
    {
      entities[i] = addEntity();
      OdDAI::CompressedGUID guid;
      guid = guids[size_t(i)].c_str();
      // The two lookups go opposite ways: the global id finds the instance in the loaded model,
      // and after addMapItem() the entity has to lead back to that same instance.
      p->addMapItem(p->getEntityId(guid), entities[i]);
      EXPECT_EQ(p->getDaiIdFrom(entities[i]), p->getEntityId(guid));
    }
    p->setVisibleConfIds(configurations(entities[0], entities[1]));
    return p;
  }

  // A record as an older or damaged writer makes it.
  struct Record
  {
    // The defaults give a record that reads without error. The counts are only numbers written
    // out: write() files one link each way, one configuration and one id whatever they say, so any
    // other count contradicts what follows it.
    OdInt64 stamp = kvnDbIfcProjectInstance::K_CURRENT_VERSION;
    OdString path = OD_T("/IFC/walls.ifc");
    OdInt64 links = 1, reverseLinks = 1, confs = 1, ids = 1;
    bool withVersion = true;
    OdInt32 version = 3;
  };
  void write(OdDbDwgFiler* f, const Record& r, const OdDbObjectId& entity)
  {
    kvnDbIfcProjectInstancePtr plain = kvnDbIfcProjectInstance::createObject();
    // Only the base class part comes from a real object; the qualified call keeps the class's own
    // dwgOutFields() from writing its fields as well.
    plain->OdDbObject::dwgOutFields(f);
    f->wrInt64(r.stamp);
    f->wrString(r.path);
    f->wrInt64(r.links);
    f->wrString(OD_T("2O2Fr$t4X7Zf8NOew3FLOH"));
    f->wrDbHandle(entity.getHandle());
    f->wrInt64(r.reverseLinks);
    f->wrDbHandle(entity.getHandle());
    f->wrString(OD_T("2O2Fr$t4X7Zf8NOew3FLOH"));
    f->wrString(OD_T("{uuid}"));
    f->wrInt64(r.confs);
    f->wrString(OD_T("Only walls.ifc"));
    f->wrInt64(r.ids);
    f->wrSoftPointerId(entity);
    f->wrBool(true);
    // The version is the last field, so leaving it out ends the record one field early, as in the
    // older layout.
    if (r.withVersion)
      f->wrInt32(r.version);
  }
};
} // namespace

// Checks that a link survives filing in both states: resolved, as ids into a loaded model, and
// unresolved, as global id and handle. `read` never loads the file, so what it writes to `again`
// can only come from the unresolved lists.
TEST_F(IfcProjectInstanceTest, ALinkedInstanceFilesEverythingAndReadsItBackThroughEveryFiler)
{
  const std::vector<std::string> guids = writeIfc(QStringLiteral("/IFC/walls.ifc"));
  OdDbObjectId entities[2];
  kvnDbIfcProjectInstancePtr written = linked(guids, entities);
  ASSERT_EQ(written->entityByDaiId().size(), 2u);
  const LinkSet expected = {{guids[0], OdUInt64(entities[0].getHandle())},
                            {guids[1], OdUInt64(entities[1].getHandle())}};
  EXPECT_EQ(links(*written, false), expected);
  EXPECT_EQ(links(*written, true), expected);
  for (OdDb::FilerType type : {OdDb::kFileFiler, OdDb::kUndoFiler, OdDb::kCopyFiler, OdDb::kWblockCloneFiler})
  {
    SCOPED_TRACE(int(type));
    OdSmartPtr<OdDbTaggedFiler> f = filer(type);
    written->dwgOutFields(f);
    f->rewind();
    kvnDbIfcProjectInstancePtr read = kvnDbIfcProjectInstance::createObject();
    ASSERT_EQ(read->dwgInFields(f), eOk);
    EXPECT_EQ(read->getFilepath(), written->getFilepath());
    EXPECT_EQ(read->getUuid(), OdString(OD_T("{5c1d}")));
    EXPECT_EQ(read->getIfcVersion(), kvn::ifc::kIfc4x3);
    EXPECT_EQ(links(*read, false), expected) << "kept as filed: no model resolves them here";
    EXPECT_EQ(links(*read, true), expected);
    expectConfigurations(*read, m_pDb, OdUInt64(entities[0].getHandle()), OdUInt64(entities[1].getHandle()));
    // Written back, an unresolved instance writes the same links.
    OdSmartPtr<OdDbTaggedFiler> again = filer(type);
    read->dwgOutFields(again);
    again->rewind();
    kvnDbIfcProjectInstancePtr third = kvnDbIfcProjectInstance::createObject();
    ASSERT_EQ(third->dwgInFields(again), eOk);
    EXPECT_EQ(links(*third, false), expected);
  }
  // Loaded again, the links go over to the new model.
  ASSERT_EQ(written->loadIfcFile(m_pDb, false), eOk);
  EXPECT_EQ(written->entityByDaiId().size(), 2u);
  EXPECT_EQ(links(*written, false), expected);
  EXPECT_EQ(links(*written, true), expected);
  // Reading into an instance with a loaded model resolves the links again, and empties the maps first.
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kUndoFiler);
  kvnDbIfcProjectInstancePtr plain = kvnDbIfcProjectInstance::createObject();
  // An instance with nothing set gives a record of no links and no configurations, so anything
  // left in the maps afterwards would date from before the read.
  plain->dwgOutFields(f);
  f->rewind();
  ASSERT_EQ(written->dwgInFields(f), eOk);
  EXPECT_TRUE(written->entityByDaiId().empty());
  EXPECT_TRUE(written->getVisibleConfIds().empty());
}

// Every case but the first has to fail with its expected error and leave the instance as it was
// before the read. The instance starts with a path, uuid and configurations that differ from those
// in the record and with no links, so a field taken over before the failure shows up.
TEST_F(IfcProjectInstanceTest, AnOlderRecordHasNoVersionAndADamagedOneChangesNothing)
{
  const OdDbObjectId entity = addEntity();
  struct Case
  {
    const char* name;
    std::function<void(Record&)> change;
    OdResult expected;
  };
  // Except for the older layout, each case changes one field. 1 << 20 announces 1048576 links
  // where one is filed. 1 << 40 is made from OdInt64, as an int cannot hold it, and its low 32
  // bits are all zero, so a reader that cut the count to 32 bits would see no links instead of far
  // too many. The version comes last in the record, so that case fails after the other fields have
  // been read.
  const std::vector<Case> cases = {
    {"the older layout", [](Record& r) { r.stamp = 202306061239LL; r.withVersion = false; }, eOk},
    {"a newer stamp", [](Record& r) { r.stamp = 202306061241LL; }, eInvalidFileVersion},
    {"a negative stamp", [](Record& r) { r.stamp = -1; }, eInvalidFileVersion},
    {"a negative link count", [](Record& r) { r.links = -1; }, eInvalidInput},
    {"a link count beyond the record", [](Record& r) { r.links = 1 << 20; }, eInvalidInput},
    {"a reverse count beyond the record", [](Record& r) { r.reverseLinks = OdInt64(1) << 40; }, eInvalidInput},
    {"a configuration count beyond the record", [](Record& r) { r.confs = 100000; }, eInvalidInput},
    {"a negative id count", [](Record& r) { r.ids = -5; }, eInvalidInput},
    {"an id count beyond the record", [](Record& r) { r.ids = 100000; }, eInvalidInput},
    {"an unknown version", [](Record& r) { r.version = 9; }, eInvalidInput},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Record record;
    c.change(record);
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kUndoFiler);
    write(f, record, entity);
    f->rewind();
    kvnDbIfcProjectInstancePtr p = kvnDbIfcProjectInstance::createObject();
    p->setFilepath(OD_T("/IFC/kept.ifc"));
    p->setUuid(OD_T("kept"));
    p->setIfcVersion(kvn::ifc::kIfc2x3);
    p->setVisibleConfIds(configurations(entity, entity));
    const OdResult res = p->dwgInFields(f);
    EXPECT_EQ(res, c.expected);
    if (res == eOk)
    {
      EXPECT_EQ(p->getFilepath(), OdString(OD_T("/IFC/walls.ifc")));
      EXPECT_EQ(p->getUuid(), OdString(OD_T("{uuid}")));
      EXPECT_EQ(p->getIfcVersion(), kvn::ifc::kIfc2x3) << "no version field: the version stays";
      // The link is unresolved because no model is loaded; the record's single configuration has
      // replaced the three set before.
      ASSERT_EQ(p->unresolvedEntityLinks().size(), 1u);
      EXPECT_EQ(p->unresolvedEntityLinks()[0].entity, entity);
      EXPECT_EQ(p->getVisibleConfIds().size(), 1u);
      continue;
    }
    EXPECT_EQ(p->getFilepath(), OdString(OD_T("/IFC/kept.ifc")));
    EXPECT_EQ(p->getUuid(), OdString(OD_T("kept")));
    EXPECT_EQ(p->getIfcVersion(), kvn::ifc::kIfc2x3);
    EXPECT_EQ(p->getVisibleConfIds().size(), 3u);
    EXPECT_TRUE(p->unresolvedEntityLinks().empty());
  }
}

TEST_F(IfcProjectInstanceTest, AMovedProjectIsFoundFromTheIfcPartAndAPathOutOfTheProjectIsRefused)
{
  writeIfc(QStringLiteral("/IFC/walls.ifc"));
  const OdDbObjectId entity = addEntity();
  struct Case
  {
    const char* path;
    const char* readAs;
    kvnDbIfcProjectInstance::FileState state;
    bool absolute;
  };
  // `readAs` is the path after reading. /old/place/IFC/walls.ifc is not there, so the part from
  // /IFC on is tried, exists and replaces the path; for gone.ifc that part is missing as well, and
  // the old path stays. /../project leaves the root and comes back into it, so it is accepted as
  // written. /x/../../IFC/walls.ifc ends outside the root and is refused, although its /IFC part
  // names a file that exists. A missing file still has an absolute path, a refused one has none.
  const Case cases[] = {
    {"/IFC/walls.ifc", "/IFC/walls.ifc", kvnDbIfcProjectInstance::kFileFound, true},
    {"/old/place/IFC/walls.ifc", "/IFC/walls.ifc", kvnDbIfcProjectInstance::kFileFound, true},
    {"/old/place/IFC/gone.ifc", "/old/place/IFC/gone.ifc", kvnDbIfcProjectInstance::kFileMissing, true},
    {"/walls.ifc", "/walls.ifc", kvnDbIfcProjectInstance::kFileMissing, true},
    {"/../project/IFC/walls.ifc", "/../project/IFC/walls.ifc", kvnDbIfcProjectInstance::kFileFound, true},
    {"/../other/IFC/walls.ifc", "/../other/IFC/walls.ifc", kvnDbIfcProjectInstance::kFilePathRefused, false},
    {"/IFC/../../secret/IFC/walls.ifc", "/IFC/../../secret/IFC/walls.ifc",
     kvnDbIfcProjectInstance::kFilePathRefused, false},
    {"/x/../../IFC/walls.ifc", "/x/../../IFC/walls.ifc", kvnDbIfcProjectInstance::kFilePathRefused, false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.path);
    Record record;
    record.path = OdString(c.path);
    // With the file filer the read itself looks for the IFC file and sets the state; with the undo
    // filer further down it does not.
    OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kFileFiler);
    write(f, record, entity);
    f->rewind();
    kvnDbIfcProjectInstancePtr p = kvnDbIfcProjectInstance::createObject();
    ASSERT_EQ(p->dwgInFields(f), eOk) << "a missing or refused file is no error of the drawing";
    EXPECT_EQ(p->getFilepath(), OdString(c.readAs));
    EXPECT_EQ(p->fileState(), c.state);
    EXPECT_EQ(p->getUuid(), OdString(OD_T("{uuid}")));
    addToDictionary(m_pDb, p);
    EXPECT_EQ(p->getAbsoluteFilepath().isEmpty(), !c.absolute);
    if (c.state == kvnDbIfcProjectInstance::kFileFound)
    {
      // cleanPath() resolves the dot segments, so all found cases, the one through /../project
      // included, come to the same file.
      EXPECT_EQ(p->getAbsoluteFilepath(), OdString::fromQString(QDir::cleanPath(m_projects->m_root + QStringLiteral("/IFC/walls.ifc"))));
      EXPECT_EQ(p->loadIfcFile(m_pDb, false), eOk);
    }
    if (c.state == kvnDbIfcProjectInstance::kFilePathRefused)
    {
      EXPECT_EQ(p->loadIfcFile(m_pDb, true), eInvalidInput);
    }
  }
  // Undo and copies never look for the file.
  OdSmartPtr<OdDbTaggedFiler> f = filer(OdDb::kUndoFiler);
  write(f, Record(), entity);
  f->rewind();
  kvnDbIfcProjectInstancePtr p = kvnDbIfcProjectInstance::createObject();
  ASSERT_EQ(p->dwgInFields(f), eOk);
  EXPECT_EQ(p->fileState(), kvnDbIfcProjectInstance::kFileNotLooked);
  EXPECT_TRUE(p->getAbsoluteFilepath().isEmpty()) << "in no drawing";
  EXPECT_EQ(p->loadIfcFile(nullptr, true), eNullPtr);
  EXPECT_EQ(p->saveAs(OD_T("/tmp/x.ifc")), eNullPtr);
}

TEST_F(IfcProjectInstanceTest, AMissingFileKeepsEveryFieldThroughASaveInMetreAndMillimetreDrawings)
{
  for (OdDb::UnitsValue units : {OdDb::kUnitsMeters, OdDb::kUnitsMillimeters})
  {
    SCOPED_TRACE(int(units));
    m_pDb = odDbCreateDatabase(&m_runtime->services(), OdDb::kMetric);
    m_pDb->setINSUNITS(units);
    const std::vector<std::string> guids = writeIfc(QStringLiteral("/IFC/walls.ifc"));
    OdDbObjectId entities[2];
    kvnDbIfcProjectInstancePtr p = linked(guids, entities);
    const LinkSet expected = links(*p, false);
    const OdUInt64 a = entities[0].getHandle(), b = entities[1].getHandle();
    // The instance is let go before the save, so that the drawing is not written while this
    // pointer still holds it.
    p.release();
    const QString drawing = writeDrawing(m_pDb, QStringLiteral("linked.dwg"));

    const QString ifc = m_projects->m_root + QStringLiteral("/IFC/walls.ifc");
    // QFile::rename() does not replace an existing file, so a leftover under the new name would
    // make the rename below fail.
    QFile::remove(ifc + QStringLiteral(".away"));
    ASSERT_TRUE(QFile::rename(ifc, ifc + QStringLiteral(".away")));
    // The first round reads what the instance with a loaded model wrote; the second reads what an
    // instance with only unresolved links wrote. A field lost in the unresolved state would show
    // in the second.
    for (int round = 0; round < 2; ++round)
    {
      OdDbDatabasePtr opened = readDrawing(drawing);
      ASSERT_FALSE(opened.isNull());
      EXPECT_EQ(opened->getINSUNITS(), units);
      kvnDbIfcProjectInstancePtr read = instanceOf(opened);
      EXPECT_EQ(read->fileState(), kvnDbIfcProjectInstance::kFileMissing);
      EXPECT_EQ(read->getUuid(), OdString(OD_T("{5c1d}")));
      EXPECT_EQ(read->getIfcVersion(), kvn::ifc::kIfc4x3);
      EXPECT_EQ(links(*read, false), expected);
      EXPECT_EQ(links(*read, true), expected);
      expectConfigurations(*read, opened, a, b);
      read.release();
      writeDrawing(opened, QStringLiteral("linked.dwg"));
    }
    // The file back: the next load resolves the links that were kept.
    ASSERT_TRUE(QFile::rename(ifc + QStringLiteral(".away"), ifc));
    OdDbDatabasePtr opened = readDrawing(drawing);
    // Opened for write, since the load changes the instance by moving the links from the
    // unresolved lists to the maps.
    kvnDbIfcProjectInstancePtr read = instanceOf(opened, OdDb::kForWrite);
    EXPECT_EQ(read->fileState(), kvnDbIfcProjectInstance::kFileFound);
    ASSERT_EQ(read->loadIfcFile(opened, true), eOk);
    EXPECT_TRUE(read->unresolvedEntityLinks().empty());
    EXPECT_EQ(read->entityByDaiId().size(), 2u);
    EXPECT_EQ(links(*read, true), expected);
  }
}

TEST_F(IfcProjectInstanceTest, TheOnlyConfigurationInAnyLanguageTakesTheDrawingsOwnEntities)
{
  // The module names its locked configuration with its word for "Only".
  struct Case
  {
    const wchar_t* locked;
    const wchar_t* unlocked;
    const wchar_t* only;
  };
  // An "Only " name wins, locked or not: in the third case "Only mine" is taken over the locked
  // "Nur walls.ifc". Without such a name the locked configuration is taken, though "Aa" comes
  // before it by character code. With neither, the name is empty.
  const Case cases[] = {{L"Only walls.ifc", L"Aa", L"Only walls.ifc"},
                        {L"Nur walls.ifc", L"Aa", L"Nur walls.ifc"},
                        {L"Nur walls.ifc", L"Only mine", L"Only mine"},
                        {nullptr, L"Aa", L""}};
  for (const Case& c : cases)
  {
    kvnDbIfcProjectInstancePtr p = kvnDbIfcProjectInstance::createObject();
    kvnDbIfcProjectInstance::Configurations confs;
    // A null name stands for no locked configuration and must not reach the map, whose wide string
    // key cannot be made from a null pointer.
    if (c.locked)
      confs[c.locked] = {std::make_shared<kvnDbIfcProjectInstance::IdSet>(), true};
    confs[c.unlocked] = {std::make_shared<kvnDbIfcProjectInstance::IdSet>(), false};
    p->setVisibleConfIds(confs);
    EXPECT_EQ(p->getVisibilityNameOnly(), std::wstring(c.only));
    const OdDbObjectId wall = addEntity();
    auto node = kvn::ifc::model::RepresentationNode::create();
    node->setReprInstId(wall, false);
    ASSERT_TRUE(p->addNodeWithDwgIdButNoDaiId(node));
    // In the last case `only` is empty and matches no name: the node is still accepted, but its
    // entity is in no configuration.
    for (const auto& conf : p->getVisibleConfIds())
      EXPECT_EQ(conf.second.first->count(wall), conf.first == c.only ? 1u : 0u) << std::wstring(conf.first);
    EXPECT_TRUE(p->removeNodeWithDwgIdButNoDaiId(wall));
    for (const auto& conf : p->getVisibleConfIds())
      EXPECT_TRUE(conf.second.first->empty());
  }
}

TEST_F(IfcProjectInstanceTest, ConfigurationsByNameNodesWithoutAnInstanceAndTreeMembership)
{
  const OdDbObjectId a = addEntity(), b = addEntity();
  kvnDbIfcProjectInstancePtr p = kvnDbIfcProjectInstance::createObject();
  EXPECT_TRUE(p->getVisibilityNameOnly().empty()) << "no \"Only \" configuration yet";
  p->setVisibleConfIds(configurations(a, b));
  EXPECT_EQ(p->getVisibilityNameOnly(), std::wstring(L"Only walls.ifc"));
  // Starts with an entry so that the check shows the names being appended to the vector, not put
  // in place of its contents.
  std::vector<std::wstring> names{L"kept"};
  p->getVisibilityConfNames(names);
  EXPECT_EQ(names, (std::vector<std::wstring>{L"kept", L"Only walls.ifc", L"empty", L"second"}));
  EXPECT_EQ(p->getVisibility(L"second"), p->getVisibleConfIds().at(L"second").first) << "shared, not copied";
  EXPECT_EQ(p->getVisibility(L"none"), nullptr);
  EXPECT_FALSE(p->deleteVisibilityConf(L"Only walls.ifc")) << "locked";
  EXPECT_FALSE(p->deleteVisibilityConf(L""));
  EXPECT_FALSE(p->deleteVisibilityConf(L"none"));
  EXPECT_TRUE(p->deleteVisibilityConf(L"empty"));
  EXPECT_EQ(p->getVisibleConfIds().size(), 2u);

  // A drawing entity without an IFC instance joins the "Only" configuration.
  const OdDbObjectId c = addEntity();
  auto node = kvn::ifc::model::RepresentationNode::create();
  node->setReprInstId(c, false);
  EXPECT_TRUE(p->addNodeWithDwgIdButNoDaiId(node));
  // A second node for the same entity is refused, and the first stays registered, as the lookup
  // below shows.
  auto again = kvn::ifc::model::RepresentationNode::create();
  again->setReprInstId(c, false);
  EXPECT_FALSE(p->addNodeWithDwgIdButNoDaiId(again));
  EXPECT_FALSE(p->addNodeWithDwgIdButNoDaiId(kvn::ifc::model::RepresentationNode::create())) << "no entity";
  EXPECT_EQ(p->getNodeWithDwgIdButNoDaiId(c), node);
  EXPECT_TRUE(p->isAddedDwgIdButNoDaiId(c));
  EXPECT_EQ(p->getVisibility(L"Only walls.ifc")->count(c), 1u);
  // Removing takes the id out of the configuration too; a second removal finds nothing and reports
  // false.
  EXPECT_TRUE(p->removeNodeWithDwgIdButNoDaiId(c));
  EXPECT_FALSE(p->removeNodeWithDwgIdButNoDaiId(c));
  EXPECT_EQ(p->getVisibility(L"Only walls.ifc")->count(c), 0u);

  // Membership walks the tree; no tree, no members.
  auto root = kvn::ifc::model::RepresentationNode::create();
  auto child = kvn::ifc::model::RepresentationNode::create();
  child->setParent(root);
  root->appendChild(child, false);
  EXPECT_FALSE(p->isMember(child));
  p->setRepresentationTree(std::make_shared<kvn::ifc::model::RepresentationTree>(root));
  EXPECT_TRUE(p->isMember(child));
  EXPECT_FALSE(p->isMember(again));
  EXPECT_FALSE(p->isMember(std::shared_ptr<kvn::ifc::model::RepresentationNode>()));
  child->setSelected(Qt::Checked);
  p->deselectAll();
  EXPECT_EQ(child->isSelected(), Qt::Unchecked);
  // This instance never loaded a file: counting gives zero and the lookup a null id, neither of
  // them an error.
  EXPECT_EQ(p->countOf("ifcwall"), 0u) << "no model";
  EXPECT_TRUE(p->getDaiIdFrom(a).isNull());
}
