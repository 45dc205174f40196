// The Materials block of entity pages and command panels: what it writes for
// one slot and for groups of slots, and what each of its edits does.
#include "kvnMaterialUICollector.h"

#include "kvnIndexedPropKeys.h"
#include "kvnOCMaterialManager.h"

#include "OdDbServicesTestUtils.h"
#include "OdPropContext.h"
#include "kvnCommandStrings.h"
#include "kvnFakeConsole.h"
#include "kvnFakeProjectManager.h"
#include "kvnFakeMaterialService.h"
#include "kvnLiveDrops.h"
#include "kvnTestApplication.h"

#include <QDataStream>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace
{
// A console whose chooser answers the path it is given.
class ChooserConsole : public kvnFakeConsole
{
public:
  // Set before an edit that runs the chooser; left empty, it plays a user who cancels.
  QString chosen;
  OdVariant runCommandNow(const QString& command, bool echo, OdRxObject* db) override
  {
    // The answer goes into result before the base call, so the base class already finds it there.
    // The command text is not looked at: whatever command runs gets the same path.
    result = OdString::fromQString(chosen);
    return kvnFakeConsole::runCommandNow(command, echo, db);
  }
};

// One written element; its children are the elements whose path is its own
// path, "/" and its name.
// The repeat guard's clock, moved by the tests.
QDateTime g_now = QDateTime::fromMSecsSinceEpoch(1000000);
// A plain function, so its address can be handed to setClock. It reads g_now on each call, so
// moving g_now takes effect at once, also for collectors that already exist.
QDateTime testNow() { return g_now; }

// The written XML is flat: nesting is held in the Path attribute and not in child nodes. Name and
// type are copied out because nearly all checks use them; the node stays for the other attributes.
struct Element
{
  QString name, type;
  QDomElement node;
  // A missing attribute comes back as a null string, which QString compares equal to an empty one,
  // so a check against QString() cannot tell the two apart.
  QString attr(const char* a) const { return node.attribute(QString::fromLatin1(a)); }
  // For the block with Path "Entity" and Name "0" this gives "Entity/0", which is the Path its
  // thumbnail, buttons and parameters carry.
  QString fullPath() const { return node.attribute(QStringLiteral("Path")) + QLatin1Char('/') + name; }
};

// Each test gets its own database, library folder and fakes, but the fakes are registered with the
// one application instance that all tests share. TearDown therefore has to take them out again
// before the members are destroyed.
class MaterialTabTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    m_db = odDbCreateDatabase(&m_runtime.services(), OdDb::kMetric);
    ASSERT_TRUE(m_library.isValid());
    // The fake service's library is this temporary folder, so tests that need a library file
    // create it below its Materials folder.
    m_materials.library = m_library.path();
    app().registerService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
    app().registerService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    g_now = g_now.addSecs(60);  // no guard left over from another test
    kvnMaterialUICollector::setClock(&testNow);
  }
  void TearDown() override
  {
    // The clock belongs to the class and not to a collector, so it would stay in force for later
    // tests if it were not reset here.
    kvnMaterialUICollector::setClock(nullptr);
    app().unregisterService(QString::fromLatin1(IkvnConsole::serviceId()), &m_console);
    app().unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
  }
  static kvnTestApplication& app() { return *kvnTestApplication::instance(); }

  // A manager with slots of these group names, slot k on a material "M<k>".
  std::shared_ptr<kvnOCMaterialManager> makeSlots(const QStringList& groups)
  {
    // The list alone decides how many slots there are: {""} gives one slot without a group name,
    // while {"Road", "Kerb"} gives slot 0 in Road and slot 1 in Kerb.
    auto manager = std::make_shared<kvnOCMaterialManager>();
    for (int k = 0; k < groups.size(); ++k) {
      manager->setMaterialName(k, kvnFakeMaterialService::addMaterial(m_db, QStringLiteral("M%1").arg(k)));
      manager->setGroupName(k, groups[k]);
      manager->setVisibleName(k, QStringLiteral("Slot %1").arg(k));
      // This name differs from the database material's "M<k>" on purpose of the checks: a title
      // such as "Slot 0 - Stone0" shows which of the two names was written.
      manager->setMaterialNameEx(k, QStringLiteral("Stone%1").arg(k));
    }
    return manager;
  }

  // The written elements in document order; false when nothing was written.
  static bool write(const kvnMaterialUICollector& collector, bool onEntityPage, bool expandAll,
    QDomDocument& doc)
  {
    OdPropContext::Buffer buffer(new OdString());
    bool written = false;
    {
      // The inner block ends the context's life before the buffer is read, so anything its
      // destructor still writes is part of the parsed text.
      OdPropContext root(buffer, nullptr, OD_T("Entity"), OdString(), 0, OD_T("Property"));
      written = collector.getMaterialTabProperties(root, onEntityPage, expandAll);
    }
    // The buffer holds elements side by side, and XML allows one root only, so they are wrapped
    // before parsing. EXPECT is used because gtest's ASSERT macros cannot stand in a function that
    // returns a value.
    EXPECT_TRUE(doc.setContent(wrapDescription(*buffer).toQString()));
    return written;
  }
  // The elements directly below the path ("Entity": the page itself), in order.
  static std::vector<Element> childrenOf(const QDomDocument& doc, const QString& path)
  {
    // The Path must match exactly, so only direct children are found: "Entity/0" yields
    // ThumbnailContainer but not the image inside it. An unknown path gives an empty list, which
    // is why callers assert the size before indexing.
    std::vector<Element> out;
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
      if (e.attribute(QStringLiteral("Path")) == path)
        out.push_back({e.attribute(QStringLiteral("Name")), e.attribute(QStringLiteral("Type")), e});
    return out;
  }
  static OdString key(const char* name, int slot)
  {
    // key("Scale_X", 2) gives "##0MUICScale_X.2": the flag character, the head MUIC, the row's
    // name, and the slot after the dot. Edits find their slot through that last number.
    return makeIndexedPropKey(OD_T("MUIC"), OdString(name), OdChar('0'), slot);
  }

  // Declared before the database because members are destroyed in reverse order: the database
  // pointer has to go while the runtime is still there.
  OdDbRuntimeScope m_runtime;
  OdDbDatabasePtr m_db;
  QTemporaryDir m_library;
  kvnFakeMaterialService m_materials;
  ChooserConsole m_console;
};

TEST_F(MaterialTabTest, OneSlotGoesStraightOntoAnEntityPageAndIntoOneGroupOnAPanel)
{
  auto manager = makeSlots({QString()});
  // The order is rotation, scale X and Y, shift X and Y, mirror X and Y. Both pairs checked by
  // value below differ between X and Y, so swapped axes would show.
  manager->setData(0, 0.0, 1.5, 2.0, 0.25, 0.0, true, false);
  kvnMaterialUICollector collector(manager);

  QDomDocument doc;
  ASSERT_TRUE(write(collector, true, true, doc));
  std::vector<Element> top = childrenOf(doc, QStringLiteral("Entity"));
  ASSERT_EQ(top.size(), 1u);
  const Element& block = top[0];
  // A block is named by its bare slot index, without the key head that its rows and buttons carry.
  EXPECT_EQ(block.name, QStringLiteral("0"));
  EXPECT_EQ(block.type, QStringLiteral("category"));
  EXPECT_EQ(block.attr("expanded"), QStringLiteral("true"));
  EXPECT_EQ(block.attr("layout"), QStringLiteral("vertical"));
  EXPECT_EQ(block.attr("VisibleName"), QStringLiteral("Slot 0 - Stone0"));
  EXPECT_EQ(block.attr("drop_mimedata"), QStringLiteral("application/vnd.text.list"));
  EXPECT_EQ(block.attr("minheight"), QStringLiteral("235"));
  EXPECT_EQ(block.attr("autoclose_siblings"), QStringLiteral("true"));

  std::vector<Element> parts = childrenOf(doc, block.fullPath());
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].name, QStringLiteral("ThumbnailContainer"));
  EXPECT_EQ(parts[1].name, QStringLiteral("ButtonsCt"));
  EXPECT_EQ(parts[1].attr("layout"), QStringLiteral("horizontal"));
  EXPECT_EQ(parts[2].name, QStringLiteral("Params"));
  EXPECT_EQ(parts[2].type, QStringLiteral("palette"));
  std::vector<Element> thumb = childrenOf(doc, parts[0].fullPath());
  ASSERT_EQ(thumb.size(), 1u);
  EXPECT_EQ(thumb[0].name, QStringLiteral("##0MUICMaterial.0"));
  EXPECT_EQ(thumb[0].type, QStringLiteral("image"));
  EXPECT_EQ(thumb[0].attr("Value"), QString());  // no project service
  EXPECT_EQ(thumb[0].attr("Enabled"), QStringLiteral("false"));
  std::vector<Element> buttons = childrenOf(doc, parts[1].fullPath());
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[0].name, QStringLiteral("##0MUICReplace.0"));
  EXPECT_EQ(buttons[0].attr("ButtonText"), QStringLiteral("Replace"));
  EXPECT_EQ(buttons[1].name, QStringLiteral("##0MUICEdit.0"));
  // Five of the eight rows, found by key so that their position does not matter. Numbers are
  // written without trailing zeros: 2.0 becomes "2".
  const char* const rows[][3] = {{"Scale_X", "double", "1.5"}, {"Scale_Y", "double", "2"},
    {"Mirror_X", "bool", "true"}, {"Mirror_Y", "bool", "false"}, {"Local_Material", "bool", "false"}};
  std::vector<Element> params = childrenOf(doc, parts[2].fullPath());
  ASSERT_EQ(params.size(), 8u);
  EXPECT_EQ(params[0].type, QStringLiteral("angle"));
  EXPECT_EQ(params[3].type, QStringLiteral("distance"));
  for (const auto& row : rows) {
    SCOPED_TRACE(row[0]);
    auto it = std::find_if(params.begin(), params.end(),
      [&](const Element& e) { return e.name == QStringLiteral("##0MUIC") + QLatin1String(row[0]) + ".0"; });
    ASSERT_NE(it, params.end());
    EXPECT_EQ(it->type, QLatin1String(row[1]));
    EXPECT_EQ(it->attr("Value"), QLatin1String(row[2]));
  }

  // The panel form wraps the block in a group. Although expandAll is false and no expanded slot
  // was set, a single slot still comes out open, and so does its group.
  ASSERT_TRUE(write(collector, false, false, doc));
  top = childrenOf(doc, QStringLiteral("Entity"));
  ASSERT_EQ(top.size(), 1u);
  // Group keys carry the flag M where row keys carry 0, and their numbers start at 1 while slots
  // start at 0.
  EXPECT_EQ(top[0].name, QStringLiteral("##MMUICMaterials.1"));
  EXPECT_EQ(top[0].attr("VisibleName"), QStringLiteral("Materials"));
  EXPECT_EQ(top[0].attr("expandable"), QStringLiteral("true"));
  EXPECT_EQ(top[0].attr("expanded"), QStringLiteral("true"));
  ASSERT_EQ(childrenOf(doc, top[0].fullPath()).size(), 1u);
  EXPECT_EQ(childrenOf(doc, top[0].fullPath())[0].attr("expanded"), QStringLiteral("true"));

  // With a project, the thumbnail is the material's picture in the project's Materials folder.
  QTemporaryDir project;
  // The project folder is empty, so the check below also shows that the picture's path is written
  // whether or not the file exists.
  kvnFakeProjectManager projects(project.path());
  app().registerService(QString::fromLatin1(IkvnProjectManager::serviceId()), &projects);
  ASSERT_TRUE(write(collector, true, true, doc));
  app().unregisterService(QString::fromLatin1(IkvnProjectManager::serviceId()), &projects);
  kvnMaterialData slot;
  manager->getMaterialData(0, slot);
  // Steps down three levels, taking the first child each time: the block on the page, its
  // thumbnail container, and the image.
  const Element picture = childrenOf(doc, childrenOf(doc, childrenOf(doc, QStringLiteral("Entity"))[0].fullPath())[0].fullPath())[0];
  EXPECT_EQ(picture.attr("Value"), project.path() + QStringLiteral("/Materials/") +
    kvnOCMaterialManager::materialReference(slot.materialId) + QStringLiteral(".jpg"));

  // Having no manager and having a manager without slots are separate cases; both must report that
  // nothing was written.
  kvnMaterialUICollector empty;
  EXPECT_FALSE(write(empty, true, true, doc));
  kvnMaterialUICollector none(std::make_shared<kvnOCMaterialManager>());
  EXPECT_FALSE(write(none, false, false, doc));
}

TEST_F(MaterialTabTest, GroupsBecomeTabsInTheOrderTheyFirstOccur)
{
  // The last three lists run parallel, one entry per expected tab. In the first case slots 0 and 2
  // share Road and slot 1 has Kerb; with slot 1 expanded, Kerb is the open tab.
  struct Case
  {
    const char* name;
    QStringList groups;
    bool expandAll;
    // Minus one means that no slot is expanded.
    int expandedSlot;
    // Tabs are told apart by exact name, but slots are matched to them without regard to case, so
    // "Road" and "road" give two tabs that each list both slots.
    std::vector<std::vector<QString>> slotsPerGroup;  // slot names per group
    // A tab opens when it holds the expanded slot; expandAll does not open it. The third case
    // shows this: all blocks are open there, yet the tab of slot 1 stays "false".
    std::vector<QString> expanded;                    // per group
    std::vector<QString> labels;
  } cases[] = {
    {"road and kerb", {"Road", "Kerb", "Road"}, false, 1, {{"0", "2"}, {"1"}}, {"false", "true"}, {"Road", "Kerb"}},
    {"names differing in case", {"Road", "road"}, false, -1, {{"0", "1"}, {"0", "1"}}, {"false", "false"},
      {"Road", "road"}},
    {"an empty name", {"", "Top"}, true, 0, {{"0"}, {"1"}}, {"true", "false"}, {"Materials", "Top"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvnMaterialUICollector collector(makeSlots(c.groups));
    collector.setExpandedSlot(c.expandedSlot);
    QDomDocument doc;
    ASSERT_TRUE(write(collector, true, c.expandAll, doc));
    std::vector<Element> top = childrenOf(doc, QStringLiteral("Entity"));
    ASSERT_EQ(top.size(), 1u);
    EXPECT_EQ(top[0].name, QStringLiteral("MaterialTabPage"));
    EXPECT_EQ(top[0].type, QStringLiteral("tabcontrol"));
    std::vector<Element> groups = childrenOf(doc, top[0].fullPath());
    ASSERT_EQ(groups.size(), c.slotsPerGroup.size());
    for (size_t g = 0; g < groups.size(); ++g) {
      EXPECT_EQ(groups[g].name, QStringLiteral("##MMUICMaterials.%1").arg(g + 1));
      EXPECT_EQ(groups[g].attr("VisibleName"), c.labels[g]);
      EXPECT_EQ(groups[g].attr("expanded"), c.expanded[g]);
      std::vector<Element> blocks = childrenOf(doc, groups[g].fullPath());
      ASSERT_EQ(blocks.size(), c.slotsPerGroup[g].size());
      for (size_t b = 0; b < blocks.size(); ++b) {
        EXPECT_EQ(blocks[b].name, c.slotsPerGroup[g][b]);
        // Blocks follow a different rule from tabs: expandAll opens each of them, otherwise only
        // the one whose index is the expanded slot.
        const bool expanded = c.expandAll || blocks[b].name.toInt() == c.expandedSlot;
        EXPECT_EQ(blocks[b].attr("expanded"), expanded ? QStringLiteral("true") : QStringLiteral("false"));
      }
    }
  }
}

TEST_F(MaterialTabTest, PlacementEditsWriteBackAllSevenValues)
{
  auto manager = makeSlots({"", "", ""});
  // Neighbouring values differ, so an edit that resets or swaps one of the six others is caught
  // when they are read back.
  manager->setData(2, 0.5, 1.0, 3.0, 4.0, 5.0, false, true);
  kvnMaterialUICollector collector(manager);
  // Starts at an index no slot has, so the 2 expected afterwards can only come from the call.
  int slot = 7;
  ASSERT_TRUE(collector.setMaterialTabProperty(m_db, key("Scale_X", 2), OD_T("1.5"), slot));
  EXPECT_EQ(slot, 2);
  // An edit also makes its slot the expanded one, so the next write of the page shows that block
  // open.
  EXPECT_EQ(collector.expandedSlot(), 2);
  double r, sx, sy, dx, dy;
  bool mx, my;
  manager->getData(2, r, sx, sy, dx, dy, mx, my);
  EXPECT_EQ(r, 0.5);
  EXPECT_EQ(sx, 1.5);
  EXPECT_EQ(sy, 3.0);
  EXPECT_EQ(dx, 4.0);
  EXPECT_EQ(dy, 5.0);
  EXPECT_FALSE(mx);
  EXPECT_TRUE(my);

  // The rotation is read as an angle of the drawing's units (degrees here).
  ASSERT_TRUE(collector.setMaterialTabProperty(m_db, key("Rotation", 0), OD_T("90"), slot));
  manager->getData(0, r, sx, sy, dx, dy, mx, my);
  // The manager keeps radians, so 90 degrees are stored as about 1.5708. The tolerance allows for
  // rounding in the conversion; the slot's other values keep their defaults.
  EXPECT_NEAR(r, M_PI / 2, 1e-12);
  EXPECT_EQ(sx, 1.0);

  ASSERT_TRUE(collector.setMaterialTabProperty(m_db, key("Mirror_X", 1), OD_T("true"), slot));
  manager->getData(1, r, sx, sy, dx, dy, mx, my);
  EXPECT_TRUE(mx);
  // The head may stand anywhere in the key, and the name ends at the next "/"
  // (here through the entities' entry point).
  ASSERT_TRUE(kvnSetMaterialTabProperty(&collector, m_db, OD_T("Entity/0/Params/##0MUICScale_Y.1/x"),
    OD_T("4"), slot));
  EXPECT_EQ(slot, 1);
  // Without a collector the call fails and overwrites the slot with -1, so a caller is not left
  // with an old index.
  int none = 5;
  EXPECT_FALSE(kvnSetMaterialTabProperty(nullptr, m_db,
    key("Scale_Y", 1), OD_T("4"), none));
  EXPECT_EQ(none, -1);
  manager->getData(1, r, sx, sy, dx, dy, mx, my);
  EXPECT_EQ(sy, 4.0);
  ASSERT_TRUE(collector.setMaterialTabProperty(m_db, key("Shift_Y", 1), OD_T("2.25"), slot));
  manager->getData(1, r, sx, sy, dx, dy, mx, my);
  EXPECT_EQ(dy, 2.25);
  // The mirror flag set three edits earlier is still on: the scale and shift edits in between
  // carried it along.
  EXPECT_TRUE(mx);

  struct Refused
  {
    const char* name;
    OdString key;
    OdString value;
  } refused[] = {
    {"index beyond the slots", key("Scale_X", 3), OD_T("2")},
    {"no index", OD_T("##0MUICScale_X"), OD_T("2")},
    {"another page's key", OD_T("##0WALLScale_X.1"), OD_T("2")},
    {"not a number", key("Scale_X", 1), OD_T("wide")},
  };
  for (const Refused& c : refused) {
    SCOPED_TRACE(c.name);
    // Reset before each case, so that a refused key which still moved the expanded slot would be
    // noticed.
    collector.setExpandedSlot(0);
    EXPECT_FALSE(collector.setMaterialTabProperty(m_db, c.key, c.value, slot));
    manager->getData(1, r, sx, sy, dx, dy, mx, my);
    // Earlier edits of slot 1 touched its mirror, Y scale and Y shift but not its X scale, so 1.0
    // is still the untouched default.
    EXPECT_EQ(sx, 1.0);
    // The first three keys name no slot of this page, so the expanded slot must stay. The last
    // names slot 1 correctly and only its value is bad, so the expanded slot is not checked for
    // it.
    if (QString(c.name) != QStringLiteral("not a number"))
    {
      EXPECT_EQ(collector.expandedSlot(), 0);
    }
  }
  // The thumbnail without a drop: the slot becomes the expanded one, nothing else.
  EXPECT_FALSE(collector.setMaterialTabProperty(m_db, key("Material", 2), OD_T("x"), slot));
  EXPECT_EQ(collector.expandedSlot(), 2);
}

TEST_F(MaterialTabTest, TheLocalSwitchMakesAPrivateCopyForTheOwner)
{
  const OdDbObjectId shared = kvnFakeMaterialService::addMaterial(m_db, QStringLiteral("Granite"));
  // Only this object's id is used, as the owner passed to setManager.
  const OdDbObjectId owner = m_db->addOdDbObject(OdDbMaterial::createObject());
  auto manager = std::make_shared<kvnOCMaterialManager>();
  // The material id is null and the slot is tied to its material by the name "Granite", the same
  // as the shared one's.
  manager->addMaterialNameEx(m_db, 0, "Curb", "Curb", QStringLiteral("Granite"), QStringLiteral("Stone"), OdDbObjectId());
  kvnMaterialUICollector collector;
  collector.setManager(manager, owner);
  EXPECT_TRUE(collector.hasMaterialManager());
  int slot = -1;
  ASSERT_TRUE(collector.setMaterialTabProperty(m_db, key("Local_Material", 0), OD_T("true"), slot));
  kvnMaterialData data;
  manager->getMaterialData(0, data);
  EXPECT_TRUE(data.localMaterial);
  // Switching on gives the slot a material with an id of its own; switching off must lead back to
  // the shared one, not just clear the flag.
  EXPECT_NE(data.materialId, shared);
  ASSERT_TRUE(collector.setMaterialTabProperty(m_db, key("Local_Material", 0), OD_T("false"), slot));
  manager->getMaterialData(0, data);
  EXPECT_EQ(data.materialId, shared);
}

TEST_F(MaterialTabTest, EditOpensTheEditorOnceForRequestsInQuickSuccession)
{
  auto manager = makeSlots({""});
  kvnMaterialData data;
  manager->getMaterialData(0, data);
  kvnMaterialUICollector collector(manager);
  int slot = -1;
  EXPECT_TRUE(collector.setMaterialTabProperty(m_db, key("Edit", 0), OD_T("true"), slot));
  // One millisecond short of the guard: the request is answered with true but must not open a
  // second editor.
  g_now = g_now.addMSecs(kvnMaterialUICollector::kRepeatGuardMs - 1);
  EXPECT_TRUE(collector.setMaterialTabProperty(m_db, key("Edit", 0), OD_T("true"), slot));
  ASSERT_EQ(m_materials.edited.size(), 1u);
  EXPECT_EQ(m_materials.edited[0], data.materialId);
  // This is kRepeatGuardMs + 1 after the swallowed request and twice kRepeatGuardMs after the
  // first, so the editor opens again whichever of the two the guard counts from.
  g_now = g_now.addMSecs(kvnMaterialUICollector::kRepeatGuardMs + 1);
  EXPECT_TRUE(collector.setMaterialTabProperty(m_db, key("Edit", 0), OD_T("true"), slot));
  EXPECT_EQ(m_materials.edited.size(), 2u);
  // Without a material service the request still answers and fails nothing.
  app().unregisterService(QString::fromLatin1(IkvnPhysicsMaterialsModule::serviceId()), &m_materials);
  // Moves past the guard, so that the true answer comes from handling the request and not from
  // swallowing it.
  g_now = g_now.addSecs(1);
  EXPECT_TRUE(collector.setMaterialTabProperty(m_db, key("Edit", 0), OD_T("true"), slot));
  EXPECT_EQ(m_materials.edited.size(), 2u);
}

TEST_F(MaterialTabTest, ReplaceRunsTheChooserOnTheSlotsCategoryAndImportsTheChoice)
{
  // Below Materials the folders form the category and the file name the material: this file is
  // "Granite" in "Wall/Coping".
  QDir().mkpath(m_library.path() + QStringLiteral("/Materials/Wall/Coping"));
  QFile file(m_library.path() + QStringLiteral("/Materials/Wall/Coping/Granite.jsinfo"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  auto manager = makeSlots({""});
  // The blank and the quotes make the category awkward to put on a command line; the expected text
  // is built with kvnCommandWithPath, so both must survive it.
  manager->setMaterialCategory(0, QStringLiteral("Wall/Coping \"x\""));
  kvnMaterialData before;
  manager->getMaterialData(0, before);
  kvnMaterialUICollector collector(manager);
  int slot = -1;

  // Cancelled: nothing changes.
  m_console.chosen.clear();
  EXPECT_FALSE(collector.setMaterialTabProperty(m_db, key("Replace", 0), OD_T("true"), slot));
  EXPECT_EQ(m_console.last.text, kvnCommandWithPath(QStringLiteral("setob"), QStringLiteral("Materials/Wall/Coping \"x\"")));
  kvnMaterialData data;
  manager->getMaterialData(0, data);
  EXPECT_EQ(data.materialId, before.materialId);

  // Within the repeat guard nothing happens; after it the chooser answers a library path.
  m_console.chosen = m_library.path() + QStringLiteral("/Materials/Wall/Coping/Granite.jsinfo");
  // The clock has not moved since the cancelled request, so that one started the guard too. The
  // unchanged call count proves that the chooser did not run.
  const int calls = m_console.calls;
  EXPECT_TRUE(collector.setMaterialTabProperty(m_db, key("Replace", 0), OD_T("true"), slot));
  EXPECT_EQ(m_console.calls, calls);
  g_now = g_now.addMSecs(kvnMaterialUICollector::kRepeatGuardMs + 1);
  m_console.chosen = m_library.path() + QStringLiteral("/Materials/Wall/Coping/Granite.jsinfo");
  EXPECT_TRUE(collector.setMaterialTabProperty(m_db, key("Replace", 0), OD_T("true"), slot));
  EXPECT_EQ(slot, 0);
  ASSERT_EQ(m_materials.imports.size(), 1u);
  EXPECT_FALSE(m_materials.imports[0].overwrite);
  EXPECT_EQ(m_materials.imports[0].path, m_console.chosen);
  manager->getMaterialData(0, data);
  EXPECT_EQ(data.materialName, QStringLiteral("Granite"));
  // The category is now taken from the chosen file's folder and replaces the one with the quoted
  // part that the slot had before.
  EXPECT_EQ(data.category, QStringLiteral("Wall/Coping"));
  EXPECT_EQ(OdDbMaterial::cast(data.materialId.openObject())->name(), OD_T("Granite"));

  // A path given as the value needs no chooser; a file directly in the
  // materials folder gets the category ".".
  QFile top(m_library.path() + QStringLiteral("/Materials/Slate.jsinfo"));
  ASSERT_TRUE(top.open(QIODevice::WriteOnly));
  top.close();
  g_now = g_now.addSecs(1);
  const int runs = m_console.calls;
  EXPECT_TRUE(collector.setMaterialTabProperty(m_db, key("Replace", 0),
    OdString::fromQString(m_library.path() + QStringLiteral("/Materials/Slate.jsinfo")), slot));
  EXPECT_EQ(m_console.calls, runs);
  manager->getMaterialData(0, data);
  EXPECT_EQ(data.materialName, QStringLiteral("Slate"));
  EXPECT_EQ(data.category, QStringLiteral("."));

  // A session material's reference that names nothing: no import, the slot
  // stays, one console line.
  const size_t imports = m_materials.imports.size();
  for (const char* reference : {"/x/0123_AcDbMaterial_1F.jsinfo", "/x/0123_OdDbMaterial_1F.jsinfo"}) {
    SCOPED_TRACE(reference);
    // Without this step the second reference would fall within the guard of the first, be answered
    // with true and print nothing.
    g_now = g_now.addSecs(1);
    m_console.printed.clear();
    // True means that the request was dealt with, not that the material changed; the kept id and
    // the console line tell the outcome.
    EXPECT_TRUE(collector.setMaterialTabProperty(m_db, key("Replace", 0), OdString(reference), slot));
    EXPECT_EQ(m_materials.imports.size(), imports);
    kvnMaterialData kept;
    manager->getMaterialData(0, kept);
    EXPECT_EQ(kept.materialId, data.materialId);
    EXPECT_TRUE(m_console.printed.contains(QStringLiteral("could not be found"))) << m_console.printed.toStdString();
  }
}

TEST_F(MaterialTabTest, ADroppedMaterialOfASessionNameKeepsTheSessionMaterialOnNo)
{
  const OdDbObjectId session = kvnFakeMaterialService::addMaterial(m_db, QStringLiteral("Oak"));
  auto manager = makeSlots({""});
  kvnMaterialData before;
  manager->getMaterialData(0, before);
  kvnMaterialUICollector collector(manager);
  int slot = -1;

  QByteArray payload;
  {
    // The reader depends on this order: three strings, the path without its extension, the path
    // with it, and the kind. The block closes the stream before the bytes are used.
    QDataStream stream(&payload, QIODevice::WriteOnly);
    const QString path = QStringLiteral("Materials/Wood/Oak");
    stream << path << path + QStringLiteral(".jsinfo") << QStringLiteral("item");
  }
  QMimeData mime;
  // The same type that the block announces in its drop_mimedata attribute.
  mime.setData(QStringLiteral("application/vnd.text.list"), payload);
  {
    // The drop can be looked up only while this scope lives, and the property value carries just
    // its handle, so the edit has to happen inside the block.
    kvnLiveDrops::Scope drop(&mime);
    const OdString value = OdString::fromQString(kvnLiveDrops::dropValue(1, drop.handle()));
    // The test application answers the question with No.
    EXPECT_TRUE(collector.setMaterialTabProperty(m_db, key("Material", 0), value, slot));
  }
  EXPECT_EQ(slot, 0);
  EXPECT_TRUE(m_materials.imports.empty());
  kvnMaterialData data;
  manager->getMaterialData(0, data);
  // On No the slot still changes: it moves from "M0" to the session's own Oak, and takes its
  // category from the dropped path.
  EXPECT_EQ(data.materialId, session);
  EXPECT_EQ(data.materialName, QStringLiteral("Oak"));
  EXPECT_EQ(data.category, QStringLiteral("Wood"));

  // Asked again with the answer Yes, the file is imported over the session material.
  kvnMaterialUICollector::setOverwriteQuestion([] { return true; });
  {
    kvnLiveDrops::Scope drop(&mime);
    // The clock was not moved since the first drop, yet this one is carried out: the repeat guard
    // does not hold back drops.
    EXPECT_TRUE(collector.setMaterialTabProperty(m_db, key("Material", 0),
      OdString::fromQString(kvnLiveDrops::dropValue(1, drop.handle())), slot));
  }
  // The question is shared by all collectors, so it is put back before the checks that could end
  // the test early.
  kvnMaterialUICollector::setOverwriteQuestion(nullptr);
  ASSERT_EQ(m_materials.imports.size(), 1u);
  EXPECT_TRUE(m_materials.imports[0].overwrite);
  // The payload's relative path is joined to the library folder, and the import gets it without
  // the extension, unlike the Replace edit, which passes on the full file name.
  EXPECT_EQ(m_materials.imports[0].path, m_library.path() + QStringLiteral("/Materials/Wood/Oak"));
  manager->getMaterialData(0, data);
  EXPECT_NE(data.materialId, session);
  EXPECT_EQ(OdDbMaterial::cast(data.materialId.openObject())->name(), OD_T("Oak again"));

  // A drop value of a drop that has ended, or a made-up one, names nothing.
  manager->setMaterialName(0, before.materialId);
  for (const QString& stale : {kvnLiveDrops::dropValue(1, 123456789), QStringLiteral("drop_data:1:1"),
         QStringLiteral("drop_data:1:140737488355328")}) {
    // These values have the form of a real drop value; what they lack is a live scope for their
    // handle. They have to fail in the lookup and leave the slot alone.
    EXPECT_FALSE(collector.setMaterialTabProperty(m_db, key("Material", 0), OdString::fromQString(stale), slot));
    manager->getMaterialData(0, data);
    EXPECT_EQ(data.materialId, before.materialId);
  }
}
} // namespace
